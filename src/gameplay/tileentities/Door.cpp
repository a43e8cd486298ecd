/*
 * Builds, toggles, registers and removes two-cell doors. BuildDoor only writes cells; the door
 * object is made when one of them is registered, with hinge and open state read back from the
 * cell's variant. Toggling flips the object's state and rewrites both cells from it. The table is
 * keyed by the lower cell, while _upper leads from the upper cell to the lower, so lookups work
 * from either half.
 */
#include "gameplay/tileentities/Door.h"

#include "blocks/Block.h"
#include "blocks/BlockDatas.h"
#include "core/services/ServiceLocator.h"
#include "environment/sound/SoundManager.h"
#include "world/BlockHelper.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <stdexcept>
#include <string>

namespace vm {

namespace {

// Bits of a door cell's variant, so they add up: 6 is the lower half of an open door hinged on the
// right, 7 its upper half. Saved cells carry these values, so changing them would misread existing
// doors.
constexpr std::uint8_t kUpper = 1;
constexpr std::uint8_t kRightHinge = 2;
constexpr std::uint8_t kOpen = 4;
constexpr std::uint8_t kDoorWidth = 6;

int Num(Direction d) {
    return static_cast<int>(d);
}

bool CellCollides(const BlockData& cell) {
    return cell.GetBlock().IsCollider();
}

BlockData DoorCell(ItemId id, std::uint8_t variant, Direction facing) {
    return BlockData(id, variant, facing, 15, kDoorWidth, Door::GetOverlayDirection(facing, variant), 0);
}

/// Writes both halves through the lower cell's chunk in one list write; false when it is not loaded.
/// With `announce`, the world's block-changed event is raised once for the pair; a toggle leaves that
/// to the registry, which hears the door's change.
bool WriteHalves(World& world, const Vector3i& lower, const Vector3i& upper, const BlockData& lowerCell,
                 const BlockData& upperCell, bool announce) {
    Chunk* chunk = world.GetChunk(lower.x, lower.z);
    // Both halves share x and z, so one chunk serves them; a pair reaching past the chunk's top or
    // bottom is refused before anything is written.
    if (chunk == nullptr || chunk->IsCached() || upper.y >= Chunk::SIZE_Y || lower.y < 0) return false;
    const Vector3i a = BlockHelper::WorldToBlockArrayPos(lower);
    const Vector3i b = BlockHelper::WorldToBlockArrayPos(upper);
    std::vector<BlockData> old{chunk->GetBlock(a), chunk->GetBlock(b)};
    chunk->SetBlock(std::vector<Vector3i>{a, b}, std::vector<BlockData>{lowerCell, upperCell}, true);
    if (announce) world.RiseOnBlockChanged(*chunk, {lower, upper}, std::move(old), {lowerCell, upperCell});
    return true;
}

}  // namespace

// A closed door's overlay is two steps on from its facing; an open one's is one step further or
// one step back, depending on the hinge. For facing 0, closed gives 2, open with a left hinge 3,
// open with a right hinge 1. Values above 3 come back unchanged.
Direction Door::GetOverlayDirection(Direction faceDirection, std::uint8_t decorId) {
    if (Num(faceDirection) > 3) return faceDirection;
    const int a = (Num(faceDirection) + 2) % 4;
    if ((decorId & kOpen) == 0) return static_cast<Direction>(a);
    return static_cast<Direction>((decorId & kRightHinge) == 0 ? (a + 1) % 4 : (a + 3) % 4);
}

bool Door::TryOpenCloseDoor() {
    std::uint8_t variant;
    bool closed;
    {
        // The lock covers only the flip and the variant worked out from it; the cell writes, the
        // sound and the event follow once it is released, using the local copies.
        std::lock_guard lock(StateLock());
        _isClosed = !_isClosed;
        closed = _isClosed;
        variant = static_cast<std::uint8_t>((_isClosed ? 0 : kOpen) | (_isLeftHinge ? 0 : kRightHinge));
    }
    if (_world != nullptr) {
        WriteHalves(*_world, _worldPos, _above, DoorCell(_itemId, variant, _doorFacing),
                    DoorCell(_itemId, static_cast<std::uint8_t>(variant + kUpper), _doorFacing), false);
    }
    if (IServiceLocator* services = ServiceLocator::Instance()) {
        if (SoundManager* sounds = services->Sounds())
            closed ? sounds->PlayDoorClose() : sounds->PlayDoorOpen();
    }
    OnChange.Raise(std::vector<Vector3i>{_worldPos, _above});
    return true;
}

Direction Door::GetInverseDirection(Direction direction) {
    return BlockData::GetInverseDirection(direction);
}

bool DoorManager::IsValidDoorBlock(ItemId id) {
    return id != ItemId::Torch && id != ItemId::Ladder && id != ItemId::Painting;
}

bool DoorManager::IsValidDoorAboveBlock(ItemId id) {
    return IsValidDoorBlock(id);
}

bool DoorManager::CanBuild(ItemId /*doorItemId*/, const BlockData& door, const BlockData& above,
                           const BlockData& under) {
    if (CellCollides(door) || CellCollides(above)) return false;
    return IsValidDoorBlock(door.GetItemId()) && IsValidDoorAboveBlock(above.GetItemId()) &&
           IsValidUnderBlock(under.GetItemId());
}

// Works as a list of refusals: an id not named here passes, so a new block that should not carry a
// door must be added.
bool DoorManager::IsValidUnderBlock(ItemId id) {
    switch (id) {
        case ItemId::Leaves:
        case ItemId::Glass:
        case ItemId::Ice:
        case ItemId::TNT:
        case ItemId::Chest:
        case ItemId::Crafting_Table:
        case ItemId::Furnace:
        case ItemId::Burning_Furnace:
            return false;
        default:
            return true;
    }
}

bool DoorManager::BuildDoor(ItemId itemId, const Vector3i& worldPos, Direction faceDirection) {
    if (_world == nullptr) return false;
    const Vector3i above = worldPos + Vector3i{0, 1, 0};
    const BlockData lower = _world->GetBlock(worldPos);
    const BlockData upper = _world->GetBlock(above);
    const BlockData under = _world->GetBlock(worldPos + Vector3i{0, -1, 0});
    if (!CanBuild(itemId, lower, upper, under)) return false;
    // Checked before any cell is written, and before the switch, whose default then stands for the
    // one direction left.
    if (Num(faceDirection) > 3)
        throw std::out_of_range("faceDirection: " + std::to_string(Num(faceDirection)));
    Vector3i l = worldPos;
    Vector3i r = worldPos;
    switch (faceDirection) {
        case Direction::South:
            l.x -= 1, r.x += 1;
            break;
        case Direction::East:
            l.z -= 1, r.z += 1;
            break;
        case Direction::North:
            l.x += 1, r.x -= 1;
            break;
        default:
            l.z += 1, r.z -= 1;
            break;
    }
    // The hinge goes left only when the left neighbour collides and the right one does not; two
    // solid or two free sides give a right hinge. Facing South at x 10, a solid cell at x 9 and a
    // free one at x 11 give variants 0 and 1, otherwise 2 and 3.
    const bool left = CellCollides(_world->GetBlock(l)) && !CellCollides(_world->GetBlock(r));
    const std::uint8_t variant = left ? 0 : kRightHinge;
    return WriteHalves(*_world, worldPos, above, DoorCell(itemId, variant, faceDirection),
                       DoorCell(itemId, static_cast<std::uint8_t>(variant + kUpper), faceDirection), true);
}

// Both positions must arrive as this cell's own. A cell at y 65 with variant 7 is an upper half,
// so bottom becomes 64, top stays 65 and leftHinge is false.
void DoorManager::CorrectData(const BlockData& block, Vector3i& bottom, Vector3i& top, bool& leftHinge) {
    if ((block.DecorId() & kUpper) != 0) {
        bottom.y -= 1;
    } else {
        top.y += 1;
    }
    leftHinge = (block.DecorId() & kRightHinge) == 0;
}

void DoorManager::CorrectData(const BlockData& block, Vector3i& bottom, Vector3i& top) {
    bool leftHinge = true;
    CorrectData(block, bottom, top, leftHinge);
}

bool DoorManager::Register(const BlockData& cell, const Vector3i& worldPos, ItemId kind) {
    Vector3i bottom = worldPos;
    Vector3i top = worldPos;
    bool left = true;
    CorrectData(cell, bottom, top, left);
    // GetEntity answers for both halves, so registering from the second cell of a known door adds
    // no second object.
    if (GetEntity(worldPos)) return false;
    // Variants 0 to 3 lack the open bit, so below 4 means closed.
    return RegisterEntity(kind, bottom, top, cell.FaceDirection(), left, cell.DecorId() < kOpen);
}

bool DoorManager::RegisterEntity(const Vector3i& worldPos) {
    if (_world == nullptr) return false;
    const BlockData cell = _world->GetBlock(worldPos);
    return Register(cell, worldPos, cell.InnerItemId());
}

bool DoorManager::RegisterFromSave(Chunk& chunk, const Vector3i& worldPos) {
    const BlockData cell = chunk.GetBlock(BlockHelper::WorldToBlockArrayPos(worldPos));
    return Register(cell, worldPos, cell.GetItemId());
}

bool DoorManager::RegisterEntity(ItemId itemId, const Vector3i& worldPos, const Vector3i& aboveWorldPos,
                                 Direction facing, bool isLeftHinge, bool closed) {
    return BaseTileEntityManager::RegisterEntity(
        std::make_shared<Door>(itemId, worldPos, aboveWorldPos, facing, isLeftHinge, closed, _world),
        worldPos);
}

void DoorManager::OnAdded(const std::shared_ptr<ITileEntity>& entity) {
    if (auto door = std::dynamic_pointer_cast<Door>(entity)) _upper[door->AboveWorldPos()] = door->WorldPos();
}

void DoorManager::OnRemoved(const std::shared_ptr<ITileEntity>& entity) {
    if (auto door = std::dynamic_pointer_cast<Door>(entity)) {
        auto it = _upper.find(door->AboveWorldPos());
        // Erased only while it still points to this door, so an entry taken over by another door
        // survives.
        if (it != _upper.end() && it->second == door->WorldPos()) _upper.erase(it);
    }
}

std::shared_ptr<ITileEntity> DoorManager::GetEntity(const Vector3i& worldPos) const {
    std::lock_guard lock(_lock);
    if (auto found = Find(worldPos); std::dynamic_pointer_cast<Door>(found)) return found;
    auto it = _upper.find(worldPos);
    return it == _upper.end() ? nullptr : Find(it->second);
}

std::shared_ptr<Door> DoorManager::GetDoor(const Vector3i& worldPos) const {
    return std::dynamic_pointer_cast<Door>(GetEntity(worldPos));
}

void DoorManager::DestroyDoor(const Vector3i& worldPos) {
    auto door = GetDoor(worldPos);
    if (!door) return;
    // The shared pointer keeps the door alive past its removal from the table, so both positions
    // can still be read for the write.
    UnregisterEntity(worldPos);
    if (_world != nullptr) {
        WriteHalves(*_world, door->WorldPos(), door->AboveWorldPos(), BlockDatas::AirBlock,
                    BlockDatas::AirBlock, true);
    }
}

}  // namespace vm
