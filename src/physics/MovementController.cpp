/*
 * Moves one body a step at a time against the blocks around it. Move scans the cells at the body,
 * turns input, mode, gravity and currents into a capped displacement, and ApplyMove sweeps that
 * through the collision boxes one axis after another, trying a step up when something blocks the
 * way. The scan's results and _verticalMove are shared state: speed, flow, climbing and support
 * are all worked out from them, so the scan has to come first in a step. A fall is opened by
 * CheckFalling, which notes its starting height, and closed by SetGroundedState, which reports the
 * distance, or by CancelFall, which drops it.
 */
#include "physics/MovementController.h"

#include "blocks/Block.h"
#include "blocks/BlockData.h"
#include "core/helpers/Conversions.h"
#include "core/math/Vector3i.h"
#include "gameplay/items/EffectManager.h"
#include "physics/BlockShapes.h"
#include "physics/SurroundingsController.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace vm {

namespace {

constexpr float kSkin = 0.001f;  // the gap kept to a wall, so rounding never starts a step inside it
// Depth of the slab under the soles that is searched for ground. It must stay larger than kSkin: a
// resting body hovers by that gap, and a shallower probe would miss the block below it.
constexpr float kGroundProbe = 0.02f;

// A vector of almost no length becomes zero, so a body without input gets no direction instead of
// a division by zero.
glm::vec3 Normalised(const glm::vec3& v) {
    const float length = glm::length(v);
    return length > 0.00001f ? v / length : glm::vec3(0.0f);
}

// Shortens the whole vector, so the direction survives: a step of 2 blocks straight down becomes
// 0.5, and one of (0.6, 0, 0.8) becomes (0.3, 0, 0.4).
glm::vec3 CappedStep(glm::vec3 d) {
    const float length = glm::length(d);
    return length > MovementController::MaxStep ? d * (MovementController::MaxStep / length) : d;
}

}  // namespace

// Flow flags of a liquid cell (its additional-data byte): the sides it runs to.
constexpr std::uint8_t kFlowSouth = 1, kFlowEast = 2, kFlowNorth = 4, kFlowWest = 8;
// The square root of two. A diagonal current of strength 1 pushes about 0.707 along each axis,
// which adds up to the same strength as a straight one.
constexpr float kDiagonal = 1.41421f;

// Members are initialised in the order the class declares them, whatever the order here.
// _flowingWaterSpeed reads _baseData, _effects and _waterSlow, so these must be declared ahead of
// _diagFlowingWaterSpeed.
MovementController::MovementController(const World& world, MovementBaseData data, bool isPlayer,
                                       const EffectManager* effects)
    : _world(world),
      _baseData(data),
      _waterSlow(data.WalkSpeed - data.WaterSpeed),
      _isPlayer(isPlayer),
      _effects(effects),
      _diagFlowingWaterSpeed(_flowingWaterSpeed() / kDiagonal),
      _diagFlowingLavaSpeed(data.FlowingLavaSpeed / kDiagonal) {}

float MovementController::VerticalSpeedInLiquid() const {
    if (!_isAbleToMove()) return 0;
    if (_isInWater()) return _waterSpeed();
    if (_isInLava()) return _lavaSpeed();
    return 0;
}

// The boost gives back part of what water takes from walking: with speeds of 4 on land and 2 in
// water, a boost of 0.5 adds 1 to the current's own speed.
float MovementController::_flowingWaterSpeed() const {
    const float boost = _effects != nullptr ? _effects->UnderwaterMovementSpeedBoost() : 0.0f;
    return _baseData.FlowingWaterSpeed + boost * _waterSlow;
}

glm::vec2 MovementController::FlowPush() const {
    return {GetFlowSpeedX(), GetFlowSpeedZ()};
}

// East is positive x. The whole flag byte is compared, not single bits: south with east is 3 and
// gives +q here and -q in GetFlowSpeedZ. Water decides when the body touches both liquids.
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

// North is positive z, so a southward current is negative. The cases must mirror those of
// GetFlowSpeedX, or a diagonal current would push along one axis only.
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

