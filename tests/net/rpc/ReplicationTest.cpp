/*
 * Covers replicated variables and remote calls, the two ways state crosses between host and
 * client. A collection compares an object's variables with what was last collected and yields a
 * bit mask followed by the changed values; SetDirtyData applies such a list on the other side. A
 * behaviour looks a call up by name, checks its arguments, and runs it at once or queues it for
 * the main-thread step of a frame. The small classes up front exist to put one property each under
 * test, such as a full mask or a value that cannot be encoded.
 */
#include "engine/base/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "net/rpc/CustomSerializer.h"
#include "net/rpc/OrvikNetworkBehaviour.h"
#include "net/rpc/RpcTestSupport.h"

#include <gtest/gtest.h>

#include <any>
#include <array>
#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>
#include <thread>

namespace vm::rpc {
namespace {

/// A replicated clock: the two variables of the host's tick.
class Ticker : public OrvikNetworkSpawnableObject {
  public:
    std::string_view TypeName() const override { return "VMark.Test.Ticker"; }
    std::int64_t Timestamp() const { return _timestamp; }
    void SetTimestamp(std::int64_t v) { _timestamp = v; }
    std::int64_t Tick() const { return _tick; }
    void SetTick(std::int64_t v) { _tick = v; }
    float Speed() const { return _speed; }
    void SetSpeed(float v) { _speed = v; }

  protected:
    // The position in name order is also the bit in the mask: Tick is bit 0 and Timestamp bit 1,
    // whatever the order written here.
    std::span<const OrvikSyncVarAttribute> SyncVars() const override {
        // Listed out of order: the wire order is by name.
        static constexpr OrvikSyncVarAttribute kVars[] = {
            MakeSyncVar<Ticker, std::int64_t, &Ticker::Timestamp, &Ticker::SetTimestamp>("Timestamp"),
            MakeSyncVar<Ticker, std::int64_t, &Ticker::Tick, &Ticker::SetTick>("Tick"),
        };
        return kVars;
    }

  private:
    std::int64_t _timestamp = 0;
    std::int64_t _tick = 0;
    // Not listed in SyncVars above, so changing it on a plain Ticker sends nothing; Drifter lists
    // it.
    float _speed = 0;
};

class Drifter : public Ticker {
  protected:
    // Replaces the list of Ticker instead of adding to it: the span returned here holds Speed
    // alone.
    std::span<const OrvikSyncVarAttribute> SyncVars() const override {
        static constexpr OrvikSyncVarAttribute kVars[] = {
            MakeSyncVar<Ticker, float, &Ticker::Speed, &Ticker::SetSpeed>("Speed")};
        return kVars;
    }
};

/// Thirty-two int variables "V00" to "V31".
class Wide : public OrvikNetworkSpawnableObject {
  public:
    std::string_view TypeName() const override { return "VMark.Test.Wide"; }
    template <int I>
    std::int32_t Get() const {
        return values[I];
    }
    template <int I>
    void Set(std::int32_t v) {
        values[I] = v;
    }
    // As many variables as an int32 mask has bits, so the last one lands on the sign bit.
    std::array<std::int32_t, 32> values{};

  protected:
    std::span<const OrvikSyncVarAttribute> SyncVars() const override {
        // Expands the index pack so that each variable gets its own Get and Set, since MakeSyncVar
        // takes them as template arguments.
        static const auto kVars = []<int... I>(std::integer_sequence<int, I...>) {
            // Static so that the strings live as long as the attributes built from them.
            static const std::array<std::string, 32> names = [] {
                std::array<std::string, 32> n;
                // The leading zero makes name order equal number order. Without it V10 would sort
                // before V2, and bit 31 would belong to another variable.
                for (int i = 0; i < 32; ++i) n[i] = (i < 10 ? "V0" : "V") + std::to_string(i);
                return n;
            }();
            return std::array<OrvikSyncVarAttribute, 32>{
                MakeSyncVar<Wide, std::int32_t, &Wide::Get<I>, &Wide::Set<I>>(names[I])...};
        }
        (std::make_integer_sequence<int, 32>{});
        return kVars;
    }
};

// Has no variables, so a collection has nothing to report even when all are marked dirty.
class Plain : public OrvikNetworkSpawnableObject {
  public:
    std::string_view TypeName() const override { return "VMark.Test.Plain"; }
};

/// A variable whose value is absent: it cannot be encoded.
class Hollow : public OrvikNetworkSpawnableObject {
  public:
    std::string_view TypeName() const override { return "VMark.Test.Hollow"; }

