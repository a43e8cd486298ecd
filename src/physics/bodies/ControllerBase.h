#pragma once

#include "core/math/Direction.h"
#include "engine/base/Event.h"
#include "physics/bodies/DamageController.h"
#include "physics/bodies/IControllerBase.h"
#include "physics/bodies/MovementController.h"
#include "physics/bounds/BoundsController.h"
#include "physics/bounds/SurroundingsController.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <memory>

namespace vm {

class EffectManager;
class EntityGo;
class World;

/// What every body that moves through the world shares, the player's and each creature's: the cells
/// around it, its bounds controller (its collision box and the blocks that touch it), the movement
/// controller that steps it, the kind's movement values, the write of each step's result (the height
/// held inside the world, the move told to `OnMovingState`), the compass direction of its look and the
/// forwarding of its mode switches. The body itself supplies its position, turn, box and look. Main
/// thread.
class ControllerBase : public IControllerBase {
  public:
    /// The lowest and highest a body stands, as the height half a block over its soles.
    static constexpr float kLowestBody = 1;
    static constexpr float kHighestBody = 125;
    /// The margin by which a body feels blocks past its own box.
    static constexpr float _collisionDistanceMargin = 0.1f;
    /// The slowest a body is let move along the ground.
    static constexpr float MinimumAllowedSpeed = 0.35f;
    /// A change of position smaller than this along an axis is no move.
    static constexpr float kMoveThreshold = 0.0001f;

    /// Set by the body's owner while one of its own routines colours the body's model (a hit blink, a
    /// fuse's flashing): the light of the cell leaves the model alone meanwhile.
    bool LockMeshRenderers = false;
    /// The factor on look deltas. The base leaves it at 0; each owner sets its own (a player's comes from
    /// the look setting).
    float Sensitivity = 0;

    ControllerBase() = default;
    ~ControllerBase() override;
    ControllerBase(const ControllerBase&) = delete;
    ControllerBase& operator=(const ControllerBase&) = delete;

    /// How this body moves. The base gives the defaults, a body that does not climb; each kind changes
    /// single values of them.
    virtual MovementBaseData GetMovementBaseData() const;

    /// The compass direction of a look: North when it lies within 45 degrees of +z, else East within 45
    /// degrees of +x, else South within 45 degrees of -z, else West. Its height counts for nothing; a
    /// look straight up or down is North.
    static Direction CompassDirection(const glm::vec3& forward);
    /// Tells `LookDirectionChanged` the compass direction of a look, and returns it.
    Direction RaiseLookDirection(const glm::vec3& forward);

    /// The look angles in degrees, as the looks added them up: x the turn about the vertical axis, y
    /// the look up or down.
    virtual glm::vec2 RotationAngle() const { return _rotationAngle; }
    virtual void SetRotationAngle(glm::vec2 angle) { _rotationAngle = angle; }
    /// Turns the look by `delta` times `Sensitivity`; the heading becomes the turn about the vertical
    /// axis alone.
    virtual void Look(glm::vec2 delta);
    /// `Look`, then `LookDirectionChanged` hears the compass direction the body now looks in.
    virtual void OnLook(glm::vec2 delta);
    /// Where the body looks: along its heading, unless its kind also looks up and down.
    virtual glm::vec3 GetLookForwardDirection() const { return TrRotation() * glm::vec3(0, 0, 1); }
    /// Turns the body to `rotation`. A body whose heading its look angles keep has nothing more to do.
    virtual void SetTrRotation(const glm::quat& /*rotation*/) {}
    /// The factor on the speed of a walking move: 1, but a ridden mount works up to a gallop.
    virtual float RunSpeedUp() { return 1; }
    /// Up (positive) or down while flying.
    void OnVertical(int direction) { _verticalInput = static_cast<float>(direction); }
    /// The body now, as one movement step takes it: its place, look, heading and input.
    MovementUpdateData MovementData();

