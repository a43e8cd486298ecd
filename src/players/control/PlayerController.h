#pragma once

#include "core/math/Vector3i.h"
#include "engine/base/Event.h"
#include "engine/scene/Routine.h"
#include "players/control/IPlayerController.h"

#include <array>
#include <cstdint>
#include <vector>

namespace vm {

class ControllerBase;
class PlayerBase;
class PlayerClient;

/// The body of a player as the rest of the game asks for it. For the player of this device it answers
/// from the player's own body, camera rig and avatar, steers them by the player's commands, and reads the
/// surroundings again when blocks change close by. The bodies that carry a player elsewhere (the host's
/// copy of a joined player, another player as this device shows it) derive from it: they answer from
/// their own motion body, are not drawn here and take no commands. Owned by its player; main thread
/// only.
class PlayerController : public IPlayerController {
  public:
    /// Ticks between two blows of the player.
    static constexpr std::int64_t kAttackCooldown = 10;
    /// The radius in blocks of the surroundings the body keeps.
    static constexpr int SurroundingsSize = 2;
    /// Knock-back tuning values of the body.
    static constexpr float KnockBackSpeedDescend = 12;
    static constexpr float KnockBackStrength = 5;

    /// The body of the player of this device.
    explicit PlayerController(PlayerClient& player);
    ~PlayerController() override = default;
    PlayerController(const PlayerController&) = delete;
    PlayerController& operator=(const PlayerController&) = delete;

    /// The player this body belongs to.
    IPlayer* Player() const override;
    PlayerBase& Owner() const { return _player; }
    /// The cells the body fills, relative to the cell of its feet: feet and head.
    const std::array<Vector3i, 2>& OccupiedBlocks() const { return _occupiedBlocks; }
    /// The head, relative to the cell of the feet.
    static Vector3i HeadPosition() { return {0, 1, 0}; }
    /// A player's body is of no creature kind.
    EntityId Id() const override { return EntityId::NotSet; }
    /// The cell of the body's feet.
    Vector3i NearestPosition() const override;
    Vector3i Position() const override { return NearestPosition(); }
    /// From `OnDeath` until `Resurrect`; the player of this device is dead as its stats say.
    bool IsDead() const override;
    /// Where the player faces, level.
    glm::vec3 Forward() const override;
    /// An impact and the mount go to the registry's body of the player, which the creatures hold, so
    /// the two faces of the body share one state; without a registry body nothing happens.
    void ProduceImpact(float damage, glm::vec3 dir, const HeldItem* item, DamageType type,
                       IPlayer* player = nullptr, ILivingCreature* attacker = nullptr) override;
    IVehicle* Vehicle() const override;
    void SetVehicle(IVehicle* vehicle) override;
    void SetRiddenPosition(const glm::vec3& position) override;

    InLiquidState InWater() const override;
    Box RotatedBoundBox() const override;
    bool IsBurning() const override;
    /// Each change reaches the camera rig, whose first-person view shows or hides its flames.
    void SetIsBurning(bool value) override;
    std::int64_t AttackCooldown() const override { return kAttackCooldown; }
    void IsShooting(bool value) override { _isShooting = value; }
    bool IsShooting() const { return _isShooting; }
    vm::CameraController* CameraC() const override;
    vm::AnimationController* AnimationController() const override;
    /// The avatar follows the armour the player wears each frame by itself.
    void EnableArmor(ArmorType /*type*/, ItemMaterial /*material*/, bool /*enable*/) override {}
    void OnDeath() override { _isDead = true; }
    void SetLook(float yaw, float pitch) override;
    glm::vec2 RotationAngle() const override;
    void SetRotationAngle(glm::vec2 angle) override;
    engine::Event<Direction>& LookDirectionChanged() override;
    engine::Event<>& PlayerCollided() override { return _playerCollided; }
    /// Raised by every fly command, after the body took it.
    engine::Event<bool> FlyStateChanged;
    vm::PlayerGo* PlayerGo() const override;
    glm::vec3 TrPosition() const override;
    void ResetParameters() override;
    void SetFirstFall(bool value) override;
    void Resurrect() override;
    void CheckChangedBlocks(const std::vector<Vector3i>& positions) override;
    float Speed() const override;
    void OnJumpIntoBoat(bool inBoat) override;
    bool IsFlying() const override;
    std::uint8_t ActualLight() const override;
    void OnMove(glm::vec2 direction) override;
    void OnLook(glm::vec2 delta) override;
    void Jump(bool pressed) override;
    void OnVertical(int direction) override;
    void OnSneaking(bool sneaking) override;
    void Fly(bool flying) override;
    MovementBaseData GetMovementBaseData() const override;
    /// The body of this device sinks by its movement's death fall; a copy elsewhere is placed by the
    /// device that moves it, so it has none.
    void DeathFall(bool start) override;
    /// The body is tinted by the light level `value`, 0 to 255: the avatar and the first-person hand of
    /// the player of this device.
    void SetLight(std::uint8_t value);
    /// The same with the light at the body now.
    void SetLight() { SetLight(ActualLight()); }
    /// Dawn or dusk moves the sky light: the body takes the light at it again.
    void SetLightOnSkyLightChange(float progress);
    /// Plain flag of the body standing in fire.
    bool InFire = false;

  protected:
    /// The body of a player carried by another device: `body` is the motion body the subclass is.
    PlayerController(PlayerBase& player, ControllerBase& body);

    /// The light level the body was last tinted with.
    std::uint8_t _actualLight = 255;
    bool _isDead = false;

  private:
    /// The registry's body of this player, or none while there is no registry or it holds none.
    ILivingCreature* RegistryBody() const;

    PlayerBase& _player;
    ControllerBase& _body;
    PlayerClient* _client = nullptr;  // the player of this device; none for the other bodies
    bool _isShooting = false;
    std::array<Vector3i, 2> _occupiedBlocks{Vector3i{0, 0, 0}, Vector3i{0, 1, 0}};
    bool _isBurning = false;
    engine::Event<> _playerCollided;
    engine::RoutineHandle _deathFall;  // the death fall under way, started by this body's player
};

}  // namespace vm
