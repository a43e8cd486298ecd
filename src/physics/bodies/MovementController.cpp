#include "physics/bodies/MovementController.h"

#include "blocks/Block.h"
#include "blocks/BlockData.h"
#include "core/helpers/Conversions.h"
#include "core/math/Vector3i.h"
#include "gameplay/items/EffectManager.h"
#include "physics/bounds/SurroundingsController.h"
#include "physics/geometry/BlockShapes.h"
#include "world/BlockHelper.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace vm {

namespace {

constexpr float kSkin = 0.001f;  // the gap kept to a wall, so rounding never starts a step inside it
constexpr float kGroundProbe = 0.02f;

glm::vec3 Normalised(const glm::vec3& v) {
    const float length = glm::length(v);
    return length > 0.00001f ? v / length : glm::vec3(0.0f);
}

glm::vec3 CappedStep(glm::vec3 d) {
    const float length = glm::length(d);
    return length > MovementController::MaxStep ? d * (MovementController::MaxStep / length) : d;
}

}  // namespace

// Flow flags of a liquid cell (its additional-data byte): the sides it runs to.
constexpr std::uint8_t kFlowSouth = 1, kFlowEast = 2, kFlowNorth = 4, kFlowWest = 8;
constexpr float kDiagonal = 1.41421f;

MovementController::MovementController(const World& world, MovementBaseData data, bool isPlayer,
                                       const EffectManager* effects)
    : _world(world),
      _baseData(data),
      _waterSlow(data.WalkSpeed - data.WaterSpeed),
      _isPlayer(isPlayer),
      _effects(effects),
      _diagFlowingWaterSpeed(_flowingWaterSpeed() / kDiagonal),
      _diagFlowingLavaSpeed(data.FlowingLavaSpeed / kDiagonal) {
    if (_surroundingsController() != nullptr) AttachBounds(*_surroundingsController());
}

float MovementController::VerticalSpeedInLiquid() const {
    if (!_isAbleToMove()) return 0;
    if (_isInWater()) return _waterSpeed();
    if (_isInLava()) return _lavaSpeed();
    return 0;
}

float MovementController::_flowingWaterSpeed() const {
    const float boost = _effects != nullptr ? _effects->UnderwaterMovementSpeedBoost() : 0.0f;
    return _baseData.FlowingWaterSpeed + boost * _waterSlow;
}

glm::vec2 MovementController::FlowPush() const {
    return {GetFlowSpeedX(), GetFlowSpeedZ()};
}

float MovementController::GetFlowSpeedX() const {
    if (!_isInWater() && !_isInLava()) return 0;
    const float s = _isInWater() ? _flowingWaterSpeed() : _flowingLavaSpeed();
    const float q = _isInWater() ? _diagFlowingWaterSpeed : _diagFlowingLavaSpeed;
    switch (_isInWater() ? _waterFlow : _lavaFlow) {
        case kFlowEast:
            return s;
        case kFlowSouth | kFlowEast:
        case kFlowNorth | kFlowEast:
            return q;
        case kFlowWest:
            return -s;
        case kFlowSouth | kFlowWest:
        case kFlowNorth | kFlowWest:
            return -q;
        default:
            return 0;  // still, straight along z, or a byte no current writes: no push
    }
}

float MovementController::GetFlowSpeedZ() const {
    if (!_isInWater() && !_isInLava()) return 0;
    const float s = _isInWater() ? _flowingWaterSpeed() : _flowingLavaSpeed();
    const float q = _isInWater() ? _diagFlowingWaterSpeed : _diagFlowingLavaSpeed;
    switch (_isInWater() ? _waterFlow : _lavaFlow) {
        case kFlowNorth:
            return s;
        case kFlowNorth | kFlowEast:
        case kFlowNorth | kFlowWest:
            return q;
        case kFlowSouth:
            return -s;
        case kFlowSouth | kFlowEast:
        case kFlowSouth | kFlowWest:
            return -q;
        default:
            return 0;  // still, straight along x, or a byte no current writes: no push
    }
}

void MovementController::OnFlyStateChangedEvent(bool on) {
    _flyMode = on;
    if (on) {
        CancelFall();  // flying ends a fall without damage
        _verticalMove = 0;
    }
}

void MovementController::ResetParameters() {
    _flyMode = _sneakMode = _isEating = _isShooting = _boatMode = _isRunning = false;
}

void MovementController::Teleport() {
    _verticalMove = 0;
    CancelFall();
    SetGroundedState(false);
}

float MovementController::Speed() const {
    if (!_isAbleToMove()) return 0;
    if (_noGravity()) return _isRunning ? _runSpeed() : _waterSpeed();
    if (_flyMode) return _flySpeed();
    if (_isEating) return _eatingSpeed();
    if (_isShooting) return _shootingSpeed();
    if (_sneakMode) return _sneakSpeed();
    if (_isInWater()) return _waterSpeed();
    if (_isInLava()) return _lavaSpeed();
    if (_boatMode) return BoatSpeed();
    if (_isRunning) return _runSpeed();
    return _walkSpeed();
}

