// Blueprints between players on a real host: a player's own blueprint is kept by the host and passed
// on, a foreign or unwritable one is not, and the host sends a blueprint again only for a build it made.

#include "HostedWorld.h"
#include "net/transport/TransportTestSupport.h"

#include "gameplay/building/Blueprint.h"
#include "persistence/GZipHelper.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

using test::CallsOf;

class BlueprintMessages : public test::HostedWorld {
  protected:
    BlueprintMessages() { worldName = "Blueprints"; }

    void SetUp() override {
        // A headless host has no player of its own, so no settings of one to mark a first build in.
        Blueprint::SetSettingsStore(nullptr);
        HostedWorld::SetUp();
        if (HasFatalFailure()) return;
        // The ground round the spawn and east of it is what a build is laid on and refused by; a busy
        // host may still be making it when the players are in, and a build laid on a column before its
        // population would be covered by it. The host's clock follows the wall's meanwhile, so that a
        // slowed machine's wait does not pass for minutes of players standing still.
        ASSERT_TRUE(Run([] { return LandMade(8, 8) && LandMade(kClear + 2, 10); }, std::chrono::seconds(60),
                        HostClock::Wall));
    }

    static BlueprintCache& Cache() { return *ServiceLocator::Instance()->Blueprints(); }
    /// The first column east of the ground kept round the spawn at (8, 8).
    static constexpr int kClear = 15;

    static SendBlueprintData Record(const std::string& id) {
        Blueprint pillar;
        pillar.SetName("pillar");
        pillar.SetCells({1, 2, 1}, {BlockData(ItemId::Bricks, 0), BlockData(ItemId::Bricks, 0)});
        return {id, GZipHelper::Compress(pillar.Save())};
    }

    /// The blueprint ids a player heard the host pass on.
    static std::vector<std::string> PassedOn(const rpc::test::RawPlayer& raw) {
        std::vector<std::string> ids;
        for (const test::HostCall& call : CallsOf(raw, "RpcTransferBlueprint"))
            if (const auto* record = rpc::ArgAs<SendBlueprintData>(call.args.at(0)))
                ids.push_back(record->BlueprintId.value_or(""));
        return ids;
    }
};

