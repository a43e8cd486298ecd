/*
 * Drives creatures through hits, hazards, fuses, falls, ownership and drawing, one behaviour per
 * test, each on a fixture of its own. A test places a body, sets up the world round it through the
 * fixture (the player's position, the item in hand, blocks, light, the clock), and advances time
 * with `Tick`. Results are then read from the body, or from what the fixture has gathered: loot,
 * orbs, stacks, hurts, blasts and sounds. What a creature is doing is judged by casting its active
 * action to an expected class. Tests that look at drawing replace `MakeView` in the manager's
 * services before the first spawn, since a body gets its view as it is spawned.
 */
#include "core/types/GameEnums.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/ModelAssets.h"
#include "engine/platform/Paths.h"
#include "engine/render/Material.h"
#include "engine/render/RenderScene.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "entities/EntityFixture.h"
#include "entities/actions/CreatureActions.h"
#include "entities/hostile/Creeper.h"
#include "entities/hostile/LivingCreatureAggressive.h"
#include "entities/hostile/Spider.h"
#include "entities/peaceful/LivingCreatureWithAttraction.h"
#include "entities/peaceful/Sheep.h"
#include "entities/spawning/EntityKinds.h"
#include "entities/tnt/PrimedTNT.h"
#include "entities/view/EntityGo.h"
#include "entities/view/EntityPrefab.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/multiplayer/PlayerManager.h"
#include "net/transport/TransportTestSupport.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

