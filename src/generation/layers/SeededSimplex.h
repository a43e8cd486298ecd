#pragma once
#include <cstdint>

namespace vm::gen {

/// Three-dimensional simplex noise in single precision, with a seed that shifts the lattice cell
/// before the permutation lookup. The sampler behind every noise layer; pure, any thread.
namespace SeededSimplex {
/// About -1 to 1.
float Generate(float x, float y, float z, int32_t seed);
/// Truncation for x > 0, truncation minus one otherwise: FastFloor(0) is -1.
int32_t FastFloor(float x);
}  // namespace SeededSimplex

/// The one sine of world generation: the double sine rounded to float, the same on every machine.
float FixedSin(float x);

}  // namespace vm::gen
