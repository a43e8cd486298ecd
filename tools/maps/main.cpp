// Makes the built-in world maps, the terrain pictures and the biome picture from fixed seeds, with
// pictures of each map to look at, and checks that every map is worth playing.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "MapPicture.h"
#include "core/io/FileWrite.h"
#include "generation/population/BiomeMap.h"
#include "generation/population/BiomeSet.h"
#include "generation/worldmap/SphericalGenerator.h"
#include "generation/worldmap/WorldMapFile.h"
#include "persistence/GZipHelper.h"

using namespace vm;

namespace {

// Map n is generated from the seed in slot n - 1; each seed also selects map n in game.
constexpr int32_t kMapSeeds[10] = {0, 33, 6, 39, 76, 20, 59, 85, 117, 81};
// Every generator gets this same value next to its map's own seed, so it is common to all ten
// maps.
constexpr int32_t kCalibrationSeed = 7919;
constexpr int32_t kBuiltInVersion = 2;

// What one map was found to contain. All four flags must be true for the map to pass; missing only
// feeds the printed report.
struct Verdict {
    bool sea = false, rivers = false, village = false, allBiomes = false;
    std::string missing;
};

// Scans every tile once, counting village tiles and the biome of each collidable tile, then turns
// the counts into a verdict.
Verdict Check(const gen::TileGrid& tiles, const gen::BiomeSet& biomes) {
    Verdict v;
    std::map<gen::BiomeId, int> seen;
    int villageTiles = 0, villageDry = 0;
    for (int x = 0; x < 256; ++x)
        for (int y = 0; y < 256; ++y) {
            const gen::Tile& t = tiles.At(x, y);
            if (t.HeightType == gen::HeightType::DeepWater) v.sea = true;
            if (t.HeightType == gen::HeightType::River) v.rivers = true;
            if (t.VillageId >= 0) {
                ++villageTiles;
                // The condition adds 1 or 0, so villageDry equals villageTiles only when every
                // village tile is collidable and at least 0.3 high.
                villageDry += t.Collidable && t.HeightValue >= 0.3f;
            }
            if (!t.Collidable) continue;
            // Heat and moisture become whole percentages for the biome lookup: 0.456 rounds to 46,
            // and values outside 0 to 1 are held at the ends.
            const int temperature = std::clamp(static_cast<int>(std::lround(t.HeatValue * 100)), 0, 100);
            const int humidity = std::clamp(static_cast<int>(std::lround(t.MoistureValue * 100)), 0, 100);
            ++seen[biomes.GetBiomeId(DimensionType::Upper, temperature, humidity, 0, 0)];
        }
    // The largest layout, 8 x 6 tiles, all of it dry.
    v.village = villageTiles == 48 && villageDry == villageTiles;
    v.allBiomes = true;
    // Each of these biomes needs at least 8 tiles. One that was never seen has no entry, and the
    // lookup creates it with a count of 0, so it is reported as missing too.
    for (gen::BiomeId id : {gen::BiomeId::Tundra, gen::BiomeId::Desert, gen::BiomeId::Taiga,
                            gen::BiomeId::Savanna, gen::BiomeId::RainForest, gen::BiomeId::GrassDesert,
                            gen::BiomeId::HotGrassDesert, gen::BiomeId::Forest, gen::BiomeId::Swamp})
        if (seen[id] < 8) {
            v.allBiomes = false;
            v.missing += std::string(ToString(id)) + " ";
        }
    return v;
}

}  // namespace

// Defined in TerrainView.cpp; the declaration here must match it, since no header holds it.
int RunTerrainView(int argc, char** argv);

int main(int argc, char** argv) {
    // Dropping the program name leaves "look" as argument 0, which is the numbering RunTerrainView
    // expects.
    if (argc > 1 && std::string(argv[1]) == "look") return RunTerrainView(argc - 1, argv + 1);
    if (argc < 3) {
        std::fprintf(stderr, "usage: vellmark-maps <assets folder> <pictures folder>\n");
        return 2;
    }
    const std::filesystem::path assets = argv[1], pictures = argv[2];
    std::filesystem::create_directories(assets / "maps" / "terrain");
    std::filesystem::create_directories(pictures);
    for (const std::string& name : gen::TerrainImageNames())
        tools::WritePng((assets / "maps" / "terrain" / (name + ".png")).string(),
                        gen::PaintTerrainImage(name));
    tools::WritePng((assets / "maps" / "BiomeMap.png").string(), gen::PaintBiomeMap());
    gen::BiomeSet biomes;
    biomes.BuildFromMap();
    bool allGood = true;
    for (int n = 1; n <= 10; ++n) {
        const int32_t seed = kMapSeeds[n - 1];
        gen::SphericalGenerator generator(seed, {}, kCalibrationSeed);
        generator.Generate();
        // Rounding comes before serialising, checking and painting, so the file, the verdict and
        // the pictures all rest on the same tile values.
        gen::SphericalWorldSerializer::RoundToStored(generator.Tiles());
        const auto bytes = gen::SphericalWorldSerializer::Serialize(generator.Tiles(), kBuiltInVersion);
        const Verdict v = Check(generator.Tiles(), biomes);
        const bool good = v.sea && v.rivers && v.village && v.allBiomes;
        // A failed check does not stop the loop, so the remaining maps are still made and
        // reported.
        allGood = allGood && good;
        std::printf(
            "map %2d seed %3d (%s): %zu rivers, %zu bytes, sea %d rivers %d village %d biomes %d %s\n", n,
            seed, gen::GetTerrainMapPath(gen::GetTerrainMapType(seed), seed).c_str(), generator.Rivers.size(),
            bytes.size(), v.sea, v.rivers, v.village, v.allBiomes, v.missing.c_str());
        // File numbers start at 1, like the map numbers: the seed in slot 0 goes to sw_data_1.gz.
        const auto out = assets / "maps" / ("sw_data_" + std::to_string(n) + ".gz");
        if (auto r = WriteFileAtomically(out, GZipHelper::Compress(bytes)); !r)
            std::fprintf(stderr, "%s\n", r.error.c_str());
        tools::WritePng((pictures / ("map_" + std::to_string(n) + ".png")).string(),
                        tools::PaintMap(generator.Tiles()));
        tools::WritePng((pictures / ("climate_" + std::to_string(n) + ".png")).string(),
                        tools::PaintClimate(generator.Tiles()));
    }
    // An exit code of 1 means at least one map failed its check. Its data and pictures are made
    // before this point, so they can be looked at to see why.
    return allGood ? 0 : 1;
}
