/*
 * Answers questions about single columns and blocks by turning noise, or the world map's tiles,
 * into heights, chances, sizes and positions. Most methods shift the coordinates by the layer's
 * offsets, multiply by its scale or a multiple of it, and map the noise into the range asked for.
 * The methods are const and take their variation from the position, so two that sample the same
 * point at the same scale give linked results.
 */
#include "generation/layers/NoiseLayers.h"

#include "generation/layers/NoiseGenManager.h"
#include "generation/worldmap/Tile.h"

namespace vm::gen {

namespace {
// Adds as unsigned so that the sum wraps instead of overflowing, and only then converts:
// 2147483647 plus 1 becomes -2147483648.0. Mul and Add wrap for the same reason.
float F(int32_t a, int32_t b) {
    return static_cast<float>(static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)));
}
int32_t Mul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
int32_t Add(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
}  // namespace

int32_t NoiseTerrainGen::GetHeight(int32_t x, int32_t z) const {
    return ConvertNoiseToVal01(GetInterpolatedHeightHeuristic2(x, z, TerrainValueType::Height), MinValue,
                               MaxValue);
}

// Samples the map 40 blocks along x and -75 along z from the requested place, then raises each
// height by 20. Code that compares these heights with GetHeight has to allow for both the shift
// and the raise.
void NoiseTerrainGen::GetHeightMapReverse(int32_t x, int32_t z,
                                          std::array<std::array<int32_t, 16>, 16>& out) const {
    GetHeightMap<16>(Add(x, 40), Add(z, -75), out);
    for (auto& row : out)
        for (auto& v : row) v += 20;
}

int32_t NoiseTerrainGen::GetBedrockHeight(int32_t x, int32_t z) const {
    return ConvertNoiseToVal11(NoiseGenerator(F(x, XOffset) * Scale, 0 * Scale, F(z, ZOffset) * Scale), 1, 5);
}

// Flat and editor worlds answer before the tile lookup, so no world map is needed for them here.
bool NoiseTerrainGen::IsWater(Vector2i column) const {
    if (Generators->IsFlatOrEditor()) return false;
    return GetTile(column.x, column.z).IsWater();
}

bool NoiseTerrainGen::IsRiver(int32_t x, int32_t z) const {
    return GetTile(x, z).HeightType == HeightType::River;
}

// Tests the column itself and eight points 8 blocks away in a square, so a column just outside a
// village tile can count as village too. An index of -1 means no village, and the first hit ends
// the search.
bool NoiseTerrainGen::IsVillage(Vector2i c) const {
    static constexpr int kOffsets[9][2] = {{0, 0},  {-8, -8}, {-8, 8}, {8, 8}, {8, -8},
                                           {0, -8}, {0, 8},   {-8, 0}, {8, 0}};
    for (const auto& o : kOffsets)
        if (GetTile(Add(c.x, o[0]), Add(c.z, o[1])).VillagePatternIndex != -1) return true;
    return false;
}

int32_t NoiseTemperatureGen::GetTemperature(int32_t x, int32_t z) const {
    return ConvertNoiseToVal01(
        GetInterpolatedSourceValue(x, z, TerrainValueType::Temperature, InterpolationType::Linear), 0, 100);
}

int32_t NoiseHumidityGen::GetHumidity(int32_t x, int32_t z) const {
    return ConvertNoiseToVal01(
        GetInterpolatedSourceValue(x, z, TerrainValueType::Humidity, InterpolationType::Linear), 0, 100);
}

int32_t NoiseCaveGen::GetDirtDepth(int32_t x, int32_t z) const {
    const float a = Scale * 10;
    return ConvertNoiseToVal11(NoiseGenerator(F(x, XOffset) * a, 0 * a, static_cast<float>(z) * a), 0, 4);
}

// y is fixed at 0, so the chance belongs to the whole column. At a scale of 0.01, one noise unit
// spans 100 blocks.
float NoiseCaveGen::GetCaveChance(int32_t x, int32_t z) const {
    return ConvertNoiseToVal11(NoiseGenerator(F(x, XOffset) * Scale, 0 * Scale, F(z, ZOffset) * Scale), 0.0f,
                               1.0f);
}

