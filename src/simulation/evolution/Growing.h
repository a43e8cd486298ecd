#pragma once

#include "simulation/evolution/EvolutionStrategy.h"

namespace vm::gen {
class BaseFeatureGenerator;
}

namespace vm {

/// Plants growing at a random tick: nether wart, crops and stems on farmland with their fruit, cactus,
/// sugar canes, cocoa and saplings, which become trees.
class Growing final : public EvolutionStrategy {
  public:
    explicit Growing(EvolutionContext& context)
        : EvolutionStrategy(EvolutionStrategyType::Growing, context) {}

    Evolved Evolve(Chunk& chunk, const Vector3i& position) override;

    /// One attempt to turn the sapling at the cell into a tree (30 % a try); the caller applies the batch.
    /// Also the bone meal's way to grow a tree.
    static Evolved GrowingSapling(EvolutionContext& context, Chunk& chunk, const Vector3i& position,
                                  const BlockData& block);

    /// The tree a sapling of this variant grows into; the common tree past the known kinds.
    static const gen::BaseFeatureGenerator& GetTreeGenerator(const gen::FeatureGeneratorManager& features,
                                                             std::uint8_t decorId);

  private:
    // Each takes the plant's cell inside `chunk` (x and z 0..15) and the block it holds.
    Evolved GrowingNetherWart(Chunk& chunk, const Vector3i& position, const BlockData& block);
    Evolved GrowingCrops(Chunk& chunk, const Vector3i& position, const BlockData& block);
    Evolved GrowingMelonAndPumpkin(const Vector3i& position, Chunk& chunk, const BlockData& block);
    Evolved GrowingCactus(Chunk& chunk, const Vector3i& position, const BlockData& block) {
        return GrowingColumn(WorldCell(chunk, position), block);
    }
    Evolved GrowingSugarCanes(Chunk& chunk, const Vector3i& position, const BlockData& block) {
        return GrowingColumn(WorldCell(chunk, position), block);
    }
    /// Cactus and sugar canes grow alike: a column of their own kind.
    Evolved GrowingColumn(const Vector3i& wp, const BlockData& block);
    Evolved GrowingCocoa(Chunk& chunk, const Vector3i& position, const BlockData& block);
    static Vector3i WorldCell(const Chunk& chunk, const Vector3i& position);
    float Draw() const;
};

}  // namespace vm
