#pragma once
#include <array>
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

/// Builds the village that the world map marks, one chunk (one layout cell) at a time, as chunks are
/// populated: levels the ground, lays the ways, builds the cell's structure and fences the village's edge.
/// Used under the population lock; the layouts and templates are read-only after construction. It serves
/// one world at a time: the village heights it settles belong to the world whose noise it is given.
class VillageGenerator {
  public:
    explicit VillageGenerator(const std::filesystem::path& assetsFolder);

    struct Element {
        VillageElementType type = VillageElementType::None;
        std::vector<Direction> ways;
    };
    struct Layout {
        int sizeX, sizeZ;
        std::vector<Element> elements;  // [x * sizeZ + z]
    };
    static const std::array<Layout, 5>& Layouts();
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
    HouseGenerator& Houses() { return _houses; }

    /// The height a village stands at: one above the ground of its first cell, read from the terrain, so
    /// every chunk of it agrees whichever is built first and after any restart.
    int VillageHeight(int villageId, const NoiseGenManager& noise) const;

    // The ground operations, chunk-local.
    static void AlignArea(PopulationChunk& chunk, int startHeight, int endHeight, BlockData ground);
    static void BuildWay(PopulationChunk& chunk, Vector3i start, Direction dir, int width, BlockData way);
    static void BuildFence(PopulationChunk& chunk, int y, int minX, int minZ, int maxX, int maxZ,
                           bool withGates);
    /// Writes a template centred on the chunk's middle column with its base at `height`, then registers
    /// the doors, beds, chests and the like it placed with the world's tile entities. Reports once
    /// through `onComplete` (when given) and answers the same: `GivenDataIsNull`, with nothing written,
    /// when the template does not fit one chunk.
    static BuildResult BuildStructure(PopulationChunk& chunk, const StructureTemplate& t, int height,
                                      const std::function<void(BuildResult)>& onComplete = {});

  private:
    static void FenceEdges(PopulationChunk& chunk, int y, int x, int z, const Layout& layout, bool gates);
    static bool HasTileEntity(ItemId id);
    static void RegisterTileEntities(PopulationChunk& chunk, TileEntityManager& tiles,
                                     const std::vector<Vector3i>& cells);
    const StructureGenerator* GeneratorFor(VillageElementType type) const;
    void BuildElement(PopulationChunk& chunk, int offset, const Element& element, int height,
                      const NoiseGenManager& noise);

    HouseGenerator _houses;
    WellGenerator _well;
    FieldGenerator _fields;
    GardenHouseGenerator _gardenHouse;
    mutable std::mutex _heightsLock;
    mutable std::array<std::optional<int>, 3> _heights;
};

}  // namespace vm::gen
