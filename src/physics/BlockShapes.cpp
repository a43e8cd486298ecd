#include "physics/BlockShapes.h"

#include "blocks/Block.h"
#include "blocks/BlockData.h"
#include "core/helpers/Conversions.h"
#include "core/math/Vector3i.h"

namespace vm::BlockShapes {

namespace {

Box ShapeBox(const Block& kind, const BlockData& block, const Vector3i& cell) {
    const glm::vec3 centre = Utils::ToV3(cell);
    Box box{centre - glm::vec3(0.5f), centre + glm::vec3(0.5f)};
    // A slab stands on its cell's floor as high as its height code, where it is drawn.
    if (kind.GetBlockType() == BlockType::Slab) box.Max.y = box.Min.y + block.Height();
    return box;
}

}  // namespace

std::optional<Box> Collision(const BlockData& block, const Vector3i& cell) {
    const Block& kind = block.GetBlock();
    if (!kind.IsCollider()) return std::nullopt;
    return ShapeBox(kind, block, cell);
}

std::optional<Box> Pick(const BlockData& block, const Vector3i& cell) {
    const ItemId id = block.GetItemId();
    if (id == ItemId::Air || id == ItemId::Void) return std::nullopt;
    const Block& kind = block.GetBlock();
    if (kind.GetBlockType() == BlockType::Liquid || IsWater(block) || IsLava(block)) return std::nullopt;
    return ShapeBox(kind, block, cell);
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
