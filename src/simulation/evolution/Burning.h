#pragma once

#include <array>
#include <vector>

#include "simulation/evolution/EvolutionStrategy.h"

namespace vm {

/// One cell and its six face neighbours. A neighbour whose chunk is not loaded, or that lies outside
/// the height range, reads as air and so never burns.
struct FireNeighbour {
    Vector3i Origin;
    bool IsUp = false, IsDown = false, IsForward = false, IsBackward = false, IsRight = false,
         IsLeft = false;  // the neighbour burns
    Vector3i Up, Down, Forward, Backward, Right, Left;
    BlockData UpBlock, DownBlock, ForwardBlock, BackwardBlock, RightBlock, LeftBlock;

    struct Face {
        bool flammable;
        Vector3i position;
        BlockData cell;
    };
    /// The six in the order up, down, forward, backward, right, left.
    std::array<Face, 6> Faces() const {
        return {{{IsUp, Up, UpBlock},
                 {IsDown, Down, DownBlock},
                 {IsForward, Forward, ForwardBlock},
                 {IsBackward, Backward, BackwardBlock},
                 {IsRight, Right, RightBlock},
                 {IsLeft, Left, LeftBlock}}};
    }
};

/// A fire at a random tick: it goes out beside water or in open air, may light one nearby air cell, may burn
/// one flammable neighbour away, and ages until it dies, except on netherrack and magma.
class Burning final : public EvolutionStrategy {
  public:
    using FireNeighbour = vm::FireNeighbour;

    explicit Burning(EvolutionContext& context)
        : EvolutionStrategy(EvolutionStrategyType::Burning, context) {}

    Evolved Evolve(Chunk& chunk, const Vector3i& position) override;

    static FireNeighbour GetFireNeighbour(const World& world, const Vector3i& worldPos);
    /// Some neighbour burns and none is water.
    static bool CanSpread(const FireNeighbour& n);
    static bool CheckNeighbourWater(const FireNeighbour& n);
    static bool CheckNeighbourAir(const FireNeighbour& n);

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
    explicit LavaController(EvolutionContext& context)
        : EvolutionStrategy(EvolutionStrategyType::SpreadFireFromLava, context), _chanceToSpread(0.33f) {}

    Evolved Evolve(Chunk& chunk, const Vector3i& position) override;

  private:
    Evolved SpreadFireFromLava(const Vector3i& wp);
    bool CanSpreadFire() const;
    bool TryToSpread(const Vector3i& wp);
    void SetFire(const Vector3i& wp);
    std::vector<Vector3i> LoadedAround(const Vector3i& wp) const;

    float _chanceToSpread;  // a draw above it lights a fire
};

}  // namespace vm
