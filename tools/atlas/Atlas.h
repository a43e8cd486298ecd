#pragma once
// Assembles block tiles into the 32 x 32 tile atlas, and the textures that sit beside it.

#include <map>
#include <string>
#include <vector>

#include "atlas/Looks.h"
#include "atlas/Painters.h"

namespace atlas {

constexpr int kAtlasTiles = 32;
constexpr TilePos kEmpty{31, 31};

// Which painter draws each used tile. Fails (throws) when a look has no painter for a face.
struct TilePlan {
    std::map<TilePos, std::string> painterOf;
};
TilePlan PlanTiles(const std::vector<Look>& looks, const PainterMap& painters);

// The painter key that draws one face of a look, or empty if none.
std::string ResolvePainter(const Look& look, int face, const PainterMap& painters);

paint::Image BuildBlockAtlas(const TilePlan& plan, const Art& art);
paint::Image BuildPaintingAtlas(const Art& art);
paint::Image BuildWater(const Art& art);
paint::Image BuildLava(const Art& art);
paint::Image BuildFire(const Art& art);

// Pixel rectangle of an atlas tile in the PNG, whose top row is the atlas's highest row.
inline int TileLeft(TilePos t) {
    return t.x * kTile;
}
inline int TileTop(TilePos t) {
    return (kAtlasTiles - 1 - t.z) * kTile;
}

}  // namespace atlas
