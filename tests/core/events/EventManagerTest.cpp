/*
 * Checks how three kinds of event treat subscribers that come early, late or in the middle of a
 * raise. A one-shot event keeps the value of its first raise and hands it to later subscribers at
 * once, player registration replays the players still alive and then goes on live, and a plain
 * event reaches only those connected at that moment. A handler stays subscribed through the
 * connection object that Subscribe returns, so the tests hold these in named variables. Most cases
 * append to a shared log and compare it whole, which checks order as well as number of calls.
 */
#include "core/events/EventManager.h"
#include "core/events/OneShotEvent.h"

#include "support/NamedPlayer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace vm {

namespace {

using Log = std::vector<std::string>;

TEST(OneShotEvent, CallsEveryHandlerExactlyOnceWhenEverItSubscribes) {
    OneShotEvent<int> finished;
    Log log;
    auto early = finished.Subscribe([&](int v) { log.push_back("early " + std::to_string(v)); });
    auto withdrawn = finished.Subscribe([&](int) { log.push_back("withdrawn"); });
    // Disconnecting before the raise must keep this handler out of the log for good.
    withdrawn.Disconnect();
    finished.Raise(7);
    // The event has already been raised, so this handler runs inside Subscribe with the stored 7.
    // The second raise with 8 then reaches nobody.
    auto late = finished.Subscribe([&](int v) { log.push_back("late " + std::to_string(v)); });
    finished.Raise(8);
    EXPECT_EQ(log, (Log{"early 7", "late 7"}));
    EXPECT_EQ(finished.WaitingCount(), 0u);
}

TEST(OneShotEvent, AHandlerMaySubscribeAnotherWhileBeingCalled) {
    OneShotEvent<> finished;
    Log log;
    engine::Connection inner;
    auto outer = finished.Subscribe([&] {
        log.push_back("outer");
        // The connection goes into a variable outside the handler so that it outlives the call.
        // The inner handler must have run by the time Raise returns, though it was added while
        // handlers were being called.
        inner = finished.Subscribe([&] { log.push_back("inner"); });
    });
    finished.Raise();
    EXPECT_EQ(log, (Log{"outer", "inner"}));
}

TEST(OneShotEvent, HandlersSubscribingWhileItIsRaisedAreEachCalledOnce) {
    constexpr int kThreads = 4, kEach = 500;
    for (int round = 0; round < 20; ++round) {
        OneShotEvent<> finished;
        // One counter per handler, so a missed call (0) and a doubled call (2) both show up with
        // the handler's index.
        std::vector<std::atomic<int>> calls(kThreads * kEach);
        // Sized before the threads start: each thread writes only its own slots, so the vector
        // needs no lock and never reallocates.
        std::vector<engine::Connection> connections(kThreads * kEach);
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                while (!go) std::this_thread::yield();
                // Each thread has its own block of indices; thread 1 covers 500 to 999.
                for (int i = t * kEach; i < (t + 1) * kEach; ++i)
                    connections[static_cast<std::size_t>(i)] =
                        finished.Subscribe([&calls, i] { ++calls[static_cast<std::size_t>(i)]; });
            });
        }
        // Releasing the threads right before the raise lets subscriptions fall before, during and
        // after it. The 20 rounds vary that timing.
        go = true;
        finished.Raise();
        // All subscriptions must be finished before the counters and the waiting count are read.
        for (auto& thread : threads) thread.join();
        for (std::size_t i = 0; i < calls.size(); ++i) ASSERT_EQ(calls[i].load(), 1) << "handler " << i;
        EXPECT_EQ(finished.WaitingCount(), 0u);
    }
}

