/*
 * Computes which faces of a chunklet connect through its see-through cells, then uses those masks
 * to find what the camera can see. One ComputeMask turns a chunk's cells into opacity flags for
 * the other, which floods each open region and records the face pairs it touches.
 * ChunkletVisibilityFilter later walks outward from the camera's chunklet through those pairs.
 * Masks and result share one word: the low 21 bits stay as they are and the top bit is rewritten
 * on each walk.
 */
#include "native/ChunkletVisibility.h"

#include <array>
#include <vector>

#include "blocks/BlockTable.h"
#include "world/Chunk.h"

namespace vm {

uint32_t ChunkletVisibility::ComputeMask(std::span<const uint8_t, 4096> opaque) {
    std::array<uint8_t, 4096> seen{};
    // Cells are marked seen as they are pushed, so each enters the stack at most once and 4096
    // slots cannot overflow.
    std::array<uint16_t, 4096> stack{};
    uint32_t mask = 0;
    for (int start = 0; start < 4096; ++start) {
        if (opaque[start] || seen[start]) continue;
        int faces = 0;
        int top = 0;
        stack[top++] = static_cast<uint16_t>(start);
        seen[start] = 1;
        while (top > 0) {
            const int i = stack[--top];
            const int z = i & 15;
            const int x = (i >> 4) & 15;
            const int y = i >> 8;
            if (z == 0) faces |= 1 << Back;
            if (z == 15) faces |= 1 << Front;
            if (x == 0) faces |= 1 << Left;
            if (x == 15) faces |= 1 << Right;
            if (y == 0) faces |= 1 << Bottom;
            if (y == 15) faces |= 1 << Top;
            auto visit = [&](int n) {
                if (opaque[n] || seen[n]) return;
                seen[n] = 1;
                stack[top++] = static_cast<uint16_t>(n);
            };
            if (z > 0) visit(i - 1);
            if (z < 15) visit(i + 1);
            if (x > 0) visit(i - 16);
            if (x < 15) visit(i + 16);
            if (y > 0) visit(i - 256);
            if (y < 15) visit(i + 256);
        }
        // Starting b at a sets a face's pair with itself too: a region touching Back and Left sets
        // bits 0, 2 and 11.
        for (int a = 0; a < 6; ++a) {
            if (!(faces & (1 << a))) continue;
            for (int b = a; b < 6; ++b) {
                if (faces & (1 << b)) mask |= 1u << PairBit(a, b);
            }
        }
        // With all 21 bits set, further regions cannot add anything.
        if (mask == kOpenMask) break;
    }
    return mask;
}

uint32_t ChunkletVisibility::ComputeMask(const Chunk& chunk, int chunkletIndex) {
    const BlockTable& table = BlockTable::Get();
    std::array<uint8_t, 4096> opaque{};
    const int base = chunkletIndex * 4096;
    for (int i = 0; i < 4096; ++i) {
        const uint8_t id = ChunkCell::KindId(chunk.GetCellWord(base + i));
        // Only full, non-transparent cubes block sight; any other shape counts as open.
        opaque[i] = table.IsCube(id) && !table.IsTransparent(id);
    }
    return ComputeMask(std::span<const uint8_t, 4096>(opaque));
}

void ChunkletVisibilityFilter(int32_t* masks, int worldSize, int startChunklet) {
    using namespace ChunkletVisibility;
    if (masks == nullptr || worldSize <= 0 || startChunklet < 0 || startChunklet > 7) return;
    const int count = worldSize * worldSize * 8;
    for (int i = 0; i < count; ++i)
        masks[i] = static_cast<int32_t>(static_cast<uint32_t>(masks[i]) & ~kVisibleBit);

    struct Step {
        int dx, dy, dz;
        int exit, entry;  // the face left by, and the face of the next chunklet entered by
    };
    static constexpr Step kSteps[6] = {
        {0, 0, -1, Back, Front}, {0, 0, 1, Front, Back},  {-1, 0, 0, Left, Right},
        {1, 0, 0, Right, Left},  {0, -1, 0, Bottom, Top}, {0, 1, 0, Top, Bottom},
    };
    const int centre = worldSize / 2;
    // With worldSize 5, chunklet 3 of the centre column is (2 * 5 + 2) * 8 + 3 = 99.
    auto indexOf = [&](int cx, int cz, int k) { return (cx * worldSize + cz) * 8 + k; };

    // One visit per chunklet and entry face; the start chunklet may be left by any face.
    std::vector<uint8_t> entered(static_cast<size_t>(count), 0);
    struct Node {
        int cx, cz, k, entry;
    };
    std::vector<Node> queue;
    queue.reserve(static_cast<size_t>(count));
    queue.push_back({centre, centre, startChunklet, -1});
    masks[indexOf(centre, centre, startChunklet)] |= static_cast<int32_t>(kVisibleBit);
    for (size_t head = 0; head < queue.size(); ++head) {
        // Copied, not referenced, because a push_back below may reallocate the queue: a chunklet
        // entered by several faces is queued several times.
        const Node n = queue[head];
        const uint32_t mask = static_cast<uint32_t>(masks[indexOf(n.cx, n.cz, n.k)]);
        const int offset[3] = {n.cx - centre, n.k - startChunklet, n.cz - centre};
        for (const Step& s : kSteps) {
            // Entry -1 marks the start, which skips this test. A chunklet entered by Front and
            // left by Left needs bit PairBit(1, 2) = 7.
            if (n.entry >= 0 && !(mask & (1u << PairBit(n.entry, s.exit)))) continue;
            // Never step back toward the start along an axis.
            if (offset[0] * s.dx < 0 || offset[1] * s.dy < 0 || offset[2] * s.dz < 0) continue;
            const int cx = n.cx + s.dx;
            const int cz = n.cz + s.dz;
            const int k = n.k + s.dy;
            if (cx < 0 || cx >= worldSize || cz < 0 || cz >= worldSize || k < 0 || k > 7) continue;
            const int next = indexOf(cx, cz, k);
            // Tracked per entry face, since a chunklet entered by another face may open other
            // exits.
            if (entered[static_cast<size_t>(next)] & (1u << s.entry)) continue;
            entered[static_cast<size_t>(next)] |= static_cast<uint8_t>(1u << s.entry);
            masks[next] |= static_cast<int32_t>(kVisibleBit);
            queue.push_back({cx, cz, k, s.entry});
        }
    }
}

}  // namespace vm
