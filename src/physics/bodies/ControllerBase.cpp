/*
 * Carries a moving body's shared state between its three kinds of helper: the surroundings and
 * bounds controllers that sense blocks, the movement controller that steps the body, and the
 * damage controller that turns hazards and falls into hits. Looks and inputs gather here and leave
 * as one snapshot per step through `MovementData`; a step's result returns through
 * `SetNewPosition`. Mode and hazard changes are forwarded only when the controller concerned
 * exists, so they are dropped, not queued, before `InitMovement` or `InitDamage`.
 * `UpdateSurroundBlocks` has no such guard and needs `InitMovement` first.
 */
#include "physics/bodies/ControllerBase.h"

#include "core/helpers/Conversions.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

namespace vm {

// Members are destroyed in reverse order of declaration: the event connections first, then the
// controllers, with the bounds gone before the surroundings they read.
ControllerBase::~ControllerBase() = default;

// `InitMovement` reads this once and fills in the controller pointers itself, so a kind's changed
// values take effect only at the next `InitMovement`.
MovementBaseData ControllerBase::GetMovementBaseData() const {
    MovementBaseData data;
    data.IsAbleToClimb = false;
    return data;
}

Direction ControllerBase::CompassDirection(const glm::vec3& forward) {
    glm::vec3 f(forward.x, 0, forward.z);
    // A vertical look leaves nothing to normalize; dividing by its zero length would give NaN,
    // fail each test below and come out as West.
    if (glm::dot(f, f) <= 0) return Direction::North;
    // Rescaling keeps steep looks correct: (0, -0.9, 0.43) has a z of only 0.43, but flattened and
    // normalized it is 1, which is North.
    f = glm::normalize(f);
    // Within 45 degrees of an axis: the cosine to it is at least that of 45 degrees. The tests go North,
    // East, South, West, so a look exactly between two directions takes the earlier one.
    constexpr float kCos45 = 0.70710677f - 1e-6f;
    if (f.z >= kCos45) return Direction::North;
    if (f.x >= kCos45) return Direction::East;
    if (-f.z >= kCos45) return Direction::South;
    return Direction::West;
}

Direction ControllerBase::RaiseLookDirection(const glm::vec3& forward) {
    const Direction direction = CompassDirection(forward);
    // Raised on each call, even when the direction is the same as before, so listeners must
    // tolerate repeats.
    LookDirectionChanged.Raise(direction);
    return direction;
}

void ControllerBase::Look(glm::vec2 delta) {
    SetRotationAngle(RotationAngle() + delta * Sensitivity);
    // The angle is read back, not reused from the sum, so a kind that limits it in
    // `SetRotationAngle` also limits the heading. With `Sensitivity` 0.2, a delta of (10, 5) takes
    // (90, 0) to (92, 1), and the body turns to 92 degrees.
    SetTrRotation(glm::angleAxis(glm::radians(RotationAngle().x), glm::vec3(0, 1, 0)));
}

void ControllerBase::OnLook(glm::vec2 delta) {
    Look(delta);
    RaiseLookDirection(GetLookForwardDirection());
}

MovementUpdateData ControllerBase::MovementData() {
    MovementUpdateData data;
    data.Position = TrPosition();
    data.Forward = GetLookForwardDirection();
    data.Rotation = TrRotation();
    // Keeps x and y of the input and drops z.
    data.Input = glm::vec2(_input);
    data.VerticalInput = _verticalInput;
    data.RunSpeedUp = RunSpeedUp();
    return data;
}

void ControllerBase::SetMeshRendererVisibility(bool value, EntityGo* view, bool first) {
    // The flag starts false, so without `first` an initial request to hide would look like no
    // change and never reach the view.
    if (value == _meshRendererVisible && !first) return;
    _meshRendererVisible = value;
    ShowMeshRenderers(view, value);
}

void ControllerBase::UpdateNearestPosition() {
    const Vector3i cell = Utils::ToV3i(TrPosition());
    // The override has to store the cell, or the same cell is reported again on the next call.
    if (cell != NearestPosition()) OnNearestPositionChanged(cell);
}

void ControllerBase::SetRunningState(bool on) {
    if (_movementController) _movementController->SetRunningState(on);
}

void ControllerBase::SetAutoJumpAbility(bool on) {
    if (_movementController) _movementController->SetAutoJumpAbility(on);
}

void ControllerBase::ResetMovementParameters() {
    if (_movementController) _movementController->ResetParameters();
}

const std::vector<SurroundingBlock>& ControllerBase::SurroundingBlocks() const {
    // Gives the returned reference a lasting empty list to refer to while there are no
    // surroundings.
    static const std::vector<SurroundingBlock> kNone;
    return _surroundings ? _surroundings->SurroundingBlocks() : kNone;
}

void ControllerBase::OnJump(bool held) {
    if (_movementController) _movementController->OnJumpStateChangedEvent(held);
}

void ControllerBase::OnSneaking(bool on) {
    if (_movementController) _movementController->OnSneakingModeChanged(on);
}

void ControllerBase::OnFly(bool on) {
    if (_movementController) _movementController->OnFlyStateChangedEvent(on);
}

void ControllerBase::RaiseEatingStateChangedEvent(bool eating) {
    if (_movementController) _movementController->OnEatStateChangedEvent(eating);
}

void ControllerBase::RaiseShootingStateChangedEvent(bool shooting) {
    if (_movementController) _movementController->OnShootStateChangedEvent(shooting);
}

void ControllerBase::ResetDemageFromFalling() {
    if (_damageController) _damageController->ResetDemageFromFalling();
}

void ControllerBase::RaiseInWaterStateChanged(InLiquidState state) {
    if (_damageController) _damageController->OnInWaterStateChanged(state);
}

void ControllerBase::RaiseInLavaStateChanged(InLiquidState state, std::int64_t now) {
    if (_damageController) _damageController->OnInLavaStateChanged(state, now);
}

void ControllerBase::RaiseFireStateChangedEvent(FireState state, std::int64_t now) {
    if (_damageController) _damageController->OnFireStateChanged(state, now);
}

// `now` sets the beat of the pricking damage: coming near at tick 100 puts the first hit at tick
// 101.
void ControllerBase::RaiseNearCactusStateChangedEvent(bool near, std::int64_t now) {
    if (_damageController) _damageController->OnNearCactusStateChanged(near, now);
}

void ControllerBase::RaiseSuffocatingStateChangedEvent(bool suffocating, std::int64_t now) {
    if (_damageController) _damageController->OnSuffocatingStateChanged(suffocating, now);
}

void ControllerBase::RaiseOnMagmaBlockStateChangedEvent(bool on, std::int64_t now) {
    if (_damageController) _damageController->OnOnMagmaBlockStateChanged(on, now);
}

std::vector<SurroundingBlock> ControllerBase::GetDigBlocks(const glm::vec3& origin,
                                                           const glm::vec3& direction, float dist) const {
    return _surroundings ? _surroundings->GetDigBlocks(origin, direction, dist)
                         : std::vector<SurroundingBlock>{};
}

void ControllerBase::OnJumpIntoBoat(bool inBoat) {
    if (_surroundings) _surroundings->OnBoatStateChangedEvent(inBoat);
    if (_movementController) _movementController->OnBoatStateChangedEvent(inBoat);
}

void ControllerBase::Init(const World& world, bool isPlayer, vm::DamageController::Impact impact,
                          const EffectManager* effects, bool fireResistant) {
    _input = glm::vec3(0.0f);
    InitDamage(isPlayer, std::move(impact), fireResistant);
    InitMovement(world, isPlayer, effects);
}

void ControllerBase::InitMovement(const World& world, bool isPlayer, const EffectManager* effects) {
    MovementBaseData data = GetMovementBaseData();
    _boundsController.reset();
    _surroundings = std::make_unique<vm::SurroundingsController>(world, data.BoundBox.Size(), this, isPlayer);
    // In `Init` the damage controller is made first, when these surroundings do not exist yet, so
    // its fire resistance is copied here.
    if (_damageController) _surroundings->SetFireResistant(_damageController->IsFireResistant());
    _boundsController =
        std::make_unique<BoundsController>(*_surroundings, _collisionDistanceMargin, data.BoundBox);
    // The old subscriptions are dropped while the movement controller they belong to is still
    // alive.
    _firstLanding = {};
    _jumpSound = {};
    _landingSound = {};
    // These are borrowed pointers; this class keeps ownership, so whoever replaces one of the
    // three must also update or rebuild the movement controller.
    data.BoundsController = _boundsController.get();
    data.SurroundingsController = _surroundings.get();
    data.DamageController = _damageController.get();
    _movementController = std::make_unique<MovementController>(world, data, isPlayer, effects);
    _jumpSound = _movementController->JumpedEvent.Subscribe([this] { PlayJumpSound(); });
    _landingSound = _movementController->Landed.Subscribe([this](float) { PlayLandingSound(); });
    _firstFall = true;
    _velocity = glm::vec3(0.0f);
    _firstLanding = _movementController->IsGroundedStateChangedEvent.Subscribe(
        [this](bool grounded) { OnIsGroundedStateChanged(grounded); });
}

void ControllerBase::InitDamage(bool isPlayer, vm::DamageController::Impact impact, bool fireResistant) {
    _damageController =
        std::make_unique<vm::DamageController>(this, isPlayer, std::move(impact), fireResistant);
    if (_surroundings) _surroundings->SetFireResistant(fireResistant);
    // The movement controller holds a plain pointer to the damage controller just replaced, so it
    // must be given the new one.
    if (_movementController) _movementController->SetDamageController(_damageController.get());
}

void ControllerBase::SetFire(int duration, std::int64_t now) {
    // At tick 200 a duration of 100 stores 301, so the effect lasts through tick 300. A later call
    // overwrites that end, even with an earlier one.
    if (_damageController) _damageController->SetFire(duration, now);
}

void ControllerBase::OnIsGroundedStateChanged(bool grounded) {
    GroundedStateChanged();
    if (grounded)
        PlayGroundedAnimation();
    else
        PlayFallAnimation();
    if (!grounded || !_firstFall) return;
    // Cleared before the call, so an `OnFirstGrounded` that sets the flag again keeps it set.
    _firstFall = false;
    OnFirstGrounded();
}

HazardScan ControllerBase::UpdateSurroundBlocks() {
    return ScanHazards(*_surroundings, *_boundsController, BoundBox(), TrRotation());
}

glm::vec3 ControllerBase::SetNewPosition(const glm::vec3& current, glm::vec3 position) {
    // Clamped before the comparisons: a body at 125 sent to 126 stays at 125 and reports no
    // vertical move.
    position.y = std::clamp(position.y, kLowestBody, kHighestBody);
    const bool moved = std::fabs(current.x - position.x) > kMoveThreshold ||
                       std::fabs(current.z - position.z) > kMoveThreshold;
    // Sideways movement takes precedence: a jump that also goes forward raises (true, false), a
    // jump on the spot (false, true).
    const bool vertical = !moved && std::fabs(current.y - position.y) > kMoveThreshold;
    OnMovingState.Raise(moved, vertical);
    return position;
}

}  // namespace vm
