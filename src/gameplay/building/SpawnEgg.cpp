/*
 * Turns a used spawn egg into a request to the spawn manager: the variant is looked up in a fixed
 * table, written into an entity record with the position, and handed over with the column it lies
 * in. The shorter `EggSpawn` finds the world and manager in the service locator and forwards to
 * the longer one.
 */
#include "gameplay/building/SpawnEgg.h"

#include "core/services/NetworkRole.h"
#include "core/services/ServiceLocator.h"
#include "entities/core/EntityData.h"
#include "entities/spawning/SpawnManagerBase.h"
#include "world/Chunk.h"
#include "world/World.h"

namespace vm {

namespace {

// The index is the egg's variant number: 0 is a chicken, 5 a zombie, 11 a spider. Inserting or
// reordering entries would change what existing eggs hatch.
constexpr EntityId kHatchlings[] = {
    EntityId::Chicken,  EntityId::Pig,     EntityId::Cow,       EntityId::Lion,
    EntityId::Sheep,    EntityId::Zombie,  EntityId::Skeleton,  EntityId::GrizzlyBear,
    EntityId::Scorpion, EntityId::Creeper, EntityId::PolarBear, EntityId::Spider,
};

}  // namespace

EntityId SpawnEgg::GetEntityId(std::uint8_t decorId) {
    return decorId < std::size(kHatchlings) ? kHatchlings[decorId] : EntityId::Chicken;
}

void SpawnEgg::EggSpawn(World& world, SpawnManagerBase& spawns, std::uint8_t decorId,
                        const Vector3i& worldPosition, std::function<void()> callback) {
    // A joined device leaves the hatching to its host.
    if (NetworkRole().IsJoinedClient()) return;
    EntityData record;
    record.SetId(GetEntityId(decorId));
    record.SetPos(worldPosition);
    record.SetRotation(0);
    Chunk* chunk = world.GetChunk(worldPosition.x, worldPosition.z);
    // On this and the other early returns the callback is dropped without being called, so a
    // caller must not count on it.
    if (chunk == nullptr || chunk->IsCached()) return;
    spawns.SpawnEntityByPlayer(*chunk, record, std::move(callback));
}

void SpawnEgg::EggSpawn(std::uint8_t decorId, const Vector3i& worldPosition, std::function<void()> callback) {
    IServiceLocator* services = ServiceLocator::Instance();
    World* world = services ? services->World() : nullptr;
    SpawnManagerBase* spawns = services ? services->SpawnManager() : nullptr;
    if (world == nullptr || spawns == nullptr) return;
    EggSpawn(*world, *spawns, decorId, worldPosition, std::move(callback));
}

}  // namespace vm
