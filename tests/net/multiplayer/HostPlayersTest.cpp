// A real host in this process, with two players that speak the protocol by hand over loopback: what the
// host does for one player and not another.

#include "HostedWorld.h"

#include "blocks/Block.h"
#include "core/services/ServiceLocator.h"
#include "entities/core/IVehicle.h"
#include "entities/spawning/SpawnManagerBase.h"
#include "gameplay/building/BuildManagerBase.h"
#include "gameplay/items/Item.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/multiplayer/PlayerManager.h"
#include "players/PlayerServer.h"
#include "players/control/IPlayerController.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace vm {
namespace {

class HostPlayers : public test::HostedWorld {
  protected:
    HostPlayers() : HostedWorld(GameType::Creative) {
        worldName = "Neighbours";
        seed = 5151;
    }

    static World& GetWorld() { return *ServiceLocator::Instance()->World(); }

    /// The height of the top block of the flat land at a column, once the host has built it.
    int Top(int x, int z) {
        int top = -1;
        // An unloaded column reads as void, which stops bodies: wait for its land first. The land comes
        // from the workers: the host's clock follows the wall's meanwhile, or a slowed machine's wait
        // would pass for minutes of players standing still, and the host would send them away.
        Run(
            [&] {
                if (!LandMade(x, z)) return false;
                for (int y = 127; y > 0 && top < 0; --y)
                    if (GetWorld().GetBlock(Vector3i(x, y, z)).GetBlock().IsCollider()) top = y;
                return top >= 0;
            },
            std::chrono::seconds(60), HostClock::Wall);
        EXPECT_GE(top, 0) << "the host built no land at " << x << " " << z;
        return top;
    }

    /// The player takes `kind` from the creative inventory into its hand, as its device tells the host.
    void Choose(rpc::test::RawPlayer& raw, ItemId kind) {
        ItemData chosen;
        chosen.ItemId = kind;
        chosen.StackCount = 1;
        chosen.IsBlock = true;
        raw.Send("CmdSetItemInBackpack", {rpc::MakeArg(chosen)});
        ASSERT_TRUE(Run([&] {
            const ItemPtr held = Player(raw.own.UserId)->ItemInHand();
            return held && held->ItemId() == kind;
        }));
    }

