#include "players/AnimationController.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace vm {
namespace {

struct Fixture {
    bool inBed = false;
    AnimationController animation{nullptr, -1, {[this] { return inBed; }, [] { return false; }}};
    std::vector<std::pair<AnimState, AnimState>> changes;
    engine::Connection heard = animation.OnAnimationStatesChanged.Subscribe(
        [this](AnimState body, AnimState hand) { changes.emplace_back(body, hand); });
};

TEST(AnimationControllerTest, AStrikeHoldsTheArmForASecondFromTheFirstOfTwoBlows) {
    Fixture f;
    f.animation.PlayAttackAnimation(10.0);
    f.animation.PlayAttackAnimation(10.5);  // already striking: no second announcement
    EXPECT_EQ(f.changes.size(), 1u);
    f.animation.Update(10.99);
    EXPECT_EQ(f.animation.HandState(), AnimState::Attack);
    f.animation.Update(11.0);
    EXPECT_EQ(f.animation.HandState(), AnimState::Idle);
    f.animation.Update(11.6);  // the second blow's second finds the arm idle already
    EXPECT_EQ(f.changes, (std::vector<std::pair<AnimState, AnimState>>{{AnimState::Idle, AnimState::Attack},
                                                                       {AnimState::Idle, AnimState::Idle}}));
    // A dig that takes over keeps the arm past the strike's second.
    f.animation.PlayAttackAnimation(20.0);
    f.animation.PlayDigAnimation(true);
    f.animation.Update(21.5);
    EXPECT_EQ(f.animation.HandState(), AnimState::Dig);
}

TEST(AnimationControllerTest, TheBodyRunsOnlyOutOfBedAndDeathSetsBothStates) {
    Fixture f;
    f.inBed = true;
    f.animation.OnMovingStateChanged(true);
    EXPECT_EQ(f.animation.BodyState(), AnimState::Idle) << "a body lying in bed does not run";
    f.inBed = false;
    f.animation.OnMovingStateChanged(true);
    EXPECT_EQ(f.animation.BodyState(), AnimState::Run);
    f.animation.PlayEatAnimation(true);
    f.animation.PlayDeath(true);
    EXPECT_EQ(f.animation.BodyState(), AnimState::Dead);
    EXPECT_EQ(f.animation.HandState(), AnimState::Dead);
    EXPECT_EQ(f.changes.back(), std::make_pair(AnimState::Dead, AnimState::Dead));
    f.animation.PlayDeath(false);
    EXPECT_EQ(f.changes.back(), std::make_pair(AnimState::Idle, AnimState::Idle));
}

TEST(AnimationControllerTest, StatesFromAnotherDeviceAreReplayedAndStrangeOnesIgnored) {
    Fixture f;
    // A dead body with an idle arm is no death pose: the living copy stays idle.
    f.animation.SetAnimationStates(AnimState::Dead, AnimState::Idle, 0);
    EXPECT_EQ(f.animation.BodyState(), AnimState::Idle);
    EXPECT_TRUE(f.changes.empty());
    f.animation.SetAnimationStates(AnimState::Dead, AnimState::Dead, 0);
    EXPECT_EQ(f.animation.BodyState(), AnimState::Dead);
    EXPECT_EQ(f.animation.HandState(), AnimState::Dead);
    f.animation.SetAnimationStates(AnimState::Run, AnimState::Dig, 0);
    EXPECT_EQ(f.animation.BodyState(), AnimState::Run);
    EXPECT_EQ(f.animation.HandState(), AnimState::Dig);
    // Eating is no body state and running no arm state: both are logged and change nothing.
    f.changes.clear();
    f.animation.SetAnimationStates(AnimState::Eat, AnimState::Run, 0);
    EXPECT_TRUE(f.changes.empty());
    EXPECT_EQ(f.animation.BodyState(), AnimState::Run);
    EXPECT_EQ(f.animation.HandState(), AnimState::Dig);
}

}  // namespace
}  // namespace vm
