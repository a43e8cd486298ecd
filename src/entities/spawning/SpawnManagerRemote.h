#pragma once

#include "entities/spawning/SpawnManagerBase.h"

namespace vm {

/// The entity registry of a device joined to a host: it spawns nothing itself. The host decides what
/// exists; the replicated creature objects put their puppets in and take them out. Each frame the
/// puppets follow their replicated values; each tick only their visibility is checked (and a lit
/// TNT's puppet flashes). Main thread only.
class SpawnManagerRemote final : public SpawnManagerBase {
  public:
    using SpawnManagerBase::SpawnEntity;
    using SpawnManagerBase::SpawnManagerBase;

    void SpawnEntity(Chunk&, const EntityData&, MobType, bool) override {}
    void SpawnEntityByPlayer(Chunk&, const EntityData&, std::function<void()>) override {}
    bool CanSpawn(Chunk&, MobType) override { return true; }
    void TrySpawnEntity(Chunk&) override {}
    void OnTick(std::int64_t tick) override;
    void OnUpdate(float seconds, double engineTime) override;
    /// A puppet that goes is let go by the object that showed it first.
    using SpawnManagerBase::DisposeEntity;
    void DisposeEntity(Chunk* chunk, Entity& entity, bool needRemoving) override;

  protected:
    bool FollowsWorld() const override { return false; }
};

}  // namespace vm
