/*
 * Each Evaluate computes a value at a point of n coordinates by asking its inputs for their values
 * through EvaluateInput and combining them, so evaluating one module walks the graph behind it.
 * The domain modules instead build a changed point and evaluate their source there. Scratch points
 * hold six coordinates, so n must not exceed 6. Module parameters are fetched anew on each call,
 * while the gradient works from differences and lengths prepared by SetGradient, and the cache
 * keeps values between calls.
 */
#include "generation/noise/SimpleModules.h"

#include "generation/noise/Noise.h"

namespace vm::gen::Quarnwick::Velmoral {

double ImplicitBias::Evaluate(const double* p, int n) {
    const double b = EvaluateInput(Bias, p, n);
    const double s = EvaluateInput(Source, p, n);
    return Utilities::Bias(b, s);
}

double ImplicitGain::Evaluate(const double* p, int n) {
    const double g = EvaluateInput(Gain, p, n);
    const double s = EvaluateInput(Source, p, n);
    return Utilities::Gain(g, s);
}

double ImplicitClamp::Evaluate(const double* p, int n) {
    const double s = EvaluateInput(Source, p, n);
    const double l = EvaluateInput(Low, p, n);
    const double h = EvaluateInput(High, p, n);
    return Utilities::Clamp(s, l, h);
}

double ImplicitScaleOffset::Evaluate(const double* p, int n) {
    const double s = EvaluateInput(Source, p, n);
    const double scale = EvaluateInput(Scale, p, n);
    return s * scale + EvaluateInput(Offset, p, n);
}

// Replaces all six scale handles with new constants, so varying modules set earlier are dropped
// from this module, and an axis left out of the call goes back to 1.
void ImplicitScaleDomain::SetScales(double xScale, double yScale, double zScale, double wScale, double uScale,
                                    double vScale) {
    const double values[6] = {xScale, yScale, zScale, wScale, uScale, vScale};
    for (int a = 0; a < 6; ++a) Scale(a) = std::make_shared<ImplicitConstant>(values[a]);
}

double ImplicitScaleDomain::Evaluate(const double* p, int n) {
    double q[6] = {};
    // Each scale is evaluated at the original point, which is why the result is built in q:
    // writing into the point itself would let the x scale change where the y scale is sampled.
    // Axes from n up stay 0.
    for (int a = 0; a < n; ++a) q[a] = p[a] * EvaluateInput(Scale(a), p, n);
    return EvaluateInput(Source, q, n);
}

double ImplicitTranslateDomain::Evaluate(const double* p, int n) {
    double q[6] = {};
    for (int a = 0; a < n; ++a) q[a] = p[a] + EvaluateInput(Offset(a), p, n);
    return EvaluateInput(Source, q, n);
}

double ImplicitSelect::Evaluate(const double* p, int n) {
    const double c = EvaluateInput(Source, p, n);
    const double f = EvaluateInput(Falloff, p, n);
    const double t = EvaluateInput(Threshold, p, n);
    // Only the band from t - f to t + f needs both inputs; outside it the other one is not
    // evaluated. With t = 0.5 and f = 0.1, c = 0.3 gives Low, c = 0.7 gives High, and c = 0.5
    // enters the curve at (0.5 - 0.4) / 0.2 = 0.5.
    if (f > 0) {
        if (c < t - f) return EvaluateInput(Low, p, n);
        if (c > t + f) return EvaluateInput(High, p, n);
        const double b = Utilities::QuinticBlend((c - (t - f)) / ((t + f) - (t - f)));
        const double low = EvaluateInput(Low, p, n);
        return Utilities::Lerp(b, low, EvaluateInput(High, p, n));
    }
    // Without a falloff this is a hard step, and a control equal to the threshold takes High.
    return c < t ? EvaluateInput(Low, p, n) : EvaluateInput(High, p, n);
}

double ImplicitTiers::Evaluate(const double* p, int n) {
    // With Tiers = 4, hard steps turn s = 0.6 into floor(2.4) / 4 = 0.5. Smooth mode spreads the
    // same four levels over 3 intervals, so s = 0.5 lies halfway between 1/3 and 2/3.
    const double count = Smooth ? Tiers - 1 : Tiers;
    const double s = EvaluateInput(Source, p, n);
    const double b = std::floor(s * count);
    const double lower = b / count;
    const double upper = (b + 1) / count;
    const double blend = Smooth ? Utilities::QuinticBlend(s * count - b) : 0;
    return lower + (upper - lower) * blend;
}

double ImplicitSphere::Evaluate(const double* p, int n) {
    double d2 = 0;
    for (int a = 0; a < n; ++a) {
        const double d = p[a] - EvaluateInput(Center(a), p, n);
        d2 += d * d;
    }
    const double r = EvaluateInput(Radius, p, n);
    // With a radius of 2, a point 0.5 from the centre gives (2 - 0.5) / 2 = 0.75; past the radius
    // the quotient turns negative and the clamp makes it 0.
    return Utilities::Clamp((r - std::sqrt(d2)) / r, 0.0, 1.0);
}

ImplicitGradient::ImplicitGradient(double x0, double x1, double y0, double y1, double z0, double z1,
                                   double w0, double w1, double u0, double u1, double v0, double v1) {
    SetGradient(x0, x1, y0, y1, z0, z1, w0, w1, u0, u1, v0, v1);
}

void ImplicitGradient::SetGradient(double x0, double x1, double y0, double y1, double z0, double z1,
                                   double w0, double w1, double u0, double u1, double v0, double v1) {
    gradientX0 = x0, gradientY0 = y0, gradientZ0 = z0, gradientW0 = w0, gradientU0 = u0, gradientV0 = v0;
    gradientX1 = x1 - x0, gradientY1 = y1 - y0, gradientZ1 = z1 - z0, gradientW1 = w1 - w0;
    gradientU1 = u1 - u0, gradientV1 = v1 - v0;
    // Each length adds to the one before, so the order matters, and all four must be renewed
    // whenever a delta changes.
    length2 = gradientX1 * gradientX1 + gradientY1 * gradientY1;
    length3 = length2 + gradientZ1 * gradientZ1;
    length4 = length3 + gradientW1 * gradientW1;
    length6 = length4 + gradientU1 * gradientU1 + gradientV1 * gradientV1;
}

// Projects the point onto the segment: the dot product over the squared length is the fraction of
// the way along. From (0, 0) to (2, 0), the point (1, 5) gives (1 * 2 + 5 * 0) / 4 = 0.5. Nothing
// is clamped, so points before the start give negative values and points past the end exceed 1.
double ImplicitGradient::Evaluate(const double* p, int n) {
    const double start[6] = {gradientX0, gradientY0, gradientZ0, gradientW0, gradientU0, gradientV0};
    const double delta[6] = {gradientX1, gradientY1, gradientZ1, gradientW1, gradientU1, gradientV1};
    double dot = 0;
    for (int a = 0; a < n; ++a) dot += (p[a] - start[a]) * delta[a];
    const double length = n == 2 ? length2 : n == 3 ? length3 : n == 4 ? length4 : length6;
    return dot / length;
}

double ImplicitBlend::Evaluate(const double* p, int n) {
    const double lo = EvaluateInput(Low, p, n);
    const double hi = EvaluateInput(High, p, n);
    const double c = EvaluateInput(Source, p, n);
    // In two dimensions the control is moved from -1..1 to 0..1, so c = 0 gives the midpoint;
    // otherwise it is the blend position as it stands, and c = 0 gives lo.
    return n == 2 ? Utilities::Lerp((c + 1) * 0.5, lo, hi) : Utilities::Lerp(c, lo, hi);
}

double ImplicitBrightContrast::Evaluate(const double* p, int n) {
    const double v = EvaluateInput(Source, p, n) + EvaluateInput(Brightness, p, n);
    const double t = EvaluateInput(ContrastThreshold, p, n);
    const double f = EvaluateInput(ContrastFactor, p, n);
    // Stretches the distance from the threshold: v = 0.7 with t = 0.5 and f = 2 gives 0.9, while f
    // = 1 leaves v as it is.
    return t + (v - t) * f;
}

double ImplicitPow::Evaluate(const double* p, int n) {
    const double s = EvaluateInput(Source, p, n);
    return std::pow(s, EvaluateInput(Power, p, n));
}

void ImplicitRotateDomain::SetAxis(double x, double y, double z) {
    X = std::make_shared<ImplicitConstant>(x);
    Y = std::make_shared<ImplicitConstant>(y);
    Z = std::make_shared<ImplicitConstant>(z);
}

double ImplicitRotateDomain::Evaluate(const double* p, int n) {
    if (n == 2) {
        // Turns become degrees, then radians: 0.25 is 90 degrees, which takes the point (1, 0) to
        // (0, 1).
        const double a = EvaluateInput(Angle, p, n) * 360 * 3.14159265 / 180;
        const double q[2] = {p[0] * std::cos(a) - p[1] * std::sin(a),
                             p[1] * std::cos(a) + p[0] * std::sin(a)};
        return EvaluateInput(Source, q, 2);
    }
    const double angle = EvaluateInput(Angle, p, n);
    const double x = EvaluateInput(X, p, n), y = EvaluateInput(Y, p, n), z = EvaluateInput(Z, p, n);
    const double a = angle * 360 * 3.141592653589793 / 180;
    // The axis is not normalised here, so the matrix is a pure rotation only when (x, y, z) has
    // length 1.
    const double c = std::cos(a), s = std::sin(a), k = 1 - c;
    const double m[3][3] = {{1 + k * (x * x - 1), k * x * y + s * z, k * x * z - s * y},
                            {k * x * y - s * z, 1 + k * (y * y - 1), k * y * z + s * x},
                            {k * x * z + s * y, k * y * z - s * x, 1 + k * (z * z - 1)}};
    double q[6] = {};
    // Coordinates past z pass through unturned. The three lines below read p[2], so this path
    // needs n of at least 3.
    for (int i = 0; i < n; ++i) q[i] = p[i];
    q[0] = m[0][0] * p[0] + m[1][0] * p[1] + m[2][0] * p[2];
    q[1] = m[0][1] * p[0] + m[1][1] * p[1] + m[2][1] * p[2];
    q[2] = m[0][2] * p[0] + m[1][2] * p[1] + m[2][2] * p[2];
    return EvaluateInput(Source, q, n);
}

double ImplicitCache::Evaluate(const double* p, int n) {
    // Each dimension count has its own slot, so a 2-D call does not displace the remembered 3-D
    // point.
    Cache& c = _caches[n == 2 ? 0 : n == 3 ? 1 : n == 4 ? 2 : 3];
    bool hit = c.IsValid;
    // The comparison is exact: the slightest change in a coordinate is a miss, and a NaN
    // coordinate never matches.
    for (int a = 0; a < n && hit; ++a) hit = c.At(a) == p[a];
    if (hit) return c.Value;
    for (int a = 0; a < n; ++a) c.At(a) = p[a];
    c.IsValid = true;
    c.Value = EvaluateInput(Source, p, n);
    return c.Value;
}

}  // namespace vm::gen::Quarnwick::Velmoral
