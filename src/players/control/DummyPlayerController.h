#pragma once

#include "core/types/DamageType.h"
#include "physics/bodies/ControllerBase.h"
#include "physics/geometry/Box.h"
#include "players/control/PlayerController.h"

#include "engine/base/Event.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>

namespace engine {
class Material;
}

namespace vm {

class EffectManager;
struct HeldItem;
class MovementController;
class PlayerDummy;
class World;

/// The body of another player as a device shows it: it only follows where the host says the player
/// is, so it takes no input, no hazards and no damage here; a blow at it goes to the host. Once a frame it is
/// shaded by the light at the cell of its eyes, as the own player's body is, and the cell it stands in is
/// brought up to date. Owned by its shown player; main thread only.
class DummyPlayerController final : public ControllerBase, public PlayerController {
  public:
    DummyPlayerController(PlayerDummy& player, World& world, const EffectManager* effects);
    ~DummyPlayerController() override;

    /// The material the shown body is drawn with, tinted by the light; none where nothing is drawn.
    void SetBodyMaterial(std::shared_ptr<engine::Material> material) { _material = std::move(material); }
    /// The shown player is in the scene: the body hears the registry's ejection, and is shaded again
    /// when the world stands and while dawn or dusk moves the sky light.
    void OnStart();
    /// The game's registry is ejected: the body stops hearing the world and the day's clock.
    void OnServiceLocatorEjected();
    /// One frame at engine time `now`: the shade of the body (red while it blinks), then its cell.
    void OnUpdate(double now);
    /// Dawn or dusk moves the sky light: the body takes the light at it again, also while it lies
    /// in a bed and no frame shades it.
    void SetLightOnSkyLightChange(float progress);
    /// The light level, 0 to 255, the body was last shaded with.
    std::uint8_t Light() const { return _actualLight; }
    /// A hit the host reported: in a survival world the body blinks red for a moment, as the own
    /// player's does, unless a blink is already running.
    void BlinkOnHit(double now);
    bool IsBlinking(double now) const { return now < _blinkUntil; }

    /// A blow at the shown body. A player's blow at a living body goes to the host as a hit on that
    /// player, dealt with the item given (none: the bare hand); the host decides what it does. Other
    /// kinds of damage, and the body's health here, are left alone.
    void ProduceImpact(float damage, glm::vec3 dir, const HeldItem* item, DamageType type) const;

    /// The host says where the body looks; a look set here does nothing.
    void SetLook(float /*yaw*/, float /*pitch*/) override {}

    Box BodyBox(const glm::vec3& position) const;
    bool Fits(const glm::vec3& position) const;

    // The shown body where the host last put it, with the heading of its networked object.
    glm::vec3 TrPosition() const override;
    glm::quat TrRotation() const override;
    Vector3i NearestPosition() const override;
    Box BoundBox() const override { return BodyBox(TrPosition()); }
    /// The shown body's animation, as the network reports its states.
    vm::AnimationController* AnimationController() const override;
    /// The box as the bounds controller last placed it.
    Box RotatedBoundBox() const override { return ControllerBase::RotatedBoundBox(); }
    MovementBaseData GetMovementBaseData() const override { return ControllerBase::GetMovementBaseData(); }

  private:
    void SetLight(double now);

    PlayerDummy& _player;
    World& _world;
    std::shared_ptr<engine::Material> _material;
    double _blinkUntil = -1;
    bool _blinkLight = true;  // the body was light when the blink began: pink, else deep red
    engine::Connection _registryEjected;
    engine::Connection _worldBuilt;
    engine::Connection _dawn;
    engine::Connection _dusk;
};

}  // namespace vm
