#pragma once

#include "physics/bodies/ControllerBase.h"
#include "physics/bodies/DamageController.h"
#include "players/control/IControllable.h"
#include "players/control/PlayerController.h"

#include "engine/base/Event.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>

namespace vm {

class EffectManager;
class MovementController;
class PlayerServer;
class World;

/// The body of a joined player on the host. Its device moves it (the positions arrive over the
/// network), so it takes no input and runs no movement; what it keeps running here is what the host
/// decides about the body: the hazards of the cells it stands in (fire, lava, cactus, magma, a
/// solid head cell), breathing under water and the damage over time, once a tick from the moment the
/// world stands, and the cell it stands in, once a frame. Dead, it does nothing until it comes back.
/// Owned by its host-side player; main thread only. As a receiver of commands it takes none: the device
/// steers.
class ServerPlayerController final : public ControllerBase, public PlayerController, public IgnoredControls {
  public:
    ServerPlayerController(PlayerServer& player, World& world, const EffectManager* effects,
                           vm::DamageController::Impact impact);
    ~ServerPlayerController() override;

    /// The player is in the scene: the body hears the registry's ejection, and its ticks begin at once
    /// in a world that stands, else when it does.
    void OnStart();
    /// The world stands: ticks begin, and the box and the cells around it are read where the device
    /// stands the body.
    void OnStartWorldBuilded();
    /// The game's registry is ejected: the body stops hearing the world and takes no more frames.
    void OnServiceLocatorEjected();
    /// One game tick, once the device has placed the body: the surroundings of the body, breathing and
    /// the damage due now.
    void OnTick(std::int64_t tick);
    /// One frame: the cell the body stands in.
    void OnUpdate();
    /// The body stops: no ticks or frames, its damage, surroundings and movement cleared.
    void OnDeath() override;
    /// Back to life: ticks and frames again.
    void Resurrect() override;
    // The device steers and turns the body; commands here do nothing.
    void SetLook(float /*yaw*/, float /*pitch*/) override {}
    void OnMove(glm::vec2 /*direction*/) override {}
    void Jump(bool /*pressed*/) override {}
    void Fly(bool /*flying*/) override {}

    /// Whether game ticks reach the body: from the world's start until death.
    bool IsTicking() const { return _ticking && !_isDead; }
    /// Whether frames reach the body: alive, until the registry is ejected.
    bool IsUpdating() const { return !_isDead && !_ejected; }
    MovementController& Body() { return *_movementController; }
    const MovementController& Body() const { return *_movementController; }
    // The body where its device last placed it, with the heading it reported.
    glm::vec3 TrPosition() const override;
    glm::quat TrRotation() const override;
    Vector3i NearestPosition() const override;
    Box BoundBox() const override { return _movementController->BodyBox(TrPosition()); }
    /// The box as the bounds controller last placed it.
    Box RotatedBoundBox() const override { return ControllerBase::RotatedBoundBox(); }
    MovementBaseData GetMovementBaseData() const override { return ControllerBase::GetMovementBaseData(); }
    vm::DamageController& Damage() { return *_damageController; }
    const vm::DamageController& Damage() const { return *_damageController; }

  private:
    /// The box at the player's place and the cells around it, then the hazards they hold.
    void UpdateSurroundBlocks(std::int64_t tick);

    PlayerServer& _player;
    World& _world;
    bool _ticking = false;
    bool _ejected = false;
    engine::Connection _worldBuilt;
    engine::Connection _registryEjected;
};

}  // namespace vm
