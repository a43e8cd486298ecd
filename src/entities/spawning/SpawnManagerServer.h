#pragma once

#include "engine/base/Event.h"
#include "engine/scene/ObjectId.h"
#include "entities/spawning/SpawnManagerBase.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace vm {

class EntityNetworkBehaviour;
struct ChunkInterest;
struct NetPlayer;

/// The entity registry of a host: every creature lives behind a replicated object, which carries its
/// record, makes it here and shows it to every joined device. Spawning counts per player: each player
/// whose window holds a column must be under caps that follow its own view distance, counted over its
/// own window; the animal cap is twice the view distance, and no fish ever spawns. Released objects are
/// reused for the next spawn and destroyed on every peer after half a minute unused; a player who
/// joins hears every object whole.
///
/// Threads: spawns may be asked on any thread, their objects are made and bound on the main thread. The
/// object lock is never held while the registry lock is taken.
class SpawnManagerServer final : public SpawnManagerBase {
  public:
    /// Seconds a released object waits for reuse before it is destroyed.
    static constexpr int INACTIVITY_TIME = 30;

    SpawnManagerServer(World& world, GameSettings* settings, RandomManager& random);
    ~SpawnManagerServer() override;

    using SpawnManagerBase::SpawnEntity;
    void SpawnEntity(Chunk& chunk, const EntityData& record, MobType group, bool dummy) override;
    void SpawnEntityByPlayer(Chunk& chunk, const EntityData& record, std::function<void()> callback) override;
    bool CanSpawn(Chunk& chunk, MobType group) override;
    void TrySpawnEntity(Chunk& chunk) override;
    using SpawnManagerBase::DisposeEntity;
    void DisposeEntity(Chunk* chunk, Entity& entity, bool needRemoving) override;
    void OnUpdate(float seconds, double engineTime) override;
    /// The host's own player's body, if it plays too, then each joined player's who stands in the world.
    std::vector<PlayerBody*> PlayerBodies() override;

    /// The entities of a group over the loaded columns of a player's window.
    int PlayerMobsCount(const ChunkInterest& player, MobType group) const;
    /// Queues the making or reuse of a replicated object for a record, on the main thread.
    void ServerSpawn(const EntityData& record);
    /// A player joined: every object goes whole to the devices with the next collection.
    void OnPlayerAdded(const NetPlayer& player);
    /// The bound objects of a column.
    std::vector<EntityNetworkBehaviour*> GetServerEntitiesOnChunk(const Chunk* chunk) const;

    /// Every replicated object made, bound or released, in the order they were made.
    std::vector<EntityNetworkBehaviour*> NetworkEntities() const;
    std::size_t ReleasedCount() const { return _disabledEntities.size(); }
    /// Destroys what was released more than `INACTIVITY_TIME` seconds before `now`.
    void RetireReleased(std::chrono::steady_clock::time_point now);

  protected:
    int AnimalMobsWorldNumber(int worldSize) const override { return worldSize * 2; }
    std::vector<Chunk*> PickCandidateChunks(int worldSize) override;
    bool StartAreaLoaded(int worldSize) const override;
    bool IsNearPlayer(const Vector3i& cell) const override;

  private:
    EntityNetworkBehaviour* Resolve(engine::ObjectId id) const;
    /// The players whose window holds the column.
    std::vector<ChunkInterest> PlayersOf(const Chunk& chunk) const;
    /// Whether every player of the column is below its cap for a group (true for none).
    bool EveryoneBelow(const std::vector<ChunkInterest>& players, MobType group, int extra) const;
    int Cap(MobType group, int worldSize) const;
    void OnDisabled(EntityNetworkBehaviour& behaviour);
    /// The body creatures hunt of a joined player, made the first time it is asked for.
    PlayerBody& JoinedBody(const std::string& playerId);
    void DestroyAll();

    mutable std::recursive_mutex _networkEntitiesLock;
    std::vector<engine::ObjectId> _networkEntities;
    std::unordered_map<engine::ObjectId, std::chrono::steady_clock::time_point> _disabledEntities;  // main
    std::unordered_map<engine::ObjectId, engine::Connection> _disabledHooks;
    engine::Connection _playerAdded;
    // Kept while the world runs, also for players who left: a creature on the hunt may still hold one,
    // and it finds no player behind it any more.
    std::unordered_map<std::string, std::unique_ptr<PlayerBody>> _joinedBodies;  // main thread
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace vm
