#pragma once

#include "entities/core/EntityId.h"
#include "gameplay/tileentities/BaseTileEntityManager.h"

#include <memory>
#include <vector>

namespace vm {

class MobSpawner;
class SpawnManagerBase;
class StageEvents;

/// The tile entity of a spawner block (id 52): the creature kind and the pause it resumes with, and
/// the running spawner, which asks the creature registry for creatures while a player is near. The
/// spawner runs on the game tick from `InitSpawner` until `CleanSpawner` or its removal. A world
/// without a creature registry keeps the kind and pause only. Main thread, except that a stored
/// record's kind and pause may be set on the loading worker before the spawner starts.
class MobSpawnerTile final : public LockableTileEntity {
  public:
    MobSpawnerTile(const Vector3i& worldPos, EntityId kind, World* world, StageEvents* stage);
    /// A spawner made away from its registry (a cave's, as it is carved): it takes the registry's world
    /// and tick when it is registered.
    MobSpawnerTile(const Vector3i& worldPos, EntityId kind)
        : MobSpawnerTile(worldPos, kind, nullptr, nullptr) {}
    ~MobSpawnerTile() override;

    EntityId Kind() const;
    int TicksLeft() const;
    /// The kind and pause a stored spawner comes back with; nothing starts.
    void SetStored(EntityId kind, int ticks);
    /// (Re)starts the spawner for a kind with a pause of `ticks` (-1: a drawn pause), asking
    /// `creatures` for its creatures; none keeps the kind and pause only.
    void InitSpawner(EntityId kind, int ticks, SpawnManagerBase* creatures);
    void CleanSpawner();
    bool IsRunning() const;
    MobSpawner* Spawner() const { return _spawner.get(); }

    void OnUnregistered() override { CleanSpawner(); }
    /// Gives a spawner made without them the world and tick it runs on; before it is registered.
    void Bind(World* world, StageEvents* stage) {
        if (_world == nullptr) _world = world;
        if (_stage == nullptr) _stage = stage;
    }

  private:
    World* _world;
    StageEvents* _stage;
    EntityId _kind;
    int _ticksLeft = 0;
    std::unique_ptr<MobSpawner> _spawner;
    engine::Connection _tick;
};

/// The spawner blocks' registry. A spawner registered with its kind starts at once with no pause; one
/// registered by position only (from a stored column) waits until its record's kind and pause are
/// restored, which starts it once the world around the player is built.
class MobSpawnerManager final : public BaseTileEntityManager {
  public:
    MobSpawnerManager(World* world, StageEvents* stage);
    ~MobSpawnerManager() override;
    using BaseTileEntityManager::RegisterEntity;

    /// The creature registry comes after the tile entities: spawners made before it only keep state.
    /// Handing none (the registry is going) stops every running spawner first.
    void SetSpawnManager(SpawnManagerBase* creatures);

    bool RegisterEntity(const Vector3i& worldPos) override;
    bool RegisterEntity(const Vector3i& worldPos, EntityId kind);
    bool RegisterEntity(std::shared_ptr<ITileEntity> entity, const Vector3i& worldPos) override;
    std::shared_ptr<ITileEntity> UnregisterEntity(const Vector3i& worldPos) override;
    std::shared_ptr<MobSpawnerTile> GetMobSpawner(const Vector3i& worldPos) const;
    /// A stored spawner's kind and pause; it starts on the main thread, once the world is built.
    void Restore(const Vector3i& worldPos, EntityId kind, int ticks);

  private:
    void StartPending();

    StageEvents* _stage;
    SpawnManagerBase* _creatures = nullptr;
    std::vector<std::weak_ptr<MobSpawnerTile>> _pending;  // main thread: waiting for the world
    engine::Connection _built;
    // Lets work handed to the main thread tell that this manager is gone.
    std::shared_ptr<int> _lifetime = std::make_shared<int>(0);
};

}  // namespace vm
