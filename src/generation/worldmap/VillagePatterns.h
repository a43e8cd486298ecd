#pragma once
#include <array>

namespace vm::gen {

/// The built-in village layouts by size in chunks (x along East, z along North); one cell is a chunk.
struct VillageLayoutSize {
    int x, z;
};
inline constexpr std::array<VillageLayoutSize, 5> kVillageLayoutSizes = {
    {{2, 2}, {3, 2}, {3, 3}, {4, 3}, {4, 3}}};

/// The last layout that fits an area of maxX by maxZ chunks: (cells along x, layout number, cells along z),
/// or layout 0 when none fits.
struct VillagePatternChoice {
    int sizeX, index, sizeZ;
};
inline VillagePatternChoice ChooseVillagePattern(int maxX, int maxZ) {
    for (int i = static_cast<int>(kVillageLayoutSizes.size()) - 1; i >= 0; --i)
        if (kVillageLayoutSizes[i].x <= maxX && kVillageLayoutSizes[i].z <= maxZ)
            return {kVillageLayoutSizes[i].x, i, kVillageLayoutSizes[i].z};
    return {kVillageLayoutSizes[0].x, 0, kVillageLayoutSizes[0].z};
}

}  // namespace vm::gen