float MovementController::BoatSpeed() const {
    const auto floats = [](const BlockData& b) {
        return b.GetItemId() == ItemId::Flowing_Water || b.GetItemId() == ItemId::Ice;
    };
    if (floats(_blockUnder) || floats(_blockFeet) || _blockUnder.GetItemId() == ItemId::Air)
        return _boatWaterSpeed();
    return _boatGroundSpeed();
}

glm::vec3 MovementController::Move(const MovementUpdateData& data, float seconds) {
    _currentMovementData = data;
    _stepped = true;
    _runSpeedUp = data.RunSpeedUp;
    glm::vec3 position = data.Position;
    if (!IsLoaded(position)) {
        PositionChangedEvent.Raise(position);  // no terrain yet: the body neither walks nor falls
        return position;
    }
    ScanSurroundings(position);
    if (_boundsController() != nullptr) position = MoveThroughBounds(position, data, seconds);
    PositionChangedEvent.Raise(position);
    return position;
}

glm::vec3 MovementController::DeathFall(const glm::vec3& position, float seconds) {
    if (_isGrounded) return position;
    glm::vec3 sunk = position - glm::vec3(0, DeathFallSpeed * seconds, 0);
    const Box body = BodyBox(sunk);
    const bool rests = IsColliderCell(Utils::ToV3i(glm::vec3(sunk.x, body.Min.y + 0.5f, sunk.z)));
    _lastY = position.y;
    CancelFall();  // a dead body takes no fall damage
    SetGroundedState(rests);
    // Resting: half a block above the last place in the air, which stands it on the ground it met.
    if (rests) sunk = position + glm::vec3(0, 0.5f, 0);
    PositionChangedEvent.Raise(sunk);
    return sunk;
}

engine::Routine MovementController::DeathFall(std::function<float()> frameTime,
                                              std::function<void(const glm::vec3&)> update) {
    // A body that never moved has no place to fall from.
    while (_stepped && !_isGrounded) {
        _currentMovementData.Position = DeathFall(_currentMovementData.Position, frameTime());
        if (update) update(_currentMovementData.Position);
        co_await engine::NextFrame{};
    }
}

void MovementController::ScanSurroundings(const glm::vec3& position) {
    const Box body = BodyBox(position);
    _feetCell = Utils::ToV3i(glm::vec3(position.x, body.Min.y + 0.5f, position.z));
    _blockFeet = _world.GetBlock(_feetCell);
    _blockUnder = _world.GetBlock(_feetCell + Vector3i(0, -1, 0));
    _blockHead = _world.GetBlock(Utils::ToV3i(glm::vec3(position.x, body.Max.y - 0.2f, position.z)));
    _needToThrowOut = false;
    if (_surroundings != nullptr) {
        _surroundings->UpdateSurroundingBlocks(
            _feetCell, Utils::ToV3i(glm::vec3(position.x, body.Max.y - 0.2f, position.z)));
        _needToThrowOut = _surroundings->NeedToThrowOut();
    }

    const BlockData feet =
        _world.GetBlock(Utils::ToV3i(glm::vec3(position.x, body.Min.y + 0.3f, position.z)));
    const BlockData& head = _blockHead;
    // Over the head, in full or shallower water, or at the feet only.
    if (BlockShapes::IsWater(head))
        _inWater = head.Depth() <= SurroundingsController::FULL_WATER_DEPTH ? InLiquidState::Full
                                                                            : InLiquidState::High;
    else
        _inWater = BlockShapes::IsWater(feet) ? InLiquidState::Low : InLiquidState::None;
    // Over the head, or in the lower or the upper half of the feet cell.
    if (BlockShapes::IsLava(head))
        _inLava = InLiquidState::Full;
    else if (BlockShapes::IsLava(feet))
        _inLava = body.Min.y < static_cast<float>(_feetCell.y) ? InLiquidState::High : InLiquidState::Low;
    else
        _inLava = InLiquidState::None;
    // The feet's current wins; a still feet cell lets the head's current through.
    _waterFlow = 0;
    if (BlockShapes::IsWater(feet)) _waterFlow = feet.AdditionalData();
    if (_waterFlow == 0 && BlockShapes::IsWater(head)) _waterFlow = head.AdditionalData();
    _lavaFlow = BlockShapes::IsLava(feet) ? feet.AdditionalData() : 0;
    const bool onLadder = _isAbleToClimb() && BlockShapes::IsClimbable(_blockFeet);
    if (_isInWater() || _isInLava() || onLadder)
        _fallStartY = position.y;  // liquids and ladders break a fall
}

glm::vec3 MovementController::LiftOutOfFilledFeet(glm::vec3 position) const {
    if (!_isPlayer) return position;
    const Block& feet = _blockFeet.GetBlock();
    if (feet.IsCollider() && feet.IsCube() && !_blockHead.GetBlock().IsCollider()) position.y += 1;
    return position;
}

