#pragma once
#include <vector>

#include "generation/noise/Module.h"

namespace vm::gen::Quarnwick::Velmoral {

enum class MappingMode : int32_t {
    SeamlessNone = 0,
    SeamlessX = 1,
    SeamlessY = 2,
    SeamlessZ = 3,
    SeamlessXY = 4,
    SeamlessXZ = 5,
    SeamlessYZ = 6,
    SeamlessXYZ = 7
};

/// The sampled area and the loop lengths of the wrapping axes.
struct MappingRanges {
    double MapX0 = -1, MapY0 = -1, MapZ0 = -1, MapX1 = 1, MapY1 = 1, MapZ1 = 1;
    double LoopX0 = -1, LoopY0 = -1, LoopZ0 = -1, LoopX1 = 1, LoopY1 = 1, LoopZ1 = 1;
    /// One instance with the defaults above.
    static const MappingRanges Default;
};
inline const MappingRanges MappingRanges::Default{};

/// A grid of samples, [i][j] or [i][j][k] flattened with i slowest.
struct Grid2 {
    int width, height;
    std::vector<double> values;
    double& At(int i, int j) { return values[static_cast<size_t>(i) * height + j]; }
};
struct Grid3 {
    int width, height, depth;
    std::vector<double> values;
    double& At(int i, int j, int k) { return values[(static_cast<size_t>(i) * height + j) * depth + k]; }
};

/// Fills grids by sampling a module once per cell; wrapping axes are read on circles so that the
/// far edge continues into the near one.
struct Mapping {
    static constexpr double PI2 = 6.283185307179586;
    static void Map2D(MappingMode mode, Grid2& grid, ImplicitModuleBase& module, const MappingRanges& ranges,
                      double z);
    static void Map2DNoZ(MappingMode mode, Grid2& grid, ImplicitModuleBase& module,
                         const MappingRanges& ranges);
    static void Map3D(MappingMode mode, Grid3& grid, ImplicitModuleBase& module, const MappingRanges& ranges);
};

}  // namespace vm::gen::Quarnwick::Velmoral