namespace vm::test {
namespace {

/// The fixture's bodies get views of kind `View` made on `stage` with plain materials, taken from the
/// pool at once and moved by the stage's creature updater.
template <typename View>
void DrawBodiesOn(EntityFixture& f, engine::Stage& stage) {
    // Must come before the bodies are spawned, as must the whole helper. The factory holds `stage`
    // by reference, so the stage has to live as long as bodies can still ask for a view.
    stage.CreateObject("EntitiesContainer").AddComponent<EntityGOUpdater>();
    // The services are read, changed in one member and written back, which leaves the other
    // services the fixture set up as they were.
    EntityServices services = f.manager.Services();
    services.MakeView = [&stage](EntityId kind) -> EntityGo* {
        auto material = engine::Material::Create(nullptr, nullptr);
        // `AddComponent` returns a reference into the stage, which keeps the object; the pointer
        // handed out is a borrowed one. The view gets two separate materials, the second a clone
        // of the first.
        auto* view = &stage.CreateObject("Entity").AddComponent<View>(kind, material, material->Clone());
        view->OnGetFromPool();
        return view;
    };
    f.manager.SetServices(services);
}

// Reads the ability straight from the movement data of a freshly spawned body, so no ladder and no
// tick are needed.
TEST(CreatureTest, OnlyKindsThatClimbGoUpLadders) {
    EntityFixture f;
    struct Case {
        EntityId id;
        bool climbs;
    } cases[] = {{EntityId::Pig, false},
                 {EntityId::Chicken, false},
                 {EntityId::Skeleton, false},
                 {EntityId::Zombie, true},
                 {EntityId::Spider, true}};
    // Bodies stand four cells apart, at x 2, 6, 10, 14 and 18. The last one is past 15 and so
    // stands in the neighbouring column.
    int x = 2;
    for (const Case& c : cases) {
        Entity* creature = f.Spawn(c.id, x, 4);
        x += 4;
        ASSERT_NE(creature, nullptr);
        EXPECT_EQ(creature->GetMovementBaseData().IsAbleToClimb, c.climbs) << static_cast<int>(c.id);
    }
}

// Health goes 10, 8, 8, 6: the first blow counts, the one after 10 ticks is ignored, the one after
// the 11th tick counts. The blink and the panic are followed alongside, each with its own length.
TEST(CreatureTest, AHitPigPausesItsDamageIsPushedAndFleesForSixtyTicks) {
    EntityFixture f;
    auto* pig = f.Spawn<LivingCreature>(EntityId::Pig, 4, 4);
    ASSERT_NE(pig, nullptr);
    f.Tick(5);
    EXPECT_EQ(pig->CurHealth(), 10);
    // Taken after the pig has had five ticks to settle. No tick runs between this and the next
    // reading, so the whole shift along x is the blow's own push.
    const glm::vec3 before = pig->TrPosition();

    pig->ProduceImpact(2, {1, 0, 0}, nullptr, DamageType::Mob);
    EXPECT_EQ(pig->CurHealth(), 8);
    EXPECT_TRUE(pig->IsBlinking());
    // Six steps of 0.3 along the blow.
    EXPECT_NEAR(pig->TrPosition().x - before.x, 1.8f, 0.01f);
    ASSERT_NE(dynamic_cast<PanicCreatureAction*>(pig->ActiveAction()), nullptr);

    // Within 10 ticks further hits are ignored; the 11th tick takes one again.
    f.Tick(10);
    // An empty push direction, so that this and the next blow bear on health and panic and not on
    // the place.
    pig->ProduceImpact(2, {}, nullptr, DamageType::Mob);
    EXPECT_EQ(pig->CurHealth(), 8);
    f.Tick(1);
    EXPECT_FALSE(pig->IsBlinking());  // half a second is over
    pig->ProduceImpact(2, {}, nullptr, DamageType::Mob);
    EXPECT_EQ(pig->CurHealth(), 6);

    // The panic that the second blow started ends on its 60th tick and the pig roams again.
    f.Tick(59);
    // By now 1 + 59 ticks have passed since the ignored blow and 70 since the first one. A panic
    // of 60 ticks still running therefore shows that the second counted blow began the count anew.
    EXPECT_NE(dynamic_cast<PanicCreatureAction*>(pig->ActiveAction()), nullptr);
    f.Tick(1);
    EXPECT_NE(dynamic_cast<RoamCreatureAction*>(pig->ActiveAction()), nullptr);
}

// One fixture serves four kills, so the lists grow from one to the next: loot 1, 2, 3 and orbs 1,
// 1, 1, 2. A new kill put in between shifts every later count.
TEST(CreatureTest, APlayersKillDropsLootAndAnOrbAndTheBodyLeavesAfterItsDeath) {
    EntityFixture f;
    auto* cow = f.Spawn<LivingCreature>(EntityId::Cow, 4, 4);
    ASSERT_NE(cow, nullptr);
    EXPECT_EQ(f.manager.AnimalCounter(), 1);
    // Both the damage type and the player are passed. Loot and orb are looked for with no tick
    // after the blow, so a kill must be settled inside `ProduceImpact`.
    cow->ProduceImpact(100, {0, 0, 1}, nullptr, DamageType::Player, &f.player);
    EXPECT_TRUE(cow->IsDead());
    ASSERT_EQ(f.loot.size(), 1u);
    EXPECT_EQ(f.loot[0].kind, EntityId::Cow);
    ASSERT_EQ(f.orbs.size(), 1u);
    EXPECT_GE(f.orbs[0], 1);
    EXPECT_LE(f.orbs[0], 2);
    // Out of the registry and its column at once, counted down once, and freed a second later.
    EXPECT_TRUE(f.manager.GetEntities(&f.land.At(4, 4)).empty());
    // The counter is read here and again once the body is freed. A count taken down at both
    // moments would show up as a wrong number at the second reading.
    EXPECT_EQ(f.manager.AnimalCounter(), 0);
    EXPECT_EQ(f.manager.DyingCount(), 1u);
    f.Tick(SpawnManagerBase::DeathTicks);
    EXPECT_EQ(f.manager.DyingCount(), 0u);
    EXPECT_EQ(f.manager.AnimalCounter(), 0);

    // A death by anything else drops its loot but no orb.
    auto* pig = f.Spawn<LivingCreature>(EntityId::Pig, 6, 6);
    // Neither a player nor a player's damage type: loot grows to 2 while the orbs stay at 1.
    pig->ProduceImpact(100, {}, nullptr, DamageType::Lava);
    EXPECT_EQ(f.loot.size(), 2u);
    EXPECT_EQ(f.orbs.size(), 1u);
    // Only a blow, a player's blast or an owned creature's bite counts as the player's kill.
    auto* sheep = f.Spawn<LivingCreature>(EntityId::Sheep, 8, 8);
    // The player is passed here too, yet no orb comes. The damage type decides, and naming a
    // player is not enough.
    sheep->ProduceImpact(100, {}, nullptr, DamageType::PlayerProjectile, &f.player);
    EXPECT_EQ(f.loot.size(), 3u);
    EXPECT_EQ(f.orbs.size(), 1u);
    auto* chicken = f.Spawn<LivingCreature>(EntityId::Chicken, 10, 10);
    // `Blast` with a player named does count, unlike the projectile above, so the orbs go from 1
    // to 2.
    chicken->ProduceImpact(100, {}, nullptr, DamageType::Blast, &f.player);
    EXPECT_EQ(f.orbs.size(), 2u);
}

// A cactus pressing on a creature, or water round the feet of a tall one with its head still dry, sends
// it away.
TEST(CreatureTest, ACactusOrWaterAtTheFeetSendsACreatureAway) {
    using Kind = GoFromHazardCreatureAction::HazardKind;
    // The second pass spawns a creeper, although the variable below is called `pig`. It needs a
    // body whose head is above the feet's cell, so that water at the feet leaves the head dry.
    for (const auto& [id, kind] :
         {std::pair{EntityId::Pig, Kind::Cactus}, std::pair{EntityId::Creeper, Kind::Water}}) {
        SCOPED_TRACE(static_cast<int>(kind));
        EntityFixture f;
        // Without a player there is nobody to chase or follow, so no such action can take the
        // place of the escape.
        f.hasPlayer = false;
        auto* pig = f.Spawn<LivingCreature>(id, 4, 4);
        ASSERT_NE(pig, nullptr);
        f.Tick(2);
        // Read after the two ticks, because the body may have moved from the cell it was spawned
        // in and the hazard has to go round or into its present one.
        const Vector3i at = pig->NearestPosition();
        if (kind == Kind::Cactus) {
            // Cactus goes on all four sides, so the body has one beside it whichever way it leans.
            for (const Vector3i& side : Vector3i::Directions4) {
                const Vector3i cell = at + side;
                // `& 15` turns a world coordinate into one within its column, also below zero: 20
                // becomes 4 and -1 becomes 15.
                f.land.world.GetChunk(cell.x, cell.z)
                    ->SetBlock(cell.x & 15, cell.y, cell.z & 15, BlockData(ItemId::Cactus, 0), false);
            }
        } else {
            f.land.Write(at.x, at.y, at.z, BlockData(ItemId::Flowing_Water, 0));
        }
        // Gives the creature up to three ticks to notice, and stops at the first one that shows
        // the escape, before it can run its course and be replaced.
        for (int i = 0; i < 3 && dynamic_cast<GoFromHazardCreatureAction*>(pig->ActiveAction()) == nullptr;
             ++i)
            f.Tick(1);
        auto* escape = dynamic_cast<GoFromHazardCreatureAction*>(pig->ActiveAction());
        ASSERT_NE(escape, nullptr);
        EXPECT_EQ(escape->Kind(), kind);
    }
}

// Covers the distance at which a player is noticed, then the strength and rhythm of the blows. The
// bounds are strict: 40 cells is too far, 39 is near enough.
TEST(CreatureTest, AZombieNoticesAPlayerWithinFortyAndHitsByDifficultyEveryFortyTicks) {
    EntityFixture f;
    auto* zombie = f.Spawn<LivingCreatureAggressive>(EntityId::Zombie, 2, 2);
    ASSERT_NE(zombie, nullptr);
    f.Tick(2);
    // A player 40 cells away is not noticed; one cell nearer is.
    f.player.position = {2.0f + 40, 11.9f, 2.0f};
    // The player has been put 40 cells off along x, at x 42, with the zombie spawned at x 2.
    f.Tick(2);
    EXPECT_EQ(dynamic_cast<ChaseAndAttackCreatureAction*>(zombie->ActiveAction()), nullptr);
    f.player.position = {2.0f + 39, 11.9f, 2.0f};
    f.Tick(2);
    ASSERT_NE(dynamic_cast<ChaseAndAttackCreatureAction*>(zombie->ActiveAction()), nullptr);

    // Next to the player it strikes for the Easy damage of 2, once every 40 ticks.
    f.player.position = zombie->TrPosition() + glm::vec3(1.0f, 0.4f, 0);
    // The player stands still one block away, so the number of strikes depends on the pause
    // between them and on when the first one falls.
    f.Tick(100);
    // With strikes 40 ticks apart, a first one at tick 5 is followed by 45 and 85, which makes
    // three. A first one at tick 30 leaves room only for 70, which makes two.
    ASSERT_GE(f.hurts.size(), 2u);
    EXPECT_FLOAT_EQ(f.hurts[0], 2);
    EXPECT_LE(f.hurts.size(), 3u);  // 100 ticks hold at most three strikes 40 apart
}

// A pig and a mummy get the same fire, so the mummy's full health shows that its kind is spared
// and not that the fire failed to reach it.
TEST(CreatureTest, FireBurnsACreatureThatRunsFromItAndItsLootComesOutCookedButNotTheLowerWorldsKinds) {
    EntityFixture f;
    f.hasPlayer = false;
    auto* pig = f.Spawn<LivingCreature>(EntityId::Pig, 4, 4);
    auto* mummy = f.Spawn<LivingCreature>(EntityId::Mummy, 8, 8);
    ASSERT_NE(pig, nullptr);
    ASSERT_NE(mummy, nullptr);
    f.Tick(2);
    // Fire springs up wherever they stand.
    const auto ignite = [&] {
        for (LivingCreature* body : {pig, mummy}) {
            // A dead body is left out, since the helper is called again and again until the pig
            // has died.
            if (body->IsDead()) continue;
            const Vector3i cell = body->NearestPosition();
            Chunk* chunk = f.land.world.GetChunk(cell.x, cell.z);
            // Only air is turned into fire, so a cell that holds something else is left alone. A
            // cell outside the land has no column and is passed over.
            if (chunk && chunk->GetBlock(cell.x & 15, cell.y, cell.z & 15).GetItemId() == ItemId::Air)
                chunk->SetBlock(cell.x & 15, cell.y, cell.z & 15, BlockData(ItemId::Fire, 0), false);
        }
    };
    // One tick after the fire is placed the pig must already burn and be on its way out. Both are
    // read before it has had time to leave the flames and go out.
    ignite();
    f.Tick(1);
    EXPECT_TRUE(pig->IsBurning());
    EXPECT_FALSE(mummy->IsBurning());
    EXPECT_NE(dynamic_cast<GoFromHazardCreatureAction*>(pig->ActiveAction()), nullptr);
    // A point for each burning hit and each later smoulder; nothing for the mummy.
    f.Tick(40);
    // After 41 ticks in all the pig has lost between one and five points of its 10. The range
    // leaves room for how long it stays in the fire.
    EXPECT_LT(pig->CurHealth(), 10);
    EXPECT_GE(pig->CurHealth(), 5);
    EXPECT_EQ(mummy->CurHealth(), mummy->MaxHealth());
    // The pig runs from each fire, so a new one is lit under it every tick. The cap of 400 ticks
    // ends the loop if it does not die, and the assertion after it then reports that.
    for (int i = 0; i < 400 && !pig->IsDead(); ++i) {
        ignite();
        f.Tick(1);
    }
    ASSERT_TRUE(pig->IsDead());
    // Has to be an assertion that stops the test, because `back()` on an empty list is undefined.
    // `burntLoot` is read as running alongside `loot`, its last entry telling of the same drop.
    ASSERT_FALSE(f.loot.empty());
    EXPECT_EQ(f.loot.back().kind, EntityId::Pig);
    EXPECT_TRUE(f.burntLoot.back());
    EXPECT_EQ(mummy->CurHealth(), mummy->MaxHealth());
}

// Separates who struck from which body can be hunted. A hunt needs a body in this world: the
// stranger has none here, the local player has one once `hasPlayer` is set.
TEST(CreatureTest, AStruckHostileHuntsTheStrikersBodyAndNobodyWhenThatBodyIsNotHere) {
    EntityFixture f;
    auto* zombie = f.Spawn<LivingCreatureAggressive>(EntityId::Zombie, 2, 2);
    ASSERT_NE(zombie, nullptr);
    // As on a host: the world's own body has no player, and the striker's body is not among those here.
    f.hasPlayer = false;
    // The local player's position is near enough to be noticed, so the absence of a hunt comes
    // from `hasPlayer` being off and not from distance.
    f.player.position = zombie->TrPosition() + glm::vec3(3.0f, 0.4f, 0);
    f.Tick(2);
    // Known to the zombie only through the blow below. It is never handed to the manager, so there
    // is no body to be found for it.
    StandingPlayer stranger;
    stranger.id = "player-2";
    stranger.position = zombie->TrPosition() + glm::vec3(1.0f, 0.4f, 0);
    zombie->ProduceImpact(1, {}, nullptr, DamageType::Player, &stranger);
    EXPECT_EQ(dynamic_cast<ChaseAndAttackCreatureAction*>(zombie->ActiveAction()), nullptr);
    // A striker known by its body is hunted (once the blow before has worn off).
    f.Tick(11);
    // Eleven ticks take the zombie past the pause in which hits are ignored; without them the next
    // blow would not count. It must still have found nobody to hunt in that time.
    EXPECT_EQ(dynamic_cast<ChaseAndAttackCreatureAction*>(zombie->ActiveAction()), nullptr);
    // Switched on right before the blow with no tick between, so the hunt that follows comes from
    // the blow and not from the zombie noticing a player near it.
    f.hasPlayer = true;
    zombie->ProduceImpact(1, {}, nullptr, DamageType::Player, &f.player);
    auto* hunt = dynamic_cast<ChaseAndAttackCreatureAction*>(zombie->ActiveAction());
    ASSERT_NE(hunt, nullptr);
    // The target is the manager's body for the local player, a different object from the
    // `f.player` given as striker.
    EXPECT_EQ(hunt->Target(), &f.manager.LocalPlayerBody());
}

// A hunt ends the moment its player leaves the game; another player's leaving changes nothing.
TEST(CreatureTest, AHuntedPlayerWhoLeavesTheGameIsDroppedAtOnce) {
    EntityFixture f;
    // The player list is reached through the service locator and not through the fixture, so it
    // outlives this test. It is emptied first to drop entries left by others, and emptied again at
    // the end.
    PlayerManager& players = NetworkServiceLocator::I().PlayerManager();
    players.ClearPlayers();
    // The fixture owns `f.player`. The deleter does nothing, so the shared pointer can be listed
    // without freeing it when the last copy goes.
    const std::shared_ptr<IPlayer> listed(&f.player, [](IPlayer*) {});
    players.AddPlayer({f.player.id, nullptr, listed, true});
    players.AddPlayer({"player-3", nullptr, nullptr, true});
    auto* zombie = f.Spawn<LivingCreatureAggressive>(EntityId::Zombie, 2, 2);
    ASSERT_NE(zombie, nullptr);
    f.Tick(2);
    // Six blocks off is well within the distance at which a zombie notices a player, but out of
    // its reach, so it is chasing and not striking.
    f.player.position = zombie->TrPosition() + glm::vec3(6.0f, 0.4f, 0);
    f.Tick(2);
    auto* hunt = dynamic_cast<ChaseAndAttackCreatureAction*>(zombie->ActiveAction());
    ASSERT_NE(hunt, nullptr);
    players.RemovePlayer("player-3");
    // Compares the pointer and not just the class: the same hunt must go on, not a new one begun
    // in its place.
    EXPECT_EQ(zombie->ActiveAction(), hunt);
    EXPECT_EQ(hunt->Target(), &f.manager.LocalPlayerBody());
    // No tick follows before the two checks. The removal itself has to end the hunt and clear its
    // target, so that nothing is left pointing at a player who has gone.
    players.RemovePlayer(f.player.id);
    EXPECT_EQ(zombie->ActiveAction(), nullptr);
    EXPECT_EQ(hunt->Target(), nullptr);
    players.ClearPlayers();
}

// Two ways in which hostiles are held back: a creative player is neither noticed nor struck back
// at, and a change to Peaceful removes them from the world.
TEST(CreatureTest, NoHuntStartsInCreativeAndPeacefulDisposesHostilesAtOnce) {
    EntityFixture f;
    f.player.creative = true;
    auto* zombie = f.Spawn<LivingCreatureAggressive>(EntityId::Zombie, 2, 2);
    auto* pig = f.Spawn<LivingCreature>(EntityId::Pig, 6, 6);
    auto* lion = f.Spawn<LivingCreature>(EntityId::Lion, 10, 10);
    f.player.position = zombie->TrPosition() + glm::vec3(1.0f, 0.4f, 0);
    // Sixty ticks beside the player are more than the 40 between a zombie's strikes, so a hunt
    // would have left a hurt on record. The same wait follows the blow, to rule out revenge as
    // well.
    f.Tick(60);
    zombie->ProduceImpact(1, {}, nullptr, DamageType::Player, &f.player);
    f.Tick(60);
    EXPECT_EQ(dynamic_cast<ChaseAndAttackCreatureAction*>(zombie->ActiveAction()), nullptr);
    EXPECT_TRUE(f.hurts.empty());
    ASSERT_TRUE(lion);

    // Zombie and lion go, the pig stays. Each of the three counters has to follow, and no tick is
    // run, so the disposal must be complete when this call returns.
    f.manager.OnDifficultyChanged(static_cast<int>(LevelDifficulty::Peaceful));
    ASSERT_EQ(f.manager.Entities().size(), 1u);
    EXPECT_EQ(f.manager.Entities()[0].get(), pig);
    EXPECT_EQ(f.manager.MobCounter(), 0);
    EXPECT_EQ(f.manager.AggressiveAnimalCounter(), 0);
    EXPECT_EQ(f.manager.AnimalCounter(), 1);
}

// What matters is the cell the head is in. The chicken is low enough to fit under stone at y 12
// when its feet are in the cell at y 11; the zombie's head is in that very layer.
TEST(CreatureTest, ALowCreatureUnderALowRoofBreathesAndATallOneInAWallSuffocates) {
    EntityFixture f;
    f.hasPlayer = false;
    auto* chicken = f.Spawn<LivingCreature>(EntityId::Chicken, 4, 4);
    auto* zombie = f.Spawn<LivingCreature>(EntityId::Zombie, 12, 12);
    ASSERT_NE(chicken, nullptr);
    ASSERT_NE(zombie, nullptr);
    // A stone roof one cell over the ground around the chicken; stone in the zombie's head cell.
    for (int x = -4; x <= 12; ++x) {
        for (int z = -4; z <= 12; ++z) {
            // The square reaches past the column at both ends, and cells where there is no column
            // are skipped. At x -4 the index in the column is -4 & 15 = 12.
            if (Chunk* chunk = f.land.world.GetChunk(x, z))
                chunk->SetBlock(x & 15, 12, z & 15, Stone(), false);
        }
    }
    // Worked out from where the zombie stands now, one cell over its feet. The head is thus walled
    // in even if the zombie's cell were not under the roof.
    const Vector3i head = zombie->NearestPosition() + Vector3i(0, 1, 0);
    f.land.world.GetChunk(head.x, head.z)->SetBlock(head.x & 15, head.y, head.z & 15, Stone(), false);
    // Long enough for a body without air to lose at least one point. The exact loss is left open.
    f.Tick(40);
    EXPECT_EQ(chicken->CurHealth(), chicken->MaxHealth());
    EXPECT_LT(zombie->CurHealth(), zombie->MaxHealth());
}

// Follows two spiders: a wild one, by day and by night, and then one with an owner through
// following, defending, killing, sitting and losing that owner. The steps build on one another, so
// their order matters.
TEST(CreatureTest, AWildSpiderLetsPlayersPassByDayAndAnOwnedOneFollowsDefendsSitsAndGoesWild) {
    EntityFixture f;
    auto* wild = f.Spawn<Spider>(EntityId::Spider, 2, 2);
    ASSERT_NE(wild, nullptr);
    f.Tick(2);
    // By day a player passing within 16 cells is let be; at night the same step starts a hunt.
    f.player.position = wild->TrPosition() + glm::vec3(6, 0.4f, 0);
    ASSERT_NE(dynamic_cast<RoamCreatureAction*>(wild->ActiveAction()), nullptr);
    // The notice that a player has moved is given by hand, with the player already six blocks
    // away. The same call is made at night, so the clock is what differs between the two.
    wild->OnEntityPositionUpdated(f.player.CurrentPosWorld(), f.manager.LocalPlayerBody());
    EXPECT_EQ(dynamic_cast<ChaseAndAttackCreatureAction*>(wild->ActiveAction()), nullptr);
    // Sets the fixture's clock to night. One tick lets the world take the new time up before the
    // spider plans again.
    f.tick = 13000;
    f.Tick(1);
    // Dropping the action and planning afresh puts the spider back to roaming, the same start as
    // by day, so that the notice below is what starts the hunt.
    wild->ReleaseAction();
    wild->PlanAction();
    ASSERT_NE(dynamic_cast<RoamCreatureAction*>(wild->ActiveAction()), nullptr);
    wild->OnEntityPositionUpdated(f.player.CurrentPosWorld(), f.manager.LocalPlayerBody());
    EXPECT_NE(dynamic_cast<ChaseAndAttackCreatureAction*>(wild->ActiveAction()), nullptr);
    // Takes the wild spider away and sets the clock back to day, so that it cannot disturb the
    // owned one or add to the recorded hurts.
    f.manager.DisposeEntity(*wild, true);
    f.tick = 1000;

    // An owned spider follows its owner, never hunts it, is never culled and keeps its owner on record.
    f.player.position = {8.5f, 11.9f, 8.5f};
    EntityData record;
    record.SetId(EntityId::Spider);
    record.SetPos({2, 11, 2});
    // A spider's owner is held in the record as the player's id in the string data; `ToRecord`
    // below has to give the same id back.
    record.SetStrData(std::make_shared<std::string>(f.player.id));
    auto* spider = dynamic_cast<Spider*>(f.manager.ObligateSpawn(f.land.At(2, 2), record, false));
    // A body spawned this way waits in a queue. It joins the world when the insertions are run,
    // which has to happen before it is used.
    f.manager.RunPendingInsertions();
    ASSERT_NE(spider, nullptr);
    EXPECT_TRUE(spider->HasOwner());
    EXPECT_TRUE(spider->IsAlwaysVisible());
    EXPECT_EQ(*spider->ToRecord().StrData(), f.player.id);
    f.Tick(200);
    EXPECT_NE(dynamic_cast<FollowOwnerCreatureAction*>(spider->ActiveAction()), nullptr);
    const Vector3i d = spider->NearestPosition() - f.player.CurrentPosWorld();
    // The squared distance in cells, which avoids a root. An offset of (2, 0, 2) gives 8 and
    // passes; (3, 0, 0) gives 9 and does not.
    EXPECT_LE(d.x * d.x + d.y * d.y + d.z * d.z, 8);
    EXPECT_TRUE(f.hurts.empty());

    // The owner strikes a cow: the spider hunts it. Another player's blow moves it not.
    auto* cow = f.Spawn<LivingCreature>(EntityId::Cow, 12, 12);
    StandingPlayer stranger;
    stranger.id = "player-2";
    // The stranger is listed nowhere as the spider's owner, so the blow on the cow leaves the
    // spider as it was.
    cow->ProduceImpact(1, {}, nullptr, DamageType::Player, &stranger);
    EXPECT_EQ(dynamic_cast<ChaseAndAttackCreatureAction*>(spider->ActiveAction()), nullptr);
    // The cow ignores further hits for 10 ticks after the stranger's blow. Without this wait the
    // owner's blow would be lost and the spider would have nothing to answer.
    f.Tick(11);
    cow->ProduceImpact(1, {}, nullptr, DamageType::Player, &f.player);
    auto* hunt = dynamic_cast<ChaseAndAttackCreatureAction*>(spider->ActiveAction());
    ASSERT_NE(hunt, nullptr);
    EXPECT_EQ(hunt->Target(), cow);
    // The cow leaves the world (its column went): the hunt ends with it, before the cow is freed.
    f.manager.DisposeEntity(*cow, true);
    // Checked before any tick. The hunt points at the cow, so it has to be gone before the cow's
    // memory is; the two ticks that follow then run without a target.
    EXPECT_EQ(dynamic_cast<ChaseAndAttackCreatureAction*>(spider->ActiveAction()), nullptr);
    f.Tick(2);

    // What it kills counts as its owner's kill: the body leaves an orb.
    auto* prey = f.Spawn<LivingCreature>(EntityId::Cow, 10, 10);
    ASSERT_NE(prey, nullptr);
    // With a single point left, one bite is enough to kill.
    prey->SetCurHealth(1);
    // Counted just before the bite so that the check asks for one orb more, whatever has been
    // dropped so far.
    const std::size_t orbs = f.orbs.size();
    spider->Attack(*prey);
    EXPECT_TRUE(prey->IsDead());
    EXPECT_EQ(f.orbs.size(), orbs + 1);

    // Sitting, it idles at once.
    spider->SetSitting(true);
    EXPECT_NE(dynamic_cast<IdleCreatureAction*>(spider->ActiveAction()), nullptr);

    // Its owner gone from the game, it turns wild at its next planning and roams.
    spider->SetSitting(false);
    // Giving the player another id leaves the recorded owner matching nobody in the game. Dropping
    // the action makes the spider plan again within the next ticks, and that is when it looks for
    // its owner.
    f.player.id = "someone-else";
    spider->ReleaseAction();
    f.Tick(2);
    EXPECT_FALSE(spider->OwnerId().has_value());
    // With its owner gone the spider's stored data is a single 0, so a reload would not bring the
    // ownership back.
    EXPECT_EQ(spider->AdditionalData(), std::vector<std::int32_t>{0});
    EXPECT_NE(dynamic_cast<RoamCreatureAction*>(spider->ActiveAction()), nullptr);
}

// The three stored numbers of a sheep are whether it is shorn (0 is woolly), the number of its
// wool colour, and the ticks until the wool is back. This one starts woolly and white with 6000
// ticks to go.
TEST(CreatureTest, ShearsGiveWoolThatRegrowsAndDyeColoursAWoollySheep) {
    EntityFixture f;
    auto* sheep =
        f.Spawn<Sheep>(EntityId::Sheep, 4, 4,
                       std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{0, 0, 6000}));
    ASSERT_NE(sheep, nullptr);
    f.held.Id = ItemId::Shears;
    // The held item is looked at before any damage is done. A woolly sheep turns the blow into
    // shearing, which gives one to three wool and leaves its health alone.
    sheep->ProduceImpact(1, {}, &f.held, DamageType::Player, &f.player);
    EXPECT_EQ(sheep->CurHealth(), 8);  // a use, not a blow
    EXPECT_FALSE(sheep->Wool());
    ASSERT_EQ(f.stacks.size(), 1u);
    EXPECT_EQ(f.stacks[0].item, ItemId::Wool);
    EXPECT_GE(f.stacks[0].count, 1);
    EXPECT_LE(f.stacks[0].count, 3);
    EXPECT_EQ(f.uses, std::vector<ItemAction>{ItemAction::Shearing});  // the shears wear
    // Shorn again it is hit instead.
    sheep->ProduceImpact(1, {}, &f.held, DamageType::Player, &f.player);
    // The same call with no tick between now takes a point, 8 to 7. Shearing therefore does not
    // start the pause in which hits are ignored.
    EXPECT_EQ(sheep->CurHealth(), 7);

