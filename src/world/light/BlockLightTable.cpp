#include "world/light/BlockLightTable.h"

#include "blocks/Block.h"
#include "blocks/BlockData.h"

namespace vm {

const BlockLightTable& BlockLightTable::Instance() {
    static const BlockLightTable table;
    return table;
}

BlockLightTable::BlockLightTable() {
    for (int id = 0; id < 256; ++id) {
        const Block& block = BlockData(static_cast<ItemId>(id), 0).GetBlock();
        BlockLightProperties& row = _rows[id];
        row.lightLevel = static_cast<uint8_t>(block.LightLevel() & 15);
        row.skyReduction = block.SkyLightReduction();
        row.blockReduction = block.BlockLightReduction();
        row.transparentForLight = block.IsTransparentForLight();
        row.collider = block.IsCollider();
        row.opaqueCube = block.IsCube() && !block.IsTransparent();
    }
}

}  // namespace vm
