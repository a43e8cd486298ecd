#include <gtest/gtest.h>

#include "core/records/NetRecords.h"
#include "entities/EntityFixture.h"
#include "entities/actions/CreatureActions.h"
#include "entities/hostile/AggressiveFish.h"

namespace vm::test {
namespace {

/// A pool ten cells across and five deep in the fixture's flat stone, with a fish made by hand in it.
struct Pool {
    EntityFixture f;
    std::unique_ptr<AggressiveFish> fish = std::make_unique<AggressiveFish>();

    Pool() {
        for (int x = 0; x <= 10; ++x)
            for (int z = 0; z <= 10; ++z)
                for (int y = 7; y <= 11; ++y) f.land.Write(x, y, z, BlockData(ItemId::Flowing_Water, 0));
        fish->Attach(f.manager, f.land.world);
        EntityData record;
        record.SetId(EntityId::AggressiveFish);
        record.SetPos({5, 9, 5});
        fish->Init(f.land.At(5, 5), record, false);
    }
    ~Pool() {
        fish->ReleaseAction();
        f.Tick();  // the registry delivers and forgets the hand-made body's reports before it goes
    }
    /// Game ticks of the fish alongside the registry's, with two frames each.
    void Tick(int ticks) {
        for (int i = 0; i < ticks; ++i) {
            f.Tick();
            fish->OnTick(f.tick);
            fish->OnUpdate(0.025f);
            fish->OnUpdate(0.025f);
        }
    }
};

TEST(AggressiveFishTest, ItSwimsAboutTheWaterWithoutGravityAndShrugsOffFallsAndPushes) {
    Pool p;
    p.Tick(60);
    auto* roam = dynamic_cast<RoamFishCreatureAction*>(p.fish->ActiveAction());
    ASSERT_NE(roam, nullptr);
    EXPECT_EQ(roam->GetState(), RoamCreatureAction::State::Move);
    EXPECT_FLOAT_EQ(p.fish->CurHealth(), 4);
    const Vector3i at = p.fish->Position();
    EXPECT_EQ(p.f.land.world.GetBlock(at).GetItemId(), ItemId::Flowing_Water);
    EXPECT_GE(at.y, 7);  // it does not sink to the floor and lie there: no gravity
    p.fish->ProduceImpact(10, {0, -1, 0}, nullptr, DamageType::Falling);
    EXPECT_FLOAT_EQ(p.fish->CurHealth(), 4);
    const glm::vec3 before = p.fish->TrPosition();
    p.fish->Propel({1, 0, 0}, 20);
    EXPECT_EQ(p.fish->TrPosition(), before);
}

TEST(AggressiveFishTest, OnlyAPlayerInTheWaterIsHuntedAndOneWhoLeavesItIsLetGo) {
    Pool p;
    p.Tick(2);
    // On the bank, two cells from the water: never hunted.
    p.f.player.position = {13.0f, 11.4f, 5.0f};
    p.fish->OnEntityPositionUpdated(p.f.player.CurrentPosWorld(), p.f.manager.LocalPlayerBody());
    EXPECT_EQ(dynamic_cast<FishChaseAndAttackCreatureAction*>(p.fish->ActiveAction()), nullptr);
    // Wading at the edge without being in the water passes the cell test but starts no hunt.
    p.f.player.position = {9.0f, 11.4f, 5.0f};
    p.fish->OnEntityPositionUpdated(p.f.player.CurrentPosWorld(), p.f.manager.LocalPlayerBody());
    EXPECT_EQ(dynamic_cast<FishChaseAndAttackCreatureAction*>(p.fish->ActiveAction()), nullptr);
    p.f.player.inWater = true;
    p.fish->OnEntityPositionUpdated(p.f.player.CurrentPosWorld(), p.f.manager.LocalPlayerBody());
    auto* hunt = dynamic_cast<FishChaseAndAttackCreatureAction*>(p.fish->ActiveAction());
    ASSERT_NE(hunt, nullptr);
    p.Tick(1);
    EXPECT_EQ(p.fish->ActiveAction(), hunt);
    p.f.player.inWater = false;
    p.Tick(1);
    EXPECT_EQ(dynamic_cast<FishChaseAndAttackCreatureAction*>(p.fish->ActiveAction()), nullptr);
}

TEST(AggressiveFishTest, AFishOutOfTheWaterDiesAtOnce) {
    Pool p;
    p.Tick(2);
    for (int x = 0; x <= 10; ++x)
        for (int z = 0; z <= 10; ++z)
            for (int y = 7; y <= 11; ++y) p.f.land.Write(x, y, z, BlockDatas::AirBlock);
    std::vector<NetHitData> hits;
    auto heard = p.fish->Hited.Subscribe([&](const NetHitData& hit) { hits.push_back(hit); });
    p.Tick(1);
    EXPECT_TRUE(p.fish->IsDead());
    // Suffocated by a blow from below that no body survives, as every device is told.
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].DamageType, DamageType::Suffocation);
    EXPECT_FLOAT_EQ(hits[0].Damage, 100500);
    EXPECT_EQ(hits[0].Dir.x, 0);
    EXPECT_EQ(hits[0].Dir.y, 1);
    EXPECT_EQ(hits[0].Dir.z, 0);
}

}  // namespace
}  // namespace vm::test