    // One tick short of the 6000 the sheep was given, so the wool must come back on the very next
    // one.
    f.Tick(5999);
    EXPECT_FALSE(sheep->Wool());
    f.Tick(1);
    EXPECT_TRUE(sheep->Wool());

    f.held.Id = ItemId::Dye;
    // A dye of number 0 colours the wool black, and black is stored as 15. The numbering of dyes
    // and that of wool are not the same.
    f.held.DecorId = 0;
    sheep->ProduceImpact(1, {}, &f.held, DamageType::Player, &f.player);
    EXPECT_EQ(sheep->WoolColor(), ColorId::Black);
    EXPECT_EQ(f.taken, 1);
    EXPECT_EQ(sheep->ToRecord().AdditionalData()->at(1), 15);
}

TEST(CreatureTest, AWoolColourOutsideTheSixteenIsRefusedAndSaidWhetherStoredOrSet) {
    EntityFixture f;
    // Must exist before the sheep is spawned, because the first message is written while the
    // stored data is being read.
    test::LogCapture log;
    auto* sheep =
        f.Spawn<Sheep>(EntityId::Sheep, 4, 4,
                       std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{0, 20, 6000}));
    ASSERT_NE(sheep, nullptr);
    // A stored colour of 20 does not make the spawn fail: the sheep falls back to white and the
    // message names the value.
    EXPECT_EQ(sheep->WoolColor(), ColorId::White);
    EXPECT_EQ(log.Count("Setting incorrect wool color! Value - 20"), 1);
    sheep->SetWoolColor(ColorId::Red);
    // 16 is the first number past the sixteen colours, 0 to 15. Being refused, it leaves the red
    // set just before in place, stored as 14.
    sheep->SetWoolColor(static_cast<ColorId>(16));
    EXPECT_EQ(sheep->WoolColor(), ColorId::Red);
    EXPECT_EQ(sheep->ToRecord().AdditionalData()->at(1), 14);
    EXPECT_EQ(log.Count("Setting incorrect wool color! Value - 16"), 1);
}

