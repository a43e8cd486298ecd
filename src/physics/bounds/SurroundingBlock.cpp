/*
 * Turns a block value and its cell into the box a moving body collides with. The constructor
 * settles the collider flag and takes either an empty box or the result of GetBlockBounds, whose
 * world overload fetches the cell above a fence for the overload that does the work. Door and
 * trapdoor panels take two steps there: a type number for where the panel lies, then the box for
 * that number. Boxes are built around the cell's integer coordinates, so a full cell reaches 0.5
 * to each side.
 */
#include "physics/bounds/SurroundingBlock.h"

#include "blocks/Block.h"
#include "core/helpers/Conversions.h"
#include "engine/base/Log.h"
#include "world/BlockHelper.h"
#include "world/World.h"

namespace vm {

// `entityBlock` changes only the box, not the collider flag, so a body's own cell can be flagged
// as a collider and still meet nothing.
SurroundingBlock::SurroundingBlock(const Vector3i& position, const BlockData& blockData,
                                   bool isMovementCollider, bool entityBlock, const World* world)
    : _blockData(blockData), _position(position) {
    const bool door = BlockHelper::IsDoor(blockData);
    const bool trapdoor = BlockHelper::IsTrapdoor(blockData);
    // Doors and trapdoors stop bodies open or shut: opening only moves their panel.
    _isMovementCollider = door || isMovementCollider || trapdoor;
    // A cell the body stands in must not push it: its box lies above its own bottom, so it meets nothing.
    _boundBox = entityBlock && !door && !trapdoor ? Box::Around(glm::vec3(0.0f), glm::vec3(0, -100, 0))
                                                  : GetBlockBounds(position, blockData, world);
}

Box SurroundingBlock::GetBlockBounds(const Vector3i& position, const BlockData& blockData,
                                     const World* world) {
    // The cast picks the BlockData overload; a bare nullptr would fit both pointer types and not
    // compile. Only fences depend on the cell above, so other blocks skip the world read.
    if (world == nullptr || !BlockHelper::IsFence(blockData))
        return GetBlockBounds(position, blockData, static_cast<const BlockData*>(nullptr));
    const BlockData above = world->GetBlock(position + Vector3i(0, 1, 0));
    return GetBlockBounds(position, blockData, &above);
}

Box SurroundingBlock::GetBlockBounds(const Vector3i& position, const BlockData& blockData,
                                     const BlockData* above) {
    const glm::vec3 p = Utils::ToV3(position);
    const float h = blockData.Height();
    if (BlockHelper::IsDoor(blockData))
        return GetDoorBounds(p, GetDoorColliderType(blockData.DecorId(), blockData.FaceDirection()));
    if (BlockHelper::IsTrapdoor(blockData))
        return GetTrapdoorBounds(
            p, GetTrapdoorColliderType(blockData.AdditionalData(), blockData.FaceDirection()));
    if (BlockHelper::IsFence(blockData)) {
        // Nobody steps over a fence: it stands half a block over its cell unless a carpet lies on it.
        const bool carpet = above != nullptr && above->GetItemId() == ItemId::Carpet;
        // Without a carpet the box runs from 0.5 below the centre to 1.0 above it, which is 1.5
        // high.
        return carpet ? Box::Around(p, glm::vec3(1.0f))
                      : Box::Around(p + glm::vec3(0, 0.25f, 0), {1, 1.5f, 1});
    }
    if (blockData.GetItemId() == ItemId::Flower_Pot_Block)
        return Box::Around(p + glm::vec3(0, h / 2 - 0.5f, 0), glm::vec3(0.4f));
    // Shifting the centre by h / 2 - 0.5 keeps the bottom on the cell floor: h = 0.5 gives a
    // centre of -0.25 and a span from -0.5 to 0.
    return Box::Around(p + glm::vec3(0, h / 2 - 0.5f, 0), {1, h, 1});
}

std::uint8_t SurroundingBlock::GetDoorColliderType(std::uint8_t decorId, Direction faceDirection) {
    // Rows: closed, open and hinged on the left, open and hinged on the right; columns by facing.
    static constexpr std::uint8_t kTypes[3][4] = {{0, 3, 2, 1}, {3, 2, 1, 0}, {1, 0, 3, 2}};
    // The lowest bit plays no part in the panel's side, so 4 and 5 share a row. Decor 5 with
    // facing 0 gives type 3, the panel on the negative x side.
    const int d = decorId & ~1;
    const int facing = static_cast<int>(faceDirection);
    // Keeps the column index inside the table.
    if (facing < 0 || facing > 3) return 0;
    if (d < 4) return kTypes[0][facing];
    if (d == 4) return kTypes[1][facing];
    if (d == 6) return kTypes[2][facing];
    return 0;
}

Box SurroundingBlock::GetDoorBounds(const glm::vec3& p, std::uint8_t doorType) {
    // A panel is 0.2 thick with its centre 0.4 out, so it spans 0.3 to 0.5 and ends flush with the
    // cell's side.
    switch (doorType) {
        case 0:
            return Box::Around(p + glm::vec3(0, 0, 0.4f), {0.8f, 0.8f, 0.2f});
        case 1:
            return Box::Around(p + glm::vec3(0.4f, 0, 0), {0.2f, 0.8f, 0.8f});
        case 2:
            return Box::Around(p + glm::vec3(0, 0, -0.4f), {0.8f, 0.8f, 0.2f});
        case 3:
            return Box::Around(p + glm::vec3(-0.4f, 0, 0), {0.2f, 0.8f, 0.8f});
        default:
            return Box::Around(p, glm::vec3(1.0f));
    }
}

std::uint8_t SurroundingBlock::GetTrapdoorColliderType(std::uint8_t additionalData, Direction faceDirection) {
    // With bit 0 clear the panel lies flat: exactly 2 puts it at the bottom of the cell, other
    // even values at the top.
    if ((additionalData & 1) == 0) return additionalData == 2 ? 5 : 0;
    switch (faceDirection) {
        case Direction::South:
            return 1;
        case Direction::East:
            return 4;
        case Direction::North:
            return 3;
        case Direction::West:
            return 2;
        default:
            engine::LogError("Unhandled trapdoor face direction - {}", ToString(faceDirection));
            return 0;
    }
}

Box SurroundingBlock::GetTrapdoorBounds(const glm::vec3& p, std::uint8_t trapdoorType) {
    // Panels are 0.25 thick and centred 0.375 out, so they span 0.25 to 0.5; unlike door panels
    // they cover the cell's full width.
    switch (trapdoorType) {
        case 0:
            return Box::Around(p + glm::vec3(0, 0.375f, 0), {1, 0.25f, 1});
        case 1:
            return Box::Around(p + glm::vec3(0, 0, 0.375f), {1, 1, 0.25f});
        case 2:
            return Box::Around(p + glm::vec3(0.375f, 0, 0), {0.25f, 1, 1});
        case 3:
            return Box::Around(p + glm::vec3(0, 0, -0.375f), {1, 1, 0.25f});
        case 4:
            return Box::Around(p + glm::vec3(-0.375f, 0, 0), {0.25f, 1, 1});
        case 5:
            return Box::Around(p + glm::vec3(0, -0.375f, 0), {1, 0.25f, 1});
        default:
            return Box::Around(p, glm::vec3(1.0f));
    }
}

}  // namespace vm
