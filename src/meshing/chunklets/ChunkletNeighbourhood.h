#pragma once

#include <array>
#include <cstdint>

#include "blocks/BlockData.h"

namespace vm {

/// Which world's light curve turns light levels into vertex intensities.
enum class LightCurve : std::uint8_t { Upper = 0, Lower = 1 };

/// The cells and light around one chunklet, copied so that meshing needs no lock.
/// It covers chunk-local x and z from -1 to 16 and chunklet-local y from -1 to 16, so every cell
/// that a face test, a liquid corner or a top-face light sample reads lies inside it. Whoever meshes
/// owns it and fills it on the meshing thread; a missing neighbour reads as void and unlit.
class ChunkletNeighbourhood {
  public:
    static constexpr int kSide = 18;
    static constexpr int kCount = kSide * kSide * kSide;
    static constexpr int kChunkletCount = 8;
    static constexpr int kChunkletHeight = 16;
    static constexpr int kStrideZ = 1;
    static constexpr int kStrideX = kSide;
    static constexpr int kStrideY = kSide * kSide;

    /// x and z chunk-local, y chunklet-local, each from -1 to 16.
    static constexpr int Index(int x, int y, int z) { return ((y + 1) * kSide + (x + 1)) * kSide + (z + 1); }
    static constexpr bool Inside(int x, int y, int z) {
        return x >= -1 && x <= 16 && y >= -1 && y <= 16 && z >= -1 && z <= 16;
    }

    /// Makes every cell void and unlit for chunklet `chunkletIndex` (0 bottom to 7 top); above the
    /// top chunklet lies open air. Then copy the columns that exist with CopyColumn or Set.
    void Reset(int chunkletIndex, LightCurve curve = LightCurve::Upper);

    /// Copies the overlap of one chunk column into the window. (dx, dz) names the column relative
    /// to the meshed chunk (each -1, 0 or 1); cellAt(x, y, z) and lightAt(x, y, z) read that chunk
    /// at its own local x, z (0 to 15) and column y (0 to 127).
    template <class CellAt, class LightAt>
    void CopyColumn(int dx, int dz, CellAt&& cellAt, LightAt&& lightAt) {
        const int x0 = dx < 0 ? -1 : (dx > 0 ? 16 : 0), x1 = dx < 0 ? -1 : (dx > 0 ? 16 : 15);
        const int z0 = dz < 0 ? -1 : (dz > 0 ? 16 : 0), z1 = dz < 0 ? -1 : (dz > 0 ? 16 : 15);
        const int base = BaseY();
        for (int y = -1; y <= 16; ++y) {
            const int columnY = base + y;
            if (columnY < 0 || columnY >= kChunkletCount * kChunkletHeight) continue;
            for (int x = x0; x <= x1; ++x) {
                const int sx = x - dx * 16;
                int i = Index(x, y, z0);
                for (int z = z0; z <= z1; ++z, ++i) {
                    const int sz = z - dz * 16;
                    _cells[i] = cellAt(sx, columnY, sz);
                    _light[i] = lightAt(sx, columnY, sz);
                }
            }
        }
    }

    void Set(int x, int y, int z, BlockData cell, std::uint8_t light = 0) {
        _cells[Index(x, y, z)] = cell;
        _light[Index(x, y, z)] = light;
    }
    BlockData Cell(int x, int y, int z) const { return _cells[Index(x, y, z)]; }
    /// Light byte: block light in the low four bits, sky light in the high four.
    std::uint8_t Light(int x, int y, int z) const { return _light[Index(x, y, z)]; }
    const BlockData* Cells() const { return _cells.data(); }
    const std::uint8_t* Lights() const { return _light.data(); }

    int ChunkletIndex() const { return _chunkletIndex; }
    int BaseY() const { return _chunkletIndex * kChunkletHeight; }
    bool IsTopChunklet() const { return _chunkletIndex == kChunkletCount - 1; }
    LightCurve Curve() const { return _curve; }

  private:
    std::array<BlockData, kCount> _cells{};
    std::array<std::uint8_t, kCount> _light{};
    int _chunkletIndex = 0;
    LightCurve _curve = LightCurve::Upper;
};

}  // namespace vm
