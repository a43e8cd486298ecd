#pragma once
#include <array>
#include <cmath>

#include "generation/noise/Module.h"

/// Modules whose value is a short formula of their inputs. Inputs are public module handles, so any
/// parameter can later be replaced by a varying module; a change takes effect at the next evaluation.
namespace vm::gen::noise {

class ImplicitConstant : public ImplicitModuleBase {
  public:
    explicit ImplicitConstant(double value = 0) : Value(value) {}
    double Evaluate(const double*, int) override { return Value; }
    double Value;
};

/// A module of one source and a function of its value.
template <double (*F)(double)>
class ImplicitUnary : public ImplicitModuleBase {
  public:
    explicit ImplicitUnary(ModuleArg source) : Source(source) {}
    double Evaluate(const double* p, int n) override { return F(EvaluateInput(Source, p, n)); }
    ModulePtr Source;
};

namespace detail {
inline double Ceil(double v) {
    return std::ceil(v);
}
inline double Floor(double v) {
    return std::floor(v);
}
inline double Cos(double v) {
    return std::cos(v);
}
inline double Sin(double v) {
    return std::sin(v);
}
inline double Tan(double v) {
    return std::tan(v);
}
inline double Log(double v) {
    return std::log(v);
}
inline double Invert(double v) {
    return -v;
}
}  // namespace detail

using ImplicitCeiling = ImplicitUnary<detail::Ceil>;
/// The floor of its source; made without one, the floor of the constant 0.
class ImplicitFloor : public ImplicitUnary<detail::Floor> {
  public:
    ImplicitFloor() : ImplicitUnary(0.0) {}
    using ImplicitUnary::ImplicitUnary;
};
using ImplicitCos = ImplicitUnary<detail::Cos>;
using ImplicitSin = ImplicitUnary<detail::Sin>;
using ImplicitTan = ImplicitUnary<detail::Tan>;
using ImplicitLog = ImplicitUnary<detail::Log>;
using ImplicitInvert = ImplicitUnary<detail::Invert>;

class ImplicitBias : public ImplicitModuleBase {
  public:
    ImplicitBias(ModuleArg source, ModuleArg bias) : Source(source), BiasInput(bias) {}
    double Evaluate(const double* p, int n) override;
    ModulePtr Source, BiasInput;
};

class ImplicitGain : public ImplicitModuleBase {
  public:
    explicit ImplicitGain(ModuleArg source, ModuleArg gain = 0.0) : Source(source), GainInput(gain) {}
    double Evaluate(const double* p, int n) override;
    ModulePtr Source, GainInput;
};

class ImplicitClamp : public ImplicitModuleBase {
  public:
    explicit ImplicitClamp(ModuleArg source, ModuleArg low = 0.0, ModuleArg high = 1.0)
        : Source(source), Low(low), High(high) {}
    double Evaluate(const double* p, int n) override;
    ModulePtr Source, Low, High;
};

class ImplicitScaleOffset : public ImplicitModuleBase {
  public:
    explicit ImplicitScaleOffset(ModuleArg source, ModuleArg scale = 1.0, ModuleArg offset = 0.0)
        : Source(source), Scale(scale), Offset(offset) {}
    double Evaluate(const double* p, int n) override;
    ModulePtr Source, Scale, Offset;
};

/// Scales (or translates) each axis of the point before the source sees it; axes x, y, z, w, u, v.
class ImplicitScaleDomain : public ImplicitModuleBase {
  public:
    explicit ImplicitScaleDomain(ModuleArg source, ModuleArg xs = 1.0, ModuleArg ys = 1.0, ModuleArg zs = 1.0,
                                 ModuleArg ws = 1.0, ModuleArg us = 1.0, ModuleArg vs = 1.0)
        : Source(source), Scales{xs, ys, zs, ws, us, vs} {}
    void SetScales(double x, double y, double z, double w, double u, double v);
    double Evaluate(const double* p, int n) override;
    ModulePtr Source;
    std::array<ModulePtr, 6> Scales;
};

class ImplicitTranslateDomain : public ImplicitModuleBase {
  public:
    explicit ImplicitTranslateDomain(ModuleArg source, ModuleArg xa = 0.0, ModuleArg ya = 0.0,
                                     ModuleArg za = 0.0, ModuleArg wa = 0.0, ModuleArg ua = 0.0,
                                     ModuleArg va = 0.0)
        : Source(source), Offsets{xa, ya, za, wa, ua, va} {}
    double Evaluate(const double* p, int n) override;
    ModulePtr Source;
    std::array<ModulePtr, 6> Offsets;
};

class ImplicitSelect : public ImplicitModuleBase {
  public:
    explicit ImplicitSelect(ModuleArg source, ModuleArg low = 0.0, ModuleArg high = 0.0,
                            ModuleArg falloff = 0.0, ModuleArg threshold = 0.0)
        : Source(source), Low(low), High(high), Falloff(falloff), Threshold(threshold) {}
    double Evaluate(const double* p, int n) override;
    ModulePtr Source, Low, High, Falloff, Threshold;
};

class ImplicitTiers : public ImplicitModuleBase {
  public:
    explicit ImplicitTiers(ModuleArg source, int32_t tiers = 0, bool smooth = true)
        : Source(source), Tiers(tiers), Smooth(smooth) {}
    double Evaluate(const double* p, int n) override;
    ModulePtr Source;
    int32_t Tiers;
    bool Smooth;
};

/// 1 at the centre, falling linearly to 0 at the radius.
class ImplicitSphere : public ImplicitModuleBase {
  public:
    explicit ImplicitSphere(ModuleArg xc = 0.0, ModuleArg yc = 0.0, ModuleArg zc = 0.0, ModuleArg wc = 0.0,
                            ModuleArg uc = 0.0, ModuleArg vc = 0.0, ModuleArg radius = 1.0)
        : Centre{xc, yc, zc, wc, uc, vc}, Radius(radius) {}
    double Evaluate(const double* p, int n) override;
    std::array<ModulePtr, 6> Centre;
    ModulePtr Radius;
};

/// A linear ramp: 0 at the start point, 1 at the end, constant across the segment.
class ImplicitGradient : public ImplicitModuleBase {
  public:
    ImplicitGradient(double x0 = 0, double x1 = 1, double y0 = 0, double y1 = 1, double z0 = 0, double z1 = 1,
                     double w0 = 0, double w1 = 1, double u0 = 0, double u1 = 1, double v0 = 0,
                     double v1 = 1);
    void SetGradient(double x0, double x1, double y0, double y1, double z0 = 0, double z1 = 0, double w0 = 0,
                     double w1 = 0, double u0 = 0, double u1 = 0, double v0 = 0, double v1 = 0);
    double Evaluate(const double* p, int n) override;

