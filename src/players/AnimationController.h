#pragma once

#include "core/Enum.h"
#include "engine/base/Event.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string_view>

namespace engine {
class Animator;
}

namespace vm {

/// What a player's body and arm are doing; the same values travel between devices.
#define VM_ANIM_STATES(X) \
    X(Idle, 0)            \
    X(Run, 1)             \
    X(Eat, 2)             \
    X(Dig, 3)             \
    X(Attack, 4)          \
    X(Dead, 5)
VM_ENUM(AnimState, std::int32_t, VM_ANIM_STATES)

/// The two animation states of a player, the body's (idle, running, dead) and the arm's (idle, eating,
/// digging, striking, dead), played on the avatar's animator by its flags "Run", "Dig", "Eat" and
/// "IsDead" and its trigger "Attack", with the arm's layer weighed in while the arm is busy. While the
/// first-person arm is in use it plays the arm's motions itself and the avatar's flags stay as they
/// are. Every change is announced, so that other devices can show it. A strike counts for a second
/// unless the arm turns to something else first. Owned by the avatar; main thread only.
class AnimationController {
  public:
    /// Seconds a strike holds the arm's state.
    static constexpr double kAttackSeconds = 1.0;

    struct Hooks {
        /// Whether the player lies in a bed (a body in bed does not run).
        std::function<bool()> InBed;
        /// Whether the first-person arm is in use, which then plays the arm's motions.
        std::function<bool()> HandEnabled;
    };

    /// `animator` may be null (a body without a model); `handLayer` is the animator layer of the arm's
    /// poses, -1 for none.
    AnimationController(engine::Animator* animator, int handLayer, Hooks hooks);

    AnimState BodyState() const { return _bodyState; }
    AnimState HandState() const { return _handState; }
    /// The weight the arm's layer is easing towards: 1 while the arm is busy.
    float HandLayerTarget() const { return _handState == AnimState::Idle ? 0.0f : 1.0f; }

    /// The body started or stopped moving.
    void OnMovingStateChanged(bool moving);
    void RunAnimation();
    void StopRunning();
    void PlayDeath(bool dead);
    void StopHandAnimation();
    void PlayEatAnimation(bool play);
    void PlayDigAnimation(bool play);
    /// A strike at engine time `now`.
    void PlayAttackAnimation(double now);
    void StopAnimation();
    /// The states another device reported for its player; values outside the handled ones are logged
    /// and ignored.
    void SetAnimationStates(AnimState body, AnimState hand, double now);
    /// Once a frame: a second after each strike the arm goes idle, if it is still striking.
    void Update(double now);

    /// (body state, arm state) after every change of either.
    engine::Event<AnimState, AnimState> OnAnimationStatesChanged;

  private:
    void SetBodyState(AnimState state);
    void SetHandState(AnimState state);
    void SetBool(std::string_view name, bool value);

    engine::Animator* _animator;
    int _layerIndex;
    Hooks _hooks;
    AnimState _bodyState = AnimState::Idle;
    AnimState _handState = AnimState::Idle;
    std::deque<double> _attackEnds;  // engine times at which a strike lets the arm go
};

}  // namespace vm
