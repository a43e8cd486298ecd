/*
 * Fills a chunk's low columns with sea water, carves its rivers and lays sand and clay along the
 * shores. Rivers are worked out on a grid of 32 x 32 columns, the chunk plus a margin of 8 on each
 * side, so levels near the border take account of the columns beyond it. The river step rebuilds
 * that shared grid for each chunk, and the bed and river sand steps then read it, so they must
 * follow it and chunks can't be interleaved on one generator.
 */
#include "generation/population/WaterGenerator.h"

#include <algorithm>
#include <climits>

#include "blocks/BlockDatas.h"
#include "generation/layers/NoiseGenManager.h"
#include "generation/population/BiomeGeneratorManager.h"
#include "generation/population/PopulationChunk.h"

namespace vm::gen {

namespace {

// The four neighbours of a grid record: left, right, forward, backward.
constexpr int kSides[4][2] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};

// A distance outside the table gives 0. DecorateBySandInternal reaches distance 6, at the far rim
// of the layers above and below the surface, where a draw above 0 therefore places nothing.
float DistToChance(int d) {
    static constexpr float kChance[6] = {1.0f, 0.99f, 0.7f, 0.5f, 0.4f, 0.3f};
    return d >= 0 && d < 6 ? kChance[d] : 0.0f;
}

BlockData MainBlockOf(const BiomeGeneratorManager& manager, const PopulationChunk& chunk, int x, int z) {
    return manager.GetBiomeGenerator(chunk.ColumnBiome(x, z)).MainBlock;
}

}  // namespace

// Snowy chunks get the same water and beds but no sand or clay. Sea sand comes after the sea fill
// because a shore cell must touch water or sand to be changed.
void WaterGenerator::GenerateWaterBlocks(PopulationChunk& chunk, bool snowy) {
    GenerateDeepWater(chunk, kSeaLevel);
    if (!snowy) DecorateOceanCoastLineBySand(chunk, kSeaLevel);
    GenerateRiverWater(chunk, _grid);
    DecorateRiverCoastLineUnder(chunk, _grid);
    if (!snowy) DecorateRiverCoastLineBySand(chunk, _grid);
}

void WaterGenerator::DecorateOceanCoastLineBySand(PopulationChunk& chunk, int waterHeight) {
    for (int x = 0; x < 16; ++x)
        for (int z = 0; z < 16; ++z)
            if (chunk.GetHeight(x, z) < waterHeight) DecorateBySandInternal(chunk, x, z, waterHeight);
}

void WaterGenerator::DecorateRiverCoastLineBySand(PopulationChunk& chunk, const Grid& grid) {
    for (int x = 0; x < 16; ++x)
        for (int z = 0; z < 16; ++z) {
            // Each river column uses its own surface as the level, since rivers don't share one
            // height as the sea does.
            const int wh = grid[x + 8][z + 8].WaterHeightInt;
            if (wh != 0) DecorateBySandInternal(chunk, x, z, wh);
        }
}

void WaterGenerator::GenerateDeepWater(PopulationChunk& chunk, int level) {
    for (int x = 0; x < 16; ++x)
        for (int z = 0; z < 16; ++z) {
            const int h = chunk.GetHeight(x, z);
            if (h >= level) continue;
            // The highest collider becomes the biome's main block as the sea floor. A column
            // without a collider has h = -1, so it gets no floor and water starts at y = 0.
            if (h >= 0) chunk.SetBlock(x, h, z, MainBlockOf(_manager, chunk, x, z));
            for (int y = h + 1; y <= level; ++y) chunk.SetBlock(x, y, z, BlockDatas::WaterBlock);
        }
}

WaterGenerator::Water WaterGenerator::GetWater(int x, int z) const {
    const NoiseTerrainGen& terrain = _manager.Noise().Terrain();
    Water w;
    w.Height = terrain.GetInterpolatedHeightHeuristic2(x, z, TerrainValueType::Height);
    w.WaterHeight = terrain.GetInterpolatedHeightHeuristic2(x, z, TerrainValueType::WaterHeight);
    return w;
}

bool WaterGenerator::IsNeighborWater(const Water& water, const Water& neighbour) {
    return neighbour.IsWet() && neighbour.WaterHeightInt >= water.WaterHeightInt;
}

// Reads all four sides, so i and j must lie between 1 and 30; the same holds for the other helpers
// that take a grid index.
bool WaterGenerator::IsSingleWater(int i, int j, const Grid& grid) {
    for (const auto& s : kSides)
        if (IsNeighborWater(grid[i][j], grid[i + s[0]][j + s[1]])) return false;
    return true;
}

// Gives the neighbour's bed when that bed lies above this surface and carries water, otherwise
// this surface. A surface of 60 beside a bed of 63 with water to 66 gives 63; beside a dry column
// it stays 60. The result is never lower than the present surface.
int WaterGenerator::GetNewHeight(const Water& water, const Water& neighbour) {
    return water.WaterHeightInt < neighbour.HeightInt && neighbour.HeightInt < neighbour.WaterHeightInt
               ? neighbour.HeightInt
               : water.WaterHeightInt;
}

