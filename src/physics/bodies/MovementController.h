#pragma once

#include "blocks/BlockData.h"
#include "core/math/Vector3i.h"
#include "engine/base/Event.h"
#include "engine/scene/Routine.h"
#include "physics/bodies/DamageController.h"
#include "physics/bounds/BoundsController.h"
#include "physics/geometry/Box.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vm {

class EffectManager;
class World;

namespace Headers {

/// How one kind of body moves, in blocks and blocks per second, and the body's controllers the movement
/// works with. The defaults are a player's.
struct MovementBaseData {
    /// The body's box around its position, which is the box's centre.
    Box BoundBox = Box::Around(glm::vec3(0.0f), glm::vec3(0.6f, 1.8f, 0.6f));
    /// The body's own controllers, set by the body when it makes its movement; none in a bare record.
    vm::BoundsController* BoundsController = nullptr;
    vm::SurroundingsController* SurroundingsController = nullptr;
    vm::DamageController* DamageController = nullptr;
    bool IsAbleToClimb = true;
    bool IsAbleToMove = true;
    bool NoGravity = false;
    float GravityMultiplier = 1;
    /// The push of a current, along each side it flows to.
    float FlowingWaterSpeed = 1;
    float FlowingLavaSpeed = 0.5f;
    float ClimbingSpeed = 2;
    /// The margin by which a body feels blocks; a step is stepped onto with half of it to spare.
    float CollisionDistance = 0.1f;
    float JumpSpeed = 7;
    float FlySpeed = 4;
    float WalkSpeed = 4;
    float WaterSpeed = 2;
    float LavaSpeed = 1;
    float RunSpeed = 8;
    float SneakSpeed = 2;
    /// In a boat: on water, ice or over air; on other ground; the factor on its lift.
    float BoatWaterSpeed = 6;
    float BoatGroundSpeed = 0.5f;
    float BoatGravityMultiplier = 1.2f;
    float SinkingWaterSpeed = 1;
    float SinkingLavaSpeed = 0.5f;
    float EatingSpeed = 1;
    float ShootingSpeed = 1;
};

/// One frame's snapshot of a body for its movement step.
struct MovementUpdateData {
    glm::vec3 Position{0.0f};
    /// Turning about the vertical axis only; input is in this frame.
    glm::quat Rotation{1, 0, 0, 0};
    /// x right, y forward, each -1 to 1.
    glm::vec2 Input{0.0f};
    /// Up and down while flying, -1 to 1.
    float VerticalInput = 0;
    /// Where the eyes look, pitch included; zero reads as level along the heading.
    glm::vec3 Forward{0.0f};
    /// The factor on the speed of a walking move: 1, but a ridden mount works up to a gallop.
    float RunSpeedUp = 1;
};

}  // namespace Headers
using Headers::MovementBaseData;
using Headers::MovementUpdateData;

/// Moves one body through the world once a frame: gravity, jumping, walking, running, sneaking
/// without stepping off edges, swimming, climbing and flying, with the body's box kept out of every
/// block that collides. Each axis is moved on its own and stopped flush at the nearest block in its
/// way, so a body never ends inside a block it did not start in and slides along walls. A low step
/// in the way is stepped onto in the same frame; a body may also stand on the top of a ladder, or
/// hold on to a ladder while sneaking. A player whose feet cell fills with a block is
/// lifted out of it, or pushed sideways out of sand and gravel. The body's owner calls `Move` once
/// per frame and takes the position from the result and `PositionChangedEvent`.
/// Owned by the body; main thread only.
class MovementController {
  public:
    static constexpr float Gravity = 20;
    /// No step moves further than this, so a long frame cannot carry a body through a wall.
    static constexpr float MaxStep = 0.5f;
    static constexpr float DeathFallSpeed = 5;
    /// The most a body steps up onto a low obstacle.
    static constexpr float kMostStepUp = 1.1f;
    /// The frames of one rise and fall of a creature bobbing in shallow still liquid.
    static constexpr int LIQIUD_MOVEMENT_MAX = 300;

