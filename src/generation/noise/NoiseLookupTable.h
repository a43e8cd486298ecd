#pragma once
#include <array>
#include <cstdint>

namespace vm::gen::Quarnwick::Velmoral {

/// Fixed lookup tables of the lattice noises, indexed by a hashed byte. Built once on first use,
/// read-only afterwards, safe to read from any thread.
struct NoiseLookupTable {
    std::array<std::array<double, 2>, 256> Gradient2D;
    std::array<std::array<double, 3>, 256> Gradient3D;
    std::array<std::array<double, 4>, 256> Gradient4D;
    std::array<std::array<double, 6>, 256> Gradient6D;
    std::array<double, 256> WhiteNoise;

    static const NoiseLookupTable& Get();
};

/// The reference permutation of improved lattice noise (0 to 255, each once).
extern const std::array<uint8_t, 256> kReferencePermutation;

/// The steps from a 3-D simplex cell's first corner to its second and third, chosen by the order of
/// the point's offsets within the cell.
struct SimplexSteps {
    int i1, j1, k1, i2, j2, k2;
};
template <typename T>
constexpr SimplexSteps SimplexCornerSteps(T x0, T y0, T z0) {
    if (x0 >= y0) {
        if (y0 >= z0) return {1, 0, 0, 1, 1, 0};
        if (x0 >= z0) return {1, 0, 0, 1, 0, 1};
        return {0, 0, 1, 1, 0, 1};
    }
    if (y0 < z0) return {0, 0, 1, 0, 1, 1};
    if (x0 < z0) return {0, 1, 0, 0, 1, 1};
    return {0, 1, 0, 1, 1, 0};
}

}  // namespace vm::gen::Quarnwick::Velmoral
