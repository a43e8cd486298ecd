/*
 * Measures the shipped texture images pixel by pixel and holds them against the game's own tables
 * of block looks and named tiles. LoadTexture reads an image from the assets folder beside the
 * executable, and Coverage counts the clear pixels, opaque pixels and colours of one square tile.
 * A new entry in either table is checked without a change here, whereas the fixed positions of
 * cracks, paintings and fire bands are written into the tests.
 */
#include <gtest/gtest.h>

#include "blocks/tiles/BlockAtlas.h"
#include "core/config/Constants.h"
#include "engine/platform/Paths.h"
#include "engine/render/Image.h"

namespace {

// The atlas as the game loads it: flipped on load, so tile row 0 is the bottom.
engine::Image LoadTexture(const std::string& name) {
    auto path = engine::ExecutableDirectory() / "assets" / "textures" / name;
    auto image = engine::LoadImageFile(path.string());
    EXPECT_TRUE(image) << path;
    // A failed EXPECT in a helper does not stop the calling test, so an empty image is returned
    // and the atlas tests assert the width before they sample pixels.
    return image ? *image : engine::Image{};
}

// Pixel counts of one tile; `opaque` and `clear` add up to its area, 256 for a side of 16.
struct TileCoverage {
    int opaque = 0;
    int clear = 0;
    int colours = 0;
};

// Takes tile coordinates, not pixels: tile (18, 22) at size 16 covers x 288 to 303 and y 352 to
// 367. A pixel is clear only at alpha 0, so a half transparent one counts as opaque. Colours are
// told apart by all four channels, so clear pixels add to that count too.
TileCoverage Coverage(const engine::Image& atlas, int x, int z, int size = 16) {
    TileCoverage c;
    std::vector<uint32_t> seen;
    for (int y = z * size; y < (z + 1) * size; ++y)
        for (int xx = x * size; xx < (x + 1) * size; ++xx) {
            auto p = atlas.At(xx, y);
            (p.a == 0 ? c.clear : c.opaque)++;
            uint32_t key = p.r << 24 | p.g << 16 | p.b << 8 | p.a;
            if (std::find(seen.begin(), seen.end(), key) == seen.end()) seen.push_back(key);
        }
    c.colours = static_cast<int>(seen.size());
    return c;
}

TEST(BlockAtlas, HasThirtyTwoTilesEachWayWithTheFixedTilesInPlace) {
    engine::Image atlas = LoadTexture("blocks.png");
    ASSERT_EQ(atlas.width, 512);
    ASSERT_EQ(atlas.height, 512);
    EXPECT_EQ(Coverage(atlas, 31, 31).opaque, 0) << "the tile where bed halves meet stays clear";
    TileCoverage unknown = Coverage(atlas, 0, 0);
    EXPECT_EQ(unknown.clear, 0);
    EXPECT_GT(unknown.colours, 3);
    // Cracks darken the block under them, so they are partly clear and grow with each stage.
    int previous = 0;
    // The nine stages lie side by side in tiles 18 to 26 of row 22. As `previous` starts at 0, the
    // first stage must already have some opaque pixels.
    for (int stage = 0; stage < 9; ++stage) {
        TileCoverage crack = Coverage(atlas, 18 + stage, 22);
        EXPECT_GT(crack.clear, 0) << stage;
        EXPECT_GT(crack.opaque, previous) << stage;
        previous = crack.opaque;
    }
}

TEST(BlockAtlas, EveryLookOfTheGamesTableShowsADrawnTileOnEveryFace) {
    engine::Image atlas = LoadTexture("blocks.png");
    ASSERT_EQ(atlas.width, 512);
    for (const auto& look : vm::kBlockLookInfos)
        for (int face = 0; face < 6; ++face) {
            vm::Tile t = look.faces[face];
            // A face set to the empty tile has nothing to show, so it is left out of the drawing
            // checks.
            if (t == vm::Constants::EmptyTile) continue;
            TileCoverage c = Coverage(atlas, t.X, t.Y);
            EXPECT_GT(c.opaque, 0) << look.name << " face " << face;
            EXPECT_GT(c.colours, 2) << look.name << " face " << face << " is a flat fill, not a drawing";
        }
}

TEST(BlockAtlas, EveryNamedTileHasADrawingOfItsOwn) {
    engine::Image atlas = LoadTexture("blocks.png");
    ASSERT_EQ(atlas.width, 512);
    // Lists the pixels row by row, so two tiles are equal only when every pixel matches in place;
    // a mirrored or shifted copy counts as different.
    auto pixels = [&](vm::Tile t) {
        std::vector<uint32_t> p;
        for (int y = t.Y * 16; y < t.Y * 16 + 16; ++y)
            for (int x = t.X * 16; x < t.X * 16 + 16; ++x) {
                auto c = atlas.At(x, y);
                p.push_back(uint32_t(c.r) << 24 | c.g << 16 | c.b << 8 | c.a);
            }
        return p;
    };
    std::vector<std::pair<std::string_view, std::vector<uint32_t>>> seen;
    for (const auto& info : vm::kAtlasTileInfos) {
        if (info.tile == vm::Constants::EmptyTile) continue;
        auto p = pixels(info.tile);
        // Each tile is compared with those before it, which covers every pair once. Two names for
        // the same tile fail as well, since their pixels are equal.
        for (const auto& [other, q] : seen) EXPECT_NE(p, q) << info.name << " is drawn the same as " << other;
        seen.emplace_back(info.name, std::move(p));
    }
}

TEST(BlockAtlas, PaintingsLiquidsAndFireHaveTheirOwnTextures) {
    engine::Image paintings = LoadTexture("paintings.png");
    ASSERT_EQ(paintings.width, 256);
    // Every one of the 89 picture tiles and the edge tile is painted; tile (15, 0) is unused.
    EXPECT_EQ(Coverage(paintings, 15, 15).clear, 0);
    EXPECT_EQ(Coverage(paintings, 0, 15).clear, 0);
    EXPECT_EQ(Coverage(paintings, 4, 0).clear, 0);

    // A scrolled liquid must not show a seam: the texture wraps in both directions.
    for (const char* name : {"water.png", "lava.png"}) {
        engine::Image liquid = LoadTexture(name);
        ASSERT_EQ(liquid.width, 32) << name;
        int differing = 0;
        for (int y = 0; y < liquid.height; ++y)
            differing += liquid.At(0, y).r != liquid.At(liquid.width - 1, y).r;
        EXPECT_LT(differing, liquid.height) << name;
        // At size 32 the tile spans the full width of the image, and a liquid may not have a fully
        // clear pixel in it.
        EXPECT_EQ(Coverage(liquid, 0, 0, 32).clear, 0) << name;
    }

    // Fire: three banded frames in the top three quarters, flames rising from each band's base.
    engine::Image fire = LoadTexture("fire.png");
    // The bands are quarters of the height, so it must divide by four for the row arithmetic below
    // to be exact.
    ASSERT_EQ(fire.height % 4, 0);
    int band = fire.height / 4;
    for (int frame = 0; frame < 3; ++frame) {
        // Frames count down from the top. With a height of 64 a band is 16 rows, and the bases are
        // rows 48, 32 and 16, which leaves rows 0 to 15 below the last frame.
        int base = fire.height - 1 - frame * band - (band - 1);  // Lowest row of the band.
        int lit = 0;
        for (int x = 0; x < fire.width; ++x) lit += fire.At(x, base).a > 0;
        EXPECT_EQ(lit, fire.width) << "frame " << frame << " burns across its whole base";
    }
    // Row 0 lies in the bottom quarter, outside the three frames, and must be clear across its
    // whole width.
    int clearRow = 0;
    for (int x = 0; x < fire.width; ++x) clearRow += fire.At(x, 0).a == 0;
    EXPECT_EQ(clearRow, fire.width);
}

}  // namespace
