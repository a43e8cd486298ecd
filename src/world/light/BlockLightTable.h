#pragma once

#include <array>
#include <cstdint>

namespace vm {

/// What light asks of a block kind, one flat row per block id so that the
/// hot loops read one byte per question. Built once from the block tables on first use, then only read,
/// from any thread.
struct BlockLightProperties {
    uint8_t lightLevel = 0;      // block light emitted, 0-15
    uint8_t skyReduction = 0;    // extra sky light lost entering the block
    uint8_t blockReduction = 0;  // extra block light lost entering the block
    bool transparentForLight = false;
    bool collider = true;

    /// Sky light enters it (straight down or by spreading).
    constexpr bool PassableForSky() const { return transparentForLight || skyReduction > 0; }
};

class BlockLightTable {
  public:
    /// The table of the game's block kinds.
    static const BlockLightTable& Instance();

    const BlockLightProperties& operator[](uint8_t kindId) const { return _rows[kindId]; }

  private:
    BlockLightTable();
    std::array<BlockLightProperties, 256> _rows{};
};

}  // namespace vm
