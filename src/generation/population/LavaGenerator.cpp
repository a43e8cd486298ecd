#include "generation/population/LavaGenerator.h"

#include <climits>
#include <cstdlib>

#include "blocks/BlockDatas.h"
#include "core/math/MathHelper.h"
#include "generation/SeededRandom.h"
#include "generation/layers/NoiseGenManager.h"
#include "generation/population/BiomeGeneratorManager.h"
#include "generation/population/PopulationChunk.h"

namespace vm::gen {

namespace {
bool IsProtected(ItemId id) {
    return id == ItemId::Bedrock || id == ItemId::Monster_Spawner || id == ItemId::Chest;
}
}  // namespace

LavaGenerator::LavaGenerator(BiomeGeneratorManager& manager, int64_t worldSeed, bool drawLakes)
    : _manager(manager) {
    auto makeShape = [](Vector3i size, Vector3i offset, auto inside) {
        Shape s{size, offset, std::vector<uint8_t>(static_cast<size_t>(size.x * size.y * size.z))};
        for (int x = 0; x < size.x; ++x)
            for (int y = 0; y < size.y; ++y)
                for (int z = 0; z < size.z; ++z)
                    s.cells[(x * size.y + y) * size.z + z] =
                        inside(x + offset.x, y + offset.y, z + offset.z) ? 1 : 0;
        return s;
    };
    _shapes[0] = makeShape({5, 5, 5}, {-2, -2, -2}, [](int dx, int dy, int dz) {
        return dy <= 0 && std::abs(dx) + std::abs(dy) + std::abs(dz) <= 2;
    });
    _shapes[1] = makeShape({5, 5, 5}, {-2, -2, -2},
                           [](int dx, int dy, int dz) { return dy <= 0 && dx * dx + dy * dy + dz * dz < 5; });
    _shapes[2] = makeShape({5, 2, 3}, {-2, -1, -1}, [](int, int, int) { return true; });
    _shapes[3] = makeShape({3, 1, 3}, {-1, 0, -1}, [](int, int, int) { return true; });
    if (!drawLakes) return;
    SeededRandom random(static_cast<int32_t>(worldSeed % 999999));
    for (int i = 0; i < 655; ++i) {
        const int x = random.Next(5, 2043);
        const int z = random.Next(5, 2043);
        const int y = random.Next(5, 20);
        const int type = random.Next(0, 4);
        const Vector3i p{x, y, z};
        bool tooClose = false;
        for (const Lake& l : _lakes)
            if (std::abs(l.centre.x - x) + std::abs(l.centre.y - y) + std::abs(l.centre.z - z) < 20)
                tooClose = true;
        if (tooClose) continue;
        const Shape& s = _shapes[type];
        const Vector3i min{x + s.offset.x, y + s.offset.y, z + s.offset.z};
        _lakes.push_back({p, type, min, {min.x + s.size.x, min.y + s.size.y, min.z + s.size.z}});
    }
}

void LavaGenerator::GenerateLava(PopulationChunk& chunk) {
    const Vector2i pos = chunk.WorldPos().Pos;
    const int a = pos.x % 2048, b = (pos.x + 15) % 2048, c = pos.z % 2048, d = (pos.z + 15) % 2048;
    for (const Lake& lake : _lakes) {
        const bool inX = (a <= lake.min.x && lake.min.x <= b) || (a <= lake.max.x && lake.max.x <= b);
        const bool inZ = (c <= lake.min.z && lake.min.z <= d) || (c <= lake.max.z && lake.max.z <= d);
        if (inX && inZ) SetLake(chunk, lake);
    }
}

void LavaGenerator::SetLake(PopulationChunk& chunk, const Lake& lake) {
    const Vector2i pos = chunk.WorldPos().Pos;
    const Shape& s = _shapes[lake.type];
    const int bx = pos.x - pos.x % 2048, bz = pos.z - pos.z % 2048;
    for (int j = 0; j < s.size.y; ++j)
        for (int i = 0; i < s.size.x; ++i)
            for (int k = 0; k < s.size.z; ++k) {
                if (!s.At(i, j, k)) continue;
                const int x = bx + lake.centre.x + s.offset.x + i - pos.x;
                const int y = lake.centre.y + s.offset.y + j;
                const int z = bz + lake.centre.z + s.offset.z + k - pos.z;
                if (!InChunk(x, y, z) || !IsValidBlock(chunk, x, y, z)) continue;
                // Bedrock, spawners and chests keep their cells, as carving leaves them.
                if (IsProtected(chunk.GetBlockId(x, y, z))) continue;
                chunk.SetBlock(x, y, z, BlockDatas::LavaBlock);
            }
}

bool LavaGenerator::IsValidBlock(const PopulationChunk& chunk, int x, int y, int z) {
    static constexpr int kCells[6][3] = {{0, 0, 0}, {0, -1, 0}, {-1, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const auto& c : kCells) {
        const int nx = x + c[0], ny = y + c[1], nz = z + c[2];
        if (!InChunk(nx, ny, nz)) continue;
        const BlockData cell = chunk.GetBlock(nx, ny, nz);
        if (cell.GetInnerItemId() == ItemId::Air || cell.IsBlueprint()) return false;
    }
    return true;
}

void LavaGeneratorNether::GenerateLava(PopulationChunk& chunk) {
    GenerateDeepLava(chunk, 40);
    GenerateRiverLava(chunk);
    DecorateRiverCoastLineUnder(chunk);
    CreateLakes(chunk);
}

void LavaGeneratorNether::GenerateDeepLava(PopulationChunk& chunk, int level) {
    const NoiseDecorationGen& decoration = _manager.Noise().Decoration();
    for (int x = 0; x < 16; ++x)
        for (int z = 0; z < 16; ++z) {
            const int h = chunk.GetHeight(x, z);
            if (h >= level) continue;
            if (h >= 0) chunk.SetBlock(x, h, z, GetBiomeGenerator(chunk.ColumnBiome(x, z)).MainBlock);
            for (int y = h + 1; y <= level; ++y) chunk.SetBlock(x, y, z, BlockDatas::LavaBlock);
            const float c = decoration.GetDecorationChance(x, h, z);
            if (c > 0 && c <= 0.01f) GenerateVerticalFlowLava(x, z, chunk);
        }
}

void LavaGeneratorNether::GenerateRiverLava(PopulationChunk& chunk) {
    const NoiseTerrainGen& terrain = _manager.Noise().Terrain();
    const Vector2i pos = chunk.WorldPos().Pos;
    for (int i = 0; i < 32; ++i)
        for (int j = 0; j < 32; ++j) {
            Lava& l = _grid[i][j];
            l.height = terrain.GetInterpolatedHeightHeuristic2(pos.x + i - 8, pos.z + j - 8,
                                                               TerrainValueType::Height);
            l.lavaHeight = terrain.GetInterpolatedHeightHeuristic2(pos.x + i - 8, pos.z + j - 8,
                                                                   TerrainValueType::LavaHeight);
            l.heightInt = BaseLayerGen::ConvertNoiseToVal01(l.height, 35, 120);
            l.lavaHeightInt =
                BaseLayerGen::ConvertNoiseToVal01(l.lavaHeight < -1.0f ? -1.0f : l.lavaHeight, 35, 120);
        }
    static constexpr int kSides[4][2] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
    for (int pass = 0; pass < 9; ++pass)
        for (int i = 1; i < 31; ++i)
            for (int j = 1; j < 31; ++j) {
                Lava& l = _grid[i][j];
                if (!l.IsLava()) continue;
                bool single = true;
                for (const auto& s : kSides) {
                    const Lava& n = _grid[i + s[0]][j + s[1]];
                    if (n.IsLava() && n.lavaHeightInt >= l.lavaHeightInt) single = false;
                }
                if (single) l.lavaHeightInt = 0;
            }
    for (int i = 1; i < 31; ++i)
        for (int j = 1; j < 31; ++j) {
            Lava& l = _grid[i][j];
            if (!l.IsLava()) continue;
            int best = l.lavaHeightInt;
            for (const auto& s : kSides) {
                const Lava& n = _grid[i + s[0]][j + s[1]];
                if (n.IsLava() && n.heightInt > l.lavaHeightInt && n.heightInt > best) best = n.heightInt;
            }
            l.lavaHeightInt = best;
        }
    int count = 0;
    for (int x = 0; x < 16; ++x)
        for (int z = 0; z < 16; ++z) {
            const int e = _grid[x + 8][z + 8].heightInt, d = _grid[x + 8][z + 8].lavaHeightInt;
            if (e >= d) continue;
            chunk.SetBlock(x, e, z, GetBiomeGenerator(chunk.ColumnBiome(x, z)).MainBlock);
            for (int y = e + 1; y <= d; ++y) chunk.SetBlock(x, y, z, BlockDatas::LavaBlock);
            if (count == 149) {
                const int t = chunk.GetHeight(x, z, true);
                for (int y = d; y <= t && y < 128; ++y) chunk.SetBlock(x, y, z, BlockDatas::LavaBlock);
                count = 0;
            } else {
                ++count;
            }
        }
}

void LavaGeneratorNether::DecorateRiverCoastLineUnder(PopulationChunk& chunk) {
    static constexpr int kSides[4][2] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
    auto minNeighbourLava = [&](int i, int j) {
        int m = INT_MAX;
        for (const auto& s : kSides) {
            const Lava& n = _grid[i + s[0]][j + s[1]];
            if (n.IsLava() && n.lavaHeightInt < m) m = n.lavaHeightInt;
        }
        return m == INT_MAX ? 0 : m;
    };
    for (int x = 0; x < 16; ++x)
        for (int z = 0; z < 16; ++z) {
            if (_grid[x + 8][z + 8].lavaHeightInt == 0) continue;
            for (int dx = -3; dx <= 3; ++dx)
                for (int dz = -3; dz <= 3; ++dz) {
                    const int a = std::abs(dx) + std::abs(dz);
                    if (a == 0 || a > 3) continue;
                    const int b = x + dx, c = z + dz;
                    if (b < 0 || b > 15 || c < 0 || c > 15) continue;
                    const Lava& m = _grid[b + 8][c + 8];
                    if (m.lavaHeightInt == 0) continue;
                    int h = m.lavaHeightInt - 2 * a;
                    if (m.heightInt >= h) continue;
                    const int k = minNeighbourLava(b + 8, c + 8);
                    if (k > 0) h = std::min(h, k);
                    chunk.SetHeight(b, c, h);
                    const BlockData main = GetBiomeGenerator(chunk.ColumnBiome(b, c)).MainBlock;
                    for (int y = m.heightInt + 1; y <= h; ++y) chunk.SetBlock(b, y, c, main);
                }
        }
}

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

void LavaGeneratorNether::CreateLakes(PopulationChunk& chunk) {
    const NoiseGenManager& noise = _manager.Noise();
    const Vector2i pos = chunk.WorldPos().Pos;
    const float c = noise.Decoration().GetDecorationChance(pos.x, 52, pos.z);
    if (!(c > 0 && c <= 0.1f)) return;
    const int r = noise.Cave().GetWormRadius(pos.x, 0, pos.z, 1, 12);
    const int p = noise.Cave().GetWormRadius(pos.x, 0, pos.z, 0, 15);
    auto forDisc = [&](auto f) {
        for (int x = std::max(p - r, 0); x <= std::min(p + r, 15); ++x)
            for (int z = std::max(p - r, 0); z < std::min(p + r, 15); ++z)
                if ((p - x) * (p - x) + (p - z) * (p - z) < r * r) f(x, z);
    };
    int low = 130, lowCeiling = 130;
    forDisc([&](int x, int z) {
        low = std::min(low, chunk.GetHeight(x, z, false));
        lowCeiling = std::min(lowCeiling, chunk.GetHeight(x, z, true));
    });
    if (lowCeiling < low) return;
    std::vector<std::pair<int, int>> falls;
    forDisc([&](int x, int z) {
        const int h = chunk.GetHeight(x, z, false);
        for (int y = std::max(low, 0); y <= h && y < 128; ++y) chunk.SetBlock(x, y, z, BlockDatas::AirBlock);
        if (low >= 0 && low < 128) chunk.SetBlock(x, low, z, BlockDatas::LavaBlock);
        chunk.SetHeight(x, z, low);
        const float c2 = noise.Decoration().GetDecorationChance(x, low, z);
        if (c2 > 0 && c2 <= 0.01f) falls.emplace_back(x, z);
    });
    for (const auto& [x, z] : falls) GenerateVerticalFlowLava(x, z, chunk);
}

}  // namespace vm::gen
