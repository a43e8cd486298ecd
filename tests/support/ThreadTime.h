#pragma once

#include <time.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

namespace vm::test {

/// The processor time the calling thread has used: what its work cost, whatever else the machine ran
/// meanwhile.
inline std::chrono::nanoseconds ThreadProcessorTime() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

/// How long the calling thread has been ready to run and waited for a core, as the system counts it;
/// zero where it does not. Taken from a stretch of wall time, it leaves what the thread itself spent
/// (working, or blocked on a lock or a sleep): a busy machine lengthens the wall time, not that.
inline std::chrono::nanoseconds ThreadWaitedForCore() {
    std::ifstream stat("/proc/thread-self/schedstat");
    long long running = 0, waiting = 0;
    if (!(stat >> running >> waiting)) return {};
    return std::chrono::nanoseconds(waiting);
}

/// The processor time the game's worker threads ("hi", "mid", "lo", "light") have had since this clock
/// was made: a clock of what they have done. The workers run at the lowest priority, so beside a
/// machine's other busy programs they may wait minutes of wall time for seconds of work, while this
/// clock stands still. A worker that ends keeps what it had; one started later counts from its start.
class WorkerClock {
  public:
    WorkerClock() { Elapsed(); }

    std::chrono::nanoseconds Elapsed() {
        static const std::set<std::string> kWorkers = {"hi", "mid", "lo", "light"};
        std::error_code error;
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
            std::string name;
            if (!std::getline(std::ifstream(task.path() / "comm"), name) || kWorkers.count(name) == 0)
                continue;
            long long running = 0;
            if (!(std::ifstream(task.path() / "schedstat") >> running)) continue;
            const int id = std::stoi(task.path().filename().string());
            const auto [seen, first] = _seen.try_emplace(id, running);
            if (first && _made) _total += running;
            if (!first && running > seen->second) _total += running - seen->second;
            seen->second = running;
        }
        _made = true;
        return std::chrono::nanoseconds(_total);
    }

  private:
    std::map<int, long long> _seen;  // by thread id, its running time at the last look
    long long _total = 0;
    bool _made = false;
};

}  // namespace vm::test
