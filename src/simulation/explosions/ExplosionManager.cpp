/*
 * Controllers come from a growing list: the first free entry is marked busy and stays so until
 * OnExploded frees it. IgniteTNT swaps a TNT block for a primed one through the optional callbacks
 * in _services, and OnEntityInited passes spawn reports on to the busy controllers.
 */
#include "simulation/explosions/ExplosionManager.h"

#include "blocks/BlockDatas.h"
#include "gameplay/building/BuildManagerBase.h"
#include "players/IPlayer.h"
#include "simulation/explosions/ExplosionController.h"
#include "world/Chunk.h"
#include "world/World.h"

namespace vm {

ExplosionManager::ExplosionManager(World& world, RandomManager& random, StageEvents* stage, bool multiplayer)
    : _world(world), _random(random), _stage(stage), _multiplayer(multiplayer) {}

ExplosionManager::~ExplosionManager() = default;

ExplosionController& ExplosionManager::ActivateController() {
    for (Entry& entry : _explosionControllers) {
        if (!entry.busy) {
            entry.busy = true;
            return *entry.controller;
        }
    }
    // Entries hold controllers by pointer, so references handed out earlier stay valid when the
    // list grows.
    _explosionControllers.push_back({std::make_unique<ExplosionController>(*this), true});
    return *_explosionControllers.back().controller;
}

void ExplosionManager::OnExploded(ExplosionController& controller) {
    for (Entry& entry : _explosionControllers) {
        // The controller is kept allocated, so it can make this call from its own methods.
        if (entry.controller.get() == &controller) entry.busy = false;
    }
}

int ExplosionManager::BusyCount() const {
    int busy = 0;
    for (const Entry& entry : _explosionControllers) busy += entry.busy ? 1 : 0;
    return busy;
}

void ExplosionManager::PlayExplosionEffect(const glm::vec3& position, float power) {
    if (_services.playEffect) _services.playEffect(position, power);
}

void ExplosionManager::IgniteTNT(const Vector3i& cell, IPlayer* player) {
    if (cell.y < 0 || cell.y >= Chunk::SIZE_Y) return;
    Chunk* chunk = _world.GetChunk(cell.x, cell.z);
    if (chunk == nullptr || chunk->IsCached()) return;
    // The mask also works for negative coordinates: x = -1 becomes 15.
    const Vector3i local{cell.x & 15, cell.y, cell.z & 15};
    // Fire and lava ask from the random-tick worker; by the time this runs the block may be gone.
    if (chunk->GetBlock(local).GetItemId() != ItemId::TNT) return;
    chunk->SetBlock(local, BlockDatas::AirBlock, true);
    _world.RiseOnBlockChanged(*chunk, {cell}, {BlockDatas::TNTBlock}, {BlockDatas::AirBlock});
    if (_services.spawnPrimedTnt)
        _services.spawnPrimedTnt(cell, TNTFuse, player != nullptr ? player->PlayerId() : std::string());
    // The cell is already air here, so the block above is checked against the gap.
    BuildManagerBase* rules = _services.building ? _services.building() : nullptr;
    if (rules != nullptr && cell.y + 1 < Chunk::SIZE_Y)
        rules->CheckFallingBlock(*chunk, local + Vector3i(0, 1, 0), true);
}

void ExplosionManager::OnEntityInited(const Vector3i& cell) {
    for (Entry& entry : _explosionControllers) {
        // The manager keeps no record of which explosion set off the TNT, so the busy controllers
        // are all told.
        if (entry.busy) entry.controller->OnPrimedTntInited(cell);
    }
}

}  // namespace vm