// Follows an array of stored numbers through the sheep's setters: values out of range are brought
// into it, missing ones are filled in, and the sheep gives back a full array of three.
TEST(CreatureTest, NewWoolValuesAreTakenThroughTheSettersAndAShortArrayIsFilledUp) {
    EntityFixture f;
    auto* sheep = f.Spawn<Sheep>(EntityId::Sheep, 4, 4);
    ASSERT_NE(sheep, nullptr);
    int told = 0;
    auto listening = static_cast<IEntity&>(*sheep).SubscribeAdditionalDataChanged([&] { ++told; });
    struct Case {
        std::vector<std::int32_t> data;
        bool wool;
        ColorId colour;
        int timeToWool;
        std::vector<std::int32_t> stored;
    };
    // In the first row 256 has a low byte of 0, so the sheep is woolly and 0 is stored. In the
    // second, -1 is no valid time and becomes the default. In the third, the missing colour
    // becomes 0 and the missing time the default.
    const Case cases[] = {
        {{256, 3, 17}, true, ColorId::Lightblue, 17, {0, 3, 17}},  // only the low byte counts
        {{1, 14, -1}, false, ColorId::Red, Sheep::_timeToWoolValue, {1, 14, Sheep::_timeToWoolValue}},
        {{1}, false, ColorId::White, Sheep::_timeToWoolValue, {1, 0, Sheep::_timeToWoolValue}},
    };
    for (const Case& c : cases) {
        // Set back for each row, so that the three calls counted below belong to this row alone.
        // The count stays three for the one-number array too, as filled-in values also pass
        // through the setters.
        told = 0;
        sheep->SetAdditionalData(c.data);
        sheep->AdditionalDataChanged();
        EXPECT_EQ(sheep->Wool(), c.wool) << c.data.size();
        EXPECT_EQ(sheep->WoolColor(), c.colour) << c.data.size();
        EXPECT_EQ(sheep->TimeToWool(), c.timeToWool) << c.data.size();
        EXPECT_EQ(sheep->AdditionalData(), c.stored) << c.data.size();
        EXPECT_EQ(told, 3) << "each setter tells the listeners";
    }
}

// A fuse has two ways to start, and they end differently. One started by a player being near goes
// out when the player leaves; one lit with flint and steel burns to its end.
TEST(CreatureTest, ACreeperNextToThePlayerBlowsUpThirtyTicksLaterAndGoesOutWhenLeftAlone) {
    EntityFixture f;
    auto* creeper = f.Spawn<Creeper>(EntityId::Creeper, 4, 4);
    ASSERT_NE(creeper, nullptr);
    f.Tick(2);
    // Near enough to set the creeper off without touching it.
    f.player.position = creeper->TrPosition() + glm::vec3(1.2f, 0.4f, 0);
    f.Tick(3);
    // After three ticks the creeper may have been caught at different stages. A burning fuse, a
    // counter already below its start, or the fuse's action in place each count as begun.
    ASSERT_TRUE(creeper->IsFuseBurning() || creeper->FuseCounter() < Creeper::DEFAULT_FUSE_TIME ||
                dynamic_cast<DelegateCreatureAction*>(creeper->ActiveAction()) != nullptr);
    // The player walks away: the fuse goes out and the counter is back to 30.
    f.player.position = creeper->TrPosition() + glm::vec3(8, 0.4f, 0);
    f.Tick(1);
    // The counter is set back in full and not merely stopped, so a later approach has the whole 30
    // ticks again.
    EXPECT_EQ(creeper->FuseCounter(), Creeper::DEFAULT_FUSE_TIME);
    EXPECT_TRUE(f.blasts.empty());

    // Lit with flint and steel it burns down wherever the player is and goes off with power 1.5 (Easy).
    f.held.Id = ItemId::Flint_and_Steel;
    creeper->ProduceImpact(1, {}, &f.held, DamageType::Player, &f.player);
    // Flint and steel is a use and not a blow, so health stays at 20.
    EXPECT_EQ(creeper->CurHealth(), 20);
    f.player.position = creeper->TrPosition() + glm::vec3(30, 0.4f, 0);
    // Two ticks more than the fuse's length, to allow for the tick in which it is taken up.
    f.Tick(Creeper::DEFAULT_FUSE_TIME + 2);
    ASSERT_EQ(f.blasts.size(), 1u);
    EXPECT_FLOAT_EQ(f.blasts[0].power, 1.5f);
    EXPECT_TRUE(f.manager.Entities().empty());
    EXPECT_TRUE(f.loot.empty());  // a blast is no death
    // The creeper leaves without dying, so it gives no loot, yet it has to be taken off the mob
    // count like one that died.
    EXPECT_EQ(f.manager.MobCounter(), 0);
}

// Runs one scene twice, with the fuse started in each of its two ways. After 10 ticks of burning
// the creeper takes an ordinary blow, and what becomes of the counter depends on how it was lit.
TEST(CreatureTest, ABlowOnABurningCreeperPutsItsFuseOutAndSendsItAfterThePlayerAgainUnlessItWasLit) {
    for (const bool lit : {false, true}) {
        SCOPED_TRACE(lit ? "lit with flint and steel" : "lit by a player nearby");
        EntityFixture f;
        auto* creeper = f.Spawn<Creeper>(EntityId::Creeper, 4, 4);
        ASSERT_NE(creeper, nullptr);
        f.Tick(2);
        f.player.position = creeper->TrPosition() + glm::vec3(1.2f, 0.4f, 0);
        if (lit) {
            f.held.Id = ItemId::Flint_and_Steel;
            creeper->ProduceImpact(1, {}, &f.held, DamageType::Player, &f.player);
            // Empties the hand again once the fuse is lit, so that nothing later in the run acts
            // with the lighter still held.
            f.held.Id = ItemId::Void;
        }
        f.Tick(10);
        ASSERT_LT(creeper->FuseCounter(), Creeper::DEFAULT_FUSE_TIME);
        // The counter just before the blow. It tells a fuse that burns on, which stays at or below
        // this value, from one that was set back to its start.
        const int left = creeper->FuseCounter();
        creeper->ProduceImpact(1, {1, 0, 0}, nullptr, DamageType::Player, &f.player);
        f.Tick(1);
        if (lit) {
            // A lit fuse cannot go out: it burns on from where it was.
            EXPECT_LE(creeper->FuseCounter(), left);
            EXPECT_NE(dynamic_cast<DelegateCreatureAction*>(creeper->ActiveAction()), nullptr);
            // Together with the tick above this is two more than the fuse had left, so the blast
            // must have come by now.
            f.Tick(left + 1);
            EXPECT_EQ(f.blasts.size(), 1u);
            // Skips the check at the end of the loop, which asks for no blast and holds for the
            // other way of lighting alone.
            continue;
        } else {
            EXPECT_EQ(creeper->FuseCounter(), Creeper::DEFAULT_FUSE_TIME);
            EXPECT_NE(dynamic_cast<ChaseAndAttackCreatureAction*>(creeper->ActiveAction()), nullptr);
        }
        EXPECT_TRUE(f.blasts.empty());
    }
}

