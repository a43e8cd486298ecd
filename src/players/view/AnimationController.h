#pragma once

#include "core/types/AnimState.h"
#include "engine/base/Event.h"

#include <deque>
#include <functional>

namespace engine {
class Animator;
}

namespace vm {

/// The body and hand states of a player as its avatar plays them: running, dying, eating, digging and
/// striking. The local player's avatar drives them through the play operations as the player acts;
/// a shown copy of another player takes the states its own device reported. A strike falls back to
/// idle hands a second after it began unless the hands turned to something else. `Apply` puts the
/// states onto an avatar's animator: its flags "Run", "Dig", "Eat" and "IsDead", its trigger "Attack"
/// and the weight of the arm poses' layer. Main thread only.
class AnimationController {
  public:
    /// Seconds a strike lasts.
    static constexpr double kAttackSeconds = 1.0;
    /// Seconds the arm poses take to weigh in or out.
    static constexpr float kHandFadeSeconds = 0.1f;

    AnimState BodyState() const { return _bodyState; }
    AnimState HandState() const { return _handState; }
    /// Every change of either state: (body, hands).
    engine::Event<AnimState, AnimState> OnAnimationStatesChanged;

    /// Whether the player lies in a bed, where its body does not run; none for a body never in bed.
    void SetInBedQuery(std::function<bool()> inBed) { _inBed = std::move(inBed); }

    // What the player does.
    /// The body started or stopped moving.
    void OnMovingStateChanged(bool moving);
    void RunAnimation();
    void StopRunning();
    void PlayDeath(bool dead);
    void StopHandAnimation();
    void PlayEatAnimation(bool play);
    void PlayDigAnimation(bool play);
    /// A strike at `now` (seconds).
    void PlayAttackAnimation(double now);
    void StopAnimation();

    /// The states received for the copy at `now` (seconds). A body state that is not Idle, Run or
    /// Dead, or a hand state that is Run or unknown, is logged and ignored.
    void SetAnimationStates(AnimState body, AnimState hand, double now);
    /// Once a frame: ends a strike that has lasted its second and eases the arm poses' weight.
    void Update(double now, float seconds);
    /// Puts the states onto the avatar's animator; the arm poses on layer `handLayer` (-1 for none).
    void Apply(engine::Animator& animator, int handLayer);
    /// A strike not yet put onto an animator is forgotten (the body was not drawn when it came).
    void ForgetPendingAttack() { _attackPending = false; }
    float HandWeight() const { return _handWeight; }

  private:
    void SetBody(AnimState state);
    void SetHand(AnimState state);
    void StartAttack(double now);

    AnimState _bodyState = AnimState::Idle;
    AnimState _handState = AnimState::Idle;
    std::deque<double> _attackEnds;  // when each strike lets the hands go, if they still strike
    bool _attackPending = false;
    float _handWeight = 0;
    std::function<bool()> _inBed;
};

}  // namespace vm
