/*
 * Keeps one body state and one hand state, changed by local play calls or by received pairs, and
 * raises an event when either changes. Strikes also queue an end time, which Update compares with
 * the clock, so both must use the same time base. Apply then copies the states to the animator and
 * uses up the pending strike.
 */
#include "players/view/AnimationController.h"

#include "engine/animation/Animator.h"
#include "engine/base/Log.h"
#include "players/IPlayer.h"

#include <algorithm>
#include <string>

namespace vm {

namespace {
/// A received state as the error lines show it: by name, or by number when it has none.
std::string ReceivedStateText(AnimState state) {
    const auto name = ToString(state);
    return name.empty() ? std::to_string(static_cast<int>(state)) : std::string(name);
}
}  // namespace

void AnimationController::SetBody(AnimState state) {
    if (state == _bodyState) return;
    _bodyState = state;
    // The state is stored before the event, so a handler that reads BodyState sees the new value.
    OnAnimationStatesChanged.Raise(_bodyState, _handState);
}

void AnimationController::SetHand(AnimState state) {
    if (state == _handState) return;
    _handState = state;
    OnAnimationStatesChanged.Raise(_bodyState, _handState);
    // The arm poses weigh in fully for any hand state but idle, and out at once for idle.
    _handWeight = _handState == AnimState::Idle ? 0.0f : 1.0f;
}

void AnimationController::OnMovingStateChanged(bool moving) {
    if (moving)
        RunAnimation();
    else
        StopRunning();
}

void AnimationController::RunAnimation() {
    if (_bodyState == AnimState::Run || (_player != nullptr && _player->InBed())) return;
    SetBody(AnimState::Run);
}

void AnimationController::StopRunning() {
    // Only a running body goes idle, so an end of movement leaves a dead body lying.
    if (_bodyState == AnimState::Run) SetBody(AnimState::Idle);
}

void AnimationController::PlayDeath(bool dead) {
    // Body and hands change one after the other, so a death from idle raises (Dead, Idle) and then
    // (Dead, Dead).
    SetBody(dead ? AnimState::Dead : AnimState::Idle);
    SetHand(dead ? AnimState::Dead : AnimState::Idle);
}

void AnimationController::StopHandAnimation() {
    SetHand(AnimState::Idle);
}

void AnimationController::PlayEatAnimation(bool play) {
    if (play)
        SetHand(AnimState::Eat);
    else if (_handState == AnimState::Eat)
        SetHand(AnimState::Idle);
}

void AnimationController::PlayDigAnimation(bool play) {
    if (play)
        SetHand(AnimState::Dig);
    else if (_handState == AnimState::Dig)
        SetHand(AnimState::Idle);
}

void AnimationController::StartAttack(double now) {
    SetHand(AnimState::Attack);
    // Update looks only at the front, which relies on times being added in rising order.
    _attackEnds.push_back(now + kAttackSeconds);
    // A flag, not a count: several strikes before the next Apply fire the trigger once.
    _attackPending = true;
}

void AnimationController::PlayAttackAnimation(double now) {
    StartAttack(now);
}

void AnimationController::StopAnimation() {
    StopRunning();
    StopHandAnimation();
}

void AnimationController::SetAnimationStates(AnimState body, AnimState hand, double now) {
    if (body != _bodyState) {
        switch (body) {
            case AnimState::Dead:
                // Death needs both states: (Dead, Idle) leaves body and hands idle, and (Dead,
                // Dead) lays the body down. PlayDeath settles the hands as well, hence the return.
                PlayDeath(hand == AnimState::Dead);
                return;
            case AnimState::Run:
            case AnimState::Idle:
                // A body that comes back from the dead stands up first.
                if (_bodyState == AnimState::Dead) PlayDeath(false);
                SetBody(body);
                break;
            default:
                engine::LogError("Incorrect body state - {}", ReceivedStateText(body));
                break;
        }
    }
    if (hand == _handState) return;
    switch (hand) {
        case AnimState::Idle:
        case AnimState::Eat:
        case AnimState::Dig:
            SetHand(hand);
            break;
        case AnimState::Attack:
            StartAttack(now);
            break;
        case AnimState::Dead:
            // Dead hands with any other body state put both back to idle.
            PlayDeath(body == AnimState::Dead);
            break;
        default:
            engine::LogError("Incorrect hand state - {}", ReceivedStateText(hand));
            break;
    }
}

void AnimationController::Update(double now, float /*seconds*/) {
    // Each strike lets the hands go a second after it began, if they are still striking then.
    while (!_attackEnds.empty() && _attackEnds.front() <= now) {
        _attackEnds.pop_front();
        // A strike at 10.0 ends at 11.0; if the hands are eating by then, its entry is dropped and
        // they go on eating.
        if (_handState == AnimState::Attack) SetHand(AnimState::Idle);
    }
}

void AnimationController::FindHandLayer(const engine::Animator& animator, bool man) {
    _layerIndex = animator.LayerIndex(man ? "VellMan" : "VellGirl");
}

void AnimationController::Apply(engine::Animator& animator) {
    const int handLayer = _layerIndex;
    animator.SetBool("Run", _bodyState == AnimState::Run);
    animator.SetBool("IsDead", _bodyState == AnimState::Dead);
    animator.SetBool("Dig", _handState == AnimState::Dig);
    animator.SetBool("Eat", _handState == AnimState::Eat);
    // The index stays -1 without a layer and may come from another animator, so both bounds are
    // checked.
    if (handLayer >= 0 && handLayer < animator.LayerCount()) animator.SetLayerWeight(handLayer, _handWeight);
    if (_attackPending) animator.SetTrigger("Attack");
    _attackPending = false;
}

}  // namespace vm
