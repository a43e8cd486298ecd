#include "world/light/LightRecomputation.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdlib>
#include <vector>

#include "engine/base/Log.h"
#include "world/Chunk.h"
#include "world/World.h"
#include "world/light/BlockLightTable.h"
#include "world/light/LightController.h"

namespace vm {

namespace {
constexpr uint8_t kVoidId = 232;
constexpr uint8_t kAirId = 0;
constexpr int kMinXZ = -16;  // the area a run may touch: this chunk and one chunk around it
constexpr int kMaxXZ = 31;
constexpr int kMaxSpreadDistance = 14;
constexpr int16_t kUnknownTop = -2;

// Horizontal distance of a chunk-local column from the chunk's own 16 x 16 columns.
constexpr int GetInfluentialDistance(int x, int z) {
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

// A column being scanned: where it lies and how far the scan down it has come.
struct ScanState {
    int16_t x;  // chunk-local, -16..31
    int16_t z;
    uint16_t column;         // its index within its own chunk, x * 16 + z
    int16_t height;          // the top height map
    uint8_t sky = 15;        // the sky light falling down the column
    int16_t lowSkyTop = -1;  // the highest y whose sky light is below 15
    int16_t lowestLit = -1;  // the lowest y with any sky light
    uint8_t kind = 0;        // the kind id of the cell the scan reads next
};

// What the spread needs of a column.
struct SpreadColumn {
    const std::atomic<uint8_t>* light = nullptr;  // the working light of its bottom cell
    const std::atomic<uint8_t>* kinds = nullptr;  // the kind id of its bottom cell
    LightProcessor5* processor = nullptr;         // set only where the spread may write
    std::bitset<256>* written = nullptr;
    int column = 0;  // its index within its own chunk
};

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
    // Per column, the lowest y with sky light once the column is scanned (kUnknownTop before): below it
    // no cell can seed the sky's spread.
    std::array<std::array<int16_t, 48>, 48> lowestLit{};
    // Per column, whether the spread may write into it: it exists and lies within reach of the chunk.
    std::array<std::array<bool, 48>, 48> reachable{};
    // Per chunk of the area, its working light (null for a missing chunk), and per column the working
    // light of its bottom cell: a cell y above it lies y * 256 further on.
    std::array<std::array<const std::atomic<uint8_t>*, 3>, 3> working{};
    std::array<std::array<const std::atomic<uint8_t>*, 48>, 48> columnLight{};
    // What the spread needs of each column, on a grid one column wider on every side than the area so
    // that a side of any column of the area is on it: the side columns outside are never writable.
    static constexpr int kGridSide = 50;
    static constexpr int GridIndex(int x, int z) { return (x + 17) * kGridSide + (z + 17); }
    std::vector<SpreadColumn>& grid;  // kept by the thread between runs: it is too large for a stack
    // The columns each chunk of the area has scanned.
    std::array<std::array<std::vector<ScanState>, 3>, 3> scans{};
    std::vector<uint16_t> scratchOpen;
    std::vector<uint16_t> scratchClosed;
    std::vector<uint16_t> scratchAir;
    // Air gives no light, takes none from the sky and lets it through: a run of it down a column under
    // full sky is lit the same all the way, which the scan can take without asking the table each cell.
    const bool airIsClear =
        table[kAirId].lightLevel == 0 && table[kAirId].skyReduction == 0 && table[kAirId].PassableForSky();

    Area(LightProcessor5& processor, Chunk& chunk, int32_t request, std::vector<int32_t>& sources,
         std::vector<SpreadColumn>& spreadGrid)
        : self(processor),
          centre(chunk),
          centreGeneration(chunk.Generation()),
          inc(request),
          queue(sources),
          grid(spreadGrid) {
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
        for (int x = kMinXZ; x <= kMaxXZ; ++x) {
            for (int z = kMinXZ; z <= kMaxXZ; ++z) {
                reachable[x + 16][z + 16] =
                    At(x, z) != nullptr && GetInfluentialDistance(x, z) <= kMaxSpreadDistance;
                lowestLit[x + 16][z + 16] = kUnknownTop;
            }
        }
    }

    bool Stopped() const { return self.Increment() > inc || centre.Generation() != centreGeneration; }

    Chunk* At(int x, int z) const { return chunks[(x + 16) >> 4][(z + 16) >> 4]; }

    /// Once the chunks' working light is known.
    void FindColumns() {
        grid.assign(kGridSide * kGridSide, SpreadColumn{});
        for (int x = kMinXZ; x <= kMaxXZ; ++x) {
            for (int z = kMinXZ; z <= kMaxXZ; ++z) {
                const std::atomic<uint8_t>* light = working[(x + 16) >> 4][(z + 16) >> 4];
                columnLight[x + 16][z + 16] = light ? light + CellIndex(x, 0, z) : nullptr;
                SpreadColumn& g = grid[GridIndex(x, z)];
                g.column = CellIndex(x, 0, z);
                if (Chunk* c = At(x, z); c != nullptr && reachable[x + 16][z + 16]) {
                    g.light = columnLight[x + 16][z + 16];
                    g.kinds = c->KindIds() + g.column;
                    g.processor = &c->LightProcessor();
                    g.written = &written[(x + 16) >> 4][(z + 16) >> 4];
                }
            }
        }
    }

    uint8_t Light(int x, int y, int z) const {
        const std::atomic<uint8_t>* column = columnLight[x + 16][z + 16];
        return column ? column[y << 8].load(std::memory_order_relaxed) : 0;
    }

    void MarkWritten(int x, int z) { written[(x + 16) >> 4][(z + 16) >> 4].set(((x & 15) << 4) | (z & 15)); }

    void SetLightData(Chunk& c, int x, int y, int z, uint8_t value) {
        c.LightProcessor().SetLightDataInner(CellIndex(x, y, z), value);
        MarkWritten(x, z);
    }

    const BlockLightProperties& KindOf(const Chunk* c, int x, int y, int z) const {
        if (c == nullptr || y < 0 || y >= Chunk::SIZE_Y) return table[kVoidId];
        return table[c->KindIds()[CellIndex(x, y, z)].load(std::memory_order_relaxed)];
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
        if (value != old) SetLightData(*c, x, y, z, value);
    }

    // Clears the light of a chunk's listed columns and scans them, one layer at a time from the top so
    // that each layer's cells are read side by side: sky falls straight down open columns, emitting blocks
    // become sources. Cells below `lowestY` are only cleared. A cell is written only when its light changes.
    void ScanColumns(Chunk& c, const std::atomic<uint8_t>* light, std::vector<ScanState>& columns,
                     int lowestY) {
        LightProcessor5& processor = c.LightProcessor();
        const std::atomic<uint8_t>* kinds = c.KindIds();
        // Held here, not reached through `this`: the light stores below could otherwise alias them.
        const BlockLightTable& rows = table;
        std::vector<int32_t>& sources = queue;
        auto kindAt = [&](int index) { return kinds[index].load(std::memory_order_relaxed); };
        const int originX = columns.empty() ? 0 : columns.front().x & ~15;
        const int originZ = columns.empty() ? 0 : columns.front().z & ~15;
        std::vector<uint16_t>& open = scratchOpen;
        std::vector<uint16_t>& air = scratchAir;        // open columns going down through air
        std::vector<uint16_t>& closed = scratchClosed;  // in-chunk column indices
        open.clear();
        air.clear();
        closed.clear();
        for (std::size_t i = 0; i < columns.size(); ++i) {
            ScanState& s = columns[i];
            MarkWritten(s.x, s.z);
            s.height = static_cast<int16_t>(c.GetHeight(s.x & 15, s.z & 15, false));
            s.kind = kindAt(((Chunk::SIZE_Y - 1) << 8) + s.column);
            (airIsClear && s.kind == kAirId ? air : open).push_back(static_cast<uint16_t>(i));
        }
        auto write = [&](int index, int value) {
            if (light[index].load(std::memory_order_relaxed) != value)
                processor.SetLightDataInner(index, static_cast<uint8_t>(value));
        };
        for (int y = Chunk::SIZE_Y - 1; y >= lowestY; --y) {
            const int layer = y << 8;
            // Closed columns: below their first opaque cell only emitting blocks give light.
            for (const uint16_t column : closed) {
                const int index = layer + column;
                const int level = rows[kindAt(index)].lightLevel;
                if (level > 0)
                    sources.push_back(PackPos(originX + (column >> 4), y, originZ + (column & 15)));
                write(index, level);
            }
            for (std::size_t k = 0; k < open.size();) {
                ScanState& s = columns[open[k]];
                const int index = layer + s.column;
                const BlockLightProperties& kind = rows[s.kind];
                // The cell below is the one this column reads next.
                const uint8_t below = y > 0 ? kindAt(index - 256) : kVoidId;
                s.kind = below;
                const bool source = kind.lightLevel > 0;
                int value = kind.lightLevel;
                bool closes = false;
                if (y <= s.height && !kind.PassableForSky()) {
                    // An opaque top cell shades nothing below it: the column stays open.
                    if (source) sources.push_back(PackPos(s.x, y, s.z));
                    if (s.lowSkyTop < 0) s.lowSkyTop = static_cast<int16_t>(y);
                } else {
                    s.sky = static_cast<uint8_t>(std::max(0, s.sky - kind.skyReduction));
                    value |= s.sky << 4;
                    if (s.sky < 15 && s.lowSkyTop < 0) s.lowSkyTop = static_cast<int16_t>(y);
                    if (s.sky > 0) s.lowestLit = static_cast<int16_t>(y);
                    // Below the bottom there is no cell, which reads as Void: passable here.
                    if (y == 0 || rows[below].PassableForSky()) {
                        if (source) sources.push_back(PackPos(s.x, y, s.z));
                    } else {
                        sources.push_back(PackPos(s.x, y, s.z));
                        closes = true;
                        // The cell below is the first without sky light.
                        if (s.lowSkyTop < 0 && y > 0) s.lowSkyTop = static_cast<int16_t>(y - 1);
                    }
                }
                write(index, value);
                if (closes) {
                    closed.push_back(s.column);
                    open[k] = open.back();
                    open.pop_back();
                } else {
                    ++k;
                }
            }
            // Air under full sky: full sky, no block light, and the sky goes on down while air follows.
            for (std::size_t k = 0; k < air.size();) {
                const int index = layer + columns[air[k]].column;
                write(index, 0xF0);
                const uint8_t below = y > 0 ? kindAt(index - 256) : kVoidId;
                if (below == kAirId) {
                    ++k;
                    continue;
                }
                ScanState& s = columns[air[k]];
                s.lowestLit = static_cast<int16_t>(y);
                s.kind = below;
                // Below the bottom there is no cell, which reads as Void: passable here.
                if (y == 0 || rows[below].PassableForSky()) {
                    open.push_back(air[k]);
                } else {
                    sources.push_back(PackPos(s.x, y, s.z));
                    // The cell below is the first without sky light.
                    if (s.lowSkyTop < 0) s.lowSkyTop = static_cast<int16_t>(y - 1);
                    closed.push_back(s.column);
                }
                air[k] = air.back();
                air.pop_back();
            }
        }
        for (const uint16_t i : air) columns[i].lowestLit = static_cast<int16_t>(lowestY);
        // Below the lowest scanned layer every cell is dark.
        for (int y = lowestY - 1; y >= 0; --y) {
            for (ScanState& s : columns) {
                if (s.lowSkyTop < 0) s.lowSkyTop = static_cast<int16_t>(y);
                write((y << 8) + s.column, 0);
            }
        }
    }

    // What a scan learnt of its columns, for the seeding that follows it.
    void KeepScanned(const std::vector<ScanState>& columns) {
        for (const ScanState& s : columns) {
            lowSkyTop[s.x + 16][s.z + 16] = s.lowSkyTop;
            lowestLit[s.x + 16][s.z + 16] = s.lowestLit;
        }
    }

    static ScanState StateOf(int x, int z) {
        ScanState s{};
        s.x = static_cast<int16_t>(x);
        s.z = static_cast<int16_t>(z);
        s.column = static_cast<uint16_t>(((x & 15) << 4) | (z & 15));
        return s;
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
        const std::atomic<uint8_t>* light = columnLight[x + 16][z + 16];
        int y = Chunk::SIZE_Y - 1;
        if (light != nullptr) {
            while (y >= 0 && (light[y << 8].load(std::memory_order_relaxed) >> 4) == 15) --y;
        }
        cached = static_cast<int16_t>(y);
        return y;
    }

    void ForgetLowSkyTops() {
        for (auto& row : lowSkyTop) row.fill(kUnknownTop);
    }

    // Cells whose sky light can flow to a darker side start the spread; above every side's full sky there
    // are none, and in a scanned column none below its lowest sky light. On the first ring outside the
    // recomputed area every cell with block light above 1 starts it too: light from sources beyond the
    // area flows back in from there.
    void SeedColumn(int x, int z, bool outerRing) {
        const Chunk* c = At(x, z);
        if (c == nullptr) return;
        const std::atomic<uint8_t>* light = columnLight[x + 16][z + 16];
        int top = LowSkyTop(x, z);
        top = std::max(
            {top, LowSkyTop(x + 1, z), LowSkyTop(x - 1, z), LowSkyTop(x, z + 1), LowSkyTop(x, z - 1)});
        if (outerRing) {
            for (int y = Chunk::SIZE_Y - 1; y > top; --y) {
                if (LightData::GetBlockLight(light[y << 8].load(std::memory_order_relaxed)) > 1)
                    Append(x, y, z);
            }
        }
        int bottom = 0;
        if (const int lit = lowestLit[x + 16][z + 16]; !outerRing && lit != kUnknownTop) {
            if (lit < 0) return;  // no sky light anywhere in it
            bottom = lit;
        }
        for (int y = top; y >= bottom; --y) {
            const uint8_t cell = light[y << 8].load(std::memory_order_relaxed);
            if (outerRing && LightData::GetBlockLight(cell) > 1) {
                Append(x, y, z);
                continue;
            }
            const int sky = LightData::GetSkyLight(cell);
            if (sky == 0 || !KindOf(c, x, y, z).PassableForSky()) continue;  // no side is darker than 0
            if (HasDarkerSide(x, y, z, sky)) Append(x, y, z);
        }
    }

    bool PrepareSources(const std::vector<RemovedLight>& removed) {
        queue.clear();
        // Interior columns lie wholly in this chunk.
        std::vector<ScanState>& interior = scans[1][1];
        interior.clear();
        for (int x = 1; x <= 14; ++x) {
            for (int z = 1; z <= 14; ++z) interior.push_back(StateOf(x, z));
        }
        ScanColumns(centre, working[1][1], interior, 1);
        if (Stopped()) return false;
        ForgetLowSkyTops();
        KeepScanned(interior);
        for (int x = 1; x <= 14; ++x) {
            for (int z = 1; z <= 14; ++z) SeedColumn(x, z, false);
        }
        for (auto& row : scans) {
            for (auto& list : row) list.clear();
        }
        for (int x = -d; x <= 15 + d; ++x) {
            for (int z = -d; z <= 15 + d; ++z) {
                if (IsInterior(x, z) || GetInfluentialDistance(x, z) > d || At(x, z) == nullptr) continue;
                scans[(x + 16) >> 4][(z + 16) >> 4].push_back(StateOf(x, z));
            }
        }
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                if (!scans[i][j].empty()) ScanColumns(*chunks[i][j], working[i][j], scans[i][j], 0);
            }
        }
        if (Stopped()) return false;
        ForgetLowSkyTops();
        KeepScanned(interior);
        for (const auto& row : scans) {
            for (const auto& list : row) KeepScanned(list);
        }
        for (int x = -d - 1; x <= 16 + d; ++x) {
            for (int z = -d - 1; z <= 16 + d; ++z) {
                const int dist = GetInfluentialDistance(x, z);
                if (IsInterior(x, z) || dist > d + 1) continue;
                SeedColumn(x, z, dist == d + 1);
            }
        }
        for (const RemovedLight& entry : removed) AddAffectedBlockToDict(entry);
        return !Stopped();
    }