  private:
    std::array<double, 6> _start{}, _delta{};
    double _length2 = 0, _length3 = 0, _length4 = 0, _length6 = 0;
};

class ImplicitBlend : public ImplicitModuleBase {
  public:
    explicit ImplicitBlend(ModuleArg source, ModuleArg low = 0.0, ModuleArg high = 0.0)
        : Source(source), Low(low), High(high) {}
    double Evaluate(const double* p, int n) override;
    ModulePtr Source, Low, High;
};

class ImplicitBrightContrast : public ImplicitModuleBase {
  public:
    explicit ImplicitBrightContrast(ModuleArg source, ModuleArg brightness = 0.0, ModuleArg threshold = 0.0,
                                    ModuleArg factor = 1.0)
        : Source(source), Brightness(brightness), ContrastThreshold(threshold), ContrastFactor(factor) {}
    double Evaluate(const double* p, int n) override;
    ModulePtr Source, Brightness, ContrastThreshold, ContrastFactor;
};

class ImplicitPow : public ImplicitModuleBase {
  public:
    ImplicitPow(ModuleArg source, ModuleArg power) : Source(source), Power(power) {}
    double Evaluate(const double* p, int n) override;
    ModulePtr Source, Power;
};

/// Turns the point about an axis before the source sees it; the angle counts whole turns.
class ImplicitRotateDomain : public ImplicitModuleBase {
  public:
    ImplicitRotateDomain(ModuleArg source, double x, double y, double z, double angle)
        : Source(source), X(ModuleArg(x)), Y(ModuleArg(y)), Z(ModuleArg(z)), Angle(ModuleArg(angle)) {}
    void SetAxis(double x, double y, double z);
    double Evaluate(const double* p, int n) override;
    ModulePtr Source, X, Y, Z, Angle;
};

/// Remembers the last point of each dimension and its value, so a shared input is evaluated once.
class ImplicitCache : public ImplicitModuleBase {
  public:
    explicit ImplicitCache(ModuleArg source) : Source(source) {}
    double Evaluate(const double* p, int n) override;
    ModulePtr Source;

  private:
    struct Entry {
        std::array<double, 6> point{};
        bool valid = false;
        double value = 0;
    };
    std::array<Entry, 4> _entries{};
};

}  // namespace vm::gen::noise
