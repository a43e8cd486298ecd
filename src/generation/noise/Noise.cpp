#include "generation/noise/Noise.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "generation/noise/NoiseTables.h"

namespace vm::gen::noise {

namespace {

constexpr uint32_t kFnvInit = 2166136261u;
constexpr uint32_t kFnvPrime = 16777619u;

// Lays values out as their little-endian byte images, as the hashes are defined.
struct ByteImage {
    uint8_t bytes[56];
    uint32_t length = 0;
    void Add(int32_t v) {
        const uint32_t u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i) bytes[length++] = static_cast<uint8_t>(u >> (8 * i));
    }
    void Add(double v) {
        uint64_t u;
        std::memcpy(&u, &v, sizeof u);
        for (int i = 0; i < 8; ++i) bytes[length++] = static_cast<uint8_t>(u >> (8 * i));
    }
    uint32_t Folded() const { return XorFoldHash(Fnv32(bytes, length)); }
};

template <typename... T>
uint32_t HashValues(T... values) {
    ByteImage image;
    (image.Add(values), ...);
    return image.Folded();
}

template <size_t N>
uint32_t HashCorner(const std::array<int32_t, N>& c, int32_t seed) {
    ByteImage image;
    for (int32_t v : c) image.Add(v);
    image.Add(seed);
    return image.Folded();
}

template <size_t N>
const std::array<double, N>& GradientRow(uint32_t h) {
    const NoiseTables& t = NoiseTables::Get();
    if constexpr (N == 2) return t.gradient2[h];
    if constexpr (N == 3) return t.gradient3[h];
    if constexpr (N == 4) return t.gradient4[h];
    if constexpr (N == 6) return t.gradient6[h];
}

enum class Corner { Value, Gradient };

template <size_t N>
struct Lattice {
    const std::array<double, N>& p;
    int32_t seed;
    Corner kind;
    std::array<int32_t, N> c0{};
    std::array<double, N> s{};
    std::array<int32_t, N> corner{};

    double CornerValue() const {
        const uint32_t h = HashCorner(corner, seed);
        if (kind == Corner::Value) return h / 255.0 * 2.0 - 1.0;
        const auto& g = GradientRow<N>(h);
        double sum = 0;
        for (size_t a = 0; a < N; ++a) sum += (p[a] - corner[a]) * g[a];
        return sum;
    }

