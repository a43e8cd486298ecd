#pragma once

#include "core/Enum.h"

#include <cstdint>

namespace vm {

#define VM_DAY_NIGHT_INTERVALS(X) \
    X(Day, 0)                     \
    X(Night, 1)                   \
    X(Dawn, 2)                    \
    X(Dusk, 3)
VM_ENUM(DayNightInterval, std::int32_t, VM_DAY_NIGHT_INTERVALS)

/// The world's day in ticks: 24000 of them, dawn across midnight's tick 0 and dusk around 12000.
struct DayCycle {
    static constexpr std::int64_t DawnBegin = 23775, Dawn = 0, DawnEnd = 225, Sunrise = 225;
    static constexpr std::int64_t DuskBegin = 11775, Dusk = 12000, DuskEnd = 12225, Sunset = 12225;
    static constexpr std::int64_t DayLength = 24000;

    /// The part of the day that a tick falls in.
    static constexpr DayNightInterval IntervalAt(std::int64_t time) {
        const std::int64_t d = time % DayLength;
        if (d < DawnEnd || d >= DawnBegin) return DayNightInterval::Dawn;
        if (d >= DuskBegin && d < DuskEnd) return DayNightInterval::Dusk;
        if (d < DawnEnd || d >= DuskEnd) return DayNightInterval::Night;
        return DayNightInterval::Day;
    }
};

}  // namespace vm