// Flight does not use the stored vertical speed. Clearing it at take-off keeps an old plunge from
// carrying on once flying ends.
void MovementController::OnFlyStateChangedEvent(bool on) {
    _flyMode = on;
    if (on) {
        CancelFall();  // flying ends a fall without damage
        _verticalMove = 0;
    }
}

// Only the modes are cleared; a fall under way and the vertical speed stay, and Teleport is what
// clears those.
void MovementController::ResetParameters() {
    _flyMode = _sneakMode = _isEating = _isShooting = _boatMode = _isRunning = false;
}

// A fall left open here would be measured from the old place's height to the new ground. Clearing
// the grounded state makes the next step look for ground afresh.
void MovementController::Teleport() {
    _verticalMove = 0;
    CancelFall();
    SetGroundedState(false);
}

// The first mode that matches wins, so the order is the rule: eating while running gives the
// eating speed, and sneaking in water gives the sneaking speed. The run factor applies only in the
// last running case, not without gravity.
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
    if (_isRunning) return _runSpeed() * _runSpeedUp;
    return _walkSpeed();
}

// Air below counts as floating, so a boat lifted off the water keeps its water speed instead of
// dropping to the ground speed.
float MovementController::BoatSpeed() const {
    const auto floats = [](const BlockData& b) {
        return b.GetItemId() == ItemId::Flowing_Water || b.GetItemId() == ItemId::Ice;
    };
    if (floats(_blockUnder) || floats(_blockFeet) || _blockUnder.GetItemId() == ItemId::Air)
        return _boatWaterSpeed();
    return _boatGroundSpeed();
}

glm::vec3 MovementController::Move(const MovementUpdateData& data, float seconds) {
    glm::vec3 position = data.Position;
    if (!IsLoaded(position)) {
        PositionChangedEvent.Raise(position);  // no terrain yet: the body neither walks nor falls
        return position;
    }
    // Everything after this reads the cells found here, so it must precede the lift and any
    // question about speed or liquid.
    ScanSurroundings(position);
    if (!_noGravity()) position = LiftOutOfFilledFeet(position);
    // A body that may not move is still scanned and still reports its position, but gravity does
    // not act on it either.
    if (_isAbleToMove()) {
        // The copy carries the lifted position, since the fall's starting height and the look for
        // a shore are both measured from the snapshot.
        MovementUpdateData step = data;
        step.Position = position;
        if (_boatMode && !_flyMode) {
            position = Boating(position, step, seconds);
        } else {
            const glm::vec3 move = GetDesiredMove(step, seconds);
            // A step that would end over terrain not ready yet is dropped whole, its vertical part
            // included.
            if (IsLoaded(position + move)) position = ApplyMove(position, move, step);
        }
    }
    PositionChangedEvent.Raise(position);
    return position;
}

// Sinks at a fixed speed without the sweep that Move uses; only the one cell at the body's feet
// decides whether it has landed.
glm::vec3 MovementController::DeathFall(const glm::vec3& position, float seconds) {
    if (_isGrounded) return position;
    glm::vec3 sunk = position - glm::vec3(0, DeathFallSpeed * seconds, 0);
    const Box body = BodyBox(sunk);
    // Cells are centred on whole coordinates. With ground whose top is at 0.5, the body rests once
    // its soles sink past 0; the last place in the air was just above that, so half a block up
    // puts it on the top.
    const bool rests = IsColliderCell(Utils::ToV3i(glm::vec3(sunk.x, body.Min.y + 0.5f, sunk.z)));
    _lastY = position.y;
    // This has to come before SetGroundedState, which would otherwise close the fall and raise
    // Landed.
    CancelFall();  // a dead body takes no fall damage
    SetGroundedState(rests);
    // Resting: half a block above the last place in the air, which stands it on the ground it met.
    if (rests) sunk = position + glm::vec3(0, 0.5f, 0);
    PositionChangedEvent.Raise(sunk);
    return sunk;
}

