/*
 * Turns stored light levels of 0 to 15 into the 0 to 255 intensities of a block face.
 * GetLightIntensity gathers the levels around the face through Sample, and Intensity applies the
 * dimension's linear curve, the face shade and a lower limit. Block and sky light stay apart until
 * Actual joins them for a given time of day. The low performance setting skips the gathering and
 * leaves the face shade alone.
 */
#include "world/light/LightController.h"

#include <algorithm>
#include <stdexcept>

#include "core/helpers/Conversions.h"
#include "world/Chunk.h"
#include "world/World.h"

namespace vm {

std::atomic<int> LightController::_performance{LightController::PerformanceHigh};

uint8_t LightController::RR::Actual(float daySkyLevel) const {
    // Only the sky part follows the day: Block 100 and Sky 240 at a day level of 7.5 compare 100
    // with 120, so the result is 120.
    const float sky = static_cast<float>(Sky) * (daySkyLevel / 15.0f);
    return static_cast<uint8_t>(std::max(static_cast<float>(Block), sky));
}

void LightController::SetPerformance(int performance) {
    _performance.store(std::clamp(performance, PerformanceLow, PerformanceHigh), std::memory_order_relaxed);
}

// Both curves reach 255 at level 15 (10 + 15 x 49/3 and 80 + 15 x 35/3); they differ in what
// darkness gives, 10 or 80.
LightController::Curve LightController::CalculateParams(DimensionType dimType) {
    switch (dimType) {
        case DimensionType::Upper:
            return {10.0f, 49.0f / 3.0f};
        case DimensionType::Nether:
            return {80.0f, 35.0f / 3.0f};
    }
    throw std::invalid_argument("Unexpected argument value (dimType)");
}

uint8_t LightController::GetLightIntensityThreshold(DimensionType dimType) {
    switch (dimType) {
        case DimensionType::Upper:
            return LightIntensityThresholdUpper;
        case DimensionType::Nether:
            return LightIntensityThresholdNether;
    }
    throw std::invalid_argument("Unexpected argument value (dimType)");
}

uint8_t LightController::FaceShade(Direction dir) {
    return Utils::ToLuminance(dir);
}

LightController::RR LightController::Intensity(float skyLevel, float blockLevel, Direction dir,
                                               DimensionType dimType) {
    const Curve curve = CalculateParams(dimType);
    const float shade = static_cast<float>(FaceShade(dir));
    const float floor = static_cast<float>(GetLightIntensityThreshold(dimType));
    const float s = skyLevel * curve._k1 + curve._b1;
    const float b = blockLevel * curve._k1 + curve._b1;
    // The limit comes after the shade: level 0 on a Down face in Upper gives 10 x 95 / 255, about
    // 3.7, which is raised to 10.
    auto scale = [&](float v) { return static_cast<uint8_t>(std::clamp(v * shade / 255.0f, floor, 255.0f)); };
    return {scale(b), scale(s)};
}

namespace {

Vector3i Offset(Direction dir) {
    switch (dir) {
        case Direction::South:
            return {0, 0, -1};
        case Direction::East:
            return {1, 0, 0};
        case Direction::North:
            return {0, 0, 1};
        case Direction::West:
            return {-1, 0, 0};
        case Direction::Up:
            return {0, 1, 0};
        case Direction::Down:
            return {0, -1, 0};
        default:
            return {0, 0, 0};
    }
}

// The published light of a cell given relative to `chunk`, which may lie in another column.
LightData Sample(const Chunk& chunk, const Vector3i& q) {
    if (q.y < 0 || q.y >= Chunk::SIZE_Y) return LightData(LightData::Undefined);
    if (Chunk::IsInRange(q)) return chunk.GetLightData(q.x, q.y, q.z);
    const Vector2i origin = chunk.Origin();
    const int wx = origin.x + q.x;
    const int wz = origin.z + q.z;
    // The masks round down for negative coordinates too: a wx of -1 lies in the column at -16, as
    // its cell 15.
    const Chunk* other = chunk.GetWorld().GetChunk(wx & ~15, wz & ~15);
    if (other == nullptr || other->IsCached()) return LightData(LightData::Undefined);
    return other->GetLightData(wx & 15, q.y, wz & 15);
}

}  // namespace

LightController::RR LightController::GetLightIntensity(LightData originLightData, Direction dir,
                                                       const Vector3i& pos, const Chunk* chunk,
                                                       const Vector3i& p1, const Vector3i& p2) {
    if (chunk == nullptr) return ComputeLightSimple(dir, DimensionType::Upper);
    const DimensionType dim = chunk->WorldPos().Dimension;
    if (IsSimpleLight()) return ComputeLightSimple(dir, dim);
    float s0 = static_cast<float>(originLightData.SkyLight());
    float b0 = static_cast<float>(originLightData.BlockLight());
    if (dir == Direction::None) return Intensity(s0, b0, dir, dim);

    const LightData n = Sample(*chunk, pos + Offset(dir));
    // The cell's own light is a lower bound, so a face turned to a dark or absent cell keeps at
    // least that.
    const float s1 = std::max(static_cast<float>(n.SkyLight()), s0);
    const float b1 = std::max(static_cast<float>(n.BlockLight()), b0);
    if (dir != Direction::Up) return Intensity(s1, b1, dir, dim);

    const Vector3i above = pos + Offset(Direction::Up);
    const LightData a = Sample(*chunk, above + p1);
    const LightData b = Sample(*chunk, above + p2);
    const LightData c = Sample(*chunk, above + p2 + p1);
    // Absent cells count as 0 and the divisor stays four, so they darken the corner: sky levels
    // 15, 15, 15 and 0 average 11.25, which becomes 193 in Upper.
    const float sky = (s1 + a.SkyLight() + b.SkyLight() + c.SkyLight()) * 0.25f;
    const float block = (b1 + a.BlockLight() + b.BlockLight() + c.BlockLight()) * 0.25f;
    return Intensity(sky, block, dir, dim);
}

// A sky of 3 returns `lum` unchanged; a sky of 15 turns 165 into 1 + 165 x (1 - 12/165) = 154.
float LightController::GetNormalizedSkyLight(uint8_t lum, float sky) {
    return (sky - 3.0f) * ScaleB + static_cast<float>(lum) * (1.0f - (sky - 3.0f) * ScaleK);
}

}  // namespace vm
