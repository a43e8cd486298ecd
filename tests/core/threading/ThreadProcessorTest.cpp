/*
 * Checks the processor that spreads tasks over worker queues and a main-thread queue, the single
 * queue class beneath it, and a lock that gives up after a time. Most tests start the pool, hold
 * one worker with a task that waits for a flag, line up more tasks behind it, then set the flag
 * and compare what ran. Workers run by themselves, but main-thread tasks run only inside
 * RunMainThreadQueue on the calling thread. Data written by workers is guarded by a mutex or is
 * atomic, and the tests wait for a condition before they read it. Log output is caught through a
 * sink that refers to locals, so it is removed before they are read or destroyed.
 */
#include "core/threading/ThreadProcessor.h"
#include "core/threading/TimedLock.h"
#include "engine/base/Log.h"

#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace vm {
namespace {

using test::WaitFor;

TEST(ThreadProcessor, DropsTasksWhileStopped) {
    ThreadProcessor threads;
    std::atomic<int> ran{0};
    threads.AddTask([&] { ++ran; }, Priority::High);
    threads.AddTask([&] { ++ran; }, Priority::MainThread);
    EXPECT_EQ(threads.GetTaskCount(Priority::High), 0u);
    EXPECT_EQ(threads.GetTaskCount(Priority::MainThread), 0u);
    EXPECT_TRUE(threads.AllThreadsIsClear());
    // Started only after the tasks were given: they were dropped on arrival, not kept for a later
    // start.
    threads.StarPool();
    threads.RunMainThreadQueue(0);
    threads.StopPool();
    EXPECT_EQ(ran, 0);
}

TEST(ThreadProcessor, RunsEachQueueInOrderOnItsOwnThread) {
    ThreadProcessor threads;
    threads.StarPool();
    std::mutex mutex;
    std::vector<int> order;
    std::atomic<bool> release{false};
    std::thread::id hiThread;
    // Keeps the light worker busy, so that the ordinary and the important task are both waiting
    // when their order is decided.
    threads.AddTask([&] { WaitFor([&] { return release.load(); }); }, Priority::Light);
    for (int i = 0; i < 5; ++i) {
        threads.AddTask(
            [&, i] {
                std::lock_guard lock(mutex);
                order.push_back(i);
                hiThread = std::this_thread::get_id();
            },
            Priority::High);
    }
    threads.AddTask(
        [&] {
            std::lock_guard lock(mutex);
            order.push_back(100);
        },
        Priority::Light);
    threads.AddImportantLightTask(
        [&] {
            std::lock_guard lock(mutex);
            order.push_back(99);
        },
        {});
    release = true;
    ASSERT_TRUE(WaitFor([&] { return threads.AllThreadsIsClear(); }));
    std::lock_guard lock(mutex);
    std::vector<int> hi(order.begin(), order.end());
    // The values 99 and 100 come from the light worker and may fall anywhere among the others,
    // because only the order within one queue is fixed.
    std::erase_if(hi, [](int v) { return v >= 99; });
    EXPECT_EQ(hi, (std::vector<int>{0, 1, 2, 3, 4}));
    auto at99 = std::find(order.begin(), order.end(), 99);
    auto at100 = std::find(order.begin(), order.end(), 100);
    EXPECT_LT(at99, at100);  // the important task jumped the queue, behind the one running
    EXPECT_NE(hiThread, std::this_thread::get_id());
}

TEST(ThreadProcessor, UrgentTasksGoAheadOfTheWaitingOnesInTheOrderTheyCame) {
    ThreadProcessor threads;
    threads.StarPool();
    std::mutex mutex;
    std::vector<int> order;
    std::atomic<bool> release{false};
    // Makes a task that records its number; the number is copied into the task because the
    // parameter is gone by the time a worker runs it.
    auto note = [&](int value) {
        return [&, value] {
            std::lock_guard lock(mutex);
            order.push_back(value);
        };
    };
    // Holds the queue until all its tasks are lined up; without it the worker could run 0 before
    // the urgent 10 is added.
    threads.AddTask([&] { WaitFor([&] { return release.load(); }); }, Priority::High);
    threads.AddTask(note(0), Priority::High);
    threads.AddUrgentTask(note(10), Priority::High);
    threads.AddTask(note(1), Priority::High);
    threads.AddUrgentTask(note(11), Priority::High);
    threads.AddUrgentTask(note(20), Priority::MainThread);  // the main queue has no lane of its own
    release = true;
    // Waits for the four worker tasks first, so that 20, which runs only in the call below, is
    // certain to come last.
    ASSERT_TRUE(WaitFor([&] {
        std::lock_guard lock(mutex);
        return order.size() == 4;
    }));
    threads.RunMainThreadQueue(0);
    ASSERT_TRUE(WaitFor([&] { return threads.AllThreadsIsClear(); }));
    threads.StopPool();
    std::lock_guard lock(mutex);
    // The urgent 10 and 11 pass the ordinary 0 and 1, but each pair keeps the order in which it
    // was added.
    EXPECT_EQ(order, (std::vector<int>{10, 11, 0, 1, 20}));
}

TEST(ThreadProcessor, AFailingWorkerTaskSkipsItsCallbackAndTheQueueGoesOn) {
    std::mutex linesLock;
    std::vector<std::string> errors;
    // The sink is called from worker threads, hence the lock.
    engine::SetLogSink([&](engine::LogLevel level, std::string_view line) {
        std::lock_guard lock(linesLock);
        if (level == engine::LogLevel::Error) errors.emplace_back(line);
    });
    ThreadProcessor threads;
    threads.StarPool();
    std::atomic<int> callbacks{0};
    std::atomic<bool> nextRan{false};
    threads.AddTask(
        [] {
            try {
                throw std::runtime_error("region unreadable");
            } catch (...) {
                // Thrown inside the handler, so the first exception travels along as the nested
                // one and can be reported as the cause.
                std::throw_with_nested(std::runtime_error("broken chunk"));
            }
        },
        [&] { ++callbacks; }, Priority::Medium);
    threads.AddTask([&] { nextRan = true; }, [&] { ++callbacks; }, Priority::Medium);
    ASSERT_TRUE(WaitFor([&] { return threads.AllThreadsIsClear(); }));
    engine::SetLogSink(nullptr);
    EXPECT_TRUE(nextRan);
    // Only the second task's callback has run.
    EXPECT_EQ(callbacks, 1);
    // The failure, the worker's stack, then the failure with what it was thrown from.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("broken chunk"), std::string::npos);
    EXPECT_NE(errors[1].find("worker \"mid\" stack:"), std::string::npos);
    EXPECT_NE(errors[2].find("broken chunk\n  from runtime_error: region unreadable"), std::string::npos)
        << errors[2];
    // An empty task is refused with an exception at the call, instead of failing later on a
    // worker.
    EXPECT_THROW(threads.AddTask(Task{}, Priority::Low), std::invalid_argument);
}

TEST(ThreadProcessor, MainThreadQueueKeepsToItsBudget) {
    ThreadProcessor threads;
    threads.StarPool();
    std::atomic<int> ran{0};
    // Each task takes at least 1 ms, so the whole queue would need 100 ms or more. One call may
    // run 16 at most, which leaves at least 84 waiting.
    for (int i = 0; i < 100; ++i) {
        threads.AddTask(
            [&] {
                ++ran;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            },
            Priority::MainThread);
    }
    threads.RunMainThreadQueue(1.0);
    EXPECT_GE(ran, 1);
    EXPECT_LE(ran, 16);
    EXPECT_FALSE(threads.AllThreadsIsClear());
    // The argument is the time that CurrentTime gives back, not the budget: other calls pass 0 and
    // still run tasks.
    EXPECT_FLOAT_EQ(threads.CurrentTime(), 1.0f);

    ThreadProcessor slow;
    slow.StarPool();
    // A plain int is enough here, since main-thread tasks run on the thread that calls
    // RunMainThreadQueue.
    int slowRan = 0;
    slow.AddTask(
        [&] {
            ++slowRan;
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        },
        Priority::MainThread);
    slow.AddTask([&] { ++slowRan; }, Priority::MainThread);
    // The first task uses up the budget by itself. It is not interrupted, but the second has to
    // wait for the next call.
    slow.RunMainThreadQueue(0);
    EXPECT_EQ(slowRan, 1);
    slow.RunMainThreadQueue(0);
    EXPECT_EQ(slowRan, 2);
    EXPECT_TRUE(slow.AllThreadsIsClear());
}

TEST(ThreadProcessor, AFailingMainThreadTaskReachesTheFrameAndTheRestRunNextFrame) {
    ThreadProcessor threads;
    threads.StarPool();
    bool callback = false;
    bool next = false;
    threads.AddTask([] { throw std::runtime_error("bad mesh"); }, [&] { callback = true; },
                    Priority::MainThread);
    threads.AddTask([&] { next = true; }, Priority::MainThread);
    // The exception leaves the call at once, so neither the failed task's callback nor the next
    // task runs in this frame. The failed task is already off the queue, or the second call would
    // throw again.
    EXPECT_THROW(threads.RunMainThreadQueue(0), std::runtime_error);
    EXPECT_FALSE(callback);
    EXPECT_FALSE(next);
    threads.RunMainThreadQueue(0);
    EXPECT_TRUE(next);
    EXPECT_TRUE(threads.AllThreadsIsClear());
}

TEST(ThreadProcessor, StopEmptiesWorkersButTheMainQueueStillDrains) {
    ThreadProcessor threads;
    threads.StarPool();
    std::atomic<bool> release{false};
    std::atomic<int> ran{0};
    std::atomic<bool> runningCallback{false};
    std::atomic<bool> started{false};
    threads.AddTask(
        [&] {
            started = true;
            WaitFor([&] { return release.load(); });
        },
        [&] { runningCallback = true; }, Priority::High);
    // The task has to be running before the stop; if it were still waiting it would be dropped
    // with the others and its callback would never run.
    ASSERT_TRUE(WaitFor([&] { return started.load(); }));
    for (int i = 0; i < 10; ++i) threads.AddTask([&] { ++ran; }, Priority::High);
    bool mainRan = false;
    threads.AddTask([&] { mainRan = true; }, Priority::MainThread);
    // Stopped while the worker is still held, so none of the ten waiting tasks can run before the
    // queue is emptied.
    threads.StopPool();
    EXPECT_EQ(threads.GetTaskCount(Priority::High), 0u);
    release = true;
    // The main queue keeps its tasks through the stop, and they run even though the pool is no
    // longer started.
    threads.RunMainThreadQueue(0);
    EXPECT_TRUE(mainRan);
    ASSERT_TRUE(WaitFor([&] { return threads.AllThreadsIsClear(); }));
    EXPECT_TRUE(runningCallback);  // the task that was running finished with its callback
    EXPECT_EQ(ran, 0);

    // Started again, each queue has one worker that runs what it is given.
    threads.StarPool();
    // Stops and starts once more straight away, so the tasks below meet a pool that has been
    // restarted twice.
    threads.StopPool();
    threads.StarPool();
    std::atomic<int> again{0};
    for (auto priority : {Priority::High, Priority::Medium, Priority::Low, Priority::Light}) {
        threads.AddTask([&] { ++again; }, priority);
    }
    // One task went to each of the four worker queues, so a count of 4 means that every queue has
    // a working thread again.
    ASSERT_TRUE(WaitFor([&] { return again == 4 && threads.AllThreadsIsClear(); }));
    EXPECT_EQ(threads.GetTaskCount(static_cast<Priority>(7)), 0u);
    // The main-thread queue gives no task list, which is told apart from a list that is empty.
    EXPECT_FALSE(threads.GetTasks(Priority::MainThread).has_value());
    EXPECT_TRUE(threads.GetTasks(Priority::Low).has_value());
}

TEST(ThreadProcessor, AWorkerQueueThatHasStoppedTakesNoTaskAndStaysIdle) {
    // A task of one queue that saw the processor running may hand another queue a task just after that
    // one stopped and its worker ended. Nothing would ever run it, and a world's exit waits for every
    // queue to be idle: the game never ended.
    ThreadPool2 queue("late", 0);
    queue.Start();
    queue.Stop();
    // Waits until the worker has ended, so that what follows meets a queue that has fully stopped.
    ASSERT_TRUE(WaitFor([&] { return !queue.IsBusy(); }));
    std::atomic<bool> ran{false};
    queue.AddAction([&] { ran = true; }, {}, Priority::High);
    // The important path puts its task at the front and needs the same refusal as the ordinary
    // one.
    queue.AddImportantAction([&] { ran = true; }, {}, Priority::High);
    EXPECT_FALSE(queue.IsBusy());
    EXPECT_EQ(queue.TaskCount(), 0u);

    // Nor does a later start run what came while it was stopped; what it is given then, it runs.
    queue.Start();
    std::atomic<bool> after{false};
    queue.AddAction([&] { after = true; }, {}, Priority::High);
    ASSERT_TRUE(WaitFor([&] { return after.load() && !queue.IsBusy(); }));
    queue.Abort();
    // Checked after the restarted worker has run a task and ended, so a kept task would have had
    // its chance to run.
    EXPECT_FALSE(ran);
}

TEST(ThreadProcessor, TheDiagnosticsMoveAWaitingTaskToAnIdleLowQueueAndNameWhatRuns) {
    std::mutex linesLock;
    std::vector<std::string> lines;
    // Keeps lines of every level, since the diagnostics are looked up below by their text.
    engine::SetLogSink([&](engine::LogLevel, std::string_view line) {
        std::lock_guard lock(linesLock);
        lines.emplace_back(line);
    });
    ThreadProcessor threads;
    threads.StarPool();
    std::atomic<bool> started{false};
    std::atomic<bool> release{false};
    std::mutex threadsLock;
    std::vector<std::string> ranOn;
    // Records the name of the thread it runs on, which tells the queues apart. On Linux a thread
    // name holds at most 16 bytes with its closing null.
    auto recordThread = [&] {
        char name[16] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        std::lock_guard lock(threadsLock);
        ranOn.emplace_back(name);
    };
    threads.AddTask(
        [&] {
            started = true;
            WaitFor([&] { return release.load(); });
        },
        Priority::High);
    // Once the holding task runs it is no longer counted as waiting, so the counts below are of
    // the recording tasks alone.
    ASSERT_TRUE(WaitFor([&] { return started.load(); }));
    // Two waiting tasks are kept; a third lets the oldest go.
    threads.AddTask(recordThread, Priority::High);
    threads.AddTask(recordThread, Priority::High);
    threads.CheckLowThread();
    EXPECT_EQ(threads.GetTaskCount(Priority::High), 2u);
    threads.AddTask(recordThread, Priority::High);
    // Three tasks wait only from here until CheckLowThread moves one away, so a line that counts 3
    // of them has to be logged in this stretch.
    threads.Go();
    threads.CheckLowThread();
    EXPECT_EQ(threads.GetTaskCount(Priority::High), 2u);
    // The high worker is still held, so the one entry can only come from the task that was moved.
    ASSERT_TRUE(WaitFor([&] {
        std::lock_guard lock(threadsLock);
        return ranOn.size() == 1;
    }));
    EXPECT_EQ(ranOn[0], "lo");
    ThreadPool2 queue("probe", 0);
    queue.Start();
    std::atomic<bool> running{false};
    std::atomic<bool> done{false};
    queue.AddAction(
        [&] {
            running = true;
            WaitFor([&] { return done.load(); });
        },
        {}, Priority::Low);
    // The action must be running before it is printed, because an idle queue prints nothing.
    ASSERT_TRUE(WaitFor([&] { return running.load(); }));
    queue.PrintCurrentAction("probe");
    // Both held workers are let go before the wait; it could not succeed while either still runs.
    done = true;
    release = true;
    ASSERT_TRUE(WaitFor([&] { return threads.AllThreadsIsClear() && !queue.IsBusy(); }));
    queue.PrintCurrentAction("probe");  // idle: says nothing
    queue.Abort();
    engine::SetLogSink(nullptr);
    std::lock_guard lock(linesLock);
    // The three waiting "hi" tasks are one kind of task, written in this test.
    auto counted = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("TheDiagnosticsMoveAWaitingTask") != std::string::npos && line.ends_with(": 3");
    });
    EXPECT_NE(counted, lines.end());
    // Exactly one line although PrintCurrentAction was called twice: the call on the idle queue
    // added none.
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(),
                      [](const std::string& line) { return line.starts_with("current action of probe: "); }),
        1);
}

TEST(TimedLock, HoldsTheLockForItsScopeAndGivesUpWhenItCannotGetIt) {
    std::timed_mutex shared;
    {
        auto held = TimedLock::Lock(shared);
        // A second thread has to try, because locking a std::timed_mutex again on the thread that
        // owns it is undefined.
        std::thread other([&] {
            try {
                auto second = TimedLock::Lock(shared, std::chrono::milliseconds(20));
                // Reached only if the second lock was granted while the first was still held.
                ADD_FAILURE() << "the lock was held";
            } catch (const LockTimeoutException& e) {
                EXPECT_STREQ(e.what(), "Timeout waiting for lock");
            }
        });
        // Joined inside the scope, so the first lock is held for the whole of the other thread's
        // attempt.
        other.join();
    }
    // The scope has ended and released the mutex, so the same 20 ms now suffice.
    std::thread after(
        [&] { EXPECT_NO_THROW(auto again = TimedLock::Lock(shared, std::chrono::milliseconds(20))); });
    after.join();
}

}  // namespace
}  // namespace vm
