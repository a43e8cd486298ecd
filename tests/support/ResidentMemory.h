#pragma once

#include <malloc.h>

#include <fstream>
#include <string>

namespace vm::test {

/// This process's resident memory in KiB, as the system reports it; -1 where it does not.
inline long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

/// This process's resident memory in KiB once the allocator has given back the pages it keeps free
/// (each thread that allocates may have an arena of its own, and a block freed on another thread goes
/// back to it, where it stays resident): what the process holds, not what it once held.
inline long HeldKiB() {
    malloc_trim(0);
    return ResidentKiB();
}

/// What an attack may leave a process holding beyond what it held before: far more than any honest
/// session's buffers, far less than a queue or a cache that grows with what it is sent.
constexpr long kAttackGrowthKiB = 64 * 1024;

/// A sanitizer keeps what was freed for a while and pads every block: only a plain build's resident
/// size tells what the program holds.
constexpr bool kResidentTellsWhatIsHeld =
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    false;
#else
    true;
#endif

}  // namespace vm::test
