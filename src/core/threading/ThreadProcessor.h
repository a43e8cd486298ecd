#pragma once

#include "core/threading/ThreadPool2.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace vm {

/// The game's worker service: four worker threads by priority ("hi" High, "mid" Medium, "lo" Low,
/// "light" Light, which pauses 5 ms after each task) and the main-thread queue, which the frame
/// drains for up to 15 ms. Worker code hands results that touch scene objects to the main thread
/// through it. One per process (Instance), alive across scenes; tasks are accepted only between
/// StarPool and StopPool. Any thread may queue; StarPool, StopPool and RunMainThreadQueue belong to
/// the main thread.
class ThreadProcessor {
  public:
    static constexpr int MainThreadTasksTimeout = 15;  // milliseconds of main-thread work per frame

    /// Records the calling thread as the main thread.
    ThreadProcessor();
    ~ThreadProcessor();
    ThreadProcessor(const ThreadProcessor&) = delete;
    ThreadProcessor& operator=(const ThreadProcessor&) = delete;

    /// The process's processor, made on first use by the thread that becomes the main thread.
    static ThreadProcessor& Instance();

    void StarPool();
    /// Refuses new tasks and empties the four worker queues; running tasks finish. The main-thread
    /// queue still drains.
    void StopPool();
    /// StopPool, then waits for every worker to end. At exit.
    void AbortPool();

    /// Dropped silently while stopped. Throws std::invalid_argument for an empty worker action.
    void AddTask(Task task, Task onComplete, Priority priority);
    void AddTask(Task task, Priority priority) { AddTask(std::move(task), {}, priority); }
    /// Puts the task in front of the "light" queue.
    void AddImportantLightTask(Task task, Task onComplete);
    /// Puts a worker task ahead of the ordinary tasks waiting in its queue, behind the urgent ones queued
    /// before it: for short work that a peer waits on, which must not wait for the long work queued
    /// meanwhile. A main-thread task is queued as usual.
    void AddUrgentTask(Task task, Priority priority);

    /// No worker busy and the main-thread queue idle.
    bool AllThreadsIsClear() const;
    bool IsRunning() const { return _isRunning.load(); }
    bool IsMainThread() const { return std::this_thread::get_id() == _mainThread; }
    static bool IsInMainThread() { return Instance().IsMainThread(); }
    /// Waiting tasks of a queue; 0 for a value that names none.
    std::size_t GetTaskCount(Priority priority) const;
    /// A copy of a worker queue's waiting tasks, for a developer view; none for MainThread.
    std::optional<std::vector<ActionItem>> GetTasks(Priority priority) const;

    /// Once per frame on the main thread, with the engine's time in seconds. Runs queued main-thread
    /// tasks until the queue is empty or 15 ms have passed, at least one. A failing task is dropped
    /// with its callback and its exception ends this frame's run, reaching the frame loop.
    void RunMainThreadQueue(double engineTime);
    /// Diagnostics, called by nothing in the game. When "lo" is idle, moves the oldest task of "hi",
    /// or else of "mid", to the end of "lo"; a queue gives one up only when it holds more than two.
    void CheckLowThread();
    /// Logs the tasks waiting in "hi", one line "{target}, {method}: {count}" for each kind of task.
    void Go() const;

    /// The engine's time at the start of the current frame, readable from workers.
    float CurrentTime() const { return _currentTime.load(); }

  private:
    ThreadPool2* Worker(Priority priority);
    const ThreadPool2* Worker(Priority priority) const;

    ThreadPool2 _poolHigh{"hi", 0};
    ThreadPool2 _poolMedium{"mid", 0};
    ThreadPool2 _poolLow{"lo", 0};
    ThreadPool2 _poolLight{"light", 5};
    mutable std::mutex _mainMutex;
    std::deque<ActionItem> _inputMainThread;
    std::thread::id _mainThread;
    std::atomic<bool> _isRunning{false};
    std::atomic<bool> _isBusy{false};
    std::atomic<float> _currentTime{0};
};

}  // namespace vm
