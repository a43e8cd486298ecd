/*
 * Keeps a joined device's puppets in step with its world: ticks check visibility under the
 * registry lock, frame updates wait until the world is built, and disposal first detaches the
 * network object.
 */
#include "entities/spawning/SpawnManagerRemote.h"

#include "entities/core/Entity.h"
#include "net/multiplayer/EntityNetworkBehaviour.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "world/World.h"

namespace vm {

void SpawnManagerRemote::OnTick(std::int64_t /*tick*/) {
    if (!IsActive()) return;
    // Puppets simulate nothing: the tick only shows or hides them.
    std::lock_guard lock(RegistryLock());
    const auto& entities = Entities();
    for (std::size_t i = 0; i < entities.size(); ++i) entities[i]->CheckVisibility();
}

void SpawnManagerRemote::OnUpdate(float seconds, double engineTime) {
    if (!GetWorld().WorldBuilded()) return;
    SpawnManagerBase::OnUpdate(seconds, engineTime);
}

void SpawnManagerRemote::DisposeEntity(Chunk* chunk, Entity& entity, bool needRemoving) {
    // Behaviours let go before the base disposes the entity, so none is left pointing at it.
    for (EntityNetworkBehaviour* behaviour : NetworkServiceLocator::I().NetworkEntityManager().Entities())
        if (behaviour->Entity() == &entity) behaviour->ClearEntity();
    SpawnManagerBase::DisposeEntity(chunk, entity, needRemoving);
}

}  // namespace vm
