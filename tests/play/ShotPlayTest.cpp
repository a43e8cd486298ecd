#include "play/PlayDriver.h"

#include "blocks/BlockData.h"
#include "blocks/BlockDatas.h"
#include "core/services/ServiceLocator.h"
#include "core/stage/StageEvents.h"
#include "entities/core/LivingCreature.h"
#include "entities/hostile/LivingCreatureAggressive.h"
#include "entities/spawning/SpawnManagerBase.h"
#include "gameplay/drops/DropManager.h"
#include "gameplay/items/ItemSet.h"
#include "physics/bodies/MovementController.h"
#include "players/PlayerClient.h"
#include "players/control/HandController.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

namespace play {
namespace {

using namespace vm;

/// Turns the player to look at a point.
void LookAt(PlayerClient& player, glm::vec3 at) {
    const glm::vec3 d = at - player.HeadPosition();
    const float yaw = glm::degrees(std::atan2(d.x, d.z));
    const float pitch = glm::degrees(std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)));
    player.SetLook(yaw, pitch);
}

struct ShotWorld {
    ShotWorld() {
        player = driver.EnterWorld();
        // A case cannot go on without its player: it fails here, whole, rather than at the first use.
        if (player == nullptr) throw std::runtime_error("the world never opened with its player standing");
        EXPECT_FALSE(player->IsCreative());
        Creatures()->DisableSpawn = true;
        driver.Step(30);
    }

    /// A stack of a kind in the backpack; `select` takes it in hand.
    ItemPtr Give(ItemId id, int count, bool select) {
        ItemPtr stack = ItemSet::GetItemClone(id, 0);
        stack->SetStackCount(count);
        player->GetBackpack().AddItem(stack, -1, true);
        if (select) player->GetHotbar().SelectItem(player->GetHotbar().GetSlot(stack.get()));
        return stack;
    }

    int Count(ItemId id) const { return player->GetBackpack().ItemAvailable(id); }

    /// A stone wall `ahead` blocks along +z from the player, five wide and five high, with open air
    /// between: whatever the land holds at the spawn, a shot meets the wall first.
    int BuildWall(int ahead) {
        const World& world = player->GetWorld();
        const Vector3i feet = player->CurrentPosWorld();
        const int z = feet.z + ahead;
        for (int dz = 1; dz <= ahead; ++dz) {
            const BlockData block = dz == ahead ? BlockData(ItemId::Stone, 0) : BlockData(ItemId::Air, 0);
            for (int dx = -2; dx <= 2; ++dx) {
                for (int y = feet.y; y < feet.y + 5; ++y) {
                    Chunk* chunk = world.GetChunk(feet.x + dx, feet.z + dz);
                    EXPECT_NE(chunk, nullptr);
                    if (chunk) chunk->SetBlock((feet.x + dx) & 15, y, (feet.z + dz) & 15, block, true);
                }
            }
        }
        return z;
    }

    PlayDriver driver;
    PlayerClient* player = nullptr;
};

DropableItemPtr ListedArrow() {
    for (const auto& item : ServiceLocator::Instance()->DropManager()->Items()) {
        if (item->ItemId() == ItemId::Arrow) return item;
    }
    return nullptr;
}

TEST(ShotPlayTest, TakingAnotherItemInHandLetsADrawnBowDownWithoutAShot) {
    ShotWorld w;
    auto& driver = w.driver;
    PlayerClient& player = *w.player;
    const glm::vec2 middle = *driver.WidgetCenter("Aim");
    const ItemPtr dirt = w.Give(ItemId::Dirt, 4, false);
    w.Give(ItemId::Arrow, 3, false);
    w.Give(ItemId::Bow, 1, true);
    const int finger = driver.Press(middle);
    driver.Step(45);
    ASSERT_TRUE(player.IsAiming());
    ASSERT_TRUE(player.Movement().IsShooting());
    player.GetHotbar().SelectItem(player.GetHotbar().GetSlot(dirt.get()));
    EXPECT_FALSE(player.IsAiming());
    EXPECT_FALSE(player.Movement().IsShooting());  // the walk is no longer slowed
    EXPECT_FALSE(player.Hand()->IsArrowShown());
    driver.Release(finger);
    driver.Step(30);
    EXPECT_EQ(w.Count(ItemId::Arrow), 3);
    EXPECT_EQ(ListedArrow(), nullptr);
}

