#pragma once

#include "blocks/BlockData.h"
#include "core/math/Vector3i.h"
#include "physics/geometry/Box.h"

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace vm {

class World;

namespace Headers {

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
    /// The same with the cell over it given (or none): a carpet on a fence keeps it at its cell's height.
    static Box GetBlockBounds(const Vector3i& position, const BlockData& blockData, const BlockData* above);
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

}  // namespace Headers
using Headers::SurroundingBlock;

}  // namespace vm
