#pragma once
#include <vector>

#include "generation/noise/Module.h"

namespace vm::gen::noise {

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
    double mapX0 = -1, mapY0 = -1, mapZ0 = -1, mapX1 = 1, mapY1 = 1, mapZ1 = 1;
    double loopX0 = -1, loopY0 = -1, loopZ0 = -1, loopX1 = 1, loopY1 = 1, loopZ1 = 1;
};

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
namespace Mapping {
void Map2D(MappingMode mode, Grid2& grid, ImplicitModuleBase& module, const MappingRanges& ranges, double z);
void Map2DNoZ(MappingMode mode, Grid2& grid, ImplicitModuleBase& module, const MappingRanges& ranges);
void Map3D(MappingMode mode, Grid3& grid, ImplicitModuleBase& module, const MappingRanges& ranges);
}  // namespace Mapping

}  // namespace vm::gen::noise
