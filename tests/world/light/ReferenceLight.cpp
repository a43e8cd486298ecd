// The light computation as it stood before the layer-by-layer one, kept whole as the measure the
// game's light is held to: the same request on the same cells must leave every cell of both light copies
// the same.
#include "world/light/ReferenceLight.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdlib>
#include <vector>

#include "world/Chunk.h"
#include "world/World.h"
#include "world/light/BlockLightTable.h"
#include "world/light/LightController.h"
#include "world/light/LightData.h"

namespace vm::test {

namespace {

constexpr uint8_t kVoidId = 232;
constexpr int kMinXZ = -16;  // the area a run may touch: this chunk and one chunk around it
constexpr int kMaxXZ = 31;
constexpr int kMaxSpreadDistance = 14;
constexpr int16_t kUnknownTop = -2;

// Horizontal distance of a chunk-local column from the chunk's own 16 x 16 columns.
constexpr int ColumnDistance(int x, int z) {
    const int ex = x < 0 ? -x : (x > 15 ? x - 15 : 0);
    const int ez = z < 0 ? -z : (z > 15 ? z - 15 : 0);
    return ex + ez;
}

constexpr bool IsInterior(int x, int z) {
    return x >= 1 && x <= 14 && z >= 1 && z <= 14;
}

constexpr int CellIndex(int x, int y, int z) {
    return (z & 15) + ((x & 15) << 4) + (y << 8);
}

constexpr int32_t PackPos(int x, int y, int z) {
    return (x + 16) | ((z + 16) << 6) | (y << 12);
}

struct Area {
    std::array<std::array<Chunk*, 3>, 3> chunks{};  // [x / 16 + 1][z / 16 + 1]
    std::array<std::array<uint32_t, 3>, 3> generations{};
    const BlockLightTable& table = BlockLightTable::Instance();
    LightProcessor5& self;
    Chunk& centre;
    uint32_t centreGeneration;
    int32_t inc;
    int skyStep = LightController::SkyStep();
    int blockStep = LightController::BlockStep();
    int d = LightController::SkyRuby();
    std::vector<int32_t>& queue;
    // Columns whose working light was written, per chunk of the area: only they can need publishing.
    std::array<std::array<std::bitset<256>, 3>, 3> written{};
    // Per column of the area (x and z from -16 to 31), the highest y whose sky light is below 15 after
    // the sources are prepared; above it and its four sides nothing can seed the spread.
    std::array<std::array<int16_t, 48>, 48> lowSkyTop{};

    Area(LightProcessor5& processor, Chunk& chunk, int32_t request, std::vector<int32_t>& sources)
        : self(processor), centre(chunk), centreGeneration(chunk.Generation()), inc(request), queue(sources) {
        using L = Chunk::Link;
        chunks[1][1] = &chunk;
        chunks[0][1] = chunk.LiveLink(L::Left);
        chunks[2][1] = chunk.LiveLink(L::Right);
        chunks[1][0] = chunk.LiveLink(L::Back);
        chunks[1][2] = chunk.LiveLink(L::Forward);
        chunks[0][0] = chunk.LiveLink(L::BackLeft);
        chunks[2][0] = chunk.LiveLink(L::BackRight);
        chunks[0][2] = chunk.LiveLink(L::ForwardLeft);
        chunks[2][2] = chunk.LiveLink(L::ForwardRight);
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) generations[i][j] = chunks[i][j] ? chunks[i][j]->Generation() : 0;
        }
    }

    bool Stopped() const { return self.Increment() > inc || centre.Generation() != centreGeneration; }

    Chunk* At(int x, int z) const { return chunks[(x + 16) >> 4][(z + 16) >> 4]; }

    uint8_t Light(int x, int y, int z) const {
        const Chunk* c = At(x, z);
        return c ? c->LightProcessor().Working(CellIndex(x, y, z)) : 0;
    }

    void MarkWritten(int x, int z) { written[(x + 16) >> 4][(z + 16) >> 4].set(((x & 15) << 4) | (z & 15)); }

    void SetLight(Chunk& c, int x, int y, int z, uint8_t value) {
        c.LightProcessor().SetLightDataInner(CellIndex(x, y, z), value);
        MarkWritten(x, z);
    }

    const BlockLightProperties& KindOf(const Chunk* c, int x, int y, int z) const {
        if (c == nullptr || y < 0 || y >= Chunk::SIZE_Y) return table[kVoidId];
        return table[ChunkCell::KindId(c->GetCellWord(CellIndex(x, y, z)))];
    }