bool MovementController::IsColliderCell(const Vector3i& cell) const {
    return _world.GetBlock(cell).GetBlock().IsCollider();
}

float MovementController::GetGravitySpeed(float verticalMove, float seconds) const {
    if (_isClimbing) return verticalMove;
    if (_isGrounded) return std::fmax(verticalMove, 0.0f);
    // A boat off the ground is lifted, not dropped: its speed is set afresh each frame.
    if (_boatMode) return _boatGravityMultiplier() * Gravity * seconds;
    if (_isInWater() || _isInLava()) {
        const float sinking = _isInWater() ? _sinkingWaterSpeed() : _sinkingLavaSpeed();
        if (verticalMove < -sinking) return -sinking;
        if (verticalMove > -sinking) return verticalMove - sinking * Gravity * seconds;
        return verticalMove;
    }
    return verticalMove - _gravityMultiplier() * Gravity * seconds;
}

glm::vec3 MovementController::CalculateInputMove(const MovementUpdateData& data) const {
    const glm::vec3 forward = data.Rotation * glm::vec3(0, 0, 1);
    const glm::vec3 right = data.Rotation * glm::vec3(1, 0, 0);
    glm::vec3 direction = forward * data.Input.y + right * data.Input.x;
    direction.y = 0;
    return direction;
}

void MovementController::CheckFalling(float y) {
    if (!_isFalling && _verticalMove < 0 && !_isGrounded && !_isClimbing) {
        _isFalling = true;
        _fallStartY = y;
        if (vm::DamageController* damage = _damageController()) damage->FallingStateChaged(true, y);
        FallingStateChangedEvent.Raise(true, y);
    }
}

void MovementController::CancelFall() {
    if (!_isFalling) return;
    _isFalling = false;
    if (vm::DamageController* damage = _damageController()) damage->CancelFall();
    FallCancelled.Raise();
}

glm::vec3 MovementController::GetDesiredMove(const MovementUpdateData& data, float seconds) {
    const glm::vec3 direction = CalculateInputMove(data);
    if (_flyMode || _noGravity()) {
        if (_flyMode) CancelFall();  // taking off ends a fall without damage
        glm::vec3 v = Normalised(direction);
        // Flying and gravity-free swimming both rise and sink by the vertical input.
        v.y = data.VerticalInput;
        return CappedStep(Normalised(v) * Speed() * seconds);
    }

    // A ridden mount's speed-up quickens whatever its walk is.
    glm::vec3 d = Normalised(direction) * Speed() * _runSpeedUp;
    ApplyGravity(seconds);
    TryClimb(d);
    if (_isInWater() || _isInLava()) {
        UpdateInLiquidVerticalMovement(data, d);
        const glm::vec2 push = FlowPush();
        d.x += push.x;
        d.z += push.y;
    } else if (_needToThrowOut) {
        d = ThrowOut();
    } else if (_isGrounded && _jumpInput && !_isClimbing) {
        _verticalMove = _jumpSpeed();
        JumpedEvent.Raise();
    }
    CheckFalling(data.Position.y);
    d.y = _verticalMove;
    return CappedStep(d * seconds);
}

glm::vec3 MovementController::GetDesiredBoatingMove(const MovementUpdateData& data, float seconds) {
    glm::vec3 d = Normalised(CalculateInputMove(data)) * Speed();
    ApplyGravity(seconds);
    if (_isInWater() || _isInLava()) {
        const glm::vec2 push = FlowPush();
        d.x += push.x;
        d.z += push.y;
    }
    CheckFalling(data.Position.y);
    d.y = _verticalMove;
    return CappedStep(d * seconds);
}

void MovementController::TryClimb(const glm::vec3& desired) {
    _isClimbing = false;
    if (!_isAbleToClimb()) return;
    const ItemId id = _blockFeet.GetItemId();
    if (id != ItemId::Ladder && !CanClimbVines(_blockFeet, _feetCell)) {
        IsClimbingStateChangedEvent.Raise(false);
        return;
    }
    _isClimbing = true;
    IsClimbingStateChangedEvent.Raise(true);
    // The rungs are against the wall on the block's overlay side: pressing toward it climbs.
    bool up = false;
    switch (_blockFeet.OverlayDirection()) {
        case Direction::South:
            up = desired.z < 0;
            break;
        case Direction::East:
            up = desired.x > 0;
            break;
        case Direction::North:
            up = desired.z > 0;
            break;
        case Direction::West:
            up = desired.x < 0;
            break;
        default:
            return;
    }
    _verticalMove = up ? _climbingSpeed() : -_climbingSpeed();
    // On the ground, or holding on while sneaking, the body does not slide down.
    const bool onGround = _isGrounded && !_holdingOn;
    if ((onGround || _sneakMode) && _verticalMove < 0) _verticalMove = 0;
}

