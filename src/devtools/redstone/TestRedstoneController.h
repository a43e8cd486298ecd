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

    TestRedstoneController();
    ~TestRedstoneController() override;

    /// The buttons "PutTorch", "PutDust", "PutDoor": a piece that is in place already is not put again.
    void Put(Piece piece);
    /// "RemoveTorch", "RemoveDust", "RemoveDoor": a piece that is absent is not removed.
    void Remove(Piece piece);
    /// "PrintState": every component logs its state.
    void PrintState() const;

    bool IsOn(Piece piece) const { return _on[static_cast<int>(piece)]; }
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
    std::unique_ptr<RedstoneManager> _manager;
    int64_t _tick = 600;
    bool _stop = false;
    bool _on[3] = {false, false, false};
};

}  // namespace vm::devtools