// Only x is shifted in the first call and only z in the second. With the cave layer's offsets of
// 200 and 0, the two calls get different inputs; with equal inputs and equal ranges, both
// coordinates would come out the same.
Vector2i NoiseCaveGen::GetCaveStartPosition(int32_t x, int32_t y, int32_t z, int32_t minX, int32_t maxX,
                                            int32_t minZ, int32_t maxZ) const {
    return {Get1DNoise(Add(x, XOffset), y, z, minX, maxX), Get1DNoise(x, y, Add(z, ZOffset), minZ, maxZ)};
}

int32_t NoiseCaveGen::GetCaveStartDepth(int32_t x, int32_t y, int32_t z) const {
    const float a = Scale * 10;
    return ConvertNoiseToVal11(
        NoiseGenerator(F(x, XOffset) * a, static_cast<float>(y) * a, F(z, ZOffset) * a), 0, 5);
}

// Reads the same noise point as GetCaveStartDepth, so start depth and length at one position are
// linked, not independent.
int32_t NoiseCaveGen::GetCaveDirLength(int32_t x, int32_t y, int32_t z) const {
    const float a = Scale * 10;
    return ConvertNoiseToVal11(
        NoiseGenerator(F(x, XOffset) * a, static_cast<float>(y) * a, F(z, ZOffset) * a), 5, 10);
}

// The large factors spread neighbouring positions far apart before hashing. Mul lets the products
// wrap, which z reaches beyond 13593 blocks. The float overload uses the same inputs, so the type
// of min and max picks between them.
int32_t NoiseCaveGen::GetWormDirection(int32_t x, int32_t y, int32_t z, int32_t min, int32_t max) const {
    return Get1DNoise(Add(XOffset, Mul(x, 12345)), Mul(y, 6789), Add(ZOffset, Mul(z, 157981)), min, max);
}

float NoiseCaveGen::GetWormDirection(int32_t x, int32_t y, int32_t z, float min, float max) const {
    return Get1DNoise(Add(XOffset, Mul(x, 12345)), Mul(y, 6789), Add(ZOffset, Mul(z, 157981)), min, max);
}

int32_t NoiseCaveGen::GetWormLifetime(int32_t x, int32_t y, int32_t z, int32_t min, int32_t max) const {
    const float a = Scale * 20;
    return ConvertNoiseToVal11(
        NoiseGenerator(F(x, XOffset) * a, static_cast<float>(y) * a, static_cast<float>(z) * a), min, max);
}

// Shares the lifetime's noise: equal bounds at one position give a radius equal to the lifetime.
int32_t NoiseCaveGen::GetWormRadius(int32_t x, int32_t y, int32_t z, int32_t min, int32_t max) const {
    return GetWormLifetime(x, y, z, min, max);
}

int32_t NoiseCaveGen::GetWormMoveAmount(int32_t x, int32_t y, int32_t z, int32_t min, int32_t max) const {
    const float a = Scale * 100;
    return ConvertNoiseToVal11(
        NoiseGenerator(F(x, XOffset) * a, static_cast<float>(y) * a, F(z, ZOffset) * a), min, max);
}

float NoiseCaveGen::GetSpawnerChance(int32_t x, int32_t y, int32_t z) const {
    return ConvertNoiseToVal11(
        NoiseGenerator(Scale * F(Add(x, XOffset), 123), static_cast<float>(y) * Scale, Scale * F(z, ZOffset)),
        0.0f, 1.0f);
}

// The shift of 99, against 123 for spawners, moves the two samples 24 blocks apart, so the chances
// at one block do not come from the same point.
float NoiseCaveGen::GetChestChance(int32_t x, int32_t y, int32_t z) const {
    return ConvertNoiseToVal11(
        NoiseGenerator(Scale * F(Add(x, XOffset), 99), static_cast<float>(y) * Scale, Scale * F(z, ZOffset)),
        0.0f, 1.0f);
}

float NoiseDecorationGen::GetDecorationChance(int32_t x, int32_t y, int32_t z) const {
    return Get1DNoiseV2(Add(x, XOffset), y, Add(z, ZOffset), 0.0f, 1.0f);
}