void MovementController::UpdateInLiquidVerticalMovement(const MovementUpdateData& data,
                                                        const glm::vec3& desired) {
    if (!_isPlayer) {
        // Under the surface a creature swims up; in shallow liquid it stands where the liquid runs
        // and bobs where it is still: up for 149 frames, down for 151.
        const bool water = _isInWater();
        const InLiquidState state = water ? _inWaterState() : _inLavaState();
        const bool flowing = (water ? BlockShapes::IsWater(_blockFeet) : BlockShapes::IsLava(_blockFeet)) &&
                             _blockFeet.Depth() != 0;
        if (state == InLiquidState::Full) {
            _verticalMove = VerticalSpeedInLiquid();
        } else if (flowing) {
            _verticalMove = 0;
        } else {
            const int c = ++_liquidMovementCounter;
            _verticalMove = c < LIQIUD_MOVEMENT_MAX / 2 ? Speed() / 3 : -Speed() / 3;
            if (_liquidMovementCounter >= LIQIUD_MOVEMENT_MAX) _liquidMovementCounter = 0;
        }
        return;
    }
    if (_jumpInput || data.Input.y > 0) _verticalMove = Speed();
    // A shore about a second ahead: climbing out (or sinking beside it) goes faster.
    const Box body = BodyBox(data.Position);
    const glm::vec3 ahead(data.Position.x + desired.x, body.Min.y + 0.5f, data.Position.z + desired.z);
    if (IsColliderCell(Utils::ToV3i(ahead))) _verticalMove *= 2.5f;
}

bool MovementController::CanClimbVines(const BlockData& block, const Vector3i& cell) const {
    return block.GetItemId() == ItemId::Vines && (!_vineHasTrunk || _vineHasTrunk(cell));
}

glm::vec3 MovementController::ThrowOut() const {
    static constexpr Vector3i kSides[] = {{-1, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0, 0, 1}};
    for (const Vector3i& side : kSides) {
        const Vector3i cell = _feetCell + side;
        const Chunk* chunk = _world.GetChunk(cell.x, cell.z);
        if (chunk == nullptr || !chunk->IsBiomeInited()) continue;  // never pushed into missing land
        if (!IsColliderCell(cell)) return Utils::ToV3(side) * 2.0f;
    }
    return glm::vec3(0.0f);
}

std::optional<float> MovementController::SpecialSupport(const glm::vec3& position) const {
    const float bottom = BodyBox(position).Min.y;
    const float cellFloor = static_cast<float>(_feetCell.y) - 0.5f;
    std::optional<float> support;
    // Standing on the top of a ladder, on the half of the cell where its rungs are.
    if (_blockUnder.GetItemId() == ItemId::Ladder && _blockFeet.GetItemId() != ItemId::Ladder &&
        _blockHead.GetItemId() != ItemId::Ladder) {
        const glm::vec3 cell = Utils::ToV3(_feetCell);
        bool onRungSide = false;
        switch (_blockUnder.OverlayDirection()) {
            case Direction::South:
                onRungSide = position.z <= cell.z;
                break;
            case Direction::East:
                onRungSide = position.x >= cell.x;
                break;
            case Direction::North:
                onRungSide = position.z >= cell.z;
                break;
            case Direction::West:
                onRungSide = position.x <= cell.x;
                break;
            default:
                break;
        }
        if (onRungSide && bottom <= cellFloor) support = cellFloor;
    }
    // Holding on to a ladder while sneaking: the body stays where it is. (A lily pad needs no rule of
    // its own: its thin box bears a body like any other block's.)
    if (_isClimbing && _sneakMode) support = bottom;
    return support;
}

bool MovementController::DoVerticalCorrection(glm::vec3& position, float dy) {
    const bool stopped = MoveAxis(position, 1, dy);
    if (stopped && _verticalMove > 0) _verticalMove = 0;  // a ceiling ends the rise
    return stopped;
}

bool MovementController::IsPlayerMoveBack() {
    if (!_isPlayer) return false;
    const glm::vec3 look = _forward() != glm::vec3(0.0f) ? _forward() : _rotation() * glm::vec3(0, 0, 1);
    const glm::vec3& at = _position();
    const auto same = [](const glm::vec3& a, const glm::vec3& b) {
        const glm::vec3 d = a - b;
        return glm::dot(d, d) < 1e-10f;
    };
    if (same(_lastPlayerPosition, glm::vec3(0.0f))) {
        _lastPlayerPosition = at;
        return false;
    }
    if (same(_lastPlayerPosition, at)) {
        // Pressed against the step without moving: only while looking at something solid.
        const Vector3i ahead(static_cast<int>(std::lround(look.x)), static_cast<int>(std::lround(look.y)),
                             static_cast<int>(std::lround(look.z)));
        return !IsColliderCell(_feetCell + ahead);
    }
    const auto compass = [](const glm::vec3& v) {
        if (std::fabs(v.x) > std::fabs(v.z) && v.x != 0) return v.x > 0 ? Direction::East : Direction::West;
        return v.z > 0 ? Direction::North : Direction::South;
    };
    const Direction moving = compass(Normalised(at - _lastPlayerPosition));
    _lastPlayerPosition = at;
    return moving != compass(look);
}

