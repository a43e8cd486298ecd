#pragma once

#include "blocks/BlockData.h"
#include "core/ItemId.h"
#include "core/math/Direction.h"
#include "core/math/Vector3i.h"

#include <cstdint>

namespace vm {

class IPlayer;
class World;
struct BlockHit;

/// The outcome of a placement: whether it happened, the cell it was for and what that cell holds.
struct NetBuildResult {
    bool Success = false;
    Vector3i WorldPos;
    BlockData Block;
};

/// The game's rules for changing blocks: placing a block into the world and digging one out. It
/// changes the local world at once; the input side decides what was aimed at. One per game, for every
/// player, who is passed in. Main thread only.
class BuildManagerBase {
  public:
    /// Nothing goes into the top layer, so a block placed there always has air above it.
    static constexpr int kHighestBuildY = 126;

    explicit BuildManagerBase(World& world) : _world(world) {}
    virtual ~BuildManagerBase() = default;
    BuildManagerBase(const BuildManagerBase&) = delete;
    BuildManagerBase& operator=(const BuildManagerBase&) = delete;

    /// Places the item against the face that was hit.
    virtual NetBuildResult Build(const BlockHit& hit, const IPlayer& player, Direction lookDirection,
                                 Direction oppositeDirection, ItemId itemId, std::uint8_t decorId,
                                 bool isBlock);
    /// Removes the block in the cell; false when there is nothing there that may be dug.
    bool Dig(const Vector3i& cell, const IPlayer& player);

    /// Whether a block can go into the cell: air, a liquid, or a plant that gives way.
    bool IsReplaceable(const BlockData& cell) const;

  protected:
    bool Write(const Vector3i& cell, const BlockData& block);

    World& _world;
};

}  // namespace vm