  protected:
    // The getter returns an argument that holds a std::any with nothing inside, so the fault
    // appears only when the value is encoded, not when it is read.
    std::span<const OrvikSyncVarAttribute> SyncVars() const override {
        static constexpr OrvikSyncVarAttribute kVars[] = {
            {"Nothing",
             [](const OrvikNetworkSpawnableObject&) { return NetArg(std::in_place_type<std::any>); },
             [](OrvikNetworkSpawnableObject&, const NetArg&) { return false; }}};
        return kVars;
    }
};

// The exact type of the argument picks the tag, which is why callers spell out int32_t or int64_t:
// 5 as an int64_t takes nine bytes under tag 1, as an int32_t five under tag 0.
Bytes Tagged(NetArg value) {
    return CustomSerializer::Serialize(value);
}

TEST(SyncVarTest, OnlyChangedVariablesTravelAndEachChangeOnce) {
    Ticker ticker;
    ticker.SetTick(5);
    auto first = test::CollectDirtyData(ticker);  // the first collection sends everything
    ASSERT_TRUE(first);
    // Mask 3 has bits 0 and 1 set, then come Tick with 5 and Timestamp with its untouched default.
    // A receiver needs that 0 too, as it has no earlier state.
    EXPECT_EQ(*first, (std::vector<Bytes>{Tagged(std::int32_t{3}), Tagged(std::int64_t{5}),
                                          Tagged(std::int64_t{0})}));
    // The collection itself moves the baseline, so asking twice gives nothing the second time.
    EXPECT_FALSE(test::CollectDirtyData(ticker));

    ticker.SetTimestamp(638000000000000000);
    auto changed = test::CollectDirtyData(ticker);
    ASSERT_TRUE(changed);
    // Mask 2 is Timestamp alone; the unchanged Tick takes no place in the list, so values have to
    // be matched to set bits in order.
    EXPECT_EQ(*changed,
              (std::vector<Bytes>{Tagged(std::int32_t{2}), Tagged(std::int64_t{638000000000000000})}));

    ticker.SetTick(6);
    ticker.SetTick(5);  // set and set back between two collections
    // Changes are found by comparing values, not by noting that a setter ran.
    EXPECT_FALSE(test::CollectDirtyData(ticker));

    ticker.MarkAllAsDirty();
    // The mask and both values, though nothing has changed. The mark lasts for one collection.
    EXPECT_EQ(test::CollectDirtyData(ticker)->size(), 3u);
    EXPECT_FALSE(test::CollectDirtyData(ticker));

    Plain plain;
    EXPECT_FALSE(test::CollectDirtyData(plain));
    plain.MarkAllAsDirty();
    EXPECT_FALSE(test::CollectDirtyData(plain));
}

TEST(SyncVarTest, NotANumberEqualsItselfAndTheHighestBitCarriesTheLastVariable) {
    Drifter drifter;
    drifter.SetSpeed(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(test::CollectDirtyData(drifter));
    // NaN differs from itself under the usual float comparison, which would send the variable
    // again on each collection.
    EXPECT_FALSE(test::CollectDirtyData(drifter));

    Wide wide;
    (void)test::CollectDirtyData(wide);
    // The collection before this took all 32 values as the baseline, so this is the only change.
    wide.values[31] = 9;
    const auto data = test::CollectDirtyData(wide);
    ASSERT_TRUE(data);
    // Bit 31 alone is the smallest int32, -2147483648. The mask has to be handled without treating
    // a negative number as empty or invalid.
    EXPECT_EQ(*data, (std::vector<Bytes>{Tagged(std::numeric_limits<std::int32_t>::min()),
                                         Tagged(std::int32_t{9})}));

    Wide copy;
    copy.SetDirtyData(*data);
    EXPECT_EQ(copy.values[31], 9);
}

TEST(SyncVarTest, ReceivedRecordsApplyUpToTheirFirstFault) {
    struct Case {
        const char* what;
        std::vector<Bytes> blocks;
        std::int64_t tick, timestamp;
    };
    // A fault ends the record without an exception and keeps what was applied before it. With mask
    // 3 and a missing second value, Tick is set and Timestamp stays 0. With a wrong type for Tick,
    // the sound Timestamp behind it is dropped too.
    const Case cases[] = {
        {"both", {Tagged(std::int32_t{3}), Tagged(std::int64_t{7}), Tagged(std::int64_t{8})}, 7, 8},
        {"timestamp only", {Tagged(std::int32_t{2}), Tagged(std::int64_t{8})}, 0, 8},
        {"fewer values than bits", {Tagged(std::int32_t{3}), Tagged(std::int64_t{7})}, 7, 0},
        {"a value of another type",
         {Tagged(std::int32_t{3}), Tagged(std::int32_t{7}), Tagged(std::int64_t{8})},
         0,
         0},
        {"a mask that is not an int", {Tagged(true), Tagged(std::int64_t{7})}, 0, 0},
        {"a block that does not decode", {Tagged(std::int32_t{1}), Bytes{}}, 0, 0},
        {"no mask", {}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Ticker ticker;
        ticker.SetDirtyData(c.blocks);
        EXPECT_EQ(ticker.Tick(), c.tick);
        EXPECT_EQ(ticker.Timestamp(), c.timestamp);
    }
}

TEST(SyncVarTest, AValueThatCannotBeEncodedFailsEveryCollectionWithItsCause) {
    Hollow hollow;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);  // the failed collection leaves the object free for the next one
        try {
            (void)test::CollectDirtyData(hollow);
            ADD_FAILURE() << "collected";
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), "an absent argument cannot be sent");
            // rethrow_if_nested does nothing when no exception is nested, so this passes only if
            // the original error was attached.
            EXPECT_THROW(std::rethrow_if_nested(error), std::invalid_argument) << "the cause travels";
        }
    }
}