    // Cells that a removed emitter lit beyond the recomputed area lose that light; the ring at its full
    // reach keeps its light and may flow back.
    void AddAffectedBlockToDict(const RemovedLight& entry) {
        const int reach = entry.level;
        const Vector3i& o = entry.localPos;
        for (int dx = -reach; dx <= reach; ++dx) {
            const int restX = reach - std::abs(dx);
            for (int dz = -restX; dz <= restX; ++dz) {
                const int restZ = restX - std::abs(dz);
                const int x = o.x + dx;
                const int z = o.z + dz;
                if (x < kMinXZ || x > kMaxXZ || z < kMinXZ || z > kMaxXZ) continue;
                if (GetInfluentialDistance(x, z) <= d) continue;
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
                        SetLightData(*c, x, y, z, static_cast<uint8_t>((light & 0xF0) | level));
                        Append(x, y, z);
                    }
                }
            }
        }
    }

    // The spread: each cell taken from the queue lends its light to its six sides, which keep whichever of
    // their sky and block light is brighter; a side that got brighter joins the queue. Values only rise,
    // so the result does not depend on the order the queue is worked in.
    bool Spread() {
        // The six sides in the order they are lent to: +x, -x, +z, -z, up, down; as steps on the grid,
        // in cells up and in the packed position.
        struct Side {
            int grid;
            int dy;
            int32_t packed;
        };
        static constexpr Side kSides[6] = {{kGridSide, 0, 1}, {-kGridSide, 0, -1}, {1, 0, 64},
                                           {-1, 0, -64},      {0, 1, 1 << 12},     {0, -1, -(1 << 12)}};
        const BlockLightTable& rows = table;
        std::vector<int32_t>& entries = queue;
        const int blockCost = blockStep;
        const int skyCost = skyStep;
        for (size_t head = 0; head < entries.size(); ++head) {
            // A newer request ends the run within one step: before each entry and before each side.
            if (Stopped()) return false;
            const int32_t packed = entries[head];
            const int sx = (packed & 63) - 16;
            const int sz = ((packed >> 6) & 63) - 16;
            const int sy = packed >> 12;
            const uint8_t src = Light(sx, sy, sz);
            const int srcSky = LightData::GetSkyLight(src);
            const int srcBlock = LightData::GetBlockLight(src);
            if (std::max(srcSky, srcBlock) < 1) continue;
            const int from = GridIndex(sx, sz);
            for (const Side& side : kSides) {
                if (Stopped()) return false;
                const int y = sy + side.dy;
                if (y < 0 || y >= Chunk::SIZE_Y) continue;
                // Beyond reach, or a missing cell: writes to missing cells are dropped.
                const SpreadColumn& to = grid[from + side.grid];
                if (to.processor == nullptr) continue;
                if (Compute(to, y << 8, srcSky, srcBlock, rows, skyCost, blockCost))
                    entries.push_back(packed + side.packed);
            }
        }
        return !Stopped();
    }

    // One step of the spread into the cell `layer` cells up the column `to`: the cell keeps whichever of
    // its sky and block light the step makes brighter. Whether it got brighter, and so spreads on.
    static bool Compute(const SpreadColumn& to, int layer, int srcSky, int srcBlock,
                        const BlockLightTable& rows, int skyCost, int blockCost) {
        const BlockLightProperties& t = rows[to.kinds[layer].load(std::memory_order_relaxed)];
        int block =
            (t.blockReduction > 0 || t.transparentForLight) ? srcBlock - t.blockReduction - blockCost : 0;
        if (block < t.lightLevel) block = t.lightLevel;
        const int sky = (t.skyReduction > 0 || t.transparentForLight) ? srcSky - t.skyReduction - skyCost : 0;
        const uint8_t cur = to.light[layer].load(std::memory_order_relaxed);
        uint8_t next = cur;
        if (block >= 1 && LightData::GetBlockLight(cur) < block)
            next = static_cast<uint8_t>((next & 0xF0) | block);
        if (sky >= 1 && LightData::GetSkyLight(cur) < sky)
            next = static_cast<uint8_t>((next & 0x0F) | (sky << 4));
        if (next == cur) return false;
        to.processor->SetLightDataInner(to.column + layer, next);
        to.written->set(static_cast<size_t>(to.column));
        return true;
    }

    // Copies the working light of every chunk whose light changed into its published copy and marks the
    // chunklets that must refresh their vertex light: every chunklet whose mesh reads a changed cell. A
    // chunklet's mesh reads one cell beyond it on every side, corners included: so the changed one, the
    // one above or below a changed layer at a chunklet border, and the same for the side neighbour across
    // a changed cell on the chunk's face and for the corner neighbour across a changed corner column.
    void UpdateAffectedNeighbours() {
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                Chunk* c = chunks[i][j];
                if (c == nullptr || c->Generation() != generations[i][j] || c->IsCached()) continue;
                // A column whose working light was not written since it was last published holds nothing new.
                std::bitset<256> copy;
                for (int column = 0; column < 256; ++column) {
                    if (written[i][j].test(static_cast<size_t>(column)) &&
                        c->LightProcessor().HasUnpublished(column))
                        copy.set(static_cast<size_t>(column));
                }
                if (copy.any()) MakeLightCopy(*c, copy);
            }
        }
    }

    void MakeLightCopy(Chunk& c, const std::bitset<256>& columns) {
        engine::LogInfo("[LightProcessor5] - MakeLightCopy");
        LightProcessor5& light = c.LightProcessor();
        uint8_t own = 0;
        std::array<uint8_t, 4> sides{};    // Right, Left, Forward, Back
        std::array<uint8_t, 4> corners{};  // ForwardRight, ForwardLeft, BackRight, BackLeft
        std::vector<Vector3i> lit;         // mushrooms whose block light changed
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
            const uint8_t read = changed | edges;
            own |= read;
            if (x == 15) sides[0] |= read;
            if (x == 0) sides[1] |= read;
            if (z == 15) sides[2] |= read;
            if (z == 0) sides[3] |= read;
            if (x == 15 && z == 15) corners[0] |= read;
            if (x == 0 && z == 15) corners[1] |= read;
            if (x == 15 && z == 0) corners[2] |= read;
            if (x == 0 && z == 0) corners[3] |= read;
        }
        const Vector2i o = c.Origin();
        AddChunkletForUpdate(o, own);
        for (const Vector3i& cell : lit) c.GetWorld().RaiseMushroomLit(c, cell);
        // Right, Left, Forward, Back; then ForwardRight, ForwardLeft, BackRight, BackLeft.
        constexpr int kSideSteps[4][2] = {{16, 0}, {-16, 0}, {0, 16}, {0, -16}};
        constexpr int kCornerSteps[4][2] = {{16, 16}, {-16, 16}, {16, -16}, {-16, -16}};
        for (int n = 0; n < 4; ++n) {
            AddChunkletForUpdate({o.x + kSideSteps[n][0], o.z + kSideSteps[n][1]}, sides[n]);
            AddChunkletForUpdate({o.x + kCornerSteps[n][0], o.z + kCornerSteps[n][1]}, corners[n]);
        }
    }

    // The marks are kept by the run's own processor, by neighbour code, until the run has published.
    void AddChunkletForUpdate(const Vector2i& chunkPos, uint8_t mask) {
        for (int k = 0; k < Chunk::CHUNKLET_COUNT; ++k) {
            if (mask & (1u << k)) self.AddChunkletForUpdate(chunkPos, k);
        }
    }
};

}  // namespace

bool LightRecomputation::Run(LightProcessor5& processor, int32_t inc,
                             const std::vector<RemovedLight>& removed) {
    thread_local std::vector<int32_t> sources;
    if (sources.capacity() == 0) sources.reserve(1 << 16);
    thread_local std::vector<SpreadColumn> grid;
    Area area(processor, processor._chunk, inc, sources, grid);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if (Chunk* c = area.chunks[i][j]) area.working[i][j] = &c->LightProcessor()._light[0];
        }
    }
    area.FindColumns();
    if (area.Stopped()) return false;
    if (!area.PrepareSources(removed)) return false;
    if (!area.Spread()) return false;
    area.UpdateAffectedNeighbours();
    processor.MarkChunkletsForUpdate();
    return true;
}

}  // namespace vm
