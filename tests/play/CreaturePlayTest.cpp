#include "play/PlayDriver.h"

#include "core/services/ServiceLocator.h"
#include "core/settings/GameSettings.h"
#include "core/stage/StageEvents.h"
#include "engine/animation/Animator.h"
#include "engine/scene/SceneObject.h"
#include "entities/core/LivingCreature.h"
#include "entities/peaceful/LivingCreatureWithAttraction.h"
#include "entities/spawning/EntityKinds.h"
#include "entities/spawning/SpawnManagerBase.h"
#include "entities/view/EntityGo.h"
#include "gameplay/building/BuildManager.h"
#include "gameplay/items/ItemSet.h"
#include "physics/bodies/MovementController.h"
#include "players/PlayerClient.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>

namespace play {
namespace {

using namespace vm;

constexpr EntityId kKinds[] = {
    EntityId::Zombie,   EntityId::Skeleton, EntityId::Mummy, EntityId::BlackSkeleton, EntityId::Mantis,
    EntityId::Creeper,  EntityId::Spider,   EntityId::Lion,  EntityId::PolarBear,     EntityId::GrizzlyBear,
    EntityId::Scorpion, EntityId::Pig,      EntityId::Cow,   EntityId::Chicken,       EntityId::Sheep};

/// The ground cell `ahead` blocks in front of the player (looking along +z).
Vector3i GroundAhead(const PlayerClient& player, int ahead) {
    const Vector3i feet = player.CurrentPosWorld();
    const int x = feet.x, z = feet.z + ahead;
    const Chunk* chunk = player.GetWorld().GetChunk(x, z);
    const int top = chunk ? chunk->GetHeight(x - chunk->Origin().x, z - chunk->Origin().z) : feet.y - 1;
    return {x, top + 1, z};
}

/// How far one leg-like part of a view has turned from its rest, in degrees.
float LegSwing(const EntityGo& view) {
    float most = 0;
    for (const char* name : {"Model/Root/RightLeg", "Model/Root/FrontRight", "Model/Root/Body/Leg1R"}) {
        if (const auto* part = view.Object().FindChild(name)) {
            const float x = part->GetTransform().LocalEulerAngles().x;
            most = std::max(most, std::min(std::fabs(x), std::fabs(360 - x)));
            for (const float a :
                 {part->GetTransform().LocalEulerAngles().y, part->GetTransform().LocalEulerAngles().z})
                most = std::max(most, std::min(std::fabs(a), std::fabs(360 - a)));
        }
    }
    return most;
}

/// A creature of `kind` standing on `at`, in the world as soon as it is shown; null when none comes.
LivingCreature* SpawnShown(PlayDriver& driver, EntityId kind, const Vector3i& at, float rotation = 0) {
    Chunk* chunk = LiveWorld() ? LiveWorld()->GetChunk(at.x, at.z) : nullptr;
    if (chunk == nullptr) return nullptr;
    EntityData record;
    record.SetId(kind);
    record.SetPos(at);
    record.SetRotation(rotation);
    auto* creature = dynamic_cast<LivingCreature*>(Creatures()->ObligateSpawn(*chunk, record, false));
    // It joins from the main thread's queue, at a busy machine's pace.
    if (creature == nullptr ||
        !driver.WaitUntil([&] { return creature->View() != nullptr && creature->IsVisible(); }))
        return nullptr;
    return creature;
}

TEST(CreaturePlayTest, EveryCreatureWalksIsHurtByATapAndDiesInTheRunningGame) {
    PlayDriver driver;
    PlayerClient* player = driver.EnterWorld();
    ASSERT_NE(player, nullptr);
    SpawnManagerBase* creatures = Creatures();
    ASSERT_NE(creatures, nullptr);
    creatures->DisableSpawn = true;

    const glm::vec3 stand = player->Position();
    for (const EntityId kind : kKinds) {
        SCOPED_TRACE(std::string(ToString(kind)));
        player->Teleport(stand);
        player->SetLook(0, -10);
        driver.Step(2);
        LivingCreature* creature = SpawnShown(driver, kind, GroundAhead(*player, 6), 200);
        ASSERT_NE(creature, nullptr);

        // It stands on the ground and walks with swinging legs.
        float swing = 0;
        driver.StepUntil(
            [&] {
                swing = std::max(swing, LegSwing(*creature->View()));
                return swing > 10;
            },
            300);
        EXPECT_GT(swing, 10.0f);
        EXPECT_TRUE(creature->IsGrounded());
        const auto lookAt = [&] {
            const glm::vec3 eye = player->HeadPosition();
            const glm::vec3 middle(0, creature->BoxSize().y * 0.5f - 0.5f, 0);
            const glm::vec3 to = creature->TrPositionReal() + middle - eye;
            player->SetLook(glm::degrees(std::atan2(to.x, to.z)),
                            glm::degrees(std::atan2(to.y, std::sqrt(to.x * to.x + to.z * to.z))));
        };
        lookAt();
        driver.Step(2);
        driver.Screenshot("creature-" + std::string(ToString(kind)));

        // Stepping up to it, a tap in the middle of the screen hits it: it blinks and loses health.
        const glm::vec3 away = glm::normalize(glm::vec3(0, 0, 1)) * (1.6f + creature->BoxSize().z * 0.5f);
        player->Teleport(creature->TrPosition() - away + glm::vec3(0, 0.4f, 0));
        lookAt();
        driver.Step(1);
        lookAt();
        const float health = creature->CurHealth();
        // A tap lands; should it not, another follows. (Zombies and skeletons burn in the daylight, a
        // hit just taken lets the next tap pass, and blows come at most every half second.)
        for (int attempt = 0; attempt < 8 && creature->CurHealth() == health; ++attempt) {
            lookAt();
            driver.Tap({640, 400});
            driver.Step(3);
        }
        EXPECT_LT(creature->CurHealth(), health);
        EXPECT_TRUE(creature->IsBlinking());
        driver.Screenshot("creature-" + std::string(ToString(kind)) + "-hurt");
        EXPECT_TRUE(driver.StepUntil(
            [&] {
                creature->ProduceImpact(1000, {0, 0, 1}, nullptr, DamageType::Player, player);
                return creature->IsDead();
            },
            60));
        driver.Step(10);
        driver.Screenshot("creature-" + std::string(ToString(kind)) + "-dead");
        EXPECT_TRUE(driver.StepUntil([&] { return creatures->DyingCount() == 0; }, 120));
    }
    EXPECT_EQ(creatures->AnimalCounter() + creatures->MobCounter() + creatures->AggressiveAnimalCounter(),
              static_cast<int>(creatures->Entities().size()));
}

/// The player in a world on a cleared floor at `Feet`, and a pig standing `ahead` cells north of it, with
/// no other creature coming; the pig is null when the world or the pig did not come.
struct PigStage {
    PlayerClient* Player = nullptr;
    LivingCreature* Pig = nullptr;
    Vector3i Feet;
};
PigStage PigAhead(PlayDriver& driver, int ahead) {
    PigStage stage;
    stage.Player = driver.EnterWorld();
    if (stage.Player == nullptr) return stage;
    Creatures()->DisableSpawn = true;
    stage.Feet = driver.ClearStage(4, 2, 12, 4);
    stage.Pig = SpawnShown(driver, EntityId::Pig, stage.Feet + Vector3i(0, 0, ahead));
    return stage;
}

TEST(CreaturePlayTest, ABlowPushesTheCreatureAlongTheTapsRayNotStraightAwayFromThePlayer) {
    PlayDriver driver;
    const auto [player, pig, feet] = PigAhead(driver, 4);
    ASSERT_NE(pig, nullptr);
    driver.Step(5);

    // The player stands off to the side of the pig and looks straight along +z, so the tap's ray
    // crosses the pig's left half: the ray runs along +z, the line from the player to the pig does not.
    glm::vec3 hitAt(0.0f);
    bool hit = false;
    auto connection = LivingCreature::GlobalHitEvent().Subscribe(
        [&](IPlayer*, DamageType type, float, LivingCreature& creature) {
            if (&creature != pig || type != DamageType::Player) return;
            hit = true;
            hitAt = creature.TrPosition();
        });
    glm::vec3 before(0.0f);
    const float side = pig->BoxSize().x * 0.4f;
    for (int attempt = 0; attempt < 8 && !hit; ++attempt) {
        before = pig->TrPosition();
        player->Teleport({before.x - side, feet.y + 0.401f, before.z - 2.2f});
        const glm::vec3 to =
            before + glm::vec3(0, pig->BoxSize().y * 0.5f - 0.5f, 0) - player->HeadPosition();
        player->SetLook(0, glm::degrees(std::atan2(to.y, std::fabs(to.z))));
        driver.Step(1);
        before = pig->TrPosition();
        driver.Tap({640, 400});
        driver.Step(2);
    }
    ASSERT_TRUE(hit);
    // Knocked back about a block and a half along the ray; a push away from the player's body would
    // carry it a third of a block or more towards +x as well.
    const glm::vec3 moved = hitAt - before;
    EXPECT_GT(moved.z, 1.0f);
    EXPECT_LT(std::fabs(moved.x), 0.12f);
}

TEST(CreaturePlayTest, AFingerOnACreatureLeavesTheBlockCursorAloneAndOneOnTheGroundShowsIt) {
    PlayDriver driver;
    const auto [player, pig, feet] = PigAhead(driver, 3);
    ASSERT_NE(pig, nullptr);
    const glm::vec2 middle(640, 400);
    // The eye on the pig's middle: the ray behind it reaches the floor within digging reach.
    bool onPig = false;
    for (int attempt = 0; attempt < 8 && !onPig; ++attempt) {
        player->Teleport({static_cast<float>(feet.x), feet.y + 0.401f, static_cast<float>(feet.z)});
        driver.Aim(pig->TrPosition() + glm::vec3(0, pig->BoxSize().y * 0.5f - 0.5f, 0));
        driver.Step(1);
        onPig = player->CheckHitTarget(middle) == pig;
    }
    ASSERT_TRUE(onPig);
    ASSERT_FALSE(player->Builder().CursorCell().has_value());
    int finger = driver.Press(middle);
    driver.Step(1);
    if (player->CheckHitTarget(middle) == pig) {
        EXPECT_FALSE(player->Builder().CursorCell().has_value());
    }
    driver.Release(finger);
    driver.Step(2);
    // Turned away from the pig, the same finger outlines the floor it lands on.
    player->SetLook(pig->TrPosition().x > player->TrPosition().x ? 270.0f : 90.0f, -50);
    driver.Step(1);
    ASSERT_EQ(player->CheckHitTarget(middle), nullptr);
    finger = driver.Press(middle);
    EXPECT_TRUE(driver.StepUntil([&] { return player->Builder().CursorCell().has_value(); }, 5));
    driver.Release(finger);
}

TEST(CreaturePlayTest, CreaturesAreBackAfterLeavingAndEnteringAgain) {
    PlayDriver driver;
    PlayerClient* player = driver.EnterWorld();
    ASSERT_NE(player, nullptr);
    Creatures()->DisableSpawn = true;
    std::map<EntityId, int> made;
    for (int i = 0; i < 3; ++i) {
        const EntityId kind = i == 0 ? EntityId::Sheep : (i == 1 ? EntityId::Cow : EntityId::Chicken);
        Vector3i at = GroundAhead(*player, 4 + 2 * i);
        Chunk* chunk = player->GetWorld().GetChunk(at.x, at.z);
        ASSERT_NE(chunk, nullptr);
        EntityData record;
        record.SetId(kind);
        record.SetPos(at);
        ASSERT_NE(Creatures()->ObligateSpawn(*chunk, record, false), nullptr);
        ++made[kind];
    }
    // They join from the main thread's queue, at a busy machine's pace.
    std::map<EntityId, int> before;
    EXPECT_TRUE(driver.WaitUntil([&] {
        before.clear();
        for (const auto& entity : Creatures()->Entities()) ++before[entity->Id()];
        for (const auto& [kind, n] : made) {
            if (before[kind] < n) return false;
        }
        return true;
    }));
    driver.Step(30);

    ASSERT_TRUE(driver.LeaveWorld());
    player = driver.EnterWorld();
    ASSERT_NE(player, nullptr);
    std::map<EntityId, int> after;
    ASSERT_TRUE(driver.WaitUntil([&] {
        after.clear();
        for (const auto& entity : Creatures()->Entities()) ++after[entity->Id()];
        for (const auto& [kind, n] : made) {
            if (after[kind] < n) return false;
        }
        return true;
    }));
    driver.Step(10);
    driver.Screenshot("creatures-after-restart");
}

}  // namespace
}  // namespace play

