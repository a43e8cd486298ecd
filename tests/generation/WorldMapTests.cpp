#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <set>

#include "GenerationFixture.h"
#include "core/io/FileRead.h"
#include "core/io/FileWrite.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "generation/layers/NoiseGenManager.h"
#include "generation/layers/SeededSimplex.h"
#include "generation/population/BiomeGeneratorManager.h"
#include "generation/population/BiomeMap.h"
#include "generation/population/BiomeSet.h"
#include "generation/worldmap/SphericalGenerator.h"
#include "generation/worldmap/TerrainImage.h"
#include "generation/worldmap/Tile.h"
#include "generation/worldmap/WorldMapFile.h"
#include "persistence/GZipHelper.h"
#include "persistence/nbt/Nbt.h"
#include "support/TempFolder.h"

namespace vm::gen {

namespace {

std::vector<uint8_t> BuiltInBytes(int n) {
    return *ReadFileBytes(testing::BuiltInAssets() / ("sw_data_" + std::to_string(n)), 8 << 20);
}
}  // namespace

TEST(WorldMapChoice, SeedsPickTheirBuiltInMapAndTerrain) {
    EXPECT_EQ(SphericalWorldSerializer::BuiltInMapIndex(0), 1);
    EXPECT_EQ(SphericalWorldSerializer::BuiltInMapIndex(30), 1);
    EXPECT_EQ(SphericalWorldSerializer::BuiltInMapIndex(21), 10);
    EXPECT_EQ(SphericalWorldSerializer::BuiltInMapIndex(-1), 7);
    EXPECT_EQ(SphericalWorldSerializer::BuiltInMapIndex((std::int64_t{1} << 32) + 21),
              10);  // the low 32 bits choose
    const WorldExtractor extractor({"w", "assets"}, 29);
    EXPECT_EQ(extractor.GetRndBasedOnSeed(), 7);
    EXPECT_EQ(extractor.GetDataPath(), std::filesystem::path("assets") / "sw_data_7");
    EXPECT_EQ(GetTerrainMapType(40), TerrainType::TwelveKingdoms);
    EXPECT_EQ(GetTerrainMapType(41), TerrainType::Mix);
    EXPECT_EQ(GetTerrainMapType(-41), TerrainType::Continent);
    std::string log;
    engine::SetLogSink([&log](engine::LogLevel, std::string_view line) { log += std::string(line) + "\n"; });
    EXPECT_EQ(GetTerrainMapPath(TerrainType::Spiers, 36), "spiers1");
    EXPECT_EQ(GetTerrainMapPath(TerrainType::Spiers, 37), "spiers2");
    EXPECT_THROW(GetTerrainMapPath(static_cast<TerrainType>(9), 0), std::out_of_range);
    engine::SetLogSink(nullptr);
    EXPECT_EQ(log, "Spiers\nSpiers\n");  // the type is named as its picture is chosen
}

TEST(WorldMapFiles, BuiltInMapsAreWholeAndRoundTrip) {
    for (int n = 1; n <= 10; ++n) {
        const auto bytes = BuiltInBytes(n);
        ASSERT_EQ(bytes.size(), 3276982u) << n;
        auto tiles = SphericalWorldSerializer::Deserialize(bytes);
        ASSERT_NE(tiles, nullptr) << n;
        EXPECT_EQ(SphericalWorldSerializer::Serialize(*tiles, 2), bytes) << n;
    }
}

TEST(WorldMapFiles, ADamagedOrIncompleteMapIsUnreadable) {
    const auto bytes = BuiltInBytes(3);
    nbt::File file = nbt::Read(bytes);
    auto without = [&](std::initializer_list<std::string> tags) {
        nbt::File copy = file;
        auto root = std::make_shared<nbt::Compound>(*copy.root.AsCompound());
        std::erase_if(root->entries,
                      [&](auto& e) { return std::find(tags.begin(), tags.end(), e.first) != tags.end(); });
        copy.root = nbt::Tag{root};
        return nbt::Write(copy);
    };
    std::string why;
    EXPECT_EQ(SphericalWorldSerializer::Deserialize(without({"Version"}), &why), nullptr);
    // The developer tools read a map whatever its version says, but never one that is not whole.
    EXPECT_NE(SphericalWorldSerializer::DeserializeForEditorTools(without({"Version"})), nullptr);
    EXPECT_EQ(SphericalWorldSerializer::DeserializeForEditorTools(without({"E"})), nullptr);
    EXPECT_EQ(SphericalWorldSerializer::Deserialize(without({"E"})), nullptr);
    EXPECT_EQ(SphericalWorldSerializer::Deserialize(std::span(bytes).first(bytes.size() / 2)), nullptr);
    // A village index beyond the layouts is refused, not used.
    nbt::File bad = file;
    auto root = std::make_shared<nbt::Compound>(*bad.root.AsCompound());
    root->Set("R", nbt::Tag{std::vector<int32_t>(65536, 77)});
    root->Set("Q", nbt::Tag{std::vector<int32_t>(65536, 0)});
    bad.root = nbt::Tag{root};
    EXPECT_EQ(SphericalWorldSerializer::Deserialize(nbt::Write(bad)), nullptr);
    // A file with village ids needs all four village arrays; without any of them it loads with no village.
    EXPECT_EQ(SphericalWorldSerializer::Deserialize(without({"R"})), nullptr);
    auto tiles = SphericalWorldSerializer::Deserialize(without({"R", "Q", "S", "T"}));
    ASSERT_NE(tiles, nullptr);
    EXPECT_EQ(tiles->At(100, 100).VillageId, -1);
}

TEST(WorldMapFiles, AWorldsSerializerNeverOverwritesItsCopyAndReadsAGivenFile) {
    const vm::test::TempFolder worldFolder("vellmark-maps-serializer");
    const std::filesystem::path world = worldFolder.Path() / "Home";
    auto three = SphericalWorldSerializer::Deserialize(BuiltInBytes(3));
    auto five = SphericalWorldSerializer::Deserialize(BuiltInBytes(5));
    ASSERT_NE(three, nullptr);
    ASSERT_NE(five, nullptr);
    // The first write makes the world folder; a later one leaves the stored map as it is.
    SphericalWorldSerializer serializer(world, 2);
    EXPECT_TRUE(serializer.Serialize(*three));
    EXPECT_FALSE(serializer.Serialize(*five));
    EXPECT_EQ(GZipHelper::Decompress(*ReadFileBytes(world / "sw_data.gz", 8 << 20), 8 << 20),
              BuiltInBytes(3));
    TileGrid read;
    ASSERT_TRUE(SphericalWorldSerializer(world).Deserialize(read, nullptr));
    EXPECT_EQ(SphericalWorldSerializer::Serialize(read, 2), BuiltInBytes(3));
    // A file handed in is read as it is; one of version 1 fills nothing.
    nbt::File given = nbt::Read(BuiltInBytes(5));
    ASSERT_TRUE(serializer.Deserialize(read, &given));
    EXPECT_EQ(SphericalWorldSerializer::Serialize(read, 2), BuiltInBytes(5));
    given.root.AsCompound()->Set("Version", nbt::Tag{int32_t{1}});
    EXPECT_FALSE(serializer.Deserialize(read, &given));
    EXPECT_FALSE(serializer.Note().empty());
    EXPECT_FALSE(SphericalWorldSerializer(worldFolder.Path() / "None").Deserialize(read, nullptr));
}

TEST(WorldMapLoading, ANewWorldCopiesItsBuiltInMapAndADamagedCopyFallsBack) {
    const vm::test::TempFolder worldFolder("vellmark-maps-load");
    const std::filesystem::path& world = worldFolder.Path();
    const WorldMapSource source{world, testing::BuiltInAssets()};
    const LoadedWorldMap first = LoadWorldMap(source, 21, 3);
    EXPECT_EQ(first.from, LoadedWorldMap::From::BuiltIn);
    const auto stored = *ReadFileBytes(world / "sw_data.gz", 8 << 20);
    EXPECT_EQ(GZipHelper::Decompress(stored, 8 << 20), BuiltInBytes(10));
    EXPECT_EQ(LoadWorldMap(source, 21, 3).from, LoadedWorldMap::From::Stored);
    // A damaged stored copy is skipped and kept aside, and the world gets its map and a new copy of it.
    std::string log;
    engine::SetLogSink([&](engine::LogLevel, std::string_view line) { log += std::string(line) + "\n"; });
    ASSERT_TRUE(WriteFileAtomically(world / "sw_data.gz", std::string_view("not a map")));
    const LoadedWorldMap again = LoadWorldMap(source, 21, 3);
    EXPECT_EQ(again.from, LoadedWorldMap::From::BuiltIn);
    EXPECT_FALSE(again.note.empty());
    EXPECT_EQ(*ReadFileBytes(world / "sw_data.gz.damaged", 1 << 20),
              std::vector<uint8_t>({'n', 'o', 't', ' ', 'a', ' ', 'm', 'a', 'p'}));
    EXPECT_EQ(GZipHelper::Decompress(*ReadFileBytes(world / "sw_data.gz", 8 << 20), 8 << 20),
              BuiltInBytes(10));
    EXPECT_NE(log.find("Compress swdata first time"), std::string::npos) << log;
    // A map of version 1 is deleted and a new copy written in its place.
    nbt::File old = nbt::Read(BuiltInBytes(10));
    old.root.AsCompound()->Set("Version", nbt::Tag{int32_t{1}});
    ASSERT_TRUE(WriteFileAtomically(world / "sw_data.gz", GZipHelper::Compress(nbt::Write(old))));
    EXPECT_EQ(LoadWorldMap(source, 21, 3).from, LoadedWorldMap::From::BuiltIn);
    EXPECT_EQ(GZipHelper::Decompress(*ReadFileBytes(world / "sw_data.gz", 8 << 20), 8 << 20),
              BuiltInBytes(10));
    EXPECT_FALSE(std::filesystem::exists(world / "sw_data.gz.damaged1"));
    EXPECT_NE(log.find("is of an old version and is deleted"), std::string::npos) << log;
    EXPECT_EQ(LoadWorldMap(source, 21, 3).from, LoadedWorldMap::From::Stored);
    engine::SetLogSink(nullptr);
    std::filesystem::remove_all(world);
}

TEST(WorldMapLoading, APlainMapReplacesTheGzippedOneAndAnOldPlainMapTakesItAlong) {
    const vm::test::TempFolder worldFolder("vellmark-maps-plain");
    const std::filesystem::path& world = worldFolder.Path();
    const WorldMapSource source{world, testing::BuiltInAssets()};
    // Seed 21 picks built-in map 10; the world holds map 3 both plain and, older, gzipped map 5.
    ASSERT_TRUE(WriteFileAtomically(world / "sw_data", BuiltInBytes(3)));
    ASSERT_TRUE(WriteFileAtomically(world / "sw_data.gz", GZipHelper::Compress(BuiltInBytes(5))));
    const LoadedWorldMap plain = LoadWorldMap(source, 21, 3);
    EXPECT_EQ(plain.from, LoadedWorldMap::From::Stored);
    ASSERT_NE(plain.tiles, nullptr);
    EXPECT_EQ(SphericalWorldSerializer::Serialize(*plain.tiles, 2), BuiltInBytes(3));
    EXPECT_FALSE(std::filesystem::exists(world / "sw_data"));
    EXPECT_EQ(GZipHelper::Decompress(*ReadFileBytes(world / "sw_data.gz", 8 << 20), 8 << 20),
              BuiltInBytes(3));

    // A plain map of version 1 goes, and so does the gzipped copy it stood in for: the world takes its
    // built-in map again instead of the older copy.
    nbt::File old = nbt::Read(BuiltInBytes(3));
    old.root.AsCompound()->Set("Version", nbt::Tag{int32_t{1}});
    ASSERT_TRUE(WriteFileAtomically(world / "sw_data", nbt::Write(old)));
    const LoadedWorldMap again = LoadWorldMap(source, 21, 3);
    EXPECT_EQ(again.from, LoadedWorldMap::From::BuiltIn);
    EXPECT_FALSE(std::filesystem::exists(world / "sw_data"));
    EXPECT_FALSE(std::filesystem::exists(world / "sw_data.damaged"));
    EXPECT_EQ(GZipHelper::Decompress(*ReadFileBytes(world / "sw_data.gz", 8 << 20), 8 << 20),
              BuiltInBytes(10));
    std::filesystem::remove_all(world);
}

TEST(SeededSimplexNoise, FloorsAndSeedsAsTheLayersNeed) {
    EXPECT_EQ(SeededSimplex::FastFloor(0.0f), -1);
    EXPECT_EQ(SeededSimplex::FastFloor(-1.0f), -2);
    EXPECT_EQ(SeededSimplex::FastFloor(0.5f), 0);
    EXPECT_EQ(SeededSimplex::Generate(0.5f, 0.5f, 0.5f, 0), 0.0f);
    for (float x : {0.3f, 17.2f, -70000.5f}) {
        const float v = SeededSimplex::Generate(x, 0.7f, 1.9f, 17);
        EXPECT_EQ(v, SeededSimplex::Generate(x, 0.7f, 1.9f, 17 + (1 << 20)));
        EXPECT_EQ(v, SeededSimplex::Generate(x, 0.7f, 1.9f, static_cast<int32_t>(17u | 0x80000000u)));
        EXPECT_LE(std::fabs(v), 1.01f);
    }
}

TEST(NoiseLayers, TheGroundCurvesBetweenTileCentresByAFivePeriodPattern) {
    // Two tiles side by side along x, their heights (west, east) the same on both rows of the cell.
    struct Case {
        int tileX;         // the cell's first tile; its remainder by 5 picks the curve, the z tile is 0
        float west, east;  // heights of the cell's west and east tiles
        float expected;    // half way across (tx 0.5) on the cell's south row
    };
    const Case cases[] = {
        {0, 0.2f, 0.6f, 0.5f},     // remainder 0: a rise follows the curve that flattens at its top
        {2, 0.2f, 0.6f, 0.4f},     // remainder 2: a rise is straight
        {2, 0.6f, 0.2f, 0.5f},     // ... and a fall follows the curve that flattens at its top
        {0, 0.6f, 0.61f, 0.605f},  // a step of 0.02 or less is always straight
        {4, 0.2f, 0.6f, 0.4f},     // remainders 4 and 4: the plain bilinear mean
    };
    for (const Case& c : cases) {
        NoiseGenManager layers(3, 5);
        auto map = std::make_shared<TileGrid>();
        const int tileZ = c.tileX == 4 ? 4 : 0;
        for (int dz = 0; dz < 2; ++dz) {
            map->At(c.tileX, tileZ + dz).HeightValue = c.west;
            map->At(c.tileX + 1, tileZ + dz).HeightValue = c.east;
        }
        layers.SetMap(map);
        const NoiseTerrainGen& terrain = layers.Terrain();
        const int x = 8 * c.tileX + 4, z = 8 * tileZ;
        EXPECT_NEAR(terrain.GetInterpolatedHeightHeuristic2(x, z, TerrainValueType::Height), c.expected,
                    1e-6f)
            << "tile " << c.tileX << ", " << c.west << " to " << c.east;
        EXPECT_NEAR(terrain.GetHeight(x, z), 35 + 85 * c.expected, 1.0);
        // Without a river among the four tiles there is no water surface.
        EXPECT_EQ(terrain.GetInterpolatedHeightHeuristic2(x, z, TerrainValueType::WaterHeight),
                  -2147483648.0f);
    }
}

TEST(NoiseLayers, ConversionsRoundHalvesToEvenAndTheMapRepeats) {
    EXPECT_EQ(BaseLayerGen::ConvertNoiseToVal01(0.5f, 0, 1), 0);
    EXPECT_EQ(BaseLayerGen::ConvertNoiseToVal01(0.5f, 1, 2), 2);
    auto world = testing::MakeWorld(5);
    const NoiseTerrainGen& terrain = world->Noise().Terrain();
    EXPECT_EQ(&terrain.GetTile(-1, -1), &terrain.GetTile(2047, 2047));
    EXPECT_EQ(&terrain.GetTile(2048, 0), &terrain.GetTile(0, 0));
    for (int x = 0; x < 64; ++x) {
        const int b = terrain.GetBedrockHeight(x * 37, x * 11);
        EXPECT_GE(b, 1);
        EXPECT_LE(b, 5);
        EXPECT_EQ(terrain.GetHeight(x * 37, x * 11), terrain.GetHeight(x * 37 + 2048, x * 11 - 4096));
    }
    // Seeds that differ only above bit 31 make the same layers.
    NoiseGenManager a(3, 5), b(3, 5 + (int64_t{1} << 40));
    EXPECT_EQ(a.Terrain().XOffset, b.Terrain().XOffset);
    EXPECT_EQ(a.Humidity().Scale, b.Humidity().Scale);

    // The weighted octave sum: one octave of weight 1 and exponent 1 is that octave's noise itself.
    EXPECT_FLOAT_EQ(BaseLayerGen::PowNoise(0.25f, 1), 0.25f);
    EXPECT_FLOAT_EQ(BaseLayerGen::PowNoise(0, 2), -0.5f);  // ((0 + 1)^2 - 2) / 2
    const BaseLayerGen& layer = a.Terrain();
    EXPECT_EQ(layer.GetSixOctaveNoise(10, 20, 0, 100, 0, 0.01f, {1}, 1),
              layer.GetNoise(10, 0, 20, 0.01f, 0, 100));
    // Without any weighted octave the value is -0.1 of the range [-1, 1].
    EXPECT_EQ(layer.GetSixOctaveNoise(10, 20, 0, 100, 0, 0.01f, {0, 0}, 1),
              BaseLayerGen::ConvertNoiseToVal11(-0.1f, 0, 100));
}

TEST(NoiseLayers, CaveDecorationAndWaterQueriesStayInRangeAndFollowTheSeedModulo256) {
    NoiseGenManager a(3, 5), same(3, 261);
    std::set<int32_t> directions;
    for (int i = 0; i < 200; ++i) {
        const int32_t x = i * 37 - 3000, y = i % 90, z = i * 13 + 7;
        const int32_t dir = a.Cave().GetWormDirection(x, y, z, 2, 9);
        EXPECT_GE(dir, 2);
        EXPECT_LE(dir, 9);
        directions.insert(dir);
        EXPECT_EQ(dir, same.Cave().GetWormDirection(x, y, z, 2, 9));
        const int32_t time = a.Decoration().GetDecorationTime(x, y, z, 1, 6);
        EXPECT_GE(time, 1);
        EXPECT_LE(time, 6);
        // The decoration and tree layers share scale and offsets, so their smooth samples agree.
        EXPECT_EQ(time, a.Tree().GetTreeHeight(x, y, z, 1, 6));
        EXPECT_EQ(a.Water().GetLakeDeep(x, z, 0, 12), a.Water().GetRiverDeep(x, z, 0, 12));
        EXPECT_EQ(a.Water().GetLakeDeep(x, z, 0, 12), same.Water().GetLakeDeep(x, z, 0, 12));
        EXPECT_EQ(a.Cave().GetWormRadius(x, y, z, 3, 5), a.Cave().GetWormLifetime(x, y, z, 3, 5));
    }
    EXPECT_GT(directions.size(), 4u);
}

}  // namespace vm::gen

