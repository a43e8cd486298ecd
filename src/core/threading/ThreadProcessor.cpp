/*
 * Routes tasks by priority to four worker queues or to a main-thread queue, which
 * RunMainThreadQueue drains. While _isRunning is false the add methods drop tasks silently. Each
 * worker has its own lock and busy flag; _mainMutex guards the main queue and the updates of its
 * flag. AllThreadsIsClear combines the five flags.
 */
#include "core/threading/ThreadProcessor.h"

#include "engine/base/Log.h"

#include <chrono>
#include <map>
#include <utility>

namespace vm {

ThreadProcessor::ThreadProcessor() : _mainThread(std::this_thread::get_id()) {}

ThreadProcessor::~ThreadProcessor() {
    AbortPool();
}

// Built on the first call, whose thread is recorded as the main thread, so that call must come
// from there.
ThreadProcessor& ThreadProcessor::Instance() {
    static ThreadProcessor instance;
    return instance;
}

void ThreadProcessor::StarPool() {
    _isRunning = true;
    for (auto* worker : {&_poolHigh, &_poolMedium, &_poolLow, &_poolLight}) worker->Start();
}

void ThreadProcessor::StopPool() {
    // The main-thread queue is not emptied: RunMainThreadQueue still runs what waits there, and
    // AllThreadsIsClear stays false until it has.
    _isRunning = false;
    for (auto* worker : {&_poolHigh, &_poolMedium, &_poolLow, &_poolLight}) worker->Stop();
}

void ThreadProcessor::AbortPool() {
    _isRunning = false;
    for (auto* worker : {&_poolHigh, &_poolMedium, &_poolLow, &_poolLight}) worker->Abort();
}

ThreadPool2* ThreadProcessor::Worker(Priority priority) {
    return const_cast<ThreadPool2*>(static_cast<const ThreadProcessor*>(this)->Worker(priority));
}

const ThreadPool2* ThreadProcessor::Worker(Priority priority) const {
    switch (priority) {
        case Priority::Low:
            return &_poolLow;
        case Priority::Medium:
            return &_poolMedium;
        case Priority::High:
            return &_poolHigh;
        case Priority::Light:
            return &_poolLight;
        default:
            return nullptr;
    }
}

void ThreadProcessor::AddTask(Task task, Task onComplete, Priority priority) {
    if (!_isRunning) return;
    if (priority == Priority::MainThread) {
        std::lock_guard lock(_mainMutex);
        _inputMainThread.push_back({std::move(task), std::move(onComplete), Priority::MainThread});
        // Set under the queue's lock, so it cannot interleave with the recalculation after a
        // finished task.
        _isBusy = true;
        return;
    }
    if (auto* worker = Worker(priority)) worker->AddAction(std::move(task), std::move(onComplete), priority);
}

void ThreadProcessor::AddImportantLightTask(Task task, Task onComplete) {
    if (!_isRunning) return;
    _poolLight.AddImportantAction(std::move(task), std::move(onComplete), Priority::Light);
}

void ThreadProcessor::AddUrgentTask(Task task, Priority priority) {
    if (!_isRunning) return;
    if (auto* worker = Worker(priority)) {
        worker->AddUrgentAction(std::move(task), {}, priority);
        return;
    }
    // Reached for MainThread, which has no worker: the task joins the back of the main queue
    // without precedence.
    AddTask(std::move(task), {}, priority);
}

bool ThreadProcessor::AllThreadsIsClear() const {
    // A worker's flag also covers the task it is running, so an empty queue alone does not count
    // as clear. The flags are read one after another, not as one snapshot.
    return !_poolHigh.IsBusy() && !_poolMedium.IsBusy() && !_poolLow.IsBusy() && !_poolLight.IsBusy() &&
           !_isBusy.load();
}

std::size_t ThreadProcessor::GetTaskCount(Priority priority) const {
    if (priority == Priority::MainThread) {
        std::lock_guard lock(_mainMutex);
        return _inputMainThread.size();
    }
    const auto* worker = Worker(priority);
    return worker ? worker->TaskCount() : 0;
}

std::optional<std::vector<ActionItem>> ThreadProcessor::GetTasks(Priority priority) const {
    const auto* worker = Worker(priority);
    if (!worker) return std::nullopt;
    return worker->Tasks();
}

void ThreadProcessor::CheckLowThread() {
    constexpr std::size_t kKeep = 2;
    // Moves at most one task a call. With three waiting in the high queue the oldest moves and two
    // stay; with two, the medium queue is tried instead.
    if (_poolLow.IsBusy()) return;
    auto item = _poolHigh.TakeOldest(kKeep);
    if (!item) item = _poolMedium.TakeOldest(kKeep);
    if (item) _poolLow.AddItem(std::move(*item));
}

void ThreadProcessor::Go() const {
    std::map<std::pair<std::string, std::string>, int> groups;
    for (const auto& item : _poolHigh.Tasks()) {
        auto origin = DescribeTask(item.Action);
        ++groups[{origin.target, origin.method}];
    }
    for (const auto& [origin, count] : groups)
        engine::LogInfo("{}, {}: {}", origin.first, origin.second, count);
}

void ThreadProcessor::RunMainThreadQueue(double engineTime) {
    _currentTime = static_cast<float>(engineTime);
    {
        std::lock_guard lock(_mainMutex);
        if (_inputMainThread.empty()) return;
    }
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto budget = std::chrono::milliseconds(MainThreadTasksTimeout);
    // The budget is checked only between tasks, so a long one overruns it. What is left waits for
    // the next call.
    while (Clock::now() - start < budget) {
        ActionItem item;
        {
            std::lock_guard lock(_mainMutex);
            if (_inputMainThread.empty()) break;
            item = std::move(_inputMainThread.front());
            _inputMainThread.pop_front();
        }
        // Brings the busy flag up to date after the task, whether it returns or throws.
        struct BusyUpdate {
            ThreadProcessor& self;
            ~BusyUpdate() {
                std::lock_guard lock(self._mainMutex);
                self._isBusy = !self._inputMainThread.empty();
            }
        } update{*this};
        // Runs without the lock, so a task may queue further main-thread tasks. An exception
        // leaves this method and skips the completion callback; the remaining tasks stay queued.
        if (item.Action) item.Action();
        if (item.OnComplete) item.OnComplete();
    }
}

}  // namespace vm
