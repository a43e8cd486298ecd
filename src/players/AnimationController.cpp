/*
 * Keeps one state for the body and one for the arm, and turns changes of them into animator flags,
 * a trigger and an event. Local play calls and states reported by another device end in the same
 * methods, so both are announced alike. Strikes have no stop call of their own: they leave an end
 * time in a queue, which `Update` has to work off every frame.
 */
#include "players/AnimationController.h"

#include "engine/animation/Animator.h"
#include "engine/base/Log.h"

#include <string>

namespace vm {

namespace {
/// A state's name, or its number when it has none.
std::string StateText(AnimState state) {
    const std::string_view name = ToString(state);
    return name.empty() ? std::to_string(static_cast<int>(state)) : std::string(name);
}
}  // namespace

AnimationController::AnimationController(engine::Animator* animator, int handLayer, Hooks hooks)
    : _animator(animator), _layerIndex(handLayer), _hooks(std::move(hooks)) {
    // Only the base layer plays until the arm has something to do.
    if (_animator)
        for (int layer = 1; layer < _animator->LayerCount(); ++layer) _animator->SetLayerWeight(layer, 0);
}

// Without a model the flags go nowhere, but the states and their announcements still work.
void AnimationController::SetBool(std::string_view name, bool value) {
    if (_animator) _animator->SetBool(name, value);
}

void AnimationController::SetBodyState(AnimState state) {
    // Repeated calls with the same state stay silent, so listeners hear of real changes only.
    if (state == _bodyState) return;
    _bodyState = state;
    OnAnimationStatesChanged.Raise(_bodyState, _handState);
}

void AnimationController::SetHandState(AnimState state) {
    if (state == _handState) return;
    _handState = state;
    OnAnimationStatesChanged.Raise(_bodyState, _handState);
}

void AnimationController::OnMovingStateChanged(bool moving) {
    if (moving)
        RunAnimation();
    else
        StopRunning();
}

void AnimationController::RunAnimation() {
    // An empty `InBed` hook counts as not in bed.
    if (_bodyState == AnimState::Run || (_hooks.InBed && _hooks.InBed())) return;
    SetBodyState(AnimState::Run);
    SetBool("Run", true);
}

void AnimationController::StopRunning() {
    // Leaves only the running state, so a dead body that stops moving stays dead.
    if (_bodyState != AnimState::Run) return;
    SetBodyState(AnimState::Idle);
    SetBool("Run", false);
}

void AnimationController::PlayDeath(bool dead) {
    const AnimState state = dead ? AnimState::Dead : AnimState::Idle;
    // Both states change before the one announcement of the pair.
    const bool changed = _bodyState != state || _handState != state;
    _bodyState = _handState = state;
    if (changed) OnAnimationStatesChanged.Raise(_bodyState, _handState);
    // The flags are written even when neither state changed, and the motions are cleared for death
    // and revival alike.
    SetBool("Run", false);
    SetBool("Dig", false);
    SetBool("Eat", false);
    SetBool("IsDead", dead);
}

void AnimationController::StopHandAnimation() {
    if (_handState == AnimState::Idle) return;
    SetBool("Dig", false);
    SetBool("Eat", false);
    SetHandState(AnimState::Idle);
}

// Stopping ends only an arm that is eating: a call with false while the arm digs leaves it
// digging. `PlayDigAnimation` mirrors this.
void AnimationController::PlayEatAnimation(bool play) {
    if (play)
        SetHandState(AnimState::Eat);
    else if (_handState == AnimState::Eat)
        SetHandState(AnimState::Idle);
    // Stands after the state change, so the change is announced even when the avatar's own flags
    // are left alone.
    if (_hooks.HandEnabled && _hooks.HandEnabled()) return;  // the first-person arm eats by itself
    if (play) SetBool("Dig", false);
    SetBool("Eat", _handState == AnimState::Eat);
}

void AnimationController::PlayDigAnimation(bool play) {
    if (play)
        SetHandState(AnimState::Dig);
    else if (_handState == AnimState::Dig)
        SetHandState(AnimState::Idle);
    if (_hooks.HandEnabled && _hooks.HandEnabled()) return;
    // Eating and digging exclude each other, so starting one clears the other's flag.
    if (play) SetBool("Eat", false);
    SetBool("Dig", _handState == AnimState::Dig);
}

// A strike during a strike changes no state and so is not announced again, but it still adds an
// end time and fires the trigger.
void AnimationController::PlayAttackAnimation(double now) {
    SetHandState(AnimState::Attack);
    // Each strike lets the arm go one second later, if it is still striking then.
    _attackEnds.push_back(now + kAttackSeconds);
    if (_hooks.HandEnabled && _hooks.HandEnabled()) return;  // the first-person arm swings by itself
    SetBool("Dig", false);
    SetBool("Eat", false);
    if (_animator) _animator->SetTrigger("Attack");
}

void AnimationController::StopAnimation() {
    StopRunning();
    StopHandAnimation();
}

void AnimationController::Update(double now) {
    // Relies on `now` never running backwards, which keeps the earliest end in front. Strikes at
    // 10.0 and 10.6 end at 11.0 and 11.6: the arm goes idle at 11.0, and the second entry then
    // finds nothing to do unless a new strike has begun. The loop clears several due entries after
    // a long frame.
    while (!_attackEnds.empty() && _attackEnds.front() <= now) {
        _attackEnds.pop_front();
        if (_handState == AnimState::Attack) SetHandState(AnimState::Idle);
    }
}

void AnimationController::SetAnimationStates(AnimState body, AnimState hand, double now) {
    if (body != _bodyState) {
        switch (body) {
            case AnimState::Dead:
                PlayDeath(hand == AnimState::Dead);
                // `PlayDeath` has set both states, so the arm's part below must not run.
                return;
            case AnimState::Run:
                RunAnimation();
                break;
            case AnimState::Idle:
                StopRunning();
                break;
            default:
                engine::LogError("Incorrect body state - {0}", StateText(body));
                break;
        }
    }
    // A repeated report ends here, so an arm already striking is not triggered again and its time
    // is not extended.
    if (hand == _handState) return;
    switch (hand) {
        case AnimState::Idle:
            StopHandAnimation();
            break;
        case AnimState::Eat:
            PlayEatAnimation(true);
            break;
        case AnimState::Dig:
            PlayDigAnimation(true);
            break;
        case AnimState::Attack:
            PlayAttackAnimation(now);
            break;
        case AnimState::Dead:
            PlayDeath(body == AnimState::Dead);
            break;
        default:
            engine::LogError("Incorrect hand state - {0}", StateText(hand));
            break;
    }
}

}  // namespace vm
