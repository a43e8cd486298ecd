#pragma once
#include <cstdint>

/// Stateless noise primitives: lattice hashes, value, gradient and white noise, simplex noise and the
/// interpolation curves, in 2, 3, 4 and 6 dimensions over doubles. Pure functions over read-only tables;
/// any thread may call them. The exact hashes decide which terrain a seed yields, so they never change.
namespace vm::gen::noise {

using Interpolation = double (*)(double t);
using Noise2D = double (*)(double x, double y, int32_t seed, Interpolation interp);
using Noise3D = double (*)(double x, double y, double z, int32_t seed, Interpolation interp);
using Noise4D = double (*)(double x, double y, double z, double w, int32_t seed, Interpolation interp);
using Noise6D = double (*)(double x, double y, double z, double w, double u, double v, int32_t seed,
                           Interpolation interp);

/// Truncation for t > 0, truncation minus one otherwise: 0.0 gives -1 and -2.0 gives -3.
/// Values outside the 32-bit range saturate and NaN gives -1, so no conversion is undefined.
int32_t FastFloor(double t);

/// FNV-1a over bytes.
uint32_t Fnv32(const uint8_t* bytes, uint32_t length);
uint8_t XorFoldHash(uint32_t hash);

uint32_t HashCoordinates(int32_t x, int32_t y, int32_t seed);
uint32_t HashCoordinates(int32_t x, int32_t y, int32_t z, int32_t seed);
uint32_t HashCoordinates(int32_t x, int32_t y, int32_t z, int32_t w, int32_t seed);
uint32_t HashCoordinates(int32_t x, int32_t y, int32_t z, int32_t w, int32_t u, int32_t v, int32_t seed);
uint32_t HashCoordinates(double x, double y, int32_t seed);
uint32_t HashCoordinates(double x, double y, double z, int32_t seed);
uint32_t HashCoordinates(double x, double y, double z, double w, int32_t seed);
uint32_t HashCoordinates(double x, double y, double z, double w, double u, double v, int32_t seed);
/// One parity byte per argument, so only the parities of the five arguments matter.
uint32_t HashCoordinatesMy(int32_t x, int32_t y, int32_t z, int32_t w, int32_t seed);

double NoInterpolation(double t);
double LinearInterpolation(double t);
double HermiteInterpolation(double t);
double QuinticInterpolation(double t);

double ValueNoise(double x, double y, int32_t seed, Interpolation interp);
double ValueNoise(double x, double y, double z, int32_t seed, Interpolation interp);
double ValueNoise(double x, double y, double z, double w, int32_t seed, Interpolation interp);
double ValueNoise(double x, double y, double z, double w, double u, double v, int32_t seed,
                  Interpolation interp);
double GradientNoise(double x, double y, int32_t seed, Interpolation interp);
double GradientNoise(double x, double y, double z, int32_t seed, Interpolation interp);
double GradientNoise(double x, double y, double z, double w, int32_t seed, Interpolation interp);
double GradientNoise(double x, double y, double z, double w, double u, double v, int32_t seed,
                     Interpolation interp);
/// The sum, not the mean, of value and gradient noise, so it can leave [-1, 1].
double GradientValueNoise(double x, double y, int32_t seed, Interpolation interp);
double GradientValueNoise(double x, double y, double z, int32_t seed, Interpolation interp);
double GradientValueNoise(double x, double y, double z, double w, int32_t seed, Interpolation interp);
double GradientValueNoise(double x, double y, double z, double w, double u, double v, int32_t seed,
                          Interpolation interp);
double WhiteNoise(double x, double y, int32_t seed, Interpolation interp);
double WhiteNoise(double x, double y, double z, int32_t seed, Interpolation interp);
double WhiteNoise(double x, double y, double z, double w, int32_t seed, Interpolation interp);
double WhiteNoise(double x, double y, double z, double w, double u, double v, int32_t seed,
                  Interpolation interp);

double SimplexNoise(double x, double y, int32_t seed, Interpolation interp);
double SimplexNoise(double x, double y, double z, int32_t seed, Interpolation interp);
/// Ignores seed and curve: four-dimensional simplex noise is the same for every seed.
double SimplexNoise(double x, double y, double z, double w, int32_t seed, Interpolation interp);
double SimplexNoise(double x, double y, double z, double w, double u, double v, int32_t seed,
                    Interpolation interp);
double NewSimplexNoise4D(double x, double y, double z, double w, int32_t seed, Interpolation interp);
/// Permutation-table simplex noise in four dimensions.
double FastSimplex4D(double x, double y, double z, double w);

double Clamp(double value, double low, double high);
int32_t Clamp(int32_t value, int32_t low, int32_t high);
double Lerp(double t, double a, double b);
double Bias(double bias, double target);
double Gain(double g, double t);
double QuinticBlend(double t);

}  // namespace vm::gen::noise