std::optional<Box> MovementController::MoveAxisBy(glm::vec3& position, int axis, float distance) const {
    if (distance == 0) return std::nullopt;
    const Box body = BodyBox(position);
    glm::vec3 sweep(0.0f);
    sweep[axis] = distance;
    CollectColliders(body.Swept(sweep));
    float allowed = distance;
    std::optional<Box> stopper;
    for (const Box& block : _colliders) {
        bool across = true;
        for (int other = 0; other < 3; ++other) {
            if (other == axis) continue;
            across &= block.Min[other] < body.Max[other] && body.Min[other] < block.Max[other];
        }
        if (!across) continue;
        if (distance > 0 && block.Min[axis] >= body.Max[axis] - kSkin) {
            const float gap = std::fmax(0.0f, block.Min[axis] - body.Max[axis] - kSkin);
            if (gap < allowed || (stopper && gap == allowed && block.Max.y > stopper->Max.y))
                allowed = gap, stopper = block;
        } else if (distance < 0 && block.Max[axis] <= body.Min[axis] + kSkin) {
            const float gap = std::fmin(0.0f, block.Max[axis] - body.Min[axis] + kSkin);
            if (gap > allowed || (stopper && gap == allowed && block.Max.y > stopper->Max.y))
                allowed = gap, stopper = block;
        }
    }
    position[axis] += allowed;
    return stopper;
}

bool MovementController::HasGroundUnder(const glm::vec3& position) const {
    Box probe = BodyBox(position);
    probe.Max.y = probe.Min.y;
    probe.Min.y -= kGroundProbe;
    return !IsFree(probe);
}

bool MovementController::IsFree(const Box& box) const {
    CollectColliders(box);
    for (const Box& block : _colliders) {
        if (block.Overlaps(box)) return false;
    }
    return true;
}

bool MovementController::IsLoaded(const glm::vec3& position) const {
    const Vector3i cell = Utils::ToV3i(position);
    const Chunk* chunk = _world.GetChunk(cell.x, cell.z);
    return chunk != nullptr && chunk->IsBiomeInited();
}

void MovementController::SetGroundedState(bool grounded) {
    if (grounded != _isGrounded) {
        _isGrounded = grounded;
        IsGroundedStateChangedEvent.Raise(grounded);
    }
    ApplyFallDamage();
}

void MovementController::ApplyFallDamage() {
    if (!_isFalling || !_isGrounded) return;
    _isFalling = false;
    // The body's position was updated before this; its bottom is where the fall ended.
    if (vm::DamageController* damage = _damageController())
        damage->FallingStateChaged(false, _lastY, LandsOnHayBale(_lastY));
    FallingStateChangedEvent.Raise(false, _lastY);
    Landed.Raise(std::fmax(0.0f, _fallStartY - _lastY));
}

void MovementController::CollectColliders(const Box& region) const {
    _colliders.clear();
    // One layer lower too: a fence's post reaches half a block into the cell above it.
    const Vector3i low(static_cast<int>(std::floor(region.Min.x + 0.5f)),
                       static_cast<int>(std::floor(region.Min.y + 0.5f)) - 1,
                       static_cast<int>(std::floor(region.Min.z + 0.5f)));
    const Vector3i high(static_cast<int>(std::floor(region.Max.x + 0.5f)),
                        static_cast<int>(std::floor(region.Max.y + 0.5f)),
                        static_cast<int>(std::floor(region.Max.z + 0.5f)));
    for (int x = low.x; x <= high.x; ++x) {
        for (int y = low.y; y <= high.y; ++y) {
            for (int z = low.z; z <= high.z; ++z) {
                const Vector3i cell(x, y, z);
                const BlockData block = _world.GetBlock(cell);
                if (block.GetItemId() == ItemId::Air) continue;
                // A boat rides on water and is stopped by it, as by a full block.
                if (_boatMode && BlockShapes::IsWater(block)) {
                    _colliders.push_back(Box::Around(Utils::ToV3(cell), glm::vec3(1.0f)));
                    continue;
                }
                const BlockData above = _world.GetBlock(Vector3i(x, y + 1, z));
                if (auto box = BlockShapes::Collision(block, cell, &above)) _colliders.push_back(*box);
            }
        }
    }
}

// ---- Collision through the body's bounds controller -------------------------------------------------
//
// The step works on the point half a block over the soles, as the bounds controller does, with the
// body's box grown by the collision distance standing exactly where the body's own box stands. Each step
// starts with the vertical correction (ceiling, ground, special supports), then the desired move goes
// up or down as far as the blocks let it, then sideways through the side check with its step-up, and
// ends with the body resting on what it reached. Resting bodies keep the same small gap to a floor,
// ceiling or wall as every other move, so rounding never starts a step inside a block.