    void Append(int x, int y, int z) { queue.push_back(PackPos(x, y, z)); }

    // Clears the chosen parts of a cell's working light.
    void ResetBlock(int x, int y, int z, bool sky, bool block) {
        Chunk* c = At(x, z);
        if (c == nullptr) return;
        const uint8_t old = c->LightProcessor().Working(CellIndex(x, y, z));
        uint8_t value = old;
        if (sky) value &= 0x0F;
        if (block) value &= 0xF0;
        if (value != old) SetLight(*c, x, y, z, value);
    }

    // Clears a column's light and scans it: sky falls straight down open columns, emitting blocks become
    // sources. Cells below `lowestY` are only cleared.
    void ScanColumn(Chunk& c, int x, int z, int lowestY) {
        MarkWritten(x, z);
        LightProcessor5& light = c.LightProcessor();
        int sky = 15;
        bool open = true;
        const int h = c.GetHeight(x & 15, z & 15, false);
        const int base = CellIndex(x, 0, z);
        uint64_t below = c.GetCellWord(base + (Chunk::SIZE_Y - 1) * 256);
        for (int y = Chunk::SIZE_Y - 1; y >= lowestY; --y) {
            const int index = base + y * 256;
            const BlockLightProperties& kind = table[ChunkCell::KindId(below)];
            below = y > 0 ? c.GetCellWord(index - 256) : 0;
            const bool source = kind.lightLevel > 0;
            int value = kind.lightLevel;
            if (!open || (y <= h && !kind.PassableForSky())) {
                light.SetLightDataInner(index, static_cast<uint8_t>(value));
                if (source) Append(x, y, z);
                continue;
            }
            sky = std::max(0, sky - kind.skyReduction);
            value |= sky << 4;
            light.SetLightDataInner(index, static_cast<uint8_t>(value));
            // Below the bottom there is no cell, which reads as Void: passable here.
            const bool belowPassable = y == 0 || table[ChunkCell::KindId(below)].PassableForSky();
            if (belowPassable) {
                if (source) Append(x, y, z);
            } else {
                Append(x, y, z);
                open = false;
            }
        }
        for (int y = lowestY - 1; y >= 0; --y) light.SetLightDataInner(base + y * 256, 0);
    }

