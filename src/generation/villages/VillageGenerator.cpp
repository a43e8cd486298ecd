/*
 * Places villages chunk by chunk: each chunk of a village holds one cell of a fixed layout, found
 * through its terrain tile. The ground is levelled first, then come the paths, the structure over
 * them and the fences on the village's outer edge; the order matters because paths and structure
 * overlap and fences skip occupied cells. The chunks of a village must agree on one ground height,
 * so layout and height are settled once per village and kept in a list behind a lock. Furniture
 * with a state of its own is registered once the whole structure stands.
 */
#include "generation/villages/VillageGenerator.h"

#include "blocks/BlockDatas.h"
#include "engine/base/Log.h"
#include "gameplay/tileentities/TileEntityManager.h"
#include "generation/layers/NoiseGenManager.h"
#include "generation/population/Biome.h"
#include "generation/population/PopulationChunk.h"
#include "generation/worldmap/SphericalGenerator.h"
#include "generation/worldmap/Tile.h"

namespace vm::gen {

namespace {

using D = Direction;
using T = VillageElementType;

// The rows list the cells with x outermost, so row x * sz + z is the cell (x, z): in a layout of 3
// by 2, row 3 is (1, 1). There must be at least sx * sz rows. UsedPattern later fills in Id and
// GroundY.
VillageGenerator::VillagePattern MakeLayout(int sx, int sz, std::vector<VillageGenerator::Element> rows) {
    for (int x = 0; x < sx; ++x)
        for (int z = 0; z < sz; ++z) rows[static_cast<size_t>(x * sz + z)].Position = {x, z};
    return {0, 0, sx, sz, std::move(rows)};
}

// Any direction other than East, West and North, Up and Down included, steps to the South.
Vector3i DirectionStep(Direction d) {
    switch (d) {
        case D::East:
            return {1, 0, 0};
        case D::West:
            return {-1, 0, 0};
        case D::North:
            return {0, 0, 1};
        default:
            return {0, 0, -1};
    }
}

}  // namespace

// Tiles name a layout by its index here, so reordering changes what an index builds, and
// GetPatternData relies on the larger layouts coming last. A cell's directions are the sides its
// paths lead to; a structure with exactly one is also turned to face it.
const std::array<VillageGenerator::VillagePattern, 5>& VillageGenerator::Patterns() {
    static const std::array<VillagePattern, 5> layouts = {
        MakeLayout(2, 2,
                   {{T::House, {D::East}},
                    {T::Field, {}},
                    {T::Gates, {D::West, D::North, D::South}},
                    {T::Well, {D::South}}}),
        MakeLayout(3, 2,
                   {{T::House, {D::East}},
                    {T::House, {D::East}},
                    {T::Way, {D::East, D::West, D::North}},
                    {T::Gates, {D::East, D::North, D::South, D::West}},
                    {T::House, {D::West}},
                    {T::House, {D::West}}}),
        MakeLayout(3, 3,
                   {{T::Field, {}},
                    {T::House, {D::East}},
                    {T::Field, {}},
                    {T::House, {D::North}},
                    {T::Well, {D::East, D::North, D::South, D::West}},
                    {T::House, {D::South}},
                    {T::Field, {}},
                    {T::House, {D::West}},
                    {T::Gates, {}}}),
        MakeLayout(4, 3,
                   {{T::House, {D::North}},
                    {T::Gates, {D::South, D::East, D::North, D::West}},
                    {T::House, {D::South}},
                    {T::House, {D::North}},
                    {T::Way, {D::South, D::East, D::North, D::West}},
                    {T::House, {D::South}},
                    {T::House, {D::North}},
                    {T::Way, {D::South, D::East, D::North, D::West}},
                    {T::House, {D::South}},
                    {T::House, {D::North}},
                    {T::Way, {D::South, D::North, D::West}},
                    {T::House, {D::South}}}),
        MakeLayout(4, 3,
                   {{T::House, {D::East}},
                    {T::House, {D::East}},
                    {T::House, {D::East}},
                    {T::Way, {D::West, D::North, D::East}},
                    {T::Well, {D::West, D::North, D::East, D::South}},
                    {T::Gates, {D::West, D::East, D::South, D::North}},
                    {T::House, {D::West, D::North}},
                    {T::Way, {D::West, D::North, D::East, D::South}},
                    {T::House, {D::West, D::South}},
                    {T::Field, {}},
                    {T::GardenHouse, {D::West}},
                    {T::Field, {}}}),
    };
    return layouts;
}

// Returns the sizes in x and z and the layout's index in y. The search runs from the last layout
// down: a space of 3 by 3 rejects 4 and 3, which are 4 wide, and gives {3, 2, 3}. Layouts 3 and 4
// are the same size, so here the later one wins. If nothing fits, layout 0 is returned although it
// is larger than the space.
Vector3i VillageGenerator::GetPatternData(Vector2i maxSize) {
    const auto& layouts = Patterns();
    for (int i = static_cast<int>(layouts.size()) - 1; i >= 0; --i) {
        const VillagePattern& l = layouts[static_cast<size_t>(i)];
        if (l.sizeX <= maxSize.x && l.sizeZ <= maxSize.z) return {l.sizeX, i, l.sizeZ};
    }
    return {layouts[0].sizeX, 0, layouts[0].sizeZ};
}

VillageGenerator::VillageGenerator(const std::filesystem::path& assetsFolder) : _houseGen(assetsFolder) {}

// Null for gates, ways and empty cells, for which BuildElement then lays paths alone. The pointer
// is to a member of this object.
const BaseGenerator* VillageGenerator::GetGenerator(VillageElementType type) const {
    switch (type) {
        case T::House:
            return &_houseGen;
        case T::Field:
            return &_fieldGen;
        case T::Well:
            return &_wellGen;
        case T::GardenHouse:
            return &_gardenHouseGen;
        default:
            return nullptr;
    }
}

int VillageGenerator::VillageHeight(int villageId, const NoiseGenManager& noise) const {
    // The first cell of the village, read from the terrain: every chunk of it agrees whichever is built
    // first, and after any restart.
    const SphericalGenerator& map = noise.SphericalGenerator();
    // Tile indices are scaled by 8 to block positions: tile (10, 20) is read at (80, 160). The
    // scan can visit 65536 tiles, which is why UsedPattern keeps its result. If no tile matches,
    // the height is 64.
    for (int x = 0; x < 256; ++x)
        for (int y = 0; y < 256; ++y) {
            const Tile& t = map.GetTile(x, y);
            if (t.VillageId == villageId && t.PositionInVillage.x == 0 && t.PositionInVillage.z == 0)
                return noise.Terrain().GetHeight(x * 8, y * 8) + 1;
        }
    return 64;
}

// The first chunk of a village to arrive fills its record, and later calls get it back whatever
// patternIndex they pass. The lock is held during the height search, so a second chunk waits
// instead of searching too. A filled record is not changed here again, so the reference can be
// read after the lock is released. An id outside the list makes `at` throw.
const VillageGenerator::VillagePattern& VillageGenerator::UsedPattern(int villageId, int patternIndex,
                                                                      const NoiseGenManager& noise) const {
    std::lock_guard lock(_usedPatternsLock);
    VillagePattern& record = _usedPatterns.at(static_cast<size_t>(villageId));
    if (record.Elements.empty()) {
        record = Patterns().at(static_cast<size_t>(patternIndex));
        // Has to follow the assignment above, which overwrites the whole record, height and id
        // included.
        record.GroundY = VillageHeight(villageId, noise);
        record.Id = villageId;
    }
    return record;
}

BlockData VillageGenerator::GetGroundBlock(const Biome& biome) {
    if (biome.BiomeId() == BiomeId::Desert) return BlockDatas::SandBlock;
    if (biome.SubBiomeId() == SubBiomeId::SnowyTaiga) return BlockDatas::SnowBlock;
    return BlockDatas::GrassBlock;
}

BlockData VillageGenerator::GetWayBlock() {
    return BlockData(ItemId::Grass_Path, 0);
}

// Does nothing outside the Upper dimension or on a tile without a valid village. Both indices are
// checked before UsedPattern, whose `at` calls would throw on them.
void VillageGenerator::GenerateVillage(PopulationChunk& chunk, const Biome& biome,
                                       const NoiseGenManager& noise) {
    if (chunk.Dimension() != DimensionType::Upper) return;
    const Vector2i pos = chunk.WorldPos().Pos;
    const Tile& tile = noise.Terrain().GetTile(pos.x, pos.z);
    if (tile.VillagePatternIndex < 0 || tile.VillagePatternIndex >= static_cast<int>(Patterns().size()) ||
        tile.VillageId < 0 || tile.VillageId >= MaxVillagesInWorld)
        return;
    const VillagePattern& record = UsedPattern(tile.VillageId, tile.VillagePatternIndex, noise);
    const int x = tile.PositionInVillage.x, z = tile.PositionInVillage.z;
    // Checked against the record, whose layout came from the first call, because its sizes are
    // what the element index is computed from.
    if (x < 0 || x >= record.sizeX || z < 0 || z >= record.sizeZ) return;
    const int h = record.GroundY;
    const Element& element = record.Elements[static_cast<size_t>(x * record.sizeZ + z)];
    BuilderTool::AlignArea(chunk, h, h + _heightToAlign, GetGroundBlock(biome));
    BuildElement(chunk, x * record.sizeZ + z, element, h, noise);
    ProcessFencesAndGates(chunk, {element.Position.x, h + 1, element.Position.z},
                          {record.sizeX, record.sizeZ}, element.Type);
}

void VillageGenerator::ProcessFencesAndGates(PopulationChunk& chunk, Vector3i posInVill, Vector2i villageSize,
                                             VillageElementType type) {
    // Fences on the village's outer edge; the gate goes only into the gate cell's lines.
    const int x = posInVill.x, y = posInVill.y, z = posInVill.z;
    const int sx = villageSize.x, sz = villageSize.z;
    const bool gates = type == T::Gates;
    const bool west = x == 0, east = x == sx - 1, south = z == 0, north = z == sz - 1;
    // A gate cell in a corner lies on two lines, and only its South or North line gets the gate.
    // In layout 0 the gate cell (1, 0) is on the East and South edges, so the gate goes South; in
    // layout 3 the cell (0, 1) touches just the West edge and has it there.
    if (west) BuilderTool::BuildFence(chunk, y, 0, 0, 1, 16, gates && !(south || north));
    if (east) BuilderTool::BuildFence(chunk, y, 15, 0, 16, 16, gates && !(south || north));
    if (south) BuilderTool::BuildFence(chunk, y, 0, 0, 16, 1, gates);
    if (north) BuilderTool::BuildFence(chunk, y, 0, 15, 16, 16, gates);
}

// Builds a layout at a given place without consulting tiles or the kept records: position.y serves
// as ground height, and cell (x, z) goes to the chunk 16 * x and 16 * z blocks further on. A chunk
// that isn't there costs only its own cell.
void VillageGenerator::TestGenerateVillage(int index, Vector3i position, const ChunkLookup& chunkAt,
                                           const NoiseGenManager& noise) {
    if (index < 0 || index >= static_cast<int>(Patterns().size())) {
        engine::LogError("There is no village layout {}", index);
        return;
    }
    const VillagePattern& layout = Patterns()[static_cast<size_t>(index)];
    for (int x = 0; x < layout.sizeX; ++x)
        for (int z = 0; z < layout.sizeZ; ++z) {
            const Element& element = layout.Elements[static_cast<size_t>(x * layout.sizeZ + z)];
            if (element.Type == T::None) continue;
            PopulationChunk* chunk = chunkAt({position.x + 16 * x, position.y, position.z + 16 * z});
            if (!chunk) {
                engine::LogError("Chunk doesn't exist to build village part");
                continue;
            }
            const BlockData ground =
                chunk->ColumnBiome(8, 8) == BiomeId::Desert ? BlockDatas::SandBlock : BlockDatas::GrassBlock;
            BuilderTool::AlignArea(*chunk, position.y, position.y + _heightToAlign, ground);
            BuildElement(*chunk, x * layout.sizeZ + z, element, position.y, noise);
            ProcessFencesAndGates(*chunk, {element.Position.x, position.y + 1, element.Position.z},
                                  {layout.sizeX, layout.sizeZ}, element.Type);
        }
}

void VillageGenerator::BuildElement(PopulationChunk& chunk, int offset, const Element& element, int height,
                                    const NoiseGenManager& noise) {
    const BaseGenerator* generator = GetGenerator(element.Type);
    const Vector2i pos = chunk.WorldPos().Pos;
    // Drawn by chunk position and cell number, so neighbouring cells of one village can get
    // different templates.
    const float rnd = noise.Decoration().GetDecorationChance(pos.x, offset, pos.z);
    std::shared_ptr<const Data> t;
    if (generator) t = generator->GetData(element.WayDirections, rnd);
    // Paths come before the structure because they can run beneath it. With a structure 10 wide,
    // the West path covers x 0 to 6 and the structure x 3 to 12; both use the layer at `height`,
    // and the structure has to win. Without a template the sizes are 0 and the paths start from
    // the middle of the chunk.
    if (!element.WayDirections.empty())
        PrepareToBuildWays(t ? t->sizeX : 0, t ? t->sizeZ : 0, height, chunk, element.WayDirections);
    if (t && !t->Empty()) {
        _builderTool.ProccessBuilingBlocks(*t, chunk, height, [type = element.Type](BuildResult result) {
            engine::LogWarning("BUILDING {} RESULT: {}", ToString(type), ToString(result));
        });
    }
}

// Sets each path's start on the structure's edge, with the structure centred on 8. For an xSize of
// 10, East starts at 8 + 5 = 13, the first column past it, and West at 8 - 5 = 3. The 6 on the
// other axis centres a path 4 wide: it covers 6 to 9.
void VillageGenerator::PrepareToBuildWays(int xSize, int zSize, int height, PopulationChunk& chunk,
                                          const std::vector<Direction>& dirs) {
    const BlockData way = GetWayBlock();
    Vector3i start{0, height, 0};
    for (Direction side : dirs) {
        switch (side) {
            case D::East:
                start = {8 + xSize / 2, height, 6};
                break;
            case D::West:
                start = {8 - xSize / 2, height, 6};
                break;
            case D::North:
                start = {6, height, 8 + zSize / 2};
                break;
            case D::South:
                start = {6, height, 8 - zSize / 2};
                break;
            default:
                start.y = height;  // the previous side's start
                break;
        }
        BuilderTool::BuildWay(chunk, start, side, 4, way);
    }
}

bool BuilderTool::FenceIsNearFence(ItemId id) {
    return id == ItemId::Oak_Fence || id == ItemId::Oak_fence_gate || id == ItemId::Nether_Brick_Fence ||
           id == ItemId::Cobblestone_Wall;
}

// For variants 0 to 7 this means that the bit of value 2 is clear. Together with IsDoorClosed and
// the lowest bit, which marks the upper half, variant 6 is the lower half of an open door that is
// not a left one.
bool BuilderTool::IsLeftDoorSide(std::uint8_t decorId) {
    return decorId == 0 || decorId == 1 || decorId == 4 || decorId == 5;
}

bool BuilderTool::IsDoorClosed(std::uint8_t decorId) {
    return decorId < 4;
}

// Fills from two layers below startHeight up to and including it, and clears what lies above,
// endHeight excluded. For 70 and 80, layers 68 to 70 get ground wherever no solid block stands, so
// existing rock stays, and 71 to 79 become air. Layers outside 0 to 127 are skipped.
void BuilderTool::AlignArea(PopulationChunk& chunk, int startHeight, int endHeight, BlockData groundBlock) {
    for (int x = 0; x < 16; ++x)
        for (int y = startHeight - 2; y < endHeight; ++y)
            for (int z = 0; z < 16; ++z) {
                if (y < 0 || y > 127) continue;
                const BlockData cell = chunk.GetBlock(x, y, z);
                if (y <= startHeight) {
                    if (!chunk.IsCollider(cell)) chunk.SetBlock(x, y, z, groundBlock);
                } else if (cell.GetItemId() != ItemId::Air) {
                    chunk.SetBlock(x, y, z, BlockDatas::AirBlock);
                }
            }
}

// Lays a strip from the start to the chunk's border on the side of `dir`, `width` blocks across.
// With width 4, a start at x 13, z 6 going East covers x 13 to 15 and z 6 to 9. West and South end
// at 8 at the latest, so paths from the middle meet there: West takes x 0 to 7 and East 8 to 15.
void BuilderTool::BuildWay(PopulationChunk& chunk, Vector3i startPosition, Direction dir, int width,
                           BlockData wayBlock) {
    const Vector3i s = startPosition;
    const BlockData way = wayBlock;
    // A structure 16 wide puts the East start at 16, so no path is laid on that side.
    if (s.x < 0 || s.x > 15 || s.z < 0 || s.z > 15) return;
    auto clamp8 = [](int v) { return std::clamp(v, 0, 8); };
    int x0 = s.x, x1 = s.x + width, z0 = s.z, z1 = s.z + width;
    if (s.x == 0) x0 = 0, x1 = clamp8(width);
    if (s.z == 0) z0 = 0, z1 = clamp8(width);
    switch (dir) {
        case D::East:
            x0 = s.x, x1 = 16;
            break;
        case D::West:
            x0 = 0, x1 = clamp8(s.x + width);
            break;
        case D::North:
            z0 = s.z, z1 = 16;
            break;
        case D::South:
            z0 = 0, z1 = clamp8(s.z + width);
            break;
        default:
            break;
    }
    for (int x = x0; x < x1; ++x)
        for (int z = z0; z < z1; ++z) {
            if (!InChunk(x, s.y, z)) continue;
            if (chunk.GetBlockId(x, s.y, z) != way.GetItemId()) chunk.SetBlock(x, s.y, z, way);
        }
}

namespace {

// The bits have the same meaning as in the structure templates: East 4, North 2, South 8, West 1.
// `bit` and `back` name opposite sides, so an arm is set on both cells of a connection.
struct FenceSide {
    int dx, dz;
    uint8_t bit, back;
    Direction gate;
};
// Neighbours in the order x + 1, x - 1, z - 1, z + 1 with the bit of their side, the bit they get for
// the new cell, and the direction a gate takes when that neighbour is the last to connect.
constexpr FenceSide kFenceSides[4] = {
    {1, 0, 4, 1, D::South}, {-1, 0, 1, 4, D::North}, {0, -1, 8, 2, D::West}, {0, 1, 2, 8, D::East}};

bool JoinsGate(ItemId id) {
    return id == ItemId::Oak_Fence || id == ItemId::Cobblestone_Wall || id == ItemId::Oak_fence_gate;
}

}  // namespace

// Calls `joined` for each neighbour that `joins` accepts, and also writes the return arm into that
// neighbour. Functions built on it therefore change the world as well as read it, and should be
// called only when the new fence or gate is really about to be placed.
template <class Joins, class Joined>
void BuilderTool::ForEachFenceNeighbour(PopulationChunk& chunk, const Vector3i& currentWp, Joins joins,
                                        Joined joined) {
    for (const FenceSide& side : kFenceSides) {
        int nx = currentWp.x + side.dx, nz = currentWp.z + side.dz;
        // A neighbour across the chunk's border is the side column's, when that one is loaded.
        PopulationChunk* owner = &chunk;
        if (!InChunk(nx, currentWp.y, nz)) {
            owner = chunk.Neighbour(side.dx, side.dz);
            if (owner == nullptr || currentWp.y < 0 || currentWp.y > 127) continue;
            // Carries the position into the side column: 16 becomes 0 and -1 becomes 15.
            nx &= 15;
            nz &= 15;
        }
        const Vector3i neighborData{nx, currentWp.y, nz};
        const BlockData neighborBlock = owner->GetBlock(nx, currentWp.y, nz);
        if (!joins(neighborBlock.GetItemId())) continue;
        joined(side.bit, side.gate);
        UpdateNeighbor(chunk, *owner, neighborBlock, side.back, neighborData);
    }
}

// Adds an arm to those already there. Gates return early and stay as they were, although fences
// connect to them.
void BuilderTool::UpdateNeighbor(PopulationChunk& chunk, PopulationChunk& owner,
                                 const BlockData& neighborBlock, uint8_t towardCurrent,
                                 const Vector3i& neighborData) {
    const ItemId id = neighborBlock.GetItemId();
    if (id != ItemId::Oak_Fence && id != ItemId::Cobblestone_Wall && id != ItemId::Nether_Brick_Fence) return;
    owner.SetBlock(neighborData.x, neighborData.y, neighborData.z,
                   BlockData(id, neighborBlock.DecorId(), D::South, 15, 15, D::None,
                             static_cast<uint8_t>(neighborBlock.AdditionalData() | towardCurrent)));
    // A side column may be stored already: it is saved again with its new arm.
    if (&owner != &chunk) owner.MarkChanged();
}

uint8_t BuilderTool::GetFenceAdditionalData(PopulationChunk& chunk, const Vector3i& currentWp) {
    uint8_t bits = 0;
    ForEachFenceNeighbour(chunk, currentWp, FenceIsNearFence, [&](uint8_t bit, Direction) { bits |= bit; });
    return bits;
}

// The last neighbour to connect, in the order of kFenceSides, decides the direction; with none it
// stays West. A gate in a line along x with a fence only at x - 1 gets bit 1 and faces North.
Direction BuilderTool::GetGateDirection(PopulationChunk& chunk, const Vector3i& currentWp,
                                        int& additionalData) {
    additionalData = 0;
    Direction gateDir = D::West;
    ForEachFenceNeighbour(chunk, currentWp, JoinsGate, [&](uint8_t bit, Direction gate) {
        additionalData |= bit;
        gateDir = gate;
    });
    return gateDir;
}

// Cells are set one by one, each joining what already stands and giving it an arm back, so the
// finished line is connected throughout. Cells holding a solid block are left alone, and an empty
// x range builds nothing.
void BuilderTool::BuildFence(PopulationChunk& chunk, int y, int minX, int minZ, int maxX, int maxZ,
                             bool withGates) {
    if (minX >= maxX) return;
    for (int x = minX; x < maxX; ++x)
        for (int z = minZ; z < maxZ; ++z) {
            const BlockData here = chunk.GetBlock(x, y, z);
            if (chunk.IsCollider(here) || here.GetItemId() == ItemId::Void) continue;
            // The gate takes the two middle cells: for a side of 16, those at 7 and 8. The test
            // for 4 or more turns off the short axis, where a maximum of 1 would otherwise give 0
            // and match the whole line.
            const bool gate = withGates && ((maxX >= 4 && (x == maxX / 2 - 1 || x == maxX / 2)) ||
                                            (maxZ >= 4 && (z == maxZ / 2 - 1 || z == maxZ / 2)));
            int bits = 0;
            const Direction face = gate ? GetGateDirection(chunk, {x, y, z}, bits) : D::South;
            if (!gate) bits = GetFenceAdditionalData(chunk, {x, y, z});
            chunk.SetBlock(x, y, z,
                           BlockData(gate ? ItemId::Oak_fence_gate : ItemId::Oak_Fence, 0, face, 1, 1, face,
                                     static_cast<uint8_t>(bits)));
        }
}

void BuilderTool::BuildFinished(BuildResult result) {
    if (_buildFinished) {
        // The callback is taken out before it is called, so it runs once, and one stored by a
        // build started from inside it is not erased.
        auto finished = std::move(_buildFinished);
        _buildFinished = {};
        finished(result);
    }
}

// Reports the same result through the callback and the return value. A box too wide for a chunk is
// refused under the same result as an empty one; the height is not checked, as cells outside the
// chunk are skipped one by one.
BuildResult BuilderTool::ProccessBuilingBlocks(const Data& data, PopulationChunk& chunk, int height,
                                               std::function<void(BuildResult)> onComplete) {
    _buildFinished = std::move(onComplete);
    if (data.Empty() || data.sizeX > 16 || data.sizeZ > 16) {
        BuildFinished(BuildResult::GivenDataIsNull);
        return BuildResult::GivenDataIsNull;
    }
    try {
        const std::vector<Vector3i> furnished = ProccessBuilings(data, chunk, height);
        TileEntityManager* tiles = chunk.TileEntities();
        if (tiles && !chunk.IsGivenBack()) RegisterTileEntities(chunk, *tiles, furnished);
    } catch (const std::exception& e) {
        // What was written stays; the caller hears that the build broke off.
        engine::LogError("Village structure build stopped: {}", e.what());
        BuildFinished(BuildResult::ExeptionFromBuild);
        return BuildResult::ExeptionFromBuild;
    }
    BuildFinished(BuildResult::SuccessfulyBuilded);
    return BuildResult::SuccessfulyBuilded;
}

std::vector<Vector3i> BuilderTool::ProccessBuilings(const Data& t, PopulationChunk& chunk, int height) {
    std::vector<Vector3i> furnished;  // written cells whose kind keeps a state of its own
    for (int i = 0; i < t.sizeX; ++i)
        for (int j = 0; j < t.sizeY; ++j)
            for (int k = 0; k < t.sizeZ; ++k) {
                // Centres the box on 8: a size of 5 covers 6 to 10, and 16 covers 0 to 15.
                const int x = 8 + i - t.sizeX / 2, y = height + j, z = 8 + k - t.sizeZ / 2;
                if (!InChunk(x, y, z)) continue;
                const BlockData cell = t.At(i, j, k);
                const ItemId there = chunk.GetBlockId(x, y, z);
                // Compares kinds only: a cell that already holds this kind keeps its data and is
                // not listed for registration.
                if (cell.InnerItemId() == there) continue;
                // Empty template cells do not cut into leaves that reach into the box.
                if (cell.InnerItemId() == ItemId::Air && there == ItemId::Leaves) continue;
                chunk.SetBlock(x, y, z, cell);
                if (HasTileEntity(cell.GetItemId())) furnished.push_back({x, y, z});
            }
    return furnished;
}

// Decides which written cells reach RegisterTileEntities; a kind that needs an entity has to be
// listed here, even if the default case there can handle it.
bool BuilderTool::HasTileEntity(ItemId id) {
    switch (id) {
        case ItemId::Wooden_door:
        case ItemId::Iron_Door:
        case ItemId::Bed:
        case ItemId::Chest:
        case ItemId::Furnace:
        case ItemId::Monster_Spawner:
        case ItemId::Enchantment_Table:
        case ItemId::Anvil:
        case ItemId::Crafting_Table:
            return true;
        default:
            return false;
    }
}

void BuilderTool::RegisterTileEntities(PopulationChunk& chunk, TileEntityManager& tiles,
                                       const std::vector<Vector3i>& cells) {
    // Every cell is written before any entity is made, so each reads its finished neighbourhood: a chest
    // its facing, a bed head the foot beside it.
    const Vector2i origin = chunk.WorldPos().Pos;
    for (const Vector3i& c : cells) {
        const BlockData cell = chunk.GetBlock(c.x, c.y, c.z);
        const Vector3i world{origin.x + c.x, c.y, origin.z + c.z};
        switch (cell.GetItemId()) {
            case ItemId::Wooden_door:
            case ItemId::Iron_Door: {
                // One door for both halves, kept by its lower cell; the upper cell finds it from there.
                const uint8_t variant = cell.DecorId();
                // Odd variants are upper halves. Registering those too would make a second door
                // for the same pair of cells.
                if ((variant & 1) != 0) break;
                tiles.GetDoorManager().RegisterEntity(cell.GetItemId(), world, world + Vector3i{0, 1, 0},
                                                      cell.FaceDirection(), IsLeftDoorSide(variant),
                                                      IsDoorClosed(variant));
                break;
            }
            case ItemId::Bed: {
                // Variant 1 is the head and 0 the foot. Only the head registers, so each bed is
                // entered once.
                if (cell.DecorId() != 1) break;
                // The head's foot lies one cell along its facing; failing that, any foot beside it.
                const Vector3i step = DirectionStep(cell.FaceDirection());
                std::optional<Vector3i> foot;
                // The cell along the facing comes first, so that with two beds side by side a head
                // is paired with its own foot before a neighbour's.
                for (const Vector3i& d :
                     {step, Vector3i{1, 0, 0}, Vector3i{-1, 0, 0}, Vector3i{0, 0, -1}, Vector3i{0, 0, 1}}) {
                    const Vector3i f = c + d;
                    const BlockData other = chunk.GetBlock(f.x, f.y, f.z);
                    if (other.GetItemId() == ItemId::Bed && other.DecorId() == 0) {
                        foot = f;
                        break;
                    }
                }
                // A head without a foot gets no entity. The chunk-local foot is moved to world
                // coordinates to match the head.
                if (foot)
                    tiles.GetBedManager().RegisterEntity(
                        Vector3i{origin.x + foot->x, foot->y, origin.z + foot->z}, world);
                break;
            }
            default:
                tiles.RegisterTileEntity(cell.GetItemId(), world, cell);
                break;
        }
    }
}

}  // namespace vm::gen