class PlayerRegistration : public ::testing::Test {
  protected:
    // Stores the player in the fixture, which keeps it alive for the test. Registering a player
    // does not do so, as the case with the erased player shows.
    std::shared_ptr<IPlayer> Player(const std::string& name) {
        players.push_back(test::NamedPlayer(name));
        return players.back();
    }
    // Returns a handler that logs entries such as "S1:A". The name is copied into it, while the
    // log is reached through the fixture.
    auto Recorder(const std::string& who) {
        return [this, who](const std::shared_ptr<IPlayer>& p) { log.push_back(who + ":" + test::NameOf(p)); };
    }
    EventManager hub;
    std::vector<std::shared_ptr<IPlayer>> players;
    Log log;
};

TEST_F(PlayerRegistration, LateSubscribersReceiveEveryPlayerOnceInOrder) {
    hub.RaisePlayerRegistered(Player("A"));
    hub.RaisePlayerRegistered(Player("B"));
    auto s1 = hub.PlayerRegistered.Subscribe(Recorder("S1"));
    EXPECT_EQ(log, (Log{"S1:A", "S1:B"}));
    hub.RaisePlayerRegistered(Player("C"));
    // S2 catches up on A, B and C inside Subscribe, and S1 is not called again for them.
    auto s2 = hub.PlayerRegistered.Subscribe(Recorder("S2"));
    EXPECT_EQ(log, (Log{"S1:A", "S1:B", "S1:C", "S2:A", "S2:B", "S2:C"}));
    hub.RaisePlayerRegistered(Player("D"));
    EXPECT_EQ(log, (Log{"S1:A", "S1:B", "S1:C", "S2:A", "S2:B", "S2:C", "S1:D", "S2:D"}));
}

TEST_F(PlayerRegistration, AHandlerMayUnsubscribeItselfOrRegisterAnotherPlayer) {
    // Declared before subscribing so that the handler can refer to it. No player is registered
    // yet, so the handler cannot run before the connection has been assigned.
    engine::Connection once;
    once = hub.PlayerRegistered.Subscribe([&](const std::shared_ptr<IPlayer>& p) {
        log.push_back("once:" + test::NameOf(p));
        once.Disconnect();
    });
    auto chain = hub.PlayerRegistered.Subscribe([&](const std::shared_ptr<IPlayer>& p) {
        log.push_back("chain:" + test::NameOf(p));
        // Raises again from inside a raise. The check for "A" ends the recursion, and "once"
        // misses B because it has already disconnected.
        if (test::NameOf(p) == "A") hub.RaisePlayerRegistered(Player("B"));
    });
    hub.RaisePlayerRegistered(Player("A"));
    hub.RaisePlayerRegistered(Player("C"));
    EXPECT_EQ(log, (Log{"once:A", "chain:A", "chain:B", "chain:C"}));
}

TEST_F(PlayerRegistration, APlayerThatIsGoneIsSkipped) {
    hub.RaisePlayerRegistered(Player("A"));
    hub.RaisePlayerRegistered(Player("B"));
    // Drops the fixture's hold on A, so the later replay finds only B.
    players.erase(players.begin());
    auto s = hub.PlayerRegistered.Subscribe(Recorder("S"));
    EXPECT_EQ(log, (Log{"S:B"}));
}

TEST(EventManagerPlainEvents, RaiseWithoutSubscribersAndStopWhenTheConnectionGoes) {
    EventManager hub;
    hub.RaiseLightMultiplierChanged();
    int calls = 0;
    {
        // The inner scope destroys this connection, which ends the subscription. Of the three
        // raises only the middle one counts.
        auto connection = hub.LightMultiplierChanged.Subscribe([&] { ++calls; });
        hub.RaiseLightMultiplierChanged();
    }
    hub.RaiseLightMultiplierChanged();
    EXPECT_EQ(calls, 1);
    int early = 0, late = 0;
    auto first = hub.WorldPreGenerationFinished.Subscribe([&] { ++early; });
    hub.RaiseWorldPreGenerationFinished();
    auto c = hub.WorldPreGenerationFinished.Subscribe([&] { ++late; });
    hub.RaiseWorldPreGenerationFinished();  // a second end calls nobody again
    EXPECT_EQ(early, 1);
    EXPECT_EQ(late, 1);
}

}  // namespace
}  // namespace vm