    bool HasDarkerSide(int x, int y, int z, int sky) const {
        constexpr int kSides[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
        for (const auto& s : kSides) {
            const int nx = x + s[0];
            const int nz = z + s[1];
            const int other = (nx < kMinXZ || nx > kMaxXZ || nz < kMinXZ || nz > kMaxXZ)
                                  ? 0
                                  : LightData::GetSkyLight(Light(nx, y, nz));
            if (other < sky) return true;
        }
        return false;
    }

    // The highest y of a column whose sky light is below 15 (a missing column counts as dark throughout).
    int LowSkyTop(int x, int z) {
        if (x < kMinXZ || x > kMaxXZ || z < kMinXZ || z > kMaxXZ) return Chunk::SIZE_Y - 1;
        int16_t& cached = lowSkyTop[x + 16][z + 16];
        if (cached != kUnknownTop) return cached;
        const Chunk* c = At(x, z);
        int y = Chunk::SIZE_Y - 1;
        if (c != nullptr) {
            const LightProcessor5& light = c->LightProcessor();
            while (y >= 0 && (light.Working(CellIndex(x, y, z)) >> 4) == 15) --y;
        }
        cached = static_cast<int16_t>(y);
        return y;
    }

    void ForgetLowSkyTops() {
        for (auto& row : lowSkyTop) row.fill(kUnknownTop);
    }

    // Cells whose sky light can flow to a darker side start the spread; above every side's full sky there
    // are none.
    void SeedColumn(int x, int z, bool outerRing) {
        const Chunk* c = At(x, z);
        if (c == nullptr) return;
        int top = LowSkyTop(x, z);
        top = std::max(
            {top, LowSkyTop(x + 1, z), LowSkyTop(x - 1, z), LowSkyTop(x, z + 1), LowSkyTop(x, z - 1)});
        if (outerRing) top = Chunk::SIZE_Y - 1;
        for (int y = top; y >= 0; --y) {
            const uint8_t light = c->LightProcessor().Working(CellIndex(x, y, z));
            // Light from sources beyond the recomputed area flows back in from the first ring outside it.
            if (outerRing && LightData::GetBlockLight(light) > 1) {
                Append(x, y, z);
                continue;
            }
            const int sky = LightData::GetSkyLight(light);
            if (sky == 0 || !KindOf(c, x, y, z).PassableForSky()) continue;  // no side is darker than 0
            if (HasDarkerSide(x, y, z, sky)) Append(x, y, z);
        }
    }

    bool PrepareSources(const std::vector<RemovedLight>& removed) {
        queue.clear();
        // Interior columns lie wholly in this chunk.
        for (int x = 1; x <= 14; ++x) {
            for (int z = 1; z <= 14; ++z) {
                ScanColumn(centre, x, z, 1);
            }
        }
        if (Stopped()) return false;
        ForgetLowSkyTops();
        for (int x = 1; x <= 14; ++x) {
            for (int z = 1; z <= 14; ++z) SeedColumn(x, z, false);
        }
        for (int x = -d; x <= 15 + d; ++x) {
            for (int z = -d; z <= 15 + d; ++z) {
                if (IsInterior(x, z) || ColumnDistance(x, z) > d) continue;
                Chunk* c = At(x, z);
                if (c == nullptr) continue;
                ScanColumn(*c, x, z, 0);
            }
        }
        if (Stopped()) return false;
        ForgetLowSkyTops();
        for (int x = -d - 1; x <= 16 + d; ++x) {
            for (int z = -d - 1; z <= 16 + d; ++z) {
                const int dist = ColumnDistance(x, z);
                if (IsInterior(x, z) || dist > d + 1) continue;
                SeedColumn(x, z, dist == d + 1);
            }
        }
        for (const RemovedLight& entry : removed) ClearRemovedLight(entry);
        return !Stopped();
    }

    // Cells that a removed emitter lit beyond the recomputed area lose that light; the ring at its full
    // reach keeps its light and may flow back.
    void ClearRemovedLight(const RemovedLight& entry) {
        const int reach = entry.level;
        const Vector3i& o = entry.localPos;
        for (int dx = -reach; dx <= reach; ++dx) {
            const int restX = reach - std::abs(dx);
            for (int dz = -restX; dz <= restX; ++dz) {
                const int restZ = restX - std::abs(dz);
                const int x = o.x + dx;
                const int z = o.z + dz;
                if (x < kMinXZ || x > kMaxXZ || z < kMinXZ || z > kMaxXZ) continue;
                if (ColumnDistance(x, z) <= d) continue;
                Chunk* c = At(x, z);
                for (int dy = -restZ; dy <= restZ; ++dy) {
                    const int y = o.y + dy;
                    const int distance = std::abs(dx) + std::abs(dy) + std::abs(dz);
                    if (y < 1 || y >= Chunk::SIZE_Y || distance == 0) continue;
                    if (distance == reach) {
                        Append(x, y, z);
                        continue;
                    }
                    ResetBlock(x, y, z, false, true);
                    if (c == nullptr) continue;
                    const uint8_t level = KindOf(c, x, y, z).lightLevel;
                    if (level > 0) {
                        const int index = CellIndex(x, y, z);
                        const uint8_t light = c->LightProcessor().Working(index);
                        SetLight(*c, x, y, z, static_cast<uint8_t>((light & 0xF0) | level));
                        Append(x, y, z);
                    }
                }
            }
        }
    }

    // One step of the spread from s along (vx, vy, vz); true when the cell reached got brighter.
    bool Compute(int sx, int sy, int sz, int vx, int vy, int vz) {
        const int x = sx + vx;
        const int y = sy + vy;
        const int z = sz + vz;
        if (x < kMinXZ || x > kMaxXZ || z < kMinXZ || z > kMaxXZ || y < 0 || y >= Chunk::SIZE_Y) return false;
        const uint8_t src = Light(sx, sy, sz);
        const int srcSky = LightData::GetSkyLight(src);
        const int srcBlock = LightData::GetBlockLight(src);
        if (ColumnDistance(x, z) > kMaxSpreadDistance || std::max(srcSky, srcBlock) < 1) return false;
        Chunk* c = At(x, z);
        if (c == nullptr) return false;  // writes to missing cells are dropped
        const BlockLightProperties& t = KindOf(c, x, y, z);
        int block =
            (t.blockReduction > 0 || t.transparentForLight) ? srcBlock - t.blockReduction - blockStep : 0;
        if (block < t.lightLevel) block = t.lightLevel;
        const int sky = (t.skyReduction > 0 || t.transparentForLight) ? srcSky - t.skyReduction - skyStep : 0;
        const int index = CellIndex(x, y, z);
        const uint8_t cur = c->LightProcessor().Working(index);
        uint8_t next = cur;
        if (block >= 1 && LightData::GetBlockLight(cur) < block)
            next = static_cast<uint8_t>((next & 0xF0) | block);
        if (sky >= 1 && LightData::GetSkyLight(cur) < sky)
            next = static_cast<uint8_t>((next & 0x0F) | (sky << 4));
        if (next == cur) return false;
        c->LightProcessor().SetLightDataInner(index, next);
        MarkWritten(x, z);
        return true;
    }

    bool Spread() {
        static constexpr int kDirections[6][3] = {{1, 0, 0},  {-1, 0, 0}, {0, 0, 1},
                                                  {0, 0, -1}, {0, 1, 0},  {0, -1, 0}};
        for (size_t head = 0; head < queue.size(); ++head) {
            if ((head & 255) == 0 && Stopped()) return false;
            const int32_t packed = queue[head];
            const int sx = (packed & 63) - 16;
            const int sz = ((packed >> 6) & 63) - 16;
            const int sy = packed >> 12;
            for (const auto& v : kDirections) {
                if (Compute(sx, sy, sz, v[0], v[1], v[2])) Append(sx + v[0], sy + v[1], sz + v[2]);
            }
        }
        return !Stopped();
    }

    // Copies the working light of every chunk whose light changed into its published copy and marks the
    // chunklets that must refresh their vertex light: the changed one, the one above or below a changed
    // layer at a chunklet border, and the side neighbour's for a changed cell on the chunk's face.
    void Publish() {
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                Chunk* c = chunks[i][j];
                if (c == nullptr || c->Generation() != generations[i][j] || c->IsCached()) continue;
                if (written[i][j].any()) MakeLightCopy(*c, written[i][j]);
            }
        }
    }

    static void MakeLightCopy(Chunk& c, const std::bitset<256>& columns) {
        LightProcessor5& light = c.LightProcessor();
        uint8_t own = 0;
        std::array<uint8_t, 4> sides{};  // Right, Left, Forward, Back
        std::vector<Vector3i> lit;       // mushrooms whose block light changed
        for (int column = 0; column < 256; ++column) {
            if (!columns.test(static_cast<size_t>(column))) continue;
            const int x = column >> 4;
            const int z = column & 15;
            uint8_t changed = 0;  // chunklets with a changed cell
            uint8_t edges = 0;    // chunklets whose bottom or top layer changed, by the one across it
            for (int y = 0; y < Chunk::SIZE_Y; ++y) {
                const int index = CellIndex(x, y, z);
                const uint8_t w = light.Working(index);
                const uint8_t was = light.Published(index);
                if (w == was) continue;
                light.SetLightDataInner(index, w, true);
                if (((w ^ was) & 0x0F) != 0) {
                    const ItemId id = c.GetBlockUnsafe(index).GetItemId();
                    if (id == ItemId::Brown_Mushroom || id == ItemId::Red_Mushroom) lit.push_back({x, y, z});
                }
                const int k = y >> 4;
                const int r = y & 15;
                changed |= static_cast<uint8_t>(1u << k);
                if (r == 0 && y > 15) edges |= static_cast<uint8_t>(1u << (k - 1));
                if (r == 15 && y <= 111) edges |= static_cast<uint8_t>(1u << (k + 1));
            }
            light.MarkPublished(column);
            own |= changed | edges;
            if (x == 15) sides[0] |= changed;
            if (x == 0) sides[1] |= changed;
            if (z == 15) sides[2] |= changed;
            if (z == 0) sides[3] |= changed;
        }
        MarkChunklets(&c, own);
        for (const Vector3i& cell : lit) c.GetWorld().RaiseMushroomLit(c, cell);
        using L = Chunk::Link;
        constexpr L kSides[4] = {L::Right, L::Left, L::Forward, L::Back};
        for (int n = 0; n < 4; ++n) {
            if (sides[n] != 0) MarkChunklets(c.LiveLink(kSides[n]), sides[n]);
        }
    }

    static void MarkChunklets(Chunk* c, uint8_t mask) {
        if (c == nullptr) return;
        for (int k = 0; k < Chunk::CHUNKLET_COUNT; ++k) {
            if (mask & (1u << k)) c->GetChunklet(k).SetChunkletDirty();
        }
    }
};

}  // namespace

bool ReferenceLight(Chunk& chunk, int32_t inc, const std::vector<RemovedLight>& removed) {
    std::vector<int32_t> sources;
    sources.reserve(1 << 16);
    Area area(chunk.LightProcessor(), chunk, inc, sources);
    if (area.Stopped()) return false;
    if (!area.PrepareSources(removed)) return false;
    if (!area.Spread()) return false;
    area.Publish();
    return true;
}

}  // namespace vm::test