    // The body's mode switches, passed on to its movement controller.
    void SetRunningState(bool on);
    void SetAutoJumpAbility(bool on);
    /// Clears the modes a death or respawn ends.
    void ResetMovementParameters();
    /// The automatic-jump setting changed: tells `AutoJumpStateChangedEvent`.
    void OnAutoJumpChanged(bool on) { AutoJumpStateChangedEvent.Raise(on); }
    /// Jump pressed (true) or released: `OnJump`.
    void Jump(bool held) { OnJump(held); }
    /// Jump pressed (true) or released, the sneak mode and flying, passed on to the movement controller;
    /// nothing before `InitMovement`.
    virtual void OnJump(bool held);
    virtual void OnSneaking(bool on);
    virtual void OnFly(bool on);
    /// Eating and drawing a bow slow the movement controller's walk while they last.
    void RaiseEatingStateChangedEvent(bool eating) override;
    void RaiseShootingStateChangedEvent(bool shooting) override;
    /// The damage controller forgets the fall under way; nothing before `InitDamage`.
    void ResetDemageFromFalling() override;
    /// The hazard states of the surroundings, passed on to the damage controller (nothing before
    /// `InitDamage`); a kind may add its own reaction.
    void RaiseInWaterStateChanged(InLiquidState state) override;
    void RaiseInLavaStateChanged(InLiquidState state, std::int64_t now) override;
    void RaiseFireStateChangedEvent(FireState state, std::int64_t now) override;
    void RaiseNearCactusStateChangedEvent(bool near, std::int64_t now) override;
    void RaiseSuffocatingStateChangedEvent(bool suffocating, std::int64_t now) override;
    void RaiseOnMagmaBlockStateChangedEvent(bool on, std::int64_t now) override;
    /// The movement input of the step under way, as the owner last set it.
    glm::vec3 Input() const override { return _input; }
    void SetInput(const glm::vec3& input) { _input = input; }
    /// The surroundings controller's cells near a picking ray; none before `InitMovement`.
    std::vector<SurroundingBlock> GetDigBlocks(const glm::vec3& origin, const glm::vec3& direction,
                                               float dist) const override;
    /// Into a boat (true) or out of it: the surroundings count water as a collider, then the movement
    /// controller moves the body as a boat.
    void OnJumpIntoBoat(bool inBoat);
    /// The movement controller's states as the body last moved: on the ground, on a ladder or vine, in
    /// water, in lava. All false before `InitMovement`.
    bool IsGrounded() const { return _movementController && _movementController->IsGrounded(); }
    bool IsClimbing() const { return _movementController && _movementController->IsClimbing(); }
    bool IsInWater() const { return _movementController && _movementController->IsInWater(); }
    bool IsInLava() const { return _movementController && _movementController->IsInLava(); }
    /// How deep the body stands in water and in lava by its surroundings' last checks; `None` before
    /// `InitMovement`.
    InLiquidState InWater() const { return _surroundings ? _surroundings->InWater() : InLiquidState::None; }
    InLiquidState InLava() const { return _surroundings ? _surroundings->InLava() : InLiquidState::None; }
    /// The horizontal speed of the body's current mode; 0 before `InitMovement`.
    float CurrentSpeed() const { return _movementController ? _movementController->Speed() : 0.0f; }

    /// True from `InitMovement` (and again once set, as on entering a portal) until the body next
    /// touches ground, which calls `OnFirstGrounded`.
    bool FirstFall() const override { return _firstFall; }
    void SetFirstFall(bool value) override { _firstFall = value; }

    /// Set to rest by `InitMovement`; the movement itself keeps its own speeds.
    glm::vec3 Velocity() const { return _velocity; }
    void SetVelocity(const glm::vec3& velocity) { _velocity = velocity; }

    /// Whether the body's model is drawn now, as it was last shown or hidden.
    bool MeshRendererVisible() const { return _meshRendererVisible; }
    /// Draws or hides the model of `view`: only a change does anything, unless it is the view's first
    /// showing in this life.
    virtual void SetMeshRendererVisibility(bool value, EntityGo* view, bool first);

    /// Raised by every write of a step's result: whether it moved the body sideways, and, when it did
    /// not, whether it moved it up or down.
    engine::Event<bool, bool> OnMovingState;
    engine::Event<Direction> LookDirectionChanged;
    engine::Event<bool> AutoJumpStateChangedEvent;
    /// Raised by every check that finds the body's feet in a portal block, on the way there and back.
    engine::Event<> NetherPortalEntered;
    void RaiseNetherPortalEntered() override { NetherPortalEntered.Raise(); }

    /// The cells around the body as its last scan found them; none before `InitMovement`.
    vm::SurroundingsController* SurroundingsController() const override { return _surroundings.get(); }
    /// Its surroundings controller's cells; none before `InitMovement`.
    const std::vector<SurroundingBlock>& SurroundingBlocks() const override;
    /// The body's bounds controller; none before `InitMovement`.
    BoundsController* Bounds() const { return _boundsController.get(); }
    /// The body's damage controller: fire, lava, cactus, magma, a solid head cell and falls; none
    /// before `InitDamage`.
    vm::DamageController* DamageController() const { return _damageController.get(); }
    /// Sets the body on fire for `duration` ticks from `now`; nothing before `InitDamage`.
    void SetFire(int duration, std::int64_t now) override;
    /// The body's collision box as its bounds controller last placed it; an empty box before
    /// `InitMovement`.
    Box RotatedBoundBox() const override { return _boundsController ? _boundsController->BoundBox() : Box{}; }