namespace {

/// The compass heading of a move in degrees, 0 toward +z and 90 toward +x; 0 for no level move.
float BoundsHeading(glm::vec3 v) {
    v.y = 0;
    if (glm::dot(v, v) < 0.00001f) return 0;
    v = glm::normalize(v);
    float angle = std::atan2(v.x, v.z) * 57.29578f;
    if (angle < 0) angle += 360;
    if (angle >= 360) angle -= 360;
    return angle;
}

/// A body stopped by a wall keeps the same small gap to it as to a floor.
void KeepOffWalls(BoundsCorrection& c) {
    if (!c.Collided) return;
    for (const int axis : {0, 2}) {
        if (c.Correction[axis] > 0) c.CorrectedPosition[axis] += kSkin;
        if (c.Correction[axis] < 0) c.CorrectedPosition[axis] -= kSkin;
    }
}

}  // namespace

void MovementController::AttachBounds(SurroundingsController& surroundings) {
    // The bounds controller grows its base box by the collision distance: given the body's box less
    // that distance, the box its checks use is the body's own.
    const float cd = _collisionDistance();
    _surroundings = &surroundings;
    _bounds = std::make_unique<BoundsController>(
        surroundings, cd, Box::Around(glm::vec3(0.0f), _baseData.BoundBox.Size() - glm::vec3(cd)));
}

glm::vec3 MovementController::ToPoint(const glm::vec3& centre) const {
    return centre - glm::vec3(0, (_baseData.BoundBox.Size().y - _collisionDistance()) * 0.5f - 0.5f, 0);
}

glm::vec3 MovementController::FromPoint(const glm::vec3& point) const {
    return point + glm::vec3(0, (_baseData.BoundBox.Size().y - _collisionDistance()) * 0.5f - 0.5f, 0);
}

BaseBoundsData MovementController::GetControllerData(const glm::vec3& position,
                                                     const glm::vec3& targetPosition) const {
    BaseBoundsData move;
    move.Position = position;
    move.TargetPosition = targetPosition;
    move.Rotation = _rotation();
    move.DirectionAngle = BoundsHeading(targetPosition - position);
    return move;
}

BaseBoundsData MovementController::GetControllerData() const {
    BaseBoundsData still;
    still.Position = still.TargetPosition = ToPoint(_position());
    still.Rotation = _rotation();
    still.DirectionAngle = 0;
    return still;
}

BoundsCorrection MovementController::Check(const glm::vec3& from, const glm::vec3& to, AABBCheckType type) {
    return _boundsController()->GetBoundsCorrection(GetControllerData(from, to), type);
}

bool MovementController::LandsOnHayBale(float y) const {
    const glm::vec3 at(_position().x, y, _position().z);
    const Vector3i below = Utils::ToV3i(glm::vec3(at.x, BodyBox(at).Min.y + 0.5f, at.z)) + Vector3i(0, -1, 0);
    return _world.GetBlock(below).GetItemId() == ItemId::Hay_Bale;
}

bool MovementController::BoundsGround(const glm::vec3& p, BoundsCorrection* found) {
    // Ground under the whole footprint, as far out as the box reaches. The surroundings leave the
    // body's own feet cell out of the checks, so a low block standing in it (a carpet, a lily pad) is
    // felt by the probe under the soles as well.
    const BoundsCorrection c = Check(p, p, AABBCheckType::BottomOnly);
    if (found != nullptr) *found = c;
    return c.Collided || HasGroundUnder(FromPoint(p));
}

glm::vec3 MovementController::MoveThroughBounds(glm::vec3 position, const MovementUpdateData& data,
                                                float seconds) {
    // The body's place stays its box centre throughout; only the checks see the point over the soles,
    // so a height no check changed comes back exactly as it went in.
    if (!_noGravity()) position = BoundsVerticalCorrection(position);
    if (!_isAbleToMove()) return position;
    MovementUpdateData step = data;
    step.Position = position;
    if (_flyMode) return Fly(position, step, seconds);
    if (_boatMode) return Boating(position, step, seconds);
    return Run(position, step, seconds);
}

glm::vec3 MovementController::Run(const glm::vec3& position, const MovementUpdateData& data, float seconds) {
    return Travel(position, GetDesiredMove(data, seconds), [this](const glm::vec3& p, const glm::vec3& d) {
        return CheckAndTryAutoJump(p, CheckIfSneakPossibleDirection(p, d));
    });
}

glm::vec3 MovementController::Fly(const glm::vec3& position, const MovementUpdateData& data, float seconds) {
    return Travel(position, GetDesiredMove(data, seconds), [this](const glm::vec3& p, const glm::vec3& d) {
        BoundsCorrection side = Check(p, p + d, AABBCheckType::AllSides);
        KeepOffWalls(side);
        return side;
    });
}

