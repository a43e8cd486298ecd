#pragma once

#include <array>

#include "simulation/evolution/EvolutionStrategy.h"

namespace vm {

/// Farmland's moisture (its variant, 7 wet): one step wetter a pick with water near, one drier without,
/// and dry farmland at 0 turns to dirt, breaking the crop on it.
class FarmlandUpdating final : public EvolutionStrategy {
  public:
    explicit FarmlandUpdating(EvolutionContext& context)
        : EvolutionStrategy(EvolutionStrategyType::FarmlandUpdating, context) {}
    Evolved Evolve(Chunk& chunk, const Vector3i& position) override;
    /// One moisture step of the farmland `block` at the in-chunk `position`.
    Evolved UpdateHydration(Chunk& chunk, const Vector3i& position, const BlockData& block);
};

/// Leaves that no trunk reaches through seven steps of other leaves decay, with their loot.
class Decay final : public EvolutionStrategy {
  public:
    explicit Decay(EvolutionContext& context) : EvolutionStrategy(EvolutionStrategyType::Decay, context) {}
    Evolved Evolve(Chunk& chunk, const Vector3i& position) override;
    /// The leaves `block` at the in-chunk `position` go when no trunk is reachable.
    Evolved DecayLeaves(Chunk& chunk, const Vector3i& position, const BlockData& block);

    /// Whether a trunk is reachable from the cell; `path` holds the last six cells walked, newest first.
    bool DecayLeavesRecursive(int deep, const Vector3i& cell, const std::array<Vector3i, 6>& path) const;
};

}  // namespace vm
