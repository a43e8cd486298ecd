/*
 * Sets up the noise layers of a world and its map generator from a 32-bit seed, then accepts the
 * world map once. Scales and offsets are drawn first from a single random source, and the layers
 * are built from them. The map generator exists from construction on, but HasMap stays false until
 * SetMap has run.
 */
#include "generation/layers/NoiseGenManager.h"

#include <stdexcept>

#include "core/math/MathHelper.h"
#include "generation/worldmap/SphericalGenerator.h"
#include "generation/worldmap/Tile.h"

namespace vm::gen {

// Seeds that differ only in their upper 32 bits give the same layers: 4294967301 and 5 both become
// 5. _seed32 must stay declared before _rnd, which is seeded from it.
NoiseGenManager::NoiseGenManager(int32_t dataVersion, int64_t seed, bool flatOrEditor)
    : _version(dataVersion),
      _seed32(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(seed)))),
      _flatOrEditor(flatOrEditor),
      _rnd(_seed32) {
    InitGeneratorsV1();
}

void NoiseGenManager::InitGeneratorsV1() {
    // Draw order is part of the world: terrain, reverse terrain, temperature, humidity.
    InitNoiseParameters(0.0001f, 0.0015f, _heightOffsetX, _heightOffsetZ, _heightScale);
    InitNoiseParameters(0.00005f, 0.0005f, _heightReverseOffsetX, _heightReverseOffsetZ, _heightReverseScale);
    InitNoiseParameters(0.0001f, 0.0002f, _temperatureOffsetX, _temperatureOffsetZ, _temperatureScale);
    InitNoiseParameters(0.0005f, 0.002f, _humidityOffsetX, _humidityOffsetZ, _humidityScale);
    _terrain = std::make_unique<NoiseTerrainGen>(this, _seed32, 35, 120, _heightOffsetX, _heightOffsetZ,
                                                 _heightScale);
    _terrainReverse = std::make_unique<NoiseTerrainGen>(this, _seed32, 15, 100, _heightReverseOffsetX,
                                                        _heightReverseOffsetZ, _heightReverseScale);
    _temperature = std::make_unique<NoiseTemperatureGen>(this, _seed32, 0, 100, _temperatureOffsetX,
                                                         _temperatureOffsetZ, _temperatureScale);
    _humidity = std::make_unique<NoiseHumidityGen>(this, _seed32, 0, 100, _humidityOffsetX, _humidityOffsetZ,
                                                   _humidityScale);
    // These four take constants instead of drawn values, so they leave the draw sequence alone.
    // The cave layer alone has an offset, 200 on x.
    _tree = std::make_unique<NoiseTreeGen>(this, _seed32, 0, 0, 0, 0, 0.1f);
    _water = std::make_unique<NoiseWaterGen>(this, _seed32, 0, 0, 0, 0, 0.01f);
    _cave = std::make_unique<NoiseCaveGen>(this, _seed32, 0, 0, 200, 0, 0.01f);
    _decoration = std::make_unique<NoiseDecorationGen>(this, _seed32, 0, 0, 0, 0, 0.1f);
    _sphericalGenerator = std::make_shared<gen::SphericalGenerator>(_seed32);
}

NoiseGenManager::~NoiseGenManager() = default;

// The clamp catches float rounding that could push the result just past a bound.
float NoiseGenManager::GetRandomValue(float min, float max) {
    const float d = static_cast<float>(_rnd.NextDouble());
    const float value = (max - min) * d + min;
    return value < min ? min : (value > max ? max : value);
}

// min must be above zero because of the reciprocal. A scale of 0.0015 gives n = 667, so the
// offsets shift the noise by less than about one noise unit.
void NoiseGenManager::InitNoiseParameters(float min, float max, int32_t& offsetX, int32_t& offsetZ,
                                          float& scale) {
    scale = GetRandomValue(min, max);
    const int32_t n = MathHelper::RoundToInt(1.0f / scale);
    offsetX = _rnd.Next(0, n);
    offsetZ = _rnd.Next(0, n);
}

// The flag is set last, so if SetTiles throws, the map does not count as ready.
void NoiseGenManager::SetMap(std::shared_ptr<TileGrid> loaded) {
    if (_mapReady) throw std::logic_error("The world map is installed once");
    if (loaded) _sphericalGenerator->SetTiles(std::move(loaded));
    _mapReady = true;
}

}  // namespace vm::gen