glm::vec3 MovementController::Boating(const glm::vec3& position, const MovementUpdateData& data,
                                      float seconds) {
    return Travel(position, GetDesiredBoatingMove(data, seconds),
                  [this](const glm::vec3& p, const glm::vec3& d) { return CheckAndTryAutoJump(p, d); });
}

glm::vec3 MovementController::Travel(glm::vec3 position, const glm::vec3& move, const SideCheck& sides) {
    if (!IsLoaded(position + move)) return position;  // no terrain there yet: the body waits

    // Up or down first, as far as the blocks let it: a body standing on a ledge keeps its ground while
    // it walks off, and no move ends inside what it fell onto or rose into.
    const bool stopped = DoVerticalCorrection(position, move.y);
    const glm::vec3 p = ToPoint(position);
    const glm::vec3 r = sides(p, glm::vec3(move.x, 0, move.z)).CorrectedPosition;
    glm::vec3 at(r.x, r.y == p.y ? position.y : FromPoint(r).y, r.z);
    // Whatever the checkers' insets let by, the body never walks into a block: each level axis that
    // does not fit is given up, as a wall does. (A body already caught in one, as by falling sand, is
    // pushed out as before.)
    if (!Fits(at) && Fits(position)) {
        glm::vec3 kept = position;
        if (Fits(glm::vec3(at.x, position.y, position.z))) kept.x = at.x;
        if (Fits(glm::vec3(kept.x, position.y, at.z))) kept.z = at.z;
        at = kept;
    }
    return BoundsSettle(at, move.y, stopped);
}

glm::vec3 MovementController::BoundsSettle(glm::vec3 centre, float dy, bool stopped) {
    // Works on the box centre, as the step's end writes it.
    _lastY = centre.y;
    bool grounded = _verticalMove <= 0 && BoundsGround(ToPoint(centre));
    if (_flyMode) {
        grounded = stopped && dy < 0;
    } else if (grounded) {
        _verticalMove = 0;
        MoveAxis(centre, 1, -kGroundProbe);  // settle on it, so resting bodies never hover or jitter
        _lastY = centre.y;
    }
    _holdingOn = false;
    if (!grounded && !_flyMode && _verticalMove <= 0) {
        if (const std::optional<float> bottom = SpecialSupport(centre)) {
            const float lift = *bottom - BodyBox(centre).Min.y;
            const glm::vec3 standing = centre + glm::vec3(0, lift, 0);
            if (lift < kMostStepUp && Fits(standing)) {
                centre = standing;
                _verticalMove = 0;
                _lastY = centre.y;
                grounded = true;
                _holdingOn = _isClimbing && _sneakMode;
            }
        }
    }
    SetGroundedState(grounded);
    return centre;
}

glm::vec3 MovementController::BoundsVerticalCorrection(glm::vec3 centre) {
    // Takes and gives the box centre; the checks see the point over the soles.
    float& v = _verticalMove;
    // A ceiling the head reaches into pushes it down; one it touches ends a rise.
    // The step starts from the snapshot's own position: the ceiling check stands it still there.
    const BoundsCorrection c1 =
        _boundsController()->GetBoundsCorrection(GetControllerData(), AABBCheckType::TopOnly);
    if (c1.Collided && c1.Correction.y <= 2 * kSkin) {
        if (c1.Correction.y < 0) {
            const glm::vec3 down = c1.CorrectedPosition - glm::vec3(0, kSkin, 0);
            if (!IsColliderCell(Utils::ToV3i(down)) && Fits(FromPoint(down))) centre = FromPoint(down);
        }
        if (v > 0) v = 0;
    }
    // A flying body stands only where it presses down onto ground, which the end of its step tells.
    if (!_flyMode) {
        // Ground, only while the body does not rise (a boat rests on what it touches).
        BoundsCorrection c2;
        bool g = (v <= 0 || _boatMode) && BoundsGround(ToPoint(centre), &c2);
        glm::vec3 cand = centre;
        if (g && c2.Collided && c2.Correction.y > 0) {
            cand = FromPoint(c2.CorrectedPosition + glm::vec3(0, kSkin, 0));  // reached into it
            cand.x = centre.x, cand.z = centre.z;
        }
        // A lily pad needs no rule of its own: the probe under the soles feels its thin box.
        if (!g && v <= 0) {
            if (const std::optional<float> bottom = SpecialSupport(centre)) {
                // A ladder's top, or holding on to one: the soles at the support, where the body fits.
                const glm::vec3 standing = centre + glm::vec3(0, *bottom - BodyBox(centre).Min.y, 0);
                if (standing.y - centre.y < kMostStepUp && Fits(standing)) cand = standing, g = true;
            }
        }
        if (g && cand.y - centre.y < kMostStepUp && !IsColliderCell(Utils::ToV3i(ToPoint(cand))) &&
            Fits(cand))
            centre = cand;
        if (g) _lastY = centre.y;
        SetGroundedState(g);
    }
    return LiftOutOfFilledFeet(centre);
}

