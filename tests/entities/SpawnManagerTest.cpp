/*
 * Drives the entity registry through a small test world and checks how bodies are made, counted,
 * listed, pooled and stored. ObligateSpawn makes and counts a body at once, but the body joins its
 * column's list only when the pending insertions run, directly or within a tick. A dispose or the
 * loss of the column takes the body out and lowers the counter of its group. Columns also keep
 * encoded records of their bodies, from which a reloaded column gets them back. The natural
 * spawning tests repeat TrySpawnEntity over all columns and then look at caps, biomes and the
 * distance to the player.
 */
#include "entities/EntityFixture.h"

#include "composition/PrefabManager.h"
#include "core/pool/PoolManager.h"
#include "core/stage/StageEvents.h"
#include "engine/base/Log.h"
#include "entities/hostile/AggressiveFish.h"
#include "entities/hostile/Creeper.h"
#include "entities/peaceful/LivingCreatureWithAttraction.h"
#include "entities/peaceful/Sheep.h"
#include "entities/spawning/EntityKinds.h"
#include "gameplay/building/blueprints/BlueprintEntity.h"
#include "generation/GenerationFixture.h"
#include "generation/population/Biome.h"
#include "generation/population/BiomeGeneratorManager.h"
#include "generation/population/BiomeIds.h"
#include "persistence/SaveManager.h"
#include "persistence/world/GameData.h"

#include <gtest/gtest.h>

#include <set>

