#pragma once

#include <cstdint>
#include <span>

namespace vm {

class Chunk;

/// Which faces of a chunklet see each other through it, and which chunklets a camera can see through the
/// world from the chunklet it stands in. Pure functions, callable from any thread.
///
/// A visibility mask has 21 bits, one for each unordered pair of the six faces (a face with itself
/// included), row by row over the faces Back (-z), Front (+z), Left (-x), Right (+x), Bottom (-y), Top (+y):
/// bits 0-5 pair Back with Back, Front, Left, Right, Bottom, Top; bits 6-10 Front with Front ... Top; and
/// so on to bit 20, Top with Top. A pair's bit is set when one connected region of cells that do not hide
/// what lies behind them touches both faces. 0 is a closed chunklet, `kOpenMask` a fully open one.
namespace ChunkletVisibility {

enum Face : int { Back = 0, Front = 1, Left = 2, Right = 3, Bottom = 4, Top = 5 };

inline constexpr uint32_t kOpenMask = 0x1FFFFF;
inline constexpr uint32_t kVisibleBit = 0x80000000u;

/// The bit of a pair of faces, in either order.
constexpr int PairBit(int a, int b) {
    constexpr int kRowStart[6] = {0, 6, 11, 15, 18, 20};
    const int lo = a < b ? a : b;
    const int hi = a < b ? b : a;
    return kRowStart[lo] + (hi - lo);
}

/// The mask of 4096 cells, each non-zero when it hides what lies behind it, by chunklet-local index
/// z + 16 x + 256 y.
uint32_t ComputeMask(std::span<const uint8_t, 4096> opaque);

/// The mask of one chunklet of a chunk, from its cells.
uint32_t ComputeMask(const Chunk& chunk, int chunkletIndex);

}  // namespace ChunkletVisibility

/// The culling walk: `masks` holds, for the worldSize x worldSize columns centred on the camera's (column
/// (cx, cz) at ((cx x worldSize) + cz) x 8, x outer), the eight chunklet masks bottom first; a missing
/// column holds `kOpenMask`. Sets `kVisibleBit` on every chunklet reachable from chunklet `startChunklet`
/// of the centre column through open face pairs, stepping only away from the start on each axis (the way
/// every straight line of sight runs), and clears it on the others.
void ChunkletVisibilityFilter(int32_t* masks, int worldSize, int startChunklet);

}  // namespace vm