glm::vec3 MovementController::CheckIfSneakPossibleDirection(const glm::vec3& p, const glm::vec3& d) {
    if (!(_sneakMode && _isGrounded && d.y <= 0) || _flyMode) return d;
    glm::vec3 kept(0.0f);
    // Along x, then along z from where x left it: no corner is stepped off diagonally.
    if (_isClimbing || BoundsGround(p + glm::vec3(d.x, 0, 0))) kept.x = d.x;
    if (_isClimbing || BoundsGround(p + glm::vec3(kept.x, 0, d.z))) kept.z = d.z;
    return kept;
}

BoundsCorrection MovementController::CheckAndTryAutoJump(const glm::vec3& p, const glm::vec3& d) {
    const AABBCheckType sides = _sneakMode ? AABBCheckType::SidesOnlySneaking : AABBCheckType::SidesOnly;
    BoundsCorrection r = Check(p, p + d, sides);
    if (!r.Collided) return r;
    KeepOffWalls(r);
    // The checks weigh a step only on the sides the heading faces, so a body walking along a low
    // ledge at a slant would slide beside it for good. Each level axis the move was held back on
    // looks along itself alone, and the tallest block found there may be stepped onto, as when
    // walking straight at it.
    const bool weighed = r.CollisionMaximumHeight > 0;
    for (const int axis : {0, 2}) {
        if (weighed || r.Correction[axis] == 0 || d[axis] == 0) continue;
        glm::vec3 along(0.0f);
        along[axis] = d[axis];
        const BoundsCorrection held = Check(p, p + along, sides);
        if (held.CollisionMaximumHeight > r.CollisionMaximumHeight) {
            r.CollisionMaximumHeight = held.CollisionMaximumHeight;
            r.MaximumHeightCollider = held.MaximumHeightCollider;
        }
    }
    if (r.CollisionMaximumHeight <= 0) return r;
    const glm::vec3 a = GetAutoJumpPosition(p, d, r);
    const bool allowed = _boatMode ? IsAbleToBoatAutoJump(r, p, a) : IsAbleToAutoJump(r, p, a);
    return allowed ? DoAutoJump(p, a, r) : r;
}

glm::vec3 MovementController::GetAutoJumpPosition(const glm::vec3& p, const glm::vec3& d,
                                                  const BoundsCorrection& r) const {
    const SurroundingBlock& b = r.MaximumHeightCollider;
    const glm::vec3 t = p + d;
    const float y = BlockHelper::IsFence(b.GetBlockData())
                        ? b.BoundBox().Centre().y + 0.5f + b.BoundBox().Size().y * 0.5f + StepClearance()
                        : static_cast<float>(b.Position().y) + b.GetBlockData().Height() + StepClearance();
    return {t.x, y, t.z};
}

bool MovementController::IsAbleToAutoJump(const BoundsCorrection& r, const glm::vec3& p, const glm::vec3& a) {
    if (!_autoJumpEnabled || IsPlayerMoveBack() || _sneakMode) return false;
    if (a.y > 126.0f || a.y - p.y > kMostStepUp) return false;
    if (_isInWater() || _isInLava()) return r.CollisionMaximumHeight - 0.75f < r.CorrectedPosition.y;
    return (_isGrounded || _isClimbing) && r.CollisionMaximumHeight < r.CorrectedPosition.y;
}

bool MovementController::IsAbleToBoatAutoJump(const BoundsCorrection& r, const glm::vec3& p,
                                              const glm::vec3& a) const {
    if (!_autoJumpEnabled || a.y - p.y > kMostStepUp) return false;
    const ItemId id = r.MaximumHeightCollider.GetBlockData().GetItemId();
    return id == ItemId::Flowing_Water || id == ItemId::Ice;
}

BoundsCorrection MovementController::DoAutoJump(const glm::vec3& p, const glm::vec3& a,
                                                const BoundsCorrection& r) {
    if (Check(p, a, AABBCheckType::FastCheckAllSides).Collided) return r;
    BoundsCorrection c2 = Check(p, a, AABBCheckType::BottomOnly);
    if (!c2.Collided) {
        // The step is felt under the whole footprint, as ground is: a body that just reaches its edge
        // stands on it.
        if (!HasGroundUnder(FromPoint(a))) return r;
        c2.Collided = true;
        c2.CorrectedPosition = a;
    }
    c2.CorrectedPosition.y += kSkin;
    // What the body ends standing on may be higher than the block that stopped it: a short body meets
    // only the lower block of a wall two high, and the soles would come out on the wall's top.
    if (c2.CorrectedPosition.y - p.y > kMostStepUp) return r;
    // Room where the body rises and where it ends, with its whole box.
    if (!Fits(FromPoint(glm::vec3(p.x, c2.CorrectedPosition.y, p.z))) ||
        !Fits(FromPoint(c2.CorrectedPosition)))
        return r;
    return c2;
}

}  // namespace vm
