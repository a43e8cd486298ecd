/*
 * Places lava in chunks while they are populated, in two ways. LavaGenerator draws a list of small
 * lakes once, from the world seed, as positions inside one world-sized tile; GenerateLava then
 * picks the lakes touching a chunk and writes their cells, clipped to it. LavaGeneratorNether
 * works from noise instead: it floods low columns, lays rivers, shapes the ground under them and
 * finally cuts round pools. The river steps share a 32 by 32 grid of column heights, which must be
 * filled for the current chunk before the bed is shaped.
 */
#include "generation/population/LavaGenerator.h"

#include <climits>
#include <cstdlib>
#include <stdexcept>

#include "blocks/BlockDatas.h"
#include "core/math/MathHelper.h"
#include "engine/base/Log.h"
#include "generation/SeededRandom.h"
#include "generation/layers/NoiseGenManager.h"
#include "generation/population/BiomeGeneratorManager.h"
#include "generation/population/PopulationChunk.h"

namespace vm::gen {

namespace {
bool SparedByLava(ItemId id) {
    return id == ItemId::Bedrock || id == ItemId::Monster_Spawner || id == ItemId::Chest;
}
}  // namespace

// Shapes and offsets must be filled before the lakes are drawn, because PrepareLava computes
// bounds from them. Without drawLakes the shapes still exist, but no lakes are drawn here.
LavaGenerator::LavaGenerator(BiomeGeneratorManager& manager, int64_t worldSeed, bool drawLakes)
    : _manager(manager), _worldSeed(worldSeed) {
    FillLakes();
    if (drawLakes) PrepareLava();
}

namespace {

// A shape of `size` whose cells at offsets (dx, dy, dz) from the centre are lava where `inside` says.
template <typename Inside>
LavaGenerator::LakeShape MakeShape(Vector3i size, Vector3i offset, Inside inside) {
    // Cells are stored with z running fastest, then y, then x: in a 5x5x5 shape, cell (1, 2, 3) is
    // index (1 * 5 + 2) * 5 + 3 = 38. Any reader must use the same order.
    LavaGenerator::LakeShape s{size, std::vector<uint8_t>(static_cast<size_t>(size.x * size.y * size.z))};
    for (int x = 0; x < size.x; ++x)
        for (int y = 0; y < size.y; ++y)
            for (int z = 0; z < size.z; ++z)
                s.cells[(x * size.y + y) * size.z + z] =
                    inside(x + offset.x, y + offset.y, z + offset.z) ? 1 : 0;
    return s;
}

}  // namespace

void LavaGenerator::FillLakes() {
    _lakeOffsets = {};
    FillDiamondLake(_lakeType1, _lakeOffsets[0]);
    FillCircleLake(_lakeType2, _lakeOffsets[1]);
    FillRectangleLake(2, 2, 1, _lakeType3, _lakeOffsets[2]);
    FillRectangleLake(1, 1, 1, _lakeType4, _lakeOffsets[3]);
}

// The lower half of an octahedron, with its widest layer level with the centre: 13 cells at dy 0,
// 5 at dy -1 and 1 at dy -2. The layers above the centre stay empty though the box is five high.
void LavaGenerator::FillDiamondLake(LakeShape& lake, Vector3i& offset) {
    offset = {-2, -2, -2};
    lake = MakeShape({5, 5, 5}, offset, [](int dx, int dy, int dz) {
        return dy <= 0 && std::abs(dx) + std::abs(dy) + std::abs(dz) <= 2;
    });
}

// The lower half of a ball. It differs from the diamond only in the middle layer, where the
// squared distance also lets the four corners in: 13, 9 and 1 cells from the top down.
void LavaGenerator::FillCircleLake(LakeShape& lake, Vector3i& offset) {
    offset = {-2, -2, -2};
    lake = MakeShape({5, 5, 5}, offset,
                     [](int dx, int dy, int dz) { return dy <= 0 && dx * dx + dy * dy + dz * dz < 5; });
}

// A full box whose top layer lies at the centre's height. Arguments 2, 2, 1 give size 5x2x3 and
// offset (-2, -1, -1).
void LavaGenerator::FillRectangleLake(int halfSideX, int sideY, int halfSideZ, LakeShape& lake,
                                      Vector3i& offset) {
    offset = {-halfSideX, 1 - sideY, -halfSideZ};
    lake =
        MakeShape({2 * halfSideX + 1, sideY, 2 * halfSideZ + 1}, offset, [](int, int, int) { return true; });
}

const LavaGenerator::LakeShape& LavaGenerator::GetLake(int type) const {
    switch (type) {
        case 0:
            return _lakeType1;
        case 1:
            return _lakeType2;
        case 2:
            return _lakeType3;
        case 3:
            return _lakeType4;
        default:
            throw std::out_of_range("type");
    }
}

// Distance is the sum of the three axis differences, so centres exactly 20 apart are accepted.
bool LavaGenerator::IsLakeTooClose(Vector3i center) const {
    for (const LavaLake& l : _lakes)
        if (std::abs(l.Center.x - center.x) + std::abs(l.Center.y - center.y) +
                std::abs(l.Center.z - center.z) <
            20)
            return true;
    return false;
}

void LavaGenerator::PrepareLava() {
    // The remainder makes the 64-bit seed fit 32 bits, so seeds 1 and 1000000 give the same lakes.
    SeededRandom random(static_cast<int32_t>(_worldSeed % 999999));
    for (int i = 0; i < 655; ++i) {
        const int x = random.Next(5, 2043);
        const int z = random.Next(5, 2043);
        const int y = random.Next(5, 20);
        const int type = random.Next(0, 4);
        const Vector3i p{x, y, z};
        // All four draws come before this test, so a rejected candidate uses up as many random
        // numbers as an accepted one. Moving the test up would shift the lakes that follow. The
        // 655 rounds are attempts, not a lake count.
        if (IsLakeTooClose(p)) continue;
        const Vector3i offset = GetLakeOffset(type);
        const Vector3i size = GetLake(type).size;
        const Vector3i min{x + offset.x, y + offset.y, z + offset.z};
        // The upper corner is one past the last cell: a type 0 lake centred at x 100 spans 98 to
        // 102 and stores 98 and 103.
        _lakes.push_back({p, type, min, {min.x + size.x, min.y + size.y, min.z + size.z}});
    }
}

// Testing just the two ends is enough, since a lake is at most 5 cells wide and a chunk 16. A lake
// with x bounds 14 and 19 is found for the chunks at 0 and at 16. As the upper bound is exclusive,
// a chunk that a lake only abuts can be listed too; SetLake then drops the cells outside it.
std::vector<LavaGenerator::LavaLake> LavaGenerator::GetLakesInChunk(Vector2i chunk) const {
    const int a = chunk.x % WorldSizeX, b = (chunk.x + 15) % WorldSizeX;
    const int c = chunk.z % WorldSizeZ, d = (chunk.z + 15) % WorldSizeZ;
    std::vector<LavaLake> lakes;
    for (const LavaLake& lake : _lakes) {
        const bool inX = (a <= lake.Min.x && lake.Min.x <= b) || (a <= lake.Max.x && lake.Max.x <= b);
        const bool inZ = (c <= lake.Min.z && lake.Min.z <= d) || (c <= lake.Max.z && lake.Max.z <= d);
        if (inX && inZ) lakes.push_back(lake);
    }
    return lakes;
}

void LavaGenerator::GenerateLava(PopulationChunk& chunk) {
    const Vector2i pos = chunk.WorldPos().Pos;
    for (const LavaLake& lake : GetLakesInChunk({pos.x, pos.z})) SetLake(chunk, lake);
}

void LavaGenerator::PrintLake(const LavaLake& l) {
    engine::LogInfo("({}) - ({}), {}", l.Min.ToString(), l.Max.ToString(), l.Type);
}

void LavaGenerator::SetLake(PopulationChunk& chunk, const LavaLake& lake) {
    const Vector2i pos = chunk.WorldPos().Pos;
    const LakeShape& s = GetLake(lake.Type);
    const Vector3i offset = GetLakeOffset(lake.Type);
    // Lake centres are relative to a world-sized tile, so the tile's corner is added back. For a
    // chunk at WorldSizeX + 32 and a lake centred at 40, the centre column lands on local x 8.
    const int bx = pos.x - pos.x % WorldSizeX, bz = pos.z - pos.z % WorldSizeZ;
    for (int j = 0; j < s.size.y; ++j)
        for (int i = 0; i < s.size.x; ++i)
            for (int k = 0; k < s.size.z; ++k) {
                if (!s.At(i, j, k)) continue;
                const int x = bx + lake.Center.x + offset.x + i - pos.x;
                const int y = lake.Center.y + offset.y + j;
                const int z = bz + lake.Center.z + offset.z + k - pos.z;
                if (!InChunk(x, y, z) || !IsValidBlock(chunk, x, y, z)) continue;
                // Bedrock, spawners and chests keep their cells, as carving leaves them.
                if (SparedByLava(chunk.GetBlockId(x, y, z))) continue;
                chunk.SetBlock(x, y, z, BlockDatas::LavaBlock);
            }
}

// Looks at the cell itself, the one below and the four sides, but not above, so a lake's surface
// may lie open. Neighbours outside the chunk are skipped and cannot veto the cell.
bool LavaGenerator::IsValidBlock(const PopulationChunk& chunk, int x, int y, int z) {
    static constexpr int kCells[6][3] = {{0, 0, 0}, {0, -1, 0}, {-1, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const auto& c : kCells) {
        const int nx = x + c[0], ny = y + c[1], nz = z + c[2];
        if (!InChunk(nx, ny, nz)) continue;
        const BlockData cell = chunk.GetBlock(nx, ny, nz);
        if (cell.InnerItemId() == ItemId::Air || cell.IsBlueprint()) return false;
    }
    return true;
}

void LavaGeneratorNether::PrintChunk(const PopulationChunk& chunk, int x, int z, const std::string& info) {
    const Vector2i pos = chunk.WorldPos().Pos;
    if (pos.x == x && pos.z == z) engine::LogInfo("{}", info);
}

// The river step fills the grid that the coast step reads, so their order is fixed. Pools come
// last and cut into the result.
void LavaGeneratorNether::GenerateLava(PopulationChunk& chunk) {
    GenerateDeepLava(chunk, kLavaSeaLevel);
    GenerateRiverLava(chunk, _grid);
    DecorateRiverCoastLineUnder(chunk, _grid);
    CreateLakes(chunk);
}

void LavaGeneratorNether::GenerateDeepLava(PopulationChunk& chunk, int lavaHeight) {
    const NoiseDecorationGen& decoration = _manager.Noise().Decoration();
    for (int x = 0; x < 16; ++x)
        for (int z = 0; z < 16; ++z) {
            const int h = chunk.GetHeight(x, z);
            if (h >= lavaHeight) continue;
            // A negative height means there is no floor cell to replace; lava then starts at h +
            // 1. With h 28 and lavaHeight 31, lava fills 29, 30 and 31.
            if (h >= 0)
                chunk.SetBlock(x, h, z, _manager.GetBiomeGenerator(chunk.ColumnBiome(x, z)).MainBlock);
            for (int y = h + 1; y <= lavaHeight; ++y) chunk.SetBlock(x, y, z, BlockDatas::LavaBlock);
            const float c = decoration.GetDecorationChance(x, h, z);
            if (c > 0 && c <= 0.01f) GenerateVerticalFlowLava(x, z, chunk);
        }
}

namespace {
// The side neighbours of a grid entry, in the order they are tried.
constexpr int kLavaSides[4][2] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
}  // namespace

LavaGeneratorNether::Lava LavaGeneratorNether::GetLava(int x, int z) const {
    const NoiseTerrainGen& terrain = _manager.Noise().Terrain();
    Lava lava;
    lava.Height = terrain.GetInterpolatedHeightHeuristic2(x, z, TerrainValueType::Height);
    lava.LavaHeight = terrain.GetInterpolatedHeightHeuristic2(x, z, TerrainValueType::LavaHeight);
    return lava;
}

bool LavaGeneratorNether::IsNeighborLava(const Lava& lava, const Lava& neighbor) {
    return neighbor.IsLavaColumn() && neighbor.LavaHeightInt >= lava.LavaHeightInt;
}

// True when no side neighbour is a lava column at least as high: a level of 60 between levels of
// 58 and 59 counts as single. It reads one entry to each side, so i and j must stay within 1 to
// 30.
bool LavaGeneratorNether::IsSingleLava(int i, int j, const Grid& lavas) {
    for (const auto& s : kLavaSides)
        if (IsNeighborLava(lavas[i][j], lavas[i + s[0]][j + s[1]])) return false;
    return true;
}

// Lifts the level to the highest ground among neighbouring lava columns where that ground is above
// it: level 50 beside ground at 53 becomes 53. Ground heights stay fixed during this pass.
int LavaGeneratorNether::NewLavaHeight(int i, int j, const Grid& lavas) {
    const int a = lavas[i][j].LavaHeightInt;
    int best = a;
    for (const auto& s : kLavaSides) {
        const Lava& m = lavas[i + s[0]][j + s[1]];
        if (m.IsLavaColumn() && m.HeightInt > a) best = std::max(best, m.HeightInt);
    }
    return best;
}

// Zero stands for no lava neighbour, which the caller checks before using the result as a limit.
int LavaGeneratorNether::GetMinNeighbourLavaHeight(int i, int j, const Grid& lavas) {
    int lowest = INT_MAX;
    for (const auto& s : kLavaSides) {
        const Lava& n = lavas[i + s[0]][j + s[1]];
        if (n.IsLavaColumn()) lowest = std::min(lowest, n.LavaHeightInt);
    }
    return lowest == INT_MAX ? 0 : lowest;
}

void LavaGeneratorNether::GenerateRiverLava(PopulationChunk& chunk, Grid& lavas) {
    const Vector2i pos = chunk.WorldPos().Pos;
    // The chunk's own columns are entries 8 to 23. The margin of 8 lets thinning and levelling
    // take account of columns outside the chunk.
    for (int i = 0; i < 32; ++i)
        for (int j = 0; j < 32; ++j) {
            Lava& l = lavas[i][j];
            l = GetLava(pos.x + i - 8, pos.z + j - 8);
            l.HeightInt = BaseLayerGen::ConvertNoiseToVal01(l.Height, 35, 120);
            l.LavaHeightInt =
                BaseLayerGen::ConvertNoiseToVal01(l.LavaHeight < -1.0f ? -1.0f : l.LavaHeight, 35, 120);
            // Records the answer before thinning; the later passes change LavaHeightInt but leave
            // this flag alone.
            l.IsLava = l.IsLavaColumn();
        }
    // Thinning, in place: later entries of a pass see the columns cleared before them.
    for (int pass = 0; pass < 9; ++pass)
        for (int i = 1; i < 31; ++i)
            for (int j = 1; j < 31; ++j)
                if (lavas[i][j].IsLavaColumn() && IsSingleLava(i, j, lavas)) lavas[i][j].LavaHeightInt = 0;
    for (int i = 1; i < 31; ++i)
        for (int j = 1; j < 31; ++j)
            if (lavas[i][j].IsLavaColumn()) lavas[i][j].LavaHeightInt = NewLavaHeight(i, j, lavas);
    int count = 0;
    for (int x = 0; x < 16; ++x)
        for (int z = 0; z < 16; ++z) {
            const int e = lavas[x + 8][z + 8].HeightInt, d = lavas[x + 8][z + 8].LavaHeightInt;
            if (e >= d) continue;
            chunk.SetBlock(x, e, z, _manager.GetBiomeGenerator(chunk.ColumnBiome(x, z)).MainBlock);
            for (int y = e + 1; y <= d; ++y) chunk.SetBlock(x, y, z, BlockDatas::LavaBlock);
            // The 150th lava column, counted along z and then x, is filled with lava up to the
            // reverse height. A chunk has 256 columns, so this happens at most once per chunk.
            if (count == 149) {
                const int t = chunk.GetHeight(x, z, true);
                for (int y = d; y <= t && y < 128; ++y) chunk.SetBlock(x, y, z, BlockDatas::LavaBlock);
                count = 0;
            } else {
                ++count;
            }
        }
}

void LavaGeneratorNether::DecorateRiverCoastLineUnder(PopulationChunk& chunk, const Grid& lavas) {
    for (int x = 0; x < 16; ++x)
        for (int z = 0; z < 16; ++z) {
            if (lavas[x + 8][z + 8].LavaHeightInt == 0) continue;
            for (int dx = -3; dx <= 3; ++dx)
                for (int dz = -3; dz <= 3; ++dz) {
                    const int a = std::abs(dx) + std::abs(dz);
                    if (a == 0 || a > 3) continue;
                    const int b = x + dx, c = z + dz;
                    if (b < 0 || b > 15 || c < 0 || c > 15) continue;
                    const Lava& m = lavas[b + 8][c + 8];
                    if (m.LavaHeightInt == 0) continue;
                    // The bed's top drops two blocks per step from the column being visited,
                    // measured from this column's own level, and is then capped by its lowest lava
                    // neighbour. With level 60, ground 50, one step and a neighbour at 57, h goes
                    // from 58 to 57 and blocks 51 to 57 are filled.
                    int h = m.LavaHeightInt - 2 * a;
                    if (m.HeightInt >= h) continue;
                    const int k = GetMinNeighbourLavaHeight(b + 8, c + 8, lavas);
                    if (k > 0) h = std::min(h, k);
                    chunk.SetHeight(b, c, h);
                    const BlockData main = _manager.GetBiomeGenerator(chunk.ColumnBiome(b, c)).MainBlock;
                    for (int y = m.HeightInt + 1; y <= h; ++y) chunk.SetBlock(b, y, c, main);
                }
        }
}

// One noise value picks the axis, another the signed run length: 0.7 gives 0.7 * 50 - 25 = 10.
// From x 3 the floor becomes lava from 3 to 12, and column 13 is filled from its floor to its
// reverse height. Runs are cut off at the chunk's edge.
void LavaGeneratorNether::GenerateVerticalFlowLava(int x, int z, PopulationChunk& chunk) {
    const NoiseDecorationGen& decoration = _manager.Noise().Decoration();
    const float c = decoration.GetDecorationChance(x, 72, z);
    const int a = MathHelper::RoundToInt(decoration.GetDecorationChance(x, 11, z) * 50 - 25);
    auto column = [&](int cx, int cz) {
        const int lo = chunk.GetHeight(cx, cz, false), hi = chunk.GetHeight(cx, cz, true);
        for (int y = std::max(lo, 0); y <= hi && y < 128; ++y)
            chunk.SetBlock(cx, y, cz, BlockDatas::LavaBlock);
    };
    auto floorCell = [&](int cx, int cz) {
        const int h = chunk.GetHeight(cx, cz, false);
        if (h >= 0) chunk.SetBlock(cx, h, cz, BlockDatas::LavaBlock);
    };
    if (c > 0.5f) {
        const int b = x + a;
        int end;
        if (a >= 0) {
            end = std::min(b, 15);
            for (int xi = x; xi < end; ++xi) floorCell(xi, z);
        } else {
            end = std::max(b, 0);
            for (int xi = x; xi >= end; --xi) floorCell(xi, z);
        }
        column(end, z);
    } else {
        const int b = z + a;
        int end;
        if (a >= 0) {
            end = std::min(b, 15);
            for (int zi = z; zi < end; ++zi) floorCell(x, zi);
        } else {
            end = std::max(b, 0);
            for (int zi = z; zi >= end; --zi) floorCell(x, zi);
        }
        column(x, end);
    }
}

namespace {
// The columns of a pool's disc: z stops one short of its far bound, so column 15 is never in one.
template <typename F>
void ForLakeDisc(int r, Vector2i centre, F f) {
    // The distance test is strict, so radius 1 covers at most the centre column.
    const int px = centre.x, pz = centre.z;
    for (int x = std::max(px - r, 0); x <= std::min(px + r, 15); ++x)
        for (int z = std::max(pz - r, 0); z < std::min(pz + r, 15); ++z)
            if ((px - x) * (px - x) + (pz - z) * (pz - z) < r * r) f(x, z);
}
}  // namespace

// Returns 130 when the disc holds no column, as with radius 1 around (15, 15).
int LavaGeneratorNether::GetLowestHeightOfLake(int radius, Vector2i position, const PopulationChunk& chunk,
                                               bool isReverse) {
    int lowest = 130;
    ForLakeDisc(radius, position,
                [&](int x, int z) { lowest = std::min(lowest, chunk.GetHeight(x, z, isReverse)); });
    return lowest;
}

void LavaGeneratorNether::CreateLakes(PopulationChunk& chunk) {
    const NoiseGenManager& noise = _manager.Noise();
    const Vector2i pos = chunk.WorldPos().Pos;
    const float c = noise.Decoration().GetDecorationChance(pos.x, 52, pos.z);
    if (!(c > 0 && c <= 0.1f)) return;
    const int r = noise.Cave().GetWormRadius(pos.x, 0, pos.z, 1, 12);
    const int p = noise.Cave().GetWormRadius(pos.x, 0, pos.z, 0, 15);
    // The same p is used for x and z, so a pool's centre lies on the chunk's diagonal.
    const int low = GetLowestHeightOfLake(r, {p, p}, chunk, false);
    if (GetLowestHeightOfLake(r, {p, p}, chunk, true) < low) return;
    // Falls wait until the whole disc is cut. Started earlier, one could run into a column not yet
    // cut, whose lava would then be cleared to air.
    std::vector<std::pair<int, int>> falls;
    ForLakeDisc(r, {p, p}, [&](int x, int z) {
        const int h = chunk.GetHeight(x, z, false);
        // With low 40 and a floor at 43, cells 40 to 43 are cleared, then 40 becomes lava.
        // Lowering the stored height makes the falls start from the pool's surface.
        for (int y = std::max(low, 0); y <= h && y < 128; ++y) chunk.SetBlock(x, y, z, BlockDatas::AirBlock);
        if (low >= 0 && low < 128) chunk.SetBlock(x, low, z, BlockDatas::LavaBlock);
        chunk.SetHeight(x, z, low);
        const float c2 = noise.Decoration().GetDecorationChance(x, low, z);
        if (c2 > 0 && c2 <= 0.01f) falls.emplace_back(x, z);
    });
    for (const auto& [x, z] : falls) GenerateVerticalFlowLava(x, z, chunk);
}

}  // namespace vm::gen
