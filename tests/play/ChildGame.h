#pragma once

#include "support/LoopbackPort.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace play {

/// The game as a separate process of its own, for cases that need several: started from the program
/// beside this one with the arguments given, its standard error kept in a file to be read while it
/// runs. The test ends it by its own id; the destructor kills one still running and reaps it.
class ChildGame {
  public:
    /// `unset` names environment variables the child goes without (DISPLAY, for a host with no display).
    /// `set` adds variables ("NAME=value") to what it inherits.
    ChildGame(const std::string& program, const std::vector<std::string>& arguments,
              const std::filesystem::path& logFile, const std::vector<std::string>& unset = {},
              const std::vector<std::string>& set = {});
    ~ChildGame();
    ChildGame(const ChildGame&) = delete;
    ChildGame& operator=(const ChildGame&) = delete;

    bool Started() const { return _pid > 0; }
    /// Its process id (while it has one).
    int Pid() const { return _pid; }
    /// What the process has written so far.
    std::string Output() const;
    /// The processor time its threads have used so far: what it has done, however long a busy machine
    /// kept it waiting for a core. Zero once it has been reaped.
    std::chrono::milliseconds ProcessorTime() const;
    /// Polls until `condition` holds, every `pace`; false if it never does. `limit` of wall time ends
    /// the wait for a child that has stopped working (no processor time for some seconds), or that has
    /// had half of it in processor time and still not got there; a child that a busy machine starves is
    /// waited for while it works, up to four limits.
    template <class Condition>
    bool WaitWhileWorking(Condition condition, std::chrono::seconds limit,
                          std::chrono::milliseconds pace = std::chrono::milliseconds(20));
    /// Polls its output until it holds `text`; false once the process has ended or the wait above
    /// gave up after `limit`.
    bool WaitForOutput(const std::string& text, std::chrono::seconds limit = std::chrono::seconds(120));
    /// The rest of the first line that holds `start`, once that whole line has been written (a line comes
    /// in pieces when the child is slow, or writes it in several calls); none once the process has ended
    /// or the wait above gave up after `limit` without it.
    std::optional<std::string> WaitForLine(const std::string& start,
                                           std::chrono::seconds limit = std::chrono::seconds(120));
    /// Names the question a child asks as it is ended: when it answers yes (the running case failed),
    /// the child's warnings and errors and the end of its log are written to standard error. The play
    /// cases ask the test framework; a tool that starts games asks nothing.
    static void ReportLogsWhen(bool (*caseFailed)());
    /// Sends SIGTERM, or SIGKILL.
    void Terminate();
    void Kill();
    /// Its exit code once it has ended within `limit`; none while it runs (a death by signal is
    /// 128 + the signal).
    std::optional<int> Wait(std::chrono::seconds limit = std::chrono::seconds(60));

  private:
    /// Writes the child's warnings and errors and the end of its log to standard error.
    void ReportLog() const;

    static inline bool (*_caseFailed)() = nullptr;

    int _pid = -1;
    std::optional<int> _status;
    std::filesystem::path _log;
};

template <class Condition>
bool ChildGame::WaitWhileWorking(Condition condition, std::chrono::seconds limit,
                                 std::chrono::milliseconds pace) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const std::chrono::milliseconds startWork = ProcessorTime();
    auto lastLook = start;
    std::chrono::milliseconds lastWork = startWork;
    for (;;) {
        if (condition()) return true;
        const auto now = Clock::now();
        if (now - start > limit) {
            if (now - start > 4 * limit) return false;
            const std::chrono::milliseconds work = ProcessorTime();
            if (work - startWork > limit / 2) return false;
            if (now - lastLook >= std::chrono::seconds(10)) {
                if (work - lastWork < std::chrono::milliseconds(20)) return false;
                lastLook = now;
                lastWork = work;
            }
        } else {
            lastLook = now;
            lastWork = ProcessorTime();
        }
        std::this_thread::sleep_for(pace);
    }
}

/// For the child: writes `line` and its end to standard error in one call, so that a case reading it
/// never sees it broken by another thread's writes.
void Answer(const std::string& line);

/// The tests' role program, beside this one, which plays the part its `--role=Name` argument names.
std::string RoleProgram();

using vm::test::FreeLoopbackPort;

}  // namespace play
