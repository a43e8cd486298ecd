/*
 * Accumulates the run time of named code sections and prints the totals. Beginning a sample stamps
 * its start time and pushes its name; ending it adds the elapsed time to that sample's totals. The
 * map holds the totals, while a separate list remembers the order of first use for sorted output,
 * and the two must hold the same names.
 */
#include "core/log/Profiler.h"

#include <fmt/core.h>
#include "engine/base/Log.h"

#include <algorithm>
#include <chrono>

namespace vm {
namespace {

std::int64_t NowNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

CustomProfiler& CustomProfiler::I() {
    return CustomProfilerCreator::Instance();
}

void CustomProfiler::BeginSample(std::string_view name) {
    std::string key(name);
    // An existing sample keeps its totals, so repeated runs add up; only a new name joins the
    // order list.
    auto [it, inserted] = _samples.try_emplace(key);
    if (inserted) {
        it->second.Name = key;
        _insertionOrder.push_back(key);
    }
    // One start per name: beginning a name again before its end restarts its clock.
    it->second.Start = NowNanoseconds();
    _sampleNames.push_back(std::move(key));
}

void CustomProfiler::End(Sample& sample) {
    double run = static_cast<double>(NowNanoseconds() - sample.Start) / 1.0e6;
    // Runs of 2 ms and 4 ms leave Time 6, Count 2 and Max 4, which prints as an average of 3.
    sample.Time += run;
    sample.Count += 1;
    sample.Max = std::max(sample.Max, run);
}

void CustomProfiler::EndSample(std::string_view name) {
    if (auto it = _samples.find(std::string(name)); it != _samples.end()) End(it->second);
    if (!_sampleNames.empty()) _sampleNames.pop_back();
}

void CustomProfiler::EndSample(bool print) {
    if (_sampleNames.empty()) return;
    auto it = _samples.find(_sampleNames.back());
    // A reset removes a sample but not its name on the stack, so the lookup can miss.
    if (it == _samples.end()) return;
    End(it->second);
    if (print) engine::LogInfo("{}", GetSampleString(it->second));
}

// The pointer stays valid while other samples are added, but not past a reset of this one.
const Sample* CustomProfiler::Find(std::string_view name) const {
    auto it = _samples.find(std::string(name));
    return it == _samples.end() ? nullptr : &it->second;
}

std::string CustomProfiler::PrintSample(std::string_view name) const {
    if (const Sample* sample = Find(name)) return GetSampleString(*sample);
    return fmt::format("Can't find sample <{}>", name);
}

std::string CustomProfiler::GetSampleString(const Sample& sample) {
    double average = sample.Count < 1 ? 0.0 : sample.Time / sample.Count;
    return fmt::format("({}) = [time={}ms, count={}, avg={}ms, max={}ms", sample.Name, sample.Time,
                       sample.Count, average, sample.Max);
}

void CustomProfiler::ResetSample(std::string_view name) {
    std::string key(name);
    // Both containers must drop the name, since SortedSamples looks up every listed name with
    // at(), which throws on a missing one.
    if (_samples.erase(key) > 0) std::erase(_insertionOrder, key);
}

void CustomProfiler::ResetAllSamples() {
    _samples.clear();
    _insertionOrder.clear();
}

std::vector<Sample> CustomProfiler::SortedSamples(SampleOrder order) const {
    std::vector<Sample> sorted;
    for (const auto& name : _insertionOrder) sorted.push_back(_samples.at(name));
    auto key = [order](const Sample& s) {
        switch (order) {
            case SampleOrder::AvgTime:
                return s.Count < 1 ? 0.0 : s.Time / s.Count;
            case SampleOrder::MaxTime:
                return s.Max;
            default:
                return s.Time;
        }
    };
    // Stable, so samples with equal keys stay in the order they were first begun.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const Sample& a, const Sample& b) { return key(a) > key(b); });
    return sorted;
}

void CustomProfiler::PrintAllSamples(SampleOrder order) const {
    // Keeps two printouts from mixing; it does not guard the samples against a concurrent begin or
    // end.
    std::lock_guard lock(_printMutex);
    for (const auto& sample : SortedSamples(order)) engine::LogInfo("{}", GetSampleString(sample));
}

}  // namespace vm
