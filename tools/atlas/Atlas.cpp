#include "atlas/Atlas.h"

#include <stdexcept>

namespace atlas {

using paint::Image;

std::string ResolvePainter(const Look& look, int face, const PainterMap& painters) {
    const std::string& n = look.name;
    std::string keys[3] = {n + "." + kFaceNames[face], n + (face < 4 ? ".Side" : ".End"), n};
    for (const auto& k : keys)
        if (painters.count(k)) return k;
    return {};
}

TilePlan PlanTiles(const std::vector<Look>& looks, const PainterMap& painters) {
    TilePlan plan;
    std::map<TilePos, std::string> plain;  // Tiles of looks that show one tile on every face.
    std::string missing;
    for (const Look& look : looks) {
        bool single = true;
        for (const auto& f : look.faces) single = single && f == look.faces[0];
        for (int face = 0; face < 6; ++face) {
            TilePos t = look.faces[face];
            if (t == kEmpty) continue;
            std::string key = ResolvePainter(look, face, painters);
            if (key.empty()) {
                // Another look may paint this tile (grass shows dirt underneath); checked below.
                continue;
            }
            if (single && key == look.name && !plain.count(t)) plain[t] = key;
            if (!plan.painterOf.count(t)) plan.painterOf[t] = key;
        }
    }
    for (const auto& [t, key] : plain) plan.painterOf[t] = key;
    for (const Look& look : looks)
        for (int face = 0; face < 6; ++face) {
            TilePos t = look.faces[face];
            if (t == kEmpty) continue;
            if (!plan.painterOf.count(t))
                missing += " " + look.name + "." + kFaceNames[face] + "(" + std::to_string(t.x) + "," +
                           std::to_string(t.z) + ")";
        }
    if (!missing.empty()) throw std::runtime_error("no painter for:" + missing);
    return plan;
}

Image BuildBlockAtlas(const TilePlan& plan, const Art& art) {
    Image atlas(kAtlasTiles * kTile, kAtlasTiles * kTile);
    const PainterMap& painters = TilePainters();
    for (const auto& [t, key] : plan.painterOf) {
        Image tile = painters.at(key)(art);
        if (tile.Width() != kTile || tile.Height() != kTile)
            throw std::runtime_error("painter " + key + " drew a tile of the wrong size");
        atlas.Copy(tile, TileLeft(t), TileTop(t));
    }
    // The breaking cracks are drawn over blocks from their own row.
    for (int s = 0; s < 9; ++s)
        atlas.Copy(painters.at("Crack" + std::to_string(s))(art), TileLeft({18 + s, 22}),
                   TileTop({18 + s, 22}));
    return atlas;
}

}  // namespace atlas
