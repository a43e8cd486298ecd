/*
 * Turns the packed light of the cells round a face corner into two brightness bytes, block light
 * first, then sky light. A light byte carries sky light in its high four bits and block light in
 * its low four. Intensity gathers both levels and applies the neighbourhood's linear curve; Shade
 * then scales by the face's luminance.
 */
#include "meshing/CornerLight.h"

#include <algorithm>

namespace vm {

namespace {

// Brightness is level * K1 + B1, so level 15 reaches 255 on both curves, as in 15 * 16.333334 +
// 10.
struct Curve {
    float K1;
    float B1;
    float Floor;  // the darkest a corner gets
};

// Upper world first; the lower world is never fully dark.
constexpr Curve kCurves[] = {
    {16.333334f, 10.0f, 10.0f},
    {11.666667f, 80.0f, 80.0f},
};

struct Step {
    int X, Y, Z;
};
// Indexed by the Direction's number masked to 0..7; the zero steps stay in the cell itself.
constexpr Step kSteps[8] = {{0, 0, -1}, {1, 0, 0},  {0, 0, 1}, {-1, 0, 0},
                            {0, 1, 0},  {0, -1, 0}, {0, 0, 0}, {0, 0, 0}};

std::uint8_t LightAt(const ChunkletNeighbourhood& around, int x, int columnY, int z) {
    const int y = columnY - around.BaseY();
    // A cell outside the copy reads as dark, which cannot lower a maximum but does lower an
    // average.
    if (!ChunkletNeighbourhood::Inside(x, y, z)) return 0;
    return around.Light(x, y, z);
}

// The floor applies after the luminance: 10 * 95 / 255 is about 3.7, which a floor of 10 raises to
// 10.
std::uint8_t Shade(float level, float luminance, float floor) {
    // Single precision, clamped, then truncated.
    const float v = std::clamp(level * luminance / 255.0f, floor, 255.0f);
    return static_cast<std::uint8_t>(v);
}

}  // namespace

std::uint8_t CornerLight::Luminance(Direction d) {
    switch (d) {
        case Direction::South:
        case Direction::North:
            return 220;
        case Direction::East:
        case Direction::West:
            return 190;
        case Direction::Up:
            return 255;
        case Direction::Down:
            return 95;
        default:
            return 240;
    }
}

LightRR CornerLight::Intensity(const ChunkletNeighbourhood* around, bool simple, std::uint8_t origin,
                               Direction dir, int x, int y, int z, int p1x, int p1z, int p2x, int p2z) {
    const float luminance = Luminance(dir);
    if (around == nullptr || simple) return LightRR{0, static_cast<std::uint8_t>(luminance)};
    const Curve& curve = kCurves[static_cast<int>(around->Curve()) & 1];
    int sky = origin >> 4;
    int block = origin & 15;
    float skyLevel, blockLevel;
    if (dir == Direction::None) {
        skyLevel = static_cast<float>(sky) * curve.K1 + curve.B1;
        blockLevel = static_cast<float>(block) * curve.K1 + curve.B1;
    } else {
        const Step s = kSteps[static_cast<int>(dir) & 7];
        const std::uint8_t n = LightAt(*around, x + s.X, y + s.Y, z + s.Z);
        sky = std::max(sky, n >> 4);
        block = std::max(block, n & 15);
        if (dir == Direction::Up) {
            // An upward face averages four cells of the layer above, the diagonal included. Sky
            // levels 15, 15, 0 and 0 average 7.5, which the first curve makes 132.5 and Shade cuts
            // to 132.
            const std::uint8_t l1 = LightAt(*around, x + p1x, y + 1, z + p1z);
            const std::uint8_t l2 = LightAt(*around, x + p2x, y + 1, z + p2z);
            const std::uint8_t l3 = LightAt(*around, x + p1x + p2x, y + 1, z + p1z + p2z);
            const int skySum = sky + (l1 >> 4) + (l2 >> 4) + (l3 >> 4);
            const int blockSum = block + (l1 & 15) + (l2 & 15) + (l3 & 15);
            skyLevel = static_cast<float>(skySum) * 0.25f * curve.K1 + curve.B1;
            blockLevel = static_cast<float>(blockSum) * 0.25f * curve.K1 + curve.B1;
        } else {
            skyLevel = static_cast<float>(sky) * curve.K1 + curve.B1;
            blockLevel = static_cast<float>(block) * curve.K1 + curve.B1;
        }
    }
    return LightRR{Shade(blockLevel, luminance, curve.Floor), Shade(skyLevel, luminance, curve.Floor)};
}

}  // namespace vm