namespace vm::gen {

TEST(BiomeTable, IsStoredOnceAndRebuiltWhenTheStoredOneIsNotWhole) {
    const vm::test::TempFolder rootFolder("vellmark-maps-biomes");
    const std::filesystem::path& root = rootFolder.Path();
    BiomeSet first;
    first.Init(root);
    const auto stored = ReadFileBytes(root / "Biome_v3", 1 << 20);
    ASSERT_TRUE(stored.has_value());
    const nbt::File file = nbt::Read(*stored);
    EXPECT_EQ(file.root.AsCompound()->Find("Biome_v3")->AsByteArray()->size(), 10201u);
    // Taiga straddles 36, so both taigas occur; the forest reaches the warm wet and the dry corners.
    EXPECT_EQ(first.GetBiomeId(DimensionType::Upper, 34, 50, 0, 0), BiomeId::Taiga);
    EXPECT_EQ(first.GetBiomeId(DimensionType::Upper, 38, 50, 0, 0), BiomeId::Taiga);
    EXPECT_EQ(first.GetBiomeId(DimensionType::Upper, 78, 62, 0, 0), BiomeId::Forest);
    EXPECT_EQ(first.GetBiomeId(DimensionType::Upper, 60, 40, 0, 0), BiomeId::Forest);
    EXPECT_EQ(first.GetBiomeId(DimensionType::Nether, 60, 40, 0, 0), BiomeId::Hell);
    EXPECT_EQ(first.GetSubBiomeId(BiomeId::Taiga, 36, 50, 0, 0, {}), SubBiomeId::SnowyTaiga);
    EXPECT_EQ(first.GetSubBiomeId(BiomeId::Forest, 74, 49, 0, 0, {}), SubBiomeId::Woods);
    EXPECT_EQ(first.GetSubBiomeId(BiomeId::Forest, 76, 51, 0, 0, {}), SubBiomeId::SparseWoods);
    // A short table, or one holding a value that is no biome, is built again rather than indexed.
    nbt::File bad = file;
    bad.root.AsCompound()->Set("Biome_v3", nbt::Tag{std::vector<int8_t>(100, 99)});
    ASSERT_TRUE(WriteFileAtomically(root / "Biome_v3", nbt::Write(bad)));
    std::string log;
    engine::SetLogSink([&](engine::LogLevel, std::string_view line) { log += std::string(line) + "\n"; });
    BiomeSet second;
    second.Init(root);
    EXPECT_EQ(second.Table(), first.Table());
    EXPECT_NE(log.find("Biome_v3 is damaged (100 entries"), std::string::npos) << log;
    // So is a file that is no NBT, and bytes after the root of one that is are reported.
    ASSERT_TRUE(WriteFileAtomically(root / "Biome_v3", std::string_view("not a table")));
    BiomeSet third;
    third.Init(root);
    EXPECT_EQ(third.Table(), first.Table());
    EXPECT_NE(log.find("and is replaced"), std::string::npos) << log;
    auto padded = *ReadFileBytes(root / "Biome_v3", 1 << 20);
    padded.push_back(0);
    ASSERT_TRUE(WriteFileAtomically(root / "Biome_v3", padded));
    BiomeSet fourth;
    fourth.Init(root);
    EXPECT_NE(log.find("1 byte after the root compound \"Root\" ignored"), std::string::npos) << log;
    engine::SetLogSink(nullptr);
    std::filesystem::remove_all(root);
}

TEST(MapPictures, TheResourcePicturesDecideAndAMissingOneIsLoggedAndPainted) {
    // The shipped pictures are read the right way up: they are the paintings they were made from.
    const auto assets = testing::BuiltInAssets();
    EXPECT_EQ(LoadBiomeMap(assets).rgb, PaintBiomeMap().rgb);
    EXPECT_EQ(LoadTerrainImage(assets, "mix").rgb, PaintTerrainImage("mix").rgb);
    // A picture changed among the resources is what the game follows.
    const vm::test::TempFolder folderFolder("vellmark-maps-pictures");
    const std::filesystem::path& folder = folderFolder.Path();
    std::filesystem::create_directories(folder / "Terrain");
    ASSERT_TRUE(
        engine::SavePng((folder / "BiomeMap.png").string(), engine::Image(101, 101, {255, 0, 0, 255})));
    ASSERT_TRUE(engine::SavePng((folder / "Terrain" / "mix.png").string(),
                                engine::Image(256, 256, {0, 255, 0, 128})));
    BiomeSet deserts;
    deserts.BuildFromMap(folder);
    for (uint8_t biome : deserts.Table()) ASSERT_EQ(static_cast<BiomeId>(biome), BiomeId::Desert);
    const RgbImage green = LoadTerrainImage(folder, "mix");
    EXPECT_EQ(green.width, 256);
    EXPECT_EQ(green.Pixel(17, 200)[1], 255);
    // Without a picture the line says so and the painting stands in.
    std::string log;
    engine::SetLogSink([&](engine::LogLevel, std::string_view line) { log += std::string(line) + "\n"; });
    std::filesystem::remove(folder / "BiomeMap.png");
    BiomeSet painted, expected;
    painted.BuildFromMap(folder);
    expected.BuildFromMap();
    EXPECT_EQ(painted.Table(), expected.Table());
    EXPECT_EQ(LoadTerrainImage(folder, "pangaea").rgb, PaintTerrainImage("pangaea").rgb);
    engine::SetLogSink(nullptr);
    EXPECT_EQ(log,
              "Missing texture 'BiomeMap' in resources\nMissing texture 'Terrain/pangaea' in resources\n");
    std::filesystem::remove_all(folder);
}

TEST(VillageSite, NoLevelLandNoVillageAndASiteAtTheEdgeStaysInsideTheMap) {
    SphericalGenerator map(11);
    auto villageTiles = [&] {
        std::vector<std::pair<int, int>> found;
        for (int x = 0; x < 256; ++x)
            for (int y = 0; y < 256; ++y)
                if (map.Tiles().At(x, y).VillageId >= 0) found.emplace_back(x, y);
        return found;
    };
    // All sea: there is no site, and no village is dropped at the origin.
    for (int x = 0; x < 256; ++x)
        for (int y = 0; y < 256; ++y) {
            Tile& t = map.Tiles().At(x, y);
            t.X = x, t.Y = y;
            t.HeightType = HeightType::DeepWater;
            t.HeightValue = 0.1f;
        }
    map.BuildVillage(0);
    EXPECT_TRUE(villageTiles().empty());

    // The only level land is a plateau against the last column and row.
    for (int x = 246; x < 256; ++x)
        for (int y = 246; y < 256; ++y) {
            Tile& t = map.Tiles().At(x, y);
            t.HeightType = HeightType::Grass;
            t.HeightValue = 0.5f;
            t.Collidable = true;
        }
    map.BuildVillage(0);
    const auto tiles = villageTiles();
    ASSERT_FALSE(tiles.empty());
    for (const auto& [x, y] : tiles) {
        EXPECT_GE(x, 246);
        EXPECT_GE(y, 246);
        const Tile& t = map.Tiles().At(x, y);
        EXPECT_GE(t.PositionInVillage.x, 0);
        EXPECT_GE(t.PositionInVillage.z, 0);
    }
}

TEST(VillageSite, TheSiteIsTheLargestLevelAreaAndItsStartIsLogged) {
    SphericalGenerator map(11);
    for (int x = 0; x < 256; ++x)
        for (int y = 0; y < 256; ++y) {
            Tile& t = map.Tiles().At(x, y);
            t.X = x, t.Y = y;
            t.HeightType = HeightType::DeepWater;
            t.HeightValue = 0.1f;
        }
    auto plateau = [&](int x0, int y0, int w, int d, float height) {
        for (int x = x0; x < x0 + w; ++x)
            for (int y = y0; y < y0 + d; ++y) {
                Tile& t = map.Tiles().At(x, y);
                t.HeightType = HeightType::Grass;
                t.HeightValue = height;
                t.Collidable = true;
            }
    };
    plateau(12, 30, 8, 6, 0.5f);
    plateau(100, 100, 6, 9, 0.4f);  // deeper but narrower: does not beat 8 x 6 in both directions
    const auto area = map.GetProcessedArray();
    EXPECT_EQ(area[12 * 256 + 30], Vector2i(8, 6));
    EXPECT_EQ(area[15 * 256 + 33], Vector2i(5, 3));
    EXPECT_EQ(area[0], Vector2i(0, 0));

    std::string log;
    engine::SetLogSink([&log](engine::LogLevel, std::string_view line) { log += std::string(line) + "\n"; });
    map.BuildVillage(0);
    engine::SetLogSink(nullptr);
    EXPECT_NE(
        log.find("<color=purple>VILLAGE</color> STARTS AT[96,240];\nPATTERN SIZE [4,4,3]; FOUND AREA: [8,6]"),
        std::string::npos)
        << log;
    for (int x = 0; x < 256; ++x)
        for (int y = 0; y < 256; ++y) {
            const Tile& t = map.Tiles().At(x, y);
            const bool inside = x >= 12 && x < 20 && y >= 30 && y < 36;
            ASSERT_EQ(t.VillageId, inside ? 0 : -1) << x << " " << y;
            if (inside) {
                EXPECT_EQ(t.PositionInVillage, Vector2i((x - 12) / 2, (y - 30) / 2));
            }
        }
    // A tile already given to a village is never measured again.
    EXPECT_EQ(map.GetProcessedArray()[12 * 256 + 30], Vector2i(0, 0));
}

TEST(MapGroups, LandAndWaterAreFourConnectedAcrossTheWrappedEdges) {
    SphericalGenerator map(11);
    for (int x = 0; x < 256; ++x)
        for (int y = 0; y < 256; ++y) {
            Tile& t = map.Tiles().At(x, y);
            t.X = x, t.Y = y;
        }
    // An island across the map's corner, and two tiles that touch it only at a corner.
    for (Vector2i p :
         {Vector2i(0, 0), Vector2i(255, 0), Vector2i(0, 255), Vector2i(255, 255), Vector2i(1, 1)})
        map.Tiles().At(p.x, p.z).Collidable = true;
    map.Tiles().At(3, 3).Collidable = true;
    map.FloodFill();
    ASSERT_EQ(map.Lands.size(), 3u);
    EXPECT_EQ(map.Lands[0].Tiles.size(), 4u);
    EXPECT_EQ(map.Lands[0].Type, TileGroupType::Land);
    ASSERT_EQ(map.Waters.size(), 1u);
    EXPECT_EQ(map.Waters[0].Tiles.size(), 256u * 256u - 6u);
    EXPECT_EQ(map.Waters[0].Type, TileGroupType::Water);
}

TEST(MapTiles, LinksWrapAndTheBitmaskAndLowestNeighbourFollowThem) {
    SphericalGenerator map(5);
    Tile& corner = map.GetTile(0, 0);
    // An unlinked tile: no neighbours, so nothing matches and every height counts as missing.
    corner.Collidable = true;
    corner.HeightType = HeightType::Grass;
    map.GetTile(255, 0).HeightType = HeightType::Grass;
    corner.UpdateBitmask();
    EXPECT_EQ(corner.Bitmask, 0);
    EXPECT_EQ(corner.GetLowestNeighbor(), SDirection::Bottom);
    EXPECT_EQ(&map.GetLeft(corner), &map.GetTile(255, 0));
    EXPECT_EQ(&map.GetTop(corner), &map.GetTile(0, 255));

    map.UpdateNeighbors();
    EXPECT_EQ(corner.Left, &map.GetTile(255, 0));
    EXPECT_EQ(corner.Right, &map.GetTile(1, 0));
    EXPECT_EQ(corner.Top, &map.GetTile(0, 255));
    EXPECT_EQ(corner.Bottom, &map.GetTile(0, 1));
    corner.UpdateBitmask();
    EXPECT_EQ(corner.Bitmask, 8);
    // Water never has a bitmask, whatever its neighbours.
    Tile& water = map.GetTile(1, 0);
    water.HeightType = HeightType::Grass;
    water.UpdateBitmask();
    EXPECT_EQ(water.Bitmask, 0);

    // Equal heights end in Bottom; a strictly lowest one wins; a missing link counts as very high.
    EXPECT_EQ(corner.GetLowestNeighbor(), SDirection::Bottom);
    map.GetTile(0, 255).HeightValue = -1;
    EXPECT_EQ(corner.GetLowestNeighbor(), SDirection::Top);
    corner.Top = nullptr;
    EXPECT_EQ(corner.GetLowestNeighbor(), SDirection::Bottom);
    map.GetTile(255, 0).HeightValue = -0.5f;
    EXPECT_EQ(corner.GetLowestNeighbor(), SDirection::Left);

    // Only linked neighbours that list the river count; a water tile records no river path.
    River river(40);
    map.GetTile(1, 0).Collidable = true;
    map.GetTile(1, 0).SetRiverPath(&river);
    map.GetTile(0, 1).SetRiverPath(&river);
    EXPECT_TRUE(map.GetTile(0, 1).Rivers.empty());
    EXPECT_EQ(corner.GetRiverNeighborCount(&river), 1);
    map.GetTile(0, 1).SetRiverTile(&river);
    EXPECT_EQ(map.GetTile(0, 1).HeightType, HeightType::River);
    map.GetTile(1, 0).SetRiverTile(&river);
    EXPECT_EQ(map.GetTile(1, 0).Rivers.size(), 1u);
    EXPECT_FALSE(map.GetTile(1, 0).Collidable);
}

TEST(MapGeneration, AGeneratedMapHasFiniteHeightsRiversAndOneVillage) {
    SphericalGenerator map(4242);
    map.Generate();
    int rivers = 0, village = 0, mirroredRivers = 0, mirroredVillages = 0;
    for (int x = 0; x < 256; ++x)
        for (int y = 0; y < 256; ++y) {
            const Tile& t = map.Tiles().At(x, y);
            // The native mirror keeps the tiles as first classified: no rivers, no village yet.
            const SphericalGenerator::nTile& n = map.NativeTiles()[static_cast<size_t>(x) * 256 + y];
            mirroredRivers +=
                n.HeightType == static_cast<int32_t>(HeightType::River) || n.WaterHeightValue != 0;
            mirroredVillages += n.VillagePatternIndex != -1;
            if (t.HeightType != HeightType::River && t.VillageId < 0) {
                ASSERT_EQ(n.HeightValue, t.HeightValue) << x << " " << y;
            }
            // No river tile inherits a sentinel height from a source without land beside it.
            ASSERT_TRUE(std::isfinite(t.HeightValue) && std::fabs(t.HeightValue) < 4) << x << " " << y;
            ASSERT_TRUE(std::isfinite(t.WaterHeightValue) && std::fabs(t.WaterHeightValue) < 4)
                << x << " " << y;
            rivers += t.HeightType == HeightType::River;
            village += t.VillageId == 0;
        }
    EXPECT_GT(rivers, 0);
    EXPECT_GT(village, 0);
    EXPECT_EQ(mirroredRivers, 0);
    EXPECT_EQ(mirroredVillages, 0);
}

namespace {
/// A background map load whose worker, main-thread queue and frames are run by hand.
struct ManualLoad {
    std::vector<std::function<void()>> worker, main;
    std::function<bool()> frame;
    std::vector<std::pair<int, std::string>> reports;
    int ready = 0;
    std::string failed;

