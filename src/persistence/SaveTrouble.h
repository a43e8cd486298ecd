#pragma once

#include "core/io/FileWrite.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace vm {

/// Whether the writes of the world being played reach the disk, and why not when they do not. Every
/// save of the world reports here (its columns and its header, each on its own), and the player's
/// interface and a host's players are told from it. Any thread.
class SaveTrouble {
  public:
    /// Why the world is not being saved, as a player is told it.
    enum class Cause : std::uint8_t { None, DiskFull, ReadOnly, Other };
    /// The two kinds of write a world makes; a success of one does not clear a failure of the other.
    enum class Writes : std::uint8_t { Columns, Header };

    struct State {
        Cause cause = Cause::None;
        int code = 0;        // the failed write's error number
        std::string detail;  // the failed write's own error, for the log and a cause of no name
        explicit operator bool() const { return cause != Cause::None; }
    };

    /// The cause a failed write's error number stands for.
    static Cause CauseOf(const FileWriteResult& failure);

    /// The outcome of a save of the world: a failure sets its kind's trouble, a success clears it.
    /// True when the world's state changed with it (it began or stopped failing, or for another cause).
    bool Report(Writes writes, const FileWriteResult& result);
    /// The trouble now: the columns' first, else the header's.
    State Now() const;
    /// Changes with every change of `Now`, so a reader polling each frame compares a number.
    std::uint64_t Version() const { return _version.load(std::memory_order_acquire); }

    /// A world left with saves that failed, for the program's end to report: the last such line of
    /// the run, taken once. Any thread.
    static void NoteLostOnLeaving(std::string line);
    static std::optional<std::string> TakeLostOnLeaving();

  private:
    State CombinedLocked() const;

    mutable std::mutex _lock;
    State _columns;  // under _lock
    State _header;   // under _lock
    std::atomic<std::uint64_t> _version{0};
};

}  // namespace vm
