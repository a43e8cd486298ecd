#pragma once

#include "blocks/BlockData.h"
#include "core/math/Vector3i.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <memory>

namespace vm {
class RedstoneManager;
}

namespace vm::devtools {

/// Exercises the signal network without a world: a network of its own, ticked at the game's rate,
/// fed block-change notices for a torch, a piece of dust and a door at three fixed places, put and
/// removed by buttons. Main thread.
class TestRedstoneController final : public engine::Component {
  public:
    enum class Piece { Torch, Dust, Door };
    static constexpr Vector3i kTorchAt{0, 64, 0}, kDustAt{1, 64, 0}, kDoorAt{2, 64, 0};

    /// A button's place on the screen, in pixels from the top left.
    struct ButtonRect {
        int Left, Top, Width, Height;
    };
    /// The put buttons on the left, the remove buttons in the middle, the state on the right.
    static constexpr ButtonRect Rect1Left{50, 50, 80, 30}, Rect2Left{50, 90, 80, 30},
        Rect3Left{50, 130, 80, 30};
    static constexpr ButtonRect Rect1Middle{150, 50, 80, 30}, Rect2Middle{150, 90, 80, 30},
        Rect3Middle{150, 130, 80, 30};
    static constexpr ButtonRect Rect1Right{250, 50, 80, 30};

    TestRedstoneController();
    ~TestRedstoneController() override;

    /// The buttons "PutTorch", "PutDust", "PutDoor": a piece that is in place already is not put again.
    void Put(Piece piece);
    /// "RemoveTorch", "RemoveDust", "RemoveDoor": a piece that is absent is not removed.
    void Remove(Piece piece);
    /// "PrintState": every component logs its state.
    void PrintState() const;

    bool IsOn(Piece piece) const {
        return piece == Piece::Torch ? _torchOn : piece == Piece::Dust ? _dustOn : _doorOn;
    }
    int64_t Tick() const { return _tick; }
    RedstoneManager& Manager() { return *_manager; }
    /// Ends the tick routine.
    void Stop() { _stop = true; }

    static BlockData CellOf(Piece piece);
    static Vector3i PositionOf(Piece piece);

  protected:
    void OnCreate() override;

  private:
    engine::Routine Ticks();
    void Notify(Piece piece, BlockData from, BlockData to);
    bool& OnFlag(Piece piece);
    std::unique_ptr<RedstoneManager> _manager;
    int64_t _tick = 600;
    bool _stop = false;
    bool _torchOn = false;
    bool _dustOn = false;
    bool _doorOn = false;
};

}  // namespace vm::devtools
