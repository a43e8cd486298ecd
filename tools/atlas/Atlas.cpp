/*
 * Builds the block atlas by walking the game's tile table and calling the painter registered under
 * each tile's name. The names are checked first, so one exception lists every tile without a
 * painter and the later lookup with at() cannot miss. Tiles at EmptyTile are skipped in both
 * passes.
 */
#include "atlas/Atlas.h"

#include "core/config/Constants.h"

#include <stdexcept>

namespace atlas {

using paint::Image;

namespace {

// The tile where the halves of a bed meet is shown clear.
bool StaysClear(const vm::AtlasTileInfo& info) {
    return info.tile == vm::Constants::EmptyTile;
}

}  // namespace

std::vector<std::string> TilesWithoutPainter(const PainterMap& painters) {
    std::vector<std::string> missing;
    for (const auto& info : vm::kAtlasTileInfos)
        if (!StaysClear(info) && !painters.count(std::string(info.name))) missing.emplace_back(info.name);
    return missing;
}

Image BuildBlockAtlas(const Art& art) {
    const PainterMap& painters = TilePainters();
    if (auto missing = TilesWithoutPainter(painters); !missing.empty()) {
        std::string names;
        for (const auto& n : missing) names += " " + n;
        throw std::runtime_error("no painter for the tiles" + names);
    }
    Image atlas(kAtlasTiles * kTile, kAtlasTiles * kTile);
    for (const auto& info : vm::kAtlasTileInfos) {
        if (StaysClear(info)) continue;
        Image tile = painters.at(std::string(info.name))(art);
        if (tile.Width() != kTile || tile.Height() != kTile)
            throw std::runtime_error("the painter of " + std::string(info.name) +
                                     " drew a tile of the wrong size");
        // TileTop flips the row: a tile with Y = 0 starts at pixel row 31 * kTile, the bottom one.
        atlas.Copy(tile, TileLeft(info.tile), TileTop(info.tile));
    }
    return atlas;
}

}  // namespace atlas
