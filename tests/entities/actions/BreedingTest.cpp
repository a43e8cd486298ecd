/*
 * Plays the breeding action on pairs of pigs and lets the registry tick, following them from the
 * walk through the pause to the birth, or to an early end when a partner is disposed. A baby is a
 * pig with a negative AgeLove that counts up to 0; until then it may follow a grown one nearby.
 */
#include <gtest/gtest.h>

#include "entities/EntityFixture.h"
#include "entities/actions/CreatureActions.h"
#include "entities/peaceful/LivingCreatureWithAttraction.h"

namespace vm::test {
namespace {

// Gathered afresh from the registry at each call, so a birth or a dispose since the last call
// shows in the result.
std::vector<LivingCreatureWithAttraction*> Pigs(EntityFixture& f) {
    std::vector<LivingCreatureWithAttraction*> pigs;
    for (const auto& entity : f.manager.Entities())
        if (entity->Id() == EntityId::Pig)
            pigs.push_back(dynamic_cast<LivingCreatureWithAttraction*>(entity.get()));
    return pigs;
}

TEST(BreedingTest, TwoPartnersWalkTogetherPauseFiftyTicksAndMakeOneBabyOfTheirKind) {
    EntityFixture f;
    f.hasPlayer = false;
    auto* a = f.Spawn<LivingCreatureWithAttraction>(EntityId::Pig, 2, 2);
    auto* b = f.Spawn<LivingCreatureWithAttraction>(EntityId::Pig, 8, 2);
    // Each pig plays its own action aimed at the other, yet the two actions together must make one
    // child, not two.
    CreatureActions::Breeding::Play(*a, *b);
    CreatureActions::Breeding::Play(*b, *a);
    auto* walk = dynamic_cast<BreedingCreatureAction*>(a->ActiveAction());
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->Partner(), b);
    // Six cells apart (squared 36) they walk; once within squared distance 4 they pause.
    int ticks = 0;
    while (walk->GetState() == BreedingCreatureAction::State::WalkToPartner && ticks < 200) f.Tick(), ++ticks;
    ASSERT_LT(ticks, 200);
    const Vector3i d = a->NearestPosition() - b->NearestPosition();
    EXPECT_LT(d.x * d.x + d.y * d.y + d.z * d.z, 4);
    // 45 ticks fall short of the fifty of the pause, so there are still two pigs; the next 10 make
    // 55 and carry the pair past it.
    f.Tick(45);
    EXPECT_EQ(Pigs(f).size(), 2u);
    f.Tick(10);
    // One child, a baby of their kind, and both parents free to plan something else.
    const auto pigs = Pigs(f);
    ASSERT_EQ(pigs.size(), 3u);
    int babies = 0;
    for (auto* pig : pigs) {
        if (pig->AgeLove() < 0) {
            ++babies;
            EXPECT_GT(pig->AgeLove(), BreedingCreatureAction::ChildAge);
            // The age rises from ChildAge after birth, and the birth fell within the last 10
            // ticks, hence the narrow range.
            EXPECT_LE(pig->AgeLove(), BreedingCreatureAction::ChildAge + 10);
        }
    }
    EXPECT_EQ(babies, 1);
    EXPECT_EQ(dynamic_cast<BreedingCreatureAction*>(a->ActiveAction()), nullptr);
    EXPECT_EQ(dynamic_cast<BreedingCreatureAction*>(b->ActiveAction()), nullptr);
}

TEST(BreedingTest, APartnerLeavingTheWorldEndsTheWalkWithoutAChild) {
    EntityFixture f;
    f.hasPlayer = false;
    auto* a = f.Spawn<LivingCreatureWithAttraction>(EntityId::Pig, 2, 2);
    auto* b = f.Spawn<LivingCreatureWithAttraction>(EntityId::Pig, 12, 2);
    CreatureActions::Breeding::Play(*a, *b);
    CreatureActions::Breeding::Play(*b, *a);
    f.Tick(3);
    f.manager.DisposeEntity(*b, true);
    // Checked with no tick in between: the dispose itself has to end the action, which would
    // otherwise keep a partner that is gone.
    EXPECT_EQ(dynamic_cast<BreedingCreatureAction*>(a->ActiveAction()), nullptr);
    f.Tick(100);
    EXPECT_EQ(Pigs(f).size(), 1u);
}

TEST(BreedingTest, ABabyKeepsNearTheNearestOfItsKindWithinSevenBlocksUntilItGrowsUp) {
    for (const int apart : {6, 7}) {  // squared 36 follows, 49 is too far
        SCOPED_TRACE(apart);
        EntityFixture f;
        f.hasPlayer = false;
        auto* elder = f.Spawn<LivingCreatureWithAttraction>(EntityId::Pig, 2 + apart, 2);
        EntityData record;
        record.SetId(EntityId::Pig);
        record.SetPos({2, 11, 2});
        // 30 ticks short of grown up: the 2 and 30 ticks run below add up to 32, so the age
        // reaches 0 and must stay there.
        record.SetAgeLove(-30);
        auto* baby = dynamic_cast<LivingCreatureWithAttraction*>(
            f.manager.ObligateSpawn(f.land.At(2, 2), record, false));
        f.manager.RunPendingInsertions();
        ASSERT_NE(baby, nullptr);
        ASSERT_NE(elder, nullptr);
        f.Tick(2);
        EXPECT_EQ(dynamic_cast<FollowOwnerCreatureAction*>(baby->ActiveAction()) != nullptr, apart == 6);
        // Grown up, it goes its own way.
        f.Tick(30);
        EXPECT_EQ(baby->AgeLove(), 0);
        EXPECT_EQ(dynamic_cast<FollowOwnerCreatureAction*>(baby->ActiveAction()), nullptr);
    }
}

}  // namespace
}  // namespace vm::test
