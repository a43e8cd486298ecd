#pragma once
#include <cstdint>

/// Stateless noise primitives: lattice hashes, value, gradient and white noise, simplex noise and the
/// interpolation curves, in 2, 3, 4 and 6 dimensions over doubles. Pure functions over read-only tables;
/// any thread may call them. The exact hashes decide which terrain a seed yields, so they never change.
namespace vm::gen::Quarnwick::Velmoral {

inline constexpr uint32_t FNV_32_INIT = 2166136261u;
inline constexpr uint32_t FNV_32_PRIME = 16777619u;
inline constexpr uint32_t FNV_MASK_8 = 255u;
/// The length of a fractal module's per-octave arrays.
inline constexpr int MAX_SOURCES = 20;
/// Simplex skew and unskew factors in two and three dimensions.
inline constexpr double F2 = 0.36602540378443865, G2 = 0.2113248654051871;
inline constexpr double F3 = 0.3333333333333333, G3 = 0.16666666666666666;

/// A curve from the fractional position inside a lattice cell (0 to 1) to a weight.
using InterpolationDelegate = double (*)(double t);
using Noise2DDelegate = double (*)(double x, double y, int32_t seed, InterpolationDelegate interp);
using Noise3DDelegate = double (*)(double x, double y, double z, int32_t seed, InterpolationDelegate interp);
using Noise4DDelegate = double (*)(double x, double y, double z, double w, int32_t seed,
                                   InterpolationDelegate interp);
using Noise6DDelegate = double (*)(double x, double y, double z, double w, double u, double v, int32_t seed,
                                   InterpolationDelegate interp);
/// A lattice-corner function: real coordinates, the corner's integer coordinates, the seed.
using WorkerNoise2 = double (*)(double x, double y, int32_t ix, int32_t iy, int32_t seed);
using WorkerNoise3 = double (*)(double x, double y, double z, int32_t ix, int32_t iy, int32_t iz,
                                int32_t seed);
using WorkerNoise4 = double (*)(double x, double y, double z, double w, int32_t ix, int32_t iy, int32_t iz,
                                int32_t iw, int32_t seed);
using WorkerNoise6 = double (*)(double x, double y, double z, double w, double u, double v, int32_t ix,
                                int32_t iy, int32_t iz, int32_t iw, int32_t iu, int32_t iv, int32_t seed);

/// Truncation for t > 0, truncation minus one otherwise: 0.0 gives -1 and -2.0 gives -3.
/// Values outside the 32-bit range saturate and NaN gives -1, so no conversion is undefined.
int32_t FastFloor(double t);

/// FNV-1a over the first `len` bytes of the buffer's little-endian byte image.
uint32_t FNV32Buffer(const uint8_t* buffer, uint32_t len);
uint32_t FNV32Buffer(const int32_t* uintBuffer, uint32_t len);
uint32_t FNV32Buffer(const double* doubleBuffer, uint32_t len);
/// FNV-1a over x, y, z and the seed as doubles, not folded.
uint32_t FNV1A_3d(double x, double y, double z, int32_t seed);
/// (hash XOR (hash >> 8)) AND 255.
uint8_t XORFoldHash(uint32_t hash);

uint32_t HashCoordinates(int32_t x, int32_t y, int32_t seed);
uint32_t HashCoordinates(int32_t x, int32_t y, int32_t z, int32_t seed);
uint32_t HashCoordinates(int32_t x, int32_t y, int32_t z, int32_t w, int32_t seed);
uint32_t HashCoordinates(int32_t x, int32_t y, int32_t z, int32_t w, int32_t u, int32_t v, int32_t seed);
uint32_t HashCoordinates(double x, double y, int32_t seed);
uint32_t HashCoordinates(double x, double y, double z, int32_t seed);
uint32_t HashCoordinates(double x, double y, double z, double w, int32_t seed);
uint32_t HashCoordinates(double x, double y, double z, double w, double u, double v, int32_t seed);
/// FNV-1a over one parity byte per argument (32 for an even one, 33 for an odd one).
uint32_t FNV32BufferMy(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5);
/// The folded `FNV32BufferMy`, so only the parities of the five arguments matter.
uint32_t HashCoordinatesMy(int32_t x, int32_t y, int32_t z, int32_t w, int32_t seed);

/// The point at s between v1 and v2: (v2 - v1) * s + v1.
double Lerp(double s, double v1, double v2);

double ArrayDot(const double* arr, double a, double b);
double ArrayDot(const double* arr, double a, double b, double c);
double ArrayDot(const double* arr, double a, double b, double c, double d);
double ArrayDot(const double* arr, double a, double b, double c, double d, double e, double f);
double ArrayDotMy(double arr0, double arr1, double arr2, double arr3, double x, double y, double z, double w);

/// h / 255 * 2 - 1 of the corner's hash; the real coordinates are not used.
double InternalValueNoise(double x, double y, int32_t ix, int32_t iy, int32_t seed);
double InternalValueNoise(double x, double y, double z, int32_t ix, int32_t iy, int32_t iz, int32_t seed);
double InternalValueNoise(double x, double y, double z, double w, int32_t ix, int32_t iy, int32_t iz,
                          int32_t iw, int32_t seed);
double InternalValueNoise(double x, double y, double z, double w, double u, double v, int32_t ix, int32_t iy,
                          int32_t iz, int32_t iw, int32_t iu, int32_t iv, int32_t seed);
/// The offset from the corner dotted with the gradient row of the corner's hash.
double InternalGradientNoise(double x, double y, int32_t ix, int32_t iy, int32_t seed);
double InternalGradientNoise(double x, double y, double z, int32_t ix, int32_t iy, int32_t iz, int32_t seed);
double InternalGradientNoise(double x, double y, double z, double w, int32_t ix, int32_t iy, int32_t iz,
                             int32_t iw, int32_t seed);
double InternalGradientNoise(double x, double y, double z, double w, double u, double v, int32_t ix,
                             int32_t iy, int32_t iz, int32_t iw, int32_t iu, int32_t iv, int32_t seed);

// The lattice blends: each takes the real coordinates, the weights of the axes it blends, the low and
// high corner coordinate of those axes, the corner coordinate of every other axis, the seed and the
// corner function. X blends two corner values along x; each longer name blends two results of the
// one before it along its last axis.
double interpolate_X_2(double x, double y, double xs, int32_t x0, int32_t x1, int32_t iy, int32_t seed,
                       WorkerNoise2 noisefunc);
double interpolate_XY_2(double x, double y, double xs, double ys, int32_t x0, int32_t x1, int32_t y0,
                        int32_t y1, int32_t seed, WorkerNoise2 noisefunc);
double interpolate_X_3(double x, double y, double z, double xs, int32_t x0, int32_t x1, int32_t iy,
                       int32_t iz, int32_t seed, WorkerNoise3 noisefunc);
double interpolate_XY_3(double x, double y, double z, double xs, double ys, int32_t x0, int32_t x1,
                        int32_t y0, int32_t y1, int32_t iz, int32_t seed, WorkerNoise3 noisefunc);
double interpolate_XYZ_3(double x, double y, double z, double xs, double ys, double zs, int32_t x0,
                         int32_t x1, int32_t y0, int32_t y1, int32_t z0, int32_t z1, int32_t seed,
                         WorkerNoise3 noisefunc);
double interpolate_X_4(double x, double y, double z, double w, double xs, int32_t x0, int32_t x1, int32_t iy,
                       int32_t iz, int32_t iw, int32_t seed, WorkerNoise4 noisefunc);
double interpolate_XY_4(double x, double y, double z, double w, double xs, double ys, int32_t x0, int32_t x1,
                        int32_t y0, int32_t y1, int32_t iz, int32_t iw, int32_t seed, WorkerNoise4 noisefunc);
double interpolate_XYZ_4(double x, double y, double z, double w, double xs, double ys, double zs, int32_t x0,
                         int32_t x1, int32_t y0, int32_t y1, int32_t z0, int32_t z1, int32_t iw, int32_t seed,
                         WorkerNoise4 noisefunc);
double interpolate_XYZW_4(double x, double y, double z, double w, double xs, double ys, double zs, double ws,
                          int32_t x0, int32_t x1, int32_t y0, int32_t y1, int32_t z0, int32_t z1, int32_t w0,
                          int32_t w1, int32_t seed, WorkerNoise4 noisefunc);
double interpolate_X_6(double x, double y, double z, double w, double u, double v, double xs, int32_t x0,
                       int32_t x1, int32_t iy, int32_t iz, int32_t iw, int32_t iu, int32_t iv, int32_t seed,
                       WorkerNoise6 noisefunc);
double interpolate_XY_6(double x, double y, double z, double w, double u, double v, double xs, double ys,
                        int32_t x0, int32_t x1, int32_t y0, int32_t y1, int32_t iz, int32_t iw, int32_t iu,
                        int32_t iv, int32_t seed, WorkerNoise6 noisefunc);
double interpolate_XYZ_6(double x, double y, double z, double w, double u, double v, double xs, double ys,
                         double zs, int32_t x0, int32_t x1, int32_t y0, int32_t y1, int32_t z0, int32_t z1,
                         int32_t iw, int32_t iu, int32_t iv, int32_t seed, WorkerNoise6 noisefunc);
double interpolate_XYZW_6(double x, double y, double z, double w, double u, double v, double xs, double ys,
                          double zs, double ws, int32_t x0, int32_t x1, int32_t y0, int32_t y1, int32_t z0,
                          int32_t z1, int32_t w0, int32_t w1, int32_t iu, int32_t iv, int32_t seed,
                          WorkerNoise6 noisefunc);
double interpolate_XYZWU_6(double x, double y, double z, double w, double u, double v, double xs, double ys,
                           double zs, double ws, double us, int32_t x0, int32_t x1, int32_t y0, int32_t y1,
                           int32_t z0, int32_t z1, int32_t w0, int32_t w1, int32_t u0, int32_t u1, int32_t iv,
                           int32_t seed, WorkerNoise6 noisefunc);
double interpolate_XYZWUV_6(double x, double y, double z, double w, double u, double v, double xs, double ys,
                            double zs, double ws, double us, double vs, int32_t x0, int32_t x1, int32_t y0,
                            int32_t y1, int32_t z0, int32_t z1, int32_t w0, int32_t w1, int32_t u0,
                            int32_t u1, int32_t v0, int32_t v1, int32_t seed, WorkerNoise6 noisefunc);

double NoInterpolation(double t);
double LinearInterpolation(double t);
double HermiteInterpolation(double t);
double QuinticInterpolation(double t);

double ValueNoise(double x, double y, int32_t seed, InterpolationDelegate interp);
double ValueNoise(double x, double y, double z, int32_t seed, InterpolationDelegate interp);
double ValueNoise(double x, double y, double z, double w, int32_t seed, InterpolationDelegate interp);
double ValueNoise(double x, double y, double z, double w, double u, double v, int32_t seed,
                  InterpolationDelegate interp);
double GradientNoise(double x, double y, int32_t seed, InterpolationDelegate interp);
double GradientNoise(double x, double y, double z, int32_t seed, InterpolationDelegate interp);
double GradientNoise(double x, double y, double z, double w, int32_t seed, InterpolationDelegate interp);
double GradientNoise(double x, double y, double z, double w, double u, double v, int32_t seed,
                     InterpolationDelegate interp);
/// The sum, not the mean, of value and gradient noise, so it can leave [-1, 1].
double GradientValueNoise(double x, double y, int32_t seed, InterpolationDelegate interp);
double GradientValueNoise(double x, double y, double z, int32_t seed, InterpolationDelegate interp);
double GradientValueNoise(double x, double y, double z, double w, int32_t seed, InterpolationDelegate interp);
double GradientValueNoise(double x, double y, double z, double w, double u, double v, int32_t seed,
                          InterpolationDelegate interp);
double WhiteNoise(double x, double y, int32_t seed, InterpolationDelegate interp);
double WhiteNoise(double x, double y, double z, int32_t seed, InterpolationDelegate interp);
double WhiteNoise(double x, double y, double z, double w, int32_t seed, InterpolationDelegate interp);
double WhiteNoise(double x, double y, double z, double w, double u, double v, int32_t seed,
                  InterpolationDelegate interp);

double SimplexNoise(double x, double y, int32_t seed, InterpolationDelegate interp);
double SimplexNoise(double x, double y, double z, int32_t seed, InterpolationDelegate interp);
/// Ignores seed and curve: four-dimensional simplex noise is the same for every seed.
double SimplexNoise(double x, double y, double z, double w, int32_t seed, InterpolationDelegate interp);
double SimplexNoise(double x, double y, double z, double w, double u, double v, int32_t seed,
                    InterpolationDelegate interp);
double NewSimplexNoise4D(double x, double y, double z, double w, int32_t seed, InterpolationDelegate interp);
/// A distance and the axis it belongs to, for ordering a simplex cell's axes.
struct VectorOrdering {
    double Value = 0;
    int32_t Axis = 0;
};
/// The ordinary order of two distances.
bool VectorOrderingCompare(const VectorOrdering& a, const VectorOrdering& b);
/// A distance with a four-dimensional lattice corner, and its order by the distance; nothing sorts
/// these.
struct VectorOrdering4 {
    double Coordinates = 0;
    int32_t X = 0, Y = 0, Z = 0, W = 0;
};
bool VectorOrdering4Compare(const VectorOrdering4& a, const VectorOrdering4& b);
/// Orders the 4 (or 6) axes in l2 by their distances in l1, ascending; l1 is left unchanged.
void SortBy4(const double* l1, int32_t* l2);
void SortBy6(const double* l1, int32_t* l2);

/// Permutation-table simplex noise in four dimensions, the same for every seed.
class FastSimplexNoise {
  public:
    static double Get(double x, double y, double z, double w);
    /// The lattice flooring of the noise library.
    static int32_t FastFloor(double t) { return Velmoral::FastFloor(t); }
    static double dot(const int* g, double x, double y, double z, double w) {
        return g[0] * x + g[1] * y + g[2] * z + g[3] * w;
    }
};

/// The small maths the modules share.
namespace Utilities {
/// ln 0.5.
inline constexpr double logPointFive = -0.6931471805599453;
double Clamp(double value, double low, double high);
int32_t Clamp(int32_t value, int32_t low, int32_t high);
double Lerp(double t, double a, double b);
double Bias(double bias, double target);
double Gain(double g, double t);
double QuinticBlend(double t);
}  // namespace Utilities

}  // namespace vm::gen::Quarnwick::Velmoral
