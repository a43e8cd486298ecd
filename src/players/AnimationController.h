#pragma once

#include "core/types/AnimState.h"
#include "engine/base/Event.h"

namespace engine {
class Animator;
}

namespace vm {

/// The body and hand states of another player shown on this device, as its own device reported them,
/// played on the copy's avatar: running, dying, eating, digging and striking. A strike falls back to
/// idle hands after a second unless the hands turned to something else. Main thread only.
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

    /// The states received for the copy at `now` (seconds). A body state that is not Idle, Run or
    /// Dead, or a hand state that is Run or unknown, is logged and ignored.
    void SetAnimationStates(AnimState body, AnimState hand, double now);
    /// Once a frame: ends a strike that has lasted its second and eases the arm poses' weight.
    void Update(double now, float seconds);
    /// Puts the states onto the avatar's animator; the arm poses on layer `handLayer` (-1 for none).
    void Apply(engine::Animator& animator, int handLayer);
    float HandWeight() const { return _handWeight; }

  private:
    void SetBody(AnimState state);
    void SetHand(AnimState state);
    void PlayDeath(bool dead);

    AnimState _bodyState = AnimState::Idle;
    AnimState _handState = AnimState::Idle;
    double _attackedAt = -1;
    bool _attackPending = false;
    float _handWeight = 0;
};

}  // namespace vm
