/*
 * Drives the host's player and its body by direct calls and reads the outcome from stats,
 * backpack, hotbar and transforms. The fixture puts one player into a small stone world; tests of
 * the body then hang it under a networked object, make it ready and run a stage frame so that it
 * takes the parent's place. Frames and ticks are separate inputs: RunFrame carries the body along
 * and counts breath, while OnTick, called by hand, scans the surroundings and applies hazards.
 * Hazards count only after StartWorldBuilded has been raised and while the player is marked as
 * placed by its device.
 */
#include "players/PlayerServer.h"

#include "players/control/ServerPlayerController.h"

#include "blocks/BlockDatas.h"
#include "core/services/ServiceLocator.h"
#include "core/stage/StageEvents.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "gameplay/crafting/CraftingTestSupport.h"
#include "gameplay/items/ItemSet.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vm {
namespace {

/// The host's copy of a joined player standing on a stone floor, with a loaf and a stone block in its
/// backpack: what a device's commands reach on the host.
class PlayerServerTest : public ::testing::Test {
  protected:
    PlayerServerTest() {
        test::GameRecipes();
        PlayerData record;
        // All three levels start full, so a later comparison with the maximum means that nothing
        // was lost since the start.
        record.HealthLevel = record.FoodLevel = record.OxygenLevel = PlayerStats::MaxHealth;
        record.SpawnPosition = Vector3i(0, 12, 0);
        player = &stage.CreateObject("PlayerServer").AddComponent<PlayerServer>(floor.world, nullptr, record);
        player->Init("480213", "Wren", 0, true);
        player->TakeItemToBackpack(*Stack(ItemId::Bread, 2));
        player->TakeItemToBackpack(*Stack(ItemId::Stone, 5));
    }

    static ItemPtr Stack(ItemId id, int count) {
        ItemPtr item = ItemSet::GetItemClone(id, 0);
        item->SetStackCount(count);
        return item;
    }
    // Returns the first matching stack of the backpack itself, which is what TakeItemInHand is
    // given, or null if there is none. Slots may be empty, hence the null check before the id is
    // read.
    ItemPtr Held(ItemId id) const {
        for (const ItemPtr& stack : player->Backpack().GetItems())
            if (stack && stack->ItemId() == id) return stack;
        return nullptr;
    }
    // Reads one stack only, not a sum over several of the same id. A missing stack counts as 0, so
    // callers need no null check after the backpack has been emptied.
    int Count(ItemId id) const {
        const ItemPtr stack = Held(id);
        return stack ? stack->StackCount() : 0;
    }

