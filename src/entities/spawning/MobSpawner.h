#pragma once

#include "core/math/Vector3i.h"
#include "engine/base/Event.h"
#include "engine/scene/Stage.h"
#include "entities/core/EntityId.h"
#include "gameplay/tileentities/ITileEntity.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace vm {

class Chunk;
class EntityGo;
class IPlayer;
class RandomManager;
class SpawnManagerBase;
class World;

/// The state of one spawner block: it shows a small copy of its creature kind and, while a player is
/// within 16 cells, asks the entity registry for creatures of that kind on free cells around it, with a
/// pause of 200 to 798 ticks after each pass that asked. The tile-entity registry makes and removes it
/// with its block; it is ticked by the game tick while active. Main thread only.
class MobSpawner : public ITileEntity {
  public:
    static constexpr float _mobScale = 0.25f;
    static constexpr int _maxLightForNightMobs = 7;
    static constexpr int _attemptsToSpawn = 4;
    static constexpr int _maxEntitiesInRange = 6;
    static constexpr int _minTicksCountsForPause = 200;
    static constexpr int _maxTicksCountsForPause = 799;  // exclusive
    static constexpr int _rangeForPlayer = 16;
    static constexpr int _rangeForEntities = 4;
    static constexpr Vector3i _rangeForSpawn{4, 1, 4};

    MobSpawner(World& world, SpawnManagerBase& manager, const Vector3i& worldPos,
               EntityId entityToSpawn = EntityId::NotSet);
    ~MobSpawner() override;
    MobSpawner(const MobSpawner&) = delete;
    MobSpawner& operator=(const MobSpawner&) = delete;

    // The tile-entity contract; the spawner never raises `OnChange`.
    Vector3i WorldPos() const override { return _worldPos; }
    IPlayer* InteractPlayer() const override { return _interactPlayer; }
    bool Lock(IPlayer* player) override;
    bool UnLock() override;

    /// (Re)starts the spawner for a kind with a pause of `ticks` (-1: a drawn pause).
    void InitSpawner(EntityId kind, int ticks);
    /// Stops it and gives back its view.
    void CleanSpawner();
    /// Collects the candidate cells and sets the pause; false when there is none.
    bool ActivateSpawner(int ticks);
    /// Shows the small creature inside the block, once its cell is a real block; idempotent.
    void ShowCreature();
    void OnTick(std::int64_t tick);

    EntityId Kind() const { return _kind; }
    bool IsActive() const { return _active; }
    bool IsFrozen() const { return _isFrozen; }
    bool OnPause() const { return _onPause; }
    int TicksLeft() const { return _ticksLeft; }
    void SetTicksLeft(int ticks) { _ticksLeft = ticks < 0 ? 0 : ticks; }
    bool IsAnyPlayerInRange() const;
    bool CanSpawnAnyEntity() const;
    /// No pause left and not crowded.
    bool CanSpawn() const { return _ticksLeft == 0 && CanSpawnAnyEntity(); }
    /// No player is near: the spawner neither counts down nor spawns until one comes back.
    void FreezeSpawner() { _isFrozen = true; }
    void DefreezeSpawner() { _isFrozen = false; }
    std::size_t CandidateCount() const { return _spawnableBlocks.size(); }

  private:
    /// A candidate cell with the column that held it when it was taken.
    struct Candidate {
        Vector3i world;
        Chunk* chunk;
        std::uint32_t generation;
    };

    /// The column of a candidate, or none when it left (its object may hold another column now).
    Chunk* LiveChunk(const Candidate& candidate) const;
    bool CanEntitySpawn(EntityId kind, const Candidate& candidate) const;
    /// The kind is one whose creatures a world may hold.
    bool HasKind() const;
    /// A whole number from `min` to `max` (exclusive), from the game's shared random source.
    int Random(int min, int max) const;
    void SpawnEntity();
    void InitSpawnerGo();
    void CleanSpawnerGo();

    World& _world;
    SpawnManagerBase& _manager;
    Vector3i _worldPos;
    EntityId _kind;
    IPlayer* _interactPlayer = nullptr;
    bool _lock = false;
    bool _active = false;
    bool _isFrozen = false;
    bool _onPause = false;
    int _ticksLeft = 0;
    std::vector<Candidate> _spawnableBlocks;
    EntityGo* _view = nullptr;
    // The view's object, checked before it is given back: the scene may have taken it down first.
    engine::Stage* _viewStage = nullptr;
    engine::ObjectId _viewObject;
};

}  // namespace vm
