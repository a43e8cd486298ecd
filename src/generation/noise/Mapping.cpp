/*
 * Fills 2D and 3D grids with noise by turning each cell index into a fraction of the mapped range
 * and evaluating the module there. A plain axis passes one linear coordinate, while a seamless
 * axis passes the two coordinates of a point on a circle, so the mode decides in how many
 * dimensions the module is evaluated. The mapping methods share the axis helpers and keep no state
 * between calls. The grid's value vector must already hold a slot for every cell, since writing
 * does not resize it.
 */
#include "generation/noise/Mapping.h"

#include <cmath>

namespace vm::gen::Quarnwick::Velmoral {

namespace {

double Linear(double m0, double m1, double f) {
    return m0 + f * (m1 - m0);
}

struct Looped {
    double c, s;
};
// Walks a circle whose circumference is the loop length, centred on l0 in both coordinates, so a
// step along the arc is as long as the same step on the plain axis. With bounds of -1 and 1 for
// both map and loop, the length is 2, the radius about 0.318, and f = 0.5 gives theta = pi. The
// ends meet only if m1 - m0 is a whole multiple of the length, which must not be zero.
Looped Loop(double m0, double m1, double l0, double l1, double f) {
    const double length = l1 - l0;
    const double theta = f * (m1 - m0) / length * Mapping::PI2;
    return {l0 + std::cos(theta) * length / Mapping::PI2, l0 + std::sin(theta) * length / Mapping::PI2};
}

double Sample(ImplicitModuleBase& m, std::initializer_list<double> p) {
    const double* d = p.begin();
    switch (p.size()) {
        case 2:
            return m.Get(d[0], d[1]);
        case 3:
            return m.Get(d[0], d[1], d[2]);
        case 4:
            return m.Get(d[0], d[1], d[2], d[3]);
        default:
            return m.Get(d[0], d[1], d[2], d[3], d[4], d[5]);
    }
}

/// Cell (i, j) of a plane grid: its place on the two axes and on their loops.
struct PlanePoint {
    double x, y;
    Looped lx, ly;
};
PlanePoint PlaneAt(const MappingRanges& r, int i, int j, const Grid2& g) {
    // The fraction stops short of 1, so the far edge is left out: a width of 4 over -1 to 1
    // samples -1, -0.5, 0 and 0.5. On a full loop this avoids sampling the seam twice.
    const double p = static_cast<double>(i) / g.width, q = static_cast<double>(j) / g.height;
    return {Linear(r.MapX0, r.MapX1, p), Linear(r.MapY0, r.MapY1, q),
            Loop(r.MapX0, r.MapX1, r.LoopX0, r.LoopX1, p), Loop(r.MapY0, r.MapY1, r.LoopY0, r.LoopY1, q)};
}

/// The module at one point of a grid in three dimensions (`x`, `y`, `z`), each seamless axis of
/// `mode` read on its loop instead.
double SampleSeamless3(MappingMode mode, ImplicitModuleBase& m, double x, double y, double z, Looped lx,
                       Looped ly, Looped lz) {
    switch (mode) {
        case MappingMode::SeamlessNone:
            return Sample(m, {x, y, z});
        case MappingMode::SeamlessX:
            return Sample(m, {lx.c, lx.s, y, z});
        case MappingMode::SeamlessY:
            return Sample(m, {x, ly.c, ly.s, z});
        case MappingMode::SeamlessZ:
            return Sample(m, {x, y, lz.c, lz.s});
        case MappingMode::SeamlessXY:
            // Two loops and a plain axis make five coordinates; modules take 2, 3, 4 or 6, so a
            // constant 0 fills the sixth.
            return Sample(m, {lx.c, lx.s, ly.c, ly.s, z, 0});
        case MappingMode::SeamlessXZ:
            return Sample(m, {lx.c, lx.s, y, lz.c, lz.s, 0});
        case MappingMode::SeamlessYZ:
            return Sample(m, {x, ly.c, ly.s, lz.c, lz.s, 0});
        case MappingMode::SeamlessXYZ:
            return Sample(m, {lx.c, lx.s, ly.c, ly.s, lz.c, lz.s});
    }
    return 0;
}

}  // namespace

void Mapping::Map2D(MappingMode mode, Grid2& g, ImplicitModuleBase& m, const MappingRanges& r, double z) {
    // The whole slice has one z, so its loop point is worked out once. With the default ranges, z
    // = 0 gives 1 / 2 * 2 / 2 * 2 pi = pi. The modes that wrap z need MapZ1 to differ from MapZ0.
    const double zTheta =
        (z - r.MapZ0) / (r.MapZ1 - r.MapZ0) * (r.MapZ1 - r.MapZ0) / (r.LoopZ1 - r.LoopZ0) * Mapping::PI2;
    const double zl = r.LoopZ1 - r.LoopZ0;
    const Looped lz{r.LoopZ0 + std::cos(zTheta) * zl / Mapping::PI2,
                    r.LoopZ0 + std::sin(zTheta) * zl / Mapping::PI2};
    for (int i = 0; i < g.width; ++i)
        for (int j = 0; j < g.height; ++j) {
            const auto [x, y, lx, ly] = PlaneAt(r, i, j, g);
            g.At(i, j) = SampleSeamless3(mode, m, x, y, z, lx, ly, lz);
        }
}

void Mapping::Map2DNoZ(MappingMode mode, Grid2& g, ImplicitModuleBase& m, const MappingRanges& r) {
    for (int i = 0; i < g.width; ++i)
        for (int j = 0; j < g.height; ++j) {
            const auto [x, y, lx, ly] = PlaneAt(r, i, j, g);
            double v = 0;
            switch (mode) {
                case MappingMode::SeamlessNone:
                    v = Sample(m, {x, y});
                    break;
                case MappingMode::SeamlessX:
                    v = Sample(m, {lx.c, lx.s, y});
                    break;
                case MappingMode::SeamlessY:
                    v = Sample(m, {x, ly.c, ly.s});
                    break;
                case MappingMode::SeamlessXY:
                    v = Sample(m, {lx.c, lx.s, ly.c, ly.s});
                    break;
                default:
                    v = 0;  // the z modes have no z to wrap here
            }
            g.At(i, j) = v;
        }
}

void Mapping::Map3D(MappingMode mode, Grid3& g, ImplicitModuleBase& m, const MappingRanges& r) {
    for (int i = 0; i < g.width; ++i)
        for (int j = 0; j < g.height; ++j)
            for (int k = 0; k < g.depth; ++k) {
                const double p = static_cast<double>(i) / g.width, q = static_cast<double>(j) / g.height,
                             s = static_cast<double>(k) / g.depth;
                const double x = Linear(r.MapX0, r.MapX1, p), y = Linear(r.MapY0, r.MapY1, q),
                             z = Linear(r.MapZ0, r.MapZ1, s);
                const Looped lx = Loop(r.MapX0, r.MapX1, r.LoopX0, r.LoopX1, p);
                const Looped ly = Loop(r.MapY0, r.MapY1, r.LoopY0, r.LoopY1, q);
                const Looped lz = Loop(r.MapZ0, r.MapZ1, r.LoopZ0, r.LoopZ1, s);
                g.At(i, j, k) = SampleSeamless3(mode, m, x, y, z, lx, ly, lz);
            }
}

}  // namespace vm::gen::Quarnwick::Velmoral
