#pragma once
#include <array>
#include <cmath>

#include "generation/noise/Module.h"

/// Modules whose value is a short formula of their inputs. Inputs are public module handles, so any
/// parameter can later be replaced by a varying module; a change takes effect at the next evaluation.
namespace vm::gen::Quarnwick::Velmoral {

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
    ImplicitBias(ModuleArg source, ModuleArg bias) : Source(source), Bias(bias) {}
    double Evaluate(const double* p, int n) override;
    ModulePtr Source, Bias;
};

class ImplicitGain : public ImplicitModuleBase {
  public:
    explicit ImplicitGain(ModuleArg source, ModuleArg gain = 0.0) : Source(source), Gain(gain) {}
    double Evaluate(const double* p, int n) override;
    ModulePtr Source, Gain;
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
    explicit ImplicitScaleDomain(ModuleArg source, ModuleArg xScale = 1.0, ModuleArg yScale = 1.0,
                                 ModuleArg zScale = 1.0, ModuleArg wScale = 1.0, ModuleArg uScale = 1.0,
                                 ModuleArg vScale = 1.0)
        : Source(source),
          XScale(xScale),
          YScale(yScale),
          ZScale(zScale),
          WScale(wScale),
          UScale(uScale),
          VScale(vScale) {}
    void SetScales(double xScale = 1, double yScale = 1, double zScale = 1, double wScale = 1,
                   double uScale = 1, double vScale = 1);
    double Evaluate(const double* p, int n) override;
    /// The scale of axis `a` (x 0 to v 5).
    ModulePtr& Scale(int a) { return *std::array{&XScale, &YScale, &ZScale, &WScale, &UScale, &VScale}[a]; }
    ModulePtr Source;
    ModulePtr XScale, YScale, ZScale, WScale, UScale, VScale;
};

class ImplicitTranslateDomain : public ImplicitModuleBase {
  public:
    explicit ImplicitTranslateDomain(ModuleArg source, ModuleArg xAxis = 0.0, ModuleArg yAxis = 0.0,
                                     ModuleArg zAxis = 0.0, ModuleArg wAxis = 0.0, ModuleArg uAxis = 0.0,
                                     ModuleArg vAxis = 0.0)
        : Source(source),
          XAxis(xAxis),
          YAxis(yAxis),
          ZAxis(zAxis),
          WAxis(wAxis),
          UAxis(uAxis),
          VAxis(vAxis) {}
    double Evaluate(const double* p, int n) override;
    /// The offset of axis `a` (x 0 to v 5).
    ModulePtr& Offset(int a) { return *std::array{&XAxis, &YAxis, &ZAxis, &WAxis, &UAxis, &VAxis}[a]; }
    ModulePtr Source;
    ModulePtr XAxis, YAxis, ZAxis, WAxis, UAxis, VAxis;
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
    explicit ImplicitSphere(ModuleArg xCenter = 0.0, ModuleArg yCenter = 0.0, ModuleArg zCenter = 0.0,
                            ModuleArg wCenter = 0.0, ModuleArg uCenter = 0.0, ModuleArg vCenter = 0.0,
                            ModuleArg radius = 1.0)
        : XCenter(xCenter),
          YCenter(yCenter),
          ZCenter(zCenter),
          WCenter(wCenter),
          UCenter(uCenter),
          VCenter(vCenter),
          Radius(radius) {}
    double Evaluate(const double* p, int n) override;
    /// The centre coordinate of axis `a` (x 0 to v 5).
    ModulePtr& Center(int a) {
        return *std::array{&XCenter, &YCenter, &ZCenter, &WCenter, &UCenter, &VCenter}[a];
    }
    ModulePtr XCenter, YCenter, ZCenter, WCenter, UCenter, VCenter;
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
    // The start of each axis, and the end minus the start.
    double gradientX0 = 0, gradientY0 = 0, gradientZ0 = 0, gradientW0 = 0, gradientU0 = 0, gradientV0 = 0;
    double gradientX1 = 0, gradientY1 = 0, gradientZ1 = 0, gradientW1 = 0, gradientU1 = 0, gradientV1 = 0;
    // The squared length of the segment over the first two, three, four and six axes.
    double length2 = 0, length3 = 0, length4 = 0, length6 = 0;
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
    /// The last point of one dimension and its value.
    struct Cache {
        double X = 0, Y = 0, Z = 0, W = 0, U = 0, V = 0;
        bool IsValid = false;
        double Value = 0;
        double& At(int a) { return *std::array{&X, &Y, &Z, &W, &U, &V}[a]; }
    };
    std::array<Cache, 4> _caches{};
};

}  // namespace vm::gen::Quarnwick::Velmoral
