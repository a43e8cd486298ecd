#include "core/services/ServiceLocator.h"
#include "gameplay/items/Item.h"
#include "gameplay/tileentities/Chest.h"
#include "gameplay/tileentities/TileEntityManager.h"
#include "players/PlayerServer.h"

#include "HostedWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>

namespace vm {
namespace {

class HostIdle : public test::HostedWorld {
  protected:
    HostIdle() { worldName = "Idle"; }

    /// Host frames until A's inactivity clock has run past `seconds`.
    bool IdleFor(double seconds) {
        return Run([&] { return Player(kA)->IdleSeconds() > seconds; });
    }
    /// Host frames until A's inactivity clock has started again (it reads less than before).
    bool Restarted() {
        return Run([&] { return Player(kA)->IdleSeconds() < 0.3; });
    }
    /// Host frames for about a second: A's clock stays held all along.
    bool HeldForASecond() {
        double most = 0;
        int frames = 0;
        Run([&] {
            most = std::max(most, Player(kA)->IdleSeconds());
            return ++frames >= 30;
        });
        return most < 0.3;
    }
};

TEST_F(HostIdle, DiggingBuildingCraftingSpeakingAnOpenChestAndDeathArePlayAndStandingStillSendsAwaySaying) {
    World& world = *ServiceLocator::Instance()->World();
    TileEntityManager& tiles = *ServiceLocator::Instance()->TileEntityManager();
    // Beside the ground kept round the spawn, where what is placed and used stays.
    const glm::vec3 stand = Player(kA)->Position() + glm::vec3(9, 0, 0);
    MoveTo(a, stand);
    const Vector3i feet = Player(kA)->CurrentPosWorld();
    // On the ground two cells on, once its column is there.
    Vector3i chestAt = feet + Vector3i(2, 0, 0);
    // The land comes from the workers: the host's clock follows the wall's meanwhile, so that a slowed
    // machine's wait does not count as the players standing still.
    ASSERT_TRUE(Run(
        [&] {
            if (!LandMade(chestAt.x, chestAt.z)) return false;
            for (int y = 120; y > 0; --y)
                if (world.GetBlock({chestAt.x, y, chestAt.z}).GetItemId() != ItemId::Air) {
                    chestAt.y = y + 1;
                    return true;
                }
            return false;
        },
        std::chrono::seconds(60), HostClock::Wall));

    NetUseData nothing;
    nothing.Normal = {std::numeric_limits<float>::quiet_NaN(), 0, 0};
    NetBuildData chest;
    chest.Hit.Normal = {0, 1, 0};
    chest.Hit.Point = {static_cast<float>(chestAt.x), chestAt.y - 0.5f, static_cast<float>(chestAt.z)};
    chest.Hit.Distance = 2;
    chest.ItemId = ItemId::Chest;
    chest.IsBlock = true;
    NetDigData dig;
    dig.WorldBlockPos = feet + Vector3i(-2, -1, 0);
    NetUseData tap;
    tap.ItemId = ItemId::Chest;
    tap.BlockWorldPos = chestAt;
    tap.Normal = {0, 1, 0};

    struct Case {
        const char* what;
        std::function<void()> act;
    };
    const Case plays[] = {
        {"a dig", [&] { a.Send("CmdDig", {rpc::MakeArg(dig)}); }},
        {"a build",
         [&] {
             a.Send("CmdBuild", {rpc::MakeArg(chest), rpc::MakeArg(nothing)});
         }},
        {"a craft", [&] { a.Send("CmdCraftItem", {rpc::MakeArg(std::int32_t{0})}); }},
        {"a line of chat", [&] { a.Send("CmdChatMessage", {rpc::MakeArg(std::string("still here"))}); }},
    };
    Player(kA)->TakeItemToBackpack(Item(1, ItemId::Chest, 0, true));
    for (const ItemPtr& stack : Player(kA)->Backpack().GetItems())
        if (stack && stack->ItemId() == ItemId::Chest) Player(kA)->TakeItemInHand(stack);
    for (const Case& c : plays) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(IdleFor(0.5));
        c.act();
        EXPECT_TRUE(Restarted());
    }
    ASSERT_TRUE(Run([&] { return tiles.GetChest(chestAt) != nullptr; })) << "the build stood";

    // Only turning round is no play.
    ASSERT_TRUE(IdleFor(0.5));
    const double before = Player(kA)->IdleSeconds();
    a.Send("CmdUpdateTransform",
           {rpc::MakeArg(DataMapper::Convert(stand)), rpc::MakeArg(90.0f), rpc::MakeArg(Vector3f{0, 0, 0})});
    Echo({&a});
    EXPECT_GT(Player(kA)->IdleSeconds(), before);

    // A tap opens the chest, and at an open chest the player plays where it stands, until it closes it.
    ASSERT_TRUE(IdleFor(0.5));
    a.Send("CmdUse", {rpc::MakeArg(tap)});
    EXPECT_TRUE(Restarted());
    ASSERT_TRUE(Run([&] { return tiles.GetChest(chestAt)->InteractPlayer() == Player(kA); }));
    EXPECT_TRUE(HeldForASecond());
    a.Send("CmdCloseChest", {rpc::MakeArg(chestAt)});
    ASSERT_TRUE(Run([&] { return tiles.GetChest(chestAt)->InteractPlayer() == nullptr; }));
    EXPECT_TRUE(IdleFor(0.5));

    // And so on its death screen.
    Player(kA)->ProduceImpact(1000.0f, {0, 0, 0}, DamageType::Natural, nullptr);
    ASSERT_TRUE(Run([&] { return Player(kA)->IsDead(); }));
    EXPECT_TRUE(HeldForASecond());

    // A player idle for the whole time is sent away, and its game hears why.
    std::optional<ClientDisconnectReason> heard;
    auto farewell = b.rpc->ClientDisconnected.Subscribe([&](ClientDisconnectReason why) { heard = why; });
    Player(kB)->DisconnectByInactivity.Raise();
    ASSERT_TRUE(Run([&] { return heard.has_value(); }));
    EXPECT_EQ(*heard, ClientDisconnectReason::StoodStill);
}

}  // namespace
}  // namespace vm