int WaterGenerator::NewWaterHeight(int i, int j, const Grid& grid) {
    int best = INT_MIN;
    for (const auto& s : kSides) best = std::max(best, GetNewHeight(grid[i][j], grid[i + s[0]][j + s[1]]));
    return best;
}

int WaterGenerator::GetMinNeighbourWaterHeight(int i, int j, const Grid& grid) {
    int m = INT_MAX;
    for (const auto& s : kSides) {
        const Water& n = grid[i + s[0]][j + s[1]];
        if (n.IsWet() && n.WaterHeightInt < m) m = n.WaterHeightInt;
    }
    return m == INT_MAX ? 0 : m;
}

void WaterGenerator::GenerateRiverWater(PopulationChunk& chunk, Grid& grid) {
    const Chunk2i pos = chunk.WorldPos();
    // Grid index 8 is the chunk's column 0, so the chunk takes up 8 to 23.
    for (int i = -8; i < 24; ++i)
        for (int j = -8; j < 24; ++j) {
            Water& w = grid[i + 8][j + 8];
            w = GetWater(pos.Pos.x + i, pos.Pos.z + j);
            // A riverless column's surface is -2147483648; the conversion clamps it as a float first.
            w.HeightInt = BaseLayerGen::ConvertNoiseToVal01(w.Height, 35, 120);
            w.WaterHeightInt =
                BaseLayerGen::ConvertNoiseToVal01(w.WaterHeight < -1.0f ? -1.0f : w.WaterHeight, 35, 120);
        }
    // Wears down peaks: a wet column with no wet side neighbour as high as itself loses one block
    // per round, nine at most. A surface of 64 beside wet neighbours at 62 drops to 62 and then
    // holds, because equal height counts as support. The outermost ring is left out here and
    // below, as it lacks neighbours on some sides.
    for (int round = 0; round < 9; ++round)
        for (int i = 1; i < 31; ++i)
            for (int j = 1; j < 31; ++j)
                if (grid[i][j].IsWet() && IsSingleWater(i, j, grid)) --grid[i][j].WaterHeightInt;
    // Lifts a lower surface to the bed of a higher wet neighbour, so that the water of a step
    // meets the river above it.
    for (int i = 1; i < 31; ++i)
        for (int j = 1; j < 31; ++j)
            if (grid[i][j].IsWet()) grid[i][j].WaterHeightInt = NewWaterHeight(i, j, grid);
    for (int i = 1; i < 31; ++i)
        for (int j = 1; j < 31; ++j) {
            Water& w = grid[i][j];
            if (!w.IsWet()) continue;
            int m = INT_MAX;
            for (const auto& s : kSides) {
                const Water& n = grid[i + s[0]][j + s[1]];
                if (!n.IsWet() && n.HeightInt < m) m = n.HeightInt;
            }
            // Runs after the lift so that no raised surface stands above its lowest dry bank. The
            // bed moves down if needed to keep one layer of water: surface 64, bed 62 and a bank
            // at 61 become surface 61 and bed 60. Without a dry neighbour m stays INT_MAX and
            // nothing changes.
            if (m < w.WaterHeightInt) {
                w.WaterHeightInt = m;
                if (w.HeightInt >= m) w.HeightInt = m - 1;
            }
        }
    for (int x = 0; x < 16; ++x)
        for (int z = 0; z < 16; ++z) {
            const Water& r = grid[x + 8][z + 8];
            if (!r.IsWet()) continue;
            chunk.SetBlock(x, r.HeightInt, z, MainBlockOf(_manager, chunk, x, z));
            for (int y = r.HeightInt + 1; y <= r.WaterHeightInt; ++y)
                chunk.SetBlock(x, y, z, BlockDatas::WaterBlock);
        }
}

// Raises deep beds near other river columns, the more the closer they are. With a surface of 64
// and a bed of 55, a river column at distance 3 fills up to 58, at distance 2 to 60 and at
// distance 1 to 62. The grid isn't changed, so each visit fills from the recorded bed and the
// blocks of a higher fill stay.
void WaterGenerator::DecorateRiverCoastLineUnder(PopulationChunk& chunk, const Grid& grid) {
    for (int x = 0; x < 16; ++x)
        for (int z = 0; z < 16; ++z) {
            if (grid[x + 8][z + 8].WaterHeightInt == 0) continue;
            for (int dx = -3; dx <= 3; ++dx)
                for (int dz = -3; dz <= 3; ++dz) {
                    const int d = std::abs(dx) + std::abs(dz);
                    if (d == 0 || d > 3) continue;
                    const int nx = x + dx, nz = z + dz;
                    if (nx < 0 || nx > 15 || nz < 0 || nz > 15) continue;
                    const Water& r = grid[nx + 8][nz + 8];
                    if (r.WaterHeightInt == 0) continue;
                    if (r.HeightInt >= r.WaterHeightInt - 2 * d) continue;
                    int target = r.WaterHeightInt - 2 * d;
                    const int g = GetMinNeighbourWaterHeight(nx + 8, nz + 8, grid);
                    // Keeps the raised bed from rising above the lowest water beside it; 0 means
                    // there is no wet neighbour and sets no limit.
                    if (g >= 1) target = std::min(target, g);
                    chunk.SetHeight(nx, nz, target);
                    const BlockData main = MainBlockOf(_manager, chunk, nx, nz);
                    for (int y = r.HeightInt + 1; y <= target; ++y) chunk.SetBlock(nx, y, nz, main);
                }
        }
}