    /// `effects`, when given, is the body's worn enchantments; it must outlive the controller. The
    /// body's surroundings and damage controllers in `data`, when given, must outlive it too: the
    /// checks then run over those surroundings (as `AttachBounds` sets up) and the body's falls are
    /// told to its damage controller.
    MovementController(const World& world, MovementBaseData data, bool isPlayer,
                       const EffectManager* effects = nullptr);

    /// One step of `seconds`, the time since the last frame; returns the new position.
    glm::vec3 Move(const MovementUpdateData& data, float seconds);
    /// The horizontal speed of the current mode.
    float Speed() const;
    /// How fast a creature under the surface swims up: the medium's speed, 0 out of liquid.
    float VerticalSpeedInLiquid() const;

    void OnJumpStateChangedEvent(bool held) { _jumpInput = held; }
    void OnSneakingModeChanged(bool on) { _sneakMode = on; }
    void OnFlyStateChangedEvent(bool on);
    void SetRunningState(bool on) { _isRunning = on; }
    void OnSprintStateChangedEvent(bool on) { _isRunning = on; }
    /// In a boat (true) or out of it; water then bears and stops the body.
    void OnBoatStateChangedEvent(bool on) { _boatMode = on; }
    void OnEatStateChangedEvent(bool on) { _isEating = on; }
    void OnShootStateChangedEvent(bool on) { _isShooting = on; }
    bool IsShooting() const { return _isShooting; }
    void SetAutoJumpAbility(bool on) { _autoJumpEnabled = on; }
    void OnAutoJumpStateChangedEvent(bool on) { _autoJumpEnabled = on; }
    /// Clears the modes a death or respawn ends (not the jump input).
    void ResetParameters();
    /// Forgets the fall and speed, for a body put somewhere new.
    void Teleport();
    /// One frame of a dead body sinking at 5 blocks a second until it rests on ground; returns the
    /// new position (the given one once it rests) and raises `PositionChangedEvent` while it sinks.
    glm::vec3 DeathFall(const glm::vec3& position, float seconds);
    /// The same fall as a routine resumed once a frame until the body rests, from the position the last
    /// `Move` was given (none before the first `Move`): each frame it sinks by `frameTime()` seconds, keeps
    /// the new position as its snapshot and hands it to `update`. The routine must end before the controller
    /// goes.
    engine::Routine DeathFall(std::function<float()> frameTime, std::function<void(const glm::vec3&)> update);
    /// Collides through a bounds controller of its own over the body's surroundings, which each step
    /// rescans: its box, grown by the collision distance, is the body's own box (the body's bounds
    /// controller keeps the larger one for hazards and hits). The surroundings must outlive the
    /// controller. Until it has them, `Move` leaves the body where it is.
    void AttachBounds(SurroundingsController& surroundings);
    /// Whether a vine in this cell hangs from something a body may climb by; without a test every
    /// vine is climbable.
    void SetVineTrunkTest(std::function<bool(const Vector3i& cell)> test) { _vineHasTrunk = std::move(test); }
    /// The body made its damage controller afresh: its falls go to `damage` from now on.
    void SetDamageController(vm::DamageController* damage) { _baseData.DamageController = damage; }

    bool IsGrounded() const { return _isGrounded; }
    bool IsClimbing() const { return _isClimbing; }
    bool IsFlying() const { return _flyMode; }
    bool IsSneaking() const { return _sneakMode; }
    bool IsBoating() const { return _boatMode; }
    /// A boat's speed: fast on water, on ice or over air, slow on other ground.
    float BoatSpeed() const;
    bool IsInWater() const { return _isInWater(); }
    bool IsInLava() const { return _isInLava(); }
    bool HeadInWater() const { return _inWaterState() >= InLiquidState::High; }
    /// The head is under water: its cell holds water no more than `SurroundingsController::FULL_WATER_DEPTH`
    /// below full. In shallower water at the head the body still breathes.
    bool IsInWaterFull() const { return _inWaterState() == InLiquidState::Full; }
    float VerticalMove() const { return _verticalMove; }
    /// The current's push in blocks per second along x and z, zero out of liquid.
    glm::vec2 FlowPush() const;
    float GetFlowSpeedX() const;
    float GetFlowSpeedZ() const;
    /// The flow flags of the liquid the body stands in, as the last step found them.
    std::uint8_t WaterFlowDirection() const { return _waterFlow; }
    std::uint8_t LavaFlowDirection() const { return _lavaFlow; }
    const MovementBaseData& Data() const { return _baseData; }
    Box BodyBox(const glm::vec3& position) const { return _baseData.BoundBox.Moved(position); }
    /// Whether the body's box at `position` overlaps no colliding block.
    bool Fits(const glm::vec3& position) const { return IsFree(BodyBox(position)); }

