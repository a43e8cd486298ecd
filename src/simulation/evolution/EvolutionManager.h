#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "core/math/Vector2i.h"
#include "engine/base/Event.h"
#include "simulation/evolution/EvolutionStrategy.h"
#include "world/IWorldSimulation.h"

namespace vm {

class StageEvents;
class ThreadProcessor;

/// The random block ticks: every game tick one pass on the "lo" worker picks a few random cells in every
/// chunklet of the chunks near the players, hands each to the strategy that fits it (growing, burning, lava
/// lighting fires, melting, freezing, leaf decay, farmland, mushrooms), and writes all their changes in one
/// batch with light, meshes and one block-changed event per chunk.
///
/// One per simulated world (single player and host), made once the world is built and replaced when it is
/// built again. `OnTick` runs on the main thread; the pass holds the lock of the chunk it ticks. At most one
/// pass waits at a time: a tick that finds the previous pass still queued adds none.
class EvolutionManager final : public IRandomTicks {
  public:
    static constexpr int BlockTickCount = 3;

    enum class EvolutionRestrictions : std::uint8_t { None = 0, Fire = 1, FireAndLava = 2 };

    /// A player the picks stay near: its chunk (block units) and its render distance in chunks.
    struct PlayerRange {
        Vector2i Chunk;
        int WorldSize = 0;
    };

    /// `stage` may be null (tests run passes by hand); `lowPerformance` is read once here.
    EvolutionManager(EvolutionContext context, StageEvents* stage, bool lowPerformance,
                     std::optional<Vector2i> protectedSpawnChunk);
    ~EvolutionManager() override;
    EvolutionManager(const EvolutionManager&) = delete;
    EvolutionManager& operator=(const EvolutionManager&) = delete;

    /// The players whose surroundings tick; asked on the main thread at every tick.
    void SetPlayers(std::function<std::vector<PlayerRange>()> players) { _players = std::move(players); }
    void Unsubscribe() override;

    /// Queues this tick's pass on the "lo" worker.
    void OnTick(std::int64_t tick);
    /// One pass over the chunks in range of the players; its changes are written and announced.
    void RunPass(std::int64_t tick, const std::vector<PlayerRange>& players);

    EvolutionStrategyType GetEvolutionStrategyType(const BlockData& block, const Vector3i& worldPos,
                                                   bool isBlockTick,
                                                   EvolutionRestrictions restrictions) const;
    /// Evolves one picked cell and merges its changes into the pass's batch.
    /// The second pass of a tick skips the cells the first pass picked.
    static bool CheckCrutch(int x, int y, int z, int xe, int ye, int ze) {
        return x == xe && y == ye && z == ze;
    }
    void ProcessBlock(Evolved& evolved, Chunk& chunk, int x, int y, int z, bool isBlockTick,
                      EvolutionRestrictions restrictions);
    Evolved Evolve(Chunk& chunk, const Vector3i& position, EvolutionStrategyType type);
    static bool CheckGrowingItems(ItemId id);

    EvolutionContext& Context() { return *_context; }
    /// Passes queued and not yet run (0 or 1).
    int PendingPasses() const { return _pending.load(); }

  private:
    static void AddEvolvedBlocks(Evolved& origin, const Evolved& added);
    bool InRange(const Chunk& chunk, const std::vector<PlayerRange>& players) const;

    std::unique_ptr<EvolutionContext> _context;  // the strategies keep a reference to it
    std::vector<std::unique_ptr<EvolutionStrategy>> _strategies;
    EvolutionStrategy* _growing;
    EvolutionStrategy* _melting;
    EvolutionStrategy* _freezing;
    EvolutionStrategy* _decay;
    EvolutionStrategy* _farmland;
    EvolutionStrategy* _burning;
    EvolutionStrategy* _spreadFireFromLava;
    EvolutionStrategy* _mushroomFarm;
    bool _low;
    std::optional<Vector2i> _spawnPositionChunk;
    std::function<std::vector<PlayerRange>()> _players;
    struct Guard {
        std::mutex lock;  // held while a pass runs
        bool alive = true;
    };
    std::shared_ptr<Guard> _guard = std::make_shared<Guard>();
    std::atomic<int> _pending{0};
    engine::Connection _tick;
};

}  // namespace vm