// Spreads sand around a water column that has a collider beside it at surface level. All four side
// cells must lie in the chunk, so columns on its edge start no beach, though one started further
// in may reach them.
void WaterGenerator::DecorateBySandInternal(PopulationChunk& chunk, int i, int j, int wh) {
    const int side[4][2] = {{i - 1, j}, {i + 1, j}, {i, j + 1}, {i, j - 1}};
    bool anyCollider = false;
    for (const auto& s : side) {
        if (!InChunk(s[0], wh, s[1])) return;
        anyCollider = anyCollider || chunk.IsCollider(chunk.GetBlock(s[0], wh, s[1]));
    }
    if (!anyCollider) return;
    // Walks a diamond of radius 5 at the surface and one layer above and below, mirrored to all
    // sides. Offsets grow outward and the surface layer comes first, so the inner cells are
    // settled before the outer ones that may need their sand as a link to the water.
    for (int c = 0; c <= 5; ++c)
        for (int e = 0; e <= 5 - c; ++e)
            for (int k = 0; k <= 1; ++k) {
                const int dist = c + e + k;
                if (dist == 0) continue;
                auto set = [&](int x, int y, int z, bool clay) { SetSandBlock(chunk, dist, x, y, z, clay); };
                if (c == 0 && e == 0) {
                    set(i, wh + k, j, false);
                    set(i, wh - k, j, true);
                } else if (c == 0) {
                    set(i, wh + k, j + e, false);
                    set(i, wh + k, j - e, false);
                    set(i, wh - k, j + e, true);
                    set(i, wh - k, j - e, true);
                } else if (e == 0 && k == 0) {
                    set(i + c, wh, j, false);
                    set(i - c, wh, j, false);
                } else if (e == 0) {
                    set(i + c, wh + 1, j, false);
                    set(i - c, wh + 1, j, false);
                    set(i + c, wh - 1, j, true);
                    set(i - c, wh - 1, j, true);
                } else if (k == 0) {
                    set(i + c, wh, j + e, false);
                    set(i - c, wh, j + e, false);
                    set(i + c, wh, j - e, false);
                    set(i - c, wh, j - e, false);
                } else {
                    for (int dy : {1, -1}) {
                        const bool clay = dy < 0;
                        set(i + c, wh + dy, j + e, clay);
                        set(i - c, wh + dy, j + e, clay);
                        set(i + c, wh + dy, j - e, clay);
                        set(i - c, wh + dy, j - e, clay);
                    }
                }
            }
}

// Replaces colliders only, so open water is never filled in, and leaves existing sand alone, so
// overlapping beaches don't draw again for it.
void WaterGenerator::SetSandBlock(PopulationChunk& chunk, int dist, int x, int y, int z, bool clay) {
    if (!InChunk(x, y, z)) return;
    const BlockData b = chunk.GetBlock(x, y, z);
    if (!chunk.IsCollider(b) || b.GetItemId() == ItemId::Sand) return;
    auto wetOrSand = [&](int nx, int ny, int nz) {
        const ItemId id = chunk.GetBlockId(nx, ny, nz);
        return id == ItemId::Flowing_Water || id == ItemId::Sand;
    };
    // The cell beneath isn't looked at: sand above the surface needs water or sand beside it or on
    // top. Clay doesn't count, so it doesn't carry the beach further.
    const bool touches = (x >= 1 && wetOrSand(x - 1, y, z)) || (x <= 14 && wetOrSand(x + 1, y, z)) ||
                         (z <= 14 && wetOrSand(x, y, z + 1)) || (z >= 1 && wetOrSand(x, y, z - 1)) ||
                         (y <= 126 && wetOrSand(x, y + 1, z));
    if (!touches) return;
    const float r = _manager.LocalDecorationChance(x, y, z);
    if (r > DistToChance(dist)) return;
    // At distance 3 the chance is 0.5: a draw of 0.6 leaves the cell, 0.3 gives sand, and 0.05
    // gives clay where the caller allows it, sand elsewhere.
    chunk.SetBlock(x, y, z, r < 0.1f && clay ? BlockDatas::ClayBlock : BlockDatas::SandBlock);
}

}  // namespace vm::gen