namespace vm::test {
namespace {

TEST(SpawnManagerTest, ASpawnIsCountedAtOnceAndJoinsItsColumnOnTheMainThread) {
    EntityFixture f;
    int inited = 0;
    auto connection = f.manager.Inited.Subscribe([&](Entity&) { ++inited; });
    EntityData record;
    record.SetId(EntityId::Zombie);
    record.SetPos({3, 11, 3});
    Chunk& chunk = f.land.At(3, 3);
    // The pointer comes back while the body is still queued, so the counter already reads 1 while
    // the column's list is empty. Only the drain below fills the list and raises Inited.
    Entity* zombie = f.manager.ObligateSpawn(chunk, record, false);
    ASSERT_NE(zombie, nullptr);
    EXPECT_EQ(f.manager.MobCounter(), 1);
    EXPECT_TRUE(f.manager.GetEntities(&chunk).empty());
    // Waiting to join is not dying: nothing that looks at it meanwhile may take it for a corpse.
    EXPECT_FALSE(dynamic_cast<LivingCreature&>(*zombie).IsDead());
    f.manager.RunPendingInsertions();
    EXPECT_EQ(f.manager.GetEntities(&chunk), std::vector<Entity*>{zombie});
    EXPECT_EQ(inited, 1);
    // Kinds without a class make nothing and count nothing.
    record.SetId(EntityId::Horse);
    EXPECT_EQ(f.manager.ObligateSpawn(chunk, record, false), nullptr);
    EXPECT_EQ(f.manager.MobCounter(), 1);
}

TEST(SpawnManagerTest, EachKindIsMadeAsItsOwnClassOrItsPuppetAndAKindWithoutOneIsNamedInTheLog) {
    std::vector<std::string> errors;
    engine::SetLogSink([&](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Error) errors.emplace_back(line);
    });
    const auto horse = SpawnManagerBase::CreateEntity(EntityId::Horse, false);
    const auto zombie = SpawnManagerBase::CreateEntity(EntityId::Zombie, true);
    const auto lion = SpawnManagerBase::CreateEntity(EntityId::Lion, true);
    const auto fish = SpawnManagerBase::CreateEntity(EntityId::AggressiveFish, false);
    const auto fishPuppet = SpawnManagerBase::CreateEntity(EntityId::AggressiveFish, true);
    // The sink holds errors by reference, so it is removed before that vector goes, and before the
    // ASSERT lines, which may leave the test early.
    engine::SetLogSink(nullptr);
    EXPECT_EQ(horse, nullptr);
    // Comparing the whole vector also proves that the four other creations logged no error.
    EXPECT_EQ(errors, std::vector<std::string>{"Unhandled entity: id - Horse"});
    ASSERT_NE(zombie, nullptr);
    EXPECT_TRUE(zombie->IsDummy());
    EXPECT_EQ(zombie->Id(), EntityId::Zombie);
    ASSERT_NE(lion, nullptr);
    EXPECT_TRUE(lion->IsDummy());
    EXPECT_EQ(lion->Id(), EntityId::Lion);
    ASSERT_NE(dynamic_cast<AggressiveFish*>(fish.get()), nullptr);
    EXPECT_FALSE(fish->IsDummy());
    // The fish is the same class live and as a puppet; only IsDummy tells the two apart.
    ASSERT_NE(dynamic_cast<AggressiveFish*>(fishPuppet.get()), nullptr);
    EXPECT_TRUE(fishPuppet->IsDummy());
}

TEST(SpawnManagerTest, ARebuildOfTheWorldKeepsCountingTheCreaturesThatStillStand) {
    // A respawn or a portal detaches the registry while its bodies stand on; their columns count them
    // down as they go, so a count set to 0 here would fall below 0 and lift the spawn limits.
    EntityFixture f;
    // The zombie counts as a mob and the pig as an animal, so one body of each checks both
    // counters separately.
    auto* zombie = f.Spawn(EntityId::Zombie, 3, 3);
    auto* pig = f.Spawn(EntityId::Pig, 5, 5);
    ASSERT_TRUE(zombie && pig);
    f.manager.EventsDetaching();
    EXPECT_EQ(f.manager.MobCounter(), 1);
    EXPECT_EQ(f.manager.AnimalCounter(), 1);
    f.manager.DisposeEntity(*zombie, true);
    f.manager.DisposeEntity(*pig, true);
    EXPECT_EQ(f.manager.MobCounter(), 0);
    EXPECT_EQ(f.manager.AnimalCounter(), 0);
}

TEST(SpawnManagerTest, ARebuiltWorldWakesTheRegistryUntilTheGameIsLeft) {
    EntityFixture f;
    StageEvents stage;
    f.manager.Connect(stage, nullptr);
    f.manager.EventsDetaching();
    EXPECT_FALSE(f.manager.IsActive());
    // Raised by hand in place of a finished world build. The registry must still hear this event
    // after EventsDetaching, or a respawn would leave it asleep.
    f.land.world.StartWorldBuilded.Raise();
    EXPECT_TRUE(f.manager.IsActive()) << "a respawn's new build starts the creatures again";
    f.manager.OnServiceLocatorEjectedGame();
    EXPECT_FALSE(f.manager.IsActive());
    f.land.world.StartWorldBuilded.Raise();
    EXPECT_FALSE(f.manager.IsActive()) << "once the game is left, nothing wakes them";
}

TEST(SpawnManagerTest, WhoeverHoldsABodyHearsWhenTheRegistryLetsGoOfIt) {
    // A network object keeps a pointer to the body it carries; the body is pooled or freed right
    // after this word, by a dispose or by the registry's own end with its world.
    int zombieGone = 0, pigGone = 0;
    // Declared outside the inner block so that the connections are still held while the fixture is
    // destroyed; the pig's report comes only then.
    std::vector<engine::Connection> hooks;
    {
        EntityFixture f;
        auto* zombie = f.Spawn(EntityId::Zombie, 3, 3);
        auto* pig = f.Spawn(EntityId::Pig, 5, 5);
        ASSERT_TRUE(zombie && pig);
        hooks.push_back(zombie->OnDisposed.Subscribe([&] { ++zombieGone; }));
        hooks.push_back(pig->OnDisposed.Subscribe([&] { ++pigGone; }));
        f.manager.DisposeEntity(*zombie, true);
        EXPECT_EQ(zombieGone, 1);
        EXPECT_EQ(pigGone, 0);
    }
    // Nobody disposed the pig, so this report came from the end of the registry. The zombie's
    // count stays at 1 because a body already let go must not report a second time.
    EXPECT_EQ(pigGone, 1);
    EXPECT_EQ(zombieGone, 1);
}

TEST(SpawnManagerTest, ADisposedBodyStartsTheNextLifeOfItsKindWhole) {
    EntityFixture f;
    PoolManager pools(f.land.threads);
    pools.InitEntityCache(EntityId::Zombie, EntityPrefab{});
    pools.InitEntityCache(EntityId::Pig, EntityPrefab{});
    EntityServices services = f.manager.Services();
    services.TakeBody = [&](EntityId kind) { return pools.GetEntity(kind); };
    // Ownership moves into the pool here. The pool keeps the object alive, which is why the test
    // may go on reading its raw pointer after the dispose.
    services.ReturnBody = [&](std::unique_ptr<Entity> body) { pools.Put(std::move(body)); };
    f.manager.SetServices(services);

    auto* zombie = f.Spawn<LivingCreature>(EntityId::Zombie, 3, 3);
    ASSERT_NE(zombie, nullptr);
    // Health 1 and rotation 90 are marks of the first life; if either showed up in the next
    // zombie, the reset of a pooled body would be incomplete.
    zombie->SetCurHealth(1);
    zombie->SetRotation(90);
    f.manager.DisposeEntity(*zombie, true);
    EXPECT_TRUE(zombie->IsCached());
    EXPECT_EQ(f.manager.MobCounter(), 0);

    // Another kind never gets the body; the next zombie does, as new.
    auto* pig = f.Spawn<LivingCreature>(EntityId::Pig, 5, 5);
    ASSERT_NE(pig, nullptr);
    EXPECT_NE(static_cast<void*>(pig), static_cast<void*>(zombie));
    // A different column from the first life's, with negative coordinates, so a position left over
    // from (3, 11, 3) would be noticed.
    auto* next = f.Spawn<LivingCreature>(EntityId::Zombie, -3, -3);
    ASSERT_EQ(next, zombie);
    EXPECT_FALSE(next->IsCached());
    EXPECT_EQ(next->CurHealth(), next->MaxHealth());
    EXPECT_EQ(next->Position(), Vector3i(-3, 11, -3));
    EXPECT_EQ(next->Rotation(), 0.0f);
    EXPECT_EQ(next->Age(), 0);
    // Down to 0 at the dispose and up to 1 here: a reused body is counted like a new one. The pig
    // is in the other counter.
    EXPECT_EQ(f.manager.MobCounter(), 1);
    // A death or disposal left over from the first life could take effect only in a later tick, so
    // a few are run before looking again.
    f.Tick(3);
    EXPECT_FALSE(next->IsDead());
    EXPECT_EQ(f.manager.GetEntities(&f.land.At(-3, -3)), std::vector<Entity*>{next});
}

TEST(SpawnManagerTest, APooledBlueprintGuideLeavesTheLiveSites) {
    // A guide whose column goes waits in its pool for another site; until then no ray or selection box
    // may find it.
    EntityFixture f;
    PoolManager pools(f.land.threads);
    pools.InitEntityCache(EntityId::Blueprint, EntityPrefab{});
    EntityServices services = f.manager.Services();
    services.TakeBody = [&](EntityId kind) { return pools.GetEntity(kind); };
    services.ReturnBody = [&](std::unique_ptr<Entity> body) { pools.Put(std::move(body)); };
    f.manager.SetServices(services);

    // One ghost cell to build at each site, so neither guide finishes at once.
    BlockData ghost(ItemId::Stone, 0);
    ghost.SetIsBlueprint(true);
    f.land.Write(3, 11, 3, ghost);
    f.land.Write(5, 11, 5, ghost);
    auto* site = f.Spawn<BlueprintEntity>(EntityId::Blueprint, 3, 3);
    ASSERT_NE(site, nullptr);
    // ActiveEntities is a static list shared by the whole process, so an exact match also needs
    // the earlier tests to have left no guide in it.
    ASSERT_EQ(BlueprintEntity::ActiveEntities(), std::vector<BlueprintEntity*>{site});
    f.manager.DisposeEntity(*site, true);
    ASSERT_TRUE(site->IsCached()) << "the body is kept by its pool";
    EXPECT_TRUE(BlueprintEntity::ActiveEntities().empty());
    // The same address proves that the pooled body was taken again, and the next check that its
    // second life is listed once, not twice.
    EXPECT_EQ(f.Spawn<BlueprintEntity>(EntityId::Blueprint, 5, 5), site);
    EXPECT_EQ(BlueprintEntity::ActiveEntities(), std::vector<BlueprintEntity*>{site});
}

TEST(SpawnManagerTest, ASpawnForAColumnThatLeftInTheMeantimeIsDroppedAndUncounted) {
    EntityFixture f;
    EntityData record;
    record.SetId(EntityId::Pig);
    record.SetPos({3, 11, 3});
    f.manager.ObligateSpawn(f.land.At(3, 3), record, false);
    f.land.world.DestroyChunk({0, 0});
    f.manager.RunPendingInsertions();
    EXPECT_TRUE(f.manager.Entities().empty());
    // ObligateSpawn had raised this to 1. The drain has to take it back along with the dropped
    // body, or a pig that never appeared would use up a place under the animal cap.
    EXPECT_EQ(f.manager.AnimalCounter(), 0);
}

TEST(SpawnManagerTest, SpawnsWaitForTheCreatureTemplatesAndThoseOfAColumnThatLeftAreDropped) {
    EntityFixture f;
    bool loaded = false;
    // The gate is asked through a reference to loaded, so setting the flag further down opens it
    // without registering anything again.
    f.manager.SetTemplatesLoaded([&] { return loaded; });
    EntityData pig;
    pig.SetId(EntityId::Pig);
    pig.SetPos({3, 11, 3});
    EntityData cow = pig;
    cow.SetId(EntityId::Cow);
    cow.SetPos({-13, 11, 3});
    f.manager.SpawnEntity(f.land.At(3, 3), pig, MobType::None, false);
    f.manager.SpawnEntity(f.land.At(-13, 3), cow, MobType::None, false);
    f.Tick(3);
    EXPECT_TRUE(f.manager.Entities().empty());
    EXPECT_EQ(f.manager.HeldCount(), 2u);
    // A held request is not yet a counted body, unlike one made by ObligateSpawn; the counter
    // rises only when the pig is really created.
    EXPECT_EQ(f.manager.AnimalCounter(), 0);
    // The argument is the column's corner in blocks, not a column index: x = -13 lies in the
    // column from -16 to -1, so this removes the cow's column and leaves the pig's.
    f.land.world.DestroyChunk({-16, 0});
    loaded = true;
    f.Tick(2);
    ASSERT_EQ(f.manager.Entities().size(), 1u);
    EXPECT_EQ(f.manager.Entities().front()->Id(), EntityId::Pig);
    EXPECT_EQ(f.manager.HeldCount(), 0u);
    EXPECT_EQ(f.manager.AnimalCounter(), 1);
}

TEST(SpawnManagerTest, ABodyCrossingAColumnBorderMovesToTheNewColumnAndBothKeepTheirRecords) {
    EntityFixture f;
    auto* pig = f.Spawn<LivingCreature>(EntityId::Pig, 14, 4);
    Chunk& west = f.land.At(0, 0);
    Chunk& east = f.land.At(16, 0);
    f.Tick(1);
    ASSERT_EQ(pig->GetChunk(), &west);
    EXPECT_EQ(west.Entities(), std::vector<Entity*>{pig});
    // Columns are 16 blocks wide, so the border is at x = 16 and 17.2 falls in the second row of
    // cells of the east column.
    pig->SetTrPosition({17.2f, 11, 4});
    f.Tick(1);
    EXPECT_EQ(pig->GetChunk(), &east);
    EXPECT_TRUE(west.Entities().empty());
    EXPECT_EQ(east.Entities(), std::vector<Entity*>{pig});
    EXPECT_EQ(f.manager.GetEntities(&east), std::vector<Entity*>{pig});
    EXPECT_TRUE(f.manager.GetEntities(&west).empty());
    // The record has to move along with the body. One left behind in the west would bring back a
    // second pig when that column is loaded again.
    EXPECT_TRUE(west.EntityRecords().empty());
    ASSERT_EQ(east.EntityRecords().size(), 1u);
    const auto record = EntityRecordCodec::LoadEntity_U(east.EntityRecords()[0]);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Id(), EntityId::Pig);
    // Records hold whole cells, so x = 17.2 is stored as 17.
    EXPECT_EQ(record->Pos().x, 17);
}