    // Stone fills y 10 and below, with air from y 11 up. The world is declared before the stage
    // because members are destroyed in reverse order: the stage, with the player that was given
    // this world, goes first.
    test::WorldFixture floor{[](int, int y, int) { return y <= 10 ? test::Stone() : BlockDatas::AirBlock; }};
    engine::Stage stage;
    // Not owned: the component lives on an object of the stage and is valid only as long as that
    // object is.
    PlayerServer* player = nullptr;
};

TEST_F(PlayerServerTest, AMealFromTheDeviceEatsOnlyFoodInHand) {
    // Below full, so that a meal has room to raise it and the rise can be seen.
    player->PlayerStats().SetHunger(10);
    player->TakeItemInHand(Held(ItemId::Stone));
    player->FinishEat();
    EXPECT_EQ(player->PlayerStats().Hunger(), 10) << "a stone block is not eaten";
    EXPECT_EQ(Count(ItemId::Stone), 5);

    player->TakeItemInHand(Held(ItemId::Bread));
    ASSERT_TRUE(PlayerServer::IsFood(player->ItemInHand()));
    player->FinishEat();
    EXPECT_GT(player->PlayerStats().Hunger(), 10);
    // One meal takes one loaf from the stack of two, and the stack stays in the backpack.
    EXPECT_EQ(Count(ItemId::Bread), 1);
    EXPECT_FALSE(PlayerServer::IsFood(nullptr));
}

TEST_F(PlayerServerTest, TheWindowsSidesAndBorderFollowItsWidthWithAnEmptyWindowKeepingOneColumn) {
    EXPECT_EQ(player->WorldSize(), 5) << "the host's window before the device asks for another";
    struct Case {
        int width, side, border;
    } cases[] = {{0, 0, 16}, {1, 0, 16}, {2, 0, 16}, {5, 2, 48}, {8, 3, 64}};
    for (const Case& c : cases) {
        player->SetWorldSize(c.width);
        EXPECT_EQ(player->SideSize(), c.side) << c.width;
        EXPECT_EQ(player->BorderSize(), c.border) << c.width;
    }
}

TEST_F(PlayerServerTest, OnlyADeadPlayerComesBackAndOnlyAtItsOwnHotbarsSlots) {
    // Neither full nor zero, so both a wrong heal and a wrong death would change the number.
    player->PlayerStats().SetHealth(7);
    const glm::vec3 before = player->Position();
    EXPECT_FALSE(player->Resurrect({40.5f, 30, 40.5f})) << "a living player is neither healed nor moved";
    EXPECT_EQ(player->PlayerStats().Health(), 7);
    EXPECT_EQ(player->Position(), before);

    player->ProduceImpactInternal(100, glm::vec3(0), nullptr, DamageType::Falling);
    ASSERT_TRUE(player->IsDead());
    EXPECT_TRUE(player->Resurrect({40.5f, 30, 40.5f}));
    EXPECT_FALSE(player->IsDead());
    EXPECT_EQ(player->PlayerStats().Health(), PlayerStats::MaxHealth);
    EXPECT_EQ(player->Position(), glm::vec3(40.5f, 30, 40.5f));

    // A valid slot other than the first is chosen beforehand, so a refused call that still reset
    // or clamped the selection would be noticed.
    player->SelectHotbarSlot(2);
    // -1 and 8 lie just outside the accepted range of 0 to 7; the other two are far outside it on
    // either side.
    for (const int bad : {-1, 8, 1000, -2147483647}) {
        EXPECT_FALSE(player->SelectHotbarSlot(bad)) << bad;
        EXPECT_EQ(player->Hotbar().SelectedSlot(), 2) << bad;
    }
    EXPECT_TRUE(player->SelectHotbarSlot(7));
    EXPECT_EQ(player->Hotbar().SelectedSlot(), 7);
}

// A comeback moves the networked object too: the next frame does not pull the body back to where it
// died, and the body waits there for the device to place it.
TEST_F(PlayerServerTest, AComebackTakesTheNetworkedObjectAlongSoTheBodyStaysAtTheNewPlace) {
    engine::SceneObject& networked = stage.CreateObject("NetworkPlayer");
    player->Object().GetTransform().SetParent(&networked.GetTransform(), false);
    networked.GetTransform().SetPosition({0.5f, 11.5f, 0.5f});
    player->SetIsReady(true);
    player->SetPlacedByDevice(true);
    // Lets the body take up the parent's place while the player is still alive, so that there is
    // an old place it could be pulled back to.
    stage.RunFrame({1, 0.05f, 0.05});
    player->ProduceImpactInternal(100, glm::vec3(0), nullptr, DamageType::Falling);
    ASSERT_TRUE(player->IsDead());

    const glm::vec3 comeback{20.5f, 11.5f, -7.5f};
    ASSERT_TRUE(player->Resurrect(comeback));
    EXPECT_EQ(networked.GetTransform().Position(), comeback);
    // The comeback clears the mark, so it has to be set again before hazards count.
    EXPECT_FALSE(player->IsPlacedByDevice());
    // This frame is the real check: had Resurrect moved the body alone, following the parent would
    // bring it back to (0.5, 11.5, 0.5).
    stage.RunFrame({2, 0.05f, 0.1});
    EXPECT_EQ(player->Position(), comeback);
}

TEST_F(PlayerServerTest, TheHostsBodyOfAPlayerTakesTheHazardsWhereItsDeviceStandsItOnceTheWorldStands) {
    // The device stands its player with the head in the stone floor: the networked object, this body's
    // parent, goes there and the body follows it.
    engine::SceneObject& networked = stage.CreateObject("NetworkPlayer");
    player->Object().GetTransform().SetParent(&networked.GetTransform(), false);
    networked.GetTransform().SetPosition({0.5f, 9.5f, 0.5f});
    player->SetIsReady(true);
    stage.RunFrame({1, 0.05f, 0.05});
    ASSERT_EQ(player->Position(), glm::vec3(0.5f, 9.5f, 0.5f));
    ServerPlayerController& body = player->Controller();
    player->SetPlacedByDevice(true);
    // OnTick is called directly, so it reaches the body even while IsTicking is false, and the
    // body itself has to ignore it. The mark is already set here, which leaves the missing world
    // as the one reason for no damage.
    for (std::int64_t tick = 1; tick <= 40; ++tick) body.OnTick(tick);
    EXPECT_EQ(player->PlayerStats().Health(), PlayerStats::MaxHealth) << "no damage before the world stands";
    EXPECT_FALSE(body.IsTicking());
    floor.world.StartWorldBuilded.Raise();
    // The reverse of the step before: the world now stands but the mark is gone, so each of the
    // two conditions is tested without the other.
    player->SetPlacedByDevice(false);
    for (std::int64_t tick = 1; tick <= 40; ++tick) body.OnTick(tick);
    EXPECT_EQ(player->PlayerStats().Health(), PlayerStats::MaxHealth)
        << "nor where the device has not placed it";
    player->SetPlacedByDevice(true);

    ASSERT_TRUE(body.IsTicking());
    for (std::int64_t tick = 41; tick <= 80; ++tick) body.OnTick(tick);
    const int hurt = player->PlayerStats().Health();
    EXPECT_LT(hurt, PlayerStats::MaxHealth)
        << "a head in stone suffocates, though nothing moves the body here";

    // Dead, the body stops; the host throws the backpack out and keeps the record of it.
    player->ProduceImpactInternal(100, glm::vec3(0), nullptr, DamageType::Falling);
    ASSERT_TRUE(player->IsDead());
    EXPECT_FALSE(body.IsTicking());
    EXPECT_EQ(Count(ItemId::Bread) + Count(ItemId::Stone), 0);
    const auto& kept = player->PlayerData().InventoryItems;
    // Entries with a count of 0 are let through, because an emptied slot may still be in the
    // record; only bread or stone with a positive count would be a leftover.
    EXPECT_EQ(std::count_if(kept.begin(), kept.end(),
                            [](const ItemData& item) {
                                return (item.ItemId == ItemId::Bread || item.ItemId == ItemId::Stone) &&
                                       item.StackCount > 0;
                            }),
              0)
        << "the record written at death holds none of it";
    // Back at the device's chosen place in the open: ticks again, and no more harm.
    networked.GetTransform().SetPosition({0.5f, 12, 0.5f});
    ASSERT_TRUE(player->Resurrect({0.5f, 12, 0.5f}));
    EXPECT_TRUE(body.IsTicking());
    // Without this the forty ticks below would pass even in a harmful place, since Resurrect has
    // just cleared the mark.
    player->SetPlacedByDevice(true);
    for (std::int64_t tick = 81; tick <= 120; ++tick) body.OnTick(tick);
    EXPECT_EQ(player->PlayerStats().Health(), PlayerStats::MaxHealth);
}

// The host keeps a joined player's breath: with the head under water a bubble goes after sixteen
// ticks, and every bubble comes back once the device stands it in the air.
TEST_F(PlayerServerTest, TheHostsCopyOfAPlayerLosesBreathEachFrameItsBodyIsUnderWaterAndGetsItBackInTheAir) {
    // Water fills y 11 to 14 over the stone. The swimmer at y 12.5 is therefore under water, and
    // at y 17.5 it is in the air.
    test::WorldFixture pool{[](int, int y, int) {
        return y <= 10 ? test::Stone() : y <= 14 ? BlockDatas::WaterBlock : BlockDatas::AirBlock;
    }};
    StageEvents& clock = stage.CreateObject("StageEvents").AddComponent<StageEvents>();
    PlayerData record;
    record.HealthLevel = record.FoodLevel = record.OxygenLevel = PlayerStats::MaxHealth;
    record.SpawnPosition = Vector3i(0, 12, 0);
    auto& swimmer = stage.CreateObject("Swimmer").AddComponent<PlayerServer>(pool.world, nullptr, record);
    swimmer.Init("480214", "Fen", 0, true);
    ASSERT_NE(swimmer.BreathController(), nullptr) << "made with the player";
    engine::SceneObject& networked = stage.CreateObject("NetworkSwimmer");
    swimmer.Object().GetTransform().SetParent(&networked.GetTransform(), false);
    networked.GetTransform().SetPosition({0.5f, 12.5f, 0.5f});
    swimmer.SetIsReady(true);
    stage.RunFrame({1, 0.05f, 0.05});
    pool.world.StartWorldBuilded.Raise();
    swimmer.SetPlacedByDevice(true);
    ServerPlayerController& body = swimmer.Controller();
    // One scan of the body finds its head in water; from then on the frames count the bubbles.
    body.OnTick(1);
    ASSERT_EQ(swimmer.PlayerController()->InWater(), InLiquidState::Full);
    std::uint64_t frame = 2;
    // Sets the tick before the frame runs, so the frame reads the new one. Frame numbers run on
    // their own and start at 2, as frame 1 has been used: tick 1 falls in frame 2, at 0.1 seconds.
    auto frameAt = [&](std::int64_t tick) {
        clock.SetTime(tick);
        stage.RunFrame({frame, 0.05f, 0.05 * static_cast<double>(frame)});
        ++frame;
    };
    // The frame at tick 1 is the first to see the head in water, so sixteen ticks have passed only
    // at tick 17. Up to tick 16 the breath must still be full.
    for (std::int64_t tick = 1; tick <= 16; ++tick) frameAt(tick);
    EXPECT_EQ(swimmer.PlayerStats().Oxygen(), PlayerStats::MaxOxygen);
    frameAt(17);
    EXPECT_EQ(swimmer.PlayerStats().Oxygen(), PlayerStats::MaxOxygen - 1);

    networked.GetTransform().SetPosition({0.5f, 17.5f, 0.5f});
    // This frame carries the body up, but the last scan still says water. OnTick then scans the
    // air, and only the frame at tick 19 acts on it, giving all the breath back at once.
    frameAt(18);
    body.OnTick(18);
    EXPECT_EQ(swimmer.PlayerStats().Oxygen(), PlayerStats::MaxOxygen - 1) << "until a frame reads the air";
    frameAt(19);
    EXPECT_EQ(swimmer.PlayerStats().Oxygen(), PlayerStats::MaxOxygen);

    // Taken while the swimmer still exists; the check after its removal asks only that the count
    // falls, not by how much.
    const std::size_t following = clock.UpdateCount();
    stage.Destroy(swimmer.Object());
    stage.RunFrame({frame, 0.05f, 0.05 * static_cast<double>(frame)});
    EXPECT_LT(clock.UpdateCount(), following) << "a player that leaves stops breathing";
}

TEST_F(PlayerServerTest, TheHostsBodyAnswersAsThePlayersBodyButTakesNoCommandsAndIsNotDrawn) {
    IPlayerController* body = player->PlayerController();
    // Both getters lead to the same object, so commands sent through the interface can be checked
    // on the concrete controller below.
    ASSERT_EQ(body, static_cast<IPlayerController*>(&player->Controller()));
    const glm::vec3 at = body->TrPosition();
    body->OnMove({0, 1});
    body->Jump(true);
    body->Fly(true);
    EXPECT_EQ(body->TrPosition(), at);
    EXPECT_FALSE(body->IsFlying()) << "it flies as its device reports, not by a command here";
    EXPECT_EQ(body->CameraC(), nullptr);
    EXPECT_EQ(body->PlayerGo(), nullptr);
    EXPECT_EQ(body->AnimationController(), nullptr);
    // These two calls change the body's own dead state directly, without a blow to the player or a
    // comeback of the player.
    body->OnDeath();
    EXPECT_TRUE(player->Controller().IsDead());
    body->Resurrect();
    EXPECT_FALSE(player->Controller().IsDead());
}

TEST_F(PlayerServerTest, TheHostsBodyOfAPlayerMovesItsBoundsBoxToWhereTheDeviceStandsItEachTick) {
    // A cactus two cells east of the first place: the box grown by the margin touches it only once the
    // device has stood the player right beside it.
    floor.Write(2, 11, 0, BlockData(ItemId::Cactus, 0));
    engine::SceneObject& networked = stage.CreateObject("NetworkPlayer");
    player->Object().GetTransform().SetParent(&networked.GetTransform(), false);
    player->SetIsReady(true);
    stage.RunFrame({1, 0.05f, 0.05});
    floor.world.StartWorldBuilded.Raise();
    ServerPlayerController& body = player->Controller();
    ASSERT_NE(body.Bounds(), nullptr);
    player->SetPlacedByDevice(true);
    struct Case {
        const char* what;
        glm::vec3 at;
        bool pricked;
    } cases[] = {
        {"in the open", {0.2f, 11.4f, 0.1f}, false},
        {"against the cactus", {1.2f, 11.4f, 0.0f}, true},
        {"back in the open", {-1.0f, 11.4f, -0.5f}, false},
    };
    std::int64_t tick = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        networked.GetTransform().SetPosition(c.at);
        // The frame numbers are 2, 42 and 82, so they keep rising after frame 1 from the setup.
        stage.RunFrame({static_cast<std::uint64_t>(tick + 2), 0.05f, 0.05});
        ASSERT_EQ(player->Position(), c.at);
        const int before = player->PlayerStats().Health();
        // The tick is carried from case to case: 1 to 40, then 41 to 80, then 81 to 120. The body
        // never sees time go back.
        for (const std::int64_t end = tick + 40; tick < end;) body.OnTick(++tick);
        const Box box = body.RotatedBoundBox();
        EXPECT_NEAR(box.Centre().x, c.at.x, 1e-4f);
        EXPECT_NEAR(box.Centre().z, c.at.z, 1e-4f);
        // The position is the middle of the body: its feet are 0.9 lower and the margin adds 0.05,
        // so y 11.4 gives a bottom of 10.45. The margin counts on both sides, making 0.6 wide into
        // 0.7 and 1.8 high into 1.9. The east side thus lies at 0.55 in the first case and at 1.55
        // beside the cactus.
        EXPECT_NEAR(box.Min.y, c.at.y - 0.9f - 0.05f, 1e-4f);
        EXPECT_NEAR(box.Size().x, 0.7f, 1e-4f);
        EXPECT_NEAR(box.Size().y, 1.9f, 1e-4f);
        EXPECT_EQ(player->PlayerStats().Health() < before, c.pricked);
        // Each case starts from full health, so damage at the cactus cannot carry over into the
        // next one.
        player->PlayerStats().SetHealth(PlayerStats::MaxHealth);
    }
}

