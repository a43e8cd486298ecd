/*
 * Drives the body of a player dummy in the world: the constructor sets up its movement, then each
 * update relights the body and has the dummy refresh its world position. Box and fit questions go
 * to the movement controller.
 */
#include "players/DummyPlayerController.h"

#include "engine/render/Material.h"
#include "physics/MovementController.h"
#include "players/PlayerDummy.h"
#include "players/PlayerGo.h"

namespace vm {

DummyPlayerController::DummyPlayerController(PlayerDummy& player, World& world, const EffectManager* effects)
    : _player(player), _world(world) {
    InitMovement(world, true, effects);
}

DummyPlayerController::~DummyPlayerController() = default;

void DummyPlayerController::OnUpdate() {
    SetLight();
    _player.UpdateWorldPosition();
}

void DummyPlayerController::SetLight() {
    _light = BodyLight(_world, _player.CurrentPosWorld() + Vector3i(0, 1, 0));
    // The light is stored first, so it is kept even while there is no material to shade.
    if (!_material) return;
    const float level = BodyShade(_light);
    _material->SetColor(engine::Color(level, level, level, 1));
}

Box DummyPlayerController::BodyBox(const glm::vec3& position) const {
    return _movement->BodyBox(position);
}

bool DummyPlayerController::Fits(const glm::vec3& position) const {
    return _movement->Fits(position);
}

}  // namespace vm
