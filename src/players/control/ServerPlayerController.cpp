#include "players/control/ServerPlayerController.h"

#include "core/services/ServiceLocator.h"
#include "engine/base/Log.h"
#include "environment/weather/WeatherController.h"
#include "gameplay/items/EffectManager.h"
#include "physics/bodies/MovementController.h"
#include "players/PlayerServer.h"
#include "world/World.h"

namespace vm {

ServerPlayerController::ServerPlayerController(PlayerServer& player, World& world,
                                               const EffectManager* effects,
                                               vm::DamageController::Impact impact)
    : PlayerController(player, static_cast<ControllerBase&>(*this)), _player(player), _world(world) {
    Init(world, true, std::move(impact), effects);
}

ServerPlayerController::~ServerPlayerController() = default;

void ServerPlayerController::OnStart() {
    if (IServiceLocator* services = ServiceLocator::Instance())
        _registryEjected =
            services->ServiceLocatorEjectedGame.Subscribe([this] { OnServiceLocatorEjected(); });
    if (_world.WorldBuilded()) {
        _ticking = true;
        return;
    }
    _worldBuilt = _world.AddStartWorldBuilded([this] { OnStartWorldBuilded(); });
}

void ServerPlayerController::OnStartWorldBuilded() {
    _worldBuilt.Disconnect();
    _ticking = true;
    // The box goes where the device stands the body; a body not yet placed keeps its cells for the
    // first tick that finds it placed.
    if (_player.IsPlacedByDevice()) ControllerBase::UpdateSurroundBlocks();
}

void ServerPlayerController::OnServiceLocatorEjected() {
    _registryEjected.Disconnect();
    _worldBuilt.Disconnect();
    _ejected = true;
}

void ServerPlayerController::OnTick(std::int64_t tick) {
    // The body is judged where the device stands it, never at a stale stored place.
    if (!IsTicking() || !_player.IsPlacedByDevice()) return;
    UpdateSurroundBlocks(tick);
    // The device measures the body's falls and sends their damage; no fall is counted here.
    _damageController->OnTick(tick, 0, false, !_player.IsCreative());
    _surroundings->OnTick(tick);
}

Vector3i ServerPlayerController::NearestPosition() const {
    return _player.CurrentPosWorld();
}

glm::vec3 ServerPlayerController::TrPosition() const {
    return _player.Position();
}

glm::quat ServerPlayerController::TrRotation() const {
    return glm::angleAxis(glm::radians(_player.Yaw()), glm::vec3(0, 1, 0));
}

void ServerPlayerController::UpdateSurroundBlocks(std::int64_t tick) {
    // The bounds box goes to the place and heading the device reported before the cells are read.
    HazardScan scan = ControllerBase::UpdateSurroundBlocks();
    IServiceLocator* services = ServiceLocator::Instance();
    if (const WeatherController* weather = services ? services->WeatherController() : nullptr)
        scan.underRain = weather->IsBlockUnderRain(_player.CurrentPosWorld());
    _surroundings->UpdateHazards(scan, tick, !_player.IsCreative());
    if (scan.inPortal) _player.OnNetherPortalEntered();
}

void ServerPlayerController::OnUpdate() {
    if (!IsUpdating()) return;
    _player.UpdateCurrentPosition();
}

void ServerPlayerController::OnDeath() {
    _damageController->ResetParameters();
    _surroundings->ResetParameters();
    ResetMovementParameters();
    _isDead = true;
}

void ServerPlayerController::Resurrect() {
    engine::LogInfo("Server player controller resurrect {}", _player.PlayerId());
    _isDead = false;
}

}  // namespace vm