void MovementController::ScanSurroundings(const glm::vec3& position) {
    const Box body = BodyBox(position);
    // Half a block above the soles is the middle of the cell the body stands in: soles at 0.5 look
    // at height 1, safely away from the cell's borders on both sides.
    _feetCell = Utils::ToV3i(glm::vec3(position.x, body.Min.y + 0.5f, position.z));
    _blockFeet = _world.GetBlock(_feetCell);
    _blockUnder = _world.GetBlock(_feetCell + Vector3i(0, -1, 0));
    _blockHead = _world.GetBlock(Utils::ToV3i(glm::vec3(position.x, body.Max.y - 0.2f, position.z)));
    const ItemId feetId = _blockFeet.GetItemId();
    // GetDesiredMove uses this to replace the player's own input with the push from ThrowOut.
    _needToThrowOut = _isPlayer && (feetId == ItemId::Sand || feetId == ItemId::Gravel);

    // Liquid is looked for a little lower than _feetCell, so a rising body stays in it longer:
    // with soles at 1.1 the feet cell is already 2 while this sample, at 1.4, is still in cell 1.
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
    // The start follows the body down each step, so only the drop after leaving counts: a fall
    // from 60 that enters water at 50 and touches the bottom at 40 reports next to nothing.
    if (_isInWater() || _isInLava() || onLadder)
        _fallStartY = position.y;  // liquids and ladders break a fall
}

// Frees a player whose feet cell has become a solid cube, one block per step. With a solid block
// at the head as well there is no room above, and the body stays put.
glm::vec3 MovementController::LiftOutOfFilledFeet(glm::vec3 position) const {
    if (!_isPlayer) return position;
    const Block& feet = _blockFeet.GetBlock();
    if (feet.IsCollider() && feet.IsCube() && !_blockHead.GetBlock().IsCollider()) position.y += 1;
    return position;
}

bool MovementController::IsColliderCell(const Vector3i& cell) const {
    return _world.GetBlock(cell).GetBlock().IsCollider();
}

// Gives the vertical speed for the next step from the present one. A climbing body keeps its
// speed, as TryClimb sets it; on the ground a downward speed is dropped while a rise is kept.
float MovementController::GetGravitySpeed(float verticalMove, float seconds) const {
    if (_isClimbing) return verticalMove;
    if (_isGrounded) return std::fmax(verticalMove, 0.0f);
    // A boat off the ground is lifted, not dropped: its speed is set afresh each frame.
    if (_boatMode) return _boatGravityMultiplier() * Gravity * seconds;
    // A plunge is braked to the sinking speed at once: with a sinking speed of 1, -15 becomes -1.
    // A slower or rising body is pulled toward it, losing 1 block per second in a step of 0.05
    // seconds.
    if (_isInWater() || _isInLava()) {
        const float sinking = _isInWater() ? _sinkingWaterSpeed() : _sinkingLavaSpeed();
        if (verticalMove < -sinking) return -sinking;
        if (verticalMove > -sinking) return verticalMove - sinking * Gravity * seconds;
        return verticalMove;
    }
    return verticalMove - _gravityMultiplier() * Gravity * seconds;
}

// The length is not made even here. Callers normalise the result, so forward and right together
// are no faster than forward alone, and a half-pressed input moves at full speed.
glm::vec3 MovementController::CalculateInputMove(const MovementUpdateData& data) const {
    const glm::vec3 forward = data.Rotation * glm::vec3(0, 0, 1);
    const glm::vec3 right = data.Rotation * glm::vec3(1, 0, 0);
    glm::vec3 direction = forward * data.Input.y + right * data.Input.x;
    direction.y = 0;
    return direction;
}

// Must run once gravity, climbing, liquid and jumping have settled the vertical speed. The height
// is taken only when the speed first turns downward, so the drop after a jump is measured from its
// peak.
void MovementController::CheckFalling(float y) {
    if (!_isFalling && _verticalMove < 0 && !_isGrounded && !_isClimbing) {
        _isFalling = true;
        _fallStartY = y;
        FallingStateChangedEvent.Raise(true, y);
    }
}

