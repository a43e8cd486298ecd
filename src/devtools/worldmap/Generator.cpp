/*
 * Builds world maps on background threads and paints the newest one into four pictures on request.
 * Recalculate copies the generator switches into a new build, starts its thread and makes it
 * current; painting reads the tiles only once that build's ready flag is seen. The height theme is
 * read at painting time, so changing it needs no new map.
 */
#include "devtools/worldmap/Generator.h"

#include "engine/base/Log.h"
#include "generation/worldmap/SphericalGenerator.h"

namespace vm::devtools {

Generator::~Generator() {
    // The threads hold raw pointers to the builds, so they must end before the list frees them.
    for (auto& build : _builds)
        if (build->worker.joinable()) build->worker.join();
}

void Generator::Recalculate() {
    gen::DebugInfo debug;
    debug.DebugMode = true;
    debug.UseWhiteNoise = Settings.UseWhiteNoise;
    debug.UseTerrainMap = Settings.UseTerrainMap;
    debug.TerrainMapType = Settings.TerrainMapType;
    debug.GenerateHeatMap = Settings.GenerateHeatMap;
    debug.GenerateMoistureMap = Settings.GenerateMoistureMap;
    debug.GenerateRivers = Settings.GenerateRivers;
    auto build = std::make_shared<Build>();
    build->generator = std::make_unique<gen::SphericalGenerator>(kSeed, debug);
    build->worker = std::thread([b = build.get()] {
        b->generator->Generate();
        // Pairs with the acquire in MapReady: a thread that sees true also sees the finished
        // tiles.
        b->ready.store(true, std::memory_order_release);
    });
    // Builds that were replaced finish on their own and are joined with the tool.
    _builds.push_back(build);
    _current = build;
}

bool Generator::MapReady() const {
    return _current && _current->ready.load(std::memory_order_acquire);
}

void Generator::WaitForMap() {
    if (_current && _current->worker.joinable()) _current->worker.join();
}

bool Generator::GenerateTextures() {
    const gen::TileGrid* tiles = MapReady() ? &_current->generator->Tiles() : nullptr;
    namespace T = TextureGenerator;
    auto height = T::GetHeightMapTexture(256, 256, tiles, Settings.HeightMapColorTheme);
    if (!height) return false;
    auto heat = T::GetHeatMapTexture(256, 256, tiles);
    auto moisture = T::GetMoistureMapTexture(256, 256, tiles);
    auto biomes = T::GetBiomeMapTexture(256, 256, tiles, T::kColdest, T::kColder, T::kCold);
    if (!heat || !moisture || !biomes) return false;
    // Replaced only after all four paintings succeeded, so a failure leaves the previous set
    // whole.
    HeightMapRenderer = std::move(*height);
    HeatMapRenderer = std::move(*heat);
    MoistureMapRenderer = std::move(*moisture);
    BiomeMapRenderer = std::move(*biomes);
    engine::LogInfo("World map {} painted", kSeed);
    return true;
}

}  // namespace vm::devtools
