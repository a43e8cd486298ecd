#pragma once

#include "blocks/BlockData.h"
#include "core/math/Direction.h"
#include "core/math/Vector2i.h"
#include "core/math/Vector3i.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace vm {

class RandomManager;
class World;
struct EvolvedBlocks;

/// Paintings: a picture hangs on a wall over one to sixteen cells, each holding a painting cell that
/// names the picture (its variant, 0 to 15) and the part of it (additional data, counted along the
/// wall first: part = h x height + v). Placing fills the largest free rectangles of wall with one of
/// the pictures that fit; digging or unhanging any part takes the whole picture away. Keeps no state
/// but the world it hangs pictures in; main thread only.
class PaintingController {
  public:
    explicit PaintingController(World& world) : _world(world) {}

    /// Hangs a picture in the empty cell `dataPosition` on the wall in direction `buildDirection`; false
    /// when the wall does not take one (a floor or ceiling, a container, a plant, no solid block behind).
    /// Every written cell is recorded into `updated`, whose events the caller raises.
    bool Build(const Vector3i& dataPosition, Direction buildDirection, RandomManager& random,
               std::optional<EvolvedBlocks>& updated);
    /// Takes away the whole picture that the painting cell `currentBlock` at `dataPosition` is part of.
    /// Only painting cells are cleared, and only in loaded columns.
    void Remove(const Vector3i& dataPosition, const BlockData& currentBlock);
    /// Clears one part of the picture `current` belongs to, announcing it.
    void RemovePaintingPart(const Vector3i& cell, const BlockData& current);

    /// The cell of part (h, v) of a picture that starts at `start` and faces `face`.
    static Vector3i GetPaintingPartPosition(Direction face, const Vector3i& start, int h, int v);
    /// The start cell of a picture whose part (h, v) lies at `current`.
    static Vector3i GetPaintingStartPosition(Direction face, const Vector3i& current, int h, int v);
    // Pictures come in seven extents, (width - 1, height - 1) in cells: x along the wall, z upwards.

    /// Whether a picture comes in this extent.
    static bool IsPaintingSize(const Vector2i& size);
    /// The extent of a picture number; (0, 0) for numbers outside 0..15.
    static Vector2i GetSize(std::uint8_t picture);
    /// One of the extents that fit around `cell` on the wall behind it, drawn evenly, and a picture of
    /// that extent; (-1, -1) when nothing fits.
    static Vector2i GetPaintingSize(const World& world, Direction face, const Vector3i& cell,
                                    std::uint8_t& paintingNumber, RandomManager& random);
    /// A picture number of the extent, drawn evenly among that extent's pictures; 0 for another extent.
    static std::uint8_t GetPaintingNumber(const Vector2i& size, RandomManager& random);

  private:
    World& _world;
};

}  // namespace vm
