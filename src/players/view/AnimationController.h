#pragma once

#include "core/types/AnimState.h"
#include "engine/base/Event.h"

#include <deque>

namespace engine {
class Animator;
}

namespace vm {

class IPlayer;
class PlayerGo;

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

    /// For `player`, whose bed stops its running (none: a body never in bed), drawn by the avatar
    /// `playerGo` when the avatar is one (a shown copy draws its own model).
    explicit AnimationController(const IPlayer* player = nullptr, PlayerGo* playerGo = nullptr)
        : _player(player), _playerGo(playerGo) {}

    AnimState BodyState() const { return _bodyState; }
    AnimState HandState() const { return _handState; }
    /// Every change of either state: (body, hands).
    engine::Event<AnimState, AnimState> OnAnimationStatesChanged;

    /// Looks up on `animator` the layer of the arm poses, by the model's name: "VellMan" for a man,
    /// "VellGirl" otherwise; none when the model has no such layer.
    void FindHandLayer(const engine::Animator& animator, bool man);
    int HandLayer() const { return _layerIndex; }
    /// The avatar that draws the states; none for a shown copy, which draws its own model.
    PlayerGo* Avatar() const { return _playerGo; }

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
    /// Puts the states onto the avatar's animator, the arm poses on the layer found for them.
    void Apply(engine::Animator& animator);
    /// A strike not yet put onto an animator is forgotten (the body was not drawn when it came).
    void ForgetPendingAttack() { _attackPending = false; }
    float HandWeight() const { return _handWeight; }

  private:
    void SetBody(AnimState state);
    void SetHand(AnimState state);
    void StartAttack(double now);

    const IPlayer* _player;
    PlayerGo* _playerGo;
    int _layerIndex = -1;  // the animator layer of the arm poses, -1 until found or when there is none
    AnimState _bodyState = AnimState::Idle;
    AnimState _handState = AnimState::Idle;
    std::deque<double> _attackEnds;  // when each strike lets the hands go, if they still strike
    bool _attackPending = false;
    float _handWeight = 0;
};

}  // namespace vm