TEST(SpawnManagerTest, AColumnListsItsBodiesFromTheirInsertionUntilTheyDieOrItLeaves) {
    EntityFixture f;
    Chunk& chunk = f.land.At(3, 3);
    EntityData record;
    record.SetId(EntityId::Pig);
    record.SetPos({3, 11, 3});
    Entity* pig = f.manager.ObligateSpawn(chunk, record, false);
    EXPECT_TRUE(chunk.Entities().empty());  // not before the main thread inserts it
    f.manager.RunPendingInsertions();
    auto* zombie = f.Spawn(EntityId::Zombie, 5, 5);
    EXPECT_EQ(chunk.Entities(), (std::vector<Entity*>{pig, zombie}));

    // A body taken out (its death begun) leaves the list at once; its disposal later changes nothing.
    f.manager.RemoveEntity(&chunk, *zombie);
    // The body is out of the list, but the registry still owns it until DisposeEntity, so the
    // pointer may be used once more below.
    EXPECT_EQ(chunk.Entities(), std::vector<Entity*>{pig});
    f.manager.DisposeEntity(&chunk, *zombie, false);
    EXPECT_EQ(chunk.Entities(), std::vector<Entity*>{pig});

    // A column that leaves lists nobody, and neither does the object when it holds a column again.
    f.land.world.DestroyChunk({0, 0});
    EXPECT_TRUE(chunk.Entities().empty());
    f.Tick(1);
    EXPECT_TRUE(f.manager.Entities().empty());
    EXPECT_EQ(f.manager.AnimalCounter(), 0);
}