// Leaving the game ejects its registry before the world goes: a body still waiting for the world to
// stand never starts, and frames no longer move its column.
TEST_F(PlayerServerTest, TheHostsBodyOfAPlayerStopsWhenTheGamesRegistryIsEjected) {
    IServiceLocator& services = ServiceLocator::CreateServiceLocatorMenu(stage);
    engine::SceneObject& networked = stage.CreateObject("NetworkPlayer");
    player->Object().GetTransform().SetParent(&networked.GetTransform(), false);
    networked.GetTransform().SetPosition({0.5f, 11.5f, 0.5f});
    player->SetIsReady(true);
    stage.RunFrame({1, 0.05f, 0.05});
    ServerPlayerController& body = player->Controller();
    ASSERT_EQ(player->CurrentPosChunk(), Vector3i(0, 0, 0));
    ASSERT_TRUE(body.IsUpdating());

    services.ServiceLocatorEjectedGame.Raise();
    EXPECT_FALSE(body.IsUpdating());
    // Raised after the ejection on purpose: the same event starts the body in the other tests, so
    // staying still here shows that it no longer listens.
    floor.world.StartWorldBuilded.Raise();
    EXPECT_FALSE(body.IsTicking()) << "the world it waited for belongs to the game left";
    networked.GetTransform().SetPosition({20.5f, 11.5f, 0.5f});
    stage.RunFrame({2, 0.05f, 0.1});
    EXPECT_EQ(player->CurrentPosChunk(), Vector3i(0, 0, 0)) << "no frame moves its column";
    // The locator is shared through static calls, so it is dropped here to keep it out of later
    // tests.
    ServiceLocator::Drop();
}

}  // namespace
}  // namespace vm
