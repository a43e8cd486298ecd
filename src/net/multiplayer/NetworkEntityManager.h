#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vm {

class EntityNetworkBehaviour;

/// The replicated creatures of the game being played, by network id, in the order they registered: the
/// hit messages find their creature here. Owned by the network service locator. Main thread only.
class NetworkEntityManager {
  public:
    void RegisterEntity(EntityNetworkBehaviour& behaviour) { _entities.push_back(&behaviour); }
    /// Removes the first occurrence.
    void RemoveEntity(EntityNetworkBehaviour& behaviour);
    /// The first registered with that network id, or null.
    EntityNetworkBehaviour* GetEntity(std::int32_t networkId) const;
    std::span<EntityNetworkBehaviour* const> Entities() const { return _entities; }
    void Clear() { _entities.clear(); }
    void Print() const {}

  private:
    std::vector<EntityNetworkBehaviour*> _entities;
};

}  // namespace vm