/// A behaviour with one command of each kind and a call.
class Counter : public OrvikNetworkBehaviour {
  public:
    std::string_view TypeName() const override { return "VMark.Test.Counter"; }
    // Records which handlers ran and in what order; the tests read it in place of any effect on a
    // world.
    std::vector<std::string> seen;

    void CmdAdd(std::int32_t n, std::string note) { seen.push_back("add " + std::to_string(n) + " " + note); }
    void CmdPlace(Vector3i at) { seen.push_back("place " + at.ToString()); }
    void RpcSlow() {
        seen.push_back("slow");
        // Ten of these take at least 30 ms, enough to overrun a client's budget for one frame.
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }

  protected:
    // The flag on each attribute decides when a call runs: false means inside ExecuteServerCmd,
    // true means queued for the main-thread step.
    std::span<const NetworkMethodInfo> ServerCommands() const override {
        static constexpr NetworkMethodInfo kCommands[] = {
            MakeNetworkMethod<&Counter::CmdAdd>("CmdAdd", OrvikServerCmdAttribute(false)),
            MakeNetworkMethod<&Counter::CmdPlace>("CmdPlace", OrvikServerCmdAttribute(true)),
        };
        return kCommands;
    }
    std::span<const NetworkMethodInfo> ClientRpcs() const override {
        static constexpr NetworkMethodInfo kRpcs[] = {
            MakeNetworkMethod<&Counter::RpcSlow>("RpcSlow", OrvikClientRpcAttribute(true))};
        return kRpcs;
    }
};

