#pragma once

#include "core/math/Direction.h"
#include "core/types/BlockTypes.h"
#include "core/types/GameEnums.h"
#include "engine/base/Event.h"
#include "entities/core/ILivingCreature.h"
#include "physics/bodies/DamageController.h"
#include "physics/bodies/MovementController.h"
#include "physics/geometry/Box.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace vm {

class AnimationController;
class CameraController;
class PlayerGo;
struct Vector3i;

/// What the rest of the game asks of a player's body: its liquid and fire states, its views (camera
/// rig, avatar and its animation), its look and the commands that steer it, the checks that follow
/// block changes nearby and the resets of a death and a revival. It is also the player's body as the
/// creatures and the damage see it, with the kind `EntityId::NotSet`. Main thread.
class IPlayerController : public ILivingCreature {
  public:
    ~IPlayerController() override = default;

    /// How deep the body stands in water.
    virtual InLiquidState InWater() const = 0;
    /// The collision box, unrotated.
    Box RotatedBoundBox() const override = 0;
    virtual bool IsBurning() const = 0;
    virtual void SetIsBurning(bool value) = 0;
    /// Game ticks from one blow of the player to the next.
    virtual std::int64_t AttackCooldown() const = 0;
    virtual void IsShooting(bool value) = 0;
    /// The camera rig, the avatar's animation and the avatar; none where the body is not drawn.
    virtual vm::CameraController* CameraC() const = 0;
    virtual vm::AnimationController* AnimationController() const = 0;
    virtual void EnableArmor(ArmorType type, ItemMaterial material, bool enable) = 0;
    /// The body died: it stays still until `Resurrect`.
    virtual void OnDeath() = 0;
    /// A look set from outside (a stored record): yaw and pitch in degrees.
    virtual void SetLook(float yaw, float pitch) = 0;
    /// Yaw (x) and pitch (y) in degrees.
    virtual glm::vec2 RotationAngle() const = 0;
    virtual void SetRotationAngle(glm::vec2 angle) = 0;
    /// The compass direction of the look, told on every look.
    virtual engine::Event<Direction>& LookDirectionChanged() = 0;
    /// A collision of the body.
    virtual engine::Event<>& PlayerCollided() = 0;
    virtual vm::PlayerGo* PlayerGo() const = 0;
    glm::vec3 TrPosition() const override = 0;
    /// The damage controller, then the surroundings, then the movement modes, back to their start.
    virtual void ResetParameters() = 0;
    virtual void Resurrect() = 0;
    /// Blocks changed at these cells: the surroundings are read again when one lies near the body.
    virtual void CheckChangedBlocks(const std::vector<Vector3i>& positions) = 0;
    /// The horizontal speed of the body's current mode.
    virtual float Speed() const = 0;
    virtual void OnJumpIntoBoat(bool inBoat) = 0;
    virtual bool IsFlying() const = 0;
    /// The light level, 0 to 255, at the body.
    virtual std::uint8_t ActualLight() const = 0;
    // The steering commands.
    virtual void OnMove(glm::vec2 direction) = 0;
    virtual void OnLook(glm::vec2 delta) = 0;
    virtual void Jump(bool pressed) = 0;
    virtual void OnVertical(int direction) = 0;
    virtual void OnSneaking(bool sneaking) = 0;
    virtual void Fly(bool flying) = 0;
    virtual MovementBaseData GetMovementBaseData() const = 0;
    /// The body died (true) and sinks to the ground it died over, frame by frame; the revival (false)
    /// stops that.
    virtual void DeathFall(bool start) = 0;
    /// The body's next landing counts as a first one (after a passage between the worlds): no fall
    /// damage from it.
    virtual void SetFirstFall(bool value) = 0;
};

}  // namespace vm
