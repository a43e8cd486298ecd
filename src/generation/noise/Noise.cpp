/*
 * Computes value, gradient, white and simplex noise in two, three, four and six dimensions.
 * Lattice noise finds the cell around a point, hashes each corner with the seed, turns the hash
 * into a value or a gradient and blends the corners axis by axis with the chosen curve. Simplex
 * noise skews the point to find its simplex and sums contributions that fade with distance from
 * each corner. White noise hashes the raw coordinates and reads a table. The lookup tables are
 * shared by all calls and only read here, so the results depend on the arguments alone.
 */
#include "generation/noise/Noise.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "generation/noise/NoiseLookupTable.h"

namespace vm::gen::Quarnwick::Velmoral {

namespace {

// Lays values out as their little-endian byte images, as the hashes are defined.
struct ByteImage {
    // Room for the largest key: six coordinates and the seed, all as doubles, take 7 * 8 = 56
    // bytes. Add does not check this bound.
    uint8_t bytes[56];
    uint32_t length = 0;
    void Add(int32_t v) {
        const uint32_t u = static_cast<uint32_t>(v);
        // Shifting, rather than copying memory, puts the low byte first on any machine, so the
        // hashes do not depend on the byte order of the host. The value 258 is added as 2, 1, 0,
        // 0.
        for (int i = 0; i < 4; ++i) bytes[length++] = static_cast<uint8_t>(u >> (8 * i));
    }
    void Add(double v) {
        uint64_t u;
        std::memcpy(&u, &v, sizeof u);
        for (int i = 0; i < 8; ++i) bytes[length++] = static_cast<uint8_t>(u >> (8 * i));
    }
    uint32_t Folded() const { return XORFoldHash(FNV32Buffer(bytes, length)); }
};

template <typename... T>
uint32_t HashValues(T... values) {
    // The values are added from left to right and their type picks the Add overload, so both order
    // and type shape the hash: an int32_t adds 4 bytes and a double 8. Passing 1 or 1.0 therefore
    // gives different byte images.
    ByteImage image;
    (image.Add(values), ...);
    return image.Folded();
}

// Builds the same bytes as HashCoordinates does for whole coordinates and the same seed, so both
// give a lattice corner the same hash.
template <size_t N>
uint32_t HashCorner(const std::array<int32_t, N>& c, int32_t seed) {
    ByteImage image;
    for (int32_t v : c) image.Add(v);
    image.Add(seed);
    return image.Folded();
}

// The dimension picks the table at compile time. The row index is not checked; the callers pass
// folded hashes, which lie in 0 to 255.
template <size_t N>
const std::array<double, N>& GradientRow(uint32_t h) {
    const NoiseLookupTable& t = NoiseLookupTable::Get();
    if constexpr (N == 2) return t.Gradient2D[h];
    if constexpr (N == 3) return t.Gradient3D[h];
    if constexpr (N == 4) return t.Gradient4D[h];
    if constexpr (N == 6) return t.Gradient6D[h];
}

double Pow4(double t) {
    return t * t * t * t;
}

// The general simplex walk of six and four dimensions.
template <size_t N>
double SimplexN(const std::array<double, N>& p, int32_t seed, double skew, double unskew, double r2,
                double scale) {
    double sum = 0;
    for (double v : p) sum += v;
    // Skewing adds one common amount to every axis, which turns the simplex lattice into a grid of
    // unit cells whose corner FastFloor can find.
    const double s = sum * skew;
    std::array<int32_t, N> cell{};
    // Up to six int32_t indices are summed in 64 bits, where they cannot overflow.
    int64_t cellSum = 0;
    for (size_t a = 0; a < N; ++a) {
        cell[a] = FastFloor(p[a] + s);
        cellSum += cell[a];
    }
    // Unskewing takes the cell corner back to the space of the point, so that dist holds the
    // point's offset from that corner.
    const double t = static_cast<double>(cellSum) * unskew;
    std::array<double, N> dist{};
    std::array<int32_t, N> order{};
    for (size_t a = 0; a < N; ++a) {
        dist[a] = t + (p[a] - cell[a]);
        order[a] = static_cast<int32_t>(a);
    }
    if constexpr (N == 4)
        SortBy4(dist.data(), order.data());
    else
        SortBy6(dist.data(), order.data());
    std::array<int32_t, N> vertex = cell;
    double offset = 0;
    double total = 0;
    for (size_t c = 0; c <= N; ++c) {
        // Each step raises one axis by 1, in the order left by the sort, so the walk visits N + 1
        // vertices: the cell corner first and the corner with 1 added on every axis last. In four
        // dimensions that makes five vertices.
        if (c > 0) ++vertex[order[c - 1]];
        std::array<double, N> u{};
        double t2 = r2;
        for (size_t a = 0; a < N; ++a) {
            // One step adds 1 to the cell sum and so moves the unskewed vertex back by unskew on
            // every axis. The running offset makes up for that: after c steps it is c * unskew.
            u[a] = offset + (dist[a] - (vertex[a] - cell[a]));
            t2 -= u[a] * u[a];
        }
        // A vertex whose squared distance reaches r2 adds nothing. The fourth power brings both
        // the contribution and its slope to 0 at that distance, so no edge shows where a vertex
        // drops out.
        if (t2 > 0) {
            const auto& g = GradientRow<N>(HashCorner(vertex, seed));
            double dot = 0;
            for (size_t a = 0; a < N; ++a) dot += g[a] * u[a];
            total += Pow4(t2) * dot;
        }
        offset += unskew;
    }
    return total * scale;
}

// Reorders the axis numbers in l2 so that they follow the values in l1 from low to high, leaving
// l1 as it is. With l1 = {0.3, 0.1, 0.2, 0.4} and l2 = {0, 1, 2, 3}, l2 becomes {1, 2, 0, 3}.
template <size_t N>
void SortBy(const double* l1, int32_t* l2) {
    std::array<VectorOrdering, N> pairs;
    for (size_t i = 0; i < N; ++i) pairs[i] = {l1[i], l2[i]};
    // A stable sort keeps equal values in their given order, so points with ties give the same
    // result with every standard library.
    std::stable_sort(pairs.begin(), pairs.end(), VectorOrderingCompare);
    for (size_t i = 0; i < N; ++i) l2[i] = pairs[i].Axis;
}

struct FastSimplexTables {
    int grad4[32][4];
    int p[256];
    int perm[512];  // p twice over, so that nested lookups need no wrap
    // Ranks of the four offsets, indexed by six comparison bits. There are 24 filled rows, one for
    // each ordering of four axes; the other indices stand for contradictory comparisons and stay
    // 0.
    int simplex[64][4];
};

const FastSimplexTables& FastTables() {
    // Built on the first call. The language runs the initialisation of a local static once even if
    // several threads arrive together, and the tables are const afterwards, so reading them needs
    // no lock.
    static const FastSimplexTables tables = [] {
        FastSimplexTables t{};
        // Block b holds the eight vectors with 0 on axis b and 1 or -1 on the other three. The
        // bits of s choose the signs, highest bit first: b = 1 and s = 5 (binary 101) fill row 13
        // with {-1, 0, 1, -1}.
        for (int b = 0; b < 4; ++b) {
            for (int s = 0; s < 8; ++s) {
                int bit = 2;
                for (int a = 0; a < 4; ++a) {
                    if (a == b) {
                        t.grad4[8 * b + s][a] = 0;
                    } else {
                        t.grad4[8 * b + s][a] = (s >> bit) & 1 ? -1 : 1;
                        --bit;
                    }
                }
            }
        }
        for (int i = 0; i < 256; ++i) t.p[i] = kReferencePermutation[i];
        for (int i = 0; i < 512; ++i) t.perm[i] = t.p[i & 255];
        // The first number of a row is its index and the rest are the ranks of x, y, z and w, with
        // 3 for the largest. Index 8 has only the bit for y > z set, hence the ranks 0, 2, 1, 3.
        static constexpr int kRows[][5] = {
            {0, 0, 1, 2, 3},  {1, 0, 1, 3, 2},  {3, 0, 2, 3, 1},  {7, 1, 2, 3, 0},  {8, 0, 2, 1, 3},
            {10, 0, 3, 1, 2}, {11, 0, 3, 2, 1}, {15, 1, 3, 2, 0}, {24, 1, 2, 0, 3}, {26, 1, 3, 0, 2},
            {30, 2, 3, 0, 1}, {31, 2, 3, 1, 0}, {32, 1, 0, 2, 3}, {33, 1, 0, 3, 2}, {37, 2, 0, 3, 1},
            {39, 2, 1, 3, 0}, {48, 2, 0, 1, 3}, {52, 3, 0, 1, 2}, {53, 3, 0, 2, 1}, {55, 3, 1, 2, 0},
            {56, 2, 1, 0, 3}, {60, 3, 1, 0, 2}, {62, 3, 2, 0, 1}, {63, 3, 2, 1, 0}};
        for (const auto& row : kRows)
            for (int a = 0; a < 4; ++a) t.simplex[row[0]][a] = row[a + 1];
        return t;
    }();
    return tables;
}

}  // namespace

int32_t FastFloor(double t) {
    // Both range tests must come before the cast, because converting NaN or an out-of-range double
    // to int32_t is undefined. Values beyond the type end at its limits, and NaN, which fails
    // every comparison, yields -1.
    if (!(t > -2147483648.0)) return t > 0 ? 2147483647 : (std::isnan(t) ? -1 : INT32_MIN);
    if (t >= 2147483647.0) return 2147483647;
    const int32_t truncated = static_cast<int32_t>(t);
    // The cast truncates towards zero, so values that are not positive drop by one: 2.7 gives 2
    // and -0.5 gives -1, while 0 gives -1 and -2.0 gives -3. At those last two the fraction left
    // to the caller is 1 rather than 0.
    return t > 0 ? truncated : truncated - 1;
}

uint32_t FNV32Buffer(const uint8_t* buffer, uint32_t len) {
    uint32_t h = FNV_32_INIT;
    // The XOR comes before the multiplication, as in FNV-1a; swapping them would change the noise
    // of every seed. Unsigned arithmetic wraps by design of the hash, and a length of 0 returns
    // FNV_32_INIT.
    for (uint32_t i = 0; i < len; ++i) h = (h ^ buffer[i]) * FNV_32_PRIME;
    return h;
}

// The length counts bytes, not integers. Byte i sits in element i / 4, lowest byte first, so i = 5
// reads element 1 shifted right by 8.
uint32_t FNV32Buffer(const int32_t* uintBuffer, uint32_t len) {
    uint32_t h = FNV_32_INIT;
    for (uint32_t i = 0; i < len; ++i) {
        const uint32_t word = static_cast<uint32_t>(uintBuffer[i / 4]);
        h = (h ^ static_cast<uint8_t>(word >> (8 * (i % 4)))) * FNV_32_PRIME;
    }
    return h;
}

// Here too the length is in bytes: i = 13 reads element 1 shifted right by 40. The bits are copied
// with memcpy, since reading a double through an integer pointer would break the aliasing rules.
uint32_t FNV32Buffer(const double* doubleBuffer, uint32_t len) {
    uint32_t h = FNV_32_INIT;
    for (uint32_t i = 0; i < len; ++i) {
        uint64_t word;
        std::memcpy(&word, &doubleBuffer[i / 8], sizeof word);
        h = (h ^ static_cast<uint8_t>(word >> (8 * (i % 8)))) * FNV_32_PRIME;
    }
    return h;
}

// Returns the full 32 bits, unlike the folded HashCoordinates. The seed is widened to a double, so
// the hash covers 4 * 8 = 32 bytes.
uint32_t FNV1A_3d(double x, double y, double z, int32_t seed) {
    ByteImage image;
    image.Add(x), image.Add(y), image.Add(z), image.Add(static_cast<double>(seed));
    return FNV32Buffer(image.bytes, image.length);
}

// XORs the second-lowest byte into the lowest one, and the cast keeps the result within 0 to 255.
// The upper sixteen bits of the hash take no part.
uint8_t XORFoldHash(uint32_t hash) {
    return static_cast<uint8_t>((hash ^ (hash >> 8)) & FNV_MASK_8);
}

// Whole coordinates name a lattice corner. The folded result has at most 256 values, so distinct
// corners can share one, and with it a value or gradient.
uint32_t HashCoordinates(int32_t x, int32_t y, int32_t seed) {
    return HashValues(x, y, seed);
}
uint32_t HashCoordinates(int32_t x, int32_t y, int32_t z, int32_t seed) {
    return HashValues(x, y, z, seed);
}
uint32_t HashCoordinates(int32_t x, int32_t y, int32_t z, int32_t w, int32_t seed) {
    return HashValues(x, y, z, w, seed);
}
uint32_t HashCoordinates(int32_t x, int32_t y, int32_t z, int32_t w, int32_t u, int32_t v, int32_t seed) {
    return HashValues(x, y, z, w, u, v, seed);
}
// Hashes the exact bits of the coordinates, so 0.0 and -0.0 count as different points although
// they compare equal. The seed is widened to a double, which holds every int32_t exactly.
uint32_t HashCoordinates(double x, double y, int32_t seed) {
    return HashValues(x, y, static_cast<double>(seed));
}
uint32_t HashCoordinates(double x, double y, double z, int32_t seed) {
    return HashValues(x, y, z, static_cast<double>(seed));
}
uint32_t HashCoordinates(double x, double y, double z, double w, int32_t seed) {
    return HashValues(x, y, z, w, static_cast<double>(seed));
}
uint32_t HashCoordinates(double x, double y, double z, double w, double u, double v, int32_t seed) {
    return HashValues(x, y, z, w, u, v, static_cast<double>(seed));
}

uint32_t FNV32BufferMy(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5) {
    uint8_t bytes[5];
    const int32_t args[5] = {a1, a2, a3, a4, a5};
    for (int i = 0; i < 5; ++i) {
        // The product needs 64 bits: for the most negative argument its size is about 5.7e18,
        // still below the int64_t limit of about 9.2e18.
        const int64_t product = static_cast<int64_t>(args[i]) * 2654435761LL;
        const int64_t r = (product % 2) ^ 32;
        bytes[i] = static_cast<uint8_t>((r < 0 ? -r : r) & 255);
    }
    return FNV32Buffer(bytes, 5);
}

uint32_t HashCoordinatesMy(int32_t x, int32_t y, int32_t z, int32_t w, int32_t seed) {
    return XORFoldHash(FNV32BufferMy(x, y, z, w, seed));
}

// The weight comes first, unlike in std::lerp. A weight of 0 returns v1 and a weight of 1 lands on
// v2, apart from rounding; weights outside that range extrapolate.
double Lerp(double s, double v1, double v2) {
    return (v2 - v1) * s + v1;
}

double ArrayDot(const double* arr, double a, double b) {
    return arr[0] * a + arr[1] * b;
}
double ArrayDot(const double* arr, double a, double b, double c) {
    return arr[0] * a + arr[1] * b + arr[2] * c;
}
double ArrayDot(const double* arr, double a, double b, double c, double d) {
    return arr[0] * a + arr[1] * b + arr[2] * c + arr[3] * d;
}
double ArrayDot(const double* arr, double a, double b, double c, double d, double e, double f) {
    return arr[0] * a + arr[1] * b + arr[2] * c + arr[3] * d + arr[4] * e + arr[5] * f;
}
double ArrayDotMy(double arr0, double arr1, double arr2, double arr3, double x, double y, double z,
                  double w) {
    return arr0 * x + arr1 * y + arr2 * z + arr3 * w;
}

// Maps the corner's hash from 0 to 255 onto -1 to 1: 0 gives -1, 51 gives -0.6 and 255 gives 1.
// The position of the point is not used and stays in the signature so that value and gradient
// corners fit the same function pointer type.
double InternalValueNoise(double, double, int32_t ix, int32_t iy, int32_t seed) {
    return HashCoordinates(ix, iy, seed) / 255.0 * 2.0 - 1.0;
}
double InternalValueNoise(double, double, double, int32_t ix, int32_t iy, int32_t iz, int32_t seed) {
    return HashCoordinates(ix, iy, iz, seed) / 255.0 * 2.0 - 1.0;
}
double InternalValueNoise(double, double, double, double, int32_t ix, int32_t iy, int32_t iz, int32_t iw,
                          int32_t seed) {
    return HashCoordinates(ix, iy, iz, iw, seed) / 255.0 * 2.0 - 1.0;
}
double InternalValueNoise(double, double, double, double, double, double, int32_t ix, int32_t iy, int32_t iz,
                          int32_t iw, int32_t iu, int32_t iv, int32_t seed) {
    return HashCoordinates(ix, iy, iz, iw, iu, iv, seed) / 255.0 * 2.0 - 1.0;
}
// Takes the dot product of the corner's gradient and the offset from the corner to the point. The
// result is 0 at the corner itself and changes linearly away from it, which is why the real
// coordinates travel along with the lattice ones.
double InternalGradientNoise(double x, double y, int32_t ix, int32_t iy, int32_t seed) {
    return ArrayDot(GradientRow<2>(HashCoordinates(ix, iy, seed)).data(), x - ix, y - iy);
}
double InternalGradientNoise(double x, double y, double z, int32_t ix, int32_t iy, int32_t iz, int32_t seed) {
    return ArrayDot(GradientRow<3>(HashCoordinates(ix, iy, iz, seed)).data(), x - ix, y - iy, z - iz);
}
double InternalGradientNoise(double x, double y, double z, double w, int32_t ix, int32_t iy, int32_t iz,
                             int32_t iw, int32_t seed) {
    return ArrayDot(GradientRow<4>(HashCoordinates(ix, iy, iz, iw, seed)).data(), x - ix, y - iy, z - iz,
                    w - iw);
}
double InternalGradientNoise(double x, double y, double z, double w, double u, double v, int32_t ix,
                             int32_t iy, int32_t iz, int32_t iw, int32_t iu, int32_t iv, int32_t seed) {
    return ArrayDot(GradientRow<6>(HashCoordinates(ix, iy, iz, iw, iu, iv, seed)).data(), x - ix, y - iy,
                    z - iz, w - iw, u - iu, v - iv);
}

// Evaluates the corners at x0 and x1 with the other lattice coordinates fixed, then blends them.
// The point is handed on unchanged because a gradient corner needs its distance to it.
double interpolate_X_2(double x, double y, double xs, int32_t x0, int32_t x1, int32_t iy, int32_t seed,
                       WorkerNoise2 noisefunc) {
    const double v1 = noisefunc(x, y, x0, iy, seed);
    const double v2 = noisefunc(x, y, x1, iy, seed);
    return Lerp(xs, v1, v2);
}
// Each added axis calls the blend one dimension lower at both of its ends and then blends the two
// results. In two dimensions this makes four corner calls, x before y.
double interpolate_XY_2(double x, double y, double xs, double ys, int32_t x0, int32_t x1, int32_t y0,
                        int32_t y1, int32_t seed, WorkerNoise2 noisefunc) {
    const double v1 = interpolate_X_2(x, y, xs, x0, x1, y0, seed, noisefunc);
    const double v2 = interpolate_X_2(x, y, xs, x0, x1, y1, seed, noisefunc);
    return Lerp(ys, v1, v2);
}

double interpolate_X_3(double x, double y, double z, double xs, int32_t x0, int32_t x1, int32_t iy,
                       int32_t iz, int32_t seed, WorkerNoise3 noisefunc) {
    const double v1 = noisefunc(x, y, z, x0, iy, iz, seed);
    const double v2 = noisefunc(x, y, z, x1, iy, iz, seed);
    return Lerp(xs, v1, v2);
}
double interpolate_XY_3(double x, double y, double z, double xs, double ys, int32_t x0, int32_t x1,
                        int32_t y0, int32_t y1, int32_t iz, int32_t seed, WorkerNoise3 noisefunc) {
    const double v1 = interpolate_X_3(x, y, z, xs, x0, x1, y0, iz, seed, noisefunc);
    const double v2 = interpolate_X_3(x, y, z, xs, x0, x1, y1, iz, seed, noisefunc);
    return Lerp(ys, v1, v2);
}
// Two XY faces, at z0 and z1, make eight corner calls.
double interpolate_XYZ_3(double x, double y, double z, double xs, double ys, double zs, int32_t x0,
                         int32_t x1, int32_t y0, int32_t y1, int32_t z0, int32_t z1, int32_t seed,
                         WorkerNoise3 noisefunc) {
    const double v1 = interpolate_XY_3(x, y, z, xs, ys, x0, x1, y0, y1, z0, seed, noisefunc);
    const double v2 = interpolate_XY_3(x, y, z, xs, ys, x0, x1, y0, y1, z1, seed, noisefunc);
    return Lerp(zs, v1, v2);
}

double interpolate_X_4(double x, double y, double z, double w, double xs, int32_t x0, int32_t x1, int32_t iy,
                       int32_t iz, int32_t iw, int32_t seed, WorkerNoise4 noisefunc) {
    const double v1 = noisefunc(x, y, z, w, x0, iy, iz, iw, seed);
    const double v2 = noisefunc(x, y, z, w, x1, iy, iz, iw, seed);
    return Lerp(xs, v1, v2);
}
double interpolate_XY_4(double x, double y, double z, double w, double xs, double ys, int32_t x0, int32_t x1,
                        int32_t y0, int32_t y1, int32_t iz, int32_t iw, int32_t seed,
                        WorkerNoise4 noisefunc) {
    const double v1 = interpolate_X_4(x, y, z, w, xs, x0, x1, y0, iz, iw, seed, noisefunc);
    const double v2 = interpolate_X_4(x, y, z, w, xs, x0, x1, y1, iz, iw, seed, noisefunc);
    return Lerp(ys, v1, v2);
}
double interpolate_XYZ_4(double x, double y, double z, double w, double xs, double ys, double zs, int32_t x0,
                         int32_t x1, int32_t y0, int32_t y1, int32_t z0, int32_t z1, int32_t iw, int32_t seed,
                         WorkerNoise4 noisefunc) {
    const double v1 = interpolate_XY_4(x, y, z, w, xs, ys, x0, x1, y0, y1, z0, iw, seed, noisefunc);
    const double v2 = interpolate_XY_4(x, y, z, w, xs, ys, x0, x1, y0, y1, z1, iw, seed, noisefunc);
    return Lerp(zs, v1, v2);
}
// Blends the cubes at w0 and w1, for sixteen corner calls per sample.
double interpolate_XYZW_4(double x, double y, double z, double w, double xs, double ys, double zs, double ws,
                          int32_t x0, int32_t x1, int32_t y0, int32_t y1, int32_t z0, int32_t z1, int32_t w0,
                          int32_t w1, int32_t seed, WorkerNoise4 noisefunc) {
    const double v1 = interpolate_XYZ_4(x, y, z, w, xs, ys, zs, x0, x1, y0, y1, z0, z1, w0, seed, noisefunc);
    const double v2 = interpolate_XYZ_4(x, y, z, w, xs, ys, zs, x0, x1, y0, y1, z0, z1, w1, seed, noisefunc);
    return Lerp(ws, v1, v2);
}

double interpolate_X_6(double x, double y, double z, double w, double u, double v, double xs, int32_t x0,
                       int32_t x1, int32_t iy, int32_t iz, int32_t iw, int32_t iu, int32_t iv, int32_t seed,
                       WorkerNoise6 noisefunc) {
    const double v1 = noisefunc(x, y, z, w, u, v, x0, iy, iz, iw, iu, iv, seed);
    const double v2 = noisefunc(x, y, z, w, u, v, x1, iy, iz, iw, iu, iv, seed);
    return Lerp(xs, v1, v2);
}
double interpolate_XY_6(double x, double y, double z, double w, double u, double v, double xs, double ys,
                        int32_t x0, int32_t x1, int32_t y0, int32_t y1, int32_t iz, int32_t iw, int32_t iu,
                        int32_t iv, int32_t seed, WorkerNoise6 noisefunc) {
    const double v1 = interpolate_X_6(x, y, z, w, u, v, xs, x0, x1, y0, iz, iw, iu, iv, seed, noisefunc);
    const double v2 = interpolate_X_6(x, y, z, w, u, v, xs, x0, x1, y1, iz, iw, iu, iv, seed, noisefunc);
    return Lerp(ys, v1, v2);
}
double interpolate_XYZ_6(double x, double y, double z, double w, double u, double v, double xs, double ys,
                         double zs, int32_t x0, int32_t x1, int32_t y0, int32_t y1, int32_t z0, int32_t z1,
                         int32_t iw, int32_t iu, int32_t iv, int32_t seed, WorkerNoise6 noisefunc) {
    const double v1 =
        interpolate_XY_6(x, y, z, w, u, v, xs, ys, x0, x1, y0, y1, z0, iw, iu, iv, seed, noisefunc);
    const double v2 =
        interpolate_XY_6(x, y, z, w, u, v, xs, ys, x0, x1, y0, y1, z1, iw, iu, iv, seed, noisefunc);
    return Lerp(zs, v1, v2);
}
double interpolate_XYZW_6(double x, double y, double z, double w, double u, double v, double xs, double ys,
                          double zs, double ws, int32_t x0, int32_t x1, int32_t y0, int32_t y1, int32_t z0,
                          int32_t z1, int32_t w0, int32_t w1, int32_t iu, int32_t iv, int32_t seed,
                          WorkerNoise6 noisefunc) {
    const double v1 =
        interpolate_XYZ_6(x, y, z, w, u, v, xs, ys, zs, x0, x1, y0, y1, z0, z1, w0, iu, iv, seed, noisefunc);
    const double v2 =
        interpolate_XYZ_6(x, y, z, w, u, v, xs, ys, zs, x0, x1, y0, y1, z0, z1, w1, iu, iv, seed, noisefunc);
    return Lerp(ws, v1, v2);
}
double interpolate_XYZWU_6(double x, double y, double z, double w, double u, double v, double xs, double ys,
                           double zs, double ws, double us, int32_t x0, int32_t x1, int32_t y0, int32_t y1,
                           int32_t z0, int32_t z1, int32_t w0, int32_t w1, int32_t u0, int32_t u1, int32_t iv,
                           int32_t seed, WorkerNoise6 noisefunc) {
    const double v1 = interpolate_XYZW_6(x, y, z, w, u, v, xs, ys, zs, ws, x0, x1, y0, y1, z0, z1, w0, w1, u0,
                                         iv, seed, noisefunc);
    const double v2 = interpolate_XYZW_6(x, y, z, w, u, v, xs, ys, zs, ws, x0, x1, y0, y1, z0, z1, w0, w1, u1,
                                         iv, seed, noisefunc);
    return Lerp(us, v1, v2);
}
// Six nested blends reach 2^6 = 64 corner calls per sample, sixteen times the work of the 2D case.
// The results are named a and b because v1 is already the upper lattice coordinate on the v axis.
double interpolate_XYZWUV_6(double x, double y, double z, double w, double u, double v, double xs, double ys,
                            double zs, double ws, double us, double vs, int32_t x0, int32_t x1, int32_t y0,
                            int32_t y1, int32_t z0, int32_t z1, int32_t w0, int32_t w1, int32_t u0,
                            int32_t u1, int32_t v0, int32_t v1, int32_t seed, WorkerNoise6 noisefunc) {
    const double a = interpolate_XYZWU_6(x, y, z, w, u, v, xs, ys, zs, ws, us, x0, x1, y0, y1, z0, z1, w0, w1,
                                         u0, u1, v0, seed, noisefunc);
    const double b = interpolate_XYZWU_6(x, y, z, w, u, v, xs, ys, zs, ws, us, x0, x1, y0, y1, z0, z1, w0, w1,
                                         u0, u1, v1, seed, noisefunc);
    return Lerp(vs, a, b);
}

namespace {

// The lower corner and the curve's weight of one axis; the curve is called once per axis, x first.
struct Axis {
    // Must stay declared before s: members are initialised in declaration order, and the weight is
    // computed from c0.
    int32_t c0;
    double s;
    Axis(double p, InterpolationDelegate interp) : c0(FastFloor(p)), s(interp(p - c0)) {}
};

double Lattice2(double x, double y, int32_t seed, InterpolationDelegate interp, WorkerNoise2 corner) {
    // The curve is called through its pointer without a check, so interp must not be null, even
    // for the noise that wants no blending; NoInterpolation serves that case.
    const Axis ax(x, interp), ay(y, interp);
    return interpolate_XY_2(x, y, ax.s, ay.s, ax.c0, ax.c0 + 1, ay.c0, ay.c0 + 1, seed, corner);
}
double Lattice3(double x, double y, double z, int32_t seed, InterpolationDelegate interp,
                WorkerNoise3 corner) {
    const Axis ax(x, interp), ay(y, interp), az(z, interp);
    return interpolate_XYZ_3(x, y, z, ax.s, ay.s, az.s, ax.c0, ax.c0 + 1, ay.c0, ay.c0 + 1, az.c0, az.c0 + 1,
                             seed, corner);
}
double Lattice4(double x, double y, double z, double w, int32_t seed, InterpolationDelegate interp,
                WorkerNoise4 corner) {
    const Axis ax(x, interp), ay(y, interp), az(z, interp), aw(w, interp);
    return interpolate_XYZW_4(x, y, z, w, ax.s, ay.s, az.s, aw.s, ax.c0, ax.c0 + 1, ay.c0, ay.c0 + 1, az.c0,
                              az.c0 + 1, aw.c0, aw.c0 + 1, seed, corner);
}
double Lattice6(double x, double y, double z, double w, double u, double v, int32_t seed,
                InterpolationDelegate interp, WorkerNoise6 corner) {
    const Axis ax(x, interp), ay(y, interp), az(z, interp), aw(w, interp), au(u, interp), av(v, interp);
    return interpolate_XYZWUV_6(x, y, z, w, u, v, ax.s, ay.s, az.s, aw.s, au.s, av.s, ax.c0, ax.c0 + 1, ay.c0,
                                ay.c0 + 1, az.c0, az.c0 + 1, aw.c0, aw.c0 + 1, au.c0, au.c0 + 1, av.c0,
                                av.c0 + 1, seed, corner);
}

// Both corner functions are overloaded by dimension. The pointer type on each of these constants
// selects the overload, so the lattice functions can be given a plain name.
constexpr WorkerNoise2 kValue2 = InternalValueNoise;
constexpr WorkerNoise3 kValue3 = InternalValueNoise;
constexpr WorkerNoise4 kValue4 = InternalValueNoise;
constexpr WorkerNoise6 kValue6 = InternalValueNoise;
constexpr WorkerNoise2 kGradient2 = InternalGradientNoise;
constexpr WorkerNoise3 kGradient3 = InternalGradientNoise;
constexpr WorkerNoise4 kGradient4 = InternalGradientNoise;
constexpr WorkerNoise6 kGradient6 = InternalGradientNoise;

}  // namespace

// A weight of 0 keeps the lower corner on every axis. Value noise then becomes flat cells, and
// gradient noise follows the ramp of a single corner up to the cell edge.
double NoInterpolation(double) {
    return 0;
}
double LinearInterpolation(double t) {
    return t;
}
double HermiteInterpolation(double t) {
    return t * t * (3 - 2 * t);
}
// Both the first and the second derivative are 0 at 0 and 1, so the curvature also matches across
// cells. For example, t = 0.25 gives 0.015625 * 6.625, about 0.1035.
double QuinticInterpolation(double t) {
    return t * t * t * ((6 * t - 15) * t + 10);
}

double ValueNoise(double x, double y, int32_t seed, InterpolationDelegate interp) {
    return Lattice2(x, y, seed, interp, kValue2);
}
double ValueNoise(double x, double y, double z, int32_t seed, InterpolationDelegate interp) {
    return Lattice3(x, y, z, seed, interp, kValue3);
}
double ValueNoise(double x, double y, double z, double w, int32_t seed, InterpolationDelegate interp) {
    return Lattice4(x, y, z, w, seed, interp, kValue4);
}
double ValueNoise(double x, double y, double z, double w, double u, double v, int32_t seed,
                  InterpolationDelegate interp) {
    return Lattice6(x, y, z, w, u, v, seed, interp, kValue6);
}
double GradientNoise(double x, double y, int32_t seed, InterpolationDelegate interp) {
    return Lattice2(x, y, seed, interp, kGradient2);
}
double GradientNoise(double x, double y, double z, int32_t seed, InterpolationDelegate interp) {
    return Lattice3(x, y, z, seed, interp, kGradient3);
}
double GradientNoise(double x, double y, double z, double w, int32_t seed, InterpolationDelegate interp) {
    return Lattice4(x, y, z, w, seed, interp, kGradient4);
}
double GradientNoise(double x, double y, double z, double w, double u, double v, int32_t seed,
                     InterpolationDelegate interp) {
    return Lattice6(x, y, z, w, u, v, seed, interp, kGradient6);
}
// Both parts use the same seed and so the same corner hashes. The sum is not rescaled, so its
// range is wider than that of value noise alone.
double GradientValueNoise(double x, double y, int32_t seed, InterpolationDelegate interp) {
    return ValueNoise(x, y, seed, interp) + GradientNoise(x, y, seed, interp);
}
double GradientValueNoise(double x, double y, double z, int32_t seed, InterpolationDelegate interp) {
    return ValueNoise(x, y, z, seed, interp) + GradientNoise(x, y, z, seed, interp);
}
double GradientValueNoise(double x, double y, double z, double w, int32_t seed,
                          InterpolationDelegate interp) {
    return ValueNoise(x, y, z, w, seed, interp) + GradientNoise(x, y, z, w, seed, interp);
}
double GradientValueNoise(double x, double y, double z, double w, double u, double v, int32_t seed,
                          InterpolationDelegate interp) {
    return ValueNoise(x, y, z, w, u, v, seed, interp) + GradientNoise(x, y, z, w, u, v, seed, interp);
}
// The raw coordinates are hashed, not a lattice cell, so there is no smooth transition between
// nearby points and the curve has nothing to blend.
double WhiteNoise(double x, double y, int32_t seed, InterpolationDelegate) {
    return NoiseLookupTable::Get().WhiteNoise[HashCoordinates(x, y, seed)];
}
double WhiteNoise(double x, double y, double z, int32_t seed, InterpolationDelegate) {
    return NoiseLookupTable::Get().WhiteNoise[HashCoordinates(x, y, z, seed)];
}
double WhiteNoise(double x, double y, double z, double w, int32_t seed, InterpolationDelegate) {
    return NoiseLookupTable::Get().WhiteNoise[HashCoordinates(x, y, z, w, seed)];
}
double WhiteNoise(double x, double y, double z, double w, double u, double v, int32_t seed,
                  InterpolationDelegate) {
    return NoiseLookupTable::Get().WhiteNoise[HashCoordinates(x, y, z, w, u, v, seed)];
}

double SimplexNoise(double x, double y, int32_t seed, InterpolationDelegate) {
    // The skew turns the triangular lattice into squares; t then unskews the corner, so that x0
    // and y0 are the point's offsets from it.
    const double s = (x + y) * F2;
    const int32_t i = FastFloor(x + s), j = FastFloor(y + s);
    const double t = (i + j) * G2;
    const double x0 = x - (i - t), y0 = y - (j - t);
    // The diagonal splits each skewed square into two triangles. The middle corner is one step
    // along x if x0 is larger, and otherwise, ties included, one step along y.
    const int i1 = x0 > y0 ? 1 : 0, j1 = x0 > y0 ? 0 : 1;
    const uint32_t h[3] = {HashCoordinates(i, j, seed), HashCoordinates(i + i1, j + j1, seed),
                           HashCoordinates(i + 1, j + 1, seed)};
    const double off[3][2] = {
        {x0, y0}, {x0 - i1 + G2, y0 - j1 + G2}, {x0 - 1 + 0.4226497308103742, y0 - 1 + 0.4226497308103742}};
    double sum = 0;
    for (int k = 0; k < 3; ++k) {
        const double a = off[k][0], b = off[k][1];
        // A corner reaches as far as a squared distance of 0.5, about 0.707. Beyond that tt is
        // negative and must be skipped, because the fourth power would make it positive again.
        const double tt = 0.5 - a * a - b * b;
        if (tt < 0) continue;
        const auto& g = NoiseLookupTable::Get().Gradient2D[h[k]];
        sum += Pow4(tt) * (g[0] * a + g[1] * b);
    }
    return sum * 70 * 1.42188695 + 0.001054489;
}

double SimplexNoise(double x, double y, double z, int32_t seed, InterpolationDelegate) {
    const double s = (x + y + z) * F3;
    const int32_t i = FastFloor(x + s), j = FastFloor(y + s), k = FastFloor(z + s);
    const double t = (i + j + k) * G3;
    const double x0 = x - (i - t), y0 = y - (j - t), z0 = z - (k - t);
    // The two middle corners of the tetrahedron depend on how the three offsets compare; these are
    // their unit steps from the cell corner. The first and last corners need no choice.
    const auto [i1, j1, k1, i2, j2, k2] = SimplexCornerSteps(x0, y0, z0);
    const uint32_t h[4] = {HashCoordinates(i, j, k, seed), HashCoordinates(i + i1, j + j1, k + k1, seed),
                           HashCoordinates(i + i2, j + j2, k + k2, seed),
                           HashCoordinates(i + 1, j + 1, k + 1, seed)};
    const double off[4][3] = {
        {x0, y0, z0},
        {x0 - i1 + G3, y0 - j1 + G3, z0 - k1 + G3},
        {x0 - i2 + 0.3333333333333333, y0 - j2 + 0.3333333333333333, z0 - k2 + 0.3333333333333333},
        {x0 - 1 + 0.5, y0 - 1 + 0.5, z0 - 1 + 0.5}};
    double sum = 0;
    for (int c = 0; c < 4; ++c) {
        const double a = off[c][0], b = off[c][1], d = off[c][2];
        // The same falloff as in two dimensions, but with a squared reach of 0.6.
        const double tt = 0.6 - a * a - b * b - d * d;
        if (tt < 0) continue;
        const auto& g = NoiseLookupTable::Get().Gradient3D[h[c]];
        sum += Pow4(tt) * (g[0] * a + g[1] * b + g[2] * d);
    }
    return sum * 32 * 1.25086885 + 0.0003194984;
}

// The seed and the curve play no part here: the value depends on the point alone.
// NewSimplexNoise4D is the four-dimensional variant whose corner hashes take the seed.
double SimplexNoise(double x, double y, double z, double w, int32_t, InterpolationDelegate) {
    return FastSimplexNoise::Get(x, y, z, w);
}

// The numbers after the seed are the skew, the unskew, the squared reach of a vertex and the
// output scale. They belong to the dimension and must be changed together with N.
double SimplexNoise(double x, double y, double z, double w, double u, double v, int32_t seed,
                    InterpolationDelegate) {
    return SimplexN<6>({x, y, z, w, u, v}, seed, 0.2742918851774318, 0.10367258783179548, 0.8035714285714284,
                       5.973776741499453);
}

double NewSimplexNoise4D(double x, double y, double z, double w, int32_t seed, InterpolationDelegate) {
    return SimplexN<4>({x, y, z, w}, seed, 0.30901699437494745, 0.13819660112501053, 0.7500000000000001,
                       8.740121400699703);
}

double FastSimplexNoise::Get(double x, double y, double z, double w) {
    const FastSimplexTables& t = FastTables();
    constexpr double F4 = 0.30901699437494745, G4 = 0.1381966011250105;
    const double s = (x + y + z + w) * F4;
    const int32_t i = FastFloor(x + s), j = FastFloor(y + s), k = FastFloor(z + s), l = FastFloor(w + s);
    // The first index is widened to double, so the sum of the four cannot overflow int32_t.
    const double tt = (static_cast<double>(i) + j + k + l) * G4;
    const double p0[4] = {x - (i - tt), y - (j - tt), z - (k - tt), w - (l - tt)};
    // Packs the six pairwise comparisons into an index from 0 to 63 that identifies the order of
    // the offsets. Equal offsets leave their bit at 0, so a point with four equal offsets uses
    // index 0. The bit weights must match the first column of kRows.
    const int c = (p0[0] > p0[1] ? 32 : 0) + (p0[0] > p0[2] ? 16 : 0) + (p0[1] > p0[2] ? 8 : 0) +
                  (p0[0] > p0[3] ? 4 : 0) + (p0[1] > p0[3] ? 2 : 0) + (p0[2] > p0[3] ? 1 : 0);
    const int* r = t.simplex[c];
    static constexpr double kOffsets[5] = {0, 0.1381966011250105, 0.276393202250021, 0.4145898033750315,
                                           0.552786404500042};
    // The mask also works for negative cells, as -1 becomes 255. It makes the pattern of gradients
    // repeat every 256 cells along each skewed axis.
    const int ii = i & 255, jj = j & 255, kk = k & 255, ll = l & 255;
    double sum = 0;
    for (int m = 0; m < 5; ++m) {
        int unit[4];
        // Corner m has a step on the m axes of highest rank. For the ranks {0, 2, 1, 3}, corner 1
        // is {0, 0, 0, 1}, corner 2 is {0, 1, 0, 1} and corner 3 is {0, 1, 1, 1}; corners 0 and 4
        // take no step and every step.
        for (int a = 0; a < 4; ++a) unit[a] = m == 0 ? 0 : (m == 4 ? 1 : (r[a] >= 4 - m ? 1 : 0));
        double off[4];
        double t2 = 0.6;
        for (int a = 0; a < 4; ++a) {
            off[a] = p0[a] - unit[a] + kOffsets[m];
            t2 -= off[a] * off[a];
        }
        if (t2 < 0) continue;
        // Each lookup feeds the next, so all four cell indices shape the gradient. With table
        // entries of at most 255, the largest index is 255 + 1 + 255 = 511, the last slot of the
        // doubled table.
        const int gi =
            t.perm[ii + unit[0] + t.perm[jj + unit[1] + t.perm[kk + unit[2] + t.perm[ll + unit[3]]]]] % 32;
        const int* g = t.grad4[gi];
        // Squared here and once more in the next line, which gives the fourth power used by the
        // other simplex noises.
        t2 *= t2;
        sum += t2 * t2 * dot(g, off[0], off[1], off[2], off[3]);
    }
    return 27.0 * sum;
}

bool VectorOrdering4Compare(const VectorOrdering4& a, const VectorOrdering4& b) {
    return a.Coordinates < b.Coordinates;
}

// Must remain a strict less-than, since the standard sorts require equal elements to compare false
// both ways.
bool VectorOrderingCompare(const VectorOrdering& a, const VectorOrdering& b) {
    return a.Value < b.Value;
}

void SortBy4(const double* l1, int32_t* l2) {
    SortBy<4>(l1, l2);
}
void SortBy6(const double* l1, int32_t* l2) {
    SortBy<6>(l1, l2);
}

// Tests the lower bound first, so low wins if the bounds are crossed. A NaN value fails both
// comparisons and is returned unchanged.
double Utilities::Clamp(double value, double low, double high) {
    return value < low ? low : (value > high ? high : value);
}
int32_t Utilities::Clamp(int32_t value, int32_t low, int32_t high) {
    return value < low ? low : (value > high ? high : value);
}
double Utilities::Lerp(double t, double a, double b) {
    return (b - a) * t + a;
}
// Raises the target to a power set by the bias, so a target of 1 stays 1 whatever the bias. The
// bias must be above 0 for its logarithm to be finite, and the target should not be negative, as a
// fractional power of it is NaN.
double Utilities::Bias(double bias, double target) {
    return std::pow(target, std::log(bias) / logPointFive);
}
// Applies Bias to each half of the range, the upper half being the lower one turned about the
// centre. At t = 0.5 the second branch gives 1 - 1 * 0.5 = 0.5, which the first one approaches
// too, so the halves meet for any g between 0 and 1.
double Utilities::Gain(double g, double t) {
    if (t < 0.5) return Bias(1 - g, 2 * t) * 0.5;
    return 1 - Bias(1 - g, 2 - 2 * t) * 0.5;
}
// The same polynomial as QuinticInterpolation, with no clamp on t. From 0 to 1 it stays in that
// range, but t = 2 gives 8 * 4 = 32, so callers must bound t first.
double Utilities::QuinticBlend(double t) {
    return t * t * t * ((6 * t - 15) * t + 10);
}

}  // namespace vm::gen::Quarnwick::Velmoral