// The fuse burns as part of an action, and a hazard can put another action in its place. A lit
// fuse has to keep counting through that change, while one started by a player nearby is given up.
TEST(CreatureTest, AFuseTakenOverByAHazardBurnsOnWhenLitAndOtherwiseGoesOut) {
    // Water poured over the creeper's head sends it for the shore, taking its fuse's place.
    const auto flood = [](EntityFixture& f, Creeper& creeper) {
        const Vector3i cell = creeper.NearestPosition();
        // Fills three cells from the feet upwards, for instance y 11, 12 and 13, so that the head
        // is under water as well.
        for (int y = cell.y; y <= cell.y + 2; ++y)
            f.land.Write(cell.x, y, cell.z, BlockData(ItemId::Flowing_Water, 0));
    };
    for (const bool lit : {true, false}) {
        SCOPED_TRACE(lit ? "lit with flint and steel" : "lit by a player nearby");
        EntityFixture f;
        auto* creeper = f.Spawn<Creeper>(EntityId::Creeper, 4, 4);
        ASSERT_NE(creeper, nullptr);
        f.Tick(2);
        if (lit) {
            f.held.Id = ItemId::Flint_and_Steel;
            creeper->ProduceImpact(1, {}, &f.held, DamageType::Player, &f.player);
            // The player is moved far away in this run, so that being near cannot be what keeps
            // the fuse burning.
            f.player.position = creeper->TrPosition() + glm::vec3(30, 0.4f, 0);
        } else {
            f.player.position = creeper->TrPosition() + glm::vec3(1.2f, 0.4f, 0);
        }
        f.Tick(10);
        ASSERT_LT(creeper->FuseCounter(), Creeper::DEFAULT_FUSE_TIME);
        const int left = creeper->FuseCounter();
        flood(f, *creeper);
        if (lit) {
            // It cannot go out: the counter goes on from where it was and the blast comes on time.
            f.Tick(left - 1);
            EXPECT_TRUE(f.blasts.empty());
            // Narrows the blast down to two ticks. With 20 left there must be none after 19 ticks
            // and one after 21.
            f.Tick(2);
            EXPECT_EQ(f.blasts.size(), 1u);
        } else {
            // Its next frame finds the water and the tick after sends it off, the fuse gone out.
            for (int i = 0; i < 5 && creeper->FuseCounter() < Creeper::DEFAULT_FUSE_TIME; ++i) f.Tick();
            // The loop above stops as soon as the counter is back at its start, within five ticks.
            // The action then has to be another one and no blast may have happened.
            EXPECT_EQ(creeper->FuseCounter(), Creeper::DEFAULT_FUSE_TIME);
            EXPECT_EQ(dynamic_cast<DelegateCreatureAction*>(creeper->ActiveAction()), nullptr);
            EXPECT_TRUE(f.blasts.empty());
        }
    }
}

// The stored number of a chicken is the ticks until its next egg. One bird gets a countdown of 2,
// the other none and so draws its own.
TEST(CreatureTest, AChickenLaysAnEggWhenItsCountdownRunsOutAndStartsANewOne) {
    EntityFixture f;
    auto* fresh = f.Spawn<Chicken>(EntityId::Chicken, 8, 8);
    auto* due = f.Spawn<Chicken>(EntityId::Chicken, 4, 4,
                                 std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{2}));
    ASSERT_NE(fresh, nullptr);
    ASSERT_NE(due, nullptr);
    // With at least 6000 ticks to go, this bird cannot lay during the two ticks below, so the
    // single egg found there comes from the other one.
    EXPECT_GE(fresh->EggLay(), 6000);
    EXPECT_LE(fresh->EggLay(), 11999);
    f.Tick(1);
    EXPECT_TRUE(f.stacks.empty());
    f.Tick(1);
    ASSERT_EQ(f.stacks.size(), 1u);
    EXPECT_EQ(f.stacks[0].item, ItemId::Egg);
    EXPECT_EQ(f.stacks[0].count, 1);
    // Laying draws a new countdown from the same range at once; left at zero, it would bring an
    // egg on every tick.
    EXPECT_GE(due->EggLay(), 6000);
    EXPECT_LE(due->EggLay(), 11999);
    // The countdown is what a reload brings back.
    EXPECT_EQ(due->ToRecord().AdditionalData()->at(0), due->EggLay());
}

TEST(CreatureTest, AFallHurtsAPigButNotAChickenNorAPigLandingOnHay) {
    EntityFixture f;
    f.hasPlayer = false;
    // A field of hay wide enough for a pig that wanders while it falls.
    for (int x = -10; x <= -1; ++x)
        for (int z = 0; z <= 9; ++z) f.land.Write(x, 10, z, BlockData(ItemId::Hay_Bale, 0));
    // Spawns from a record so that the height can be chosen. From y 22 down to the floor's feet
    // cell at y 11 is a fall of 11 blocks.
    const auto drop = [&](EntityId id, int x) {
        EntityData record;
        record.SetId(id);
        record.SetPos({x, 22, 4});
        Entity* entity = f.manager.ObligateSpawn(f.land.At(x, 4), record, false);
        f.manager.RunPendingInsertions();
        return dynamic_cast<LivingCreature*>(entity);
    };
    // All three fall side by side in one world, on stone at x 4 and 10 and on hay round x -6.
    LivingCreature* pig = drop(EntityId::Pig, 4);
    LivingCreature* chicken = drop(EntityId::Chicken, 10);
    LivingCreature* onHay = drop(EntityId::Pig, -6);
    ASSERT_NE(pig, nullptr);
    ASSERT_NE(chicken, nullptr);
    ASSERT_NE(onHay, nullptr);
    // Waits for the pig on stone to be hurt, which marks its landing, with a cap of 100 ticks. The
    // 20 ticks after it let the others come down.
    for (int i = 0; i < 100 && pig->CurHealth() == pig->MaxHealth(); ++i) f.Tick(1);
    f.Tick(20);
    EXPECT_LT(pig->CurHealth(), pig->MaxHealth());
    // Makes sure the pig is down before its health is judged; one still in the air would not have
    // been hurt yet. On hay a fifth of 8 is 1.6, cut to 1.
    EXPECT_LE(onHay->Position().y, 12);
    // Eleven blocks: eight points on stone, a fifth of that (cut to whole points) on hay.
    EXPECT_EQ(onHay->CurHealth(), onHay->MaxHealth() - 1);
    EXPECT_LE(chicken->Position().y, 12);  // it has come down too
    EXPECT_EQ(chicken->CurHealth(), chicken->MaxHealth());
}

TEST(CreatureTest, ACreatureFallingThroughAHoleInTheFloorIsHeldAtTheWorldsBottom) {
    EntityFixture f;
    f.hasPlayer = false;
    // The shaft is three cells wide each way, so the chicken can drift on the way down without
    // catching on a wall. It is open from the floor at y 10 down to y 0.
    for (int x = 3; x <= 5; ++x)
        for (int z = 3; z <= 5; ++z)
            for (int y = 0; y <= 10; ++y) f.land.Write(x, y, z, BlockDatas::AirBlock);
    // A chicken takes no harm from a fall, so it reaches the bottom alive and what holds it there
    // can be seen.
    auto* chicken = f.Spawn<LivingCreature>(EntityId::Chicken, 4, 4);
    ASSERT_NE(chicken, nullptr);
    for (int i = 0; i < 200 && chicken->TrPosition().y > 1; ++i) f.Tick(1);
    f.Tick(20);
    // The 20 ticks after the fall show that the body rests at y 1 and is not passing through. It
    // must also still be a live member of the world and not have been disposed of.
    EXPECT_FLOAT_EQ(chicken->TrPosition().y, 1.0f);
    EXPECT_FALSE(chicken->IsCached());
    EXPECT_EQ(f.manager.Entities().size(), 1u);
}

TEST(CreatureTest, ABucketMilksACowAndAPigEatsWhatItIsGiven) {
    struct Case {
        EntityId kind;
        ItemId held;
        bool creative;
        bool used;  // a use, not a blow
        int taken;  // from the stack in hand
        bool milk;  // a milk bucket handed over
    };
    // In creative the use still takes the place of the blow, but nothing leaves the hand and no
    // milk bucket is given. An item the animal has no use for makes it an ordinary blow that costs
    // health.
    const Case cases[] = {
        {EntityId::Cow, ItemId::Bucket, false, true, 1, true},
        {EntityId::Cow, ItemId::Bucket, true, true, 0, false},
        {EntityId::Cow, ItemId::Wheat, false, false, 0, false},
        {EntityId::Pig, ItemId::Carrot_Item, false, true, 1, false},
        {EntityId::Pig, ItemId::Golden_Carrot, false, true, 1, false},  // eaten, though it does not draw it
        {EntityId::Pig, ItemId::Baked_Potato, true, true, 0, false},
        {EntityId::Pig, ItemId::Wheat, false, false, 0, false},
        {EntityId::Pig, ItemId::Bucket, false, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.kind)) + " given " + std::to_string(static_cast<int>(c.held)));
        EntityFixture f;
        f.player.creative = c.creative;
        auto* body = f.Spawn<LivingCreature>(c.kind, 4, 4);
        ASSERT_NE(body, nullptr);
        f.held.Id = c.held;
        body->ProduceImpact(1, {}, &f.held, DamageType::Player, &f.player);
        // Full health is what tells a use from a blow, since each blow here would take a point.
        EXPECT_EQ(body->CurHealth() == body->MaxHealth(), c.used);
        EXPECT_EQ(f.taken, c.taken);
        ASSERT_EQ(f.given.size(), c.milk ? 1u : 0u);
        if (c.milk) {
            EXPECT_EQ(f.given[0].item, ItemId::Milk_Bucket);
            EXPECT_EQ(f.given[0].count, 1);
        }
    }
    // Wheat draws a cow from 10 cells away, but not a pig, which follows only within 8.
    for (const EntityId kind : {EntityId::Cow, EntityId::Pig}) {
        // Each animal is offered something it likes, so the distance alone decides: 10 cells are
        // within the cow's range and outside the pig's 8.
        EntityFixture f;
        auto* body = f.Spawn<LivingCreature>(kind, 4, 4);
        ASSERT_NE(body, nullptr);
        f.held.Id = kind == EntityId::Cow ? ItemId::Wheat : ItemId::Carrot_Item;
        f.Tick(2);
        f.player.position = body->TrPosition() + glm::vec3(10, 0.4f, 0.3f);
        f.Tick(2);
        EXPECT_EQ(dynamic_cast<FollowItemCreatureAction*>(body->ActiveAction()) != nullptr,
                  kind == EntityId::Cow)
            << ToString(kind);
    }
}

