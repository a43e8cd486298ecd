#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "blocks/BlockData.h"
#include "core/math/Vector3i.h"
#include "engine/base/Event.h"
#include "environment/weather/WeatherController.h"

namespace vm {

class RandomManager;
class StageEvents;
class World;

/// The watch list of the upper world's fires that rain puts out: every tenth tick while it rains, each
/// watched fire with nothing solid in the 20 cells above it goes out with a chance of (20 + 3 x age) %.
///
/// Belongs to the weather; runs only in single player and on a host. Fires are added and removed from the
/// random-tick worker, the chunk loader and the main thread, so every list is guarded by one lock. The
/// check runs on the main thread. A watched cell is looked up by its position when rain reaches it, and
/// only a cell that still holds fire is put out.
class FireExtinguishController final : public IFireExtinguisher {
  public:
    static constexpr int _rainExtinguishingConst = 20;
    static constexpr int _rainExtinguishingMult = 3;

    /// `isRaining` answers whether the weather is rain (or automatic, which rains); `underRain` whether rain
    /// reaches a cell. `stage` may be null (tests call `OnTick` by hand).
    FireExtinguishController(World& world, StageEvents* stage, RandomManager& random,
                             std::function<bool()> isRaining, std::function<bool(const Vector3i&)> underRain);

    /// Starts the checks with the tick and takes in the fires found while chunks loaded.
    void Init() override;
    void UnInit() override;

    /// A fire found in a chunk read from storage, waiting for `Init`.
    void DeserializeFireToProcess(const Vector3i& wp) override;
    void AddFireToProcess(const Vector3i& wp) override;
    void RemoveFireFromProcess(const Vector3i& wp) override;
    /// Every tenth tick, while it rains.
    void OnTick(std::int64_t tickCount);

    std::size_t WatchedCount() const;
    /// `count` air cells, to write over the fires that went out.
    static std::vector<BlockData> GetNewBlocks(int count);

  private:
    /// A watched fire: the cell as it was added (its additional data is its age then) and its world
    /// cell; the chunk is looked up at each check, so a column that left is never read.
    struct BlockInfo {
        BlockData Data;
        Vector3i DataPosition;
    };

    World& _world;
    StageEvents* _stage;
    RandomManager& _random;
    std::function<bool()> _isRaining;
    std::function<bool(const Vector3i&)> _underRain;
    engine::Connection _tick;
    mutable std::mutex _lock;
    std::vector<BlockInfo> _fires;
    std::unordered_map<Vector3i, std::size_t> _index;  // world cell -> entry of `_fires`
    std::vector<Vector3i> _earlyAddedBlocks;
    std::vector<Vector3i> _blocksToUpdate;  // the fires going out in the running check; main thread
};

}  // namespace vm
