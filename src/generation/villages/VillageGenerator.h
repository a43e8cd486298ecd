#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "blocks/BlockData.h"
#include "core/Enum.h"
#include "core/math/Vector2i.h"
#include "core/math/Vector3i.h"
#include "generation/villages/StructureTemplate.h"

namespace vm {
class TileEntityManager;
}

namespace vm::gen {

class NoiseGenManager;
class PopulationChunk;
class Biome;

#define VM_VILLAGE_ELEMENT_TYPES(X) \
    X(None, 0)                      \
    X(Way, 1)                       \
    X(Gates, 2)                     \
    X(House, 3)                     \
    X(Field, 4)                     \
    X(Well, 5)                      \
    X(GardenHouse, 6)
VM_ENUM(VillageElementType, int32_t, VM_VILLAGE_ELEMENT_TYPES)

/// The outcome of one template build; the names appear in the generation log as they stand.
#define VM_BUILD_RESULTS(X)           \
    X(ExeptionFromBuild, 0)           \
    X(PositionNotFound, 1)            \
    X(ExeptionFromPositionFinding, 2) \
    X(GivenChunkIsNull, 3)            \
    X(GivenDataIsNull, 4)             \
    X(SuccessfulyBuilded, 5)
VM_ENUM(BuildResult, int32_t, VM_BUILD_RESULTS)

/// Writes block structures into chunks while the world is generated: a template centred on a chunk's
/// middle column (with the tile entities its cells need), and the ground around it: the levelled
/// chunk, the ways and the fence lines. One belongs to the village generator; used under the
/// population lock, or on the main thread by the developer tools.
class BuilderTool {
  public:
    /// Writes `data` centred on the chunk's middle column with its base at `height`, then registers
    /// the doors, beds, chests and the like it placed with the world's tile entities. Reports once
    /// through `onComplete` (when given) and answers the same: `GivenDataIsNull`, with nothing written,
    /// when the template has no cells or does not fit one chunk.
    BuildResult ProccessBuilingBlocks(const Data& data, PopulationChunk& chunk, int height,
                                      std::function<void(BuildResult)> onComplete = {});

    // The ground operations, chunk-local.
    static void AlignArea(PopulationChunk& chunk, int startHeight, int endHeight, BlockData groundBlock);
    static void BuildWay(PopulationChunk& chunk, Vector3i startPosition, Direction dir, int width,
                         BlockData wayBlock);
    static void BuildFence(PopulationChunk& chunk, int y, int minX, int minZ, int maxX, int maxZ,
                           bool withGates);

    /// The kinds a fence joins: fences, gates and walls.
    static bool FenceIsNearFence(ItemId id);
    /// A door variant's hinge on the left, and a door variant that stands closed.
    static bool IsLeftDoorSide(std::uint8_t decorId);
    static bool IsDoorClosed(std::uint8_t decorId);

  private:
    /// The connection bits of a new fence cell at `currentWp` (chunk-local), each joining neighbour
    /// given the arm toward it.
    static uint8_t GetFenceAdditionalData(PopulationChunk& chunk, const Vector3i& currentWp);
    /// A new gate's direction, across the last neighbour it joins, with its bits in `additionalData`.
    static Direction GetGateDirection(PopulationChunk& chunk, const Vector3i& currentWp, int& additionalData);
    /// Gives a neighbouring fence or wall (`neighborBlock` at `neighborData` in `owner`) the arm
    /// `towardCurrent` toward the new cell of `chunk`.
    static void UpdateNeighbor(PopulationChunk& chunk, PopulationChunk& owner, const BlockData& neighborBlock,
                               uint8_t towardCurrent, const Vector3i& neighborData);
    template <class Joins, class Joined>
    static void ForEachFenceNeighbour(PopulationChunk& chunk, const Vector3i& currentWp, Joins joins,
                                      Joined joined);
    /// Runs the completion callback of the build under way once, and forgets it.
    void BuildFinished(BuildResult result);
    /// Writes the template's cells; answers those written whose kind keeps a state of its own.
    static std::vector<Vector3i> ProccessBuilings(const Data& data, PopulationChunk& chunk, int height);
    static bool HasTileEntity(ItemId id);
    static void RegisterTileEntities(PopulationChunk& chunk, TileEntityManager& tiles,
                                     const std::vector<Vector3i>& cells);

