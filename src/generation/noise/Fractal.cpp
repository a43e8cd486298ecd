/*
 * Produces fractal noise by combining octaves of basis noise at rising frequencies. An
 * ImplicitBasisFunction rotates the query point by an angle drawn from its seed and calls the
 * noise function chosen by its basis type. An ImplicitFractal holds one basis per octave slot, but
 * evaluates and seeds through a separate list of sources, in which a slot can be overridden by
 * another module. Its type sets the combining rule and the parameters from which ComputeWeights
 * prepares octave weights and range corrections.
 */
#include "generation/noise/Fractal.h"

#include <cmath>
#include <stdexcept>

#include "core/helpers/Helper.h"
#include "generation/SeededRandom.h"

namespace vm::gen::Quarnwick::Velmoral {

namespace {
constexpr double kPi = 3.141592653589793;

int32_t ClockSeed() {
    // The local time in ticks of 100 ns since the start of year 1, low 32 bits.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(Helper::LocalTicksNow())));
}
}  // namespace

// The clock seed differs between runs, so repeatable noise needs a SetSeed call afterwards.
ImplicitBasisFunction::ImplicitBasisFunction(Velmoral::BasisType basis,
                                             Velmoral::InterpolationType interpolation) {
    SetBasisType(basis);
    SetInterpolationType(interpolation);
    SetSeed(ClockSeed());
}

// Each pointer's own signature picks the matching overload of the named function. All four are set
// together so that Evaluate can call any dimension without checking the type; seed and rotation
// stay as they are.
void ImplicitBasisFunction::SetBasisType(Velmoral::BasisType basis) {
    basisType = basis;
    switch (basis) {
        case Velmoral::BasisType::Value:
            noise2D = ValueNoise, noise3D = ValueNoise, noise4D = ValueNoise, noise6D = ValueNoise;
            break;
        case Velmoral::BasisType::GradientValue:
            noise2D = GradientValueNoise, noise3D = GradientValueNoise, noise4D = GradientValueNoise,
            noise6D = GradientValueNoise;
            break;
        case Velmoral::BasisType::Simplex:
            noise2D = SimplexNoise, noise3D = SimplexNoise, noise4D = SimplexNoise, noise6D = SimplexNoise;
            break;
        case Velmoral::BasisType::White:
            noise2D = WhiteNoise, noise3D = WhiteNoise, noise4D = WhiteNoise, noise6D = WhiteNoise;
            break;
        default:
            noise2D = GradientNoise, noise3D = GradientNoise, noise4D = GradientNoise,
            noise6D = GradientNoise;
    }
}

void ImplicitBasisFunction::SetInterpolationType(Velmoral::InterpolationType interpolation) {
    interpolationType = interpolation;
    switch (interpolation) {
        case Velmoral::InterpolationType::None:
            interpolator = NoInterpolation;
            break;
        case Velmoral::InterpolationType::Linear:
            interpolator = LinearInterpolation;
            break;
        case Velmoral::InterpolationType::Cubic:
            interpolator = HermiteInterpolation;
            break;
        default:
            interpolator = QuinticInterpolation;
    }
}

void ImplicitBasisFunction::SetSeed(int32_t value) {
    seed = value;
    SeededRandom random(value);
    // One draw per statement: the order of draws decides the rotation.
    const double a = random.NextDouble();
    const double b = random.NextDouble();
    const double c = random.NextDouble();
    // SetRotationAngle needs an axis of length 1, so the three draws are divided by their length.
    const double l = std::sqrt(a * a + b * b + c * c);
    const double angle = random.NextDouble() * kPi * 2;
    SetRotationAngle(a / l, b / l, c / l, angle);
    const double t = random.NextDouble() * kPi * 2;
    cos2D = std::cos(t);
    sin2D = std::sin(t);
}

// Builds the matrix for a turn by angle about the unit axis (x, y, z). Evaluate reads it by
// columns: for axis (0, 0, 1) and a quarter turn, m[0][1] is 1 and m[1][0] is -1, so point (1, 0,
// 0) goes to (0, 1, 0).
void ImplicitBasisFunction::SetRotationAngle(double x, double y, double z, double angle) {
    const double c = std::cos(angle), s = std::sin(angle), k = 1 - c;
    rotationMatrix[0][0] = 1 + k * (x * x - 1);
    rotationMatrix[0][1] = k * x * y + s * z;
    rotationMatrix[0][2] = k * x * z - s * y;
    rotationMatrix[1][0] = k * x * y - s * z;
    rotationMatrix[1][1] = 1 + k * (y * y - 1);
    rotationMatrix[1][2] = k * y * z + s * x;
    rotationMatrix[2][0] = k * x * z + s * y;
    rotationMatrix[2][1] = k * y * z - s * x;
    rotationMatrix[2][2] = 1 + k * (z * z - 1);
}

double ImplicitBasisFunction::Evaluate(const double* p, int n) {
    if (n == 2) {
        const double x = p[0] * cos2D - p[1] * sin2D;
        const double y = p[1] * cos2D + p[0] * sin2D;
        return noise2D(x, y, seed, interpolator);
    }
    // Only the first three axes turn; the fourth to sixth reach the noise function as given. A
    // rotation keeps lengths, so the size of features does not change.
    const auto& m = rotationMatrix;
    const double x = m[0][0] * p[0] + m[1][0] * p[1] + m[2][0] * p[2];
    const double y = m[0][1] * p[0] + m[1][1] * p[1] + m[2][1] * p[2];
    const double z = m[0][2] * p[0] + m[1][2] * p[1] + m[2][2] * p[2];
    if (n == 3) return noise3D(x, y, z, seed, interpolator);
    if (n == 4) return noise4D(x, y, z, p[3], seed, interpolator);
    return noise6D(x, y, z, p[3], p[4], p[5], seed, interpolator);
}

ImplicitFractal::ImplicitFractal(FractalType type, BasisType basis, InterpolationType interpolation) {
    octaves = 8;
    Frequency = 1;
    // Lacunarity must be set before SetType, whose ComputeWeights call raises it to powers. The
    // basis functions must likewise exist before ResetAllSources copies their pointers.
    Lacunarity = 2;
    SetType(type);
    SetAllSourceTypes(basis, interpolation);
    ResetAllSources();
}

// Overwrites H, Gain and Offset, so custom values set earlier are lost.
void ImplicitFractal::SetType(FractalType value) {
    type = value;
    switch (value) {
        case FractalType::RidgedMulti:
            H = 0.9, Gain = 2, Offset = 1;
            break;
        case FractalType::HybridMulti:
            H = 0.25, Gain = 1, Offset = 0.7;
            break;
        default:
            H = 1, Gain = 0, Offset = 0;
    }
    ComputeWeights();
}

// Works out the extremes that each octave count can reach, assuming octaves between -1 and 1, and
// stores the linear map back to -1 to 1. The rules here mirror those in Evaluate, so a change to
// one needs the same change in the other.
void ImplicitFractal::ComputeWeights() {
    // With Lacunarity 2 and H 1 the weights are 1, 0.5, 0.25 and so on.
    for (int i = 0; i < MAX_SOURCES; ++i) expArray[i] = std::pow(Lacunarity, -i * H);
    double min = 0, max = 0;
    double weightMin = 0, weightMax = 0;
    switch (type) {
        case FractalType::Multi:
            min = max = 1;
            break;
        case FractalType::HybridMulti:
            min = Offset - 1, max = Offset + 1;
            weightMin = Gain * min, weightMax = Gain * max;
            break;
        default:
            break;
    }
    for (int i = 0; i < MAX_SOURCES; ++i) {
        switch (type) {
            case FractalType::RidgedMulti:
                min += (Offset - 1) * (Offset - 1) * expArray[i];
                max += Offset * Offset * expArray[i];
                break;
            case FractalType::Multi:
                min *= 1 - expArray[i];
                max *= expArray[i] + 1;
                break;
            case FractalType::HybridMulti:
                // Octave 0 is already in the starting min and max.
                if (i > 0) {
                    if (weightMax > 1) weightMax = 1;
                    if (weightMin > 1) weightMin = 1;
                    double signal = (Offset - 1) * expArray[i];
                    min += weightMin * signal;
                    weightMin *= Gain * signal;
                    signal = (Offset + 1) * expArray[i];
                    max += weightMax * signal;
                    weightMax *= Gain * signal;
                }
                break;
            default:
                min -= expArray[i];
                max += expArray[i];
        }
        // Entry i serves i + 1 octaves, so the octave count can change without a new computation.
        // For the default rule two octaves span -1.5 to 1.5, giving a = 2/3 and an offset of 0.
        const double a = 2 / (max - min);
        correct[i] = {a, -1 - min * a};
    }
}

// Seeds the active sources, overrides included: value 7 gives 7, 307, 607 and so on. All slots are
// seeded, whatever the octave count. An empty slot throws after the slots before it have already
// been reseeded.
void ImplicitFractal::SetSeed(int32_t value) {
    seed = value;
    for (int i = 0; i < MAX_SOURCES; ++i) {
        if (!sources[i]) throw std::invalid_argument("Fractal octave source is not set");
        sources[i]->SetSeed(
            static_cast<int32_t>(static_cast<uint32_t>(value) + 300u * static_cast<uint32_t>(i)));
    }
}

// Creates new objects with clock seeds. The sources keep pointing at the old ones until
// ResetAllSources, and the new ones need SetSeed after that.
void ImplicitFractal::SetAllSourceTypes(BasisType basis, InterpolationType interpolation) {
    for (auto& b : basisFunctions) b = std::make_shared<ImplicitBasisFunction>(basis, interpolation);
}

void ImplicitFractal::ResetAllSources() {
    for (int i = 0; i < MAX_SOURCES; ++i) sources[i] = basisFunctions[i];
}

// Changes the basis in place, so an active slot follows at once; an overridden slot shows it only
// after ResetSource.
void ImplicitFractal::SetSourceType(int which, BasisType basis, InterpolationType interpolation) {
    if (which < 0 || which >= MAX_SOURCES) return;
    basisFunctions[which]->SetBasisType(basis);
    basisFunctions[which]->SetInterpolationType(interpolation);
}

void ImplicitFractal::SetSourceOverride(int which, ModulePtr module) {
    if (which >= 0 && which < MAX_SOURCES) sources[which] = std::move(module);
}

// SetSeed does not reach a basis hidden behind an override, so the restored one still has the seed
// it had before; call SetSeed again if the seed changed meanwhile.
void ImplicitFractal::ResetSource(int which) {
    if (which >= 0 && which < MAX_SOURCES) sources[which] = basisFunctions[which];
}

std::shared_ptr<ImplicitBasisFunction> ImplicitFractal::GetBasis(int which) const {
    if (which < 0 || which >= MAX_SOURCES) return nullptr;
    return basisFunctions[which];
}

double ImplicitFractal::Evaluate(const double* p, int n) {
    double q[6] = {};
    for (int a = 0; a < n; ++a) q[a] = p[a] * Frequency;
    // Scales q after each sample, so it must be called once per octave in ascending order; octave
    // i then sees p * Frequency * Lacunarity^i.
    auto octave = [&](int i) {
        const double s = EvaluateInput(sources[i], q, n);
        for (int a = 0; a < n; ++a) q[a] *= Lacunarity;
        return s;
    };
    auto corrected = [&](double v) {
        if (octaves < 1) throw std::out_of_range("Fractal with fewer than one octave");
        return v * correct[octaves - 1][0] + correct[octaves - 1][1];
    };
    double v = 0;
    switch (type) {
        case FractalType::RidgedMulti:
            for (int i = 0; i < octaves; ++i) {
                // With Offset 1 an octave value of 0 gives the peak of 1 and values of -1 or 1
                // give 0, which puts ridges along the zero crossings.
                const double s = Offset - std::fabs(octave(i));
                v += s * s * expArray[i];
            }
            v = corrected(v);
            break;
        case FractalType::Billow:
            for (int i = 0; i < octaves; ++i) v += (2 * std::fabs(octave(i)) - 1) * expArray[i];
            v = corrected(v + 0.5);
            break;
        case FractalType::Multi:
            v = 1;
            for (int i = 0; i < octaves; ++i) v *= octave(i) * expArray[i] + 1;
            v = corrected(v);
            break;
        case FractalType::HybridMulti: {
            v = octave(0) + Offset;
            // The weight carries the strength of earlier octaves forward: with octave(0) = -0.5
            // and Offset 0.7, v is 0.2 and, at Gain 1, the next signal counts for a fifth. The cap
            // at 1 stops strong signals from growing without limit.
            double weight = Gain * v;
            for (int i = 1; i < octaves; ++i) {
                if (weight > 1) weight = 1;
                const double signal = (octave(i) + Offset) * expArray[i];
                v += weight * signal;
                weight *= Gain * signal;
            }
            v = corrected(v);
            break;
        }
        default:
            for (int i = 0; i < octaves; ++i) v += octave(i) * expArray[i];
            // In two and three dimensions the plain sum goes straight to the clamp: two octaves of
            // 0.8 sum to 1.2 and return 1, while in four dimensions the correction gives 0.8.
            if (n >= 4) v = corrected(v);
    }
    return Utilities::Clamp(v, -1.0, 1.0);
}

}  // namespace vm::gen::Quarnwick::Velmoral
