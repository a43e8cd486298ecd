#include "physics/geometry/BlockShapes.h"

#include "blocks/Block.h"
#include "blocks/BlockData.h"
#include "core/helpers/Conversions.h"
#include "core/math/Vector3i.h"
#include "physics/bounds/SurroundingBlock.h"
#include "world/BlockHelper.h"

namespace vm::BlockShapes {

namespace {

Box CentredBox(const glm::vec3& centre, const glm::vec3& size) {
    return {centre - size * 0.5f, centre + size * 0.5f};
}

}  // namespace

std::optional<Box> Collision(const BlockData& block, const Vector3i& cell, const BlockData* above) {
    // Doors and trapdoors always stop a body; opening one only moves its panel.
    if (!BlockHelper::IsDoor(block) && !BlockHelper::IsTrapdoor(block)) {
        if (!block.GetBlock().IsCollider()) return std::nullopt;
        // An open gate lets bodies through.
        if (BlockHelper::IsFenceGate(block.GetItemId()) && block.AdditionalData() != 0) return std::nullopt;
    }
    return SurroundingBlock::GetBlockBounds(cell, block, above);
}

std::optional<Box> Pick(const BlockData& block, const Vector3i& cell) {
    const ItemId id = block.GetItemId();
    if (id == ItemId::Air || id == ItemId::Void) return std::nullopt;
    const Block& kind = block.GetBlock();
    if (kind.GetBlockType() == BlockType::Liquid || IsWater(block) || IsLava(block)) return std::nullopt;
    // A fence or a wall is tapped as its whole cell, as one a player put down is stored: a post the
    // village builder laid keeps a narrow width in its cell, which is not the post and arms it draws.
    if (id == ItemId::Oak_Fence || id == ItemId::Nether_Brick_Fence || id == ItemId::Cobblestone_Wall)
        return CentredBox(Utils::ToV3(cell), glm::vec3(1.0f));
    // The drawn shape: a low block at the floor, middle or top of its cell by its slab placement, a
    // narrow one as a panel against its overlay side.
    const BlockBox shape = block.GetBoundBox();
    return CentredBox(Utils::ToV3(cell) + shape.centre, shape.size);
}

bool IsWater(const BlockData& block) {
    const ItemId id = block.GetItemId();
    return id == ItemId::Flowing_Water;
}

bool IsLava(const BlockData& block) {
    const ItemId id = block.GetItemId();
    return id == ItemId::Flowing_Lava;
}

bool IsClimbable(const BlockData& block) {
    const ItemId id = block.GetItemId();
    return id == ItemId::Ladder || id == ItemId::Vines;
}

}  // namespace vm::BlockShapes
