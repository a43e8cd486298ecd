/*
 * Copies the light properties of all 256 block ids out of BlockTable when Instance is first
 * called, so BlockTable must be filled before then.
 */
#include "world/light/BlockLightTable.h"

#include "blocks/BlockTable.h"

namespace vm {

const BlockLightTable& BlockLightTable::Instance() {
    static const BlockLightTable table;
    return table;
}

BlockLightTable::BlockLightTable() {
    const BlockTable& blocks = BlockTable::Get();
    for (int id = 0; id < 256; ++id) {
        const auto i = static_cast<uint8_t>(id);
        BlockLightProperties& row = _rows[id];
        // Keeps the low four bits: 15 stays 15, but 16 would become 0.
        row.lightLevel = static_cast<uint8_t>(blocks.LightLevel(i) & 15);
        row.skyReduction = blocks.SkyLightReduction(i);
        row.blockReduction = blocks.BlockLightReduction(i);
        row.transparentForLight = blocks.IsTransparentForLight(i);
        row.collider = blocks.IsCollider(i);
    }
}

}  // namespace vm
