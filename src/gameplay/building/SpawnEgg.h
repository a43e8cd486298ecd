#pragma once

#include "core/math/Vector3i.h"
#include "entities/core/EntityId.h"

#include <cstdint>
#include <functional>

namespace vm {

class SpawnManagerBase;
class World;

/// Spawn eggs: each variant of the egg item hatches one kind of creature where it is used. Keeps no
/// state; main thread only.
class SpawnEgg {
  public:
    SpawnEgg() = delete;

    /// The creature of an egg variant; variants past the twelve known ones hatch chickens.
    static EntityId GetEntityId(std::uint8_t decorId);
    /// Asks the spawn manager for the creature at the cell; `callback` runs once it stands there.
    /// Nothing happens in a column that is not loaded, when the manager finds no room, or on a joined
    /// device, whose host hatches it.
    static void EggSpawn(World& world, SpawnManagerBase& spawns, std::uint8_t decorId,
                         const Vector3i& worldPosition, std::function<void()> callback);
    /// The same in the registered game's world, by its spawn manager; nothing while no game is registered.
    static void EggSpawn(std::uint8_t decorId, const Vector3i& worldPosition, std::function<void()> callback);
};

}  // namespace vm
