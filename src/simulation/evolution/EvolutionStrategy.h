#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "blocks/BlockData.h"
#include "core/math/Vector3i.h"
#include "core/types/GameEnums.h"
#include "world/World.h"

namespace vm {

class BuildManagerBase;
class Chunk;
class DayNightTimeManager;
class DropManagerBase;
class IFireExtinguisher;
class MushroomController;
class RandomManager;
namespace gen {
class FeatureGeneratorManager;
class NoiseGenManager;
}  // namespace gen

enum class EvolutionStrategyType : std::uint8_t {
    None = 0,
    Growing = 1,
    Burning = 5,
    Freezing = 6,
    Melting = 7,
    Decay = 8,
    FarmlandUpdating = 9,
    SpreadFireFromLava = 14,
    MushroomFarming = 15,
};

/// The changes one strategy made: absent when it changed nothing.
using Evolved = std::optional<EvolvedBlocks>;

/// What the random-tick strategies reach outside the cells: the world, the shared random source and the
/// services that exist in this game. Any of the pointers may be null; what needs it is then skipped.
struct EvolutionContext {
    World& world;
    RandomManager& random;
    const DayNightTimeManager* dayNight = nullptr;
    const gen::NoiseGenManager* noise = nullptr;             // the climate: where water and ground freeze
    const gen::FeatureGeneratorManager* features = nullptr;  // the trees saplings grow into
    IFireExtinguisher* fires = nullptr;                      // the rain's watch list of fires
    MushroomController* mushrooms = nullptr;
    WorldType worldType = WorldType::Endless;
    bool multiplayer = false;
    /// Runs on the main thread: loot and rules that touch scene objects.
    std::function<void(std::function<void()>)> onMainThread;
    /// The building rules, asked on the main thread whether the block above a melted cell falls.
    std::function<BuildManagerBase*()> building;
    /// The drop manager, asked on the main thread for loot of changed cells.
    std::function<DropManagerBase*()> drops;
    /// Sets a TNT block off as primed TNT; none where primed TNT does not exist.
    std::function<void(const Vector3i&)> igniteTnt;
};

/// One rule of the random block ticks. `Evolve` gets a cell inside `chunk` (x and z 0..15) and answers the
/// cells it changed: each is written into its chunk at once with the quiet write (later picks of the same
/// pass see it) and recorded in the answer, which the pass writes again with light, meshes and the world's
/// block-changed event. Runs on the random-tick worker under the ticked chunk's lock.
class EvolutionStrategy {
  public:
    static constexpr int MeltingLightLevel = 12;
    static constexpr int CoveringBySnowLightLevel = 10;

    EvolutionStrategy(EvolutionStrategyType type, EvolutionContext& context)
        : _type(type), _context(context) {}
    virtual ~EvolutionStrategy() = default;
    EvolutionStrategy(const EvolutionStrategy&) = delete;
    EvolutionStrategy& operator=(const EvolutionStrategy&) = delete;

    EvolutionStrategyType StrategyType() const { return _type; }
    virtual Evolved Evolve(Chunk& chunk, const Vector3i& position) = 0;

    /// Water (id 8) within 4 columns, at the cell's height or one below.
    static bool CheckFarmHydration(const World& world, const Vector3i& worldPos);
    /// The largest block light of the six face neighbours; outside the height range dark.
    static int GetMaxAdjacentLight(const World& world, const Vector3i& worldPos);
    /// The block light of the cell (sky light plays no part); 0 where no column is loaded.
    static int GetLight(const World& world, const Vector3i& worldPos);

  protected:
    World& GetWorld() const { return _context.world; }
    /// The quiet write: the cell and the height map change, nothing is meshed or announced.
    void QuietWrite(const Vector3i& worldPos, const BlockData& cell) const;
    void Record(Evolved& batch, const Vector3i& worldPos, const BlockData& oldBlock,
                const BlockData& newBlock) const;
    void WriteAndRecord(Evolved& batch, const Vector3i& worldPos, const BlockData& oldBlock,
                        const BlockData& newBlock) const {
        QuietWrite(worldPos, newBlock);
        Record(batch, worldPos, oldBlock, newBlock);
    }
    void OnMainThread(std::function<void()> action) const;

    EvolutionStrategyType _type;
    EvolutionContext& _context;
};

}  // namespace vm
