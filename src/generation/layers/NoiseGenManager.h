#pragma once
#include <cstdint>
#include <memory>

#include "generation/SeededRandom.h"
#include "generation/layers/NoiseLayers.h"

namespace vm::gen {

class TileGrid;

/// The noise layers of one world and its world map. Built once when a world opens, from the low 32
/// bits of the world seed; the layers never change afterwards. The map is installed once, before any
/// chunk is made (the pre-generation event orders that), and only read afterwards, from any thread.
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

    /// Installs the loaded or generated world map. Throws when a map is already installed.
    void SetMap(std::shared_ptr<const TileGrid> map);
    bool HasMap() const { return _map != nullptr; }
    /// The world map; valid once installed.
    const TileGrid& Map() const { return *_map; }
    std::shared_ptr<const TileGrid> MapPtr() const { return _map; }

    /// The random source that drew the layer parameters, as the map generator continues it.
    SeededRandom& Random() { return _rnd; }

  private:
    /// Draws the random source and builds the eight layers from the low 32 bits of the seed.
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
    std::shared_ptr<const TileGrid> _map;
};

}  // namespace vm::gen
