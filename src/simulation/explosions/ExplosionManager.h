#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "blocks/BlockData.h"
#include "core/math/Vector3i.h"

namespace vm {

class BuildManagerBase;
class Chunk;
class DropManagerBase;
class Entity;
class ExplosionController;
class IPlayer;
class Item;
class RandomManager;
using ItemPtr = std::shared_ptr<Item>;
class StageEvents;
class World;

/// The pool of explosion controllers and the fuse lengths that TNT and creepers read. One per world scene,
/// made by the registry after the light; main thread only.
class ExplosionManager {
  public:
    static constexpr std::uint8_t TNTFuse = 80;     // ticks of TNT lit by a player or by fire
    static constexpr std::uint8_t TNTFuseMin = 10;  // TNT set off by an explosion: 10 to 30 ticks
    static constexpr std::uint8_t TNTFuseMax = 30;
    static constexpr std::uint8_t CreeperFuse = 30;
    /// Frames an explosion waits for the primed TNT it set off before it goes on without them.
    static constexpr int MaxTntWaitFrames = 90;

    /// What an explosion reaches outside the cells. Any of them may be empty.
    struct Services {
        /// Spawns a primed TNT at the cell with the fuse in ticks and the id of the player who lit it
        /// (empty for none); the spawn side reports it through `OnEntityInited` once it exists. False
        /// where primed TNT does not exist.
        std::function<bool(const Vector3i& cell, int fuse, const std::string& owner)> spawnPrimedTnt;
        /// The players in reach of blasts (the local player in single player).
        std::function<std::vector<IPlayer*>()> players;
        /// The bodies a column lists (creatures and primed TNT), which blasts hurt and push.
        std::function<std::vector<Entity*>(const Chunk& chunk)> entities;
        std::function<BuildManagerBase*()> building;
        std::function<DropManagerBase*()> drops;
        /// The tile entity at a destroyed cell goes; what it held comes back, to drop as digging does.
        std::function<std::vector<ItemPtr>(const BlockData& cell, const Vector3i& worldPos)>
            unregisterTileEntity;
        /// Smoke and sound of a finished explosion.
        std::function<void(const glm::vec3& position, float power)> playEffect;
        /// A host tells its players of a finished explosion, so that each plays it.
        std::function<void(const glm::vec3& position, float power)> announce;
    };

    ExplosionManager(World& world, RandomManager& random, StageEvents* stage, bool multiplayer);
    ~ExplosionManager();
    ExplosionManager(const ExplosionManager&) = delete;
    ExplosionManager& operator=(const ExplosionManager&) = delete;

    Services& GetServices() { return _services; }
    World& GetWorld() const { return _world; }
    RandomManager& Random() const { return _random; }
    StageEvents* Stage() const { return _stage; }
    bool IsMultiplayer() const { return _multiplayer; }

    /// A free controller, marked busy; a new one when all are busy.
    ExplosionController& ActivateController();
    void OnExploded(ExplosionController& controller);
    void PlayExplosionEffect(const glm::vec3& position, float power);
    /// Lights the TNT block at a cell: the cell turns to air (announced), a primed TNT with the full fuse
    /// takes its place and what stood on it falls. `player` (may be none) is who lit it. Nothing when the
    /// column is not loaded or the cell holds no TNT. Main thread only.
    void IgniteTNT(const Vector3i& cell, IPlayer* player);
    /// The spawn side reports a new primed TNT standing at `cell`; the explosion waiting for it goes on.
    void OnEntityInited(const Vector3i& cell);
    int BusyCount() const;
    std::size_t ControllerCount() const { return _explosionControllers.size(); }

  private:
    struct Entry {
        std::unique_ptr<ExplosionController> controller;
        bool busy = false;
    };
    World& _world;
    RandomManager& _random;
    StageEvents* _stage;
    bool _multiplayer;
    Services _services;
    std::vector<Entry> _explosionControllers;  // in the order they were made, never removed
};

}  // namespace vm
