#pragma once

#include <functional>

#include "simulation/evolution/EvolutionStrategy.h"

namespace vm {

class DropManagerBase;

/// Where mushrooms may stand: in light of 12 or less, on a full, opaque, solid cube that is not snow. It
/// removes, with a drop, a mushroom whose cell's light is set so that it may no longer stay.
///
/// One per world scene, made by the registry after the day/night clock. `LightChanged` runs on the thread
/// that sets the light; the drop is handed to the main thread.
class MushroomController {
  public:
    static constexpr int _maxLightLevel = 12;

    /// `onMainThread` runs the drops; `drops` receives them (either may be absent: nothing is dropped).
    MushroomController(World& world, std::function<void(std::function<void()>)> onMainThread,
                       std::function<DropManagerBase*()> drops);

    void LightChanged(Chunk& chunk, const Vector3i& inChunkPos);
    void CheckMushroom(Chunk& chunk, const Vector3i& inChunkPos);
    bool IsLinghtingLevelSuitable(const Chunk& chunk, const Vector3i& inChunkPos) const;
    static bool IsBlockUnderMushroomSuitable(const BlockData& block);
    bool CanMushroomStayHere(const Chunk& chunk, const Vector3i& inChunkPos,
                             const BlockData& blockUnder) const;
    bool CanSetMushroom(const Chunk& chunk, const Vector3i& inChunkPos, const BlockData& blockUnder) const;
    static bool IsMushroom(ItemId id) { return id == ItemId::Brown_Mushroom || id == ItemId::Red_Mushroom; }

  private:
    World& _world;
    std::function<void(std::function<void()>)> _onMainThread;
    std::function<DropManagerBase*()> _drops;
};

/// A mushroom at a random tick in the upper world may spread to a dim, free cell nearby, unless more than
/// five crowd the 5 x 3 x 5 cells around it.
class MushroomFarm final : public EvolutionStrategy {
  public:
    static constexpr float _maxChance = 0.25f;  // to a cell on the mushroom's own level
    static constexpr float _minChance = 0.1f;   // one level up or down

    explicit MushroomFarm(EvolutionContext& context)
        : EvolutionStrategy(EvolutionStrategyType::MushroomFarming, context) {}
    Evolved Evolve(Chunk& chunk, const Vector3i& position) override;

  private:
    /// The mushroom of kind `id` at the world cell `wp` spreads to a cell nearby, if one is chosen.
    Evolved MushroomFarming(const Vector3i& wp, ItemId id);
    Vector3i GetPositionToSpread(const Vector3i& wp) const;
    float GetMushroomSpreadChance(const Vector3i& spreadWp, const Vector3i& mushroomWp) const;
};

}  // namespace vm
