/*
 * Checks the lifetime rules between an event and the connections it hands out: a handler stays
 * subscribed as long as its connection lives, and either side may be destroyed first. Further
 * tests change subscriptions from inside a running handler and from several threads at once.
 */
#include "engine/base/Event.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace engine {
namespace {

TEST(EventTest, ConnectionUnsubscribesWhenDestroyedAndMayOutliveTheEvent) {
    Connection survivor;
    int calls = 0;
    {
        Event<int> event;
        {
            Connection c = event.Subscribe([&](int v) { calls += v; });
            event.Raise(2);
        }
        event.Raise(5);
        EXPECT_EQ(calls, 2);
        survivor = event.Subscribe([&](int) { ++calls; });
        EXPECT_TRUE(survivor.Connected());
    }
    EXPECT_FALSE(survivor.Connected());
    survivor.Disconnect();  // the event is gone: nothing to do, nothing to crash
}

TEST(EventTest, HandlersMaySubscribeUnsubscribeAndDestroyTheirOwnerDuringARaise) {
    Event<> event;
    std::vector<std::string> calls;
    Connection late;
    Connection second;
    auto owner = std::make_unique<Connection>();
    *owner = event.Subscribe([&] {
        calls.push_back("first");
        owner.reset();  // the handler's own connection goes away mid-call
        // The lambda still uses its captures after dropping its own connection, so the event must
        // keep the handler alive until the call returns.
        second.Disconnect();
        late = event.Subscribe([&] { calls.push_back("late"); });
    });
    second = event.Subscribe([&] { calls.push_back("second"); });
    event.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    event.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "late"}));
}

TEST(EventTest, SubscribesAndRaisesFromManyThreads) {
    Event<> event;
    std::atomic<int> calls{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                Connection c = event.Subscribe([&] { calls.fetch_add(1, std::memory_order_relaxed); });
                event.Raise();
            }
        });
    }
    for (auto& t : threads) t.join();
    // A thread's own handler is subscribed during its raise, which gives 4 * 200 = 800 calls at
    // least; handlers of other threads that happen to be connected add more.
    EXPECT_GE(calls.load(), 800);
    EXPECT_EQ(event.HandlerCount(), 0u);
}

}  // namespace
}  // namespace engine
