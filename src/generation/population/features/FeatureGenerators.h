#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "blocks/BlockData.h"
#include "core/math/Vector3i.h"
#include "generation/population/BiomeIds.h"

namespace vm {
struct EvolvedBlocks;
}

namespace vm::gen {

class NoiseGenManager;
class PopulationChunk;

/// Something population adds on top of a finished column: a plant, a tree, a boulder, fire. Given a
/// chunk-local position (the cell above the ground) it decides whether the feature fits and writes it.
/// Every choice is read from the seeded noise layers at the feature's world position. Generators keep
/// no per-call state, so population and sapling growth may share them.
class BaseFeatureGenerator {
  public:
    explicit BaseFeatureGenerator(const NoiseGenManager& noise, ItemId mainBlockId = ItemId::Air,
                                  std::uint8_t mainDecorId = 0)
        : MainBlockId(mainBlockId), MainDecorId(mainDecorId), _noise(noise) {}
    virtual ~BaseFeatureGenerator() = default;

    /// The block the feature is mainly made of, and its variant (for trees, of the wood and leaves).
    const ItemId MainBlockId;
    const std::uint8_t MainDecorId;

    /// True when the feature was placed. With `checkNeighbour` a tree may reach into the loaded side
    /// neighbours (growing saplings); population keeps every feature inside the chunk. A tree gives
    /// `updated`, when asked for it, a new change record whose `Success` is `checkNeighbour`, and adds
    /// every cell it writes to it, by chunk, while that is set (the old cell reads as air).
    virtual bool GenerateFeature(PopulationChunk& chunk, Vector3i position, bool checkNeighbour = false,
                                 std::optional<EvolvedBlocks>* updated = nullptr) const = 0;

    /// Inside the chunk (y = 127 counts as outside); beyond its sides only with `checkNeighbour`, when
    /// the chunk one step toward the point along x, then from there along z, is loaded (y not tested).
    static bool IsPointInChunk(int x, int y, int z, bool checkNeighbour, PopulationChunk* chunk);

  protected:
    const NoiseGenManager& _noise;
};

/// One shared generator per feature kind, made when the manager is made.
class FeatureGeneratorManager {
  public:
    explicit FeatureGeneratorManager(const NoiseGenManager& noise);
    ~FeatureGeneratorManager();
    /// The shared generator of a kind; std::out_of_range for a value outside the kinds.
    const BaseFeatureGenerator& GetFeatureGenerator(SurfaceDecorativeItems kind) const;
    /// The tree that a sapling of this variant grows into.
    const BaseFeatureGenerator& TreeForSapling(int variant) const;

  private:
    std::array<std::unique_ptr<BaseFeatureGenerator>, kSurfaceItemCount> _generators;
};

}  // namespace vm::gen
