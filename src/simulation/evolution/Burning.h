#pragma once

#include <array>
#include <vector>

#include "simulation/evolution/EvolutionStrategy.h"

namespace vm {

/// A fire at a random tick: it goes out beside water or in open air, may light one nearby air cell, may burn
/// one flammable neighbour away, and ages until it dies, except on netherrack and magma.
class Burning final : public EvolutionStrategy {
  public:
    /// One cell and its six face neighbours in the order up, down, forward, backward, right, left.
    struct FireNeighbour {
        Vector3i Origin;
        std::array<Vector3i, 6> Positions;
        std::array<BlockData, 6> Cells;  // air where the chunk is not loaded or outside the height range
        std::array<bool, 6> Flammable{};
    };

    explicit Burning(EvolutionContext& context)
        : EvolutionStrategy(EvolutionStrategyType::Burning, context) {}

    Evolved Evolve(Chunk& chunk, const Vector3i& position) override;

    static FireNeighbour GetFireNeighbour(const World& world, const Vector3i& worldPos);
    /// Some neighbour burns and none is water.
    static bool CanSpread(const FireNeighbour& n);

  private:
    Evolved BurningAndExtinguishing(const Vector3i& wp, const BlockData& block);
    std::vector<FireNeighbour> GetFlammableBlocks(const Vector3i& wp) const;
    bool SpreadToFireNeighbour(const FireNeighbour& n, Evolved& batch);
    bool TrySpreadFire(const Vector3i& origin, const BlockData& neighbour, Evolved& batch);
    void SpreadFire(Evolved& batch, const Vector3i& at, const BlockData& old);
    void DestroyBlock(Evolved& batch, const Vector3i& at, const BlockData& block);
    float GetRandomValue() const;
};

/// Lava at a random tick: it may set fire to air beside flammable blocks above and around it, and sets off
/// TNT close above it. Its fires are written at once and not announced.
class LavaController final : public EvolutionStrategy {
  public:
    static constexpr float ChanceToSpread = 0.33f;

    explicit LavaController(EvolutionContext& context)
        : EvolutionStrategy(EvolutionStrategyType::SpreadFireFromLava, context) {}

    Evolved Evolve(Chunk& chunk, const Vector3i& position) override;

  private:
    Evolved SpreadFireFromLava(const Vector3i& wp);
    bool CanSpreadFire() const;
    bool TryToSpread(const Vector3i& wp);
    void SetFire(const Vector3i& wp);
    std::vector<Vector3i> LoadedAround(const Vector3i& wp) const;
};

}  // namespace vm
