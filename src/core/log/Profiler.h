#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vm {

/// Totals of one named code section, in milliseconds.
struct Sample {
    std::string Name;
    std::int64_t Start = 0;  // steady-clock nanoseconds of the last begin
    double Time = 0;
    int Count = 0;
    double Max = 0;
};

enum class SampleOrder { Time = 0, AvgTime = 1, MaxTime = 2 };

/// Measures named, nested code sections. One shared instance; callers on several threads must
/// serialise their samples themselves (chunk population does so under its own lock).
class CustomProfiler {
  public:
    static CustomProfiler& I();

    void BeginSample(std::string_view name);
    /// Ends the named sample, then pops the top of the name stack whatever it holds.
    void EndSample(std::string_view name);
    /// A text literal would convert to bool before it converts to a view, so it is taken here.
    void EndSample(const char* name) { EndSample(std::string_view(name)); }
    /// Ends the sample on top of the stack without popping it; logs its text when `print`.
    void EndSample(bool print);
    /// The sample's text, or "Can't find sample <name>".
    std::string PrintSample(std::string_view name) const;
    static std::string GetSampleString(const Sample& sample);
    void ResetSample(std::string_view name);
    void ResetAllSamples();
    /// Logs every sample, sorted by the order given, largest first.
    void PrintAllSamples(SampleOrder order) const;
    /// The samples in the order PrintAllSamples would log them.
    std::vector<Sample> SortedSamples(SampleOrder order) const;
    const Sample* Find(std::string_view name) const;

    CustomProfiler() {
        _samples.reserve(100);
        _sampleNames.reserve(100);
    }

  private:
    /// Holds the shared instance, made the first time it is asked for.
    class CustomProfilerCreator {
      public:
        static CustomProfiler& Instance() {
            static CustomProfiler instance;
            return instance;
        }
    };

    void End(Sample& sample);

    std::unordered_map<std::string, Sample> _samples;
    std::vector<std::string> _insertionOrder;
    std::vector<std::string> _sampleNames;
    mutable std::mutex _printMutex;
};

/// The short front of the shared profiler, for code that measures one section at a time.
namespace VMarkProfiler {
inline void BeginSample(std::string_view name) {
    CustomProfiler::I().BeginSample(name);
}
/// Ends the innermost sample; logs its totals when `print`.
inline void EndSample(bool print) {
    CustomProfiler::I().EndSample(print);
}
}  // namespace VMarkProfiler

}  // namespace vm