// Ends the fall without raising Landed, and does nothing when no fall is open, so callers need not
// check first.
void MovementController::CancelFall() {
    if (!_isFalling) return;
    _isFalling = false;
    FallCancelled.Raise();
}

glm::vec3 MovementController::GetDesiredMove(const MovementUpdateData& data, float seconds) {
    const glm::vec3 direction = CalculateInputMove(data);
    if (_flyMode || _noGravity()) {
        if (_flyMode) CancelFall();  // taking off ends a fall without damage
        // Normalised once before the vertical input is added and again after it: forward and up
        // together give about 0.707 each, so rising while flying forward is no faster than flying
        // level.
        glm::vec3 v = Normalised(direction);
        // Flying and gravity-free swimming both rise and sink by the vertical input.
        v.y = data.VerticalInput;
        return CappedStep(Normalised(v) * Speed() * seconds);
    }

    glm::vec3 d = Normalised(direction) * Speed();
    // Gravity goes first because climbing, swimming and jumping may overwrite the speed it leaves.
    ApplyGravity(seconds);
    // Climbing looks at which way the body presses, so it is asked before a current is added to
    // the direction.
    TryClimb(d);
    if (_isInWater() || _isInLava()) {
        UpdateInLiquidVerticalMovement(data, d);
        const glm::vec2 push = FlowPush();
        d.x += push.x;
        d.z += push.y;
    } else if (_needToThrowOut) {
        // The push replaces the input altogether; a player stuck in sand or gravel can neither
        // steer nor jump.
        d = ThrowOut();
    } else if (_isGrounded && _jumpInput && !_isClimbing) {
        _verticalMove = _jumpSpeed();
        JumpedEvent.Raise();
    }
    CheckFalling(data.Position.y);
    d.y = _verticalMove;
    return CappedStep(d * seconds);
}

// The same as the walking step but with no climbing, jumping or push out of sand, since a boat has
// only input, gravity and the current.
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

// For a boat, HasGroundUnder also finds water, because CollectColliders treats water cells as
// solid in boat mode. The grounded state must be set before the move is worked out, since gravity
// lifts a boat that is not grounded.
glm::vec3 MovementController::Boating(const glm::vec3& position, const MovementUpdateData& data,
                                      float seconds) {
    // A boat that touches water or ground rests on it before its lift is reckoned.
    if (!_isGrounded && HasGroundUnder(position)) SetGroundedState(true);
    const glm::vec3 move = GetDesiredBoatingMove(data, seconds);
    if (!IsLoaded(position + move)) return position;
    return ApplyMove(position, move, data);
}

// Climbing is decided afresh in each step. A body that is able to climb raises its state every
// time, so listeners must expect repeats.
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
    // Not pressing toward the wall slides the body down at climbing speed, whatever gravity has
    // just done.
    _verticalMove = up ? _climbingSpeed() : -_climbingSpeed();
    // On the ground, or holding on while sneaking, the body does not slide down.
    const bool onGround = _isGrounded && !_holdingOn;
    // _holdingOn marks a body that ApplyMove grounded only because it grips the rungs. It does not
    // count as standing, so the body slides again as soon as it stops sneaking.
    if ((onGround || _sneakMode) && _verticalMove < 0) _verticalMove = 0;
}