    engine::Event<bool> IsGroundedStateChangedEvent;
    /// Raised by every climbing test of a body that can climb, with whether it climbs.
    engine::Event<bool> IsClimbingStateChangedEvent;
    engine::Event<> JumpedEvent;
    /// A tracked fall ended on ground, with the blocks fallen.
    engine::Event<float> Landed;
    /// A fall began (true) or reached the ground (false), with the body's height then; raised before
    /// `Landed`. The body's damage controller counts the fall from these.
    engine::Event<bool, float> FallingStateChangedEvent;
    /// A fall ended off the ground, harmlessly: the body took off, was teleported or died. The body's
    /// damage controller, when the data gave one, hears of each of these before the events.
    engine::Event<> FallCancelled;
    engine::Event<glm::vec3> PositionChangedEvent;

  private:
    void ScanSurroundings(const glm::vec3& position);
    /// A player whose feet cell filled with a full block while the head is free rises out of it.
    glm::vec3 LiftOutOfFilledFeet(glm::vec3 position) const;
    /// The vertical speed after a frame of gravity: none while climbing, none downwards on the ground,
    /// sinking toward the medium's speed in a liquid.
    float GetGravitySpeed(float verticalMove, float seconds) const;
    /// One frame of gravity on the vertical speed.
    void ApplyGravity(float seconds) { _verticalMove = GetGravitySpeed(_verticalMove, seconds); }
    /// The input's direction in the world, level, not normalised.
    glm::vec3 CalculateInputMove(const MovementUpdateData& data) const;
    /// Starts tracking a fall from height `y` when the body begins to drop.
    void CheckFalling(float y);
    /// A tracked fall that has reached the ground ends and is reported to `Landed`.
    void ApplyFallDamage();
    /// A tracked fall ends without reaching the ground.
    void CancelFall();
    /// Moves up or down as far as the blocks allow; true when a block stopped it.
    bool DoVerticalCorrection(glm::vec3& position, float dy);
    glm::vec3 GetDesiredMove(const MovementUpdateData& data, float seconds);
    /// A boat's move of this frame: its speed along the input, the current's push and its lift; no
    /// climbing, jumping or swimming.
    glm::vec3 GetDesiredBoatingMove(const MovementUpdateData& data, float seconds);
    /// On a ladder or a climbable vine: up while the move presses toward its wall, else down.
    void TryClimb(const glm::vec3& desired);
    /// Rising in a liquid: a player swims up with jump or forward input, faster at a shore ahead.
    void UpdateInLiquidVerticalMovement(const MovementUpdateData& data, const glm::vec3& desired);
    /// A vine in `cell` that hangs from something a body may climb by.
    bool CanClimbVines(const BlockData& block, const Vector3i& cell) const;
    /// The push out of sand or gravel filling a player's feet cell: toward the first free side.
    glm::vec3 ThrowOut() const;
    /// The clearance kept above a step that the body steps onto: half the collision distance.
    float StepClearance() const { return _collisionDistance() * 0.5f; }
    /// Ground that is no collider: the top of a ladder, a ladder held while sneaking.
    /// Returns the body's bottom when it stands on one.
    std::optional<float> SpecialSupport(const glm::vec3& position) const;
    bool IsColliderCell(const Vector3i& cell) const;
    /// Moves along one axis as far as the blocks allow; the block that stopped it, if any.
    std::optional<Box> MoveAxisBy(glm::vec3& position, int axis, float distance) const;
    bool MoveAxis(glm::vec3& position, int axis, float distance) const {
        return MoveAxisBy(position, axis, distance).has_value();
    }
    bool HasGroundUnder(const glm::vec3& position) const;
    bool IsFree(const Box& box) const;
    bool IsLoaded(const glm::vec3& position) const;
    void SetGroundedState(bool grounded);
    void CollectColliders(const Box& region) const;
    // The step through the bounds controller, with positions as the point half a block over the soles.
    glm::vec3 ToPoint(const glm::vec3& centre) const;
    glm::vec3 FromPoint(const glm::vec3& point) const;
    /// The request for a check from `position` to `targetPosition`, headed along the move, turned as the
    /// step's snapshot; without arguments, the snapshot's own position standing still.
    BaseBoundsData GetControllerData(const glm::vec3& position, const glm::vec3& targetPosition) const;
    BaseBoundsData GetControllerData() const;
    BoundsCorrection Check(const glm::vec3& from, const glm::vec3& to, AABBCheckType type);
    /// Whether a fall ending at height `y` (the box centre) lands on a hay bale.
    bool LandsOnHayBale(float y) const;
    /// A step after the vertical correction: flying, in a boat or walking, each toward land that is
    /// loaded only; a body that cannot move stays.
    glm::vec3 MoveThroughBounds(glm::vec3 position, const MovementUpdateData& data, float seconds);
    /// The walking, flying and boat moves of one frame from `position`.
    glm::vec3 Run(const glm::vec3& position, const MovementUpdateData& data, float seconds);
    glm::vec3 Fly(const glm::vec3& position, const MovementUpdateData& data, float seconds);
    glm::vec3 Boating(const glm::vec3& position, const MovementUpdateData& data, float seconds);
    /// The level part of a move from the point over the soles, corrected against the blocks beside it.
    using SideCheck = std::function<BoundsCorrection(const glm::vec3& p, const glm::vec3& d)>;
    /// Carries a frame's `move` out: up or down first, then sideways through `sides`, then the body
    /// rests on what it reached.
    glm::vec3 Travel(glm::vec3 position, const glm::vec3& move, const SideCheck& sides);
    glm::vec3 BoundsVerticalCorrection(glm::vec3 p);
    // Ground under the whole footprint within half the collision distance; `found` gets the check.
    bool BoundsGround(const glm::vec3& p, BoundsCorrection* found = nullptr);
    // The end of a step: the body rests on what it reached and the grounded state follows.
    glm::vec3 BoundsSettle(glm::vec3 p, float dy, bool stopped);
    /// A sneaking body on the ground keeps of the level move `d` from `p` each axis that leaves ground
    /// under it (both while climbing), so it slides along an edge and does not step off it.
    glm::vec3 CheckIfSneakPossibleDirection(const glm::vec3& p, const glm::vec3& d);
    /// The side check from `p` by `d`, with the step onto a low obstacle in the way when it is allowed.
    BoundsCorrection CheckAndTryAutoJump(const glm::vec3& p, const glm::vec3& d);
    /// Where a step onto the side result's highest obstacle would put the point over the soles: over
    /// its top with the clearance (a fence or wall by its taller box), where the move wanted to go.
    glm::vec3 GetAutoJumpPosition(const glm::vec3& p, const glm::vec3& d, const BoundsCorrection& r) const;
    /// Whether the body may step up to `a`: the setting, the look, the heights, and on land footing and
    /// an obstacle at foot level.
    bool IsAbleToAutoJump(const BoundsCorrection& r, const glm::vec3& p, const glm::vec3& a);
    /// Whether a boat may step up to `a`: the setting, the height, and only onto water or ice.
    bool IsAbleToBoatAutoJump(const BoundsCorrection& r, const glm::vec3& p, const glm::vec3& a) const;
    /// The step from `p` to `a` when there is room and something bears the body there, else `r`.
    BoundsCorrection DoAutoJump(const glm::vec3& p, const glm::vec3& a, const BoundsCorrection& r);
    /// A player standing still or moving otherwise than it looks does not step up.
    bool IsPlayerMoveBack();

