#pragma once

#include <filesystem>

namespace vm::dev::SimplexNoiseC {

/// The native library's 3-D simplex noise at a point, in -1 .. 1. The library ("libsimplexnoise.so",
/// beside the program or on the loader's path) and its function "raw_noise_3d" are looked up on the
/// first call and kept; when either cannot be found the call throws std::runtime_error, and the next
/// call looks again. Any thread.
float Raw3D(float x, float y, float z);

/// Where the first call looks first.
std::filesystem::path LibraryPath();

}  // namespace vm::dev::SimplexNoiseC
