/*
 * Turns block coordinates into terrain values by two routes. One samples the world map: the
 * column's 8-block cell and its four corner tiles are found, one value is read from each tile, the
 * four are blended by position in the cell, and the result can be scaled into the layer's range.
 * The other evaluates noise from the coordinates and the seed, as seeded simplex or as a sine
 * hash, then stretches it between a minimum and a maximum. The methods change no layer state, so
 * call order between them does not matter.
 */
#include "generation/layers/BaseLayerGen.h"

#include "engine/base/Log.h"

#include <cmath>

#include "core/math/MathHelper.h"
#include "generation/layers/NoiseGenManager.h"
#include "generation/layers/SeededSimplex.h"
#include "generation/worldmap/SphericalGenerator.h"
#include "generation/worldmap/Tile.h"

namespace vm::gen {

namespace {
float Lerp01(float a, float b, float t) {
    const float c = t < 0 ? 0 : (t > 1 ? 1 : t);
    return (b - a) * c + a;
}
int32_t ClampInt(int32_t v, int32_t lo, int32_t hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
// NaN passes through, since both comparisons are false for it.
float ClampFloat(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
// One tile spans 8 blocks and the map 256 tiles: block 17 is in tile 2, and block 2048 reaches
// tile 256, which wraps to 0.
int32_t TileIndex(int32_t block) {
    return MathHelper::Mod(MathHelper::Floor(block * 0.125f), 256);
}
// Signed overflow is undefined in C++, so the sum is made unsigned and wraps around.
int32_t AddWrap(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
}  // namespace

int32_t BaseLayerGen::ConvertNoiseToVal11(float noise, int32_t min, int32_t max) {
    const float v =
        static_cast<float>(AddWrap(min, max)) * 0.5f +
        static_cast<float>(static_cast<int32_t>(static_cast<uint32_t>(max) - static_cast<uint32_t>(min))) *
            0.5f * noise;
    return ClampInt(MathHelper::RoundToInt(v), min, max);
}

float BaseLayerGen::ConvertNoiseToVal11(float noise, float min, float max) {
    return ClampFloat((min + max) * 0.5f + (max - min) * 0.5f * noise, min, max);
}

// Maps noise in [0, 1] upward from `min`: for 10 to 20, noise 0.3 gives 13. Because of the
// rounding, the two end values each cover half as much of the noise as an inner value.
int32_t BaseLayerGen::ConvertNoiseToVal01(float noise, int32_t min, int32_t max) {
    const float v =
        static_cast<float>(static_cast<int32_t>(static_cast<uint32_t>(max) - static_cast<uint32_t>(min))) *
            noise +
        static_cast<float>(min);
    return ClampInt(MathHelper::RoundToInt(v), min, max);
}

float BaseLayerGen::ConvertNoiseToVal01(float noise, float min, float max) {
    return ClampFloat((max - min) * noise + min, min, max);
}

const Tile& BaseLayerGen::GetTile(int32_t x, int32_t z) const {
    return Generators->SphericalGenerator().GetTile(TileIndex(x), TileIndex(z));
}

float BaseLayerGen::GetSphericalGeneratorValue(const Tile& tile, TerrainValueType type) {
    switch (type) {
        case TerrainValueType::Height:
            return tile.HeightValue;
        case TerrainValueType::WaterHeight:
        case TerrainValueType::LavaHeight:
            // Away from rivers the water level is put just under the ground, so a blend towards a
            // dry tile sinks below its surface.
            return tile.HeightType == HeightType::River ? tile.WaterHeightValue : tile.HeightValue - 0.005f;
        case TerrainValueType::WaterChance:
        case TerrainValueType::LavaChance:
            // The 1 or 0 becomes a nearness to the river once blended: linearly, halfway between a
            // river tile and a dry one gives 0.5.
            return tile.HeightType == HeightType::River ? 1.0f : 0.0f;
        case TerrainValueType::Temperature:
            return tile.HeatValue;
        case TerrainValueType::Humidity:
            return tile.MoistureValue;
        // `Tile` ends here too, as it has no single number to blend.
        default:
            throw std::out_of_range("valueType");
    }
}

// Blends along x first, giving one value for each z edge of the cell, then blends those two along
// z.
float BaseLayerGen::GetInterpolatedValue(const Tile& t00, const Tile& t01, const Tile& t10, const Tile& t11,
                                         float tx, float tz, TerrainValueType type,
                                         InterpolationType interpolation) {
    const float q00 = GetSphericalGeneratorValue(t00, type), q01 = GetSphericalGeneratorValue(t01, type);
    const float q10 = GetSphericalGeneratorValue(t10, type), q11 = GetSphericalGeneratorValue(t11, type);
    switch (interpolation) {
        case InterpolationType::Linear:
        case InterpolationType::Heuristic:
            return Lerp01(Lerp01(q00, q10, tx), Lerp01(q01, q11, tx), tz);
        case InterpolationType::Parabolic: {
            // A nearly level edge is blended straight; the parabola is kept for real differences.
            const float row0 =
                std::fabs(q00 - q10) < 0.001f ? Lerp01(q00, q10, tx) : ParabolicLerp(q00, q10, tx);
            const float row1 =
                std::fabs(q01 - q11) < 0.001f ? Lerp01(q01, q11, tx) : ParabolicLerp(q01, q11, tx);
            return ParabolicLerp(row0, row1, tz);
        }
        case InterpolationType::Min:
            // `tx` and `tz` play no part, so the whole 8 by 8 block cell gets one value.
            return std::fmin(std::fmin(q00, q01), std::fmin(q10, q11));
    }
    throw std::out_of_range("interpolationType");
}

namespace {
struct Cell {
    int32_t c, d;
    // The first digit is the step along x and the second along z, so `t10` is the next tile in x.
    // The pointers refer to the manager's map and own nothing.
    const Tile *t00, *t01, *t10, *t11;
    float tx, tz;
};
Cell FindCell(const BaseLayerGen& layer, const NoiseGenManager& manager, int32_t x, int32_t z) {
    (void)layer;
    // Flooring keeps negative blocks in the right cell: x = -3 gives a = -1, and `tx` becomes (-3
    // + 8) / 8 = 0.625. Truncation would give cell 0 and a negative fraction.
    const int32_t a = MathHelper::Floor(x * 0.125f), b = MathHelper::Floor(z * 0.125f);
    const int32_t c = MathHelper::Mod(a, 256), d = MathHelper::Mod(b, 256);
    // The neighbour index wraps as well, so the cell at tile 255 blends into tile 0 and the map
    // joins at its edge.
    const int32_t e = MathHelper::Mod(AddWrap(a, 1), 256), f = MathHelper::Mod(AddWrap(b, 1), 256);
    const SphericalGenerator& map = manager.SphericalGenerator();
    Cell cell{c, d, &map.GetTile(c, d), &map.GetTile(c, f), &map.GetTile(e, d), &map.GetTile(e, f), 0, 0};
    // The fraction is taken from the unwrapped `a`, not from `c`, which would be far off for a
    // column outside the first map repeat.
    cell.tx =
        static_cast<float>(static_cast<int32_t>(static_cast<uint32_t>(x) - 8u * static_cast<uint32_t>(a))) *
        0.125f;
    cell.tz =
        static_cast<float>(static_cast<int32_t>(static_cast<uint32_t>(z) - 8u * static_cast<uint32_t>(b))) *
        0.125f;
    return cell;
}
}  // namespace

float BaseLayerGen::GetInterpolatedSourceValue(int32_t x, int32_t z, TerrainValueType type,
                                               InterpolationType interpolation) const {
    const Cell c = FindCell(*this, *Generators, x, z);
    return GetInterpolatedValue(*c.t00, *c.t01, *c.t10, *c.t11, c.tx, c.tz, type, interpolation);
}

float BaseLayerGen::GetInterpolatedHeightHeuristic2(int32_t x, int32_t z, TerrainValueType type) const {
    const Cell cell = FindCell(*this, *Generators, x, z);
    const Tile* tiles[4] = {cell.t00, cell.t01, cell.t10, cell.t11};
    float q[4];
    if (type == TerrainValueType::Height) {
        for (int i = 0; i < 4; ++i) q[i] = tiles[i]->HeightValue;
    } else {
        // Highest river level among the four corners. Without a river it stays at the lowest
        // value, which the `fmin` below then hands to all four corners and so to the result.
        float r = -2147483648.0f;
        for (const Tile* t : tiles)
            if (t->HeightType == HeightType::River && t->WaterHeightValue > r) r = t->WaterHeightValue;
        // A dry corner takes the river level but stays under its own ground: with r = 0.32, ground
        // at 0.50 gives 0.32 and ground at 0.31 gives 0.305.
        for (int i = 0; i < 4; ++i)
            q[i] = tiles[i]->HeightType == HeightType::River ? tiles[i]->WaterHeightValue
                                                             : std::fmin(tiles[i]->HeightValue - 0.005f, r);
    }
    const float q00 = q[0], q01 = q[1], q10 = q[2], q11 = q[3];
    // The tile's remainders by 5 choose the blend, so the shaping varies in a fixed pattern over
    // the map. Remainders 0 and 1, 2 and 3, and 4 form three groups per axis, and `g` encodes the
    // pair uniquely: tile (5, 11) gives 1 + 4 = 5, tile (7, 13) gives 2 + 8 = 10.
    const int32_t cm = cell.c % 5, dm = cell.d % 5;
    const int cx = cm <= 1 ? 1 : (cm <= 3 ? 2 : 0);
    const int cz = dm <= 1 ? 4 : (dm <= 3 ? 8 : 0);
    const int g = cx + cz;
    // Both remainders are 4: a plain bilinear blend.
    if (g == 0) return Lerp01(Lerp01(q00, q10, cell.tx), Lerp01(q01, q11, cell.tx), cell.tz);
    // Curves only a climb of more than 0.02 towards the far side; smaller climbs and all descents
    // stay straight. `fall` is its mirror image.
    auto rise = [](float p, float qv, float t) {
        return qv - p > 0.02f ? ParabolicLerp2(p, qv, t) : Lerp01(p, qv, t);
    };
    auto fall = [](float p, float qv, float t) {
        return qv - p < -0.02f ? ParabolicLerp2(p, qv, t) : Lerp01(p, qv, t);
    };
    // True when the x remainder is 0 or 1 and the z remainder is not 4.
    const bool rowsRise = g == 5 || g == 9;
    // True when the z remainder is 0 or 1 and the x remainder is not 4. With neither flag set,
    // both passes curve descents instead.
    const bool finalRise = g == 5 || g == 6;
    const float row0 = rowsRise ? rise(q00, q10, cell.tx) : fall(q00, q10, cell.tx);
    const float row1 = rowsRise ? rise(q01, q11, cell.tx) : fall(q01, q11, cell.tx);
    return finalRise ? rise(row0, row1, cell.tz) : fall(row0, row1, cell.tz);
}

float BaseLayerGen::GetInterpolatedHeightHeuristic(int32_t x, int32_t z) const {
    const Cell cell = FindCell(*this, *Generators, x, z);
    const float q00 = cell.t00->HeightValue, q01 = cell.t01->HeightValue;
    const float q10 = cell.t10->HeightValue, q11 = cell.t11->HeightValue;
    const int32_t cm = cell.c % 5, dm = cell.d % 5;
    const int cx = cm <= 1 ? 1 : (cm <= 3 ? 2 : 0);
    const int cz = dm <= 1 ? 4 : (dm <= 3 ? 8 : 0);
    const int g = cx + cz;
    if (g == 0) return Lerp01(Lerp01(q00, q10, cell.tx), Lerp01(q01, q11, cell.tx), cell.tz);
    // The scale of 1.5 steepens the slope and then levels it: at t = 0.5 the value is already 0.75
    // of the way.
    auto rise = [](float p, float qv, float t) {
        return qv - p > 0.05f ? Lerp(p, qv, t, 1.5f) : Lerp01(p, qv, t);
    };
    auto fall = [](float p, float qv, float t) {
        return qv - p < -0.05f ? Lerp(p, qv, t, 1.5f) : Lerp01(p, qv, t);
    };
    const bool rowsRise = g == 5 || g == 9;
    const bool finalRise = g == 5 || g == 6;
    const float row0 = rowsRise ? rise(q00, q10, cell.tx) : fall(q00, q10, cell.tx);
    const float row1 = rowsRise ? rise(q01, q11, cell.tx) : fall(q01, q11, cell.tx);
    return finalRise ? rise(row0, row1, cell.tz) : fall(row0, row1, cell.tz);
}

// Scales the blended value as a 0 to 1 fraction of the layer's range. Only the height has a
// heuristic form here; other types fall back to linear.
int32_t BaseLayerGen::GetInterpolatedValue(int32_t x, int32_t z, TerrainValueType type,
                                           InterpolationType interpolation) const {
    float value;
    if (type == TerrainValueType::Height && interpolation == InterpolationType::Heuristic)
        value = GetInterpolatedHeightHeuristic2(x, z, TerrainValueType::Height);
    else
        value = GetInterpolatedSourceValue(
            x, z, type,
            interpolation == InterpolationType::Heuristic ? InterpolationType::Linear : interpolation);
    return ConvertNoiseToVal01(value, MinValue, MaxValue);
}

float BaseLayerGen::Lerp(float a, float b, float t, float scale) {
    return (b - a) * ClampFloat(t * scale, 0, 1) + a;
}

// Meets both ends exactly but bulges above the higher one by an eighth of the difference: from 0
// to 1 it peaks at 1.125 at t = 0.75, from 1 to 0 at t = 0.25. `t` is not clamped.
float BaseLayerGen::ParabolicLerp(float y0, float y1, float t) {
    float a = 2 * (y1 - y0);
    float b;
    if (a > 0) {
        a = -2 * (y1 - y0);
        b = -0.75f;
    } else {
        b = -0.25f;
    }
    return a * ((b + t) * (b + t)) + (y0 - b * (a * b));
}

// Stays between its ends and is flat at the higher one. From 0 to 1 it follows 2c - c², from 1 to
// 0 it follows 1 - c²; both give 0.75 at the middle.
float BaseLayerGen::ParabolicLerp2(float left, float right, float t) {
    const float c = ClampFloat(t, 0, 1);
    if (c <= 0) return left;
    if (c >= 1) return right;
    if (std::fabs(left - right) < 0.001f) return (left + right) * 0.5f;
    if (left < right) return c * (2 * (right - left)) + c * (c * (left - right)) + left;
    return c * (c * (right - left)) + left;
}

int32_t BaseLayerGen::GetNoiseDefault(int32_t x, int32_t y, int32_t z) const {
    return ConvertNoiseToVal11(
        NoiseGenerator(static_cast<float>(x + XOffset) * Scale, static_cast<float>(y) * Scale,
                       static_cast<float>(z + ZOffset) * Scale),
        MinValue, MaxValue);
}

// Uses the caller's scale and range; the layer's own offsets, scale and range are left out.
int32_t BaseLayerGen::GetNoise(int32_t x, int32_t y, int32_t z, float scale, int32_t min, int32_t max) const {
    return ConvertNoiseToVal11(NoiseGenerator(static_cast<float>(x) * scale, static_cast<float>(y) * scale,
                                              static_cast<float>(z) * scale),
                               min, max);
}

float BaseLayerGen::GetNoise(int32_t x, int32_t y, int32_t z, float scale, float min, float max) const {
    return ConvertNoiseToVal11(NoiseGenerator(static_cast<float>(x) * scale, static_cast<float>(y) * scale,
                                              static_cast<float>(z) * scale),
                               min, max);
}

// Bends noise while keeping -1 and 1 in place for a positive `exp`. An exponent of 1 changes
// nothing; with 2, noise 0 becomes (1 - 2) / 2 = -0.5, so larger exponents lower the middle.
float BaseLayerGen::PowNoise(float val, float exp) {
    const float half = std::pow(2.0f, exp - 1);
    return (std::pow(val + 1, exp) - half) / half;
}

int32_t BaseLayerGen::GetSixOctaveNoise(int32_t x, int32_t z, int32_t min, int32_t max, int32_t xOffset,
                                        float scale, const std::vector<float>& eFloats, float exp) const {
    try {
        float sum = 0, total = 0;
        for (size_t i = 0; i < eFloats.size(); ++i) {
            const float w = eFloats[i];
            // A skipped weight still uses up its octave: {1, 0, 0.5} samples at 1 and 4 times the
            // scale and divides by 1.5.
            if (!(w > 0)) continue;
            // Scale and octave are multiplied first, as the worlds made so far were generated: the
            // other grouping rounds differently and would leave seams beside land generated before.
            const float octave = scale * std::pow(2.0f, static_cast<float>(i));
            sum += w * NoiseGenerator(static_cast<float>(x + xOffset) * octave, 0,
                                      static_cast<float>(z) * octave);
            total += w;
        }
        // Without a weighted octave the mean has no value, and no value reads as -0.1.
        float v = total > 0 ? PowNoise(sum / total, exp) : std::nanf("");
        // Also catches a mean below -1 raised to a fractional power, which `pow` answers with NaN.
        // For a range of 0 to 100, -0.1 gives 45.
        if (std::isnan(v)) v = -0.1f;
        return ConvertNoiseToVal11(v, min, max);
    } catch (const std::exception& error) {
        engine::LogError("{}", error.what());
        return 78;
    }
}

// Seeds 5 and 261 give the same noise. The remainder keeps the sign of a negative seed.
float BaseLayerGen::NoiseGenerator(float x, float y, float z) const {
    return SeededSimplex::Generate(x, y, z, Seed % 256);
}

// Takes the fractional part of a strongly magnified sine, so neighbouring inputs land far apart.
// The seed is added to z and therefore only shifts the pattern: seed 5 at z = 10 hashes like seed
// 6 at z = 9.
float BaseLayerGen::HashNoise(int32_t a, int32_t z) const {
    const float px = static_cast<float>(a);
    const float py = static_cast<float>(AddWrap(z, Seed % 256));
    const float s = FixedSin(px * 12.9898f + py * 78.233f) * 43758.547f;
    // `floor` keeps the result from going negative: -2.25 gives 0.75.
    return s - std::floor(s);
}

// Cells with equal x + y and equal z share a value, such as (3, 4) and (5, 2).
int32_t BaseLayerGen::Get1DNoise(int32_t x, int32_t y, int32_t z, int32_t min, int32_t max) const {
    return ConvertNoiseToVal01(HashNoise(AddWrap(x, y), z), min, max);
}

float BaseLayerGen::Get1DNoise(int32_t x, int32_t y, int32_t z, float min, float max) const {
    return ConvertNoiseToVal01(HashNoise(AddWrap(x, y), z), min, max);
}

// Here equal products share a value, such as (2, 6) and (3, 4); at y = 0 the result no longer
// depends on x.
float BaseLayerGen::Get1DNoiseV2(int32_t x, int32_t y, int32_t z, float min, float max) const {
    const int32_t product = static_cast<int32_t>(static_cast<uint32_t>(x) * static_cast<uint32_t>(y));
    return ConvertNoiseToVal01(HashNoise(product, z), min, max);
}

}  // namespace vm::gen
