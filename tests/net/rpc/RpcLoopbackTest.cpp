#include "net/rpc/RpcTestSupport.h"
#include "net/transport/TransportTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace vm::rpc::test {
namespace {

class RpcLoopbackTest : public ::testing::TestWithParam<TransportLayerProviderType> {
  protected:
    void SetUp() override {
        host.manager->SetProviderType(GetParam());
        host.manager->SetConnectionSettings("127.0.0.1", {0, 0});
        host.manager->StartServer();
        ASSERT_NE(host.Server().CommandPort(), 0);
        ASSERT_NE(host.Server().ChunkPort(), 0);
    }

    /// A game client on its own stage, joined.
    std::unique_ptr<Side> Join(const std::string& userId) {
        auto side = std::make_unique<Side>();
        side->manager->SetProviderType(GetParam());
        side->manager->SetConnectionSettings("127.0.0.1",
                                             {host.Server().CommandPort(), host.Server().ChunkPort()});
        side->manager->StartClient(userId);
        return side;
    }

    /// A raw player that has completed the handshake.
    std::unique_ptr<RawPlayer> RawJoin(const std::string& userId, std::int32_t networkId) {
        auto raw = std::make_unique<RawPlayer>(GetParam(), userId);
        raw->Connect(host.Server());
        EXPECT_TRUE(RunUntil([&] { return raw->Greeted(); }, {&host}, {raw.get()}));
        raw->SendHandshake(raw->own, networkId);
        EXPECT_TRUE(RunUntil([&] { return raw->Count(RpcCommands::RpcCreateClientPlayer) > 0; }, {&host},
                             {raw.get()}));
        return raw;
    }

    std::size_t Linked() const { return host.Server().LinkedClients().size(); }

    /// The raw player's latest word is a tick's empty batch: what came before it is over.
    static bool Quiet(const RawPlayer& raw) {
        return !raw.packets.empty() && raw.packets.back().Command == RpcCommands::RpcUnreliableMessages &&
               raw.packets.back().Data.empty();
    }

