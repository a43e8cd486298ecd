#pragma once

#include "core/Enum.h"

#include <cstdint>
#include <optional>

namespace vm {

#define VM_DEVICE_PERFORMANCES(X) \
    X(Low, 0)                     \
    X(Medium, 1)                  \
    X(High, 2)
VM_ENUM(DevicePerformance, std::int32_t, VM_DEVICE_PERFORMANCES)

/// What the platform says of the machine, in megabytes and processors. Graphics memory is unknown
/// on most desktop drivers; unknown counts as plenty.
struct DeviceInfo {
    std::optional<int> GraphicsMemoryMb;
    int SystemMemoryMb = 0;
    int ProcessorCount = 0;

    /// This machine: its memory and processors; graphics memory unknown.
    static DeviceInfo Measure();
};

/// Grades the device into a performance tier, which picks the defaults of render distance, world
/// size and graphics quality. High needs more than 512 MB of graphics memory, more than 2048 MB of
/// memory and 4 processors. A value; measured once per settings object.
class DeviceAnalyzer {
  public:
    explicit DeviceAnalyzer(const DeviceInfo& info = DeviceInfo::Measure());

    DevicePerformance GraphicsPerformance() const { return _graphicsPerformance; }
    DevicePerformance MemoryPerformance() const { return _memoryPerformance; }
    DevicePerformance ProcessorPerformance() const { return _processorPerformance; }
    DevicePerformance TotalPerformance() const { return _totalPerformance; }
    bool ExtraLowMemory() const { return false; }

    // Each grades one tier again from the stored measurements.
    void CheckGraphics();
    void CheckMemory();
    void CheckProcessor();
    void CheckPerformance();

  private:
    DevicePerformance _graphicsPerformance = DevicePerformance::Low;
    DevicePerformance _memoryPerformance = DevicePerformance::Low;
    DevicePerformance _processorPerformance = DevicePerformance::Low;
    DevicePerformance _totalPerformance = DevicePerformance::Low;
    int _graphicsMemorySize = 0;  // megabytes; an unknown size is stored as plenty
    int _systemMemorySize = 0;    // megabytes
    int _processorCount = 0;
};

}  // namespace vm