// Run once for each value of the string handed over at the spawn. That string must come out as the
// blast's causer unchanged.
TEST(CreatureTest, PrimedTntCountsItsFuseDownAndExplodesWithPowerFourCausedByWhoeverLitIt) {
    for (const std::string owner : {"", "player-7"}) {
        EntityFixture f;
        auto* tnt = f.Spawn<PrimedTNT>(
            EntityId::PrimedTNT, 4, 4,
            std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{80}), owner);
        ASSERT_NE(tnt, nullptr);
        // A fuse of 80 has 1 left after 79 ticks and goes off on the 80th, after which the body is
        // gone from the world.
        f.Tick(79);
        EXPECT_EQ(tnt->FuseLeft(), 1);
        EXPECT_TRUE(f.blasts.empty());
        f.Tick(1);
        ASSERT_EQ(f.blasts.size(), 1u);
        EXPECT_FLOAT_EQ(f.blasts[0].power, 4);
        EXPECT_EQ(f.blasts[0].causer, owner);
        EXPECT_TRUE(f.manager.Entities().empty());
    }
}

TEST(CreatureTest, ALitTntFlashesPureRedAndWhiteTenTicksEachWhateverTheLightOfItsCell) {
    EntityFixture f;
    engine::Stage stage;
    DrawBodiesOn<EntityGo>(f, stage);
    // A dark cell: a light tint would grey the white.
    for (int y = 11; y < 14; ++y) f.land.At(4, 4).SetLight(Chunk::Index(4, y, 4), 0, 1);
    auto* tnt =
        f.Spawn<PrimedTNT>(EntityId::PrimedTNT, 4, 4,
                           std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{80}));
    ASSERT_NE(tnt, nullptr);
    ASSERT_NE(tnt->View(), nullptr);
    const glm::vec4 red(1, 0, 0, 1), white(1, 1, 1, 1);
    std::uint64_t frame = 0;
    // Stops at 79, because the fuse of 80 goes off on the next tick and the body and its view
    // would be gone.
    for (int tick = 1; tick <= 79; ++tick) {
        f.Tick(1);
        // One frame of a twentieth of a second follows each tick, which keeps the stage's clock in
        // step with the fuse.
        stage.RunFrame(engine::FrameTime{frame, 1.0f / 20, frame / 20.0});
        ++frame;
        // Red from the 1st tick, white from the 11th, red again from the 21st ...
        const glm::vec4 expected = ((tick - 1) / 10) % 2 == 0 ? red : white;
        // Tick 10 gives 9 / 10 = 0, even, so red; tick 11 gives 1, odd, so white; tick 21 gives 2
        // and red again.
        ASSERT_EQ(tnt->View()->BodyColour(), expected) << "tick " << tick;
    }
}

// Views are used again for later bodies, so a pose left on the model by one life must not shift
// the next. The factory builds a model whose root is already out of place and hands it out as the
// pool would.
TEST(CreatureTest, ASpidersViewPutsItsModelsRootBackAtTheCentreForEachLife) {
    EntityFixture f;
    engine::Stage stage;
    stage.CreateObject("EntitiesContainer").AddComponent<EntityGOUpdater>();
    // Filled in by the factory when the spider is spawned, so it also tells whether the factory
    // was called.
    engine::Transform* root = nullptr;
    EntityServices services = f.manager.Services();
    services.MakeView = [&stage, &root](EntityId kind) {
        auto material = engine::Material::Create(nullptr, nullptr);
        auto& object = stage.CreateObject("Entity");
        auto& model = stage.CreateObject("Model", &object);
        // The root sits under the model, which sits under the view's object. The tree has to be
        // complete before the view is added and taken from the pool.
        root = &stage.CreateObject("Root", &model).GetTransform();
        // What a previous life's animation left.
        root->SetLocalPosition({0, 0.4f, -0.2f});
        auto* view = &object.AddComponent<EntityGo>(kind, material, material->Clone());
        view->OnGetFromPool();
        return view;
    };
    f.manager.SetServices(services);
    auto* spider = f.Spawn<Spider>(EntityId::Spider, 4, 4);
    ASSERT_NE(spider, nullptr);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->LocalPosition(), glm::vec3(0));
    EXPECT_TRUE(spider->View()->Object().ActiveSelf());
}

// Two zombies stand on one line along x with a gap between them. Reach depends on that distance
// and on what fills the feet's line, and the rows with a raised floor show that heights are taken
// from the bodies.
TEST(CreatureTest, AStrikeReachesItsTargetUnlessASolidBlockStandsInTheWayAtFeetHeightOnAnyFloor) {
    struct Case {
        int ground;  // the feet's cell: 11 on the fixture's floor, 12 on a raised one
        int gap;     // cells between the two bodies along x
        int wallAt;  // 0: no wall; else its height above the feet (0-based + 1)
        bool reachable;
        bool ghost = false;  // the wall is the shown ghost of a blueprint site
        bool grass = false;  // tall grass in the first cell of the gap, the wall in the last
    };
    // A gap of 2 puts the bodies 3 apart, just within twice 1.5, while a gap of 3 puts them 4
    // apart and out of reach. The rows with grass need a gap of 2, as with 1 the grass would
    // overwrite the wall.
    const Case cases[] = {
        {11, 1, 0, true},
        {12, 1, 0, true},  // nothing in the way
        {11, 1, 1, false},
        {12, 1, 1, false},  // a wall one block high, whatever the floor's height
        {11, 1, 2, true},
        {12, 1, 2, true},                // a block over the gap: the feet's line is open
        {11, 3, 0, false},               // beyond twice the reach of 1.5
        {11, 1, 1, true, true},          // a blueprint's ghost stops no blow
        {11, 2, 0, true, false, true},   // grass alone stops no blow
        {11, 2, 1, false, false, true},  // nor does it hide the wall behind it
    };
    for (const Case& c : cases) {
        EntityFixture f;
        // Lays stone over the whole column at y 11, which raises the feet's cell to y 12.
        if (c.ground == 12)
            for (int x = 0; x < 16; ++x)
                for (int z = 0; z < 16; ++z) f.land.Write(x, 11, z, Stone());
        const int ax = 4, bx = ax + 1 + c.gap;
        BlockData wall = Stone();
        wall.SetIsBlueprint(c.ghost);
        wall.SetIsVisible(c.ghost);
        // The wall goes in the last cell of the gap. For ground 11, a `wallAt` of 1 gives y 11,
        // level with the feet, and 2 gives y 12, above them.
        if (c.wallAt > 0) f.land.Write(ax + c.gap, c.ground + c.wallAt - 1, 4, wall);
        if (c.grass) f.land.Write(ax + 1, c.ground, 4, BlockDatas::TallGrassBlock);
        auto spawn = [&](int x) {
            EntityData record;
            record.SetId(EntityId::Zombie);
            record.SetPos({x, c.ground, 4});
            Entity* body = f.manager.ObligateSpawn(f.land.At(x, 4), record, false);
            f.manager.RunPendingInsertions();
            return dynamic_cast<LivingCreatureAggressive*>(body);
        };
        LivingCreatureAggressive* a = spawn(ax);
        LivingCreatureAggressive* b = spawn(bx);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        // No tick is run after the spawns, so both bodies are still in the cells the row chose.
        EXPECT_EQ(a->CanReachTarget(*b), c.reachable)
            << "floor " << c.ground << ", gap " << c.gap << ", wall at " << c.wallAt
            << (c.ghost ? " (ghost)" : "") << (c.grass ? " (grass)" : "");
    }
}

TEST(CreatureTest, AFallingChickenBeatsItsWingsAndFoldsThemInEveryOtherPose) {
    EntityFixture f;
    engine::RenderScene scene;
    engine::Stage stage;
    std::string error;
    EntityPrefab prefab;
    // The smallest controller that will do: three switches and one state with no motion. The test
    // reads the switches that the view sets, so no model or clip is needed.
    prefab.controller = engine::AnimatorController::Parse(
        R"({"parameters": {"IsRunning": "bool", "IsDead": "bool", "Wings": "bool"},
            "layers": [{"states": {"Idle": {}}}]})",
        error);
    ASSERT_TRUE(prefab.controller) << error;
    EntityServices services = f.manager.Services();
    // The factory holds the stage, the scene and the prefab by reference, so all three have to
    // outlive the spawn.
    services.MakeView = [&](EntityId kind) { return EntityGo::Make(stage, scene, prefab, kind); };
    f.manager.SetServices(services);
    auto* chicken = f.Spawn<Chicken>(EntityId::Chicken, 4, 4);
    ASSERT_NE(chicken, nullptr);
    ASSERT_NE(chicken->View(), nullptr);
    const engine::SceneObject* model = chicken->View()->Object().FindChild("Model");
    ASSERT_NE(model, nullptr);
    const auto* animator = model->GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    chicken->PlayAnimation(AnimantionType::Fall);
    EXPECT_TRUE(animator->GetBool("Wings"));
    EXPECT_FALSE(animator->GetBool("IsRunning")) << "a falling chicken flutters, it does not run";
    for (const AnimantionType pose : {AnimantionType::Walk, AnimantionType::Idle, AnimantionType::Dead}) {
        // Each pose is entered from falling, so every round starts with the wings beating and the
        // check cannot pass on wings already folded.
        chicken->PlayAnimation(AnimantionType::Fall);
        chicken->PlayAnimation(pose);
        EXPECT_FALSE(animator->GetBool("Wings")) << static_cast<int>(pose);
    }
    // Dead is the last pose of the loop, so its switch is still on here.
    EXPECT_TRUE(animator->GetBool("IsDead"));
}

