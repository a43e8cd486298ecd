#pragma once

#include "blocks/BlockData.h"
#include "core/math/Vector3i.h"
#include "engine/base/Event.h"
#include "physics/bounds/SurroundingBlock.h"

#include <glm/vec3.hpp>

#include <vector>

namespace vm {

class World;

/// What a body finds around it at a scan: the cell under its feet, its feet and head cells, and every
/// non-empty cell near it with the box it stops movement with. The body's contacts with hazards and
/// blocks are read from these cells. A scan replaces them whole; between scans they stay as they were.
/// Main thread.
class SurroundingsController {
  public:
    /// Cells this far below the feet cell and further are in the list but never stop a move.
    static constexpr int kLowestColliderOffset = -2;
    /// Water at most this deep over the head covers a body fully.
    static constexpr int FULL_WATER_DEPTH = 3;

    /// For a body of `bodySize` (width, height, depth); the scan reaches the size rounded to whole
    /// blocks plus one, the larger horizontal value on both horizontal axes.
    SurroundingsController(const World& world, const glm::vec3& bodySize);

    /// Scans around a body whose feet stand in `feet` and whose head is in `head`. The body cells keep
    /// their last values where their column is not loaded; an unloaded feet column leaves the list empty.
    void UpdateSurroundingBlocks(const Vector3i& feet, const Vector3i& head);
    /// In a boat water stops a move too.
    void OnBoatStateChangedEvent(bool inBoat) { _boatMode = inBoat; }
    /// Whether the cell at `offset` from the feet cell, holding `value`, stops a move: doors, gates and
    /// the cell over a fence by their own rule, any other cell by its kind.
    bool IsMovementCollider(const Vector3i& offset, const BlockData& value) const;

    /// The half-extent of the scan per axis.
    static Vector3i SurroundSpaceSize(const glm::vec3& bodySize);

    const std::vector<SurroundingBlock>& SurroundingBlocks() const { return _surroundingBlocks; }
    const BlockData& BlockUnder() const { return _blockUnder; }
    const BlockData& BlockFeet() const { return _blockFeet; }
    const BlockData& BlockHead() const { return _blockHead; }
    const Vector3i& BlockFeetPosition() const { return _blockPosition; }

    /// Offered to listeners but never raised: a portal under the feet reaches the body through its
    /// hazard scan (`HazardScan::inPortal`).
    engine::Event<> PortalEnterEvent;

  private:
    const World& _world;
    Vector3i _surroundSpaceSize;
    Vector3i _moveSurroundSpace;
    Vector3i _blockPosition;
    Vector3i _blockHeadPosition;
    BlockData _blockUnder;
    BlockData _blockFeet;
    BlockData _blockHead;
    bool _boatMode = false;
    std::vector<SurroundingBlock> _surroundingBlocks;
};

}  // namespace vm