TEST_F(BlueprintMessages, OnlyAWritersOwnBlueprintIsKeptAndPassedOn) {
    struct Case {
        const char* what;
        std::string id;
        bool canWrite;
        bool kept;
    };
    const std::string own = std::string(kA) + "_";
    const Case cases[] = {
        {"A's own", own + "pillar", true, true},
        {"under B's id", std::string(kB) + "_pillar", true, false},
        {"under no id", "pillar", true, false},
        {"the bare prefix", own, true, false},
        {"A's own, without the write right", own + "tower", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Player(kA)->SetCanWrite(c.canWrite);
        const std::size_t heard = PassedOn(b).size();
        a.Send("CmdTransferBlueprint", {rpc::MakeArg(Record(c.id))});
        if (c.kept) {
            ASSERT_TRUE(Run([&] { return PassedOn(b).size() > heard; }, std::chrono::seconds(20)));
            EXPECT_EQ(PassedOn(b).back(), c.id);
        } else {
            Echo();
            EXPECT_EQ(PassedOn(b).size(), heard);
        }
        EXPECT_EQ(Cache().Contains(c.id), c.kept);
    }
}

TEST_F(BlueprintMessages, ARequestIsAnsweredOnlyForABuildTheHostMade) {
    const std::string id = std::string(kA) + "_pillar";
    Player(kA)->SetCanWrite(true);
    a.Send("CmdTransferBlueprint", {rpc::MakeArg(Record(id))});
    ASSERT_TRUE(Run([&] { return Cache().Contains(id); }, std::chrono::seconds(20)));
    BuildBlueprintData build;
    build.BlueprintId = id;
    build.Position = {kClear, 5, 10};
    build.Rotation = 0;
    build.Instant = true;
    a.Send("CmdBuildBlueprint", {rpc::MakeArg(build)});
    ASSERT_TRUE(Run([&] { return !CallsOf(b, "RpcBuildBlueprint").empty(); }, std::chrono::seconds(20)));

    BuildBlueprintData elsewhere = build;
    elsewhere.Position = {kClear + 2, 5, 10};
    BuildBlueprintData turned = build;
    turned.Rotation = 2;
    for (const auto& [what, request] :
         {std::pair{"a place it never built at", elsewhere}, std::pair{"a turn it never built in", turned}}) {
        SCOPED_TRACE(what);
        const std::size_t sent = PassedOn(b).size(), builds = CallsOf(b, "RpcBuildBlueprint").size();
        b.Send("CmdRequestBlueprint", {rpc::MakeArg(request)});
        Echo();
        EXPECT_EQ(PassedOn(b).size(), sent);
        EXPECT_EQ(CallsOf(b, "RpcBuildBlueprint").size(), builds);
    }

    // The build it made is sent again, blueprint first.
    const std::size_t sent = PassedOn(b).size(), builds = CallsOf(b, "RpcBuildBlueprint").size();
    b.Send("CmdRequestBlueprint", {rpc::MakeArg(build)});
    ASSERT_TRUE(
        Run([&] { return CallsOf(b, "RpcBuildBlueprint").size() > builds; }, std::chrono::seconds(20)));
    EXPECT_EQ(PassedOn(b).size(), sent + 1);
    EXPECT_EQ(PassedOn(b).back(), id);
}

TEST_F(BlueprintMessages, ABuildOfABlueprintTheHostNeverHeldIsPassedOnAndItsRequestIsLoggedUnanswered) {
    Player(kA)->SetCanWrite(true);
    BuildBlueprintData build;
    build.BlueprintId = std::string(kA) + "_never_sent";
    build.Position = {10, 5, 10};
    build.Rotation = 0;
    build.Instant = true;
    test::LogCapture log;
    a.Send("CmdBuildBlueprint", {rpc::MakeArg(build)});
    // The host builds nothing and still asks every device to build.
    ASSERT_TRUE(Run([&] { return !CallsOf(b, "RpcBuildBlueprint").empty(); }, std::chrono::seconds(20)));
    EXPECT_FALSE(Cache().Contains(*build.BlueprintId));

    const std::size_t sent = PassedOn(b).size(), builds = CallsOf(b, "RpcBuildBlueprint").size();
    b.Send("CmdRequestBlueprint", {rpc::MakeArg(build)});
    ASSERT_TRUE(Run([&] { return log.Has("Serve dont have bp"); }, std::chrono::seconds(20))) << log.All();
    Echo();
    EXPECT_EQ(PassedOn(b).size(), sent);
    EXPECT_EQ(CallsOf(b, "RpcBuildBlueprint").size(), builds);
}

TEST_F(BlueprintMessages, ABuildThatReachesTheProtectedSpawnIsRefusedWholeAndOneBesideItStands) {
    const std::string id = std::string(kA) + "_pillar";
    Player(kA)->SetCanWrite(true);
    a.Send("CmdTransferBlueprint", {rpc::MakeArg(Record(id))});
    ASSERT_TRUE(Run([&] { return Cache().Contains(id); }, std::chrono::seconds(20)));
    World& world = *ServiceLocator::Instance()->World();
    BuildBlueprintData build;
    build.BlueprintId = id;
    build.Rotation = 0;
    for (const bool instant : {true, false}) {
        SCOPED_TRACE(instant ? "instant" : "a site");
        build.Instant = instant;
        // The last protected column, and one by the spawn itself.
        for (const Vector3i& position :
             {Vector3i{kClear - 1, 5, 10 + instant}, Vector3i{10, 5, 10 + instant}}) {
            build.Position = position;
            const std::size_t builds = CallsOf(b, "RpcBuildBlueprint").size();
            a.Send("CmdBuildBlueprint", {rpc::MakeArg(build)});
            Echo();
            EXPECT_EQ(CallsOf(b, "RpcBuildBlueprint").size(), builds) << "nobody is asked to build it";
            for (int dy = 0; dy < 2; ++dy)
                EXPECT_NE(world.GetBlock(position + Vector3i{0, dy, 0}).InnerItemId(), ItemId::Bricks);
        }
        build.Position = {kClear, 5, 12 + instant};
        const std::size_t builds = CallsOf(b, "RpcBuildBlueprint").size();
        a.Send("CmdBuildBlueprint", {rpc::MakeArg(build)});
        ASSERT_TRUE(
            Run([&] { return CallsOf(b, "RpcBuildBlueprint").size() > builds; }, std::chrono::seconds(20)));
        // The cells change on the host's next turn of its main queue.
        EXPECT_TRUE(Run([&] { return world.GetBlock(build.Position).InnerItemId() == ItemId::Bricks; },
                        std::chrono::seconds(20)));
    }
}

}  // namespace
}  // namespace vm
