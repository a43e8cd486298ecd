/*
 * Turns the packed light bytes around a cell into the block and sky intensity of its face corners.
 * The curve arithmetic is done once, in a table by world curve, face shade and light level, so
 * meshing only sums samples and looks the result up. Intensity does one corner of any face and
 * TopCorners all four of a top face; both must sample and index alike to agree.
 */
#include "meshing/chunklets/CornerLight.h"

#include <algorithm>

namespace vm {

namespace {

// Intensity before shading is level * K1 + B1, so level 15 reaches 255 in both rows: 15 *
// 16.333334 + 10 and 15 * 11.666667 + 80.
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
// Indexed by the numeric value of Direction, so the order must follow that enum; the zero entries
// fill the table up to the eight that the & 7 mask can reach.
constexpr Step kSteps[8] = {{0, 0, -1}, {1, 0, 0},  {0, 0, 1}, {-1, 0, 0},
                            {0, 1, 0},  {0, -1, 0}, {0, 0, 0}, {0, 0, 0}};

std::uint8_t LightAt(const ChunkletNeighbourhood& around, int x, int columnY, int z) {
    const int y = columnY - around.BaseY();
    if (!ChunkletNeighbourhood::Inside(x, y, z)) return 0;
    return around.Light(x, y, z);
}

// Intensity by light curve, face shade and level in quarter steps (0 to 60: four samples of 0 to 15
// on a top face, or one level times four), computed once in single precision as the curve defines
// it: clamped, then truncated.
struct IntensityTable {
    std::uint8_t Values[2][5][61];
    IntensityTable() {
        constexpr float kShades[5] = {255, 220, 190, 95, 240};
        for (int c = 0; c < 2; ++c)
            for (int l = 0; l < 5; ++l)
                for (int q = 0; q <= 60; ++q) {
                    const float level = static_cast<float>(q) * 0.25f * kCurves[c].K1 + kCurves[c].B1;
                    // The shade scales the base too, so the floor comes last: a Down face at level
                    // 0 in the upper world gives 10 * 95 / 255 = 3.7 and is lifted to 10.
                    const float v = std::clamp(level * kShades[l] / 255.0f, kCurves[c].Floor, 255.0f);
                    Values[c][l][q] = static_cast<std::uint8_t>(v);
                }
    }
};
const IntensityTable kIntensity;

int ShadeIndex(Direction d) {
    switch (d) {
        case Direction::Up:
            return 0;
        case Direction::South:
        case Direction::North:
            return 1;
        case Direction::East:
        case Direction::West:
            return 2;
        case Direction::Down:
            return 3;
        default:
            return 4;
    }
}

}  // namespace

// Repeats the shades of kShades for the path without light; both lists and ShadeIndex have to
// change together.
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
    if (around == nullptr || simple) return LightRR{0, Luminance(dir)};
    const auto& table = kIntensity.Values[static_cast<int>(around->Curve()) & 1][ShadeIndex(dir)];
    int sky = origin >> 4;
    int block = origin & 15;
    if (dir == Direction::None) return LightRR{table[block * 4], table[sky * 4]};
    const Step s = kSteps[static_cast<int>(dir) & 7];
    const std::uint8_t n = LightAt(*around, x + s.X, y + s.Y, z + s.Z);
    // The face takes the brighter of its own cell and the cell it looks into, so a cell without
    // light is lit from outside.
    sky = std::max(sky, n >> 4);
    block = std::max(block, n & 15);
    if (dir != Direction::Up) return LightRR{table[block * 4], table[sky * 4]};
    const std::uint8_t l1 = LightAt(*around, x + p1x, y + 1, z + p1z);
    const std::uint8_t l2 = LightAt(*around, x + p2x, y + 1, z + p2z);
    const std::uint8_t l3 = LightAt(*around, x + p1x + p2x, y + 1, z + p1z + p2z);
    // Four samples summed are their average in quarter steps: 15, 0, 0 and 0 give index 15, level
    // 3.75, and 71 in the upper world.
    const int skySum = sky + (l1 >> 4) + (l2 >> 4) + (l3 >> 4);
    const int blockSum = block + (l1 & 15) + (l2 & 15) + (l3 & 15);
    return LightRR{table[blockSum], table[skySum]};
}

void CornerLight::TopCorners(const ChunkletNeighbourhood& around, std::uint8_t origin, int x, int y, int z,
                             const int (&px)[4], const int (&pz)[4], LightRR (&out)[4]) {
    const auto& table = kIntensity.Values[static_cast<int>(around.Curve()) & 1][0];
    std::uint8_t plane[3][3];  // the light of the cells above, by x and z offset
    for (int dx = -1; dx <= 1; ++dx)
        for (int dz = -1; dz <= 1; ++dz) plane[dx + 1][dz + 1] = LightAt(around, x + dx, y + 1, z + dz);
    const std::uint8_t n = plane[1][1];
    const int sky = std::max(origin >> 4, n >> 4);
    const int block = std::max(origin & 15, n & 15);
    for (int c = 0; c < 4; ++c) {
        const int a = c, b = (c + 1) & 3;
        const std::uint8_t l1 = plane[px[a] + 1][pz[a] + 1];
        const std::uint8_t l2 = plane[px[b] + 1][pz[b] + 1];
        // Successive offsets may not add up to more than one step per axis: 1 and 1 in px would
        // give index 3, past the end of plane.
        const std::uint8_t l3 = plane[px[a] + px[b] + 1][pz[a] + pz[b] + 1];
        const int skySum = sky + (l1 >> 4) + (l2 >> 4) + (l3 >> 4);
        const int blockSum = block + (l1 & 15) + (l2 & 15) + (l3 & 15);
        out[c] = LightRR{table[blockSum], table[skySum]};
    }
}

}  // namespace vm
