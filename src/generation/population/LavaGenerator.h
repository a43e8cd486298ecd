#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "core/math/Vector2i.h"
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

    /// One column of the river grid.
    struct Lava {
        bool IsLava = false;    // a lava column when the grid was built; not updated later
        float Height = 0;       // the bed, as a terrain fraction
        float LavaHeight = 0;   // the lava surface, as a terrain fraction
        int HeightInt = 0;      // the bed in blocks, 35 to 120
        int LavaHeightInt = 0;  // the lava surface in blocks; 0 once thinned out
        /// Lava lies above the bed now.
        bool IsLavaColumn() const { return HeightInt < LavaHeightInt; }
    };
    using Grid = std::array<std::array<Lava, 32>, 32>;

    /// The river record of a world column, with its bed and surface fractions.
    Lava GetLava(int x, int z) const;
    static bool IsNeighborLava(const Lava& lava, const Lava& neighbor);
    /// No side neighbour is a lava column at the entry's level or above.
    static bool IsSingleLava(int i, int j, const Grid& lavas);
    /// The entry's surface raised to the highest bed of a neighbouring lava column above it.
    static int NewLavaHeight(int i, int j, const Grid& lavas);
    /// The lowest surface of the lava columns beside the entry; 0 when there is none.
    static int GetMinNeighbourLavaHeight(int i, int j, const Grid& lavas);

  private:
    void GenerateDeepLava(PopulationChunk& chunk, int lavaHeight);
    void GenerateRiverLava(PopulationChunk& chunk, Grid& lavas);
    void DecorateRiverCoastLineUnder(PopulationChunk& chunk, const Grid& lavas);
    void GenerateVerticalFlowLava(int x, int z, PopulationChunk& chunk);
    void CreateLakes(PopulationChunk& chunk);
    /// The lowest floor (or, reversed, ceiling) over a pool's disc; 130 for an empty disc.
    static int GetLowestHeightOfLake(int radius, Vector2i position, const PopulationChunk& chunk,
                                     bool isReverse);
    Grid _grid;
};

}  // namespace vm::gen
