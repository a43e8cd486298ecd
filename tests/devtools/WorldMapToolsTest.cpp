/*
 * Paints small textures from a hand-made tile grid and compares single pixels with the colours
 * each tile class should get. Grid gives every test the same uniform ground, and a test then
 * changes a few tiles, so that a differing pixel can be traced to one tile. Painters hand back an
 * empty result and log an error when they cannot paint, which the tests check through LevelLog.
 * The last test instead runs the Generator component, which has to finish building its map before
 * it can paint.
 */
#include "LevelLog.h"
#include "devtools/worldmap/Generator.h"
#include "devtools/worldmap/TextureGenerator.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "generation/worldmap/Tile.h"

#include <gtest/gtest.h>

namespace vm::devtools {
namespace {

namespace T = TextureGenerator;
using gen::HeightType;

engine::Color32 C32(engine::Color c) {
    return engine::ToColor32(c);
}

// Within one step of each channel: blends in another order may round the other way.
::testing::AssertionResult Near(engine::Color32 a, engine::Color32 b) {
    auto d = [](int x, int y) { return std::abs(x - y) <= 1; };
    if (d(a.r, b.r) && d(a.g, b.g) && d(a.b, b.b) && d(a.a, b.a)) return ::testing::AssertionSuccess();
    // The casts make the channels print as numbers and not as characters.
    return ::testing::AssertionFailure()
           << int(a.r) << "," << int(a.g) << "," << int(a.b) << "," << int(a.a) << " vs " << int(b.r) << ","
           << int(b.g) << "," << int(b.b) << "," << int(b.a);
}

// Every tile starts as collidable grass of biome 8 with both bitmasks at 15, the value painted
// without a dark border. Tests that want a border lower a mask, and classes not set here keep the
// defaults of the tile.
std::unique_ptr<gen::TileGrid> Grid() {
    auto grid = std::make_unique<gen::TileGrid>();
    for (int x = 0; x < 256; ++x)
        for (int y = 0; y < 256; ++y) {
            gen::Tile& t = grid->At(x, y);
            t.X = x, t.Y = y;
            t.HeightType = HeightType::Grass;
            t.Bitmask = t.BiomeBitmask = 15;
            t.BiomeType = 8;
            t.Collidable = true;
        }
    return grid;
}

TEST(TextureGenerator, HeightThemesPaintTheirClassesAndLeaveTheRestClear) {
    auto grid = Grid();
    grid->At(0, 0).HeightType = HeightType::Shore;
    grid->At(1, 0).HeightType = HeightType::Snow;
    // Three heights for the spier theme: 0.505 is within 0.01 of 0.5, while 0.52 is too far off.
    // Both (11, 13) and (21, 13) are places where a spier of the first kind may stand.
    grid->At(11, 13).HeightValue = 0.505f;
    grid->At(12, 13).HeightValue = 0.52f;
    grid->At(21, 13).HeightValue = 0.52f;
    const auto standard = T::GetHeightMapTexture(32, 16, grid.get(), HeightColorTheme::Standard);
    ASSERT_TRUE(standard);
    EXPECT_EQ(standard->width, 32);
    EXPECT_EQ(standard->At(0, 0), (engine::Color32{0, 0, 0, 0}));  // a shore is not painted
    EXPECT_EQ(standard->At(1, 0), (engine::Color32{255, 255, 255, 255}));
    // Untouched grass, painted a mid grey.
    EXPECT_EQ(standard->At(2, 0), C32({0.45f, 0.45f, 0.45f, 1}));
    const auto pangaea = T::GetHeightMapTexture(4, 4, grid.get(), HeightColorTheme::PangaeaTerrain);
    EXPECT_EQ(pangaea->At(0, 0), (engine::Color32{0, 0, 0, 0}));
    // The same snow tile that is white in the standard theme is red here, so the themes do not
    // share one palette.
    EXPECT_EQ(pangaea->At(1, 0), (engine::Color32{255, 0, 0, 255}));
    // This corner holds shore, snow and grass, and the theme paints none of them.
    const auto hills = T::GetHeightMapTexture(8, 8, grid.get(), HeightColorTheme::ExtremelyHillsTerrain);
    for (const auto& p : hills->pixels) EXPECT_EQ(p, (engine::Color32{0, 0, 0, 0}));
    // A spier of the first kind stands at x mod 10 = 1, y mod 10 = 3 within 0.01 of 0.5.
    const auto spiers = T::GetHeightMapTexture(32, 16, grid.get(), HeightColorTheme::SpiersTerrain);
    EXPECT_EQ(spiers->At(11, 13), (engine::Color32{255, 0, 0, 255}));
    // The place fits, as 21 mod 10 is 1 and 13 mod 10 is 3, but the height is 0.02 away from 0.5,
    // so the pixel gets the other colour.
    EXPECT_EQ(spiers->At(21, 13), (engine::Color32{0, 0, 255, 255}));
    // The tile that was red changes only in height, which shows that the place alone does not make
    // a spier.
    grid->At(11, 13).HeightValue = 0.52f;
    EXPECT_EQ(T::GetHeightMapTexture(32, 16, grid.get(), HeightColorTheme::SpiersTerrain)->At(11, 13),
              (engine::Color32{0, 0, 255, 255}));
    // A height 0.005 below the centre is accepted. In the second call the height fits exactly, but
    // the coordinate 4 is not in the spier's list.
    EXPECT_TRUE(T::CheckSpier(0.495f, 3, 3, T::Spier{0.5f, {3}, {3}}));
    EXPECT_FALSE(T::CheckSpier(0.5f, 4, 3, T::Spier{0.5f, {3}, {3}}));
}

TEST(TextureGenerator, HeatMoistureAndBiomesFollowTheirClassesAndDarkenBorders) {
    auto grid = Grid();
    gen::Tile& border = grid->At(0, 0);
    border.HeatType = gen::HeatType::Warm;
    // Any missing bit marks a border. The expected colour keeps 0.6 of the class colour and mixes
    // in 0.4 of black at full opacity.
    border.Bitmask = 7;
    grid->At(1, 0).HeatType = gen::HeatType::Warmest;
    const auto heat = T::GetHeatMapTexture(4, 4, grid.get());
    EXPECT_TRUE(Near(heat->At(0, 0), C32(T::Colors::Warm * 0.6f + engine::Color(0, 0, 0, 0.4f))));
    EXPECT_EQ(heat->At(1, 0), C32(T::Colors::Warmest));

    grid->At(2, 0).MoistureType = gen::MoistureType::Wettest;
    grid->At(3, 0).MoistureType = gen::MoistureType::Wet;
    const auto moisture = T::GetMoistureMapTexture(4, 4, grid.get());
    EXPECT_EQ(moisture->At(2, 0), C32(T::Colors::Wettest));
    EXPECT_EQ(moisture->At(3, 0), C32(T::Colors::Wet));
    // No moisture was set on this tile, so it shows the colour of the default class.
    EXPECT_EQ(moisture->At(0, 1), C32(T::Colors::Dryest));

    gen::Tile& river = grid->At(0, 1);
    river.HeightType = HeightType::River;
    river.HeatType = gen::HeatType::Coldest;
    // The heat value places the river between two water colours; here the expected result is an
    // even mix of both.
    river.HeatValue = 0.025f;
    grid->At(1, 1).HeightType = HeightType::DeepWater;
    // Biomes have their own mask and a lighter border than the heat map: 0.35 black instead of
    // 0.4.
    grid->At(2, 1).BiomeBitmask = 3;
    grid->At(2, 1).BiomeType = 2;
    auto biomes = T::GetBiomeMapTexture(4, 4, grid.get(), T::kColdest, T::kColder, T::kCold);
    ASSERT_TRUE(biomes);
    EXPECT_TRUE(Near(biomes->At(0, 1), C32((T::Colors::IceWater + T::Colors::ColdWater) * 0.5f)));
    // The tile still carries biome 8, but deep water is painted by its depth class and the biome
    // is ignored.
    EXPECT_EQ(biomes->At(1, 1), C32(T::Colors::DeepColor));
    EXPECT_TRUE(Near(biomes->At(2, 1), C32(T::Colors::Desert * 0.65f + engine::Color(0, 0, 0, 0.35f))));
    EXPECT_EQ(biomes->At(3, 3), C32(T::Colors::Forest));
    grid->At(3, 3).BiomeType = 10;  // the flat biome has no colour: the map is not painted
    test::LevelLog log;
    // One tile without a colour is enough to refuse the whole map, with a single error.
    EXPECT_FALSE(T::GetBiomeMapTexture(4, 4, grid.get(), T::kColdest, T::kColder, T::kCold));
    EXPECT_EQ(log.Errors().size(), 1u);
}

TEST(TextureGenerator, BumpAndNormalMaps) {
    auto grid = Grid();
    gen::Tile& water = grid->At(0, 0);
    water.HeightType = HeightType::ShallowWater;
    water.Collidable = false;
    // Water that is not collidable takes its grey from its height, 0.25 giving 0.5, while the
    // grass beside it has a fixed grey for its class.
    water.HeightValue = 0.25f;
    const auto bump = T::GetBumpMap(2, 2, grid.get());
    EXPECT_EQ(bump->At(0, 0), C32({0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(bump->At(1, 0), C32({0.45f, 0.45f, 0.45f, 1}));

    // Without any slope both directions stay at the middle value 0.5.
    engine::Image flat(3, 3, {128, 128, 128, 255});
    const engine::Image normals = T::CalculateNormalMap(flat, 4);
    EXPECT_EQ(normals.At(1, 1), C32({0.5f, 0.5f, 1, 0.5f}));
    // The middle pixel has black on its left and white on its right. There is only one row, so
    // nothing slopes along y and that channel stays at 0.5.
    engine::Image step(3, 1, {0, 0, 0, 255});
    step.At(2, 0) = {255, 255, 255, 255};
    // Brighter to the right: the x slope drops below the middle; strengths beyond 10 count as 10.
    EXPECT_EQ(T::CalculateNormalMap(step, 1).At(1, 0), C32({0, 0.5f, 1, 0.5f}));
    EXPECT_EQ(T::CalculateNormalMap(step, 50).At(1, 0), T::CalculateNormalMap(step, 10).At(1, 0));
}

TEST(TextureGenerator, PaintingWithoutAMapOrBeyondItLogsAndPaintsNothing) {
    test::LevelLog log;
    EXPECT_FALSE(T::GetHeatMapTexture(256, 256, nullptr));
    auto grid = Grid();
    // One column more than the grid has. The request is refused as a whole and not cut down to
    // 256.
    EXPECT_FALSE(T::GetMoistureMapTexture(257, 10, grid.get()));
    EXPECT_EQ(log.Errors().size(), 2u);
}

TEST(WorldMapGenerator, PaintsTheFourMapsOnceTheMapIsBuilt) {
    engine::Stage stage;
    auto& generator = stage.CreateObject("Generator").AddComponent<Generator>();
    test::LevelLog log;
    generator.Recalculate();
    // The map may already be finished here, so the early refusal is checked only when it is not.
    if (!generator.MapReady()) {
        EXPECT_FALSE(generator.GenerateTextures());  // nothing waits for the map
        EXPECT_EQ(log.Errors().size(), 1u);
    }
    generator.WaitForMap();
    // Painting needs the finished map, hence the wait before it.
    ASSERT_TRUE(generator.GenerateTextures());
    for (const engine::Image& image : generator.Textures()) {
        EXPECT_EQ(image.width, 256);
        // Counts pixels that are not fully clear. The bound is 51200 of 65536, a bit over three
        // quarters, because some classes may stay unpainted.
        int painted = 0;
        for (const auto& p : image.pixels) painted += p.a != 0;
        EXPECT_GT(painted, 256 * 200) << "a map is mostly painted";
    }
    generator.ShowHumidity();
    // All four flags are compared, so a map that is switched by mistake fails too.
    EXPECT_EQ(generator.Shown(), (std::array<bool, 4>{false, false, true, true}));
}

}  // namespace
}  // namespace vm::devtools
