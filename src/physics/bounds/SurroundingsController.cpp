/*
 * Keeps a body's picture of the cells around it and the hazard states that follow from them.
 * UpdateSurroundingBlocks copies the body cells and rebuilds the block list; UpdateHazards then
 * turns a HazardScan into states, taking the head block for the suffocation view from that earlier
 * copy. State changes go through small setters that store first and tell the body only when the
 * value differs. UpdateHazards starts and extends the burn, a start tick with a length, and OnTick
 * feeds it in lava and ends it when it runs out.
 */
#include "physics/bounds/SurroundingsController.h"

#include "blocks/Block.h"
#include "core/helpers/Conversions.h"
#include "physics/bodies/IControllerBase.h"
#include "physics/bounds/SuffocationVisualizer.h"
#include "physics/geometry/BlockShapes.h"
#include "world/BlockHelper.h"
#include "world/World.h"
#include "world/light/LightController.h"
#include "world/render/WorldObjects.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cstdlib>

namespace vm {

namespace {

/// Stores `value` in `field`; true when it differs from what was there.
template <typename T>
bool ChangeHazardState(T& field, T value) {
    if (field == value) return false;
    // Stored before the caller raises its event, so a listener that asks for the state already
    // gets the new one.
    field = value;
    return true;
}

}  // namespace

// Members initialise in the order the class declares them, so `_surroundSpaceSize` must stay
// declared before `_moveSurroundSpace`, which copies it.
SurroundingsController::SurroundingsController(const World& world, const glm::vec3& bodySize,
                                               IControllerBase* controllerBase, bool isPlayer)
    : _world(world),
      _controllerBase(controllerBase),
      _surroundSpaceSize(SurroundSpaceSize(bodySize)),
      _moveSurroundSpace(_surroundSpaceSize),
      _player(isPlayer ? controllerBase : nullptr),
      _isPlayer(isPlayer) {}

// Defined here because the header only forward-declares SuffocationVisualizer, and destroying the
// unique_ptr needs the complete type.
SurroundingsController::~SurroundingsController() = default;

void SurroundingsController::CreateSuffocationVisualizer(engine::Stage& stage, GameSettings* settings) {
    if (_player == nullptr || _suffocationVisualizer || !_world.DrawsChunklets()) return;
    _suffocationVisualizer = std::make_unique<SuffocationVisualizer>(
        stage, *_world.Scene(), _world.Materials().ChunkletMaterial(0, LightController::IsSimpleLight()),
        settings);
}

Vector3i SurroundingsController::SurroundSpaceSize(const glm::vec3& bodySize) {
    // A body of 1 by 2 by 1 gives (2, 3, 2). The scan runs from minus to plus that, so it visits 5
    // * 7 * 5 = 175 cells.
    const Vector3i s = Utils::ToV3i(bodySize) + Vector3i(1, 1, 1);
    const int m = std::max(s.x, s.z);
    return {m, s.y, m};
}

void SurroundingsController::UpdateSurroundingBlocks(const Vector3i& feet, const Vector3i& head) {
    // Must be set before the loop below: IsMovementCollider adds its offset to `_blockPosition` to
    // find the cell.
    _blockPosition = feet;
    _blockHeadPosition = head;
    const Vector3i under = feet + Vector3i(0, -1, 0);
    // The cell under the feet shares their column, so one check covers both reads. The head may be
    // in another column and has its own.
    if (_world.GetChunk(under.x, under.z) != nullptr) {
        _blockUnder = _world.GetBlock(under);
        _blockFeet = _world.GetBlock(feet);
    }
    if (_world.GetChunk(head.x, head.z) != nullptr) _blockHead = _world.GetBlock(head);
    // Read from the stored feet block, so in an unloaded column the answer rests on the last value
    // read.
    const ItemId feetId = _blockFeet.GetItemId();
    _needToThrowOut = _isPlayer && (feetId == ItemId::Sand || feetId == ItemId::Gravel);

    // Cleared before the column check, so an early return leaves an empty list rather than the
    // boxes of the previous place.
    _surroundingBlocks.clear();
    if (_world.GetChunk(feet.x, feet.z) == nullptr) return;
    const Vector3i& size = _surroundSpaceSize;
    for (int i = -size.x; i <= size.x; ++i)
        for (int j = -size.y; j <= size.y; ++j)
            for (int k = -size.z; k <= size.z; ++k) {
                const Vector3i w = feet + Vector3i(i, j, k);
                const BlockData value = _world.GetBlock(w);
                const ItemId id = value.GetItemId();
                if (id == ItemId::Air || id == ItemId::Void) continue;
                _surroundingBlocks.emplace_back(w, value, IsMovementCollider({i, j, k}, value),
                                                w == head || w == feet, &_world);
            }
}

bool SurroundingsController::IsMovementCollider(const Vector3i& offset, const BlockData& value) const {
    // The reach is not symmetric in height: with a vertical size of 3, cells from -2 to 3 can stop
    // a move, while those at -3 are only listed.
    if (std::abs(offset.x) > _moveSurroundSpace.x || offset.y < kLowestColliderOffset ||
        offset.y > _moveSurroundSpace.y || std::abs(offset.z) > _moveSurroundSpace.z)
        return false;
    bool custom = false;
    // The call returns whether the cell has a rule of its own and puts that rule's answer in
    // `custom`; a false answer there still overrides the block kind.
    const bool collider = BlockHelper::IsCustomCollider(_world, _blockPosition + offset, custom)
                              ? custom
                              : value.GetBlock().IsCollider();
    return collider || (_boatMode && BlockShapes::IsWater(value));
}

std::vector<SurroundingBlock> SurroundingsController::GetDigBlocks(const glm::vec3& origin,
                                                                   const glm::vec3& direction,
                                                                   float dist) const {
    const Vector3i a = Utils::ToV3i(origin);
    const Vector3i b = Utils::ToV3i(origin + direction * dist);
    std::vector<SurroundingBlock> blocks;
    // The min and max let the ray point either way along each axis.
    for (int z = std::min(a.z, b.z); z <= std::max(a.z, b.z); ++z)
        for (int y = std::min(a.y, b.y); y <= std::max(a.y, b.y); ++y)
            for (int x = std::min(a.x, b.x); x <= std::max(a.x, b.x); ++x) {
                const Vector3i cell(x, y, z);
                const glm::vec3 toCell = glm::vec3(x, y, z) - origin;
                // The cross product's length is the distance from the line only for a unit
                // `direction`; a longer one narrows the pick. From the zero origin along (0.6,
                // 0.8, 0), cell (1, 2, 0) gives 0.4 and stays, while (3, 0, 0) gives 2.4 and is
                // dropped.
                if (glm::length(glm::cross(direction, toCell)) > 1) continue;
                const BlockData value = BlockHelper::GetBlockData(_world, cell);
                const ItemId inner = value.InnerItemId();
                if (value.IsInvisibleBlueprint() || inner == ItemId::Air || inner == ItemId::Void) continue;
                // A candidate's box and collider flag are never read: the pickers build the box from
                // the value.
                blocks.emplace_back(cell, value, false, false, &_world);
            }
    return blocks;
}

bool SurroundingsController::GetDesiredMoveBlock(const glm::vec3& direction, BlockData& block) const {
    const Vector3i cell =
        Utils::ToV3i(glm::vec3(_blockPosition.x, _blockPosition.y, _blockPosition.z) + direction);
    if (_world.GetChunk(cell.x, cell.z) == nullptr) {
        block = BlockData();
        return false;
    }
    block = _world.GetBlock(cell);
    return true;
}

float SurroundingsController::GetDesiredMoveBlockHeight(const glm::vec3& desiredMove) const {
    const float length = glm::length(desiredMove);
    BlockData block;
    // A zero move is passed on undivided, which avoids a division by zero and reads the feet cell
    // itself.
    if (!GetDesiredMoveBlock(length > 0 ? desiredMove / length : desiredMove, block)) return 1;
    return block.Height();
}

void SurroundingsController::UpdateHazards(const HazardScan& scan, std::int64_t now, bool burns) {
    _lastTick = now;
    // Lava: stepping in sets the body smouldering for at least 300 ticks.
    const InLiquidState wasInLava = _inLava;
    // The old state was saved first because this call overwrites it, and only the step from no
    // lava into lava ignites the body.
    InLava(scan.InLava ? scan.lavaDepth : InLiquidState::None, now);
    if (IsInLava() && wasInLava == InLiquidState::None && !_fireResistant) {
        InFire(FireState::Afterburning, now);
        // Adds to what is left in the length rather than replacing it: 160 becomes 460, while 300
        // or more stays. A burn already running keeps its start tick.
        if (_burningTicks < INSTANT_LAVA_BURNING_TICKS) _burningTicks += INSTANT_LAVA_BURNING_TICKS;
        if (_startBurningTick == 0) _startBurningTick = now;
    }
    // Has to come before the fire branches, which ask IsInWater() and can put out a burn the lava
    // step has just begun.
    InWater(scan.waterDepth);
    // A door, trapdoor, fence gate or lily pad in the head cell neither starts nor stops suffocation.
    if (!scan.headPassable) {
        // Compared with the old state, so this must run before the setter below stores the new
        // one.
        if (_suffocationVisualizer && scan.IsSuffocating != _isSuffocating) {
            if (scan.IsSuffocating)
                _suffocationVisualizer->ShowBlock(_blockHead, _blockHeadPosition);
            else
                _suffocationVisualizer->HideBlock();
        }
        IsSuffocating(scan.IsSuffocating, now);
    }

    if (_fireResistant || !burns) {
        InFire(FireState::None, now);
    } else if (!CellLoaded()) {
        // Nothing to read the fire from while the body's cell is not there.
    } else if (IsInWater() || scan.underRain) {
        StopBurning(now);  // water or rain puts it out
    } else if (scan.InFire) {
        InFire(FireState::Burning, now);
    } else if (_inFire == FireState::Burning) {
        // Just out of the fire: it smoulders on, unless a longer burn is already running.
        InFire(FireState::Afterburning, now);
        // Compares the ticks left with the afterburn. A burn of 300 from tick 100 has 200 left at
        // tick 200 and is kept; at tick 250 it has 150 left and gives way to 160 from there.
        const bool longerBurn =
            _startBurningTick != 0 && _startBurningTick + _burningTicks - now >= AFTERBURNING_TICKS;
        if (!longerBurn) {
            _burningTicks = AFTERBURNING_TICKS;
            _startBurningTick = now;
        }
    }

    // Every scan with the feet in a portal tells the body again.
    if (scan.inPortal && _controllerBase) _controllerBase->RaiseNetherPortalEntered();

    IsNearCactus(scan.IsNearCactus, now);
    IsOnMagmaBlock(scan.IsOnMagmaBlock, now);
}

bool SurroundingsController::CellLoaded() const {
    if (!_controllerBase) return true;
    // Asks the body for its cell instead of using the last scanned one, which may differ.
    const Vector3i cell = _controllerBase->NearestPosition();
    return _world.GetChunk(cell.x, cell.z) != nullptr;
}

void SurroundingsController::OnTick(std::int64_t now) {
    _lastTick = now;
    // The length grows by 2 while time moves on by 1, so each tick in lava leaves one more tick to
    // burn afterwards. It stands before the return below, so it also counts while the body is in
    // fire.
    if (_inLava != InLiquidState::None && !_fireResistant) _burningTicks += 2;
    if (_inFire == FireState::Burning) return;
    if (_startBurningTick <= 0) return;
    // The comparison is strict: a burn of 160 from tick 100 still holds at tick 260 and ends at
    // 261.
    if (_startBurningTick + _burningTicks < now) {
        InFire(FireState::None, now);
        _burningTicks = 0;
        _startBurningTick = 0;
    }
}

void SurroundingsController::ResetParameters() {
    InWater(InLiquidState::None);
    // With lava cleared, a body still standing in it counts as stepping in at the next hazard
    // check and can catch fire anew.
    InLava(InLiquidState::None, _lastTick);
    InFire(FireState::None, _lastTick);
    IsSuffocating(false, _lastTick);
    IsNearCactus(false, _lastTick);
    _startBurningTick = 0;
    _burningTicks = 0;
    UpdateSurroundingBlocks(_blockPosition, _blockHeadPosition);
    // The suffocation setter only tells the body, so the view has to be hidden separately.
    if (_suffocationVisualizer) _suffocationVisualizer->HideBlock();
}

void SurroundingsController::StopBurning(std::int64_t now) {
    InFire(FireState::None, now);
    // A start tick left behind would make the next lava burn count from the old start.
    _startBurningTick = 0;
    _burningTicks = 0;
}

void SurroundingsController::InWater(InLiquidState value) {
    // The change test comes first so that the state is stored even when there is no body to tell;
    // the other setters rely on the same order.
    if (ChangeHazardState(_inWater, value) && _controllerBase)
        _controllerBase->RaiseInWaterStateChanged(value);
}

void SurroundingsController::InLava(InLiquidState value, std::int64_t now) {
    if (ChangeHazardState(_inLava, value) && _controllerBase)
        _controllerBase->RaiseInLavaStateChanged(value, now);
}

void SurroundingsController::InFire(FireState value, std::int64_t now) {
    // Going from Burning to Afterburning is a change too, so the body hears of it as well as of
    // the end.
    if (ChangeHazardState(_inFire, value) && _controllerBase)
        _controllerBase->RaiseFireStateChangedEvent(value, now);
}

void SurroundingsController::IsNearCactus(bool value, std::int64_t now) {
    if (ChangeHazardState(_nearCactus, value) && _controllerBase)
        _controllerBase->RaiseNearCactusStateChangedEvent(value, now);
}

void SurroundingsController::IsOnMagmaBlock(bool value, std::int64_t now) {
    if (ChangeHazardState(_isOnMagmaBlock, value) && _controllerBase)
        _controllerBase->RaiseOnMagmaBlockStateChangedEvent(value, now);
}

void SurroundingsController::IsSuffocating(bool value, std::int64_t now) {
    if (ChangeHazardState(_isSuffocating, value) && _controllerBase)
        _controllerBase->RaiseSuffocatingStateChangedEvent(value, now);
}

}  // namespace vm
