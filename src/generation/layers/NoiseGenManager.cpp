#include "generation/layers/NoiseGenManager.h"

#include <stdexcept>

#include "core/math/MathHelper.h"
#include "generation/worldmap/Tile.h"

namespace vm::gen {

NoiseGenManager::NoiseGenManager(int32_t dataVersion, int64_t seed, bool flatOrEditor)
    : _version(dataVersion),
      _seed32(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(seed)))),
      _flatOrEditor(flatOrEditor),
      _rnd(_seed32) {
    // Draw order is part of the world: terrain, reverse terrain, temperature, humidity.
    const LayerParameters height = InitNoiseParameters(0.0001f, 0.0015f);
    const LayerParameters reverse = InitNoiseParameters(0.00005f, 0.0005f);
    const LayerParameters temperature = InitNoiseParameters(0.0001f, 0.0002f);
    const LayerParameters humidity = InitNoiseParameters(0.0005f, 0.002f);
    _terrain = std::make_unique<NoiseTerrainGen>(this, _seed32, 35, 120, height.offsetX, height.offsetZ,
                                                 height.scale);
    _terrainReverse = std::make_unique<NoiseTerrainGen>(this, _seed32, 15, 100, reverse.offsetX,
                                                        reverse.offsetZ, reverse.scale);
    _temperature = std::make_unique<NoiseTemperatureGen>(this, _seed32, 0, 100, temperature.offsetX,
                                                         temperature.offsetZ, temperature.scale);
    _humidity = std::make_unique<NoiseHumidityGen>(this, _seed32, 0, 100, humidity.offsetX, humidity.offsetZ,
                                                   humidity.scale);
    _tree = std::make_unique<NoiseTreeGen>(this, _seed32, 0, 0, 0, 0, 0.1f);
    _water = std::make_unique<NoiseWaterGen>(this, _seed32, 0, 0, 0, 0, 0.01f);
    _cave = std::make_unique<NoiseCaveGen>(this, _seed32, 0, 0, 200, 0, 0.01f);
    _decoration = std::make_unique<NoiseDecorationGen>(this, _seed32, 0, 0, 0, 0, 0.1f);
}

NoiseGenManager::~NoiseGenManager() = default;

NoiseGenManager::LayerParameters NoiseGenManager::InitNoiseParameters(float min, float max) {
    const float d = static_cast<float>(_rnd.NextDouble());
    float scale = (max - min) * d + min;
    if (scale < min) scale = min;
    if (scale > max) scale = max;
    const int32_t n = MathHelper::RoundToInt(1.0f / scale);
    LayerParameters p{};
    p.offsetX = _rnd.Next(0, n);
    p.offsetZ = _rnd.Next(0, n);
    p.scale = scale;
    return p;
}

void NoiseGenManager::SetMap(std::shared_ptr<const TileGrid> map) {
    if (_map) throw std::logic_error("The world map is installed once");
    _map = std::move(map);
}

}  // namespace vm::gen