TEST(SpawnManagerTest, BodiesOfAnUnloadedColumnGoAndComeBackWhenItIsLoadedAgain) {
    EntityFixture f;
    // The three values are read back at the end as a sheep without wool, the colour red and the
    // ticks until the wool returns.
    f.Spawn(EntityId::Sheep, 20, 4,
            std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{1, 14, 300}));
    f.Spawn(EntityId::Creeper, 22, 6);
    f.Tick(1);
    Chunk& column = f.land.At(20, 4);
    f.manager.StoreEntityRecords(true);
    // A copy, not a reference, since the column that holds these records is destroyed next.
    // StoreEntityRecords must run first so that they show the bodies as they are now.
    const auto saved = column.EntityRecords();
    ASSERT_EQ(saved.size(), 2u);

    // The column leaves: its bodies are disposed and the counters follow.
    f.land.world.DestroyChunk({16, 0});
    f.Tick(1);
    EXPECT_TRUE(f.manager.Entities().empty());
    EXPECT_EQ(f.manager.AnimalCounter(), 0);
    EXPECT_EQ(f.manager.MobCounter(), 0);

    // It comes back from its store with the same records: a sheared red sheep and a calm creeper.
    Chunk& again =
        f.land.Load(16, 0, [](int, int y, int) { return y <= 10 ? Stone() : BlockDatas::AirBlock; });
    again.ReplaceEntityRecords(saved);
    // The tick lets the registry pick up the records; the drain after it makes sure that any body
    // still queued has joined before they are counted.
    f.Tick(1);
    f.manager.RunPendingInsertions();
    ASSERT_EQ(f.manager.Entities().size(), 2u);
    // The sheep was spawned first, and the test relies on that order surviving the save and the
    // reload.
    const auto* sheep = dynamic_cast<const Sheep*>(f.manager.Entities()[0].get());
    ASSERT_NE(sheep, nullptr);
    EXPECT_FALSE(sheep->Wool());
    EXPECT_EQ(sheep->WoolColor(), ColorId::Red);
    EXPECT_EQ(sheep->TimeToWool(), 299);  // it had counted one tick down when its column was saved
    EXPECT_EQ(f.manager.AnimalCounter(), 1);
    EXPECT_EQ(f.manager.MobCounter(), 1);
}