    WorldGeneration::MapLoadHooks Hooks() {
        WorldGeneration::MapLoadHooks hooks;
        hooks.onWorker = [this](std::function<void()> task) { worker.push_back(std::move(task)); };
        hooks.onMain = [this](std::function<void()> task) { main.push_back(std::move(task)); };
        hooks.everyFrame = [this](std::function<bool()> step) { frame = std::move(step); };
        hooks.progress = [this](int steps, const std::string& key) { reports.emplace_back(steps, key); };
        hooks.ready = [this](const std::string&) { ++ready; };
        hooks.failed = [this](const std::string& error) { failed = error; };
        return hooks;
    }
    static void Drain(std::vector<std::function<void()>>& queue) {
        auto tasks = std::move(queue);
        queue.clear();
        for (auto& task : tasks) task();
    }
    int Steps() const {
        int sum = 0;
        for (const auto& report : reports) sum += report.first;
        return sum;
    }
};

WorldGeneration::Settings LoadSettings(int64_t seed, std::filesystem::path world, GenerationWorldType type) {
    WorldGeneration::Settings settings;
    settings.seed = seed;
    settings.worldType = type;
    settings.worldFolder = std::move(world);
    settings.assetsFolder = testing::BuiltInAssets();
    return settings;
}
}  // namespace

TEST(WorldMapLoading, StoredBuiltInAndFlatMapsComeFromTheWorkerWithThirtyStepsThenReady) {
    const vm::test::TempFolder worldFolder("vellmark-maps-async");
    const std::filesystem::path& world = worldFolder.Path();
    struct Case {
        GenerationWorldType type;
        const char* caption;
    };
    for (const Case& c : {Case{GenerationWorldType::Endless, ""}, Case{GenerationWorldType::Endless, ""},
                          Case{GenerationWorldType::Flat, "LoadingBuild"}}) {
        WorldGeneration generation(LoadSettings(21, world, c.type));
        ManualLoad load;
        generation.StartMapLoad(load.Hooks());
        // Nothing is read on the caller's thread, and the map is installed only on the main thread.
        EXPECT_TRUE(load.main.empty());
        ASSERT_EQ(load.worker.size(), 1u);
        ManualLoad::Drain(load.worker);
        EXPECT_FALSE(generation.HasMap());
        EXPECT_EQ(load.ready, 0);
        ManualLoad::Drain(load.main);
        EXPECT_TRUE(generation.HasMap());
        EXPECT_EQ(load.ready, 1);
        EXPECT_EQ(load.reports, (std::vector<std::pair<int, std::string>>{{30, c.caption}}));
        EXPECT_FALSE(load.frame) << "a readable map is never generated";
        EXPECT_TRUE(load.failed.empty());
        // A flat map is mirrored tile by tile as it is filled; a loaded one leaves the mirror zeroed.
        const SphericalGenerator::nTile& n =
            generation.Noise().SphericalGenerator().NativeTiles()[201 * 256 + 7];
        const bool flat = c.type == GenerationWorldType::Flat;
        EXPECT_EQ(n.HeightType, flat ? static_cast<int32_t>(HeightType::Grass) : 0);
        EXPECT_EQ(n.HeightValue, flat ? 0.01f : 0.0f);
        EXPECT_EQ(n.HeatValue, flat ? 0.01f : 0.0f);
        EXPECT_EQ(n.MoistureValue, flat ? 0.01f : 0.0f);
        EXPECT_EQ(n.VillagePatternIndex, flat ? -1 : 0);
    }
    // The first endless load took the built-in map and kept it; the second read that copy.
    EXPECT_TRUE(std::filesystem::exists(world / "sw_data.gz"));
    std::filesystem::remove_all(world);
}

TEST(WorldMapLoading, WithoutAnyReadableMapItIsGeneratedOverSixFramesAndKept) {
    const vm::test::TempFolder worldFolder("vellmark-maps-generate");
    const std::filesystem::path& world = worldFolder.Path();
    const vm::test::TempFolder noAssetsFolder("vellmark-maps-no-assets");
    const std::filesystem::path& noAssets = noAssetsFolder.Path();
    // The managers take their village layouts from the real assets; the map finds no built-in copy.
    WorldGeneration::Settings settings = LoadSettings(4242, world, GenerationWorldType::Endless);
    auto noise = WorldGeneration::MakeNoise(settings);
    auto biomes = WorldGeneration::MakeBiomes(settings, *noise);
    settings.assetsFolder = noAssets;
    WorldGeneration generation(settings, *noise, *biomes);
    ManualLoad load;
    generation.StartMapLoad(load.Hooks());
    ManualLoad::Drain(load.worker);
    ManualLoad::Drain(load.main);
    ASSERT_TRUE(load.frame);
    int frames = 0;
    for (bool done = false; !done; ++frames) {
        EXPECT_FALSE(generation.HasMap()) << frames;
        EXPECT_EQ(load.ready, 0) << frames;
        done = load.frame();
        ASSERT_LE(frames, 6);
    }
    EXPECT_EQ(frames, 6);
    EXPECT_EQ(load.reports, (std::vector<std::pair<int, std::string>>{{4, "LoadingTemperatureMap"},
                                                                      {4, "LoadingMoistureMap"},
                                                                      {4, "LoadingGenerateRivers"},
                                                                      {6, "LoadingAdjustSurface"},
                                                                      {6, "LoadingGenerate"},
                                                                      {6, "LoadingBuild"}}));
    EXPECT_EQ(load.Steps(), 30);
    EXPECT_EQ(load.ready, 1);
    EXPECT_TRUE(generation.HasMap());
    EXPECT_TRUE(load.failed.empty());
    // The map is kept as the world will read it back next time.
    const auto stored = ReadFileBytes(world / "sw_data.gz", 8 << 20);
    ASSERT_TRUE(stored);
    auto back = SphericalWorldSerializer::Deserialize(GZipHelper::Decompress(*stored, 8 << 20));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->At(77, 99).HeightValue, noise->SphericalGenerator().GetTile(77, 99).HeightValue);
    EXPECT_EQ(back->At(77, 99).HeightType, noise->SphericalGenerator().GetTile(77, 99).HeightType);
    std::filesystem::remove_all(world);
    std::filesystem::remove_all(noAssets);
}

TEST(WorldMapLoading, ALoadLeftBehindByItsWorldReportsNothing) {
    const vm::test::TempFolder worldFolder("vellmark-maps-left");
    const std::filesystem::path& world = worldFolder.Path();
    ManualLoad load;
    {
        WorldGeneration generation(LoadSettings(21, world, GenerationWorldType::Endless));
        generation.StartMapLoad(load.Hooks());
        ManualLoad::Drain(load.worker);
    }
    ManualLoad::Drain(load.main);
    EXPECT_EQ(load.ready, 0);
    EXPECT_TRUE(load.reports.empty());
    std::filesystem::remove_all(world);
}

}  // namespace vm::gen
