#pragma once

#include "entities/spawning/SpawnManagerBase.h"

#include <vector>

namespace vm {

/// The registry of a single-player world: it populates chunks by the natural-spawning rules, restores
/// saved bodies and serves the spawns asked by spawners and eggs. Main thread only.
class SpawnManagerClient final : public SpawnManagerBase {
  public:
    using SpawnManagerBase::SpawnEntity;
    using SpawnManagerBase::SpawnManagerBase;

    /// A body from a record, after the difficulty and `Allowed` checks and, for a natural group, the
    /// group's limits.
    void SpawnEntity(Chunk& chunk, const EntityData& record, MobType group, bool dummy) override;
    /// A spawn asked at a spot, with its own room and limit rules; `callback` runs when it was handed on.
    void SpawnEntityByPlayer(Chunk& chunk, const EntityData& record, std::function<void()> callback) override;
    bool CanSpawn(Chunk& chunk, MobType group) override;
    void TrySpawnEntity(Chunk& chunk) override;
    /// The surface water cells of a chunk that lies by water on the world map; none elsewhere.
    std::vector<Vector3i> GetWaterPositions(Chunk& chunk) const;
};

}  // namespace vm
