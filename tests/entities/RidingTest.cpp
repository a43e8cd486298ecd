#include <gtest/gtest.h>

#include "entities/EntityFixture.h"
#include "entities/actions/CreatureActions.h"
#include "entities/peaceful/Horse.h"
#include "entities/peaceful/LivingCreatureWithAttraction.h"

namespace vm::test {
namespace {

TEST(RidingTest, APigCarriesItsRiderHalfABlockUpAndThrowsItOffInFlowingWater) {
    EntityFixture f;
    f.player.position = {4.5f, 11.4f, 6.5f};  // near enough for the pig to be about
    auto* pig = f.Spawn<Pig>(EntityId::Pig, 4, 4);
    ASSERT_NE(pig, nullptr);
    PlayerBody& rider = f.manager.LocalPlayerBody();
    pig->SetRider(rider);
    EXPECT_EQ(rider.Vehicle(), pig);
    EXPECT_NE(dynamic_cast<DelegateCreatureAction*>(pig->ActiveAction()), nullptr);
    f.Tick(3);
    EXPECT_EQ(f.carriedTo, pig->TrPosition() + glm::vec3(0, 0.5f, 0));
    EXPECT_NE(dynamic_cast<DelegateCreatureAction*>(pig->ActiveAction()), nullptr);
    EXPECT_FALSE(pig->IsSaddled());
    pig->SetIsSaddled(true);
    EXPECT_TRUE(pig->IsSaddled());

    // A pool under and around it: the rider is thrown off, and the pig goes its own way again.
    for (int x = 2; x <= 6; ++x)
        for (int z = 2; z <= 6; ++z)
            for (int y = 9; y <= 12; ++y) f.land.Write(x, y, z, BlockData(ItemId::Flowing_Water, 0));
    for (int i = 0; i < 40 && pig->Ride().Rider() != nullptr; ++i) f.Tick();
    EXPECT_EQ(pig->Ride().Rider(), nullptr);
    EXPECT_EQ(rider.Vehicle(), nullptr);
    f.Tick(2);
    EXPECT_EQ(dynamic_cast<DelegateCreatureAction*>(pig->ActiveAction()), nullptr);
}

TEST(RidingTest, AnEmptyHandedTapSeatsAPlayerOnAPigAndAnotherGetsItOffWhileBlowsAndFoodDoWhatTheyDid) {
    EntityFixture f;
    f.player.position = {4.5f, 11.4f, 6.5f};
    PlayerBody& body = f.manager.LocalPlayerBody();
    f.player.controller = &body;
    auto* pig = f.Spawn<Pig>(EntityId::Pig, 4, 4);
    ASSERT_NE(pig, nullptr);

    EXPECT_FALSE(pig->TakeRider(f.player, false));  // something in hand: the tap is a blow
    EXPECT_EQ(body.Vehicle(), nullptr);
    EXPECT_TRUE(pig->TakeRider(f.player, true));
    EXPECT_EQ(body.Vehicle(), pig);
    f.Tick(3);
    EXPECT_EQ(f.carriedTo, pig->TrPosition() + glm::vec3(0, 0.5f, 0));
    // The rider's tap gets it off, whatever it holds.
    EXPECT_TRUE(pig->TakeRider(f.player, false));
    EXPECT_EQ(body.Vehicle(), nullptr);
    EXPECT_EQ(pig->Ride().Rider(), nullptr);
    EXPECT_FLOAT_EQ(pig->CurHealth(), 10);

    // A player's blow or shot reaching it with nothing in hand seats no one: it hurts. Food is eaten.
    f.held.Id = ItemId::Carrot_Item;
    pig->ProduceImpact(1, {0, 0, 1}, &f.held, DamageType::Player, &f.player);
    EXPECT_EQ(f.taken, 1);
    pig->ProduceImpact(1, {0, 0, 1}, nullptr, DamageType::Player, &f.player);
    EXPECT_LT(pig->CurHealth(), 10);
    EXPECT_EQ(body.Vehicle(), nullptr);
    // A dead pig carries no one.
    f.Tick(11);  // past the last blow's grace
    pig->ProduceImpact(100, {0, 0, 1}, nullptr, DamageType::Player, &f.player);
    EXPECT_FALSE(pig->TakeRider(f.player, true));
}

TEST(RidingTest, AMountLetsGoOfARiderThatHasLeftItAndNeverTakesItFromItsNewMount) {
    EntityFixture f;
    f.player.position = {4.5f, 11.4f, 6.5f};
    PlayerBody& body = f.manager.LocalPlayerBody();
    auto* first = f.Spawn<Pig>(EntityId::Pig, 4, 4);
    auto* second = f.Spawn<Pig>(EntityId::Pig, 6, 4);
    ASSERT_TRUE(first && second);

    first->SetRider(body);
    second->SetRider(body);
    EXPECT_EQ(body.Vehicle(), second);
    f.Tick(2);
    EXPECT_EQ(first->Ride().Rider(), nullptr);
    EXPECT_EQ(f.carriedTo, second->TrPosition() + glm::vec3(0, 0.5f, 0));
    // The old mount getting rid of what it kept leaves the rider where it is.
    first->SetRider(body);
    second->SetRider(body);
    first->ResetRider();
    EXPECT_EQ(body.Vehicle(), second);

    // A rider taken off by its own side (death, a portal) is forgotten and carried no more.
    body.SetVehicle(nullptr);
    f.carriedTo = {0, -1, 0};
    f.Tick(2);
    EXPECT_EQ(second->Ride().Rider(), nullptr);
    EXPECT_EQ(f.carriedTo, glm::vec3(0, -1, 0));
}

TEST(RidingTest, AHorseIsTamedByRepeatedUseThenMountedAndLeftByItsUserAndItsRunSpeedsUp) {
    EntityFixture f;
    f.player.controller = &f.manager.LocalPlayerBody();
    auto horse = std::make_unique<Horse>();
    horse->Attach(f.manager, f.land.world);
    EntityData record;
    record.SetId(EntityId::Horse);
    record.SetPos({3, 11, 3});
    horse->Init(f.land.At(3, 3), record, false);
    EXPECT_FLOAT_EQ(horse->MaxHealth(), 15);

    // The first attempt always fails, throws the player back unhurt and raises the chance by 5.
    EXPECT_TRUE(horse->TryToUse(nullptr, f.player));
    EXPECT_FALSE(horse->HasOwner());
    EXPECT_EQ(horse->Tamper(), 5);
    ASSERT_EQ(f.hurts.size(), 1u);
    EXPECT_FLOAT_EQ(f.hurts[0], 0);
    // With a chance of 100 it is tamed and the tamer rides at once; using it again gets off.
    horse->SetTamper(100);
    horse->TryToUse(nullptr, f.player);
    EXPECT_EQ(horse->OwnerId(), f.player.id);
    EXPECT_FLOAT_EQ(horse->MaxHealth(), 30);
    EXPECT_EQ(f.manager.LocalPlayerBody().Vehicle(), horse.get());
    EXPECT_NE(dynamic_cast<DelegateCreatureAction*>(horse->ActiveAction()), nullptr);

    // A timed run: half way up after 2.5 s, full speed from 5 s, which wears the held item once.
    Mount& ride = horse->Ride();
    EXPECT_FLOAT_EQ(ride.RunSpeedUp(10), 1);  // no run timed
    ride.StartRun(10);
    EXPECT_FLOAT_EQ(ride.RunSpeedUp(12.5), 1.25f);
    EXPECT_FLOAT_EQ(ride.RunSpeedUp(15), 2);
    EXPECT_FLOAT_EQ(ride.RunSpeedUp(30), 2);
    EXPECT_EQ(f.worn, 7);
    // The rider's controls time a run: setting off starts it, stopping ends it.
    ride.StopRun();
    horse->SetMoveInput({0, 1});
    EXPECT_TRUE(ride.IsRunTimed());
    horse->SetMoveInput({0, 0});
    EXPECT_FALSE(ride.IsRunTimed());

    horse->TryToUse(nullptr, f.player);
    EXPECT_EQ(f.manager.LocalPlayerBody().Vehicle(), nullptr);
    EXPECT_EQ(horse->Ride().Rider(), nullptr);
    horse->ReleaseAction();
    f.Tick();  // the registry delivers and forgets the hand-made body's reports before it goes
}

}  // namespace
}  // namespace vm::test
