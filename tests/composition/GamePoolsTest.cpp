#include "core/pool/PoolManager.h"

#include "composition/PrefabManager.h"
#include "engine/render/RenderScene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "entities/core/Entity.h"
#include "entities/view/EntityGo.h"
#include "gameplay/drops/ItemGO.h"
#include "gameplay/tileentities/SignGO.h"
#include "generation/population/Biome.h"
#include "simulation/explosions/FallingGO.h"
#include "world/World.h"
#include "world/render/ChunkletGO.h"

#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

namespace vm {
namespace {

/// The world scene's pools as the registry builds them on a device that draws.
class GamePoolsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        pools.InitializeGame(ComputeRenderCapacities(1, false, false, 13), world, stage, &scene);
    }

    ThreadProcessor threads;
    World world{threads};
    // The scene outlives the stage: the objects' renderers leave it as they go.
    engine::RenderScene scene;
    engine::Stage stage;
    PoolManager pools{threads};
};

TEST_F(GamePoolsTest, SignTextsAndItemObjectsComeBackFromTheirPoolsHidden) {
    std::unique_ptr<SignGO> sign = pools.Get<SignGO>();
    ASSERT_TRUE(sign->IsDrawn());
    sign->Init(glm::translate(glm::mat4(1), glm::vec3(4, 11, 4)), "Home");
    EXPECT_EQ(sign->Text(), "Home");
    SignGO* first = sign.get();
    pools.Put(std::move(sign));
    EXPECT_EQ(pools.Find<SignGO>()->Count(), 1u);
    std::unique_ptr<SignGO> again = pools.Get<SignGO>();
    EXPECT_EQ(again.get(), first);
    EXPECT_EQ(again->Text(), "");

    ItemGO* item = pools.GetItemGO();
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->Object().Parent(), nullptr);
    EXPECT_EQ(item->Object().Parent()->Name(), "DroppableItemsContainer");
    EXPECT_FALSE(item->IsCached);
    pools.Put(item);
    EXPECT_TRUE(item->IsCached);
    EXPECT_FALSE(item->Object().ActiveSelf());
    EXPECT_EQ(pools.GetItemGO(), item);
    EXPECT_TRUE(item->Object().ActiveSelf());
}

TEST_F(GamePoolsTest, CreatureBodiesAndViewsComeBackForTheirOwnKindOnly) {
    pools.InitEntityCache(EntityId::Zombie, EntityPrefab{});
    pools.InitEntityCache(EntityId::Pig, EntityPrefab{});
    pools.InitEntityCache(EntityId::Horse, EntityPrefab{});  // not a kind this world may hold
    EXPECT_TRUE(pools.HasEntityPools(EntityId::Zombie));
    EXPECT_FALSE(pools.HasEntityPools(EntityId::Horse));
    EXPECT_EQ(pools.GetEntity(EntityId::Horse), nullptr);
    EXPECT_EQ(pools.GetEntityGo(EntityId::Horse), nullptr);

    std::unique_ptr<Entity> zombie = pools.GetEntity(EntityId::Zombie);
    ASSERT_NE(zombie, nullptr);
    EXPECT_EQ(zombie->Id(), EntityId::Zombie);
    Entity* body = zombie.get();
    pools.Put(std::move(zombie));
    EXPECT_TRUE(body->IsCached());
    std::unique_ptr<Entity> pig = pools.GetEntity(EntityId::Pig);
    EXPECT_NE(pig.get(), body);
    EXPECT_EQ(pig->Id(), EntityId::Pig);
    EXPECT_EQ(pools.GetEntity(EntityId::Zombie).get(), body);

    EntityGo* view = pools.GetEntityGo(EntityId::Zombie);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Object().Parent()->Name(), "EntitiesContainer");
    view->SetTint(40);
    view->Object().SetName("Entity ZombieInSpawner");
    pools.Put(view);
    EXPECT_TRUE(view->IsCached);
    EXPECT_FALSE(view->Object().ActiveSelf());
    EntityGo* pigView = pools.GetEntityGo(EntityId::Pig);
    ASSERT_NE(pigView, nullptr);
    EXPECT_NE(pigView, view);
    EXPECT_EQ(pools.GetEntityGo(EntityId::Zombie), view);
    EXPECT_TRUE(view->Object().ActiveSelf());
    EXPECT_EQ(view->Tint(), 255);
    // A kind whose model is missing is shown by a placeholder view that says so by its name.
    EXPECT_EQ(view->Object().Name(), "EntityGODummyZombie");

    // The views in use are stepped by their container each frame, in the order they were taken; one
    // put back is not.
    EXPECT_EQ(EntityGOUpdater::ActiveItems(), (std::vector<EntityGo*>{pigView, view}));
    // A view starts where its body stands; after that it glides after it.
    stage.RunFrame(engine::FrameTime{1, 1.0f / 30, 1.0 / 30});
    pigView->SetTrPosition(glm::vec3(4, 11, 4));
    pigView->SetTrPosition(glm::vec3(4, 11, 9));
    stage.RunFrame(engine::FrameTime{2, 1.0f / 30, 2.0 / 30});
    const float z = pigView->TrPositionReal().z;
    EXPECT_GT(z, 4.5f);
    EXPECT_LT(z, 9.0f) << "a fifth of the way in one frame";
    pools.Put(pigView);
    EXPECT_EQ(EntityGOUpdater::ActiveItems(), (std::vector<EntityGo*>{view}));

    // Leaving the world drops the creature pools with the caches.
    pools.ClearPools();
    EXPECT_FALSE(pools.HasEntityPools(EntityId::Zombie));
    EXPECT_EQ(pools.Find<SignGO>()->Count(), 0u);
}

TEST(GamePools, AWorldWithoutItsPoolsGetsNoObjects) {
    ThreadProcessor threads;
    PoolManager manager{threads};
    IPoolManager& pools = manager;
    EXPECT_EQ(pools.GetChunkletGo(), nullptr);
    EXPECT_EQ(pools.GetSignGO(), nullptr);
    EXPECT_EQ(pools.GetFallingGo(), nullptr);
    EXPECT_EQ(pools.GetItemGO(), nullptr);
    EXPECT_EQ(pools.GetBiome(), nullptr);
}

TEST(GamePools, APopulationDriverHandedBackWaitsBareOnTheWorker) {
    ThreadProcessor threads;
    threads.StarPool();
    World world{threads};
    engine::Stage stage;
    PoolManager pools{threads};
    pools.InitializeGame(ComputeRenderCapacities(1, false, false, 13), world, stage, nullptr);
    ASSERT_NE(pools.Biomes(), nullptr);
    std::unique_ptr<gen::Biome> biome = pools.GetBiome();
    ASSERT_NE(biome, nullptr);
    gen::Biome* kept = biome.get();
    pools.Put(std::move(biome));
    ASSERT_TRUE(test::WaitFor([&] { return pools.Biomes()->Count() == 1; }));
    biome = pools.GetBiome();
    EXPECT_EQ(biome.get(), kept);
    EXPECT_FALSE(biome->IsCached);
    // Made bare, it serves no world until one joins it.
    EXPECT_THROW(biome->Init(gen::BiomeId::Desert, gen::SubBiomeId::Default), std::logic_error);
    threads.StopPool();
}

}  // namespace
}  // namespace vm