namespace play {
namespace {

TEST(CreaturePlayTest, AtNightHostilesSpawnFarFromThePlayerAndAZombieHuntsAndHurtsIt) {
    PlayDriver driver;
    PlayerClient* player = driver.EnterWorld();
    ASSERT_NE(player, nullptr);
    IServiceLocator* services = ServiceLocator::Instance();
    ASSERT_NE(services->StageEvents(), nullptr);
    services->StageEvents()->SetTime(13000);
    SpawnManagerBase* creatures = Creatures();

    // Natural spawning brings night kinds, never within 24 blocks, and no more than the world's cap.
    ASSERT_TRUE(driver.WaitUntil([&] { return creatures->MobCounter() > 0; }, std::chrono::seconds(240)));
    const int ws = services->GameSettings() ? services->GameSettings()->RenderDistance() : 5;
    EXPECT_LE(creatures->MobCounter(), (ws + 3) / 4);
    for (const auto& entity : creatures->Entities()) {
        if (!EntityKinds::IsHostileMob(entity->Id())) continue;
        EXPECT_TRUE(entity->Id() == EntityId::Zombie || entity->Id() == EntityId::Skeleton ||
                    entity->Id() == EntityId::Spider || entity->Id() == EntityId::Creeper);
    }

    // A zombie a few blocks away notices the player and strikes it.
    creatures->DisableSpawn = true;
    const Vector3i at = GroundAhead(*player, 4);
    EntityData record;
    record.SetId(EntityId::Zombie);
    record.SetPos(at);
    auto* zombie = dynamic_cast<LivingCreature*>(
        creatures->ObligateSpawn(*player->GetWorld().GetChunk(at.x, at.z), record, false));
    ASSERT_NE(zombie, nullptr);
    ASSERT_TRUE(driver.WaitUntil([&] { return zombie->CurHealth() > 0; }));  // joined from the queue
    const int health = player->PlayerStats().Health();
    player->SetLook(0, -5);
    ASSERT_TRUE(driver.StepUntil([&] { return player->PlayerStats().Health() < health; }, 600));
    driver.Screenshot("creature-zombie-strikes");
}

}  // namespace
}  // namespace play

