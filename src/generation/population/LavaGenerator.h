#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/ItemId.h"
#include "core/math/Vector2i.h"
#include "core/math/Vector3i.h"
#include "generation/population/WaterGenerator.h"

namespace vm::gen {

class BiomeGeneratorManager;
class PopulationChunk;

/// Small lava pockets between heights 3 and 19 of the upper world: up to 655 lakes drawn once per world
/// from its seed over a square of 2048 blocks that repeats for chunks at non-negative coordinates.
/// Read-only after construction; used under the population lock.
class LavaGenerator {
  public:
    /// The period of the lake pattern along x and z.
    static constexpr int WorldSizeX = 2048;
    static constexpr int WorldSizeZ = 2048;

    LavaGenerator(BiomeGeneratorManager& manager, int64_t worldSeed, bool drawLakes = true);
    virtual ~LavaGenerator() = default;

    /// Writes the lakes that touch the chunk.
    virtual void GenerateLava(PopulationChunk& chunk);

    struct LavaLake {
        Vector3i Center;  // in the pattern's square
        int Type;         // the shape, 0 to 3
        Vector3i Min;     // the cell of the shape's first entry
        Vector3i Max;     // one past the shape's last entry along each axis
    };
    /// A lake shape: its lengths and which of its cells are lava, indexed [x][y][z].
    struct LakeShape {
        Vector3i size;
        std::vector<uint8_t> cells;
        bool At(int x, int y, int z) const { return cells[(x * size.y + y) * size.z + z] != 0; }
    };
    const std::vector<LavaLake>& Lakes() const { return _lakes; }

    /// The shape of a lake type and the offset from a lake's centre to its first entry; another type
    /// throws.
    const LakeShape& GetLake(int type) const;
    Vector3i GetLakeOffset(int type) const { return _lakeOffsets.at(static_cast<size_t>(type)); }
    /// The lakes whose box reaches into the chunk at world (x, z), in the order they were drawn.
    std::vector<LavaLake> GetLakesInChunk(Vector2i chunk) const;
    /// Whether a lake already drawn has its centre within a taxicab distance of 20.
    bool IsLakeTooClose(Vector3i center) const;

    /// A position in the pattern's square (the remainder keeps the sign).
    static int GetNormalizedX(int x) { return x % WorldSizeX; }
    static int GetNormalizedZ(int z) { return z % WorldSizeZ; }
    static bool IsSolid(ItemId itemId) { return itemId != ItemId::Air; }
    /// A lake in the log, for finding one by eye.
    static void PrintLake(const LavaLake& l);

  protected:
    BiomeGeneratorManager& _manager;

  private:
    void FillLakes();
    static void FillDiamondLake(LakeShape& lake, Vector3i& offset);
    static void FillCircleLake(LakeShape& lake, Vector3i& offset);
    static void FillRectangleLake(int halfSideX, int sideY, int halfSideZ, LakeShape& lake, Vector3i& offset);
    /// Draws the world's lakes from its seed.
    void PrepareLava();
    void SetLake(PopulationChunk& chunk, const LavaLake& lake);
    static bool IsValidBlock(const PopulationChunk& chunk, int x, int y, int z);

    int64_t _worldSeed;
    LakeShape _lakeType1, _lakeType2, _lakeType3, _lakeType4;
    std::array<Vector3i, 4> _lakeOffsets{};
    std::vector<LavaLake> _lakes;
};

/// The lower world's lava: a sea up to height 40, lava rivers from the map's river tiles, raised beds
/// under them, rare falls and one round pool in some chunks. Pure function of the seed and the cells.
class LavaGeneratorNether : public LavaGenerator {
  public:
    LavaGeneratorNether(BiomeGeneratorManager& manager) : LavaGenerator(manager, 0, false) {}
    void GenerateLava(PopulationChunk& chunk) override;

    /// The height of the lava sea as a fraction of the terrain range.
    static constexpr float LH = 0.06f;
    static constexpr int kLavaSeaLevel = TerrainLevel(LH);
    static_assert(kLavaSeaLevel == 40, "the lava sea every lower world was made with");

    /// One column of the river grid.
    struct Lava {
        bool IsLava = false;   // a lava column when the grid was built; not updated later
        float Height = 0;      // the bed, as a terrain fraction
        float LavaHeight = 0;  // the lava surface, as a terrain fraction
        float AvgIsLava = 0;   // kept for the record's layout; never read
        float AvgLavaHeight = 0;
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
    /// Logs `info` when the chunk stands at world (x, z): a hook for following one chunk by eye.
    static void PrintChunk(const PopulationChunk& chunk, int x, int z, const std::string& info);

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
