#include "simulation/explosions/ExplosionManager.h"

#include "simulation/explosions/ExplosionController.h"

namespace vm {

ExplosionManager::ExplosionManager(World& world, RandomManager& random, StageEvents* stage, bool multiplayer)
    : _world(world), _random(random), _stage(stage), _multiplayer(multiplayer) {}

ExplosionManager::~ExplosionManager() = default;

ExplosionController& ExplosionManager::ActivateController() {
    for (Entry& entry : _controllers) {
        if (!entry.busy) {
            entry.busy = true;
            return *entry.controller;
        }
    }
    _controllers.push_back({std::make_unique<ExplosionController>(*this), true});
    return *_controllers.back().controller;
}

void ExplosionManager::OnExploded(ExplosionController& controller) {
    for (Entry& entry : _controllers) {
        if (entry.controller.get() == &controller) entry.busy = false;
    }
}

int ExplosionManager::BusyCount() const {
    int busy = 0;
    for (const Entry& entry : _controllers) busy += entry.busy ? 1 : 0;
    return busy;
}

void ExplosionManager::PlayExplosionEffect(const glm::vec3& position, float power) {
    if (_services.playEffect) _services.playEffect(position, power);
}

}  // namespace vm