TEST(SpawnManagerTest, StoredRecordsReadBackAndDamagedOnesAreRefused) {
    EntityData creeper;
    creeper.SetId(EntityId::Creeper);
    creeper.SetPos({-5, 70, 256});
    creeper.SetRotation(180);
    creeper.SetAdditionalData(std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{12, 1}));
    const auto blob = EntityRecordCodec::SaveEntity_U(creeper);
    ASSERT_TRUE(blob);
    ASSERT_EQ(blob->size(), 20u);
    // z fills bytes 10 to 13 as 00 00 01 00, which puts the 01 at index 12. The rotation follows
    // in bytes 14 to 17 as 43 34 00 00, and the last two of the 20 bytes are left for the two
    // additional values.
    EXPECT_EQ((*blob)[12], 0x01);  // z = 256, big-endian
    EXPECT_EQ((*blob)[14], 0x43);  // 180.0f
    EXPECT_EQ((*blob)[15], 0x34);
    const auto back = EntityRecordCodec::LoadEntity_U(*blob);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Pos(), creeper.Pos());
    EXPECT_FLOAT_EQ(back->Rotation(), 180);
    EXPECT_EQ(*back->AdditionalData(), (std::vector<std::int32_t>{12, 1}));

    // A creeper whose values are short is written with the defaults in their place.
    creeper.SetAdditionalData(std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{7}));
    EXPECT_EQ(*EntityRecordCodec::LoadEntity_U(*EntityRecordCodec::SaveEntity_U(creeper))->AdditionalData(),
              (std::vector<std::int32_t>{7, 0}));

    // One byte short: the last additional value is missing, and the whole record is refused rather
    // than read in part.
    const std::vector<std::uint8_t> cut(blob->begin(), blob->begin() + 19);
    EXPECT_FALSE(EntityRecordCodec::LoadEntity_U(cut));
    auto unknown = *blob;
    unknown[1] = 99;
    EXPECT_FALSE(EntityRecordCodec::LoadEntity_U(unknown));
    EXPECT_FALSE(EntityRecordCodec::LoadEntity_U(std::vector<std::uint8_t>(5000, 0)));
}