TEST(CreatureTest, ABodyIsDrawnFromItsFirstTickOnlyWhenTheCameraCanSeeIt) {
    EntityFixture f;
    engine::Stage stage;
    EntityServices services = f.manager.Services();
    services.MakeView = [&stage](EntityId kind) {
        auto material = engine::Material::Create(nullptr, nullptr);
        return &stage.CreateObject("Entity").AddComponent<EntityGo>(kind, material, material->Clone());
    };
    // The camera stands to the north of the land, looking further north.
    services.GetCamera = [] {
        // The camera stands at z 50 and both animals are at a lower z, behind it. The cow at z 31
        // is shown for being 19 blocks away, under the 20 within which the direction of view does
        // not matter.
        EntityServices::Camera camera;
        camera.Position = {4, 12, 50};
        return std::optional<EntityServices::Camera>(camera);
    };
    f.manager.SetServices(services);
    auto* behind = f.Spawn<LivingCreature>(EntityId::Pig, 4, 4);  // 46 blocks behind the camera
    auto* near = f.Spawn<LivingCreature>(EntityId::Cow, 4, 31);   // 19 blocks away
    ASSERT_NE(behind, nullptr);
    ASSERT_NE(near, nullptr);
    // The view exists from the spawn on, but it stays hidden until the first tick has compared the
    // body with the camera.
    ASSERT_NE(behind->View(), nullptr);
    EXPECT_FALSE(behind->View()->Shown()) << "hidden until the camera sees it";
    f.Tick(1);
    EXPECT_FALSE(behind->IsVisible());
    EXPECT_FALSE(behind->View()->Shown());
    EXPECT_TRUE(near->IsVisible());
    EXPECT_TRUE(near->View()->Shown());
}

// Each event adds exactly one entry to the list of sounds, with the kind that made it. The two
// ticks beforehand must stay silent, or the first count would already be off.
TEST(CreatureTest, CreaturesCryWhenHurtOrAttackingAndFizzWhenLit) {
    EntityFixture f;
    auto* pig = f.Spawn<LivingCreature>(EntityId::Pig, 4, 4);
    auto* creeper = f.Spawn<Creeper>(EntityId::Creeper, -4, -4);
    ASSERT_NE(pig, nullptr);
    ASSERT_NE(creeper, nullptr);
    f.Tick(2);

    pig->ProduceImpact(2, {}, nullptr, DamageType::Mob);
    ASSERT_EQ(f.sounds.size(), 1u);
    EXPECT_EQ(f.sounds[0].kind, EntityId::Pig);
    EXPECT_EQ(f.sounds[0].sound, SoundType::Hurt);
    f.held.Id = ItemId::Flint_and_Steel;
    creeper->ProduceImpact(1, {}, &f.held, DamageType::Player, &f.player);
    ASSERT_EQ(f.sounds.size(), 2u);
    EXPECT_EQ(f.sounds[1].kind, EntityId::Creeper);
    EXPECT_EQ(f.sounds[1].sound, SoundType::Fuse);
}

// Raises the movement signal by hand instead of letting the body move, so each row is one pose,
// one write and the pose that results. No tick runs in between, so nothing else can change the
// pose.
TEST(CreatureTest, EachMovementWriteWalksFallsOrStopsTheBodyButAnAttackOrDeathPoseHolds) {
    EntityFixture f;
    auto* pig = f.Spawn<LivingCreature>(EntityId::Pig, 4, 4);
    ASSERT_NE(pig, nullptr);
    EXPECT_EQ(pig->AnimationType(), AnimantionType::Idle);
    struct Write {
        bool moving, vertical;
        AnimantionType before, after;
    };
    const Write writes[] = {
        {false, false, AnimantionType::Idle, AnimantionType::Idle},  // an idling body is not set back to stop
        {true, false, AnimantionType::Idle, AnimantionType::Walk},
        {false, true, AnimantionType::Walk, AnimantionType::Fall},
        {false, false, AnimantionType::Fall, AnimantionType::Stop},
        {true, false, AnimantionType::Attack, AnimantionType::Attack},
        {false, true, AnimantionType::Dead, AnimantionType::Dead},
    };
    for (const Write& w : writes) {
        // Puts the pose in place directly before each write, so the rows do not depend on one
        // another.
        pig->SetAnimationType(w.before);
        pig->OnMovingState.Raise(w.moving, w.vertical);
        EXPECT_EQ(pig->AnimationType(), w.after) << w.moving << w.vertical << static_cast<int>(w.before);
    }
}

TEST(CreatureTest, AnAttackPoseHoldsForItsSecondsFromTheLastAttack) {
    // A tick is 0.05 s of engine time here: the pose holds 0.9 s, counted again from a second attack.
    EntityFixture f;
    auto* pig = f.Spawn<LivingCreature>(EntityId::Pig, 4, 4);
    ASSERT_NE(pig, nullptr);
    pig->PlayAnimation(AnimantionType::Attack);
    f.Tick(10);
    // The second attack comes half a second after the first and must begin the hold anew.
    pig->PlayAnimation(AnimantionType::Attack);
    f.Tick(17);  // 1.35 s after the first attack
    // 17 ticks are 0.85 s since the second attack, just short of 0.9. Counted from the first, the
    // hold would have ended long ago.
    EXPECT_EQ(pig->AnimationType(), AnimantionType::Attack);
    // Brings it to 21 ticks, or 1.05 s, since the second attack, which is past the hold.
    f.Tick(4);
    EXPECT_NE(pig->AnimationType(), AnimantionType::Attack);
}

// A body that leaves the world is kept for another life, so it must not hold on to its column, its
// cell or its view.
TEST(CreatureTest, ADisposedBodyForgetsItsColumnAndCellAndHandsItsViewBack) {
    EntityFixture f;
    engine::Stage stage;
    // Takes over ownership of the returned body. That keeps `cow` valid, so its fields can still
    // be read after it has left the world.
    std::vector<std::unique_ptr<Entity>> pool;
    std::vector<EntityGo*> released;
    EntityServices services = f.manager.Services();
    services.MakeView = [&stage](EntityId kind) {
        auto material = engine::Material::Create(nullptr, nullptr);
        return &stage.CreateObject("Entity").AddComponent<EntityGo>(kind, material, material->Clone());
    };
    services.ReleaseView = [&released](EntityGo* view) { released.push_back(view); };
    services.ReturnBody = [&pool](std::unique_ptr<Entity> body) { pool.push_back(std::move(body)); };
    f.manager.SetServices(services);
    auto* cow = f.Spawn<LivingCreature>(EntityId::Cow, 4, 4);
    ASSERT_NE(cow, nullptr);
    f.Tick(1);
    // Kept now, because the body's own pointer is null after the disposal and this one is needed
    // to recognise the view handed back.
    EntityGo* view = cow->View();
    ASSERT_NE(view, nullptr);
    // Makes sure that there is a visible state to be cleared later.
    ASSERT_TRUE(cow->IsVisible());
    f.manager.DisposeEntity(*cow, true);
    f.Tick(1);
    ASSERT_EQ(pool.size(), 1u);
    EXPECT_EQ(pool[0].get(), cow);
    EXPECT_TRUE(cow->IsCached());
    EXPECT_EQ(cow->GetChunk(), nullptr);
    EXPECT_EQ(cow->Position(), Vector3i::Undefined);
    EXPECT_FALSE(cow->IsVisible());
    EXPECT_EQ(cow->View(), nullptr);
    EXPECT_EQ(released, std::vector<EntityGo*>{view});
}

// A blink lasts half a second, or 10 ticks. Starting another while it runs is ignored, neither
// adding time nor beginning anew.
TEST(CreatureTest, ABlinkStartedWhileOneRunsEndsWithTheFirst) {
    EntityFixture f;
    auto* pig = f.Spawn<LivingCreature>(EntityId::Pig, 4, 4);
    ASSERT_NE(pig, nullptr);
    f.Tick(1);
    pig->StartBlink();
    f.Tick(6);  // 0.3 s
    ASSERT_TRUE(pig->IsBlinking());
    pig->StartBlink();
    // 11 ticks are 0.55 s since the first start but only 0.25 s since the second, so a blink
    // counted from the second would still be on.
    f.Tick(5);
    EXPECT_FALSE(pig->IsBlinking()) << "half a second after the first";
}

// Three parties write a body's colour: the light, the blink and the blink's end. The blink saves
// the colour it covers, locks the light out and puts the saved one back, and only then may the
// light tint again.
TEST(CreatureTest, AHitBlinkCoversTheLightsColourAndPutsTheSavedOneBackWhileTheLightIsKeptOff) {
    EntityFixture f;
    engine::Stage stage;
    DrawBodiesOn<EntityGo>(f, stage);
    struct Case {
        EntityId kind;
        int x;
        int sky;  // of the body's cells
        glm::vec4 blink;
    };
    const glm::vec4 pink(1, 0.5f, 0.5f, 1), deep(0.3f, 0, 0, 1), red(1, 0, 0, 1);
    // The blink's colour depends on kind and light: under a full sky pink for the pig and red for
    // the sheep, and the same deep red for both in the dark.
    const Case cases[] = {{EntityId::Pig, 2, 15, pink},
                          {EntityId::Pig, 6, 0, deep},
                          {EntityId::Sheep, 10, 15, red},
                          {EntityId::Sheep, 14, 0, deep}};
    for (const Case& c : cases) {
        // Lights the body's whole stack of cells up to y 39, so the result does not hang on which
        // height the view samples.
        for (int y = 0; y < 40; ++y) f.land.At(c.x, 4).SetLight(Chunk::Index(c.x & 15, y, 4), c.sky, 0);
        auto* body = f.Spawn<LivingCreature>(
            c.kind, c.x, 4,
            std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{0, 0, 6000}));
        ASSERT_NE(body, nullptr);
        EntityGo* view = body->View();
        ASSERT_NE(view, nullptr);
        // The view takes its light from the cell it is in, so it has to be placed before
        // `SetLight`; the colour read next is the one the blink must save.
        view->InstantPlace(body->TrPosition());
        view->SetLight();
        const glm::vec4 lit = view->BodyColour();
        body->StartBlink();
        EXPECT_EQ(view->BodyColour(), c.blink) << ToString(c.kind) << " under sky " << c.sky;
        ASSERT_FALSE(body->OldColors.empty());
        EXPECT_EQ(body->OldColors[0], lit);
        // The light changes under the blink: the body keeps its blink and, after it, the saved colour.
        for (int y = 0; y < 40; ++y) f.land.At(c.x, 4).SetLight(Chunk::Index(c.x & 15, y, 4), 15 - c.sky, 8);
        view->SetLight();
        EXPECT_EQ(view->BodyColour(), c.blink) << "the light leaves a blinking body alone";
        // 11 ticks are 0.55 s, just past the blink's half second.
        f.Tick(11);
        ASSERT_FALSE(body->IsBlinking());
        // The colour that returns is the one saved before the light changed, so it is out of date
        // for a moment. The next `SetLight` then replaces it.
        EXPECT_EQ(view->BodyColour(), lit) << "the colour the blink covered comes back";
        EXPECT_FALSE(body->LockMeshRenderers);
        view->SetLight();
        EXPECT_NE(view->BodyColour(), lit) << "and the light tints it again";
    }
}

