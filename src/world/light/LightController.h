#pragma once

#include <atomic>
#include <cstdint>

#include "core/math/Chunk2i.h"
#include "core/math/Direction.h"
#include "core/math/Vector3i.h"
#include "world/light/LightData.h"

namespace vm {

class Chunk;

/// The light constants, the falloff parameters that the performance setting chooses, and the rule that turns
/// light levels into the per-vertex intensities meshing writes into vertex colours.
///
/// The rules are static and may be called from any thread; the performance setting is an atomic. The
/// game's registry holds the one instance, which fixes the setting for the world's life: stored light
/// and its reach must agree, so it is read once, when the world opens.
class LightController {
  public:
    explicit LightController(int performance) { SetPerformance(performance); }

    static constexpr int MaxSkyLight = 15;
    static constexpr int MinSkyLight = 1;
    static constexpr int MaxBlockLight = 15;
    static constexpr int MinLightIntensity = 0;
    static constexpr int MaxLightIntensity = 255;
    static constexpr uint8_t LightIntensityThresholdUpper = 10;
    static constexpr uint8_t LightIntensityThresholdNether = 80;
    static constexpr float DayLightCorrection = 1.0f;
    static constexpr float ScaleB = 1.0f / 12.0f;
    static constexpr float DayK = 14.0f / 15.0f;
    static constexpr float ScaleK = 1.0f / 165.0f;

    /// The performance setting's values, as stored.
    static constexpr int PerformanceLow = 0;
    static constexpr int PerformanceMedium = 1;
    static constexpr int PerformanceHigh = 2;

    /// An intensity query's result: what block light and sky light give, each 0-255, before the time of day.
    struct RR {
        uint8_t Block = 0;
        uint8_t Sky = 0;

        /// The brighter of block light and sky light scaled by the day's sky level (0-15).
        uint8_t Actual(float daySkyLevel) const;
        int Sum() const { return Block + Sky; }
        static constexpr RR One() { return {255, 255}; }
    };

    /// The intensity curve of one world: level L gives B1 + K1 x L.
    struct Curve {
        float _b1;  // intensity at level 0
        float _k1;  // gain per level
    };

    /// Set from the player's stored performance setting; High until told otherwise.
    static void SetPerformance(int performance);
    static int Performance() { return _performance.load(std::memory_order_relaxed); }

    static int SkyStep() { return Performance() == PerformanceHigh ? 2 : 4; }
    static int BlockStep() { return Performance() == PerformanceLow ? 2 : 1; }
    static bool IsSimpleLight() { return Performance() == PerformanceLow; }
    /// How many columns beyond a chunk its light run reaches: ceiling of 15 / `SkyStep`.
    static int SkyRuby() { return (15 + SkyStep() - 1) / SkyStep(); }
    static int BlockRuby() { return (15 + BlockStep() - 1) / BlockStep(); }

    /// The curve of a dimension; computed per call so that threads meshing two worlds never share it.
    static Curve CalculateParams(DimensionType dimType);
    static uint8_t GetLightIntensityThreshold(DimensionType dimType);
    /// The face shade of a direction: Up 255, North and South 220, East and West 190, Down 95, else 240.
    static uint8_t FaceShade(Direction dir);
    /// Flat shading: the face's shade as sky, no block light, in either world.
    static RR ComputeLightSimple(Direction dir, DimensionType /*dimType*/) { return {0, FaceShade(dir)}; }

    /// The intensity of light levels (averaged, so fractional) on a face of direction `dir`.
    static RR Intensity(float skyLevel, float blockLevel, Direction dir, DimensionType dimType);

    /// The intensity of one face corner of the cell at `pos` (inside `chunk`), reading the published light
    /// of the cell it faces and, for an Up face, of the three other cells above the corner.
    static RR GetLightIntensity(LightData originLightData, Direction dir, const Vector3i& pos,
                                const Chunk* chunk, const Vector3i& p1, const Vector3i& p2);

    /// (sky - 3) x ScaleB + lum x (1 - (sky - 3) x ScaleK).
    static float GetNormalizedSkyLight(uint8_t lum, float sky);

  private:
    static std::atomic<int> _performance;
};

}  // namespace vm