    // Short reads of the body's movement values.
    float _walkSpeed() const { return _baseData.WalkSpeed; }
    float _runSpeed() const { return _baseData.RunSpeed; }
    float _sneakSpeed() const { return _baseData.SneakSpeed; }
    float _flySpeed() const { return _baseData.FlySpeed; }
    float _jumpSpeed() const { return _baseData.JumpSpeed; }
    float _waterSpeed() const { return _baseData.WaterSpeed; }
    float _lavaSpeed() const { return _baseData.LavaSpeed; }
    float _climbingSpeed() const { return _baseData.ClimbingSpeed; }
    float _gravityMultiplier() const { return _baseData.GravityMultiplier; }
    bool _isAbleToMove() const { return _baseData.IsAbleToMove; }
    bool _isAbleToClimb() const { return _baseData.IsAbleToClimb; }
    bool _noGravity() const { return _baseData.NoGravity; }
    float _boatWaterSpeed() const { return _baseData.BoatWaterSpeed; }
    float _boatGroundSpeed() const { return _baseData.BoatGroundSpeed; }
    float _boatGravityMultiplier() const { return _baseData.BoatGravityMultiplier; }
    float _sinkingWaterSpeed() const { return _baseData.SinkingWaterSpeed; }
    float _sinkingLavaSpeed() const { return _baseData.SinkingLavaSpeed; }
    float _eatingSpeed() const { return _baseData.EatingSpeed; }
    float _shootingSpeed() const { return _baseData.ShootingSpeed; }
    float _flowingLavaSpeed() const { return _baseData.FlowingLavaSpeed; }
    float _collisionDistance() const { return _baseData.CollisionDistance; }
    vm::BoundsController* _boundsController() const { return _bounds.get(); }
    vm::SurroundingsController* _surroundingsController() const { return _baseData.SurroundingsController; }
    vm::DamageController* _damageController() const { return _baseData.DamageController; }
    const glm::vec3& _position() const { return _currentMovementData.Position; }
    const glm::vec3& _forward() const { return _currentMovementData.Forward; }
    const glm::quat& _rotation() const { return _currentMovementData.Rotation; }
    const glm::vec2& _input() const { return _currentMovementData.Input; }
    float _verticalInput() const { return _currentMovementData.VerticalInput; }
    /// A water current's push: the body's own, raised by worn underwater-speed enchantments.
    float _flowingWaterSpeed() const;
    InLiquidState _inWaterState() const { return _inWater; }
    InLiquidState _inLavaState() const { return _inLava; }
    bool _isInWater() const { return _inWaterState() != InLiquidState::None; }
    bool _isInLava() const { return _inLavaState() != InLiquidState::None; }