// Builds the time of frame n at 30 frames a second: frame 30 stands at 1.0 second.
engine::FrameTime Frame(std::uint64_t n) {
    return {n, 1.0f / 30, n / 30.0};
}

TEST(NetworkBehaviourTest, CommandsRunByNameWithCheckedArguments) {
    engine::Stage stage;
    auto& counter = stage.CreateObject("NetworkPlayer").AddComponent<Counter>();
    counter.InitNetworkBehaviour(true, 1000001, false, {});

    counter.ExecuteServerCmd("CmdAdd", {std::int32_t{2}, MakeArg(std::string("x"))});
    EXPECT_EQ(counter.seen, (std::vector<std::string>{"add 2 x"}));  // at once

    struct Refused {
        const char* what;
        const char* name;
        NetArgs args;
    };
    // Argument types have to match exactly: an int64_t is not narrowed to the int32_t that CmdAdd
    // takes, even when the value would fit. A call registered as an rpc cannot be reached as a
    // command either.
    const Refused refused[] = {
        {"unknown name", "CmdNothing", {}},
        {"a call is no command", "RpcSlow", {}},
        {"too few", "CmdAdd", {std::int32_t{2}}},
        {"too many", "CmdAdd", {std::int32_t{2}, MakeArg(std::string("x")), true}},
        {"another type", "CmdAdd", {std::int64_t{2}, MakeArg(std::string("x"))}},
        {"an object of another type", "CmdAdd", {std::int32_t{2}, MakeArg(Vector2i(1, 2))}},
        {"an empty argument", "CmdAdd", {std::int32_t{2}, NetArg{}}},
    };
    std::vector<std::string> errors;
    engine::SetLogSink([&](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Error) errors.emplace_back(line);
    });
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        EXPECT_ANY_THROW(counter.ExecuteServerCmd(r.name, r.args));
    }
    // A failed lookup is remembered: a second try is refused at once, and logged no more.
    EXPECT_ANY_THROW(counter.ExecuteServerCmd("CmdNothing", {}));
    EXPECT_ANY_THROW(counter.ExecuteClientRpc("CmdAdd", {std::int32_t{2}, MakeArg(std::string("x"))}));
    // Only failed lookups are logged, once per name. The wrong arguments in the table throw
    // without an error line, and the second CmdNothing adds none.
    EXPECT_EQ(errors,
              (std::vector<std::string>{"No cmd method CmdNothing", "No attribute for cmd method RpcSlow",
                                        "No attribute for rpc method CmdAdd"}));
    // Still the one good call from above: none of the refused ones reached a method.
    EXPECT_EQ(counter.seen.size(), 1u);

    // Names a peer makes up are remembered only to a bound; past it each is looked up again.
    for (std::size_t i = 0; i < OrvikNetworkBehaviour::kMaxRememberedMisses + 10; ++i)
        EXPECT_ANY_THROW(counter.ExecuteServerCmd("CmdMadeUp" + std::to_string(i), {}));
    // Drops the lines of the loop so that only the next two calls count.
    errors.clear();
    EXPECT_ANY_THROW(counter.ExecuteServerCmd("CmdMadeUp0", {}));
    // The 70 is a fixed number: if kMaxRememberedMisses grows so far that this name is remembered,
    // no line is logged and the comparison below fails.
    EXPECT_ANY_THROW(counter.ExecuteServerCmd("CmdMadeUp70", {}));
    EXPECT_EQ(errors, std::vector<std::string>{"No cmd method CmdMadeUp70"});
    engine::SetLogSink(nullptr);

    counter.ExecuteServerCmd("CmdPlace", {Vector3i(1, 2, 3)});
    EXPECT_EQ(counter.seen.size(), 1u);  // waits for the main-thread step
    stage.RunFrame(Frame(1));
    EXPECT_EQ(counter.seen.back(), "place [1,2,3]");
}

