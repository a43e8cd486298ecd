/*
 * Removes entities by address and finds them by network id, each with a linear scan.
 */
#include "net/multiplayer/NetworkEntityManager.h"

#include "net/multiplayer/EntityNetworkBehaviour.h"

#include <algorithm>

namespace vm {

void NetworkEntityManager::RemoveEntity(EntityNetworkBehaviour& behaviour) {
    const auto found = std::find(_entities.begin(), _entities.end(), &behaviour);
    // An unlisted behaviour changes nothing; erasing keeps the others' order, which decides
    // GetEntity's match.
    if (found != _entities.end()) _entities.erase(found);
}

EntityNetworkBehaviour* NetworkEntityManager::GetEntity(std::int32_t networkId) const {
    for (EntityNetworkBehaviour* behaviour : _entities)
        if (behaviour->NetworkId() == networkId) return behaviour;
    return nullptr;
}

}  // namespace vm