    std::function<void(BuildResult)> _buildFinished;
};

/// Builds the village that the world map marks, one chunk (one layout cell) at a time, as chunks are
/// populated: levels the ground, lays the ways, builds the cell's structure and fences the village's edge.
/// Used under the population lock; the layouts and templates are read-only after construction. It serves
/// one world at a time: the village heights it settles belong to the world whose noise it is given.
class VillageGenerator {
  public:
    explicit VillageGenerator(const std::filesystem::path& assetsFolder);

    /// The villages one world holds, one record each.
    static constexpr int MaxVillagesInWorld = 3;

    /// One cell of a layout: what its chunk holds, the sides its ways leave towards (a single side also
    /// turns the structure's entrance to it), and its place in the layout (x East, z North).
    struct Element {
        VillageElementType Type = VillageElementType::None;
        std::vector<Direction> WayDirections;
        Vector2i Position{0, 0};
    };
    /// A layout, or the record of one village built from it: the height it stands at and its id (0 in
    /// the built-in layouts) and its cells.
    struct VillagePattern {
        int GroundY = 0;
        int Id = 0;
        int sizeX = 0, sizeZ = 0;
        std::vector<Element> Elements;  // [x * sizeZ + z]
    };
    static const std::array<VillagePattern, 5>& Patterns();
    /// The layout for a free area of maxSize chunks (x along East, z along North): from the last layout
    /// back to the first, the first no wider and no deeper, as (cells along x, layout number, cells along
    /// z); the first layout's size with number 0 when none fits.
    static Vector3i GetPatternData(Vector2i maxSize);

    /// Builds this chunk's part of a village, if it lies in one of the world whose noise and map these are.
    void GenerateVillage(PopulationChunk& chunk, const Biome& biome, const NoiseGenManager& noise);

    /// The loaded chunk whose column holds a world position, or null.
    using ChunkLookup = std::function<PopulationChunk*(Vector3i worldPos)>;
    /// Developer entry: builds the whole layout `index` from `position`, element (x, z) on the column
    /// 16 x and 16 z blocks away, levelled from the position's height to 20 above it, with its fences
    /// one above. An element whose column is not loaded is logged and skipped. Main thread.
    void TestGenerateVillage(int index, Vector3i position, const ChunkLookup& chunkAt,
                             const NoiseGenManager& noise);

    /// The houses, which a developer may write out and read back in.
    HouseGenerator& Houses() { return _houseGen; }

    /// The height a village stands at: one above the ground of its first cell, read from the terrain, so
    /// every chunk of it agrees whichever is built first and after any restart.
    int VillageHeight(int villageId, const NoiseGenManager& noise) const;

    /// What writes the village's structures and ground.
    BuilderTool& Builder() { return _builderTool; }

  private:
    /// The levelling of a village chunk reaches this far above the village's height.
    static constexpr int _heightToAlign = 20;

    /// The ground cell of the chunk's biome: sand in the desert, snow in the snowy taiga, else grass.
    static BlockData GetGroundBlock(const Biome& biome);
    /// The cell the ways are laid of, the same in every biome.
    static BlockData GetWayBlock();
    /// The fences of a chunk whose cell `posInVill` (x, z; y the fences' height) lies on the edge of a
    /// village of `villageSize` cells; gates only in the gate cell.
    static void ProcessFencesAndGates(PopulationChunk& chunk, Vector3i posInVill, Vector2i villageSize,
                                      VillageElementType type);
    /// One way per side in `dirs`, leaving the edge of a structure `xSize` by `zSize` (none: 0 and 0).
    static void PrepareToBuildWays(int xSize, int zSize, int height, PopulationChunk& chunk,
                                   const std::vector<Direction>& dirs);
    const BaseGenerator* GetGenerator(VillageElementType type) const;
    void BuildElement(PopulationChunk& chunk, int offset, const Element& element, int height,
                      const NoiseGenManager& noise);
    /// The record of village `villageId`, filled from layout `patternIndex` on first use.
    const VillagePattern& UsedPattern(int villageId, int patternIndex, const NoiseGenManager& noise) const;

    BuilderTool _builderTool;
    HouseGenerator _houseGen;
    WellGenerator _wellGen;
    FieldGenerator _fieldGen;
    GardenHouseGenerator _gardenHouseGen;
    mutable std::mutex _usedPatternsLock;
    mutable std::array<VillagePattern, MaxVillagesInWorld> _usedPatterns;
};

}  // namespace vm::gen
