/*
 * Checks which animation states a player's body and hands may take, how long a strike lasts and
 * when a change is announced. The controller is used in two ways: without a player it is the copy
 * of someone else, fed by SetAnimationStates, and with a player it is the local one, driven by the
 * Play calls and by movement. Both take the time in seconds as an argument, so Update ends a
 * strike without any waiting. Changes are collected from OnAnimationStatesChanged and refused
 * states from the error log.
 */
#include "players/view/AnimationController.h"

#include "engine/base/Log.h"
#include "support/PlayerParts.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace vm {
namespace {

using States = std::pair<AnimState, AnimState>;

// Body and hands are judged apart, so a bad value for one leaves that part as it was. Death is the
// exception that needs both: a dead body with live hands is refused as a pair.
TEST(AnimationController, ReceivedStatesPlayOnTheCopyAndBadOnesAreIgnored) {
    struct Case {
        const char* what;
        States before;  // reached by receiving it first
        States received;
        States after;
    };
    using A = AnimState;
    const Case kCases[] = {
        {"running", {A::Idle, A::Idle}, {A::Run, A::Idle}, {A::Run, A::Idle}},
        {"digging while running", {A::Run, A::Idle}, {A::Run, A::Dig}, {A::Run, A::Dig}},
        {"death", {A::Run, A::Eat}, {A::Dead, A::Dead}, {A::Dead, A::Dead}},
        {"dead body, live hands: a live copy stands",
         {A::Idle, A::Idle},
         {A::Dead, A::Idle},
         {A::Idle, A::Idle}},
        {"back from the dead", {A::Dead, A::Dead}, {A::Idle, A::Idle}, {A::Idle, A::Idle}},
        {"a body cannot eat", {A::Idle, A::Idle}, {A::Eat, A::Idle}, {A::Idle, A::Idle}},
        {"hands cannot run", {A::Run, A::Dig}, {A::Run, A::Run}, {A::Run, A::Dig}},
        {"an unknown value",
         {A::Idle, A::Idle},
         {static_cast<A>(77), static_cast<A>(-3)},
         {A::Idle, A::Idle}},
    };
    for (const auto& c : kCases) {
        AnimationController copy;
        copy.SetAnimationStates(c.before.first, c.before.second, 0);
        // An assertion, because the row proves nothing if its starting state was not reached.
        ASSERT_EQ(States(copy.BodyState(), copy.HandState()), c.before) << c.what;
        std::vector<States> raised;
        // Subscribed only after the starting state is in place, so the list holds nothing but what
        // the received states raise.
        auto heard = copy.OnAnimationStatesChanged.Subscribe(
            [&](AnimState b, AnimState h) { raised.emplace_back(b, h); });
        copy.SetAnimationStates(c.received.first, c.received.second, 0);
        EXPECT_EQ(States(copy.BodyState(), copy.HandState()), c.after) << c.what;
        if (c.after == c.before) {
            EXPECT_TRUE(raised.empty()) << c.what;
        }
    }

    // A state that is no state of its part is named in the error line, by name or else by number.
    std::vector<std::string> errors;
    // The sink is set after the table has run, which keeps the errors of its bad rows out of this
    // list.
    engine::SetLogSink([&](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Error) errors.emplace_back(line);
    });
    AnimationController copy;
    // Each call reports the body before the hands, and the expected lines depend on that order.
    copy.SetAnimationStates(A::Eat, A::Run, 0);
    copy.SetAnimationStates(static_cast<A>(77), static_cast<A>(-3), 0);
    // The sink refers to the local list, so it is taken away before the list goes out of scope.
    engine::SetLogSink(nullptr);
    EXPECT_EQ(errors, (std::vector<std::string>{"Incorrect body state - Eat", "Incorrect hand state - Run",
                                                "Incorrect body state - 77", "Incorrect hand state - -3"}));
}

