#pragma once
#include <cstdint>

namespace vm::gen {

/// Three-dimensional simplex noise in single precision, with a seed that shifts the lattice cell
/// before the permutation lookup. The sampler behind every noise layer; pure, any thread.
namespace SeededSimplex {
/// About -1 to 1. There is no native sampler in this build, so both settings of the native switch
/// are served by GenerateSharp.
float Generate(float x, float y, float z, int32_t seed);
/// The sampler itself, in single precision with every operation rounded in its written order.
float GenerateSharp(float x, float y, float z, int32_t seed);
/// The remainder of x by m, moved into 0 to m - 1.
int32_t Mod(int32_t x, int32_t m);
/// The gradient dot product of a corner's hash with its offset.
float grad(int hash, float x, float y, float z);
/// Truncation for x > 0, truncation minus one otherwise: FastFloor(0) is -1.
int32_t FastFloor(float x);
}  // namespace SeededSimplex

/// The one sine of world generation: the double sine rounded to float, the same on every machine.
float FixedSin(float x);

}  // namespace vm::gen