void MovementController::UpdateInLiquidVerticalMovement(const MovementUpdateData& data,
                                                        const glm::vec3& desired) {
    // Creatures finish inside this branch; only a player gets to the input and shore rules below.
    if (!_isPlayer) {
        // A rider's jump swims the mount up.
        if (_jumpInput) {
            _verticalMove = _baseData.SwimUpSpeed;
            return;
        }
        // Under the surface a creature swims up; in shallow liquid it stands where the liquid runs
        // and bobs where it is still: up for 149 frames, down for 151.
        const bool water = _isInWater();
        // The tests that follow must ask about the liquid the body is in, and water goes first
        // when it touches both.
        auto isLiquid = [water](const BlockData& b) {
            return water ? BlockShapes::IsWater(b) : BlockShapes::IsLava(b);
        };
        const bool full = isLiquid(_blockHead) &&
                          (!water || _blockHead.Depth() <= SurroundingsController::FULL_WATER_DEPTH);
        if (full) {
            _verticalMove = VerticalSpeedInLiquid();
        } else if (isLiquid(_blockFeet) && _blockFeet.Depth() != 0) {
            _verticalMove = 0;
        } else {
            // The count is kept while the creature is elsewhere, so bobbing goes on from where it
            // stopped.
            const int c = ++_liquidMovementCounter;
            _verticalMove = c < LIQIUD_MOVEMENT_MAX / 2 ? Speed() / 3 : -Speed() / 3;
            if (_liquidMovementCounter >= LIQIUD_MOVEMENT_MAX) _liquidMovementCounter = 0;
        }
        return;
    }
    // With neither jump nor forward held, the speed that gravity left stands, and the player
    // sinks.
    if (_jumpInput || data.Input.y > 0) _verticalMove = Speed();
    // A shore about a second ahead: climbing out (or sinking beside it) goes faster.
    const Box body = BodyBox(data.Position);
    const glm::vec3 ahead(data.Position.x + desired.x, body.Min.y + 0.5f, data.Position.z + desired.z);
    // A swimmer rising at 2 goes up at 5 here, enough to get over the edge; a downward speed is
    // multiplied as well.
    if (IsColliderCell(Utils::ToV3i(ahead))) _verticalMove *= 2.5f;
}

// When _vineHasTrunk is not set, every vine can be climbed; otherwise it decides for each cell.
bool MovementController::CanClimbVines(const BlockData& block, const Vector3i& cell) const {
    return block.GetItemId() == ItemId::Vines && (!_vineHasTrunk || _vineHasTrunk(cell));
}

// Tries west, east, south and north in that order and takes the first side that is open, at 2
// blocks per second. With all four closed the result is zero and the body does not move sideways.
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

glm::vec3 MovementController::ApplyMove(glm::vec3 position, glm::vec3 move, const MovementUpdateData& data) {
    // Vertical first: a body standing on a ledge keeps its ground while it walks off.
    const bool stoppedVertically = DoVerticalCorrection(position, move.y);
    // A step up is measured from here: after the vertical move, but before walls cut the sideways
    // ones.
    const glm::vec3 start = position;

    // The grounded state is still that of the previous step here; this step's is set at the end.
    const bool guardEdge = _sneakMode && _isGrounded && !_isClimbing && !_flyMode;
    std::optional<Box> highest;  // the tallest block that stopped the body sideways
    // Each axis works on a copy, so one that is refused leaves the other's progress alone. That is
    // what lets a body slide along a wall, or sneak along an edge it may not cross.
    for (const int axis : {0, 2}) {
        if (move[axis] == 0) continue;
        glm::vec3 next = position;
        const std::optional<Box> stopper = MoveAxisBy(next, axis, move[axis]);
        // With a block in the way on both axes, the step has to clear the higher one.
        if (stopper && (!highest || stopper->Centre().y > highest->Centre().y)) highest = stopper;
        if (guardEdge && !CheckIfSneakPossibleDirection(next)) continue;
        position = next;
    }
    if (highest && !_flyMode) {
        if (const auto stepped = CheckAndTryAutoJump(start, position, move, *highest, data))
            position = *stepped;
    }

    // SetGroundedState measures the fall down to _lastY, so it has to be updated after each change
    // of height below too.
    _lastY = position.y;
    // A rising body is never grounded: in a very short frame a jump may still be within the
    // probe's reach of the floor, and grounding it would wipe out its speed.
    bool grounded = _verticalMove <= 0 && HasGroundUnder(position);
    if (_flyMode) {
        // A flying body lands only by coming down onto something; skimming over the ground does
        // not ground it.
        grounded = stoppedVertically && move.y < 0;
    } else if (grounded) {
        _verticalMove = 0;
        MoveAxis(position, 1, -kGroundProbe);  // settle flush, so resting bodies never hover or jitter
        _lastY = position.y;
    }
    _holdingOn = false;
    if (!grounded && !_flyMode && _verticalMove <= 0) {
        if (const std::optional<float> bottom = SpecialSupport(position)) {
            const float lift = *bottom - BodyBox(position).Min.y;
            glm::vec3 standing = position + glm::vec3(0, lift, 0);
            // The lift to the support is refused when it is too high or when the body's box would
            // meet a block there.
            if (lift < kMostStepUp && Fits(standing)) {
                position = standing;
                _verticalMove = 0;
                _lastY = position.y;
                grounded = true;
                _holdingOn = _isClimbing && _sneakMode;
            }
        }
    }
    // Comes last because it may raise Landed, for which the final height must be known.
    SetGroundedState(grounded);
    return position;
}