TEST(AnimationController, AStrikeFallsBackToIdleHandsAfterASecondUnlessTheHandsTurnedToSomethingElse) {
    AnimationController copy;
    // The strike starts at 10.0 and is over at exactly 11.0, not only after it.
    copy.SetAnimationStates(AnimState::Idle, AnimState::Attack, 10.0);
    // Half a second of frame time is enough to bring the arm pose to its full weight.
    copy.Update(10.5, 0.5f);
    EXPECT_EQ(copy.HandState(), AnimState::Attack);
    EXPECT_EQ(copy.HandWeight(), 1.0f);
    copy.Update(11.0, 0.05f);
    EXPECT_EQ(copy.HandState(), AnimState::Idle);
    EXPECT_EQ(copy.HandWeight(), 0.0f) << "the arm poses go out with the state";

    copy.SetAnimationStates(AnimState::Idle, AnimState::Attack, 20.0);
    // The strike of 20.0 would end at 21.0, but the hands are digging by then, and its end must
    // not cut that short.
    copy.SetAnimationStates(AnimState::Idle, AnimState::Dig, 20.4);
    copy.Update(21.5, 0.03f);
    EXPECT_EQ(copy.HandState(), AnimState::Dig);
}

// Adds a switchable bed to the idle player, since being in bed decides whether the local body may
// run.
struct Sleeper : test::IdlePlayer {
    bool inBed = false;
    bool InBed() const override { return inBed; }
};

// The local player's controller with its recorded changes. The member order matters: the player
// comes before the controller that points to it, and the list before the subscription that fills
// it. The reference and the captured this also tie the object to its place, so it must not be
// copied or moved.
struct Local {
    Sleeper player;
    bool& inBed = player.inBed;
    AnimationController animation{&player};
    std::vector<States> changes;
    engine::Connection heard = animation.OnAnimationStatesChanged.Subscribe(
        [this](AnimState body, AnimState hand) { changes.emplace_back(body, hand); });
};

TEST(AnimationController, TwoBlowsHalfASecondApartHoldTheHandsForASecondFromTheFirst) {
    Local f;
    f.animation.PlayAttackAnimation(10.0);
    f.animation.PlayAttackAnimation(10.5);  // already striking: no second announcement
    EXPECT_EQ(f.changes.size(), 1u);
    f.animation.Update(10.99, 0.01f);
    EXPECT_EQ(f.animation.HandState(), AnimState::Attack);
    // Counted from the first blow, the second ends at 11.0; had the blow at 10.5 restarted it, the
    // hands would still be striking here.
    f.animation.Update(11.0, 0.01f);
    EXPECT_EQ(f.animation.HandState(), AnimState::Idle);
    f.animation.Update(11.6, 0.01f);  // the second blow's second finds the hands idle already
    // One change into the strike and one out of it, with nothing from the second blow or from the
    // late update.
    EXPECT_EQ(f.changes, (std::vector<States>{{AnimState::Idle, AnimState::Attack},
                                              {AnimState::Idle, AnimState::Idle}}));
}

TEST(AnimationController, TheLocalBodyRunsOnlyOutOfBedAndDiesWithItsHands) {
    Local f;
    f.inBed = true;
    f.animation.OnMovingStateChanged(true);
    EXPECT_EQ(f.animation.BodyState(), AnimState::Idle) << "a body lying in bed does not run";
    f.inBed = false;
    f.animation.OnMovingStateChanged(true);
    EXPECT_EQ(f.animation.BodyState(), AnimState::Run);
    f.animation.PlayEatAnimation(true);
    // Ending one activity must not end another, so a stop for digging is ignored while the hands
    // are eating.
    f.animation.PlayDigAnimation(false);  // not digging: the meal goes on
    EXPECT_EQ(f.animation.HandState(), AnimState::Eat);
    f.animation.PlayDeath(true);
    EXPECT_EQ(States(f.animation.BodyState(), f.animation.HandState()),
              States(AnimState::Dead, AnimState::Dead));
    f.animation.PlayDeath(false);
    // Coming back to life puts both parts at idle, not back to the run and the meal that death
    // interrupted.
    EXPECT_EQ(f.changes.back(), States(AnimState::Idle, AnimState::Idle));
    f.animation.OnMovingStateChanged(true);
    f.animation.PlayDigAnimation(true);
    // Stops the legs and the hands together, whatever each was doing.
    f.animation.StopAnimation();
    EXPECT_EQ(States(f.animation.BodyState(), f.animation.HandState()),
              States(AnimState::Idle, AnimState::Idle));
}

}  // namespace
}  // namespace vm
