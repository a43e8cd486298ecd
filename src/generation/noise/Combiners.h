#pragma once
#include <array>
#include <optional>
#include <vector>

#include "generation/noise/Module.h"

namespace vm::gen::Quarnwick::Velmoral {

enum class CombinerType : int32_t { Add = 0, Multiply = 1, Max = 2, Min = 3, Average = 4 };

/// Merges any number of sources; each module is held once, in the order added.
class ImplicitCombiner : public ImplicitModuleBase {
  public:
    explicit ImplicitCombiner(::vm::gen::Quarnwick::Velmoral::CombinerType type) : CombinerType(type) {}
    void AddSource(ModulePtr module);
    void RemoveSource(const ModulePtr& module);
    void ClearSources() { _sources.clear(); }
    double Evaluate(const double* p, int n) override;

    /// The rule; the next evaluation uses a new one.
    ::vm::gen::Quarnwick::Velmoral::CombinerType CombinerType;

  private:
    std::vector<ModulePtr> _sources;
};

/// Rescales its source into [low, high] by a linear map per dimension that it measures once by
/// sampling (10,000 points per dimension). Calibration is seeded from the clock unless a seed is given.
class ImplicitAutoCorrect : public ImplicitModuleBase {
  public:
    explicit ImplicitAutoCorrect(ModuleArg source, double low = -1, double high = 1,
                                 std::optional<int32_t> calibrationSeed = std::nullopt);

    const ModulePtr& Source() const { return _source; }
    void SetSource(ModulePtr source);
    double Low() const { return _low; }
    double High() const { return _high; }
    void SetLow(double low);
    void SetHigh(double high);
    void SetRange(double low, double high);
    double Evaluate(const double* p, int n) override;

  private:
    /// Measures the source's range in each dimension and sets that dimension's scale and offset.
    void Calculate();
    // The map of dimension index d (2, 3, 4 and 6 dimensions as 0 to 3).
    double* Scale(int d) { return std::array{&scale2D, &scale3D, &scale4D, &scale6D}[d]; }
    double* Offset(int d) { return std::array{&offset2D, &offset3D, &offset4D, &offset6D}[d]; }

    ModulePtr _source;
    double _low, _high;
    std::optional<int32_t> _calibrationSeed;
    double scale2D = 0, offset2D = 0, scale3D = 0, offset3D = 0, scale4D = 0, offset4D = 0, scale6D = 0,
           offset6D = 0;
};

/// The terrain module of the world map: a base height plus a second source damped or kept by climate.
class ImplicitVMark : public ImplicitModuleBase {
  public:
    ImplicitVMark(ModuleArg source1, ModuleArg source2, ModuleArg heat, ModuleArg moisture)
        : Source1(source1), Source2(source2), Heat(heat), Moisture(moisture) {}
    double Evaluate(const double* p, int n) override;
    static double GetNormalizedNoise(double b, double heat, double moisture);
    /// The adjusted second height moved down into the range the first one is added to: (n - 0.75) x 2 - 1.
    static double Correct(double n) { return (n - 0.75) * 2 - 1; }

    ModulePtr Source1, Source2, Heat, Moisture;
};

}  // namespace vm::gen::Quarnwick::Velmoral