TEST(SpawnManagerTest, NaturalSpawningStopsAtTheWorldCapsOfViewDistanceFive) {
    EntityFixture f(3);
    // Without a player, no distance to one can hold a spawn back, so the cap alone decides when
    // the animals stop.
    f.hasPlayer = false;
    for (int round = 0; round < 60; ++round) {
        for (Chunk* chunk : f.land.world.GetAllChunks()) f.manager.TrySpawnEntity(*chunk);
        f.manager.RunPendingInsertions();
    }
    EXPECT_EQ(f.Living(MobType::Animal), 15);
    // The bodies found and the counter must agree; a difference would mean that spawns were
    // counted without joining, or joined without being counted.
    EXPECT_EQ(f.manager.AnimalCounter(), 15);
    // At time of day 0 (no clock) no night kind appears.
    EXPECT_EQ(f.Living(MobType::Hostile), 0);
}

TEST(SpawnManagerTest, TheHostileCapFollowsTheWorldOfTheLocalPlayersStoredRecord) {
    EntityFixture f(3);
    f.Spawn(EntityId::Zombie, 16 + 8, 8);
    f.Spawn(EntityId::Zombie, -16 + 8, 8);
    // This column, from (0, 16), holds neither zombie: they stand in the columns from x = 16 and x
    // = -16. A refusal here therefore comes from the world's cap and not from a crowded column.
    Chunk& empty = f.land.At(8, 16 + 8);
    // Two hostile mobs fill the upper world's cap of a view distance of five.
    EXPECT_FALSE(f.manager.CanSpawn(empty, MobType::Hostile));

    GameData game;
    PlayerData record;
    record.PlayerId = "other";
    record.DimensionType = DimensionType::Nether;
    game._playersData.push_back(SaveManager::SerializePlayer(record));
    // The first callback returns the address of the local game, so the changes made to it below
    // count at the next CanSpawn without setting the records again.
    f.manager.SetPlayerRecords([&game] { return &game; }, [] { return std::string("me"); });
    // Outside multiplayer the one stored record is the local player's: the lower world allows ten.
    EXPECT_TRUE(f.manager.CanSpawn(empty, MobType::Hostile));
    // In a shared world only the record of the local key counts; without one it is the upper world.
    game.WorldData.IsMultiplayer = true;
    EXPECT_FALSE(f.manager.CanSpawn(empty, MobType::Hostile));
    record.PlayerId = "me";
    // With two records stored, the one whose PlayerId matches the local key "me" decides. The two
    // living zombies are well under the lower world's ten.
    game._playersData.push_back(SaveManager::SerializePlayer(record));
    EXPECT_TRUE(f.manager.CanSpawn(empty, MobType::Hostile));
}

