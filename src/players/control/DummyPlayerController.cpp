/*
 * Shades another player's body by the light around it and turns blows at it into network messages.
 * Each frame, and on world or sky events, the light is read and becomes the material's tint, which
 * a running blink overrides. Blink state is two stored values, an end time and a colour choice, so
 * no timer has to end it. The event subscriptions begin in the start call and last until the
 * registry's ejection drops them together.
 */
#include "players/control/DummyPlayerController.h"

#include "core/records/NetRecords.h"
#include "core/services/ServiceLocator.h"
#include "engine/render/Material.h"
#include "engine/scene/Stage.h"
#include "engine/scene/Transform.h"
#include "environment/DayNightTimeManager.h"
#include "gameplay/building/BuildManager.h"
#include "gameplay/items/DataMapper.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/multiplayer/NetworkTransport.h"
#include "physics/bodies/MovementController.h"
#include "players/PlayerDummy.h"
#include "players/view/PlayerGo.h"
#include "world/World.h"

namespace vm {

// ControllerBase is the first base in the class, so it is already constructed when
// PlayerController receives a reference to it; swapping the bases would break that.
DummyPlayerController::DummyPlayerController(PlayerDummy& player, World& world, const EffectManager* effects)
    : PlayerController(player, static_cast<ControllerBase&>(*this)), _player(player), _world(world) {
    // Its device applies the damage of its surroundings: here the body is only shown.
    ControllerBase::Init(world, true, nullptr, effects);
}

DummyPlayerController::~DummyPlayerController() = default;

// Without a registry nothing is subscribed, and the shade then comes from the frame updates alone.
void DummyPlayerController::OnStart() {
    IServiceLocator* services = ServiceLocator::Instance();
    if (services == nullptr) return;
    _registryEjected = services->ServiceLocatorEjectedGame.Subscribe([this] { OnServiceLocatorEjected(); });
    _worldBuilt = _world.StartWorldBuilded.Subscribe([this] { SetLight(_player.GetStage().Time().time); });
    if (DayNightTimeManager* clock = services->DayNightTime()) {
        _dawn =
            clock->DawnInProgress.Subscribe([this](float progress) { SetLightOnSkyLightChange(progress); });
        _dusk =
            clock->DuskInProgress.Subscribe([this](float progress) { SetLightOnSkyLightChange(progress); });
    }
}

void DummyPlayerController::OnServiceLocatorEjected() {
    _registryEjected.Disconnect();
    _worldBuilt.Disconnect();
    _dawn.Disconnect();
    _dusk.Disconnect();
}

// The progress is ignored because the light is read afresh; passing engine time keeps a running
// blink red.
void DummyPlayerController::SetLightOnSkyLightChange(float /*progress*/) {
    SetLight(_player.GetStage().Time().time);
}

void DummyPlayerController::OnUpdate(double now) {
    SetLight(now);
    _player.UpdateCurrentPosition();
}

// A second hit during a blink does not extend it. The colour is picked once from the last shade,
// so it cannot flip midway: 0.6 gives pink, exactly 0.5 deep red.
void DummyPlayerController::BlinkOnHit(double now) {
    if (_player.IsCreative() || IsBlinking(now)) return;
    _blinkUntil = now + PlayerGo::kBlinkSeconds;
    _blinkLight = BodyShade(_actualLight) > 0.5f;
}

void DummyPlayerController::SetLight(double now) {
    // Stored before the material check, so the light level stays current even where nothing is
    // drawn.
    _actualLight = BodyLight(_world, _player.CurrentPosWorld() + Vector3i(0, 1, 0));
    if (!_material) return;
    const float level = BodyShade(_actualLight);
    if (IsBlinking(now))
        _material->SetColor(_blinkLight ? engine::Color(1, 125 / 255.0f, 125 / 255.0f, 1)
                                        : engine::Color(85 / 255.0f, 0, 0, 1));
    else
        _material->SetColor(engine::Color(level, level, level, 1));
}

void DummyPlayerController::ProduceImpact(float damage, glm::vec3 dir, const HeldItem* item,
                                          DamageType type) const {
    // A blow that arrives as Player damage leaves as ServerPlayer; without a transport it is
    // dropped.
    if (type != DamageType::Player || _player.IsDead()) return;
    NetworkTransport* transport = NetworkServiceLocator::I().Transport();
    if (transport == nullptr) return;
    NetHitData hit;
    hit.PlayerId = _player.PlayerId();
    hit.EntityNetworkId = 0;
    hit.Damage = damage;
    hit.Dir = DataMapper::Convert(dir);
    hit.ItemId = item != nullptr ? item->Id : ItemId::Void;
    hit.DecorId = item != nullptr ? item->DecorId : 0;
    hit.DamageType = DamageType::ServerPlayer;
    transport->SendHitPlayer(hit);
}

vm::AnimationController* DummyPlayerController::AnimationController() const {
    return &_player.Animation();
}

glm::vec3 DummyPlayerController::TrPosition() const {
    return _player.Position();
}

glm::quat DummyPlayerController::TrRotation() const {
    return _player.GetTransform().Rotation();
}

Vector3i DummyPlayerController::NearestPosition() const {
    return _player.CurrentPosWorld();
}

Box DummyPlayerController::BodyBox(const glm::vec3& position) const {
    return _movementController->BodyBox(position);
}

bool DummyPlayerController::Fits(const glm::vec3& position) const {
    return _movementController->Fits(position);
}

}  // namespace vm