TEST(ShotPlayTest, AHeldBowLetsAnArrowGoIntoAWallAndHeldSnowballsFlyOneAQuarterSecond) {
    ShotWorld w;
    auto& driver = w.driver;
    PlayerClient& player = *w.player;
    const glm::vec2 middle = *driver.WidgetCenter("Aim");

    // Without arrows a bow does not draw; with them it does, and a short tap shoots nothing.
    w.Give(ItemId::Bow, 1, true);
    EXPECT_FALSE(player.CanShootFromBow());
    w.Give(ItemId::Arrow, 3, false);
    ASSERT_TRUE(player.CanShootFromBow());
    player.SetLook(0, 0);
    const int wallZ = w.BuildWall(8);
    driver.Step(5);
    driver.Tap(middle);
    driver.Step(5);
    EXPECT_EQ(w.Count(ItemId::Arrow), 3);

    // Held for a second and a half (charge 6, 22.5 blocks a second), the bow is drawn, and the
    // arrow leaves when the finger lifts: one out of the backpack, stuck in the wall.
    // The first-person hand holds the bow itself, with an arrow on the string only while drawn.
    ASSERT_NE(player.Hand(), nullptr);
    EXPECT_TRUE(player.Hand()->IsBowInHand());
    EXPECT_FALSE(player.Hand()->IsArrowShown());
    const int finger = driver.Press(middle);
    driver.Step(45);
    EXPECT_TRUE(player.IsAiming());
    EXPECT_TRUE(player.Hand()->IsArrowShown());
    driver.Screenshot("shot-bow-drawn");
    driver.Release(finger);
    driver.Step(1);
    EXPECT_FALSE(player.IsAiming());
    EXPECT_FALSE(player.Hand()->IsArrowShown());
    EXPECT_EQ(w.Count(ItemId::Arrow), 2);
    DropableItemPtr arrow;
    ASSERT_TRUE(driver.StepUntil([&] { return (arrow = ListedArrow()) != nullptr; }, 90));
    EXPECT_NEAR(arrow->ItemPosition().z, wallZ - 0.5f - 0.6f, 0.6f);
    EXPECT_FALSE(arrow->OnGround());
    // Seen from the side, it sticks out of the stone.
    const glm::vec3 standAt = player.Position();
    player.Teleport(arrow->ItemPosition() + glm::vec3(2.0f, 0.0f, -1.5f));
    LookAt(player, arrow->ItemPosition());
    driver.Step(10);
    driver.Screenshot("shot-arrow-in-wall");
    player.Teleport(standAt);
    driver.Step(10);

    // Snowballs in hand: a held finger throws one every quarter second of play.
    player.SetLook(0, 10);
    w.Give(ItemId::Snowball, 16, true);
    const int thrower = driver.Press(middle);
    driver.Step(9 + 45);  // the hold delay, then a second and a half
    driver.Screenshot("shot-snowballs");
    driver.Release(thrower);
    const int thrown = 16 - w.Count(ItemId::Snowball);
    EXPECT_GE(thrown, 5);
    EXPECT_LE(thrown, 8);
}