    // The blend runs along x innermost, so the last axis is split first.
    double Blend(int axis) {
        if (axis < 0) return CornerValue();
        corner[axis] = c0[axis];
        const double a = Blend(axis - 1);
        corner[axis] = c0[axis] + 1;
        const double b = Blend(axis - 1);
        return a + (b - a) * s[axis];
    }
};

template <size_t N>
double LatticeNoise(const std::array<double, N>& p, int32_t seed, Interpolation interp, Corner kind) {
    Lattice<N> lattice{p, seed, kind};
    for (size_t a = 0; a < N; ++a) {
        lattice.c0[a] = FastFloor(p[a]);
        lattice.s[a] = interp(p[a] - lattice.c0[a]);
    }
    return lattice.Blend(static_cast<int>(N) - 1);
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
    const double s = sum * skew;
    std::array<int32_t, N> cell{};
    int64_t cellSum = 0;
    for (size_t a = 0; a < N; ++a) {
        cell[a] = FastFloor(p[a] + s);
        cellSum += cell[a];
    }
    const double t = static_cast<double>(cellSum) * unskew;
    std::array<double, N> dist{};
    std::array<int, N> order{};
    for (size_t a = 0; a < N; ++a) {
        dist[a] = t + (p[a] - cell[a]);
        order[a] = static_cast<int>(a);
    }
    std::stable_sort(order.begin(), order.end(), [&](int l, int r) { return dist[l] < dist[r]; });
    std::array<int32_t, N> vertex = cell;
    double offset = 0;
    double total = 0;
    for (size_t c = 0; c <= N; ++c) {
        if (c > 0) ++vertex[order[c - 1]];
        std::array<double, N> u{};
        double t2 = r2;
        for (size_t a = 0; a < N; ++a) {
            u[a] = offset + (dist[a] - (vertex[a] - cell[a]));
            t2 -= u[a] * u[a];
        }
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

struct FastSimplexTables {
    int grad4[32][4];
    int perm[512];
    int simplex[64][4];
};

const FastSimplexTables& FastTables() {
    static const FastSimplexTables tables = [] {
        FastSimplexTables t{};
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
        for (int i = 0; i < 512; ++i) t.perm[i] = kReferencePermutation[i & 255];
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
    if (!(t > -2147483648.0)) return t > 0 ? 2147483647 : (std::isnan(t) ? -1 : INT32_MIN);
    if (t >= 2147483647.0) return 2147483647;
    const int32_t truncated = static_cast<int32_t>(t);
    return t > 0 ? truncated : truncated - 1;
}

uint32_t Fnv32(const uint8_t* bytes, uint32_t length) {
    uint32_t h = kFnvInit;
    for (uint32_t i = 0; i < length; ++i) h = (h ^ bytes[i]) * kFnvPrime;
    return h;
}

uint8_t XorFoldHash(uint32_t hash) {
    return static_cast<uint8_t>((hash ^ (hash >> 8)) & 255u);
}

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

uint32_t HashCoordinatesMy(int32_t x, int32_t y, int32_t z, int32_t w, int32_t seed) {
    uint8_t bytes[5];
    const int32_t args[5] = {x, y, z, w, seed};
    for (int i = 0; i < 5; ++i) {
        const int64_t product = static_cast<int64_t>(args[i]) * 2654435761LL;
        const int64_t r = (product % 2) ^ 32;
        bytes[i] = static_cast<uint8_t>((r < 0 ? -r : r) & 255);
    }
    return XorFoldHash(Fnv32(bytes, 5));
}

double NoInterpolation(double) {
    return 0;
}
double LinearInterpolation(double t) {
    return t;
}
double HermiteInterpolation(double t) {
    return t * t * (3 - 2 * t);
}
double QuinticInterpolation(double t) {
    return t * t * t * ((6 * t - 15) * t + 10);
}

double ValueNoise(double x, double y, int32_t seed, Interpolation interp) {
    return LatticeNoise<2>({x, y}, seed, interp, Corner::Value);
}
double ValueNoise(double x, double y, double z, int32_t seed, Interpolation interp) {
    return LatticeNoise<3>({x, y, z}, seed, interp, Corner::Value);
}
double ValueNoise(double x, double y, double z, double w, int32_t seed, Interpolation interp) {
    return LatticeNoise<4>({x, y, z, w}, seed, interp, Corner::Value);
}
double ValueNoise(double x, double y, double z, double w, double u, double v, int32_t seed,
                  Interpolation interp) {
    return LatticeNoise<6>({x, y, z, w, u, v}, seed, interp, Corner::Value);
}
double GradientNoise(double x, double y, int32_t seed, Interpolation interp) {
    return LatticeNoise<2>({x, y}, seed, interp, Corner::Gradient);
}
double GradientNoise(double x, double y, double z, int32_t seed, Interpolation interp) {
    return LatticeNoise<3>({x, y, z}, seed, interp, Corner::Gradient);
}
double GradientNoise(double x, double y, double z, double w, int32_t seed, Interpolation interp) {
    return LatticeNoise<4>({x, y, z, w}, seed, interp, Corner::Gradient);
}
double GradientNoise(double x, double y, double z, double w, double u, double v, int32_t seed,
                     Interpolation interp) {
    return LatticeNoise<6>({x, y, z, w, u, v}, seed, interp, Corner::Gradient);
}
double GradientValueNoise(double x, double y, int32_t seed, Interpolation interp) {
    return ValueNoise(x, y, seed, interp) + GradientNoise(x, y, seed, interp);
}
double GradientValueNoise(double x, double y, double z, int32_t seed, Interpolation interp) {
    return ValueNoise(x, y, z, seed, interp) + GradientNoise(x, y, z, seed, interp);
}
double GradientValueNoise(double x, double y, double z, double w, int32_t seed, Interpolation interp) {
    return ValueNoise(x, y, z, w, seed, interp) + GradientNoise(x, y, z, w, seed, interp);
}
double GradientValueNoise(double x, double y, double z, double w, double u, double v, int32_t seed,
                          Interpolation interp) {
    return ValueNoise(x, y, z, w, u, v, seed, interp) + GradientNoise(x, y, z, w, u, v, seed, interp);
}
double WhiteNoise(double x, double y, int32_t seed, Interpolation) {
    return NoiseTables::Get().white[HashCoordinates(x, y, seed)];
}
double WhiteNoise(double x, double y, double z, int32_t seed, Interpolation) {
    return NoiseTables::Get().white[HashCoordinates(x, y, z, seed)];
}
double WhiteNoise(double x, double y, double z, double w, int32_t seed, Interpolation) {
    return NoiseTables::Get().white[HashCoordinates(x, y, z, w, seed)];
}
double WhiteNoise(double x, double y, double z, double w, double u, double v, int32_t seed, Interpolation) {
    return NoiseTables::Get().white[HashCoordinates(x, y, z, w, u, v, seed)];
}

double SimplexNoise(double x, double y, int32_t seed, Interpolation) {
    constexpr double F2 = 0.36602540378443865, G2 = 0.2113248654051871;
    const double s = (x + y) * F2;
    const int32_t i = FastFloor(x + s), j = FastFloor(y + s);
    const double t = (i + j) * G2;
    const double x0 = x - (i - t), y0 = y - (j - t);
    const int i1 = x0 > y0 ? 1 : 0, j1 = x0 > y0 ? 0 : 1;
    const uint32_t h[3] = {HashCoordinates(i, j, seed), HashCoordinates(i + i1, j + j1, seed),
                           HashCoordinates(i + 1, j + 1, seed)};
    const double off[3][2] = {
        {x0, y0}, {x0 - i1 + G2, y0 - j1 + G2}, {x0 - 1 + 0.4226497308103742, y0 - 1 + 0.4226497308103742}};
    double sum = 0;
    for (int k = 0; k < 3; ++k) {
        const double a = off[k][0], b = off[k][1];
        const double tt = 0.5 - a * a - b * b;
        if (tt < 0) continue;
        const auto& g = NoiseTables::Get().gradient2[h[k]];
        sum += Pow4(tt) * (g[0] * a + g[1] * b);
    }
    return sum * 70 * 1.42188695 + 0.001054489;
}

double SimplexNoise(double x, double y, double z, int32_t seed, Interpolation) {
    constexpr double F3 = 0.3333333333333333, G3 = 0.16666666666666666;
    const double s = (x + y + z) * F3;
    const int32_t i = FastFloor(x + s), j = FastFloor(y + s), k = FastFloor(z + s);
    const double t = (i + j + k) * G3;
    const double x0 = x - (i - t), y0 = y - (j - t), z0 = z - (k - t);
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
        const double tt = 0.6 - a * a - b * b - d * d;
        if (tt < 0) continue;
        const auto& g = NoiseTables::Get().gradient3[h[c]];
        sum += Pow4(tt) * (g[0] * a + g[1] * b + g[2] * d);
    }
    return sum * 32 * 1.25086885 + 0.0003194984;
}

double SimplexNoise(double x, double y, double z, double w, int32_t, Interpolation) {
    return FastSimplex4D(x, y, z, w);
}

double SimplexNoise(double x, double y, double z, double w, double u, double v, int32_t seed, Interpolation) {
    return SimplexN<6>({x, y, z, w, u, v}, seed, 0.2742918851774318, 0.10367258783179548, 0.8035714285714284,
                       5.973776741499453);
}

double NewSimplexNoise4D(double x, double y, double z, double w, int32_t seed, Interpolation) {
    return SimplexN<4>({x, y, z, w}, seed, 0.30901699437494745, 0.13819660112501053, 0.7500000000000001,
                       8.740121400699703);
}

double FastSimplex4D(double x, double y, double z, double w) {
    const FastSimplexTables& t = FastTables();
    constexpr double F4 = 0.30901699437494745, G4 = 0.1381966011250105;
    const double s = (x + y + z + w) * F4;
    const int32_t i = FastFloor(x + s), j = FastFloor(y + s), k = FastFloor(z + s), l = FastFloor(w + s);
    const double tt = (static_cast<double>(i) + j + k + l) * G4;
    const double p0[4] = {x - (i - tt), y - (j - tt), z - (k - tt), w - (l - tt)};
    const int c = (p0[0] > p0[1] ? 32 : 0) + (p0[0] > p0[2] ? 16 : 0) + (p0[1] > p0[2] ? 8 : 0) +
                  (p0[0] > p0[3] ? 4 : 0) + (p0[1] > p0[3] ? 2 : 0) + (p0[2] > p0[3] ? 1 : 0);
    const int* r = t.simplex[c];
    static constexpr double kOffsets[5] = {0, 0.1381966011250105, 0.276393202250021, 0.4145898033750315,
                                           0.552786404500042};
    const int ii = i & 255, jj = j & 255, kk = k & 255, ll = l & 255;
    double sum = 0;
    for (int m = 0; m < 5; ++m) {
        int unit[4];
        for (int a = 0; a < 4; ++a) unit[a] = m == 0 ? 0 : (m == 4 ? 1 : (r[a] >= 4 - m ? 1 : 0));
        double off[4];
        double t2 = 0.6;
        for (int a = 0; a < 4; ++a) {
            off[a] = p0[a] - unit[a] + kOffsets[m];
            t2 -= off[a] * off[a];
        }
        if (t2 < 0) continue;
        const int gi =
            t.perm[ii + unit[0] + t.perm[jj + unit[1] + t.perm[kk + unit[2] + t.perm[ll + unit[3]]]]] % 32;
        const int* g = t.grad4[gi];
        t2 *= t2;
        sum += t2 * t2 * (g[0] * off[0] + g[1] * off[1] + g[2] * off[2] + g[3] * off[3]);
    }
    return 27.0 * sum;
}

double Clamp(double value, double low, double high) {
    return value < low ? low : (value > high ? high : value);
}
int32_t Clamp(int32_t value, int32_t low, int32_t high) {
    return value < low ? low : (value > high ? high : value);
}
double Lerp(double t, double a, double b) {
    return (b - a) * t + a;
}
double Bias(double bias, double target) {
    return std::pow(target, std::log(bias) / -0.6931471805599453);
}
double Gain(double g, double t) {
    if (t < 0.5) return Bias(1 - g, 2 * t) * 0.5;
    return 1 - Bias(1 - g, 2 - 2 * t) * 0.5;
}
double QuinticBlend(double t) {
    return t * t * t * ((6 * t - 15) * t + 10);
}

}  // namespace vm::gen::noise
