/*
 * Samples seeded three-dimensional simplex noise and supplies the shared sine. GenerateSharp skews
 * the point to find its lattice cell, takes the four corners of the tetrahedron around it, hashes
 * each through a permutation table and sums their fading gradients. The table is filled during
 * static initialization and only read afterwards, so calls share no changing state.
 */
#include "generation/layers/SeededSimplex.h"

#include <cmath>

#include "generation/noise/NoiseLookupTable.h"

namespace vm::gen {

namespace {

// The 256 entries are stored twice so that the nested lookups need no wrap: an index reaches at
// most 255 + 1 + 255 = 511.
struct Permutation {
    uint8_t perm[512];
    Permutation() {
        for (int i = 0; i < 512; ++i) perm[i] = Quarnwick::Velmoral::kReferencePermutation[i & 255];
    }
};
const Permutation kPerm;

}  // namespace

int32_t SeededSimplex::Mod(int32_t x, int32_t m) {
    // The % operator keeps the sign of x: -3 % 256 is -3, which the added m turns into 253.
    const int32_t r = x % m;
    return r < 0 ? r + m : r;
}

float SeededSimplex::grad(int hash, float x, float y, float z) {
    const int h = hash & 15;
    const float u = h < 8 ? x : y;
    const float v = h < 4 ? y : (h == 12 || h == 14 ? x : z);
    return ((h & 1) ? -u : u) + ((h & 2) ? -v : v);
}

int32_t SeededSimplex::FastFloor(float x) {
    // The bounds come before the cast because casting a float outside the int32_t range is
    // undefined. NaN fails this comparison too and returns INT32_MIN.
    if (!(x > -2147483648.0f)) return INT32_MIN;
    if (x >= 2147483647.0f) return INT32_MAX;
    const int32_t t = static_cast<int32_t>(x);
    return x > 0 ? t : t - 1;
}

float SeededSimplex::Generate(float x, float y, float z, int32_t seed) {
    return GenerateSharp(x, y, z, seed);
}

float SeededSimplex::GenerateSharp(float x, float y, float z, int32_t seed) {
    constexpr float F3 = 0.33333334f, G3 = 0.16666667f, G3x2 = 0.33333334f;
    const uint8_t* perm = kPerm.perm;
    const float s = ((x + y) + z) * F3;
    const int32_t i = FastFloor(x + s), j = FastFloor(y + s), k = FastFloor(z + s);
    const float t = static_cast<float>(static_cast<int32_t>(
                        static_cast<uint32_t>(i) + static_cast<uint32_t>(j) + static_cast<uint32_t>(k))) *
                    G3;
    const float x0 = x - (static_cast<float>(i) - t);
    const float y0 = y - (static_cast<float>(j) - t);
    const float z0 = z - (static_cast<float>(k) - t);
    const auto [i1, j1, k1, i2, j2, k2] = Quarnwick::Velmoral::SimplexCornerSteps(x0, y0, z0);
    const float off[4][3] = {{x0, y0, z0},
                             {(x0 - i1) + G3, (y0 - j1) + G3, (z0 - k1) + G3},
                             {(x0 - i2) + G3x2, (y0 - j2) + G3x2, (z0 - k2) + G3x2},
                             {(x0 + (-1.0f)) + 0.5f, (y0 + (-1.0f)) + 0.5f, (z0 + (-1.0f)) + 0.5f}};
    const int steps[4][3] = {{0, 0, 0}, {i1, j1, k1}, {i2, j2, k2}, {1, 1, 1}};
    // The seed's bytes shift the cell; the arithmetic shift keeps the sign bit out of the mask.
    const int32_t e = (seed >> 24) & 0x7F;
    // Seed 0x01020304 gives e = 1 and shifts i, j and k by 5, 4 and 3.
    const int32_t ii = Mod(static_cast<int32_t>(static_cast<uint32_t>(i) + (seed & 0xFF) + e), 256);
    const int32_t jj = Mod(static_cast<int32_t>(static_cast<uint32_t>(j) + ((seed >> 8) & 0xFF) + e), 256);
    const int32_t kk = Mod(static_cast<int32_t>(static_cast<uint32_t>(k) + ((seed >> 16) & 0x0F) + e), 256);
    float c[4];
    for (int n = 0; n < 4; ++n) {
        const float xn = off[n][0], yn = off[n][1], zn = off[n][2];
        float tn = ((0.6f - xn * xn) - yn * yn) - zn * zn;
        // Beyond this radius a corner must add nothing; the even power below would turn a negative
        // tn into a positive weight.
        if (tn < 0) {
            c[n] = 0;
            continue;
        }
        const int h = perm[ii + steps[n][0] + perm[jj + steps[n][1] + perm[kk + steps[n][2]]]];
        c[n] = (tn * tn) * (tn * tn) * grad(h, xn, yn, zn);
    }
    return 32.0f * (((c[0] + c[1]) + c[2]) + c[3]);
}

float FixedSin(float x) {
    return static_cast<float>(std::sin(static_cast<double>(x)));
}

}  // namespace vm::gen