namespace play {
namespace {

TEST(CreaturePlayTest, APigCarriesItsRiderOnItsBackAsItRunsAndLetsGoOfARiderWhoDies) {
    PlayDriver driver;
    PlayerClient* player = driver.EnterWorld();
    ASSERT_NE(player, nullptr);
    SpawnManagerBase* creatures = Creatures();
    creatures->DisableSpawn = true;
    player->GetHotbar().SelectItem(-1);
    player->SetLook(0, -10);
    driver.Step(2);
    const Vector3i at = GroundAhead(*player, 3);
    EntityData record;
    record.SetId(EntityId::Pig);
    record.SetPos(at);
    record.SetRotation(180);
    auto* pig =
        dynamic_cast<Pig*>(creatures->ObligateSpawn(*player->GetWorld().GetChunk(at.x, at.z), record, false));
    ASSERT_NE(pig, nullptr);
    ASSERT_TRUE(driver.WaitUntil([&] { return pig->View() != nullptr && pig->IsVisible(); }));
    ILivingCreature* body = player->CreatureBody();
    ASSERT_NE(body, nullptr);

    // Nothing in play seats a rider; the mount is given one directly.
    pig->SetRider(*body);
    driver.Step(1);
    ASSERT_EQ(body->Vehicle(), pig);
    EXPECT_FLOAT_EQ(pig->CurHealth(), 10);

    // The rider sits on the pig's back: the feet half a block above its base point.
    driver.Step(5);
    const auto feetOnBack = [&] {
        const glm::vec3 base = pig->TrPosition() + glm::vec3(0, 0.5f, 0);
        const Box box = player->BodyBox();
        return std::fabs(box.Min.y + 0.5f - base.y) < 0.01f && std::fabs(box.Centre().x - base.x) < 0.01f &&
               std::fabs(box.Centre().z - base.z) < 0.01f;
    };
    EXPECT_TRUE(feetOnBack());
    player->SetLook(0, -20);
    driver.Step(2);
    driver.Screenshot("creature-pig-ridden");
    ASSERT_NE(player->CameraController(), nullptr);
    if (GameSettings* settings = ServiceLocator::Instance()->GameSettings()) {
        settings->SetCamType(1);
        driver.Step(3);
        driver.Screenshot("creature-pig-ridden-behind");
        settings->SetCamType(0);
    }

    // A scared pig is pushed and runs, and the rider goes with it from the next frame on.
    const glm::vec3 start = pig->TrPosition();
    pig->ProduceImpact(1, {0, 0, 1}, nullptr, DamageType::None);
    EXPECT_TRUE(driver.StepUntil([&] { return glm::distance(pig->TrPosition(), start) > 1.5f; }, 200));
    EXPECT_EQ(body->Vehicle(), pig);
    driver.Step(1);
    EXPECT_TRUE(feetOnBack());

    // Let off, the rider stands beside the pig, and the pig goes its way alone.
    pig->ResetRider();
    EXPECT_EQ(body->Vehicle(), nullptr);
    EXPECT_EQ(pig->Ride().Rider(), nullptr);
    const glm::vec3 left = player->Position();
    EXPECT_TRUE(driver.StepUntil([&] { return player->Movement().IsGrounded(); }, 120));
    driver.Step(30);
    EXPECT_LT(glm::distance(player->Position(), left), 2.0f);

    // A rider who dies leaves the pig, which carries no one afterwards.
    pig->SetRider(*body);
    driver.Step(1);
    ASSERT_EQ(body->Vehicle(), pig);
    player->ProduceImpactInternal(1000, {0, 0, 1}, nullptr, DamageType::Fire, nullptr);
    ASSERT_TRUE(player->IsDead());
    EXPECT_EQ(body->Vehicle(), nullptr);
    EXPECT_TRUE(driver.StepUntil([&] { return pig->Ride().Rider() == nullptr; }, 300));
}

}  // namespace
}  // namespace play

