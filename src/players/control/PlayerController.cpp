/*
 * Answers for a player's body by passing each request to the player object, the motion body, the
 * registry's creature body or the client in `_client`. The constructors settle which kind of body
 * this is: only the one taking a `PlayerClient` sets `_client`. Commands, camera and avatar go
 * through that pointer, and without it they do nothing or answer null. Light, death and burning
 * also have a flag or level kept here, and each getter decides whether that copy or the client
 * counts. The registry's body is looked up again on each call, so no pointer to it is kept.
 */
#include "players/control/PlayerController.h"

#include "core/services/ServiceLocator.h"
#include "engine/scene/Stage.h"
#include "engine/scene/Transform.h"
#include "entities/spawning/SpawnManagerBase.h"
#include "physics/bodies/ControllerBase.h"
#include "physics/bodies/MovementController.h"
#include "players/PlayerClient.h"
#include "players/control/CameraController.h"
#include "players/control/HandController.h"
#include "players/view/PlayerGo.h"

#include <glm/trigonometric.hpp>

#include <cmath>
#include <cstdlib>

namespace vm {

PlayerController::PlayerController(PlayerClient& player) : _player(player), _body(player), _client(&player) {}

// `_client` keeps its null default here. `body` is only bound, not called, since the subclass that
// passes itself in is still being constructed.
PlayerController::PlayerController(PlayerBase& player, ControllerBase& body) : _player(player), _body(body) {}

Vector3i PlayerController::NearestPosition() const {
    return _player.CurrentPosWorld();
}

// `OnDeath` sets `_isDead` on either kind of body, but with a client the flag is not read here.
bool PlayerController::IsDead() const {
    return _client ? _client->IsDead() : _isDead;
}

IPlayer* PlayerController::Player() const {
    return &_player;
}

// Yaw is in degrees: 0 faces +Z, and 90 gives sin 1 and cos 0, so +X. Pitch plays no part, which
// keeps the vector at length 1.
glm::vec3 PlayerController::Forward() const {
    const float yaw = glm::radians(_player.RotationAngle().x);
    return {std::sin(yaw), 0, std::cos(yaw)};
}

ILivingCreature* PlayerController::RegistryBody() const {
    IServiceLocator* services = ServiceLocator::Instance();
    SpawnManagerBase* creatures = services ? services->SpawnManager() : nullptr;
    return creatures ? creatures->BodyOf(_player) : nullptr;
}

void PlayerController::ProduceImpact(float damage, glm::vec3 dir, const HeldItem* item, DamageType type,
                                     IPlayer* player, ILivingCreature* attacker) {
    if (ILivingCreature* body = RegistryBody())
        body->ProduceImpact(damage, dir, item, type, player, attacker);
}

IVehicle* PlayerController::Vehicle() const {
    ILivingCreature* body = RegistryBody();
    return body ? body->Vehicle() : nullptr;
}

void PlayerController::SetVehicle(IVehicle* vehicle) {
    if (ILivingCreature* body = RegistryBody()) body->SetVehicle(vehicle);
}

void PlayerController::SetRiddenPosition(const glm::vec3& position) {
    if (ILivingCreature* body = RegistryBody()) body->SetRiddenPosition(position);
}

InLiquidState PlayerController::InWater() const {
    return _body.InWater();
}

Box PlayerController::RotatedBoundBox() const {
    return _body.BoundBox();
}

// Either source is enough, so clearing the flag leaves this true while the player itself reports
// burning.
bool PlayerController::IsBurning() const {
    return _isBurning || _player.IsBurning();
}

void PlayerController::SetIsBurning(bool value) {
    // The comparison is with the flag alone, not with `IsBurning()`, so the rig is told once for
    // each flip of the flag, whatever the player reports.
    if (value == _isBurning) return;
    _isBurning = value;
    if (vm::CameraController* rig = CameraC()) rig->Ignite(value);
}

vm::CameraController* PlayerController::CameraC() const {
    return _client ? _client->CameraController() : nullptr;
}

vm::AnimationController* PlayerController::AnimationController() const {
    vm::PlayerGo* avatar = PlayerGo();
    return avatar ? &avatar->Animation() : nullptr;
}

void PlayerController::SetLook(float yaw, float pitch) {
    if (_client) _client->SetLook(yaw, pitch);
}

glm::vec2 PlayerController::RotationAngle() const {
    return _player.RotationAngle();
}

void PlayerController::SetRotationAngle(glm::vec2 angle) {
    _player.SetRotationAngle(angle);
}

// The event lives in the motion body, so the reference is good only as long as that body is.
engine::Event<Direction>& PlayerController::LookDirectionChanged() {
    return _body.LookDirectionChanged;
}

vm::PlayerGo* PlayerController::PlayerGo() const {
    return _client ? _client->Avatar() : nullptr;
}

glm::vec3 PlayerController::TrPosition() const {
    return _body.TrPosition();
}

void PlayerController::ResetParameters() {
    if (vm::DamageController* damage = _body.DamageController()) damage->ResetParameters();
    if (vm::SurroundingsController* surroundings = _body.SurroundingsController())
        surroundings->ResetParameters();
    _body.ResetMovementParameters();
}

void PlayerController::SetFirstFall(bool value) {
    _body.SetFirstFall(value);
}

void PlayerController::Resurrect() {
    _isDead = false;
    if (_client) _client->Resurrect();
}

void PlayerController::CheckChangedBlocks(const std::vector<Vector3i>& positions) {
    // Only the player of this device reads its surroundings on a block change; the other bodies read
    // theirs with each tick.
    if (_client == nullptr) return;
    // Health below 1 or a portal entry under way ends the check before the position is read.
    if (_player.PlayerStats().Health() < 1 || _player.IsEnteringPortal()) return;
    // Before the body stands in the world, and once the world is left, there is nothing to read.
    if (!_client->IsSpawned() || _client->WorldLeft() || _body.SurroundingsController() == nullptr) return;
    // A box of twice the surroundings' radius on each axis round the feet, its bounds included.
    const Vector3i centre = NearestPosition();
    // The first position inside the box causes one update and ends the loop, so a large batch of
    // close changes costs a single read. With a radius of 2 and the feet at x = 10, x from 8 to 12
    // counts; 13 gives a distance of 3 and is passed over.
    for (const Vector3i& p : positions) {
        const Vector3i d = p - centre;
        if (std::abs(d.x) <= SurroundingsSize && std::abs(d.y) <= SurroundingsSize &&
            std::abs(d.z) <= SurroundingsSize) {
            _client->UpdateSurroundBlocks();
            return;
        }
    }
}

float PlayerController::Speed() const {
    return _body.CurrentSpeed();
}

void PlayerController::OnJumpIntoBoat(bool inBoat) {
    _body.OnJumpIntoBoat(inBoat);
}

bool PlayerController::IsFlying() const {
    // The player of this device flies as its body does; another body flies as its device reports.
    return _client ? _client->Movement().IsFlying() : _player.IsFlying();
}

std::uint8_t PlayerController::ActualLight() const {
    return _client ? _client->ActualLight() : _actualLight;
}

// The commands steer the player of this device; the other bodies follow their own device.
void PlayerController::OnMove(glm::vec2 direction) {
    if (_client) _client->Move(direction);
}

void PlayerController::OnLook(glm::vec2 delta) {
    if (_client) _client->Look(delta);
}

void PlayerController::Jump(bool pressed) {
    if (_client) _client->Jump(pressed);
}

void PlayerController::OnVertical(int direction) {
    if (_client) _client->Vertical(direction);
}

void PlayerController::OnSneaking(bool sneaking) {
    if (_client) _client->Sneaking(sneaking);
}

// The current state is not compared, so listeners hear `Fly(true)` twice when it is sent twice.
// Without a client the event stays silent.
void PlayerController::Fly(bool flying) {
    if (_client == nullptr) return;
    _client->Fly(flying);
    FlyStateChanged.Raise(flying);
}

// A set `_deathFall` means a fall is under way: a second start is then ignored, so two routines do
// not move the body at once. Stopping clears the handle so that a later start is accepted, and it
// is harmless when no fall runs.
void PlayerController::DeathFall(bool start) {
    if (_client == nullptr) return;
    if (!start) {
        if (_deathFall) _client->StopRoutine(_deathFall);
        _deathFall = {};
        return;
    }
    if (_deathFall) return;
    // The routine keeps both lambdas after this call returns, so they hold a copy of the pointer,
    // and the client must outlive the routine. The frame time is asked for through a lambda
    // because it differs from step to step.
    PlayerClient* client = _client;
    _deathFall = client->StartRoutine(
        client->Movement().DeathFall([client] { return static_cast<float>(client->GetStage().Time().delta); },
                                     [client](const glm::vec3& position) {
                                         client->SetPosition(position);
                                         client->GetTransform().SetPosition(position);
                                     }));
}

MovementBaseData PlayerController::GetMovementBaseData() const {
    return _body.GetMovementBaseData();
}

// The level is stored even for a body with nothing to tint, because `ActualLight` answers with it
// when there is no client. Hand and avatar are checked separately, as either may be absent.
void PlayerController::SetLight(std::uint8_t value) {
    _actualLight = value;
    if (_client == nullptr) return;
    if (HandController* hand = _client->Hand()) hand->SetLight(value);
    if (vm::PlayerGo* avatar = _client->Avatar()) avatar->SetLight(value);
}

void PlayerController::SetLightOnSkyLightChange(float /*progress*/) {
    SetLight();
}

}  // namespace vm
