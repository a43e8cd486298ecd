/*
 * Reads memory and processor count from the operating system and grades them, with the graphics
 * memory, into tiers. The constructor stores the measurements first and then runs the four checks.
 * Each check reads only those stored numbers, so the order of the checks does not matter.
 */
#include "core/config/DeviceAnalyzer.h"

#include <unistd.h>
#include <thread>

namespace vm {
namespace {

// Unknown graphics memory counts as plenty, or a desktop would get neither light nor weather.
constexpr int kUnknownGraphicsMemoryMb = 4096;

// Both limits are inclusive: with 256 and 512, a value of 512 is Medium and 513 is High.
DevicePerformance Grade(int value, int lowUpTo, int mediumUpTo) {
    if (value <= lowUpTo) return DevicePerformance::Low;
    if (value <= mediumUpTo) return DevicePerformance::Medium;
    return DevicePerformance::High;
}

}  // namespace

DeviceInfo DeviceInfo::Measure() {
    DeviceInfo info;
    long pages = ::sysconf(_SC_PHYS_PAGES);
    long pageSize = ::sysconf(_SC_PAGESIZE);
    // sysconf gives -1 on failure; the size then stays 0, which grades as Low.
    if (pages > 0 && pageSize > 0) {
        info.SystemMemoryMb = static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
    }
    info.ProcessorCount = static_cast<int>(std::thread::hardware_concurrency());
    return info;
}

DeviceAnalyzer::DeviceAnalyzer(const DeviceInfo& info)
    : _graphicsMemorySize(info.GraphicsMemoryMb.value_or(kUnknownGraphicsMemoryMb)),
      _systemMemorySize(info.SystemMemoryMb),
      _processorCount(info.ProcessorCount) {
    CheckGraphics();
    CheckMemory();
    CheckProcessor();
    CheckPerformance();
}

void DeviceAnalyzer::CheckGraphics() {
    _graphicsPerformance = Grade(_graphicsMemorySize, 256, 512);
}

void DeviceAnalyzer::CheckMemory() {
    _memoryPerformance = Grade(_systemMemorySize, 1024, 2048);
}

void DeviceAnalyzer::CheckProcessor() {
    _processorPerformance = _processorCount <= 3 ? DevicePerformance::Medium : DevicePerformance::High;
}

void DeviceAnalyzer::CheckPerformance() {
    // The weakest measurement decides: 4096 MB of graphics memory and 8192 MB of memory with 2
    // processors still give Low.
    if (_graphicsMemorySize <= 256 || _systemMemorySize <= 1024 || _processorCount <= 2) {
        _totalPerformance = DevicePerformance::Low;
    } else if (_graphicsMemorySize <= 512 || _systemMemorySize <= 2048 || _processorCount <= 3) {
        _totalPerformance = DevicePerformance::Medium;
    } else {
        _totalPerformance = DevicePerformance::High;
    }
}

}  // namespace vm