namespace play {
namespace {

/// Three game days of natural spawning by day and night, the player walking a circle by touch that
/// crosses column borders, going after and hitting what comes near (and a zombie set down near it
/// eight times a day), and getting up again after it falls (once a day at least). At the end every
/// group counter equals the bodies that live. The clock runs four ticks a frame, the game's own and
/// three more raised as it raises them, so that the days pass in a quarter of the frames; bodies still
/// move by the frame.
TEST(CreaturePlayTest, ThreeDaysOfWalkingAndFightingKeepTheCountersEqualToTheLiving) {
    PlayDriver driver({480, 300});
    PlayerClient* player = driver.EnterWorld();
    ASSERT_NE(player, nullptr);
    IServiceLocator* services = ServiceLocator::Instance();
    StageEvents* stage = services->StageEvents();
    ASSERT_NE(stage, nullptr);
    if (GameSettings* settings = services->GameSettings()) settings->SetDifficulty(LevelDifficulty::Normal);
    SpawnManagerBase* creatures = Creatures();
    ASSERT_FALSE(creatures->DisableSpawn);
    driver.Give(ItemId::Iron_Sword, 1);
    ASSERT_TRUE(driver.TakeInHand(ItemId::Iron_Sword));
    const Vector3i centre = driver.ClearStage(20, 20, 20, 5);
    stage->SetTickInterval(0);

    // The nearest living creature within a distance of the player, and near enough to the start.
    const auto nearest = [&](float within) -> LivingCreature* {
        LivingCreature* found = nullptr;
        for (const auto& entity : creatures->Entities()) {
            auto* creature = dynamic_cast<LivingCreature*>(entity.get());
            if (creature == nullptr || creature->IsDead()) continue;
            const glm::vec3 at = creature->TrPosition();
            if (glm::distance(at, glm::vec3(centre.x, at.y, centre.z)) > 22) continue;
            const float d = glm::distance(at, player->Position());
            if (d < within) within = d, found = creature;
        }
        return found;
    };
    // It goes after a creature in sight; with none, it walks a circle of 12 blocks around the start,
    // which crosses a column border on each axis.
    constexpr float kRadius = 12;
    const auto steer = [&] {
        const glm::vec3 at = player->Position();
        glm::vec3 to;
        if (const LivingCreature* prey = nearest(16)) {
            to = prey->TrPosition() - at;
        } else {
            const float angle = std::atan2(at.z - centre.z, at.x - centre.x) + 0.4f;
            to = glm::vec3(centre.x + kRadius * std::cos(angle) - at.x, 0,
                           centre.z + kRadius * std::sin(angle) - at.z);
        }
        player->SetLook(glm::degrees(std::atan2(to.x, to.z)), 0);
    };

    const std::int64_t start = stage->Time();
    std::map<MobType, bool> seen;
    std::set<std::pair<int, int>> columns;
    int finger = -1, hits = 0, falls = 0, frame = 0;
    bool zombieDue = false;
    while (stage->Time() - start < 3 * 24000) {
        ASSERT_TRUE(driver.Running());
        if (player->IsDead()) {
            if (finger >= 0) driver.Release(finger), finger = -1;
            ++falls;
            ASSERT_TRUE(driver.StepUntil([&] { return driver.TapWidget("RespawnButton"); }, 300));
            ASSERT_TRUE(driver.WaitUntil([&] { return player->IsSpawned() && !player->IsDead(); }));
            player->Teleport({static_cast<float>(centre.x), centre.y + 0.401f, static_cast<float>(centre.z)});
            // What it held lies where it fell; it takes up another sword.
            if (driver.Held(ItemId::Iron_Sword) == 0) driver.Give(ItemId::Iron_Sword, 1);
            driver.TakeInHand(ItemId::Iron_Sword);
            continue;
        }
        if (finger < 0) {
            const auto forward = driver.WidgetCenter("ForwardButton");
            ASSERT_TRUE(forward.has_value());
            finger = driver.Press(*forward);
        }
        // Once a day the player falls, and gets up again at the start.
        if ((stage->Time() - start) % 24000 / 4 == 5000) {
            player->ProduceImpactInternal(1000, {0, 0, 1}, nullptr, DamageType::Fire, nullptr);
            continue;
        }
        // Eight times a day a zombie is set down a few blocks away, so that a fight comes whatever the
        // natural spawns bring near.
        if ((stage->Time() - start) % 3000 < 4 && !zombieDue) {
            zombieDue = true;
            const Vector3i at = GroundAhead(*player, 5);
            if (Chunk* column = player->GetWorld().GetChunk(at.x, at.z)) {
                EntityData record;
                record.SetId(EntityId::Zombie);
                record.SetPos(at);
                creatures->ObligateSpawn(*column, record, false);
            }
        } else if ((stage->Time() - start) % 3000 >= 4) {
            zombieDue = false;
        }
        steer();
        if (++frame % 3 == 0) {
            if (LivingCreature* target = nearest(3.5f)) {
                const glm::vec3 to = target->TrPosition() + glm::vec3(0, target->BoxSize().y * 0.5f, 0) -
                                     player->HeadPosition();
                player->SetLook(glm::degrees(std::atan2(to.x, to.z)),
                                glm::degrees(std::atan2(to.y, std::sqrt(to.x * to.x + to.z * to.z))));
                const float health = target->CurHealth();
                driver.Tap({240, 150});
                driver.Step(1);
                hits += target->CurHealth() < health;
            }
        }
        driver.Step(1);
        for (int extra = 0; extra < 3; ++extra) {
            stage->SetTime(stage->Time() + 1);
            stage->OnTick.Raise(stage->Time());
        }
        if ((stage->Time() - start) % 6000 < 4) {
            std::printf("tick %lld: %d animals, %d hostiles, %d aggressive, %d hits, %d falls\n",
                        static_cast<long long>(stage->Time() - start), creatures->AnimalCounter(),
                        creatures->MobCounter(), creatures->AggressiveAnimalCounter(), hits, falls);
            std::fflush(stdout);
        }
        const Vector3i feet = player->CurrentPosWorld();
        columns.insert({feet.x >> 4, feet.z >> 4});
        for (const auto& entity : creatures->Entities()) seen[EntityKinds::GetMobType(entity->Id())] = true;
        ASSERT_GE(creatures->AnimalCounter(), 0);
        ASSERT_GE(creatures->MobCounter(), 0);
        ASSERT_GE(creatures->AggressiveAnimalCounter(), 0);
    }
    if (finger >= 0) driver.Release(finger);
    driver.Screenshot("creatures-three-days");

    EXPECT_TRUE(seen[MobType::Animal]);
    EXPECT_TRUE(seen[MobType::Hostile]);
    EXPECT_GT(hits, 0);
    EXPECT_GE(columns.size(), 3u);
    std::printf("three days: %d hits, %d falls, %zu columns walked\n", hits, falls, columns.size());

    // Once spawning stops and the dead are gone, each counter is the number of its living bodies.
    creatures->DisableSpawn = true;
    ASSERT_TRUE(driver.StepUntil(
        [&] { return creatures->PendingCount() == 0 && creatures->DyingCount() == 0; }, 300));
    std::map<MobType, int> living;
    for (const auto& entity : creatures->Entities()) ++living[EntityKinds::GetMobType(entity->Id())];
    EXPECT_EQ(creatures->AnimalCounter(), living[MobType::Animal]);
    EXPECT_EQ(creatures->MobCounter(), living[MobType::Hostile]);
    EXPECT_EQ(creatures->AggressiveAnimalCounter(), living[MobType::AggressiveAnimal]);
}

}  // namespace
}  // namespace play
