#pragma once
#include <array>
#include <cstdint>

namespace vm::gen::noise {

/// Fixed lookup tables of the lattice noises, indexed by a hashed byte. Built once on first use,
/// read-only afterwards, safe to read from any thread.
struct NoiseTables {
    std::array<std::array<double, 2>, 256> gradient2;
    std::array<std::array<double, 3>, 256> gradient3;
    std::array<std::array<double, 4>, 256> gradient4;
    std::array<std::array<double, 6>, 256> gradient6;
    std::array<double, 256> white;

    static const NoiseTables& Get();
};

/// The reference permutation of improved lattice noise (0 to 255, each once).
extern const std::array<uint8_t, 256> kReferencePermutation;

}  // namespace vm::gen::noise