TEST(ShotPlayTest, AHeldFishingRodIsCastOnceAHoldAndDigsNothing) {
    ShotWorld w;
    auto& driver = w.driver;
    PlayerClient& player = *w.player;
    const glm::vec2 middle = *driver.WidgetCenter("Aim");
    // Dirt under the feet, which a bare hand digs in under a second.
    const Vector3i below = player.CurrentPosWorld() - Vector3i(0, 1, 0);
    Chunk* chunk = player.GetWorld().GetChunk(below.x, below.z);
    ASSERT_NE(chunk, nullptr);
    chunk->SetBlock(below.x & 15, below.y, below.z & 15, BlockData(ItemId::Dirt, 0), true);
    player.SetLook(0, -89);

    w.Give(ItemId::Fishing_Rod, 1, true);
    const int finger = driver.Press(middle);
    driver.Step(60);
    EXPECT_TRUE(player.BobberThrown);
    EXPECT_EQ(player.GetWorld().GetBlock(below).GetItemId(), ItemId::Dirt);
    driver.Release(finger);
    driver.Step(1);
    EXPECT_FALSE(player.BobberThrown);

    // The same hold with an empty hand digs the dirt.
    player.GetHotbar().SelectItem(player.GetHotbar().GetEmptySlot());
    const int digger = driver.Press(middle);
    EXPECT_TRUE(
        driver.StepUntil([&] { return player.GetWorld().GetBlock(below).GetItemId() != ItemId::Dirt; }, 90));
    driver.Release(digger);
    EXPECT_FALSE(player.BobberThrown);
}

TEST(ShotPlayTest, ASkeletonShootsArrowsThatHurtThePlayerAndFlyThroughItself) {
    ShotWorld w;
    auto& driver = w.driver;
    PlayerClient& player = *w.player;
    ServiceLocator::Instance()->StageEvents()->SetTime(15000);  // night: no sun to burn it

    const Vector3i feet = player.CurrentPosWorld();
    const int x = feet.x, z = feet.z + 7;
    const Chunk* column = player.GetWorld().GetChunk(x, z);
    ASSERT_NE(column, nullptr);
    const Vector3i at(x, column->GetHeight(x - column->Origin().x, z - column->Origin().z) + 1, z);
    EntityData record;
    record.SetId(EntityId::Skeleton);
    record.SetPos(at);
    auto* skeleton = dynamic_cast<LivingCreature*>(
        Creatures()->ObligateSpawn(*player.GetWorld().GetChunk(at.x, at.z), record, false));
    ASSERT_NE(skeleton, nullptr);
    ASSERT_TRUE(driver.WaitUntil([&] { return skeleton->CurHealth() > 0; }));  // joined from the queue
    player.SetLook(0, -5);
    const int health = player.PlayerStats().Health();
    ASSERT_TRUE(driver.StepUntil([&] { return player.PlayerStats().Health() < health; }, 900));
    // The arrows pass through the skeleton that shoots them.
    EXPECT_EQ(skeleton->CurHealth(), skeleton->MaxHealth());
    driver.Screenshot("shot-skeleton");
}

TEST(ShotPlayTest, ASkeletonsArrowEndsOnItsTargetsOwnPosition) {
    ShotWorld w;
    auto& driver = w.driver;
    PlayerClient& player = *w.player;
    ServiceLocator::Instance()->StageEvents()->SetTime(15000);
    // A level trench of stone, open above, from the skeleton to its mark: two blocks deep, so that
    // the chicken can only walk along it, and closed just past the chicken.
    const Vector3i feet = player.CurrentPosWorld();
    auto put = [&](const Vector3i& c, const BlockData& cell) {
        Chunk* chunk = player.GetWorld().GetChunk(c.x, c.z);
        ASSERT_NE(chunk, nullptr);
        chunk->SetBlock(c.x & 15, c.y, c.z & 15, cell, true);
    };
    const BlockData stone(ItemId::Stone, 0);
    for (int dz = -10; dz <= -1; ++dz) {
        for (int dy = -1; dy <= 4; ++dy) {
            const bool wall = dy <= 1 && (dz == -1 || dz == -10);
            put({feet.x - 4, feet.y + dy, feet.z + dz}, dy < 0 || wall ? stone : BlockDatas::AirBlock);
            for (const int side : {-5, -3})
                put({feet.x + side, feet.y + dy, feet.z + dz}, dy <= 1 ? stone : BlockDatas::AirBlock);
        }
    }
    driver.Step(5);
    auto spawn = [&](EntityId kind, int dx, int dz) {
        const int x = feet.x + dx, z = feet.z + dz;
        Chunk* column = player.GetWorld().GetChunk(x, z);
        EXPECT_NE(column, nullptr);
        const Vector3i at(x, feet.y, z);
        EntityData record;
        record.SetId(kind);
        record.SetPos(at);
        return dynamic_cast<LivingCreature*>(Creatures()->ObligateSpawn(*column, record, false));
    };
    // Behind the player, so that the player is neither hunted nor in the way.
    auto* skeleton = dynamic_cast<LivingCreatureAggressive*>(spawn(EntityId::Skeleton, -4, -8));
    auto* chicken = spawn(EntityId::Chicken, -4, -2);
    ASSERT_NE(skeleton, nullptr);
    ASSERT_NE(chicken, nullptr);
    ASSERT_TRUE(driver.WaitUntil([&] { return skeleton->CurHealth() > 0 && chicken->CurHealth() > 0; }));
    // A chicken is shorter than a block: an arrow aimed a block above it flies over. A chicken that
    // stepped aside while the arrow flew is shot at again; one that stood still must be hit.
    bool hit = false;
    for (int shot = 0; shot < 6 && !hit; ++shot) {
        const glm::vec3 at = chicken->TrPosition();
        const float health = chicken->CurHealth();
        skeleton->Attack(*chicken);
        hit = driver.StepUntil([&] { return chicken->CurHealth() < health; }, 40);
        if (!hit && glm::distance(chicken->TrPosition(), at) < 0.3f) break;
    }
    EXPECT_TRUE(hit);
}

