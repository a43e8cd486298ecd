#pragma once

#include "simulation/evolution/EvolutionStrategy.h"

namespace vm {

/// Snow layers and ice beside block light of 12 or more melt: snow to air, ice to water (air in the lower
/// world). Sky light plays no part.
class Melting final : public EvolutionStrategy {
  public:
    explicit Melting(EvolutionContext& context)
        : EvolutionStrategy(EvolutionStrategyType::Melting, context) {}
    Evolved Evolve(Chunk& chunk, const Vector3i& position) override;
    /// The snow layer `block` at the in-chunk `position` melts to air.
    Evolved MeltingSnow(Chunk& chunk, const Vector3i& position, const BlockData& block);
    /// The ice `block` at the in-chunk `position` melts to water, or to air in the lower world.
    Evolved MeltingIce(Chunk& chunk, const Vector3i& position, const BlockData& block);

  private:
    Evolved Melt(Chunk& chunk, const Vector3i& position, const BlockData& block, const BlockData& melted);
};

/// Chosen for the top cell of a cold column; water does not freeze and no snow settles. The freezing
/// and snow rules below are kept for a later climate, but `Evolve` does not run them.
class Freezing final : public EvolutionStrategy {
  public:
    explicit Freezing(EvolutionContext& context)
        : EvolutionStrategy(EvolutionStrategyType::Freezing, context) {}
    Evolved Evolve(Chunk&, const Vector3i&) override { return std::nullopt; }

    /// Snow may settle on `current`: a solid block that is no stairs, door, chest, fence, slab or other
    /// shape snow does not lie on, with air above it.
    static bool IsCoveredBySnow(const BlockData& current, const BlockData& above);
    /// The water `cell` at the in-chunk `position` turns to ice beside solid ground, off the rivers and
    /// away from lamps; a lily pad on it drops as an item.
    Evolved FreezingWater(Chunk& chunk, const Vector3i& position, const BlockData& cell);
    /// A thin snow layer settles on the top cell of a column where the block light above is low.
    Evolved CoveringBySnow(Chunk& chunk, const Vector3i& position, const BlockData& cell);
};

}  // namespace vm
