/*
 * Finds the four feature points nearest to a query in 2, 3, 4 or 6 dimensions and turns their
 * squared distances into noise. The overloads with separate coordinates pack them into an array
 * for one shared search over a block of cells. CellularGenerator puts a one-entry cache per
 * dimension in front of that search, and ImplicitCellular weights the cached distances, so modules
 * that share a generator and ask for the same point in turn pay for one search.
 */
#include "generation/noise/Cellular.h"

#include <stdexcept>

#include "generation/noise/Noise.h"

namespace vm::gen::Quarnwick::Velmoral {

namespace {

// Maps a hash of 0 to -1 and one of 255 to 1. An n other than 2, 3 or 4 reads six coordinates.
double CornerValue(const int32_t* c, int n, int32_t seed) {
    uint32_t h = 0;
    switch (n) {
        case 2:
            h = HashCoordinates(c[0], c[1], seed);
            break;
        case 3:
            h = HashCoordinates(c[0], c[1], c[2], seed);
            break;
        case 4:
            h = HashCoordinates(c[0], c[1], c[2], c[3], seed);
            break;
        default:
            h = HashCoordinates(c[0], c[1], c[2], c[3], c[4], c[5], seed);
    }
    return h / 255.0 * 2.0 - 1.0;
}

int32_t Add(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace

// Needs f ascending. With f = {1, 4, 9, 16} and a candidate of 5, i stops at 2, 16 drops out and f
// becomes {1, 4, 5, 9}; disp shifts in step so each value stays with its distance.
void AddDistance(double f[4], double disp[4], double testdist, double testdisp) {
    if (testdist >= f[3]) return;
    int i = 3;
    while (i > 0 && testdist < f[i - 1]) --i;
    for (int j = 3; j > i; --j) {
        f[j] = f[j - 1];
        disp[j] = disp[j - 1];
    }
    f[i] = testdist;
    disp[i] = testdisp;
}

void CellularFunction(const double* p, int n, int32_t seed, double f[4], double disp[4]) {
    for (int i = 0; i < 4; ++i) f[i] = 99999, disp[i] = 0;
    int32_t base[6] = {}, range[6] = {};
    for (int a = 0; a < n; ++a) {
        base[a] = FastFloor(p[a]);
        // The reach on each side of the base cell: 7 x 7 = 49 cells in 2D, 125 in 3D, 625 in 4D
        // and 5625 in 6D, where the last two axes reach one cell.
        range[a] = n == 2 ? 3 : (n == 6 && a >= 4 ? 1 : 2);
    }
    int32_t c[6];
    for (int a = 0; a < n; ++a) c[a] = base[a] - range[a];
    const int32_t valueSeed = Add(seed, n == 6 ? 6 : 3);
    // Visit the cells with x fastest, then y, z, w, u, v.
    for (;;) {
        double point[6], dist = 0;
        for (int a = 0; a < n; ++a) {
            point[a] = c[a] + CornerValue(c, n, Add(seed, a));
            const double d = point[a] - p[a];
            dist += d * d;
        }
        // The offset can carry the point out of cell c, so its value is hashed from the cell it
        // lands in.
        int32_t cell[6];
        for (int a = 0; a < n; ++a) cell[a] = FastFloor(point[a]);
        AddDistance(f, disp, dist, CornerValue(cell, n, valueSeed));
        // Counts like an odometer: an axis past its end restarts and carries into the next, and a
        // carry out of the last axis ends the search. AddDistance keeps the earlier of two equal
        // distances, so this order can affect the result.
        int a = 0;
        while (a < n && ++c[a] > base[a] + range[a]) {
            c[a] = base[a] - range[a];
            ++a;
        }
        if (a == n) break;
    }
}

void CellularFunction(double x, double y, int32_t seed, double f[4], double disp[4]) {
    const double p[] = {x, y};
    CellularFunction(p, 2, seed, f, disp);
}

void CellularFunction(double x, double y, double z, int32_t seed, double f[4], double disp[4]) {
    const double p[] = {x, y, z};
    CellularFunction(p, 3, seed, f, disp);
}

void CellularFunction(double x, double y, double z, double w, int32_t seed, double f[4], double disp[4]) {
    const double p[] = {x, y, z, w};
    CellularFunction(p, 4, seed, f, disp);
}

void CellularFunction(double x, double y, double z, double w, double u, double v, int32_t seed, double f[4],
                      double disp[4]) {
    const double p[] = {x, y, z, w, u, v};
    CellularFunction(p, 6, seed, f, disp);
}

void CellularGenerator::SetSeed(int32_t seed) {
    if (seed == _seed) return;
    _seed = seed;
    for (CellularCache* c : {&cache2D, &cache3D, &cache4D, &cache6D}) c->IsValid = false;
}

const CellularCache& CellularGenerator::Get(const double* p, int n) {
    CellularCache& c = n == 2 ? cache2D : n == 3 ? cache3D : n == 4 ? cache4D : cache6D;
    bool same = c.IsValid;
    // Coordinates are compared exactly; NaN matches nothing, so such a query is searched again.
    for (int a = 0; a < n && same; ++a) same = c.Coordinate(a) == p[a];
    if (same) return c;
    CellularFunction(p, n, _seed, c.F.data(), c.D.data());
    for (int a = 0; a < n; ++a) c.Coordinate(a) = p[a];
    c.IsValid = true;
    return c;
}

const CellularCache& CellularGenerator::Get(double x, double y) {
    const double p[] = {x, y};
    return Get(p, 2);
}

const CellularCache& CellularGenerator::Get(double x, double y, double z) {
    const double p[] = {x, y, z};
    return Get(p, 3);
}

const CellularCache& CellularGenerator::Get(double x, double y, double z, double w) {
    const double p[] = {x, y, z, w};
    return Get(p, 4);
}

const CellularCache& CellularGenerator::Get(double x, double y, double z, double w, double u, double v) {
    const double p[] = {x, y, z, w, u, v};
    return Get(p, 6);
}

ImplicitCellular::ImplicitCellular(std::shared_ptr<CellularGenerator> generator) {
    if (!generator) throw std::invalid_argument("generator");
    _generator = std::move(generator);
}

void ImplicitCellular::SetGenerator(std::shared_ptr<CellularGenerator> generator) {
    if (!generator) throw std::invalid_argument("value");
    _generator = std::move(generator);
}

// Coefficients start at zero and so does the result. {-1, 1, 0, 0} would give F[1] - F[0].
double ImplicitCellular::Evaluate(const double* p, int n) {
    const auto& c = _generator->Get(p, n);
    return Coefficients[0] * c.F[0] + Coefficients[1] * c.F[1] + Coefficients[2] * c.F[2] +
           Coefficients[3] * c.F[3];
}

}  // namespace vm::gen::Quarnwick::Velmoral
