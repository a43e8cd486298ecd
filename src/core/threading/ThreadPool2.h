#pragma once

#include "core/threading/Priority.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vm {

using Task = std::function<void()>;

/// One queued piece of work and what to run after it on the same thread.
struct ActionItem {
    Task Action;
    Task OnComplete;
    Priority priority = Priority::MainThread;
    std::string StackTrace;  // where the task was queued from; the queues leave it empty
    bool Urgent = false;     // queued ahead of the ordinary tasks waiting
};

/// Where a task's code lives, for the diagnostics lines: the class (or function) that wrote the
/// callable and the callable's own name within it.
struct TaskOrigin {
    std::string target;
    std::string method;
};
TaskOrigin DescribeTask(const Task& task);

/// One worker thread and its queue: tasks run one after the other in queue order. A failing task
/// is logged and skipped, with its completion callback. Owned by ThreadProcessor; any thread may
/// queue, only the owner starts and stops it. The queue's lock is held only to add or take items.
class ThreadPool2 {
  public:
    /// `sleepMilliseconds` is a pause after every task, so a busy queue leaves the cores to others.
    ThreadPool2(std::string name, int sleepMilliseconds);
    ~ThreadPool2();
    ThreadPool2(const ThreadPool2&) = delete;
    ThreadPool2& operator=(const ThreadPool2&) = delete;

    /// Throws std::invalid_argument "Provided action is null." for an empty action.
    void AddAction(Task action, Task onComplete, Priority priority);
    /// The same, but the task goes to the front, after the one running.
    void AddImportantAction(Task action, Task onComplete, Priority priority);
    /// The same, but the task goes ahead of every ordinary task waiting and behind the urgent ones
    /// queued before it, so urgent tasks keep their own order.
    void AddUrgentAction(Task action, Task onComplete, Priority priority);

    /// Starts the worker; a worker still alive from before is kept, so there is never a second one.
    void Start();
    /// Empties the queue and lets the worker end after the task it runs, whose callback still runs.
    void Stop();
    /// Stop, then wait for the worker to end.
    void Abort();

    bool IsBusy() const { return _isBusy.load(); }
    bool IsRuning() const { return _isRuning.load(); }
    std::size_t TaskCount() const;
    std::vector<ActionItem> Tasks() const;
    const std::string& Name() const { return _type; }

    /// Takes the oldest waiting task out, but only from a busy queue holding more than `keep` tasks.
    std::optional<ActionItem> TakeOldest(std::size_t keep);
    /// Appends a task taken from another queue, as it was.
    void AddItem(ActionItem item);
    /// Logs "current action of {poolname}: {target}, {method}" while a task runs; nothing when idle.
    void PrintCurrentAction(std::string_view poolname) const;

  private:
    enum class Place { Back, Front, Urgent };
    void Add(ActionItem item, Place place);
    void Loop();
    void Run(ActionItem& item);

    const std::string _type;
    const int _sleep;
    mutable std::mutex _mutex;
    std::condition_variable InputPresent;
    std::deque<ActionItem> _tasks;
    std::atomic<bool> _isBusy{false};
    std::atomic<bool> _isRuning{false};
    bool _threadAlive = false;                   // guarded by _mutex
    const ActionItem* _currentAction = nullptr;  // the task being run; guarded by _mutex
    std::thread _thread;
};

}  // namespace vm
