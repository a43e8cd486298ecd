#include "players/AnimationController.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace vm {
namespace {

using States = std::pair<AnimState, AnimState>;

TEST(AnimationController, ReceivedStatesPlayOnTheCopyAndBadOnesAreIgnored) {
    struct Case {
        const char* what;
        States before;  // reached by receiving it first
        States received;
        States after;
    };
    const Case kCases[] = {
        {"running",
         {AnimState::Idle, AnimState::Idle},
         {AnimState::Run, AnimState::Idle},
         {AnimState::Run, AnimState::Idle}},
        {"digging while running",
         {AnimState::Run, AnimState::Idle},
         {AnimState::Run, AnimState::Dig},
         {AnimState::Run, AnimState::Dig}},
        {"death",
         {AnimState::Run, AnimState::Eat},
         {AnimState::Dead, AnimState::Dead},
         {AnimState::Dead, AnimState::Dead}},
        {"a dead body with live hands: a live copy stands",
         {AnimState::Idle, AnimState::Idle},
         {AnimState::Dead, AnimState::Idle},
         {AnimState::Idle, AnimState::Idle}},
        {"back from the dead",
         {AnimState::Dead, AnimState::Dead},
         {AnimState::Idle, AnimState::Idle},
         {AnimState::Idle, AnimState::Idle}},
        {"a body cannot eat",
         {AnimState::Idle, AnimState::Idle},
         {AnimState::Eat, AnimState::Idle},
         {AnimState::Idle, AnimState::Idle}},
        {"hands cannot run",
         {AnimState::Run, AnimState::Dig},
         {AnimState::Run, AnimState::Run},
         {AnimState::Run, AnimState::Dig}},
        {"an unknown value",
         {AnimState::Idle, AnimState::Idle},
         {static_cast<AnimState>(77), static_cast<AnimState>(-3)},
         {AnimState::Idle, AnimState::Idle}},
    };
    for (const auto& c : kCases) {
        AnimationController copy;
        copy.SetAnimationStates(c.before.first, c.before.second, 0);
        ASSERT_EQ(States(copy.BodyState(), copy.HandState()), c.before) << c.what;
        std::vector<States> raised;
        auto heard = copy.OnAnimationStatesChanged.Subscribe(
            [&](AnimState b, AnimState h) { raised.emplace_back(b, h); });
        copy.SetAnimationStates(c.received.first, c.received.second, 0);
        EXPECT_EQ(States(copy.BodyState(), copy.HandState()), c.after) << c.what;
        if (c.after == c.before) {
            EXPECT_TRUE(raised.empty()) << c.what;
        }
    }
}

TEST(AnimationController, AStrikeFallsBackToIdleHandsAfterASecondUnlessTheHandsTurnedToSomethingElse) {
    AnimationController copy;
    copy.SetAnimationStates(AnimState::Idle, AnimState::Attack, 10.0);
    copy.Update(10.5, 0.5f);
    EXPECT_EQ(copy.HandState(), AnimState::Attack);
    EXPECT_EQ(copy.HandWeight(), 1.0f);
    copy.Update(11.0, 0.05f);
    EXPECT_EQ(copy.HandState(), AnimState::Idle);
    EXPECT_NEAR(copy.HandWeight(), 0.5f, 1e-4f) << "the arm poses ease out";

    copy.SetAnimationStates(AnimState::Idle, AnimState::Attack, 20.0);
    copy.SetAnimationStates(AnimState::Idle, AnimState::Dig, 20.4);
    copy.Update(21.5, 0.03f);
    EXPECT_EQ(copy.HandState(), AnimState::Dig);
}

}  // namespace
}  // namespace vm
