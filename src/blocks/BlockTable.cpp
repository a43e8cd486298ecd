/*
 * Flattens the kind objects from `BlockSet` into byte-indexed arrays, once, on the first `Get`. It
 * asks for variant 0 of each id, so `Shape` handles the ripe stems itself.
 */
#include "blocks/BlockTable.h"

#include "blocks/Block.h"
#include "blocks/BlockSet.h"

namespace vm {

const BlockTable& BlockTable::Get() {
    static const BlockTable table;
    return table;
}

BlockTable::BlockTable() {
    for (int id = 0; id < 256; ++id) {
        const Block& block = BlockSet::GetBlock(static_cast<ItemId>(id), 0);
        const BlockProperties& p = block.Properties();
        // Leaf transparency follows a setting that may change after the table is built. Leaves
        // therefore get `kLeaves` instead of `kTransparent`, and the table's `IsTransparent` reads
        // the setting on each call.
        const bool leaves = dynamic_cast<const BlockLeaves*>(&block) != nullptr;
        _flags[id] = static_cast<std::uint8_t>(
            (block.IsCube() ? kCube : 0) | (block.IsCollider() ? kCollider : 0) |
            (!leaves && block.IsTransparent() ? kTransparent : 0) |
            (block.IsTransparentForLight() ? kLightPasses : 0) | (leaves ? kLeaves : 0));
        std::uint8_t sides = 0;
        for (int d = 0; d < 8; ++d) {
            if (p.solidSides.Contains(static_cast<Direction>(d)))
                sides = static_cast<std::uint8_t>(sides | (1 << d));
        }
        _solidSides[id] = sides;
        _lightLevel[id] = block.LightLevel();
        _skyReduction[id] = block.SkyLightReduction();
        _blockReduction[id] = block.BlockLightReduction();
        _subMesh[id] = static_cast<std::uint8_t>(block.SubMeshId());
        _shape[id] = block.GetBlockType();
    }
}

}  // namespace vm
