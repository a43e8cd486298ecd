#pragma once

#include "blocks/BlockData.h"
#include "core/ItemId.h"
#include "core/math/Direction.h"
#include "gameplay/tileentities/BaseTileEntityManager.h"

namespace vm {

class Chunk;

/// A door: a lower and an upper cell of the door's block id. Its open state and hinge side live in
/// the cells' variant (1 upper half, 2 hinge on the right, 4 open), so they survive a save as cells.
class Door final : public LockableTileEntity {
  public:
    Door(ItemId itemId, const Vector3i& worldPos, const Vector3i& aboveWorldPos, Direction face,
         bool isLeftHinge, bool closed, World* world)
        : LockableTileEntity(worldPos),
          _itemId(itemId),
          _above(aboveWorldPos),
          _doorFacing(face),
          _isLeftHinge(isLeftHinge),
          _isClosed(closed),
          _world(world) {}

    ItemId GetItemId() const { return _itemId; }
    Vector3i AboveWorldPos() const { return _above; }
    bool IsClosed() const { return _isClosed; }
    bool IsLeftHinge() const { return _isLeftHinge; }
    Direction Facing() const { return _doorFacing; }

    /// Opens a closed door and closes an open one, writing both cells; always true.
    bool TryOpenCloseDoor();
    static Direction GetOverlayDirection(Direction faceDirection, std::uint8_t decorId);
    /// South and North swap, East and West swap; anything else gives Default.
    static Direction GetInverseDirection(Direction direction);

    static constexpr int DIRECTIONS_NUMBER = 4;

  private:
    ItemId _itemId;
    Vector3i _above;
    Direction _doorFacing;
    bool _isLeftHinge;
    bool _isClosed;
    World* _world;
};

/// Places, registers, finds and removes doors; either cell finds its door.
class DoorManager final : public BaseTileEntityManager {
  public:
    using BaseTileEntityManager::BaseTileEntityManager;
    using BaseTileEntityManager::RegisterEntity;

    /// Writes both halves, hinged by the blocks beside the lower cell; the caller registers the door.
    bool BuildDoor(ItemId itemId, const Vector3i& worldPos, Direction faceDirection);
    /// Whether a door goes into these cells; the door's own kind is not consulted.
    static bool CanBuild(ItemId doorItemId, const BlockData& door, const BlockData& above,
                         const BlockData& under);
    static bool IsValidDoorBlock(ItemId id);
    static bool IsValidDoorAboveBlock(ItemId id);
    static bool IsValidUnderBlock(ItemId id);
    /// From either half, moves `bottom` or `top` (both starting at that half) to the other half.
    static void CorrectData(const BlockData& block, Vector3i& bottom, Vector3i& top, bool& leftHinge);
    static void CorrectData(const BlockData& block, Vector3i& bottom, Vector3i& top);

    bool RegisterEntity(const Vector3i& worldPos) override;
    bool RegisterFromSave(Chunk& chunk, const Vector3i& worldPos) override;
    bool RegisterEntity(ItemId itemId, const Vector3i& worldPos, const Vector3i& aboveWorldPos,
                        Direction facing, bool isLeftHinge, bool closed);
    std::shared_ptr<ITileEntity> GetEntity(const Vector3i& worldPos) const override;
    std::shared_ptr<Door> GetDoor(const Vector3i& worldPos) const;
    /// Removes the door and turns both cells to air.
    void DestroyDoor(const Vector3i& worldPos);

  protected:
    void OnAdded(const std::shared_ptr<ITileEntity>& entity) override;
    void OnRemoved(const std::shared_ptr<ITileEntity>& entity) override;

  private:
    bool Register(const BlockData& cell, const Vector3i& worldPos, ItemId kind);
    std::unordered_map<Vector3i, Vector3i> _upper;  // upper cell -> lower cell, under the table lock
};

}  // namespace vm