TEST(NetworkBehaviourTest, AClientRunsMainThreadWorkWithinItsBudgetAndTheHostRunsAll) {
    engine::Stage stage;
    auto& client = stage.CreateObject("NetworkPlayer").AddComponent<Counter>();
    client.InitNetworkBehaviour(false, 1000002, false, {});
    auto& host = stage.CreateObject("NetworkPlayer").AddComponent<Counter>();
    host.InitNetworkBehaviour(true, 1000003, false, {});
    for (int i = 0; i < 10; ++i) {
        client.ExecuteClientRpc("RpcSlow", {});
        host.ExecuteClientRpc("RpcSlow", {});
    }
    stage.RunFrame(Frame(1));
    // The host has no budget and clears its whole queue in one frame, about 30 ms of sleep.
    EXPECT_EQ(host.seen.size(), 10u);
    // At least one task runs however small the budget is, so a slow task cannot block the queue
    // for good.
    EXPECT_GE(client.seen.size(), 1u);
    EXPECT_LT(client.seen.size(), 10u);
    // Bounded, so a client that stops making progress fails the check below instead of hanging.
    for (std::uint64_t f = 2; f < 40 && client.seen.size() < 10; ++f) stage.RunFrame(Frame(f));
    EXPECT_EQ(client.seen.size(), 10u);
}

TEST(NetworkBehaviourTest, AFailingTaskIsLoggedAndTheTasksBehindItStillRun) {
    std::vector<std::string> errors;
    engine::SetLogSink([&](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Error) errors.emplace_back(line);
    });
    // Both roles are tried because each takes its queue differently, all at once or within a
    // budget, and both have to survive a throwing task.
    for (const bool isServer : {true, false}) {
        SCOPED_TRACE(isServer ? "host" : "client");
        errors.clear();
        engine::Stage stage;
        auto& executor = stage.CreateObject("Executor").AddComponent<OrvikNetworkBehaviourExecutor>();
        executor.Init(isServer);
        std::vector<int> ran;
        executor.Execute([&] { ran.push_back(1); });
        executor.Execute([] { throw std::runtime_error("handler broke"); });
        executor.Execute([&] { ran.push_back(3); });
        // Runs the queue directly, without a stage frame.
        executor.RunQueued();
        EXPECT_EQ(ran, (std::vector<int>{1, 3}));
        EXPECT_EQ(errors, (std::vector<std::string>{"handler broke"}));
        // The failed task is gone from the queue as well; it is not tried again.
        EXPECT_EQ(executor.Queued(), 0u);
    }
    engine::SetLogSink(nullptr);
}

TEST(NetworkBehaviourTest, TasksQueuedFromAnotherThreadRunInOrderOnTheFrame) {
    engine::Stage stage;
    auto& executor = stage.CreateObject("Executor").AddComponent<OrvikNetworkBehaviourExecutor>();
    executor.Init(true);
    constexpr int kTasks = 500;
    std::vector<int> ran;
    // Queues while this thread runs frames, so Execute has to work alongside the frame. The list
    // needs no lock of its own: tasks append to it on the thread that runs the frames, which is
    // also the one that reads it.
    std::thread sender([&] {
        // The number is captured by value because the loop moves on before the task runs.
        for (int i = 0; i < kTasks; ++i) executor.Execute([&ran, i] { ran.push_back(i); });
    });
    for (std::uint64_t f = 1; f < 100000 && ran.size() < kTasks; ++f) stage.RunFrame(Frame(f));
    sender.join();
    // With the sender joined nothing more can arrive, so this frame picks up anything left. Its
    // number follows the last one the loop can reach.
    stage.RunFrame(Frame(100000));
    // Stops here on a short list, since the loop below indexes up to kTasks.
    ASSERT_EQ(ran.size(), std::size_t{kTasks});
    for (int i = 0; i < kTasks; ++i) ASSERT_EQ(ran[i], i);
}

}  // namespace
}  // namespace vm::rpc
