#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "core/math/Vector3i.h"

namespace vm::gen {

class BiomeGeneratorManager;
class PopulationChunk;

/// Small lava pockets between heights 3 and 19 of the upper world: up to 655 lakes drawn once per world
/// from its seed over a square of 2048 blocks that repeats for chunks at non-negative coordinates.
/// Read-only after construction; used under the population lock.
class LavaGenerator {
  public:
    LavaGenerator(BiomeGeneratorManager& manager, int64_t worldSeed, bool drawLakes = true);
    virtual ~LavaGenerator() = default;

    virtual void GenerateLava(PopulationChunk& chunk);

    struct Lake {
        Vector3i centre;
        int type;
        Vector3i min, max;
    };
    const std::vector<Lake>& Lakes() const { return _lakes; }

  protected:
    BiomeGeneratorManager& _manager;

  private:
    struct Shape {
        Vector3i size, offset;
        std::vector<uint8_t> cells;  // [x][y][z]
        bool At(int x, int y, int z) const { return cells[(x * size.y + y) * size.z + z] != 0; }
    };
    void SetLake(PopulationChunk& chunk, const Lake& lake);
    static bool IsValidBlock(const PopulationChunk& chunk, int x, int y, int z);

    std::array<Shape, 4> _shapes;
    std::vector<Lake> _lakes;
};

/// The lower world's lava: a sea up to height 40, lava rivers from the map's river tiles, raised beds
/// under them, rare falls and one round pool in some chunks. Pure function of the seed and the cells.
class LavaGeneratorNether : public LavaGenerator {
  public:
    LavaGeneratorNether(BiomeGeneratorManager& manager) : LavaGenerator(manager, 0, false) {}
    void GenerateLava(PopulationChunk& chunk) override;

    struct Lava {
        float height = 0, lavaHeight = 0;
        int heightInt = 0, lavaHeightInt = 0;
        bool IsLava() const { return heightInt < lavaHeightInt; }
    };
    using Grid = std::array<std::array<Lava, 32>, 32>;

  private:
    void GenerateDeepLava(PopulationChunk& chunk, int level);
    void GenerateRiverLava(PopulationChunk& chunk);
    void DecorateRiverCoastLineUnder(PopulationChunk& chunk);
    void GenerateVerticalFlowLava(int x, int z, PopulationChunk& chunk);
    void CreateLakes(PopulationChunk& chunk);
    Grid _grid;
};

}  // namespace vm::gen