    Side host;
};

TEST_P(RpcLoopbackTest, LinkedClientsReceiveOneEmptyUnreliableBatchEveryTickAndNothingElse) {
    auto first = RawJoin("100001", 1000001);
    auto second = RawJoin("100002", 1000002);
    auto game = Join("100003");
    ASSERT_TRUE(RunUntil([&] { return Linked() == 3 && game->manager->IsStarted(); }, {&host, game.get()},
                         {first.get(), second.get()}));
    // Everyone knows everyone: the host's own behaviour and three players on each client.
    ASSERT_TRUE(RunUntil([&] { return game->All<TestPlayer>().size() == 4; }, {&host, game.get()},
                         {first.get(), second.get()}));
    EXPECT_EQ(host.All<TestPlayer>().size(), 4u);
    EXPECT_EQ(host.manager->connected.size(), 3u);

    // Settle (until each raw player's latest word is a tick's empty batch: the join's traffic is over),
    // then count a stretch of ticks with nothing queued and nothing changed.
    ASSERT_TRUE(RunUntil([&] { return Quiet(*first) && Quiet(*second); }, {&host, game.get()},
                         {first.get(), second.get()}));
    first->packets.clear();
    second->packets.clear();
    const int gameBefore = game->Client().ReceivedMessagesCount();
    const std::uint64_t before = host.Server().TickCount();
    const auto start = std::chrono::steady_clock::now();
    // Each host frame, with the time before it began and after it ended: a frame that comes a period
    // after the last tick's frame ended must tick, however late a busy machine lets the frames come.
    using Clock = std::chrono::steady_clock;
    std::optional<Clock::time_point> lastTickEnded;
    int overdue = 0;
    ASSERT_TRUE(vm::test::WaitFor(
        [&] {
            const std::uint64_t was = host.Server().TickCount();
            const Clock::time_point began = Clock::now();
            host.Frame();
            const Clock::time_point ended = Clock::now();
            if (host.Server().TickCount() > was) {
                lastTickEnded = ended;
            } else if (lastTickEnded &&
                       began - *lastTickEnded >= std::chrono::milliseconds(RpcServer::MinUpdateTimeout)) {
                ++overdue;
            }
            game->Frame();
            first->Poll();
            second->Poll();
            return host.Server().TickCount() >= before + 20;
        },
        std::chrono::seconds(20), std::chrono::milliseconds(1)));
    const std::uint64_t ticks = host.Server().TickCount() - before;
    const double elapsedMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // Never more often than every 50 ms on average; never a frame a period late without its tick.
    EXPECT_GE(elapsedMs / ticks, 45.0);
    EXPECT_EQ(overdue, 0) << "frames that came a period after the last tick and did not tick";

    // The host marks the end of the count: a call on each raw player's copy goes out in the next tick's
    // batch, after every batch of the ticks counted. Once it has arrived, so has everything before it.
    const std::uint64_t counted = host.Server().TickCount();
    for (auto* copy : host.All<TestPlayer>())
        if (copy->Connection().UserId == "100001" || copy->Connection().UserId == "100002")
            copy->SendUnreliableMessage("RpcMoved", NetworkTarget::Client, Priority::MainThread,
                                        {Vector3i(7, 7, 7)});
    ASSERT_TRUE(RunUntil([&] { return host.Server().TickCount() > counted; }, {&host}));
    const std::uint64_t after = host.Server().TickCount() - counted;
    const auto marked = [](const RawPlayer& raw) {
        return std::ranges::find_if(raw.packets, [](const OrvikPacket& p) { return !p.Data.empty(); });
    };
    const auto gameHeardMark = [&] {
        int heard = 0;
        for (auto* copy : game->All<TestPlayer>())
            heard += static_cast<int>(std::ranges::count(copy->calls, std::string("moved [7,7,7]")));
        return heard == 2;
    };
    ASSERT_TRUE(RunUntil(
        [&] {
            return marked(*first) != first->packets.end() && marked(*second) != second->packets.end() &&
                   gameHeardMark();
        },
        {game.get()}, {first.get(), second.get()}));
    // The batch of the tick before the count began may still have been on its way when the count
    // started: one more than the ticks counted, never two.
    for (auto* raw : {first.get(), second.get()}) {
        const auto before = static_cast<std::size_t>(marked(*raw) - raw->packets.begin());
        EXPECT_GE(before, ticks);
        EXPECT_LE(before, ticks + 1);
        for (std::size_t i = 0; i < before; ++i) {
            EXPECT_EQ(raw->packets[i].Command, RpcCommands::RpcUnreliableMessages);
            EXPECT_EQ(raw->packets[i].UserId, RpcCommands::BatchUserId);
        }
        EXPECT_EQ(marked(*raw)->Command, RpcCommands::RpcUnreliableMessages);
    }
    // The game heard the ticks counted (and perhaps the one before), the marked one, and perhaps the
    // ticks the host ran past it.
    const int received = game->Client().ReceivedMessagesCount() - gameBefore;
    EXPECT_GE(received, static_cast<int>(ticks) + 1);
    EXPECT_LE(received, static_cast<int>(ticks + after) + 1);
}

TEST_P(RpcLoopbackTest, CommandsCallsAndSyncVariablesTravelBothWays) {
    auto raw = RawJoin("200001", 2000001);
    auto game = Join("200002");
    ASSERT_TRUE(RunUntil([&] { return Linked() == 2 && game->manager->IsStarted(); }, {&host, game.get()},
                         {raw.get()}));

    const std::uint64_t spawned = host.Server().TickCount();
    auto* ticker = host.manager->Spawn<TestTicker>();
    ASSERT_TRUE(ticker);
    ASSERT_TRUE(
        RunUntil([&] { return game->All<TestTicker>().size() == 1; }, {&host, game.get()}, {raw.get()}));
    // The spawn's traffic, its first values among it, goes out in the ticks after it; it is over once a
    // tick's empty batch sent after those has come.
    ASSERT_TRUE(
        RunUntil([&] { return host.Server().TickCount() >= spawned + 2; }, {&host, game.get()}, {raw.get()}));
    const std::size_t heard = raw->packets.size();
    ASSERT_TRUE(RunUntil([&] { return raw->packets.size() > heard && Quiet(*raw); }, {&host, game.get()},
                         {raw.get()}));

    // A changed Timestamp alone: mask 2 and one tagged 64-bit value.
    raw->packets.clear();
    ticker->timestamp = 638000000000000123;
    ASSERT_TRUE(RunUntil([&] { return raw->Count(RpcCommands::RpcSyncServerObjectVars) == 1; },
                         {&host, game.get()}, {raw.get()}));
    const auto sync = std::find_if(raw->packets.begin(), raw->packets.end(), [](const OrvikPacket& p) {
        return p.Command == RpcCommands::RpcSyncServerObjectVars;
    });
    EXPECT_EQ(sync->UserId, "200001");
    ASSERT_EQ(sync->Data.size(), 1u);
    const NetArg decoded = CustomSerializer::Deserialize(sync->Data[0]);
    const auto* list = ArgAs<std::vector<SyncVarData>>(decoded);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ((*list)[0].NetworkId, ticker->NetworkId());
    EXPECT_EQ((*list)[0].Data,
              (std::vector<Bytes>{CustomSerializer::Serialize(std::int32_t{2}),
                                  CustomSerializer::Serialize(std::int64_t{638000000000000123})}));
    ASSERT_TRUE(RunUntil([&] { return game->All<TestTicker>()[0]->timestamp == 638000000000000123; },
                         {&host, game.get()}, {raw.get()}));

    // Set and set back between two collections: nothing travels.
    raw->packets.clear();
    const auto ticks = host.Server().TickCount();
    ticker->tick = 9;
    ticker->tick = 0;
    ASSERT_TRUE(
        RunUntil([&] { return host.Server().TickCount() >= ticks + 2; }, {&host, game.get()}, {raw.get()}));
    // A later change travels after whatever those collections sent: once it is in, only it came.
    ticker->timestamp = 5;
    ASSERT_TRUE(RunUntil([&] { return raw->Count(RpcCommands::RpcSyncServerObjectVars) > 0; },
                         {&host, game.get()}, {raw.get()}));
    ASSERT_EQ(raw->Count(RpcCommands::RpcSyncServerObjectVars), 1u);
    const auto later = std::find_if(raw->packets.begin(), raw->packets.end(), [](const OrvikPacket& p) {
        return p.Command == RpcCommands::RpcSyncServerObjectVars;
    });
    const NetArg laterDecoded = CustomSerializer::Deserialize(later->Data.at(0));
    const auto* laterList = ArgAs<std::vector<SyncVarData>>(laterDecoded);
    ASSERT_TRUE(laterList);
    ASSERT_EQ(laterList->size(), 1u);
    EXPECT_EQ((*laterList)[0].Data, (std::vector<Bytes>{CustomSerializer::Serialize(std::int32_t{2}),
                                                        CustomSerializer::Serialize(std::int64_t{5})}))
        << "the tick set and set back travelled";

    // A command of the game client runs on the host's copy; a wrongly typed one does not.
    TestPlayer* local = nullptr;
    for (auto* p : game->All<TestPlayer>()) {
        if (p->IsLocalPlayer()) local = p;
    }
    ASSERT_TRUE(local);
    local->SendReliableMessage("CmdSay", NetworkTarget::Server, Priority::High,
                               {MakeArg(std::string("hi")), std::int32_t{3}});
    local->SendReliableMessage("CmdSay", NetworkTarget::Server, Priority::High,
                               {std::int32_t{3}, std::int32_t{3}});
    local->SendUnreliableMessage("CmdMove", NetworkTarget::Server, Priority::Low, {Vector3f{1, 2, 3}});
    TestPlayer* hostCopy = nullptr;
    ASSERT_TRUE(RunUntil(
        [&] {
            for (auto* p : host.All<TestPlayer>()) {
                if (p->Connection().UserId == "200002") hostCopy = p;
            }
            return hostCopy && hostCopy->commands.size() >= 2;
        },
        {&host, game.get()}, {raw.get()}));
    // A reliable command sent after them runs after the wrongly typed one would have.
    local->SendReliableMessage("CmdSay", NetworkTarget::Server, Priority::High,
                               {MakeArg(std::string("last")), std::int32_t{0}});
    ASSERT_TRUE(RunUntil([&] { return std::ranges::count(hostCopy->commands, std::string("last 0")) == 1; },
                         {&host, game.get()}, {raw.get()}));
    std::erase(hostCopy->commands, std::string("last 0"));
    // The two deliveries may arrive in either order; the wrongly typed command never runs.
    std::sort(hostCopy->commands.begin(), hostCopy->commands.end());
    EXPECT_EQ(hostCopy->commands, (std::vector<std::string>{"hi 3", "move 1.000000"}));

    // The host's calls reach every client's copy of the sender, in order; the latest unreliable one wins.
    hostCopy->SendReliableMessage("RpcHeard", NetworkTarget::Client, Priority::MainThread,
                                  {MakeArg(std::string("one"))});
    hostCopy->SendReliableMessage("RpcHeard", NetworkTarget::Client, Priority::MainThread,
                                  {MakeArg(std::string("two"))});
    hostCopy->SendUnreliableMessage("RpcMoved", NetworkTarget::Client, Priority::MainThread,
                                    {Vector3i(1, 1, 1)});
    hostCopy->SendUnreliableMessage("RpcMoved", NetworkTarget::Client, Priority::MainThread,
                                    {Vector3i(2, 2, 2)});
    ASSERT_TRUE(RunUntil([&] { return local->calls.size() >= 3; }, {&host, game.get()}, {raw.get()}));
    // The reliable calls keep their order; the movement call, of the other batch, may come either side.
    auto calls = local->calls;
    std::erase(calls, "moved [2,2,2]");
    EXPECT_EQ(calls, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(local->calls.size(), 3u);
    ASSERT_TRUE(RunUntil([&] { return raw->Count(RpcCommands::RpcReliableMessages) == 1; },
                         {&host, game.get()}, {raw.get()}));

    // Chunk records go to their one player on the chunk channel.
    host.Server().SendData(*hostCopy, {"200002", Vector2i(32, -16), Bytes(70000, 3), 0});
    ASSERT_TRUE(RunUntil([&] { return local->chunks.size() == 1; }, {&host, game.get()}, {raw.get()}));
    EXPECT_EQ(local->chunks[0], Vector2i(32, -16));

    // Destroying the object removes every replica.
    host.manager->DestroySpawnableObject(*ticker);
    ASSERT_TRUE(RunUntil([&] { return game->All<TestTicker>().empty(); }, {&host, game.get()}, {raw.get()}));
}

TEST_P(RpcLoopbackTest, HandshakesThatBorrowOrRepeatAreIgnored) {
    auto linked = RawJoin("300001", 3000001);
    auto other = std::make_unique<RawPlayer>(GetParam(), "300002");
    other->Connect(host.Server());
    ASSERT_TRUE(RunUntil([&] { return other->Greeted(); }, {&host}, {linked.get(), other.get()}));

    struct Case {
        const char* what;
        OrvikConnection record;
        std::int32_t networkId;
    };
    OrvikConnection borrowedChunk = other->own;
    borrowedChunk.ChunkReceiverConnectionId = linked->own.ChunkReceiverConnectionId;
    OrvikConnection otherCommand = other->own;
    otherCommand.RpcConnectionId = linked->own.RpcConnectionId;
    OrvikConnection userInUse = other->own;
    userInUse.UserId = "300001";
    OrvikConnection serverName = other->own;
    serverName.UserId = "ServerId";
    OrvikConnection invented = other->own;
    invented.ChunkReceiverConnectionId = 77777;
    const Case cases[] = {
        {"a linked player's chunk connection", borrowedChunk, 3000002},
        {"another command connection", otherCommand, 3000002},
        {"a user id in use", userInUse, 3000002},
        {"the host's own user id", serverName, 3000002},
        {"an invented chunk connection", invented, 3000002},
        {"a network id in use", other->own, 3000001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        other->SendHandshake(c.record, c.networkId);
    }
    linked->SendHandshake(linked->own, 3000003);  // a repeat
    // A command sent after the repeat runs once the host has dealt with the repeat.
    linked->Send("CmdSay", {MakeArg(std::string("after")), std::int32_t{1}});
    const auto copyOf = [&](const std::string& userId) -> TestPlayer* {
        for (auto* p : host.All<TestPlayer>())
            if (p->Connection().UserId == userId) return p;
        return nullptr;
    };
    ASSERT_TRUE(RunUntil(
        [&] {
            const TestPlayer* first = copyOf("300001");
            return first && std::ranges::count(first->commands, std::string("after 1")) == 1;
        },
        {&host}, {linked.get(), other.get()}));
    EXPECT_EQ(linked->Count(RpcCommands::RpcCreateClientPlayer), 1u);

    // The proper record, sent after the others on the same link, still links: so none of them did.
    other->SendHandshake(other->own, 3000002);
    ASSERT_TRUE(
        RunUntil([&] { return Linked() == 2 && other->Count(RpcCommands::RpcCreateClientPlayer) > 0; },
                 {&host}, {linked.get(), other.get()}));
    EXPECT_EQ(other->Count(RpcCommands::RpcCreateClientPlayer), 1u);
    // Each copy is of the player's own record, the proper one linked last.
    const auto channels = [](const OrvikConnection& c) {
        return std::tuple(c.UserId, c.RpcConnectionId, c.ChunkReceiverConnectionId);
    };
    ASSERT_TRUE(copyOf("300001") && copyOf("300002"));
    EXPECT_EQ(channels(copyOf("300001")->Connection()), channels(linked->own));
    EXPECT_EQ(copyOf("300001")->NetworkId(), 3000001);
    EXPECT_EQ(channels(copyOf("300002")->Connection()), channels(other->own));
    EXPECT_EQ(copyOf("300002")->NetworkId(), 3000002);
}

TEST_P(RpcLoopbackTest, ABatchKeepsTheLatestUnreliableCallPerSenderAndLeavesGapsForThoseWhoLeft) {
    auto a = RawJoin("450001", 4500001);
    auto b = RawJoin("450002", 4500002);
    ASSERT_TRUE(RunUntil([&] { return Linked() == 2; }, {&host}, {a.get(), b.get()}));
    TestPlayer* hostA = nullptr;
    TestPlayer* hostB = nullptr;
    for (auto* p : host.All<TestPlayer>()) {
        if (p->Connection().UserId == "450001") hostA = p;
        if (p->Connection().UserId == "450002") hostB = p;
    }
    ASSERT_TRUE(hostA && hostB);

    // All queued between two ticks: the same call from two senders is two entries, a repeat from one
    // takes the place of its first; the sender who leaves before the tick leaves empty blocks.
    a->packets.clear();
    auto moved = [](TestPlayer* p, int v) {
        p->SendUnreliableMessage("RpcMoved", NetworkTarget::Client, Priority::MainThread,
                                 {Vector3i(v, v, v)});
    };
    moved(hostA, 1);
    moved(hostB, 5);
    moved(hostA, 2);
    hostA->SendReliableMessage("RpcHeard", NetworkTarget::Client, Priority::MainThread,
                               {MakeArg(std::string("from a"))});
    hostB->SendReliableMessage("RpcHeard", NetworkTarget::Client, Priority::MainThread,
                               {MakeArg(std::string("from b"))});
    host.Server().DisconnectPlayer(*hostB);
    auto heardBoth = [&] {
        return a->Count(RpcCommands::RpcReliableMessages) == 1 &&
               std::any_of(a->packets.begin(), a->packets.end(), [](const OrvikPacket& p) {
                   return p.Command == RpcCommands::RpcUnreliableMessages && !p.Data.empty();
               });
    };
    ASSERT_TRUE(RunUntil(heardBoth, {&host}, {a.get()}));

    struct Expected {
        std::string_view batch;
        std::string_view command;
        NetArg first;
    };
    const Expected expected[] = {
        {RpcCommands::RpcReliableMessages, "RpcHeard", MakeArg(std::string("from a"))},
        {RpcCommands::RpcUnreliableMessages, "RpcMoved", Vector3i(2, 2, 2)},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(std::string(e.batch));
        // The first batch of that kind with blocks: the one of that tick.
        const OrvikPacket* batch = nullptr;
        for (const auto& p : a->packets) {
            if (p.Command == e.batch && !p.Data.empty()) {
                batch = &p;
                break;
            }
        }
        ASSERT_NE(batch, nullptr);
        ASSERT_EQ(batch->Data.size(), 2u);
        const OrvikPacket inner = CustomSerializer::DeserializeOrvikPacket(batch->Data[0]);
        EXPECT_EQ(inner.Command, e.command);
        EXPECT_EQ(inner.UserId, "450001");
        ASSERT_EQ(inner.Data.size(), 1u);
        EXPECT_EQ(inner.Data[0], CustomSerializer::Serialize(e.first));
        EXPECT_TRUE(batch->Data[1].empty());  // the sender who left
    }
}

TEST_P(RpcLoopbackTest, CommandsAreRunOnlyForTheirSendersOwnPlayer) {
    auto a = RawJoin("400001", 4000001);
    auto b = RawJoin("400002", 4000002);
    ASSERT_TRUE(RunUntil([&] { return Linked() == 2; }, {&host}, {a.get(), b.get()}));
    TestPlayer* hostA = nullptr;
    for (auto* p : host.All<TestPlayer>()) {
        if (p->Connection().UserId == "400001") hostA = p;
    }
    ASSERT_TRUE(hostA);
    TestPlayer* hostB = nullptr;
    for (auto* p : host.All<TestPlayer>()) {
        if (p->Connection().UserId == "400002") hostB = p;
    }
    ASSERT_TRUE(hostB);
    b->Send("CmdSay", {MakeArg(std::string("forged")), std::int32_t{1}}, "400001");  // through b's copy of a
    b->Send("CmdGetDummyInfo", {}, "499999");  // through b's copy of a user who never came: it waits
    b->Send("CmdSay", {MakeArg(std::string("nobody")), std::int32_t{1}},
            "499998");  // no copy's command: dropped
    a->Send("CmdSay", {MakeArg(std::string("own")), std::int32_t{1}});
    // b's own command, sent after the others over the same link, runs after the host has dealt with them.
    b->Send("CmdSay", {MakeArg(std::string("mine")), std::int32_t{2}});
    ASSERT_TRUE(RunUntil([&] { return !hostA->commands.empty() && !hostB->commands.empty(); }, {&host},
                         {a.get(), b.get()}));
    EXPECT_EQ(hostB->commands, (std::vector<std::string>{"mine 2"}));
    EXPECT_EQ(hostA->commands, (std::vector<std::string>{"own 1"}));
    EXPECT_EQ(host.Server().ParkedRequests(), 1u);

    // A connection that never linked parks nothing.
    RawPlayer stranger(GetParam(), "400003");
    stranger.Connect(host.Server());
    ASSERT_TRUE(RunUntil([&] { return stranger.Greeted(); }, {&host}, {a.get(), b.get(), &stranger}));
    stranger.Send("CmdSay", {MakeArg(std::string("early")), std::int32_t{1}});
    stranger.Send("CmdSay", {MakeArg(std::string("forged")), std::int32_t{1}}, "400001");
    // The stranger links after its commands; its copy's first command runs once the host has dealt with
    // what came before on that link.
    stranger.SendHandshake(stranger.own, 4000003);
    ASSERT_TRUE(RunUntil([&] { return stranger.Count(RpcCommands::RpcCreateClientPlayer) > 0; }, {&host},
                         {a.get(), b.get(), &stranger}));
    stranger.Send("CmdSay", {MakeArg(std::string("linked")), std::int32_t{3}});
    TestPlayer* hostStranger = nullptr;
    ASSERT_TRUE(RunUntil(
        [&] {
            for (auto* p : host.All<TestPlayer>())
                if (p->Connection().UserId == "400003") hostStranger = p;
            return hostStranger && !hostStranger->commands.empty();
        },
        {&host}, {a.get(), b.get(), &stranger}));
    EXPECT_EQ(hostStranger->commands, (std::vector<std::string>{"linked 3"}));
    EXPECT_EQ(host.Server().ParkedRequests(), 1u);
    EXPECT_EQ(hostA->commands.size(), 1u);

    // A player who leaves is removed everywhere and takes what it parked with it.
    b->rpc->Disconnect();
    ASSERT_TRUE(RunUntil([&] { return Linked() == 2; }, {&host}, {a.get(), &stranger}));
    EXPECT_EQ(host.Server().ParkedRequests(), 0u);
    ASSERT_TRUE(RunUntil([&] { return a->Count(RpcCommands::RpcDestroyNetworkBehaviour) == 1; }, {&host},
                         {a.get(), &stranger}));
    EXPECT_EQ(host.manager->disconnected.size(), 1u);
    EXPECT_EQ(host.manager->disconnected[0].UserId, "400002");
}

TEST_P(RpcLoopbackTest, ARefusedConnectEndsAsALostHost) {
    const int port = host.Server().CommandPort();
    host.manager->StopServer();
    Side game;
    game.manager->SetProviderType(GetParam());
    game.manager->SetConnectionSettings("127.0.0.1", {port, port});
    game.manager->StartClient("500001");
    ASSERT_TRUE(RunUntil([&] { return !game.manager->lost.empty(); }, {&game}));
    EXPECT_EQ(game.manager->lost[0].UserId, "500001");
    EXPECT_FALSE(game.Client().Connecting());
    EXPECT_FALSE(game.manager->IsStarted());
}

TEST_P(RpcLoopbackTest, AClientThatLosesTheHostTearsEverythingDown) {
    auto game = Join("600001");
    ASSERT_TRUE(
        RunUntil([&] { return Linked() == 1 && game->All<TestPlayer>().size() == 2; }, {&host, game.get()}));
    host.manager->StopServer();
    ASSERT_TRUE(RunUntil([&] { return !game->manager->lost.empty(); }, {game.get()}));
    EXPECT_TRUE(RunUntil([&] { return game->All<TestPlayer>().empty() && !game->Client().IsConnected(); },
                         {game.get()}));
    // A host that stopped in order says so in its farewell, where the transport carries one.
    EXPECT_EQ(game->Client().HostsFarewell(), GetParam() == TransportLayerProviderType::Udp
                                                  ? ClientDisconnectReason::HostStopped
                                                  : ClientDisconnectReason::ConnectionEnded);
}

TEST_P(RpcLoopbackTest, AGameSentAwayForStandingStillHearsWhyAndOneSentAwayOtherwiseDoesNot) {
    struct Case {
        const char* userId;
        ClientDisconnectReason sent;
        ClientDisconnectReason heard;
    };
    // Reliable UDP carries the reason in its farewell; TCP has no word for it and the host is just lost.
    const bool carried = GetParam() == TransportLayerProviderType::Udp;
    const Case cases[] = {
        {"610001", ClientDisconnectReason::StoodStill,
         carried ? ClientDisconnectReason::StoodStill : ClientDisconnectReason::ConnectionEnded},
        {"610002", ClientDisconnectReason::ConnectionEnded, ClientDisconnectReason::ConnectionEnded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.userId);
        auto game = Join(c.userId);
        TestPlayer* copy = nullptr;
        ASSERT_TRUE(RunUntil(
            [&] {
                for (auto* p : host.All<TestPlayer>())
                    if (p->Connection().UserId == c.userId && p->Connection().Connected()) copy = p;
                return copy != nullptr && game->All<TestPlayer>().size() >= 2;
            },
            {&host, game.get()}));
        EXPECT_EQ(game->Client().HostsFarewell(), ClientDisconnectReason::ConnectionEnded) << "nothing yet";
        copy->SendAway(c.sent);
        ASSERT_TRUE(RunUntil([&] { return !game->manager->lost.empty(); }, {&host, game.get()}));
        EXPECT_EQ(game->Client().HostsFarewell(), c.heard);
        EXPECT_FALSE(game->Client().IsConnected());
    }
}

TEST_P(RpcLoopbackTest, SeveralClientsJoinSendAndDropAtOnce) {
    std::vector<std::unique_ptr<Side>> games;
    for (int i = 0; i < 4; ++i) games.push_back(Join("80000" + std::to_string(i)));
    auto sides = [&] {
        std::vector<Side*> all{&host};
        for (auto& g : games) all.push_back(g.get());
        return all;
    };
    ASSERT_TRUE(RunUntil([&] { return Linked() == 4; }, sides()));
    auto* ticker = host.manager->Spawn<TestTicker>();
    ASSERT_TRUE(ticker);

    // Every frame each client sends, the host calls and changes a variable; two clients leave and
    // two new ones join while that goes on.
    int frame = 0;
    auto busy = [&] {
        for (auto* side : sides()) side->Frame();  // the joiners too
        ++frame;
        ticker->tick = frame;
        for (auto* p : host.All<TestPlayer>()) {
            if (p->Connection().RpcConnectionId != kUnlinkedConnectionId)
                p->SendReliableMessage("RpcHeard", NetworkTarget::Client, Priority::MainThread,
                                       {MakeArg(std::to_string(frame))});
        }
        for (auto& g : games) {
            for (auto* p : g->All<TestPlayer>()) {
                if (p->IsLocalPlayer())
                    p->SendUnreliableMessage("CmdMove", NetworkTarget::Server, Priority::Low,
                                             {Vector3f{1, 0, 0}});
            }
        }
        if (frame == 40) {
            games[0]->manager->Disconnect({});
            games[1]->manager->Disconnect({});
        }
        if (frame == 60) {
            games.push_back(Join("800010"));
            games.push_back(Join("800011"));
            games[0]->manager->StartClient("800000");  // the same manager joins again
        }
        return frame > 60 && Linked() == 5 && games.back()->All<TestTicker>().size() == 1 &&
               games[0]->All<TestTicker>().size() == 1;
    };
    ASSERT_TRUE(RunUntil([&] { return busy(); }, {}));
    ASSERT_TRUE(RunUntil([&] { return games.back()->All<TestTicker>()[0]->tick > 0; }, sides()));
    EXPECT_EQ(host.manager->disconnected.size(), 2u);
    EXPECT_FALSE(games[1]->Client().IsConnected());
    for (std::size_t i : {0u, 2u, 3u, 4u, 5u}) EXPECT_TRUE(games[i]->Client().IsConnected());
}

TEST_P(RpcLoopbackTest, ACommandThatCannotBeSentIsLoggedWithTheStateOfTheNetwork) {
    auto game = Join("200007");
    ASSERT_TRUE(RunUntil([&] { return Linked() == 1 && game->manager->IsStarted(); }, {&host, game.get()}));
    TestPlayer* local = nullptr;
    for (auto* p : game->All<TestPlayer>())
        if (p->IsLocalPlayer()) local = p;
    ASSERT_TRUE(local);
    RpcClient::SetNetworkStateText([] { return std::string("Messages received: 12"); });
    struct Restore {
        ~Restore() { RpcClient::SetNetworkStateText({}); }
    } restore;
    vm::test::LogCapture log;
    // An absent argument has no encoding.
    local->SendReliableMessage("CmdSay", NetworkTarget::Server, Priority::High, {NetArg{}, std::int32_t{3}});
    ASSERT_TRUE(RunUntil([&] { return log.Has("(Messages received: 12)"); }, {&host, game.get()}))
        << log.All();
    EXPECT_TRUE(log.Has("an absent argument cannot be sent (Messages received: 12), "));
}

INSTANTIATE_TEST_SUITE_P(Providers, RpcLoopbackTest,
                         ::testing::Values(TransportLayerProviderType::Udp, TransportLayerProviderType::Tcp),
                         [](const auto& info) {
                             return info.param == TransportLayerProviderType::Udp ? "Udp" : "Tcp";
                         });

}  // namespace
}  // namespace vm::rpc::test
