#pragma once
#include <cstdint>
#include <memory>

#include "generation/SeededRandom.h"
#include "generation/layers/NoiseLayers.h"

namespace vm::gen {

class SphericalGenerator;
class TileGrid;

/// The noise layers of one world and its world map generator. Built once when a world opens, from the
/// low 32 bits of the world seed; the layers never change afterwards. The generator holds the world
/// map: it is loaded or made once, before any chunk is made (the pre-generation event orders that),
/// and only read afterwards, from any thread.
class NoiseGenManager {
  public:
    NoiseGenManager(int32_t dataVersion, int64_t seed, bool flatOrEditor = false);
    ~NoiseGenManager();

    const NoiseTerrainGen& Terrain() const { return *_terrain; }
    const NoiseTerrainGen& TerrainReverse() const { return *_terrainReverse; }
    const NoiseTemperatureGen& Temperature() const { return *_temperature; }
    const NoiseHumidityGen& Humidity() const { return *_humidity; }
    const NoiseTreeGen& Tree() const { return *_tree; }
    const NoiseWaterGen& Water() const { return *_water; }
    const NoiseCaveGen& Cave() const { return *_cave; }
    const NoiseDecorationGen& Decoration() const { return *_decoration; }

    int32_t GeneratorVersion() const { return _version; }
    int32_t Seed32() const { return _seed32; }
    bool IsFlatOrEditor() const { return _flatOrEditor; }

    /// The world map generator of this world; its tiles are the world map once `HasMap`.
    gen::SphericalGenerator& SphericalGenerator() { return *_sphericalGenerator; }
    const gen::SphericalGenerator& SphericalGenerator() const { return *_sphericalGenerator; }
    /// The same generator, for a map load that keeps it while it works.
    std::shared_ptr<gen::SphericalGenerator> SphericalGeneratorPtr() const { return _sphericalGenerator; }

    /// Marks the world map ready. A loaded or uniform map is handed in and put into the generator; a
    /// map the generator made itself is already there (nothing is handed in). Throws when the map is
    /// already ready.
    void SetMap(std::shared_ptr<TileGrid> loaded);
    bool HasMap() const { return _mapReady; }

  private:
    /// Draws the random source, builds the eight layers from the low 32 bits of the seed, then the map
    /// generator.
    void InitGeneratorsV1();
    /// Three draws: a scale in [min, max], then two offsets below the scale's reciprocal.
    void InitNoiseParameters(float min, float max, int32_t& offsetX, int32_t& offsetZ, float& scale);
    /// One draw mapped into [min, max].
    float GetRandomValue(float min, float max);
    /// The world map is ready; the layers need nothing more, so it does nothing.
    void OnWorldGenerationFinished() {}

    int32_t _version;
    int32_t _seed32;
    bool _flatOrEditor;
    SeededRandom _rnd;
    int32_t _heightOffsetX = 0, _heightOffsetZ = 0;
    int32_t _heightReverseOffsetX = 0, _heightReverseOffsetZ = 0;
    int32_t _temperatureOffsetX = 0, _temperatureOffsetZ = 0;
    int32_t _humidityOffsetX = 0, _humidityOffsetZ = 0;
    float _heightScale = 0, _heightReverseScale = 0, _temperatureScale = 0, _humidityScale = 0;
    std::unique_ptr<NoiseTerrainGen> _terrain, _terrainReverse;
    std::unique_ptr<NoiseTemperatureGen> _temperature;
    std::unique_ptr<NoiseHumidityGen> _humidity;
    std::unique_ptr<NoiseTreeGen> _tree;
    std::unique_ptr<NoiseWaterGen> _water;
    std::unique_ptr<NoiseCaveGen> _cave;
    std::unique_ptr<NoiseDecorationGen> _decoration;
    std::shared_ptr<gen::SphericalGenerator> _sphericalGenerator;
    bool _mapReady = false;
};

}  // namespace vm::gen