TEST(SpawnManagerTest, DesertsGiveOnlyLionsAndScorpionsAndNoneNearAPlayer) {
    EntityFixture f(3);
    for (Chunk* chunk : f.land.world.GetAllChunks()) {
        for (int x = 0; x < 16; ++x) {
            for (int z = 0; z < 16; ++z)
                chunk->SetBiomes(x, z, static_cast<std::uint8_t>(gen::BiomeId::Desert));
        }
    }
    f.player.position = {0.5f, 12, 0.5f};
    for (int round = 0; round < 80; ++round) {
        for (Chunk* chunk : f.land.world.GetAllChunks()) f.manager.TrySpawnEntity(*chunk);
        f.manager.RunPendingInsertions();
    }
    EXPECT_EQ(f.Living(MobType::AggressiveAnimal), 2);
    EXPECT_EQ(f.Living(MobType::Animal), 0);
    for (const auto& entity : f.manager.Entities()) {
        EXPECT_TRUE(entity->Id() == EntityId::Lion || entity->Id() == EntityId::Scorpion);
        // The player stands in cell (0, 12, 0). No tick runs in this test, so each creature is
        // still where it was spawned and this is its spawning distance; squares are compared to
        // avoid a root.
        const Vector3i d = entity->Position() - Vector3i(0, 12, 0);
        EXPECT_GE(d.x * d.x + d.y * d.y + d.z * d.z, SpawnManagerBase::FreeZone * SpawnManagerBase::FreeZone);
    }
}

TEST(SpawnManagerTest, ASnowyTaigaGivesOnlyPolarBearsChickensAndPigsWhereAPlainTaigaGivesCows) {
    // Made outside the lambda because the columns are given a pointer to one of its biomes, which
    // has to outlive each fixture.
    auto generation = gen::testing::MakeWorld(5);
    auto kindsIn = [&](gen::SubBiomeId sub) {
        // Each run gets a fresh fixture, so creatures of the first biome neither appear in the
        // second result nor fill its caps.
        EntityFixture f(3);
        f.hasPlayer = false;
        const gen::Biome& biome = generation->Biomes().GetBiome(gen::BiomeId::Taiga, sub);
        for (Chunk* chunk : f.land.world.GetAllChunks()) {
            // The cell bytes below say Taiga in both runs; only this Biome object carries the
            // sub-biome, so any difference between the results comes from it.
            chunk->SetBiome(&biome);
            for (int x = 0; x < 16; ++x) {
                for (int z = 0; z < 16; ++z)
                    chunk->SetBiomes(x, z, static_cast<std::uint8_t>(gen::BiomeId::Taiga));
            }
        }
        for (int round = 0; round < 60; ++round) {
            for (Chunk* chunk : f.land.world.GetAllChunks()) f.manager.TrySpawnEntity(*chunk);
            f.manager.RunPendingInsertions();
        }
        std::set<EntityId> kinds;
        for (const auto& entity : f.manager.Entities()) kinds.insert(entity->Id());
        return kinds;
    };
    const std::set<EntityId> snowy = kindsIn(gen::SubBiomeId::SnowyTaiga);
    // An empty set would pass the loop below without checking a single kind.
    EXPECT_FALSE(snowy.empty());
    for (EntityId id : snowy)
        EXPECT_TRUE(id == EntityId::PolarBear || id == EntityId::Chicken || id == EntityId::Pig)
            << ToString(id);
    EXPECT_TRUE(kindsIn(gen::SubBiomeId::Default).contains(EntityId::Cow));
}

}  // namespace
}  // namespace vm::test
