#include "physics/MovementController.h"

#include "blocks/BlockData.h"
#include "core/helpers/Conversions.h"
#include "core/math/Vector3i.h"
#include "gameplay/items/EffectManager.h"
#include "physics/BlockShapes.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace vm {

namespace {

constexpr float kSkin = 0.001f;  // the gap kept to a wall, so rounding never starts a step inside it
constexpr float kGroundProbe = 0.02f;
constexpr float kStepHeight = 1.05f;  // the automatic jump takes ledges up to a block high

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
      _data(data),
      _isPlayer(isPlayer),
      _effects(effects),
      _diagFlowingWaterSpeed(FlowingWaterSpeed() / kDiagonal),
      _diagFlowingLavaSpeed(data.FlowingLavaSpeed / kDiagonal) {}

float MovementController::FlowingWaterSpeed() const {
    const float boost = _effects != nullptr ? _effects->UnderwaterMovementSpeedBoost() : 0.0f;
    return _data.FlowingWaterSpeed + boost * (_data.WalkSpeed - _data.WaterSpeed);
}

glm::vec2 MovementController::FlowPush() const {
    if (!_inWater && !_inLava) return glm::vec2(0.0f);
    const std::uint8_t flow = _inWater ? _waterFlow : _lavaFlow;
    const float s = _inWater ? FlowingWaterSpeed() : _data.FlowingLavaSpeed;
    const float q = _inWater ? _diagFlowingWaterSpeed : _diagFlowingLavaSpeed;
    switch (flow) {
        case kFlowSouth:
            return {0, -s};
        case kFlowEast:
            return {s, 0};
        case kFlowSouth | kFlowEast:
            return {q, -q};
        case kFlowNorth:
            return {0, s};
        case kFlowNorth | kFlowEast:
            return {q, q};
        case kFlowWest:
            return {-s, 0};
        case kFlowSouth | kFlowWest:
            return {-q, -q};
        case kFlowNorth | kFlowWest:
            return {-q, q};
        default:
            return glm::vec2(0.0f);  // still, or a byte no current writes: no push
    }
}

void MovementController::SetFlying(bool on) {
    _flyMode = on;
    if (on) {
        _isFalling = false;  // flying ends a fall without damage
        _verticalMove = 0;
    }
}

void MovementController::ResetParameters() {
    _flyMode = _sneakMode = _isEating = _isShooting = _isRunning = false;
}

void MovementController::Teleport() {
    _verticalMove = 0;
    _isFalling = false;
    SetGrounded(false);
}

float MovementController::Speed() const {
    if (!_data.IsAbleToMove) return 0;
    if (_data.NoGravity) return _isRunning ? _data.RunSpeed : _data.WaterSpeed;
    if (_flyMode) return _data.FlySpeed;
    if (_isEating) return _data.EatingSpeed;
    if (_isShooting) return _data.ShootingSpeed;
    if (_sneakMode) return _data.SneakSpeed;
    if (_inWater) return _data.WaterSpeed;
    if (_inLava) return _data.LavaSpeed;
    if (_isRunning) return _data.RunSpeed * _runSpeedUp;
    return _data.WalkSpeed;
}

glm::vec3 MovementController::Move(const MovementUpdateData& data, float seconds) {
    glm::vec3 position = data.Position;
    if (!IsLoaded(position)) {
        PositionChanged.Raise(position);  // no terrain yet: the body neither walks nor falls
        return position;
    }
    ScanSurroundings(position);
    if (_data.IsAbleToMove) {
        const glm::vec3 move = DesiredMove(data, seconds);
        if (IsLoaded(position + move)) position = ApplyMove(position, move);
    }
    PositionChanged.Raise(position);
    return position;
}

void MovementController::ScanSurroundings(const glm::vec3& position) {
    const Box body = BodyBox(position);
    const BlockData feet =
        _world.GetBlock(Utils::ToV3i(glm::vec3(position.x, body.Min.y + 0.3f, position.z)));
    const BlockData head =
        _world.GetBlock(Utils::ToV3i(glm::vec3(position.x, body.Max.y - 0.2f, position.z)));
    _inWater = BlockShapes::IsWater(feet) || BlockShapes::IsWater(head);
    _inLava = BlockShapes::IsLava(feet) || BlockShapes::IsLava(head);
    _headInWater = BlockShapes::IsWater(head);
    // The feet's current wins; a still feet cell lets the head's current through.
    _waterFlow = 0;
    if (BlockShapes::IsWater(feet)) _waterFlow = feet.AdditionalData();
    if (_waterFlow == 0 && BlockShapes::IsWater(head)) _waterFlow = head.AdditionalData();
    _lavaFlow = BlockShapes::IsLava(feet) ? feet.AdditionalData() : 0;
    _isClimbing = _data.IsAbleToClimb && !_flyMode &&
                  (BlockShapes::IsClimbable(feet) || BlockShapes::IsClimbable(head));
    if (_inWater || _inLava || _isClimbing) _fallStartY = position.y;  // liquids and ladders break a fall
}

void MovementController::ApplyGravity(float seconds) {
    if (_isClimbing) return;
    if (_isGrounded) {
        _verticalMove = std::fmax(_verticalMove, 0.0f);
        return;
    }
    const bool liquid = _inWater || _inLava;
    if (liquid) {
        const float sinking = _inWater ? _data.SinkingWaterSpeed : _data.SinkingLavaSpeed;
        if (_verticalMove < -sinking) {
            _verticalMove = -sinking;
        } else if (_verticalMove > -sinking) {
            _verticalMove -= sinking * Gravity * seconds;
        }
    } else {
        _verticalMove -= _data.GravityMultiplier * Gravity * seconds;
    }
}

glm::vec3 MovementController::DesiredMove(const MovementUpdateData& data, float seconds) {
    const glm::vec3 forward = data.Rotation * glm::vec3(0, 0, 1);
    const glm::vec3 right = data.Rotation * glm::vec3(1, 0, 0);
    glm::vec3 direction = forward * data.Input.y + right * data.Input.x;
    direction.y = 0;

    if (_flyMode || _data.NoGravity) {
        glm::vec3 v = Normalised(direction);
        // Flying and gravity-free swimming both rise and sink by the vertical input.
        v.y = data.VerticalInput;
        return CappedStep(Normalised(v) * Speed() * seconds);
    }

    glm::vec3 d = Normalised(direction) * Speed();
    ApplyGravity(seconds);
    if (_isClimbing) {
        const bool up = _jumpInput || data.Input.y > 0.1f;
        _verticalMove = up ? _data.ClimbingSpeed : (_sneakMode ? 0.0f : -_data.ClimbingSpeed);
    } else if (_inWater || _inLava) {
        if (_jumpInput) _verticalMove = _data.SwimUpSpeed;
        const glm::vec2 push = FlowPush();
        d.x += push.x;
        d.z += push.y;
    } else if (_isGrounded && _jumpInput) {
        _verticalMove = _data.JumpSpeed;
        Jumped.Raise();
    }
    if (!_isFalling && _verticalMove < 0 && !_isGrounded) {
        _isFalling = true;
        _fallStartY = data.Position.y;
    }
    d.y = _verticalMove;
    return CappedStep(d * seconds);
}

glm::vec3 MovementController::ApplyMove(glm::vec3 position, glm::vec3 move) {
    const glm::vec3 start = position;
    // Vertical first: a body standing on a ledge keeps its ground while it walks off.
    const bool stoppedVertically = MoveAxis(position, 1, move.y);
    if (stoppedVertically && _verticalMove > 0) _verticalMove = 0;  // a ceiling ends the rise

    const bool guardEdge = _sneakMode && _isGrounded && !_isClimbing && !_flyMode;
    bool blocked = false;
    for (const int axis : {0, 2}) {
        if (move[axis] == 0) continue;
        glm::vec3 next = position;
        blocked |= MoveAxis(next, axis, move[axis]);
        if (guardEdge && !HasGroundUnder(next)) continue;  // a sneaking body does not step off an edge
        position = next;
    }

    // Walking into a ledge one block high jumps onto it, when the space above the ledge is free.
    const glm::vec3 horizontal(move.x, 0, move.z);
    if (blocked && _isPlayer && _autoJumpEnabled && _isGrounded && !_flyMode && !_sneakMode &&
        glm::length(horizontal) > 0.0001f) {
        const Box raised = BodyBox(start).Moved(glm::vec3(0, kStepHeight, 0));
        if (IsFree(raised) && IsFree(raised.Moved(Normalised(horizontal) * 0.3f))) {
            _verticalMove = _data.JumpSpeed;
            Jumped.Raise();
        }
    }

    _lastY = position.y;
    const bool grounded = !_flyMode && _verticalMove <= 0 && HasGroundUnder(position);
    if (grounded) {
        _verticalMove = 0;
        MoveAxis(position, 1, -kGroundProbe);  // settle flush, so resting bodies never hover or jitter
        _lastY = position.y;
    }
    SetGrounded(grounded || (_flyMode && stoppedVertically && move.y < 0));
    if (_flyMode && _isGrounded) SetFlying(false);  // landing ends flight
    return position;
}

bool MovementController::MoveAxis(glm::vec3& position, int axis, float distance) const {
    if (distance == 0) return false;
    const Box body = BodyBox(position);
    glm::vec3 sweep(0.0f);
    sweep[axis] = distance;
    CollectColliders(body.Swept(sweep));
    float allowed = distance;
    bool stopped = false;
    for (const Box& block : _colliders) {
        bool across = true;
        for (int other = 0; other < 3; ++other) {
            if (other == axis) continue;
            across &= block.Min[other] < body.Max[other] && body.Min[other] < block.Max[other];
        }
        if (!across) continue;
        if (distance > 0 && block.Min[axis] >= body.Max[axis] - kSkin) {
            const float gap = std::fmax(0.0f, block.Min[axis] - body.Max[axis] - kSkin);
            if (gap < allowed) allowed = gap, stopped = true;
        } else if (distance < 0 && block.Max[axis] <= body.Min[axis] + kSkin) {
            const float gap = std::fmin(0.0f, block.Max[axis] - body.Min[axis] + kSkin);
            if (gap > allowed) allowed = gap, stopped = true;
        }
    }
    position[axis] += allowed;
    return stopped;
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

void MovementController::SetGrounded(bool grounded) {
    if (grounded != _isGrounded) {
        _isGrounded = grounded;
        IsGroundedStateChanged.Raise(grounded);
    }
    if (_isFalling && grounded) {
        _isFalling = false;
        // The body's position was updated before this; its bottom is where the fall ended.
        Landed.Raise(std::fmax(0.0f, _fallStartY - _lastY));
    }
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
                const BlockData above = _world.GetBlock(Vector3i(x, y + 1, z));
                if (auto box = BlockShapes::Collision(block, cell, &above)) _colliders.push_back(*box);
            }
        }
    }
}

}  // namespace vm
