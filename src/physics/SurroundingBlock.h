#pragma once

#include "blocks/BlockData.h"
#include "core/math/Vector3i.h"
#include "physics/Box.h"

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace vm {

class World;

/// One non-empty cell near a body, as its surroundings scan found it: the value, the cell, the box it
/// occupies for movement and whether it stops movement at all. Doors and trapdoors always stop
/// movement, with a thin panel that follows their open state; a body's own cells that are neither get
/// an empty box that overlaps nothing. A plain value; any thread.
class SurroundingBlock {
  public:
    SurroundingBlock() = default;
    /// `isMovementCollider` is the scan's verdict for the cell; `entityBlock` marks a cell the body
    /// itself stands in. `world`, when given, is read for the cell above a fence (a carpet on it
    /// keeps it at its cell's height).
    SurroundingBlock(const Vector3i& position, const BlockData& blockData, bool isMovementCollider,
                     bool entityBlock, const World* world = nullptr);

    const BlockData& GetBlockData() const { return _blockData; }
    const Vector3i& Position() const { return _position; }
    const Box& BoundBox() const { return _boundBox; }
    bool IsMovementCollider() const { return _isMovementCollider; }

    /// The movement box of a value in its cell.
    static Box GetBlockBounds(const Vector3i& position, const BlockData& blockData,
                              const World* world = nullptr);
    /// The side of its cell a door panel lies against (0 to 3), from its decor byte and facing.
    static std::uint8_t GetDoorColliderType(std::uint8_t decorId, Direction faceDirection);
    static Box GetDoorBounds(const glm::vec3& position, std::uint8_t doorType);
    /// Where a trapdoor panel lies in its cell (0 to 5), from its open bit and facing.
    static std::uint8_t GetTrapdoorColliderType(std::uint8_t additionalData, Direction faceDirection);
    static Box GetTrapdoorBounds(const glm::vec3& position, std::uint8_t trapdoorType);

  private:
    BlockData _blockData;
    Vector3i _position;
    Box _boundBox;
    bool _isMovementCollider = false;
};

/// The non-empty cells around a body whose feet stand in `feet` and whose head is in `head`: every
/// cell within `size` of the feet cell per axis that is neither air nor void, outermost x, then y,
/// then z. A cell stops movement when it collides (doors, gates and the cell over a fence by their own
/// rule) and lies no more than two cells below the feet; in a boat water stops it too. An unloaded
/// feet column gives an empty list. Main thread.
std::vector<SurroundingBlock> ScanSurroundingBlocks(const World& world, const Vector3i& feet,
                                                    const Vector3i& head, const Vector3i& size,
                                                    bool boatMode = false);

/// The half-extent of the scan around a body of `bodySize`: its size rounded to whole blocks plus one,
/// the larger horizontal value on both horizontal axes.
Vector3i SurroundSpaceSize(const glm::vec3& bodySize);

}  // namespace vm
