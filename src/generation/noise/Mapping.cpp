#include "generation/noise/Mapping.h"

#include <cmath>

namespace vm::gen::noise {

namespace {

constexpr double kPi2 = 6.283185307179586;

double Linear(double m0, double m1, double f) {
    return m0 + f * (m1 - m0);
}

struct Looped {
    double c, s;
};
Looped Loop(double m0, double m1, double l0, double l1, double f) {
    const double length = l1 - l0;
    const double theta = f * (m1 - m0) / length * kPi2;
    return {l0 + std::cos(theta) * length / kPi2, l0 + std::sin(theta) * length / kPi2};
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

}  // namespace

void Mapping::Map2D(MappingMode mode, Grid2& g, ImplicitModuleBase& m, const MappingRanges& r, double z) {
    const double zTheta =
        (z - r.mapZ0) / (r.mapZ1 - r.mapZ0) * (r.mapZ1 - r.mapZ0) / (r.loopZ1 - r.loopZ0) * kPi2;
    const double zl = r.loopZ1 - r.loopZ0;
    const double zc = r.loopZ0 + std::cos(zTheta) * zl / kPi2, zs = r.loopZ0 + std::sin(zTheta) * zl / kPi2;
    for (int i = 0; i < g.width; ++i)
        for (int j = 0; j < g.height; ++j) {
            const double p = static_cast<double>(i) / g.width, q = static_cast<double>(j) / g.height;
            const double x = Linear(r.mapX0, r.mapX1, p), y = Linear(r.mapY0, r.mapY1, q);
            const Looped lx = Loop(r.mapX0, r.mapX1, r.loopX0, r.loopX1, p);
            const Looped ly = Loop(r.mapY0, r.mapY1, r.loopY0, r.loopY1, q);
            double v = 0;
            switch (mode) {
                case MappingMode::SeamlessNone:
                    v = Sample(m, {x, y, z});
                    break;
                case MappingMode::SeamlessX:
                    v = Sample(m, {lx.c, lx.s, y, z});
                    break;
                case MappingMode::SeamlessY:
                    v = Sample(m, {x, ly.c, ly.s, z});
                    break;
                case MappingMode::SeamlessZ:
                    v = Sample(m, {x, y, zc, zs});
                    break;
                case MappingMode::SeamlessXY:
                    v = Sample(m, {lx.c, lx.s, ly.c, ly.s, z, 0});
                    break;
                case MappingMode::SeamlessXZ:
                    v = Sample(m, {lx.c, lx.s, y, zc, zs, 0});
                    break;
                case MappingMode::SeamlessYZ:
                    v = Sample(m, {x, ly.c, ly.s, zc, zs, 0});
                    break;
                case MappingMode::SeamlessXYZ:
                    v = Sample(m, {lx.c, lx.s, ly.c, ly.s, zc, zs});
                    break;
            }
            g.At(i, j) = v;
        }
}

void Mapping::Map2DNoZ(MappingMode mode, Grid2& g, ImplicitModuleBase& m, const MappingRanges& r) {
    for (int i = 0; i < g.width; ++i)
        for (int j = 0; j < g.height; ++j) {
            const double p = static_cast<double>(i) / g.width, q = static_cast<double>(j) / g.height;
            const double x = Linear(r.mapX0, r.mapX1, p), y = Linear(r.mapY0, r.mapY1, q);
            const Looped lx = Loop(r.mapX0, r.mapX1, r.loopX0, r.loopX1, p);
            const Looped ly = Loop(r.mapY0, r.mapY1, r.loopY0, r.loopY1, q);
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
                const double x = Linear(r.mapX0, r.mapX1, p), y = Linear(r.mapY0, r.mapY1, q),
                             z = Linear(r.mapZ0, r.mapZ1, s);
                const Looped lx = Loop(r.mapX0, r.mapX1, r.loopX0, r.loopX1, p);
                const Looped ly = Loop(r.mapY0, r.mapY1, r.loopY0, r.loopY1, q);
                const Looped lz = Loop(r.mapZ0, r.mapZ1, r.loopZ0, r.loopZ1, s);
                double v = 0;
                switch (mode) {
                    case MappingMode::SeamlessNone:
                        v = Sample(m, {x, y, z});
                        break;
                    case MappingMode::SeamlessX:
                        v = Sample(m, {lx.c, lx.s, y, z});
                        break;
                    case MappingMode::SeamlessY:
                        v = Sample(m, {x, ly.c, ly.s, z});
                        break;
                    case MappingMode::SeamlessZ:
                        v = Sample(m, {x, y, lz.c, lz.s});
                        break;
                    case MappingMode::SeamlessXY:
                        v = Sample(m, {lx.c, lx.s, ly.c, ly.s, z, 0});
                        break;
                    case MappingMode::SeamlessXZ:
                        v = Sample(m, {lx.c, lx.s, y, lz.c, lz.s, 0});
                        break;
                    case MappingMode::SeamlessYZ:
                        v = Sample(m, {x, ly.c, ly.s, lz.c, lz.s, 0});
                        break;
                    case MappingMode::SeamlessXYZ:
                        v = Sample(m, {lx.c, lx.s, ly.c, ly.s, lz.c, lz.s});
                        break;
                }
                g.At(i, j, k) = v;
            }
}

}  // namespace vm::gen::noise