// A colour set through the setter waits for the next light, while a dye used by the player redraws
// the wool itself. The two differ in the tint too: the cell's own light against a fixed 240.
TEST(CreatureTest, ASheepsNewWoolColourShowsAtItsNextLightAndADyeShowsItAtOnceInTheFlatLight) {
    EntityFixture f;
    engine::Stage stage;
    DrawBodiesOn<EntityGoSheep>(f, stage);
    for (int y = 0; y < 40; ++y) f.land.At(4, 4).SetLight(Chunk::Index(4, y, 4), 0, 9);
    auto* sheep =
        f.Spawn<Sheep>(EntityId::Sheep, 4, 4,
                       std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{0, 0, 6000}));
    ASSERT_NE(sheep, nullptr);
    EntityGo* view = sheep->View();
    ASSERT_NE(view, nullptr);
    view->InstantPlace(sheep->TrPosition());
    view->SetLight();
    const float light = view->Tint() / 255.0f;
    // If the cell's own light gave 240 too, the flat light used by the dye could not be told from
    // it. A block light of 9 with no sky keeps them apart.
    ASSERT_NE(view->Tint(), 240);
    // The expected colour: each channel of the wool's colour times the light as a share of 255,
    // with alpha left at 1.
    auto woolIn = [](float level, ColorId colour) {
        const glm::vec4 c = ColorExtra::ColorMap[static_cast<std::size_t>(colour)];
        return glm::vec4(level * c.r, level * c.g, level * c.b, 1);
    };
    EXPECT_EQ(view->WoolColour(), woolIn(light, ColorId::White));
    sheep->SetWoolColor(ColorId::Red);
    EXPECT_EQ(view->WoolColour(), woolIn(light, ColorId::White)) << "not before the next light";
    view->SetLight();
    EXPECT_EQ(view->WoolColour(), woolIn(light, ColorId::Red));

    f.held.Id = ItemId::Dye;
    f.held.DecorId = 0;
    sheep->ProduceImpact(1, {}, &f.held, DamageType::Player, &f.player);
    ASSERT_EQ(sheep->WoolColor(), ColorId::Black);
    EXPECT_EQ(view->Tint(), 240) << "the flat light of a face turned nowhere";
    EXPECT_EQ(view->WoolColour(), woolIn(240 / 255.0f, ColorId::Black));
}

TEST(CreatureTest, ShearingShowsOnTheViewAtTheMainThreadsNextPassByTheWoolThenHeld) {
    // Uses the sheep's real model, read from the assets folder beside the executable, because the
    // parts that carry wool are found by their names in it.
    const engine::ModelAssets& assets =
        engine::LoadModelAssets(engine::ExecutableDirectory() / "assets" / "models", "Sheep");
    ASSERT_TRUE(assets.model);
    EntityFixture f;
    engine::RenderScene scene;
    engine::Stage stage;
    stage.CreateObject("EntitiesContainer").AddComponent<EntityGOUpdater>();
    EntityServices services = f.manager.Services();
    services.MakeView = [&](EntityId kind) {
        EntityGo* view =
            EntityGo::Make(stage, scene, EntityPrefab{assets.model, assets.controller, assets.texture}, kind);
        view->OnGetFromPool();
        return view;
    };
    f.manager.SetServices(services);
    auto* sheep =
        f.Spawn<Sheep>(EntityId::Sheep, 4, 4,
                       std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{0, 0, 6000}));
    ASSERT_NE(sheep, nullptr);
    ASSERT_NE(sheep->View(), nullptr);
    std::vector<const engine::SceneObject*> wool;
    // The function calls itself for each child, which is why it is held in a `std::function`. It
    // gathers those parts that have a mesh and "Wool" in their name.
    std::function<void(const engine::SceneObject&)> walk = [&](const engine::SceneObject& object) {
        if (object.GetComponent<engine::MeshRenderer>() && object.Name().find("Wool") != std::string::npos)
            wool.push_back(&object);
        for (const engine::Transform* child : object.GetTransform().Children()) walk(child->Owner());
    };
    walk(sheep->View()->Object());
    // Needed for the checks below: `all_of` is true for an empty list, so without any wool found
    // they would pass on nothing.
    ASSERT_FALSE(wool.empty());
    auto shown = [&] {
        return std::all_of(wool.begin(), wool.end(), [](const auto* part) { return part->ActiveSelf(); });
    };
    f.Tick(1);
    ASSERT_TRUE(shown());
    // The setter changes the sheep at once and leaves the view alone until a tick has passed. Code
    // that calls it must not count on the model having changed already.
    sheep->SetWool(false);
    EXPECT_TRUE(shown()) << "not before the main thread's pass";
    f.Tick(1);
    EXPECT_FALSE(shown());
    // Off and on again before the pass shows only the last.
    sheep->SetWool(true);
    sheep->SetWool(false);
    // The last of the three writes leaves the sheep woolly. The pass goes by what the sheep holds
    // then and not by a list of changes.
    sheep->SetWool(true);
    f.Tick(1);
    EXPECT_TRUE(shown());
    // Culled, the wool goes undrawn with the body, and comes back with it.
    auto drawn = [&] {
        return std::all_of(wool.begin(), wool.end(), [](const engine::SceneObject* part) {
            return part->GetComponent<engine::MeshRenderer>()->Enabled();
        });
    };
    // Culling turns the renderers off and leaves the objects active, so two things are read:
    // `drawn` for the renderer and `shown` for the object. Mixing them up would make wool reappear
    // on a shorn sheep after culling.
    sheep->SetMeshRendererVisibility(false, sheep->View(), false);
    EXPECT_FALSE(drawn());
    EXPECT_TRUE(shown()) << "still grown";
    sheep->SetMeshRendererVisibility(true, sheep->View(), false);
    EXPECT_TRUE(drawn());
}

// A body can hand its view a tint directly. That must be a single write and not switch the view
// over for good, so the next sampling has to give the cell's light again.
TEST(CreatureTest, ATintGivenByTheBodyLeavesItsViewSamplingTheLightOfItsCell) {
    EntityFixture f;
    engine::Stage stage;
    DrawBodiesOn<EntityGo>(f, stage);
    for (int y = 0; y < 40; ++y) f.land.At(4, 4).SetLight(Chunk::Index(4, y, 4), 15, 0);
    auto* pig = f.Spawn<LivingCreature>(EntityId::Pig, 4, 4);
    ASSERT_NE(pig, nullptr);
    EntityGo* view = pig->View();
    ASSERT_NE(view, nullptr);
    view->InstantPlace(pig->TrPosition());
    view->SetLight();
    const std::uint8_t sampled = view->Tint();
    // Keeps the sampled value well away from the 40 used below, so that the two cannot be
    // confused.
    ASSERT_GT(sampled, 200);
    pig->SetLight(40, view);  // a puppet's driver tints with its replicated cell
    EXPECT_EQ(view->Tint(), 40);
    view->SetLight();
    EXPECT_EQ(view->Tint(), sampled) << "the view goes on tinting with its own cell";
}

TEST(CreatureTest, ABodyIsShownWithinTwentyNeverPastFortyAndBetweenWhileInViewAndKeptWithoutACamera) {
    EntityFixture f;
    // Held by reference in the service, so changing it here changes what the next check sees
    // without setting the services again.
    std::optional<EntityServices::Camera> camera;
    EntityServices services = f.manager.Services();
    services.GetCamera = [&camera] { return camera; };  // looking along +z, 90 degrees wide
    f.manager.SetServices(services);
    auto* pig = f.Spawn<LivingCreature>(EntityId::Pig, 4, 4);
    ASSERT_NE(pig, nullptr);
    EXPECT_FALSE(pig->IsVisible()) << "hidden until its first check";
    struct Step {
        std::optional<float> ahead;  // how far ahead of the camera the body stands; none: no camera
        bool visible;
    };
    // The order matters, as a check without a camera keeps the last answer: it stays hidden after
    // the -30 and visible after the second 30. At -15 the body is behind the camera but within 20,
    // so it shows; at -30 it does not.
    const Step steps[] = {
        {30, true}, {45, false},          {-15, true}, {-30, false}, {std::nullopt, false},
        {30, true}, {std::nullopt, true},
    };
    for (const Step& step : steps) {
        camera.reset();
        if (step.ahead) {
            camera.emplace();
            // Placed afresh from the body's present position at each step, so the pig's wandering
            // does not add up over the steps.
            camera->Position = pig->TrPosition() - glm::vec3(0, 0, *step.ahead);
        }
        f.Tick(1);
        EXPECT_EQ(pig->IsVisible(), step.visible) << (step.ahead ? *step.ahead : -1000);
    }
}

// Spawned from a record with a rotation and no stored fuse. The rotation is dropped, and the
// default fuse is used up by a single tick.
TEST(CreatureTest, APrimedTntWithoutAFuseGoesOffAtItsFirstTickAndIsNeverTurned) {
    EntityFixture f;
    EntityData record;
    record.SetId(EntityId::PrimedTNT);
    record.SetPos({4, 11, 4});
    record.SetRotation(90);
    auto* tnt = dynamic_cast<PrimedTNT*>(f.manager.ObligateSpawn(f.land.At(4, 4), record, false));
    f.manager.RunPendingInsertions();
    ASSERT_NE(tnt, nullptr);
    EXPECT_FLOAT_EQ(tnt->Rotation(), 0) << "a cube keeps its faces to the axes";
    EXPECT_EQ(tnt->FuseLeft(), PrimedTNT::DEFAULT_FUSE_TIME);
    f.Tick(1);
    EXPECT_EQ(f.blasts.size(), 1u);
}

}  // namespace
}  // namespace vm::test
