/*
 * Checks a peaceful fish through the fixture's real ticks: swimming about, fleeing from a blow and
 * dying without water. Each test digs its own pond, waits for the fish to settle and follows its
 * state by casting its active action to the expected type. Blows and ticks have to come in the
 * order written, for a blow starts both the flight and a pause in which further hits do not count.
 */
#include <gtest/gtest.h>

#include "entities/EntityFixture.h"
#include "entities/actions/CreatureActions.h"
#include "entities/peaceful/PeacefulFish.h"

namespace vm::test {
namespace {

/// A pool ten cells across and five deep in the fixture's flat stone, with a peaceful fish in it.
struct Pond {
    EntityFixture f;
    PeacefulFish* fish = nullptr;

    Pond() {
        for (int x = 0; x <= 10; ++x)
            for (int z = 0; z <= 10; ++z)
                for (int y = 7; y <= 11; ++y) f.land.Write(x, y, z, BlockData(ItemId::Flowing_Water, 0));
        EntityData record;
        record.SetId(EntityId::PeacefulFish);
        record.SetPos({5, 9, 5});
        // The cast gives null when the spawn fails or yields another type, so both tests check the
        // pointer before using it.
        fish = dynamic_cast<PeacefulFish*>(f.manager.ObligateSpawn(f.land.At(5, 5), record, false));
        f.manager.RunPendingInsertions();
    }
};

TEST(PeacefulFishTest, ItSwimsWithoutGravityFleesThroughTheWaterWhenHitAndShrugsOffFallsAndPushes) {
    Pond p;
    ASSERT_NE(p.fish, nullptr);
    EXPECT_EQ(p.fish->AdditionalData(), std::vector<std::int32_t>{0});
    p.f.Tick(60);
    ASSERT_NE(dynamic_cast<RoamFishCreatureAction*>(p.fish->ActiveAction()), nullptr);
    EXPECT_EQ(p.f.land.world.GetBlock(p.fish->Position()).GetItemId(), ItemId::Flowing_Water);
    EXPECT_GE(p.fish->Position().y, 7) << "no gravity: it does not sink to the floor";
    EXPECT_FALSE(p.fish->IsItemAttracted(ItemId::Wheat));

    // Ten points would kill a fish of health 2 five times over, so an unchanged health means the
    // fall was ignored.
    p.fish->ProduceImpact(10, {0, -1, 0}, nullptr, DamageType::Falling);
    EXPECT_FLOAT_EQ(p.fish->CurHealth(), 2);
    const glm::vec3 before = p.fish->TrPosition();
    p.fish->Propel({1, 0, 0}, 20);
    EXPECT_EQ(p.fish->TrPosition(), before);

    // No tick has passed since the fall. This blow still counts, so the ignored one started no
    // pause between hits.
    p.fish->ProduceImpact(1, {1, 0, 0}, nullptr, DamageType::Mob);
    EXPECT_FLOAT_EQ(p.fish->CurHealth(), 1);
    ASSERT_NE(dynamic_cast<FishPanicCreatureAction*>(p.fish->ActiveAction()), nullptr);
    // Fifty-nine ticks and then one more pin the end of the flight to the 60th tick.
    p.f.Tick(59);
    EXPECT_NE(dynamic_cast<FishPanicCreatureAction*>(p.fish->ActiveAction()), nullptr);
    p.f.Tick(1);
    EXPECT_NE(dynamic_cast<RoamFishCreatureAction*>(p.fish->ActiveAction()), nullptr)
        << "the flight lasts 60 ticks, then it swims about again";
}

TEST(PeacefulFishTest, AFishOutOfTheWaterDiesAtOnceEvenInFlight) {
    Pond p;
    ASSERT_NE(p.fish, nullptr);
    p.f.Tick(2);
    // The blow comes while there is still water, so the pond is drained around a fish already in
    // flight.
    p.fish->ProduceImpact(1, {1, 0, 0}, nullptr, DamageType::Mob);
    ASSERT_NE(dynamic_cast<FishPanicCreatureAction*>(p.fish->ActiveAction()), nullptr);
    for (int x = 0; x <= 10; ++x)
        for (int z = 0; z <= 10; ++z)
            for (int y = 7; y <= 11; ++y) p.f.land.Write(x, y, z, BlockDatas::AirBlock);
    p.f.Tick(12);  // past the pause after the blow, in which no further hit counts
    EXPECT_TRUE(p.fish->IsDead());
}

}  // namespace
}  // namespace vm::test