// Gives the height the soles should rest at where no collision box bears them, or nothing. It
// relies on the cells scanned at the start of the step.
std::optional<float> MovementController::SpecialSupport(const glm::vec3& position) const {
    const float bottom = BodyBox(position).Min.y;
    // Cells are centred on whole coordinates, so the floor of feet cell 5 is at 4.5.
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
        // Only soles at or below the ladder's top are borne, so a body above it keeps falling
        // until it gets there.
        if (onRungSide && bottom <= cellFloor) support = cellFloor;
    }
    // Holding on to a ladder while sneaking: the body stays where it is. (A lily pad needs no rule of
    // its own: its thin box bears a body like any other block's.)
    if (_isClimbing && _sneakMode) support = bottom;
    return support;
}

// Nothing is returned when the step is refused or has no footing, and the body then stays where
// the wall stopped it.
std::optional<glm::vec3> MovementController::CheckAndTryAutoJump(const glm::vec3& from,
                                                                 const glm::vec3& corrected,
                                                                 const glm::vec3& move, const Box& obstacle,
                                                                 const MovementUpdateData& data) {
    const glm::vec3 target = GetAutoJumpPosition(from, move, obstacle);
    const bool allowed = _boatMode ? IsAbleToBoatAutoJump(from, obstacle, target)
                                   : IsAbleToAutoJump(from, corrected, obstacle, target, data);
    if (!allowed) return std::nullopt;
    return DoAutoJump(target);
}

// A boat steps up only onto water or ice, for example from a lower water level to a higher one,
// and never onto land.
bool MovementController::IsAbleToBoatAutoJump(const glm::vec3& from, const Box& obstacle,
                                              const glm::vec3& target) const {
    if (!_autoJumpEnabled || obstacle.Max.y - BodyBox(from).Min.y > kMostStepUp) return false;
    const ItemId id = _world.GetBlock(Utils::ToV3i(obstacle.Centre())).GetItemId();
    if (id != ItemId::Flowing_Water && id != ItemId::Ice) return false;
    return Fits(glm::vec3(from.x, target.y, from.z)) && Fits(target);
}

// The result is the body's centre: for an obstacle topping out at 1.5 and a body 1.8 high it is
// 2.4 plus the clearance. The full sideways move is used, not the part the wall allowed, so the
// body gets over the obstacle.
glm::vec3 MovementController::GetAutoJumpPosition(const glm::vec3& from, const glm::vec3& move,
                                                  const Box& obstacle) const {
    const Box body = BodyBox(from);
    const float halfHeight = (body.Max.y - body.Min.y) / 2;
    return {from.x + move.x, obstacle.Max.y + StepClearance() + halfHeight, from.z + move.z};
}

