#pragma once

#include "core/math/Chunk2i.h"
#include "core/math/Vector3i.h"
#include "gameplay/tileentities/ITileEntity.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace vm {

class Chunk;
class World;

/// The registry of one kind of tile entity: entities by the position they were registered under,
/// hashed, and enumerated in the order they were registered. The registry forwards each entity's
/// change report to the world as a changed cell, so that the chunk is saved and journalled.
///
/// Entered from the main thread and, for registration from save and the unloading of a column, from
/// the chunk workers: its own lock (a leaf, re-entrant) guards the table; entity operations are called
/// outside it.
class BaseTileEntityManager {
  public:
    explicit BaseTileEntityManager(World* world) : _world(world) {}
    virtual ~BaseTileEntityManager();
    BaseTileEntityManager(const BaseTileEntityManager&) = delete;
    BaseTileEntityManager& operator=(const BaseTileEntityManager&) = delete;

    /// Creates an entity of the kind from the cell at the position and registers it.
    virtual bool RegisterEntity(const Vector3i& worldPos) = 0;
    /// False, changing nothing, when the position is already registered.
    virtual bool RegisterEntity(std::shared_ptr<ITileEntity> entity, const Vector3i& worldPos);
    /// The chunk is the one being loaded; by default the creating registration.
    virtual bool RegisterFromSave(Chunk& chunk, const Vector3i& worldPos);
    /// Removes the entity found at the position (under its own position); none, logged, when absent.
    virtual std::shared_ptr<ITileEntity> UnregisterEntity(const Vector3i& worldPos);
    void UnregisterAllEntity();
    /// Removes at once every entity of the column and queues their farewells on the main thread, so a
    /// column loaded again right away registers afresh and never meets the old objects.
    void UnregisterEntitiesOnChunk(const Chunk2i& chunkPos);
    virtual std::shared_ptr<ITileEntity> GetEntity(const Vector3i& worldPos) const;
    /// A copy, in registration order.
    std::vector<std::shared_ptr<ITileEntity>> Entities() const;
    /// The entities registered in one column, in registration order.
    std::vector<std::shared_ptr<ITileEntity>> EntitiesOnChunk(const Vector2i& origin) const;
    std::size_t Count() const;

  protected:
    /// The entity at exactly this key.
    std::shared_ptr<ITileEntity> Find(const Vector3i& key) const;
    /// Removes the entry when it still holds this very entity; answers whether it did.
    bool Remove(const std::shared_ptr<ITileEntity>& entity);
    /// Kinds with a second cell keep it findable: called under the table lock.
    virtual void OnAdded(const std::shared_ptr<ITileEntity>& /*entity*/) {}
    virtual void OnRemoved(const std::shared_ptr<ITileEntity>& /*entity*/) {}
    /// What unloading a column does to an entity after it left the table (main thread).
    virtual void OnUnloaded(const std::shared_ptr<ITileEntity>& entity) { entity->Retire(); }
    void OnChange(const std::vector<Vector3i>& positions);

    World* _world;
    mutable std::recursive_mutex _lock;

  private:
    struct Entry {
        std::shared_ptr<ITileEntity> entity;
        std::uint64_t order = 0;
        engine::Connection change;
    };
    std::unordered_map<Vector3i, Entry> _entities;
    std::uint64_t _nextOrder = 0;
};

}  // namespace vm
