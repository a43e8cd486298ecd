#pragma once

#include "core/Enum.h"

#include <cstdint>

namespace vm {

/// Why lying down in a bed failed; None when the player lies down. Sent to a joined player.
#define VM_SLEEPING_FAILS(X) X(None, 0) X(Time, 1) X(Enemies, 2) X(Position, 3) X(Fire, 4) X(Busy, 5)
VM_ENUM(SleepingFail, std::int32_t, VM_SLEEPING_FAILS)

}  // namespace vm