bool MovementController::IsAbleToAutoJump(const glm::vec3& from, const glm::vec3& corrected,
                                          const Box& obstacle, const glm::vec3& target,
                                          const MovementUpdateData& data) {
    // IsPlayerMoveBack also records the player's position. Standing before the sneak test, it
    // keeps that record up to date while the player sneaks.
    if (!_autoJumpEnabled || IsPlayerMoveBack(data) || _sneakMode) return false;
    const Box body = BodyBox(from);
    const float bottom = obstacle.Max.y + StepClearance();
    if (bottom + 0.5f > 126.0f || obstacle.Max.y - body.Min.y > kMostStepUp) return false;
    // Only an obstacle at foot level is stepped onto (its middle below the body's half-block mark over
    // its soles, with the clearance); in a liquid one up to 0.75 higher, from afloat.
    const float level = BodyBox(corrected).Min.y + 0.5f + StepClearance();
    // Soles at 0.5 give a level of 1 plus the clearance, so a full block beside the body, with its
    // middle at 1, can be stepped onto. In a liquid no ground is needed.
    if (_isInWater() || _isInLava()) {
        if (!(obstacle.Centre().y - 0.75f < level)) return false;
    } else if (!(_isGrounded || _isClimbing) || !(obstacle.Centre().y < level)) {
        return false;
    }
    // Room over the step, where the body rises and where it ends.
    return Fits(glm::vec3(from.x, target.y, from.z)) && Fits(target);
}

// The target floats one clearance above the obstacle, so moving down by two must hit its top. The
// body ends resting there.
std::optional<glm::vec3> MovementController::DoAutoJump(glm::vec3 target) const {
    if (!MoveAxis(target, 1, -2 * StepClearance())) return std::nullopt;  // nothing to stand on there
    return target;
}

// A stop on the way down leaves the speed alone; ApplyMove clears it once ground is confirmed.
bool MovementController::DoVerticalCorrection(glm::vec3& position, float dy) {
    const bool stopped = MoveAxis(position, 1, dy);
    if (stopped && _verticalMove > 0) _verticalMove = 0;  // a ceiling ends the rise
    return stopped;
}

// The whole footprint is probed, so the body may lean out over an edge as long as part of its box
// is still above a block.
bool MovementController::CheckIfSneakPossibleDirection(const glm::vec3& next) const {
    // A sneaking body does not step off an edge.
    return HasGroundUnder(next);
}

// True when the player's real movement does not go the way they look, sideways included: looking
// north while drifting east also refuses the step up.
bool MovementController::IsPlayerMoveBack(const MovementUpdateData& data) {
    if (!_isPlayer) return false;
    const glm::vec3 look =
        data.Forward != glm::vec3(0.0f) ? data.Forward : data.Rotation * glm::vec3(0, 0, 1);
    const glm::vec3 at = data.Position;
    const auto same = [](const glm::vec3& a, const glm::vec3& b) {
        const glm::vec3 d = a - b;
        return glm::dot(d, d) < 1e-10f;
    };
    // The origin stands for no position recorded yet, so the first call only takes one.
    if (same(_lastPlayerPosition, glm::vec3(0.0f))) {
        _lastPlayerPosition = at;
        return false;
    }
    if (same(_lastPlayerPosition, at)) {
        // Pressed against the step without moving: only while looking at something solid.
        const Vector3i ahead(static_cast<int>(std::lround(look.x)), static_cast<int>(std::lround(look.y)),
                             static_cast<int>(std::lround(look.z)));
        // Rounding picks the neighbouring cell in the line of sight: a look of (0.8, -0.6, 0)
        // gives the cell one east and one down.
        return !IsColliderCell(_feetCell + ahead);
    }
    // When x and z are equally strong, z decides: (0.5, 0.5) counts as north.
    const auto compass = [](const glm::vec3& v) {
        if (std::fabs(v.x) > std::fabs(v.z) && v.x != 0) return v.x > 0 ? Direction::East : Direction::West;
        return v.z > 0 ? Direction::North : Direction::South;
    };
    const Direction moving = compass(Normalised(at - _lastPlayerPosition));
    _lastPlayerPosition = at;
    return moving != compass(look);
}

