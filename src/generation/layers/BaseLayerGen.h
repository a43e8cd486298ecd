#pragma once
#include <cstdint>
#include <vector>

#include "core/math/Vector2i.h"
#include "core/math/Vector3i.h"

namespace vm::gen {

struct Tile;
class NoiseGenManager;

enum class TerrainValueType : int32_t {
    Height = 0,
    WaterHeight = 1,
    WaterChance = 2,
    LavaChance = 3,
    LavaHeight = 4,
    Temperature = 5,
    Humidity = 6,
    Tile = 7
};
/// How tile values are blended between the four tiles around a column. (The module chains of the
/// noise library have an interpolation enumeration of their own.)
enum class InterpolationType : int32_t { Linear = 0, Parabolic = 1, Min = 2, Heuristic = 3 };

/// A noise layer: answers, for any block position, one kind of question that population asks, as a pure
/// function of the coordinates, the world seed and the world map. Immutable after construction, so
/// workers and the main thread read it at once without locks. Map-based answers need the map loaded.
class BaseLayerGen {
  public:
    BaseLayerGen(const NoiseGenManager* manager, int32_t seed, int32_t minValue, int32_t maxValue,
                 int32_t xOffset, int32_t zOffset, float scale)
        : Seed(seed),
          MinValue(minValue),
          MaxValue(maxValue),
          XOffset(xOffset),
          ZOffset(zOffset),
          Scale(scale),
          Generators(manager) {}

    static int32_t ConvertNoiseToVal11(float noise, int32_t min, int32_t max);
    static float ConvertNoiseToVal11(float noise, float min, float max);
    static int32_t ConvertNoiseToVal01(float noise, int32_t min, int32_t max);
    static float ConvertNoiseToVal01(float noise, float min, float max);

    /// The map tile under block column (x, z); the map repeats every 2048 blocks.
    const Tile& GetTile(int32_t x, int32_t z) const;
    static float GetSphericalGeneratorValue(const Tile& tile, TerrainValueType type);
    static float GetInterpolatedValue(const Tile& t00, const Tile& t01, const Tile& t10, const Tile& t11,
                                      float tx, float tz, TerrainValueType type,
                                      InterpolationType interpolation);
    float GetInterpolatedSourceValue(int32_t x, int32_t z, TerrainValueType type,
                                     InterpolationType interpolation) const;
    /// The surface-shaping interpolation; `Height` gives the ground, other types the water surface,
    /// which is -2147483648 where no river tile is near.
    float GetInterpolatedHeightHeuristic2(int32_t x, int32_t z, TerrainValueType type) const;
    /// An earlier surface shaping of the ground height alone: the same cell rule with a threshold of
    /// 0.05 and a curve that reaches the far height two thirds of the way. Nothing samples it.
    float GetInterpolatedHeightHeuristic(int32_t x, int32_t z) const;
    int32_t GetInterpolatedValue(int32_t x, int32_t z, TerrainValueType type,
                                 InterpolationType interpolation) const;

    static float Lerp(float a, float b, float t, float scale);
    static float ParabolicLerp(float y0, float y1, float t);
    static float ParabolicLerp2(float left, float right, float t);

    /// The seeded simplex noise with this layer's seed modulo 256.
    float NoiseGenerator(float x, float y, float z) const;
    /// The layer's own noise at a block position, in its range; nothing in the game asks for it.
    int32_t GetNoiseDefault(int32_t x, int32_t y, int32_t z) const;
    /// The layer's noise at a scaled position, in a given range.
    int32_t GetNoise(int32_t x, int32_t y, int32_t z, float scale, int32_t min, int32_t max) const;
    float GetNoise(int32_t x, int32_t y, int32_t z, float scale, float min, float max) const;
    /// A weighted sum of octaves of the layer's noise along (x, z), raised by `PowNoise`; 78 when the
    /// sum cannot be made (the failure is logged).
    int32_t GetSixOctaveNoise(int32_t x, int32_t z, int32_t min, int32_t max, int32_t xOffset, float scale,
                              const std::vector<float>& eFloats, float exp) const;
    static float PowNoise(float val, float exp);
    /// Hash noise in [0, 1] of (x + y, z); the V2 form hashes (x * y, z).
    int32_t Get1DNoise(int32_t x, int32_t y, int32_t z, int32_t min, int32_t max) const;
    float Get1DNoise(int32_t x, int32_t y, int32_t z, float min, float max) const;
    float Get1DNoiseV2(int32_t x, int32_t y, int32_t z, float min, float max) const;

    const int32_t Seed;
    const int32_t MinValue, MaxValue;
    const int32_t XOffset, ZOffset;
    const float Scale;

    /// The manager that owns this layer; the world map is reached through it.
    const NoiseGenManager* const Generators;

  protected:
    float HashNoise(int32_t a, int32_t z) const;
};

}  // namespace vm::gen
