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
    // Drawing a button and reading its press are one call, so a press is handled in the middle of
    // the frame's drawing. The status text is composed after the buttons: when PutTorch is
    // pressed, Put runs first and the line reads the controller afterwards, in the same frame.
    void OnFrame() override {
        DevPanel& p = *_panel;
        // Takes each rectangle from the controller, so the button layout lives there and the only
        // coordinates held here are those of the status text.
        const auto button = [&p](const char* caption, const TestRedstoneController::ButtonRect& r) {
            return p.Button(caption, r.Left, r.Top, r.Width, r.Height);
        };
        if (button("PutTorch", TestRedstoneController::Rect1Left)) _controller->Put(Piece::Torch);
        if (button("PutDust", TestRedstoneController::Rect2Left)) _controller->Put(Piece::Dust);
        if (button("PutDoor", TestRedstoneController::Rect3Left)) _controller->Put(Piece::Door);
        if (button("RemoveTorch", TestRedstoneController::Rect1Middle)) _controller->Remove(Piece::Torch);
        if (button("RemoveDust", TestRedstoneController::Rect2Middle)) _controller->Remove(Piece::Dust);
        if (button("RemoveDoor", TestRedstoneController::Rect3Middle)) _controller->Remove(Piece::Door);
        if (button("PrintState", TestRedstoneController::Rect1Right)) _controller->PrintState();
        auto state = [&](Piece piece) { return _controller->IsOn(piece) ? "in place" : "absent"; };
        p.TextAt(fmt::format("torch {}, dust {}, door {}; {} components, tick {}", state(Piece::Torch),
                             state(Piece::Dust), state(Piece::Door), _controller->Manager().Count(),
                             _controller->Tick()),
                 50, 180);
    }

  private:
    // Both are borrowed and must outlive this component; nothing here frees them.
    DevPanel* _panel;
    TestRedstoneController* _controller;
};

// The controller is added first because the panel's constructor needs a reference to it; both then
// sit on the same object.
void Build(DevSceneContext& context) {
    engine::SceneObject& object = context.stage.CreateObject("TestRedstoneController");
    auto& controller = object.AddComponent<TestRedstoneController>();
    object.AddComponent<RedstoneButtons>(context.panel, controller);
}

// The call runs while namespace-scope objects are initialised, so registering takes no explicit
// call to this code. The constant gives that call a place to run.
const bool kRegistered = RegisterDevScene(
    {"redstone-test",
     "Puts and removes a torch, dust and a door for a signal network of its own, ticked 20 a second",
     DevSceneDisplay::Drawn, Build});

}  // namespace

}  // namespace vm::dev
