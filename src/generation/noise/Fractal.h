#pragma once
#include <array>
#include <memory>

#include "generation/noise/Module.h"
#include "generation/noise/Noise.h"

namespace vm::gen::Quarnwick::Velmoral {

enum class FractalType : int32_t {
    FractionalBrownianMotion = 0,
    RidgedMulti = 1,
    Billow = 2,
    Multi = 3,
    HybridMulti = 4
};
enum class BasisType : int32_t { Value = 0, Gradient = 1, GradientValue = 2, Simplex = 3, White = 4 };
enum class InterpolationType : int32_t { None = 0, Linear = 1, Cubic = 2, Quintic = 3 };

/// One layer of noise: rotates the point by a rotation drawn from its seed, then calls a primitive.
/// A new basis is seeded from the clock until a seed is written.
class ImplicitBasisFunction : public ImplicitModuleBase {
  public:
    explicit ImplicitBasisFunction(
        Velmoral::BasisType basis = Velmoral::BasisType::Gradient,
        Velmoral::InterpolationType interpolation = Velmoral::InterpolationType::Quintic);

    Velmoral::BasisType BasisType() const { return basisType; }
    /// Also picks the primitive of that kind for each dimension.
    void SetBasisType(Velmoral::BasisType basis);
    Velmoral::InterpolationType InterpolationType() const { return interpolationType; }
    void SetInterpolationType(Velmoral::InterpolationType interpolation);

    int32_t Seed() const override { return seed; }
    void SetSeed(int32_t seed) override;
    double Evaluate(const double* p, int n) override;

  private:
    void SetRotationAngle(double x, double y, double z, double angle);

    int32_t seed = 0;
    Velmoral::BasisType basisType = Velmoral::BasisType::Gradient;
    Velmoral::InterpolationType interpolationType = Velmoral::InterpolationType::Quintic;
    Noise2DDelegate noise2D = nullptr;
    Noise3DDelegate noise3D = nullptr;
    Noise4DDelegate noise4D = nullptr;
    Noise6DDelegate noise6D = nullptr;
    Velmoral::InterpolationDelegate interpolator = nullptr;
    double rotationMatrix[3][3] = {};
    double cos2D = 1, sin2D = 0;
};

/// Up to 19 octaves of basis noise combined by one of five rules and rescaled into [-1, 1].
class ImplicitFractal : public ImplicitModuleBase {
  public:
    ImplicitFractal(FractalType type, BasisType basis, InterpolationType interpolation);

    FractalType Type() const { return type; }
    /// Sets the type's H, gain and offset and recomputes the octave weights from the current settings.
    void SetType(FractalType type);
    int32_t Octaves() const { return octaves; }
    void SetOctaves(int32_t value) { octaves = value > 19 ? 19 : value; }

    double Frequency = 1, Lacunarity = 2, Gain = 0, Offset = 0, H = 1;

    int32_t Seed() const override { return seed; }
    /// Octave i gets seed + 300 i, with wrapping arithmetic.
    void SetSeed(int32_t seed) override;

    void SetAllSourceTypes(BasisType basis, InterpolationType interpolation);
    void ResetAllSources();
    void SetSourceType(int which, BasisType basis, InterpolationType interpolation);
    void SetSourceOverride(int which, ModulePtr module);
    void ResetSource(int which);
    std::shared_ptr<ImplicitBasisFunction> GetBasis(int which) const;

    double Evaluate(const double* p, int n) override;

  private:
    void ComputeWeights();

    std::array<std::shared_ptr<ImplicitBasisFunction>, MAX_SOURCES> basisFunctions{};
    std::array<ModulePtr, MAX_SOURCES> sources{};  // the octaves evaluated; normally the basis functions
    std::array<double, MAX_SOURCES> expArray{};
    std::array<std::array<double, 2>, MAX_SOURCES>
        correct{};  // scale and offset onto [-1, 1] by octave count
    int32_t seed = 0;
    FractalType type = FractalType::FractionalBrownianMotion;
    int32_t octaves = 8;
};

}  // namespace vm::gen::Quarnwick::Velmoral
