/*
 * Feeds a private signal network with a steady tick and with block changes made up from button
 * presses. OnCreate starts the tick routine; Put and Remove turn a press into a change between air
 * and the piece's cell. The on-flags are the only record of what is in place, so they and the
 * notices must change together.
 */
#include "devtools/redstone/TestRedstoneController.h"

#include "blocks/BlockDatas.h"
#include "gameplay/signals/RedstoneManager.h"

namespace vm::devtools {

TestRedstoneController::TestRedstoneController() : _manager(std::make_unique<RedstoneManager>()) {}

// Defined here because the header only declares RedstoneManager, and unique_ptr needs the complete
// type to delete it.
TestRedstoneController::~TestRedstoneController() = default;

void TestRedstoneController::OnCreate() {
    StartRoutine(Ticks());
}

engine::Routine TestRedstoneController::Ticks() {
    while (!_stop) {
        // The tick is raised first, so the network's first tick is 601.
        ++_tick;
        _manager->OnTick(_tick);
        // Twenty ticks a second; a Stop takes effect when this wait ends.
        co_await engine::Seconds{0.05f};
    }
}

BlockData TestRedstoneController::CellOf(Piece piece) {
    switch (piece) {
        case Piece::Torch:
            return BlockData(ItemId::Torch, 0);
        case Piece::Dust:
            // The network takes the leaves' id for its dust.
            return BlockData(ItemId::Leaves, 0);
        case Piece::Door:
        default:
            return BlockData(ItemId::Wooden_door, 0);
    }
}

Vector3i TestRedstoneController::PositionOf(Piece piece) {
    return piece == Piece::Torch ? kTorchAt : piece == Piece::Dust ? kDustAt : kDoorAt;
}

bool& TestRedstoneController::OnFlag(Piece piece) {
    return piece == Piece::Torch ? _torchOn : piece == Piece::Dust ? _dustOn : _doorOn;
}

void TestRedstoneController::Put(Piece piece) {
    bool& on = OnFlag(piece);
    if (on) return;
    on = true;
    Notify(piece, BlockDatas::AirBlock, CellOf(piece));
}

void TestRedstoneController::Remove(Piece piece) {
    bool& on = OnFlag(piece);
    if (!on) return;
    on = false;
    Notify(piece, CellOf(piece), BlockDatas::AirBlock);
}

void TestRedstoneController::PrintState() const {
    _manager->PrintState();
}

void TestRedstoneController::Notify(Piece piece, BlockData from, BlockData to) {
    // One-element lists, matched by index.
    _manager->OnBlockChanged({PositionOf(piece)}, {from}, {to});
}

}  // namespace vm::devtools
