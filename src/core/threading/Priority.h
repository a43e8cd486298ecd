#pragma once

#include "core/Enum.h"

#include <cstdint>

namespace vm {

/// Which queue a task goes to: the main thread's, or one of the four workers ("lo", "mid", "hi",
/// "light").
#define VM_PRIORITIES(X) \
    X(MainThread, 0)     \
    X(Low, 1)            \
    X(Medium, 2)         \
    X(High, 3)           \
    X(Light, 4)
VM_ENUM(Priority, std::int32_t, VM_PRIORITIES)

}  // namespace vm