    const World& _world;
    MovementBaseData _baseData;
    float _waterSlow;  // the walk's lead over swimming, which a water-speed boost makes up
    bool _isPlayer;
    const EffectManager* _effects;
    float _diagFlowingWaterSpeed;  // taken once: a later boost moves only straight currents
    float _diagFlowingLavaSpeed;
    MovementUpdateData _currentMovementData;  // the snapshot of the step under way
    bool _stepped = false;                    // `Move` has stored a snapshot
    std::uint8_t _waterFlow = 0;
    std::uint8_t _lavaFlow = 0;

    bool _jumpInput = false;
    bool _sneakMode = false;
    bool _flyMode = false;
    bool _isRunning = false;
    float _runSpeedUp = 1;  // the last step's `RunSpeedUp`
    bool _isEating = false;
    bool _isShooting = false;
    bool _autoJumpEnabled = true;
    bool _boatMode = false;

    bool _isGrounded = false;
    bool _isClimbing = false;
    // How deep the body stands in water and in lava, as the scan at the start of the step found them.
    InLiquidState _inWater = InLiquidState::None;
    InLiquidState _inLava = InLiquidState::None;
    float _verticalMove = 0;
    int _liquidMovementCounter = 0;  // leaving the liquid does not reset it
    bool _isFalling = false;
    float _fallStartY = 0;
    float _lastY = 0;
    // The cells the body stands in, as the scan at the start of the step found them.
    Vector3i _feetCell;
    BlockData _blockUnder;
    BlockData _blockFeet;
    BlockData _blockHead;
    bool _needToThrowOut = false;
    bool _holdingOn = false;              // grounded only by holding on to a ladder
    glm::vec3 _lastPlayerPosition{0.0f};  // where the moving-back test last saw the player
    std::function<bool(const Vector3i&)> _vineHasTrunk;
    mutable std::vector<Box> _colliders;  // scratch, reused each step
    SurroundingsController* _surroundings = nullptr;
    std::unique_ptr<BoundsController> _bounds;  // the checks' own, over `_surroundings`
};

}  // namespace vm