  protected:
    /// The first landing after `FirstFall` was set.
    virtual void OnFirstGrounded() {}
    /// The grounded state changed, before its animation.
    virtual void GroundedStateChanged() {}
    /// The body came to ground, or left it.
    virtual void PlayGroundedAnimation() {}
    virtual void PlayFallAnimation() {}
    /// Called by the owner once it has stored a step's written position (footsteps).
    virtual void ProgressStepCycle() {}
    /// A jump started, and a tracked fall ended on ground.
    virtual void PlayJumpSound() {}
    virtual void PlayLandingSound() {}
    /// Turns the renderers of `view` and its shadow on or off; the body's kind knows its view.
    virtual void ShowMeshRenderers(EntityGo* /*view*/, bool /*value*/) {}
    /// A collision a kind may report; the base itself raises none.
    virtual void RaiseCollidedEvent() {}

    /// Sets a body off afresh, at rest with no input and its first fall ahead, with a new set of all four
    /// controllers in place of any earlier ones: its damage controller (`InitDamage`), then its
    /// surroundings, bounds and movement controllers (`InitMovement`).
    void Init(const World& world, bool isPlayer, vm::DamageController::Impact impact,
              const EffectManager* effects = nullptr, bool fireResistant = false);
    /// Makes the body's surroundings controller (telling this body of its hazard states), its bounds
    /// controller (over those surroundings, with the collision margin and the body's box) and its
    /// movement controller from `GetMovementBaseData` given these and the damage controller (which then
    /// hears of the body's falls), in place of any earlier ones.
    void InitMovement(const World& world, bool isPlayer, const EffectManager* effects = nullptr);
    /// Makes the body's damage controller afresh, in place of any earlier one: `impact` takes its hits,
    /// `isPlayer` picks the player's amounts, a `fireResistant` body never burns.
    void InitDamage(bool isPlayer, vm::DamageController::Impact impact, bool fireResistant = false);
    /// The write of a movement step's result `position` over the body's `current` one, both the point
    /// half a block over the soles: the height is held between 1 and 125 (x and z as they come) and
    /// `OnMovingState` hears of the move, also when there was none. Returns the position to store; the
    /// owner stores it and then calls `ProgressStepCycle`.
    glm::vec3 SetNewPosition(const glm::vec3& current, glm::vec3 position);

    /// Tells `OnNearestPositionChanged` of the body's cell, its place rounded (halves to the even
    /// neighbour), when it is no longer `NearestPosition`.
    void UpdateNearestPosition();
    /// The body stands in a new cell: the kind keeps it as its `NearestPosition`.
    virtual void OnNearestPositionChanged(const Vector3i& /*cell*/) {}

    /// Scans the cells around the body where it stands (`BoundBox`, turned by `TrRotation`) and reads the
    /// hazards of the cells it stands in and of the blocks that touch it: the bounds controller's box is
    /// first moved to the body. The owner completes the scan and hands it to the surroundings' hazard
    /// checks (`UpdateHazards`). Needs `InitMovement`.
    HazardScan UpdateSurroundBlocks();

    std::unique_ptr<vm::SurroundingsController> _surroundings;
    std::unique_ptr<BoundsController>
        _boundsController;  // reads `_surroundings`' blocks: made after, dropped before
    std::unique_ptr<MovementController> _movementController;
    std::unique_ptr<vm::DamageController> _damageController;
    float _verticalInput = 0;  // a swimming creature steers by fractions towards its goal's height

  private:
    /// The movement controller's grounded change: the first landing after `FirstFall` was set clears
    /// it and calls `OnFirstGrounded`.
    void OnIsGroundedStateChanged(bool grounded);

    bool _firstFall = true;
    glm::vec3 _velocity{0.0f};
    glm::vec3 _input{0.0f};
    glm::vec2 _rotationAngle{0.0f};
    bool _meshRendererVisible = false;
    engine::Connection _firstLanding;
    engine::Connection _jumpSound;
    engine::Connection _landingSound;
};

}  // namespace vm