    /// A tap that places `kind` on the top of the block at `ground`, as a device sends it.
    static rpc::NetArgs PlaceOnTop(const Vector3i& ground, ItemId kind) {
        NetBuildData build;
        build.Hit.Normal = {0, 1, 0};
        build.Hit.Point = {static_cast<float>(ground.x), ground.y + 0.5f, static_cast<float>(ground.z)};
        build.Hit.Distance = 2;
        build.ItemId = kind;
        build.IsBlock = true;
        return {rpc::MakeArg(build), rpc::MakeArg(NetUseData{})};
    }
};

// The host's build rules serve every player: a refusal says whose tap it was, so that only that
// player's own screen shows the reason, and the host itself sends no one a word of it.
TEST_F(HostPlayers, ARefusalOnTheHostNamesThePlayerWhoseTapItRefused) {
    World& world = GetWorld();
    const Vector3i kept(10, Top(10, 10), 10), keptToo(6, Top(6, 6), 6), open(30, Top(30, 8), 8);
    ASSERT_FALSE(world.CanChangeBlock(kept + Vector3i(0, 1, 0))) << "the ground round the spawn is kept";
    ASSERT_FALSE(world.CanChangeBlock(keptToo + Vector3i(0, 1, 0)));
    ASSERT_TRUE(world.CanChangeBlock(open + Vector3i(0, 1, 0)));
    BuildManagerBase& rules = *ServiceLocator::Instance()->GeneralBuildManager();
    std::vector<std::pair<std::string, std::string>> refused;
    auto hook = rules.Refused.Subscribe([&](const IPlayer& whose, std::string_view key, ItemId,
                                            std::uint8_t) { refused.emplace_back(whose.PlayerId(), key); });

    Choose(a, ItemId::Stone);
    Choose(b, ItemId::Stone);
    // Each taps from beside the block, as a device within reach does.
    const auto beside = [](const Vector3i& ground) {
        return glm::vec3(ground.x - 2, ground.y + 1.4f, ground.z);
    };
    MoveTo(a, beside(kept));
    a.Send("CmdBuild", PlaceOnTop(kept, ItemId::Stone));
    ASSERT_TRUE(Run([&] { return refused.size() == 1; }));
    MoveTo(b, beside(open));
    b.Send("CmdBuild", PlaceOnTop(open, ItemId::Stone));
    ASSERT_TRUE(Run([&] { return world.GetBlock(open + Vector3i(0, 1, 0)).GetItemId() == ItemId::Stone; }));
    MoveTo(b, beside(keptToo));
    b.Send("CmdBuild", PlaceOnTop(keptToo, ItemId::Stone));
    ASSERT_TRUE(Run([&] { return refused.size() == 2; }));
    Echo();

    const std::vector<std::pair<std::string, std::string>> expected{{kA, "CanNotBuild"}, {kB, "CanNotBuild"}};
    EXPECT_EQ(refused, expected);
    EXPECT_NE(world.GetBlock(kept + Vector3i(0, 1, 0)).GetItemId(), ItemId::Stone);
    EXPECT_NE(world.GetBlock(keptToo + Vector3i(0, 1, 0)).GetItemId(), ItemId::Stone);
    EXPECT_TRUE(test::CallsOf(a, "RpcSystemMessage").empty()) << "each device shows its own refusal";
    EXPECT_TRUE(test::CallsOf(b, "RpcSystemMessage").empty());
}

// Nobody is walled into a block: a tap into a cell another player's feet or head stands in is refused
// with its reason, and the same tap goes through once that player has stepped away.
TEST_F(HostPlayers, NoBlockIsBuiltIntoAnotherPlayersBody) {
    World& world = GetWorld();
    const Vector3i ground(30, Top(30, 9), 9);
    const Vector3i feet = ground + Vector3i(0, 1, 0), head = feet + Vector3i(0, 1, 0);
    ASSERT_TRUE(world.CanChangeBlock(feet));
    MoveTo(a, glm::vec3(30.0f, ground.y + 1.4f, 9.0f));  // on the block: cells are centred on whole numbers
    ASSERT_EQ(Player(kA)->CurrentPosWorld(), feet);
    BuildManagerBase& rules = *ServiceLocator::Instance()->GeneralBuildManager();
    std::vector<std::pair<std::string, std::string>> refused;
    auto hook = rules.Refused.Subscribe([&](const IPlayer& whose, std::string_view key, ItemId,
                                            std::uint8_t) { refused.emplace_back(whose.PlayerId(), key); });

    Choose(b, ItemId::Stone);
    MoveTo(b, glm::vec3(27.0f, ground.y + 1.4f, 9.0f));     // within reach of the cell
    b.Send("CmdBuild", PlaceOnTop(ground, ItemId::Stone));  // into A's feet
    ASSERT_TRUE(Run([&] { return refused.size() == 1; }));
    b.Send("CmdBuild", PlaceOnTop(feet, ItemId::Stone));  // the face of a block A stands in: its head
    ASSERT_TRUE(Run([&] { return refused.size() == 2; }));
    const std::vector<std::pair<std::string, std::string>> expected{{kB, "CanNotMurePlayer"},
                                                                    {kB, "CanNotMurePlayer"}};
    EXPECT_EQ(refused, expected);
    EXPECT_EQ(world.GetBlock(feet).GetItemId(), ItemId::Air);
    EXPECT_EQ(world.GetBlock(head).GetItemId(), ItemId::Air);

    MoveTo(a, glm::vec3(33.0f, ground.y + 1.4f, 9.0f));
    b.Send("CmdBuild", PlaceOnTop(ground, ItemId::Stone));
    ASSERT_TRUE(Run([&] { return world.GetBlock(feet).GetItemId() == ItemId::Stone; }));
    EXPECT_EQ(refused.size(), 2u);
}

// A player who widens its view asks the host for more land; the host's natural spawning waits until
// that land has loaded, so nothing is put into a window that is still half built.
TEST_F(HostPlayers, AWidenedViewPausesNaturalSpawningUntilTheWholeWindowHasLoaded) {
    SpawnManagerBase& spawner = *ServiceLocator::Instance()->SpawnManager();
    ASSERT_TRUE(Run([&] { return spawner.WorldFinished(); })) << "the first windows load";
    const auto bLoaded = [&] {
        const auto chunks = NetworkServiceLocator::I().PlayerManager().GetPlayerChunks(kB, GetWorld());
        return chunks.size() == 25 &&
               std::none_of(chunks.begin(), chunks.end(), [](const Chunk* c) { return c == nullptr; });
    };
    ASSERT_FALSE(bLoaded()) << "B's window is 3 x 3 so far";

    b.Send("CmdWorldSizeChange", {rpc::MakeArg(ChangeWorldSizeData{3, 5})});
    ASSERT_TRUE(Run([&] { return Player(kB)->WorldSize() == 5; }));
    EXPECT_FALSE(spawner.WorldFinished()) << "spawning pauses at once";
    bool loadedWhenResumed = false;
    ASSERT_TRUE(Run([&] {
        if (!spawner.WorldFinished()) return false;
        loadedWhenResumed = bLoaded();
        return true;
    })) << "spawning resumes";
    EXPECT_TRUE(loadedWhenResumed) << "only once B's 5 x 5 window stands";
}

// The host's body of a joined player is also the body the creatures hold: the player's controller
// answers as that creature, and a mount given through either face is the other's too.
TEST_F(HostPlayers, AJoinedPlayersControllerIsTheBodyTheCreaturesHoldWithOneMount) {
    PlayerServer* player = Player(kB);
    ASSERT_NE(player, nullptr);
    ILivingCreature* body = player->PlayerController();
    SpawnManagerBase& creatures = *ServiceLocator::Instance()->SpawnManager();
    ASSERT_TRUE(Run([&] { return creatures.BodyOf(*player) != nullptr; }));
    PlayerBody& held = *creatures.BodyOf(*player);
    EXPECT_EQ(body->Id(), EntityId::NotSet);
    EXPECT_EQ(body->Player(), player);
    EXPECT_EQ(body->Position(), player->CurrentPosWorld());
    EXPECT_EQ(body->NearestPosition(), held.NearestPosition());
    EXPECT_FALSE(body->IsDead());

    struct Mount final : IVehicle {
        bool crashed = false;
        bool IsCrashed() const override { return crashed; }
        void SetMoveInput(glm::vec2) override {}
        void SetJumpInput(bool) override {}
    } horse;
    body->SetVehicle(&horse);
    EXPECT_EQ(held.Vehicle(), &horse);
    held.SetVehicle(nullptr);
    EXPECT_EQ(body->Vehicle(), nullptr);
    held.SetVehicle(&horse);
    EXPECT_EQ(body->Vehicle(), &horse);
    horse.crashed = true;
    EXPECT_EQ(body->Vehicle(), nullptr) << "a mount that can carry no one is dropped";
    EXPECT_EQ(held.Vehicle(), nullptr);
}

}  // namespace
}  // namespace vm