float NoiseDecorationGen::GetMushroomDecorationChance(int32_t x, int32_t y, int32_t z) const {
    return ConvertNoiseToVal11(
        NoiseGenerator(F(x, XOffset) * Scale, static_cast<float>(y) * Scale, F(z, ZOffset) * Scale), 0.0f,
        1.0f);
}

// Each axis reads the noise at its own scale, 1, 10 and 100 times the layer's. A shared scale
// would tie the three coordinates together and line the results up along a diagonal.
Vector3i NoiseDecorationGen::GetDecorationCoordinates(int32_t x, int32_t y, int32_t z, int32_t minX,
                                                      int32_t maxX, int32_t minY, int32_t maxY, int32_t minZ,
                                                      int32_t maxZ) const {
    const float yf = static_cast<float>(y);
    const float a = Scale * 10, b = Scale * 100;
    const int32_t rx = ConvertNoiseToVal11(
        NoiseGenerator(F(x, XOffset) * Scale, yf * Scale, F(z, ZOffset) * Scale), minX, maxX);
    const int32_t ry =
        ConvertNoiseToVal11(NoiseGenerator(F(x, XOffset) * a, yf * a, F(z, ZOffset) * a), minY, maxY);
    const int32_t rz =
        ConvertNoiseToVal11(NoiseGenerator(F(x, XOffset) * b, yf * b, F(z, ZOffset) * b), minZ, maxZ);
    return {rx, ry, rz};
}

// Uses the same sample as the x coordinate above and the mushroom chance, so changing the scale
// here alone would break that link.
int32_t NoiseDecorationGen::GetDecorationTime(int32_t x, int32_t y, int32_t z, int32_t min,
                                              int32_t max) const {
    return ConvertNoiseToVal11(
        NoiseGenerator(F(x, XOffset) * Scale, static_cast<float>(y) * Scale, F(z, ZOffset) * Scale), min,
        max);
}

int32_t NoiseTreeGen::GetTreeHeight(int32_t x, int32_t y, int32_t z, int32_t min, int32_t max) const {
    return ConvertNoiseToVal11(
        NoiseGenerator(F(x, XOffset) * Scale, static_cast<float>(y) * Scale, F(z, ZOffset) * Scale), min,
        max);
}

int32_t NoiseTreeGen::GetJungleTreeVinesLength(int32_t x, int32_t y, int32_t z, int32_t min,
                                               int32_t max) const {
    return Get1DNoise(Add(x, XOffset), y, Add(z, ZOffset), min, max);
}

int32_t NoiseTreeGen::GetTreeRotation(Vector3i p) const {
    return GetTreeHeight(p.x, p.y, p.z, 0, 3);
}

// Height, rotation and type come from one noise value per position. With types at 4 the call is
// identical to GetTreeRotation, so type and rotation are equal. types must be at least 1, or the
// upper bound falls below 0.
int32_t NoiseTreeGen::GetTreeType(Vector3i p, int32_t types) const {
    return GetTreeHeight(p.x, p.y, p.z, 0, types - 1);
}

// Samples at ten times the scale that GetRiverDeep uses, so width varies over much shorter
// distances than depth.
int32_t NoiseWaterGen::GetRiverWidth(int32_t x, int32_t z, int32_t min, int32_t max) const {
    const float a = Scale * 10;
    return ConvertNoiseToVal11(NoiseGenerator(F(x, XOffset) * a, 0 * a, F(z, ZOffset) * a), min, max);
}

int32_t NoiseWaterGen::GetRiverDeep(int32_t x, int32_t z, int32_t min, int32_t max) const {
    return ConvertNoiseToVal11(NoiseGenerator(F(x, XOffset) * Scale, 0 * Scale, F(z, ZOffset) * Scale), min,
                               max);
}

// Lakes share the river noise, so with equal bounds a lake and a river have the same depth at one
// column.
int32_t NoiseWaterGen::GetLakeDeep(int32_t x, int32_t z, int32_t min, int32_t max) const {
    return GetRiverDeep(x, z, min, max);
}

}  // namespace vm::gen
