#pragma once
// Assembles block tiles into the 32 x 32 tile atlas that the game's tile table names, and the
// textures that sit beside it. Used only by the atlas program.

#include <string>
#include <vector>

#include "atlas/Painters.h"
#include "blocks/tiles/BlockAtlas.h"

namespace atlas {

constexpr int kAtlasTiles = 32;

// The names of the game's tiles that have no painter; the atlas is not built while any remain.
std::vector<std::string> TilesWithoutPainter(const PainterMap& painters);

paint::Image BuildBlockAtlas(const Art& art);
paint::Image BuildPaintingAtlas(const Art& art);
paint::Image BuildWater(const Art& art);
paint::Image BuildLava(const Art& art);
paint::Image BuildFire(const Art& art);

// Pixel position of an atlas tile in the PNG, whose top row is the atlas's highest row.
inline int TileLeft(vm::Tile t) {
    return t.X * kTile;
}
inline int TileTop(vm::Tile t) {
    return (kAtlasTiles - 1 - t.Y) * kTile;
}

}  // namespace atlas