TEST(ShotPlayTest, ZombiesBurnInTheDaylightAndLiveUnderARoof) {
    ShotWorld w;
    auto& driver = w.driver;
    PlayerClient& player = *w.player;
    ServiceLocator::Instance()->StageEvents()->SetTime(6000);  // noon
    auto ground = [&](int dx, int dz) {
        const Vector3i feet = player.CurrentPosWorld();
        const int x = feet.x + dx, z = feet.z + dz;
        Chunk* column = player.GetWorld().GetChunk(x, z);
        const int top =
            column ? column->GetHeight(x - column->Origin().x, z - column->Origin().z) : feet.y - 1;
        return std::make_pair(Vector3i(x, top + 1, z), column);
    };
    // One shut in a box of stone, one in the open.
    const auto [open, openColumn] = ground(-6, 6);
    const auto [roofed, roofColumn] = ground(6, 6);
    ASSERT_NE(openColumn, nullptr);
    ASSERT_NE(roofColumn, nullptr);
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dz = -1; dz <= 1; ++dz) {
            for (int dy = 0; dy <= 2; ++dy) {
                if (dx == 0 && dz == 0 && dy < 2) continue;
                const Vector3i c = roofed + Vector3i(dx, dy, dz);
                Chunk* chunk = player.GetWorld().GetChunk(c.x, c.z);
                ASSERT_NE(chunk, nullptr);
                chunk->SetBlock(c.x & 15, c.y, c.z & 15, BlockData(ItemId::Stone, 0), true);
            }
        }
    }
    auto place = [&](const Vector3i& at, Chunk* column) {
        EntityData record;
        record.SetId(EntityId::Zombie);
        record.SetPos(at);
        return dynamic_cast<LivingCreature*>(Creatures()->ObligateSpawn(*column, record, false));
    };
    LivingCreature* sunny = place(open, openColumn);
    LivingCreature* shaded = place(roofed, roofColumn);
    ASSERT_NE(sunny, nullptr);
    ASSERT_NE(shaded, nullptr);
    // Both join the world from the main-thread queue, whole.
    ASSERT_TRUE(driver.WaitUntil([&] { return shaded->CurHealth() > 0 && sunny->CurHealth() > 0; }));
    ASSERT_TRUE(driver.StepUntil(
        [&] {
            LookAt(player, sunny->TrPosition() + glm::vec3(0, 1, 0));
            return sunny->CurHealth() < sunny->MaxHealth();
        },
        300));
    LookAt(player, sunny->TrPosition() + glm::vec3(0, 1, 0));
    driver.Step(10);
    driver.Screenshot("shot-zombie-in-sun");
    driver.Step(120);
    EXPECT_EQ(shaded->CurHealth(), shaded->MaxHealth());
    EXPECT_LT(sunny->CurHealth(), sunny->MaxHealth() - 1);
}

}  // namespace
}  // namespace play
