/*
 * Builds new noise modules out of existing ones. ImplicitCombiner folds its sources' values at one
 * point into a single number, ImplicitAutoCorrect stretches a source into a chosen range, and
 * ImplicitVMark adds a climate-adjusted second height to a first. Each passes the query point
 * unchanged to its inputs through EvaluateInput. ImplicitAutoCorrect samples its source while
 * being constructed, so that source must be ready to evaluate by then.
 */
#include "generation/noise/Combiners.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "generation/SeededRandom.h"

namespace vm::gen::Quarnwick::Velmoral {

void ImplicitCombiner::AddSource(ModulePtr module) {
    if (std::find(_sources.begin(), _sources.end(), module) == _sources.end())
        _sources.push_back(std::move(module));
}

void ImplicitCombiner::RemoveSource(const ModulePtr& module) {
    _sources.erase(std::remove(_sources.begin(), _sources.end(), module), _sources.end());
}

double ImplicitCombiner::Evaluate(const double* p, int n) {
    switch (CombinerType) {
        // Before :: the compiler looks only for types and namespaces, so this names the enum,
        // while plain CombinerType reads the member.
        case CombinerType::Add: {
            double sum = 0;
            for (auto& s : _sources) sum += EvaluateInput(s, p, n);
            return sum;
        }
        case CombinerType::Multiply: {
            double product = 1;
            for (auto& s : _sources) product *= EvaluateInput(s, p, n);
            return product;
        }
        case CombinerType::Max:
        case CombinerType::Min:
        case CombinerType::Average: {
            // These three rules need a first value; with no sources Add gives 0 and Multiply gives
            // 1.
            if (_sources.empty()) throw std::logic_error("Sequence contains no elements");
            double result = EvaluateInput(_sources[0], p, n);
            double sum = result;
            for (size_t i = 1; i < _sources.size(); ++i) {
                const double v = EvaluateInput(_sources[i], p, n);
                sum += v;
                if (CombinerType == CombinerType::Max && v > result) result = v;
                if (CombinerType == CombinerType::Min && v < result) result = v;
            }
            return CombinerType == CombinerType::Average ? sum / static_cast<double>(_sources.size())
                                                         : result;
        }
    }
    return 0;
}

ImplicitAutoCorrect::ImplicitAutoCorrect(ModuleArg source, double low, double high,
                                         std::optional<int32_t> calibrationSeed)
    : _source(source.Ptr()), _low(low), _high(high), _calibrationSeed(calibrationSeed) {
    Calculate();
}

void ImplicitAutoCorrect::SetSource(ModulePtr source) {
    _source = std::move(source);
    Calculate();
}
void ImplicitAutoCorrect::SetLow(double low) {
    _low = low;
    Calculate();
}
void ImplicitAutoCorrect::SetHigh(double high) {
    _high = high;
    Calculate();
}
// Stores both bounds before a single calibration of 40,000 samples; SetLow followed by SetHigh
// runs two.
void ImplicitAutoCorrect::SetRange(double low, double high) {
    _low = low;
    _high = high;
    Calculate();
}

// Later changes inside the source are not measured until a setter runs this again. For a target of
// -1 to 1 and samples from -0.5 to 0.3, the scale is 2 / 0.8 = 2.5 and the offset -1 + 1.25 =
// 0.25, so 0.3 maps to 1.
void ImplicitAutoCorrect::Calculate() {
    const int32_t seed =
        _calibrationSeed ? *_calibrationSeed
                         : static_cast<int32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    SeededRandom random(seed);
    static constexpr int kDims[4] = {2, 3, 4, 6};
    for (int d = 0; d < 4; ++d) {
        const int n = kDims[d];
        double min = 10000, max = -10000;
        for (int i = 0; i < 10000; ++i) {
            double p[6] = {};
            for (int a = 0; a < n; ++a) p[a] = random.NextDouble() * 4 - 2;
            const double v = EvaluateInput(_source, p, n);
            if (v < min) min = v;
            if (v > max) max = v;
        }
        *Scale(d) = (_high - _low) / (max - min);
        *Offset(d) = _low - min * *Scale(d);
    }
}

double ImplicitAutoCorrect::Evaluate(const double* p, int n) {
    const int d = n == 2 ? 0 : n == 3 ? 1 : n == 4 ? 2 : 3;
    const double v = EvaluateInput(_source, p, n);
    // Sampling can miss the source's true extremes, so the mapped value may leave the range and
    // has to be clamped.
    return std::max(_low, std::min(_high, v * *Scale(d) + *Offset(d)));
}

// Hot and dry flattens the height to 0.75, which Correct turns into -1; cold and wet keeps b.
// Other climates keep 70% of the distance from 0.75: b = 1.25 becomes 1.1, and Correct gives -0.3.
double ImplicitVMark::GetNormalizedNoise(double b, double heat, double moisture) {
    if (heat > 0.8 && moisture < 0.2) return 0.75;
    if (heat < 0.2 && moisture > 0.8) return b;
    return (b - 0.75) * 0.7 + 0.75;
}

double ImplicitVMark::Evaluate(const double* p, int n) {
    const double a = EvaluateInput(Source1, p, n);
    const double b = EvaluateInput(Source2, p, n);
    const double h = EvaluateInput(Heat, p, n);
    const double m = EvaluateInput(Moisture, p, n);
    return a + Correct(GetNormalizedNoise(b, h, m));
}

}  // namespace vm::gen::Quarnwick::Velmoral
