#include "physics/BlockShapes.h"

#include "blocks/Block.h"
#include "blocks/BlockData.h"
#include "core/helpers/Conversions.h"
#include "core/math/Vector3i.h"
#include "engine/base/Log.h"
#include "world/BlockHelper.h"

namespace vm::BlockShapes {

namespace {

Box CentredBox(const glm::vec3& centre, const glm::vec3& size) {
    return {centre - size * 0.5f, centre + size * 0.5f};
}

bool IsDoor(ItemId id) {
    return id == ItemId::Wooden_door || id == ItemId::Iron_Door;
}

bool IsTrapdoor(ItemId id) {
    return id == ItemId::Wooden_Trapdoor || id == ItemId::Iron_Trapdoor;
}

/// A door panel lies against one side of its cell: 0 +z, 1 +x, 2 -z, 3 -x. Its decor holds the upper
/// half in bit 0, the right hinge in bit 1 and the open state in bit 2.
Box DoorPanel(const BlockData& block, const glm::vec3& p) {
    static constexpr int kSide[3][4] = {{0, 3, 2, 1}, {3, 2, 1, 0}, {1, 0, 3, 2}};
    const int d = block.DecorId() & ~1;
    const int face = static_cast<int>(block.FaceDirection());
    const int row = d < 4 ? 0 : (d == 4 ? 1 : (d == 6 ? 2 : -1));
    const int side = row >= 0 && face <= 3 ? kSide[row][face] : 0;
    switch (side) {
        case 0:
            return CentredBox(p + glm::vec3(0, 0, 0.4f), {0.8f, 0.8f, 0.2f});
        case 1:
            return CentredBox(p + glm::vec3(0.4f, 0, 0), {0.2f, 0.8f, 0.8f});
        case 2:
            return CentredBox(p + glm::vec3(0, 0, -0.4f), {0.8f, 0.8f, 0.2f});
        default:
            return CentredBox(p + glm::vec3(-0.4f, 0, 0), {0.2f, 0.8f, 0.8f});
    }
}

/// A closed trapdoor lies in the top quarter of its cell (bottom quarter when hung low); an open one
/// stands against the side away from where it faces.
Box TrapdoorPanel(const BlockData& block, const glm::vec3& p) {
    const std::uint8_t data = block.AdditionalData();
    if ((data & 1) == 0) {
        return data == 2 ? CentredBox(p + glm::vec3(0, -0.375f, 0), {1, 0.25f, 1})
                         : CentredBox(p + glm::vec3(0, 0.375f, 0), {1, 0.25f, 1});
    }
    switch (block.FaceDirection()) {
        case Direction::South:
            return CentredBox(p + glm::vec3(0, 0, 0.375f), {1, 1, 0.25f});
        case Direction::East:
            return CentredBox(p + glm::vec3(-0.375f, 0, 0), {0.25f, 1, 1});
        case Direction::North:
            return CentredBox(p + glm::vec3(0, 0, -0.375f), {1, 1, 0.25f});
        case Direction::West:
            return CentredBox(p + glm::vec3(0.375f, 0, 0), {0.25f, 1, 1});
        default:
            engine::LogError("Unhandled trapdoor face direction - {}", ToString(block.FaceDirection()));
            return CentredBox(p + glm::vec3(0, 0.375f, 0), {1, 0.25f, 1});
    }
}

}  // namespace

std::optional<Box> Collision(const BlockData& block, const Vector3i& cell, const BlockData* above) {
    const ItemId id = block.GetItemId();
    const glm::vec3 p = Utils::ToV3(cell);
    // Doors and trapdoors always stop a body; opening one only moves its panel.
    if (IsDoor(id)) return DoorPanel(block, p);
    if (IsTrapdoor(id)) return TrapdoorPanel(block, p);
    const Block& kind = block.GetBlock();
    if (!kind.IsCollider()) return std::nullopt;
    const bool gate = BlockHelper::IsFenceGate(id);
    if (gate && block.AdditionalData() != 0) return std::nullopt;  // an open gate lets bodies through
    if (gate || id == ItemId::Oak_Fence || id == ItemId::Nether_Brick_Fence ||
        id == ItemId::Cobblestone_Wall) {
        const bool carpeted = above != nullptr && above->GetItemId() == ItemId::Carpet;
        return carpeted ? CentredBox(p, glm::vec3(1)) : CentredBox(p + glm::vec3(0, 0.25f, 0), {1, 1.5f, 1});
    }
    const float h = static_cast<float>(block.Height());
    if (id == ItemId::Flower_Pot_Block) return CentredBox(p + glm::vec3(0, h / 2 - 0.5f, 0), glm::vec3(0.4f));
    return CentredBox(p + glm::vec3(0, h / 2 - 0.5f, 0), {1, h, 1});
}

std::optional<Box> Pick(const BlockData& block, const Vector3i& cell) {
    const ItemId id = block.GetItemId();
    if (id == ItemId::Air || id == ItemId::Void) return std::nullopt;
    const Block& kind = block.GetBlock();
    if (kind.GetBlockType() == BlockType::Liquid || IsWater(block) || IsLava(block)) return std::nullopt;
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