// Moves the body up to the nearest block in its way and returns that block, or nothing when the
// whole distance was free.
std::optional<Box> MovementController::MoveAxisBy(glm::vec3& position, int axis, float distance) const {
    if (distance == 0) return std::nullopt;
    const Box body = BodyBox(position);
    glm::vec3 sweep(0.0f);
    sweep[axis] = distance;
    // The box is stretched over the whole path, so a block between start and end is found as well.
    // This refills _colliders, which must not be refilled again while the loop reads it.
    CollectColliders(body.Swept(sweep));
    float allowed = distance;
    std::optional<Box> stopper;
    for (const Box& block : _colliders) {
        bool across = true;
        for (int other = 0; other < 3; ++other) {
            if (other == axis) continue;
            // The comparison is strict, so a block that only touches the body's side does not hold
            // it back.
            across &= block.Min[other] < body.Max[other] && body.Min[other] < block.Max[other];
        }
        if (!across) continue;
        // Only blocks ahead of the body count. One it already overlaps by more than kSkin does not
        // stop it, so a stuck body can still move out.
        if (distance > 0 && block.Min[axis] >= body.Max[axis] - kSkin) {
            // With the body's side at 1.0 and the block at 1.2 the gap is 0.199. Inside the skin
            // it is held at zero, so the body is never pushed backwards.
            const float gap = std::fmax(0.0f, block.Min[axis] - body.Max[axis] - kSkin);
            // Of two blocks equally near, the taller is kept, since the step up has to clear it.
            if (gap < allowed || (stopper && gap == allowed && block.Max.y > stopper->Max.y))
                allowed = gap, stopper = block;
        } else if (distance < 0 && block.Max[axis] <= body.Min[axis] + kSkin) {
            // The same going the other way: gaps are negative, so the nearest block has the
            // largest one.
            const float gap = std::fmin(0.0f, block.Max[axis] - body.Min[axis] + kSkin);
            if (gap > allowed || (stopper && gap == allowed && block.Max.y > stopper->Max.y))
                allowed = gap, stopper = block;
        }
    }
    position[axis] += allowed;
    return stopper;
}

// Soles resting at 0.501 on a block that ends at 0.5 probe from 0.481 to 0.501 and find it.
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

// Only x and z choose the chunk, so height does not matter. A chunk that exists but has no biomes
// yet counts as not loaded.
bool MovementController::IsLoaded(const glm::vec3& position) const {
    const Vector3i cell = Utils::ToV3i(position);
    const Chunk* chunk = _world.GetChunk(cell.x, cell.z);
    return chunk != nullptr && chunk->IsBiomeInited();
}

// The event goes out only on a change, but an open fall is checked on every call.
void MovementController::SetGroundedState(bool grounded) {
    if (grounded != _isGrounded) {
        _isGrounded = grounded;
        IsGroundedStateChangedEvent.Raise(grounded);
    }
    ApplyFallDamage();
}

void MovementController::ApplyFallDamage() {
    // The fall is closed before the events go out, so a listener that calls back in cannot have it
    // reported twice.
    if (!_isFalling || !_isGrounded) return;
    _isFalling = false;
    // The body's position was updated before this; its bottom is where the fall ended.
    FallingStateChangedEvent.Raise(false, _lastY);
    // A fall from 70 to 60 reports 10. A body that ends higher than it started, after a step up
    // for instance, reports 0 and not a negative height.
    Landed.Raise(std::fmax(0.0f, _fallStartY - _lastY));
}

// Fills _colliders for the region; the content lasts only until the next call. Boxes may lie
// outside the region, so callers still test each one against the body.
void MovementController::CollectColliders(const Box& region) const {
    _colliders.clear();
    // One layer lower too: a fence's post reaches half a block into the cell above it.
    const Vector3i low(static_cast<int>(std::floor(region.Min.x + 0.5f)),
                       static_cast<int>(std::floor(region.Min.y + 0.5f)) - 1,
                       static_cast<int>(std::floor(region.Min.z + 0.5f)));
    // Adding a half before rounding down finds the cell around a coordinate: 2.6 lies in cell 3,
    // which spans 2.5 to 3.5.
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
                // The shape of some blocks depends on what is above them, so the upper neighbour
                // is handed over too. A block without a collision box adds nothing.
                if (auto box = BlockShapes::Collision(block, cell, &above)) _colliders.push_back(*box);
            }
        }
    }
}

}  // namespace vm
