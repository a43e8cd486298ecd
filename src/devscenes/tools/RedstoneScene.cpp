// The signal network driven by buttons, without a world.
#include "devscenes/DevPanel.h"
#include "devscenes/DevScenes.h"
#include "devtools/redstone/TestRedstoneController.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "gameplay/signals/RedstoneManager.h"

#include <fmt/format.h>

namespace vm::dev {

namespace {

using devtools::TestRedstoneController;
using Piece = TestRedstoneController::Piece;

/// The seven buttons of the redstone test at their places.
class RedstoneButtons final : public engine::Component {
  public:
    RedstoneButtons(DevPanel& panel, TestRedstoneController& controller)
        : _panel(&panel), _controller(&controller) {}

  protected:
    void OnFrame() override {
        DevPanel& p = *_panel;
        if (p.Button("PutTorch", 50, 50, 80, 30)) _controller->Put(Piece::Torch);
        if (p.Button("PutDust", 50, 90, 80, 30)) _controller->Put(Piece::Dust);
        if (p.Button("PutDoor", 50, 130, 80, 30)) _controller->Put(Piece::Door);
        if (p.Button("RemoveTorch", 150, 50, 80, 30)) _controller->Remove(Piece::Torch);
        if (p.Button("RemoveDust", 150, 90, 80, 30)) _controller->Remove(Piece::Dust);
        if (p.Button("RemoveDoor", 150, 130, 80, 30)) _controller->Remove(Piece::Door);
        if (p.Button("PrintState", 250, 50, 80, 30)) _controller->PrintState();
        auto state = [&](Piece piece) { return _controller->IsOn(piece) ? "in place" : "absent"; };
        p.TextAt(fmt::format("torch {}, dust {}, door {}; {} components, tick {}", state(Piece::Torch),
                             state(Piece::Dust), state(Piece::Door), _controller->Manager().Count(),
                             _controller->Tick()),
                 50, 180);
    }

  private:
    DevPanel* _panel;
    TestRedstoneController* _controller;
};

void Build(DevSceneContext& context) {
    engine::SceneObject& object = context.stage.CreateObject("TestRedstoneController");
    auto& controller = object.AddComponent<TestRedstoneController>();
    object.AddComponent<RedstoneButtons>(context.panel, controller);
}

const bool kRegistered = RegisterDevScene(
    {"redstone-test",
     "Puts and removes a torch, dust and a door for a signal network of its own, ticked 20 a second",
     DevSceneDisplay::Drawn, Build});

}  // namespace

}  // namespace vm::dev
