#pragma once

#include "engine/base/Event.h"
#include "physics/Box.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace vm {

class EffectManager;
class World;

/// How one kind of body moves, in blocks and blocks per second. The defaults are a player's.
struct MovementBaseData {
    float WalkSpeed = 4;
    float RunSpeed = 8;
    float SneakSpeed = 2;
    float FlySpeed = 4;
    float JumpSpeed = 7;
    float WaterSpeed = 2;
    float LavaSpeed = 1;
    float ClimbingSpeed = 2;
    float EatingSpeed = 1;
    float ShootingSpeed = 1;
    float SinkingWaterSpeed = 1;
    float SinkingLavaSpeed = 0.5f;
    /// The push of a current, along each side it flows to.
    float FlowingWaterSpeed = 1;
    float FlowingLavaSpeed = 0.5f;
    float SwimUpSpeed = 2;  // rising in liquid with jump held
    float GravityMultiplier = 1;
    bool IsAbleToMove = true;
    bool IsAbleToClimb = true;
    bool NoGravity = false;
    /// Width, height and depth of the body's box; the body's position is the box's centre.
    glm::vec3 Size{0.6f, 1.8f, 0.6f};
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
};

/// Moves one body through the world once a frame: gravity, jumping, walking, running, sneaking
/// without stepping off edges, swimming, climbing and flying, with the body's box kept out of every
/// block that collides. Each axis is moved on its own and stopped flush at the nearest block in its
/// way, so a body never ends inside a block it did not start in and slides along walls. The body's
/// owner calls `Move` once per frame and takes the position from the result and `PositionChanged`.
/// Owned by the body; main thread only.
class MovementController {
  public:
    static constexpr float Gravity = 20;
    /// No step moves further than this, so a long frame cannot carry a body through a wall.
    static constexpr float MaxStep = 0.5f;

    /// `effects`, when given, is the body's worn enchantments; it must outlive the controller.
    MovementController(const World& world, MovementBaseData data, bool isPlayer,
                       const EffectManager* effects = nullptr);

    /// One step of `seconds`; returns the new position.
    glm::vec3 Move(const MovementUpdateData& data, float seconds);
    /// The horizontal speed of the current mode.
    float Speed() const;

    void SetJumpInput(bool held) { _jumpInput = held; }
    void SetSneaking(bool on) { _sneakMode = on; }
    void SetFlying(bool on);
    void SetRunning(bool on) { _isRunning = on; }
    /// Scales the running speed (a mount working up to a gallop); 1 leaves it as it is.
    void SetRunSpeedUp(float factor) { _runSpeedUp = factor; }
    void SetEating(bool on) { _isEating = on; }
    void SetShooting(bool on) { _isShooting = on; }
    void SetAutoJump(bool on) { _autoJumpEnabled = on; }
    /// Clears the modes a death or respawn ends (not the jump input).
    void ResetParameters();
    /// Forgets the fall and speed, for a body put somewhere new.
    void Teleport();

    bool IsGrounded() const { return _isGrounded; }
    bool IsClimbing() const { return _isClimbing; }
    bool IsFlying() const { return _flyMode; }
    bool IsSneaking() const { return _sneakMode; }
    bool IsInWater() const { return _inWater; }
    bool IsInLava() const { return _inLava; }
    bool HeadInWater() const { return _headInWater; }
    float VerticalMove() const { return _verticalMove; }
    /// The current's push in blocks per second along x and z, zero out of liquid.
    glm::vec2 FlowPush() const;
    /// The flow flags of the liquid the body stands in, as the last step found them.
    std::uint8_t WaterFlowDirection() const { return _waterFlow; }
    std::uint8_t LavaFlowDirection() const { return _lavaFlow; }
    const MovementBaseData& Data() const { return _data; }
    Box BodyBox(const glm::vec3& position) const { return Box::Around(position, _data.Size); }
    /// Whether the body's box at `position` overlaps no colliding block.
    bool Fits(const glm::vec3& position) const { return IsFree(BodyBox(position)); }

    engine::Event<bool> IsGroundedStateChanged;
    engine::Event<> Jumped;
    /// A tracked fall ended on ground, with the blocks fallen.
    engine::Event<float> Landed;
    engine::Event<glm::vec3> PositionChanged;

  private:
    void ScanSurroundings(const glm::vec3& position);
    void ApplyGravity(float seconds);
    glm::vec3 DesiredMove(const MovementUpdateData& data, float seconds);
    glm::vec3 ApplyMove(glm::vec3 position, glm::vec3 move);
    /// Moves along one axis as far as the blocks allow; true when a block stopped it.
    bool MoveAxis(glm::vec3& position, int axis, float distance) const;
    bool HasGroundUnder(const glm::vec3& position) const;
    bool IsFree(const Box& box) const;
    bool IsLoaded(const glm::vec3& position) const;
    void SetGrounded(bool grounded);
    void CollectColliders(const Box& region) const;

    float FlowingWaterSpeed() const;

    const World& _world;
    MovementBaseData _data;
    bool _isPlayer;
    const EffectManager* _effects;
    float _diagFlowingWaterSpeed;  // taken once: a later boost moves only straight currents
    float _diagFlowingLavaSpeed;
    std::uint8_t _waterFlow = 0;
    std::uint8_t _lavaFlow = 0;

    bool _jumpInput = false;
    bool _sneakMode = false;
    bool _flyMode = false;
    bool _isRunning = false;
    float _runSpeedUp = 1;
    bool _isEating = false;
    bool _isShooting = false;
    bool _autoJumpEnabled = true;

    bool _isGrounded = false;
    bool _isClimbing = false;
    bool _inWater = false;
    bool _inLava = false;
    bool _headInWater = false;
    float _verticalMove = 0;
    bool _isFalling = false;
    float _fallStartY = 0;
    float _lastY = 0;
    mutable std::vector<Box> _colliders;  // scratch, reused each step
};

}  // namespace vm
