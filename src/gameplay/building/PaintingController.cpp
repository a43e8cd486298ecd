/*
 * Hangs pictures on walls as groups of painting cells and takes them down again. `Build` checks
 * the wall, lets `GetPaintingSize` measure the free area and draw an extent and picture, then
 * writes one cell per part with its part number. `Remove` reverses that numbering to find the
 * start cell from whichever part was hit and clears the rectangle from there. Both directions go
 * through `GetPaintingPartPosition`, so the numbering in `Build` and its decoding in `Remove` must
 * change together.
 */
#include "gameplay/building/PaintingController.h"

#include "blocks/Block.h"
#include "blocks/BlockDatas.h"
#include "core/RandomManager.h"
#include "engine/base/Log.h"
#include "world/BlockHelper.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <vector>

namespace vm {

namespace {
namespace paintings {

struct Size {
    Vector2i extent;
    std::uint8_t first;  // the first picture of this size
    std::uint8_t count;
};

// The picture ranges follow on without gaps from 0 to 15, and the extents are one less than the
// cell counts. Extent (3, 1) is thus 4 cells wide and 2 high and has the single picture 11, while
// 12 and 13 are 4 by 3. Picture numbers are stored in the placed cells, so renumbering would
// change the size `Remove` assumes for pictures already hanging.
constexpr Size kSizes[] = {
    {{0, 0}, 0, 3},  {{1, 0}, 3, 3},  {{0, 1}, 6, 2},  {{1, 1}, 8, 3},
    {{3, 1}, 11, 1}, {{3, 2}, 12, 2}, {{3, 3}, 14, 2},
};

const Size* SizeOf(const Vector2i& extent) {
    for (const Size& size : kSizes) {
        if (size.extent == extent) return &size;
    }
    return nullptr;
}

/// Walls that take no picture: furniture and flat or floating blocks.
bool RefusesPictures(ItemId id) {
    switch (id) {
        case ItemId::Furnace:
        case ItemId::Burning_Furnace:
        case ItemId::Cake_Block:
        case ItemId::Carpet:
        case ItemId::Flower_Pot_Block:
        case ItemId::Crafting_Table:
        case ItemId::Chest:
        case ItemId::Lily_Pad:
            return true;
        default:
            return false;
    }
}

bool IsCollider(const World& world, const Vector3i& cell) {
    return world.GetBlock(cell).GetBlock().IsCollider();
}

/// The wall the player hangs a picture on: a collider that is none of the refused kinds. A larger picture
/// reaches on over any collider beside it.
bool IsWall(const World& world, const Vector3i& cell) {
    return IsCollider(world, cell) && !RefusesPictures(world.GetBlock(cell).GetItemId());
}

}  // namespace paintings
}  // namespace

// Height adds to y for the four wall faces, while the width runs along x or z with a sign that
// depends on the face. A face that is not horizontal gives back the start cell for any part.
Vector3i PaintingController::GetPaintingPartPosition(Direction face, const Vector3i& start, int h, int v) {
    switch (face) {
        case Direction::South:
            return start + Vector3i(h, v, 0);
        case Direction::East:
            return start + Vector3i(0, v, h);
        case Direction::North:
            return start + Vector3i(-h, v, 0);
        case Direction::West:
            return start + Vector3i(0, v, -h);
        default:
            return start;
    }
}

Vector2i PaintingController::GetSize(std::uint8_t picture) {
    for (const paintings::Size& size : paintings::kSizes) {
        if (picture >= size.first && picture < size.first + size.count) return size.extent;
    }
    return {0, 0};
}

Vector2i PaintingController::GetPaintingSize(const World& world, Direction face, const Vector3i& cell,
                                             std::uint8_t& paintingNumber, RandomManager& random) {
    paintingNumber = 0;
    // The vector points from the picture's cell into the wall, so `p + back` is the block that
    // must carry that part.
    const Vector3i back = BlockHelper::GetVectorFromDirection(BlockHelper::GetOppositeDirection(face));
    std::vector<Vector2i> candidates;
    // Four is the largest width and height in the size table, so the search never looks further.
    int limit = 4;
    for (int v = 0; v < 4; ++v) {
        int h = 0;
        while (h < limit) {
            const Vector3i p = GetPaintingPartPosition(face, cell, h, v);
            if (p.y < 0 || p.y >= Chunk::SIZE_Y) break;
            // A part needs air in its own cell and a collider behind it. The start cell is tested
            // too, so an occupied start leaves no candidates.
            if (world.GetBlock(p).GetItemId() != ItemId::Air || !paintings::IsCollider(world, p + back))
                break;
            if (IsPaintingSize({h, v})) candidates.push_back({h, v});
            ++h;
        }
        if (h == 0) break;
        // Example: the bottom row is free for 3 cells and the next for 2, with nothing above. Row
        // 0 offers (0, 0) and (1, 0), as (2, 0) is no picture size, and row 1 offers (0, 1) and
        // (1, 1). The draw is then among four extents. Without this limit a wide upper row could
        // offer a rectangle whose lower corner is blocked.
        limit = h;  // no row is wider than the row below it
    }
    if (candidates.empty()) return {-1, -1};
    const Vector2i chosen =
        candidates[static_cast<std::size_t>(random.Next(static_cast<std::int32_t>(candidates.size())))];
    paintingNumber = GetPaintingNumber(chosen, random);
    engine::LogInfo("Painting size {}, number {}", chosen.ToString(), paintingNumber);
    return chosen;
}

std::uint8_t PaintingController::GetPaintingNumber(const Vector2i& extent, RandomManager& random) {
    const paintings::Size* size = paintings::SizeOf(extent);
    if (size == nullptr) return 0;
    const auto picture = static_cast<std::uint8_t>(size->first + random.Next(size->count));
    return picture;
}

bool PaintingController::Build(const Vector3i& dataPosition, Direction buildDirection, RandomManager& random,
                               std::optional<EvolvedBlocks>& updated) {
    if (buildDirection != Direction::South && buildDirection != Direction::East &&
        buildDirection != Direction::North && buildDirection != Direction::West)
        return false;
    // The stricter wall test applies to the struck block alone; the other parts need just a
    // collider behind them.
    if (!paintings::IsWall(_world, dataPosition + BlockHelper::GetVectorFromDirection(buildDirection)))
        return false;
    const Direction face = BlockHelper::GetOppositeDirection(buildDirection);
    std::uint8_t picture = 0;
    // Adding one turns the extent into cell counts and the "nothing fits" answer (-1, -1) into (0,
    // 0), which the next line tests.
    const Vector2i size = GetPaintingSize(_world, face, dataPosition, picture, random) + Vector2i::One;
    if (size == Vector2i::Zero) return false;
    const int height = size.z;
    for (int h = 0; h < size.x; ++h) {
        for (int v = 0; v < height; ++v) {
            const Vector3i p = GetPaintingPartPosition(face, dataPosition, h, v);
            // Looked up for each part, because a picture may reach across a column border.
            Chunk* chunk = _world.GetChunk(p.x, p.z);
            if (chunk == nullptr || chunk->IsCached()) continue;  // every part was seen free above
            // Parts count upwards first: in a picture 2 wide and 2 high the first column holds
            // parts 0 and 1, the second 2 and 3.
            const BlockData part(ItemId::Painting, picture, face, 1, 1, buildDirection,
                                 static_cast<std::uint8_t>(h * height + v));
            const Vector3i local = BlockHelper::WorldToBlockArrayPos(p);
            const BlockData old = chunk->GetBlock(local);
            chunk->SetBlockInPlay(local, part);
            World::AddUpdatedBlock(updated, *chunk, p, old, part);
        }
    }
    return true;
}

Vector3i PaintingController::GetPaintingStartPosition(Direction face, const Vector3i& current, int h, int v) {
    // The part's offset, measured from the origin, is subtracted, which makes this the exact
    // inverse of `GetPaintingPartPosition`.
    return current - GetPaintingPartPosition(face, Vector3i::Zero, h, v);
}

bool PaintingController::IsPaintingSize(const Vector2i& size) {
    return paintings::SizeOf(size) != nullptr;
}

void PaintingController::RemovePaintingPart(const Vector3i& cell, const BlockData& current) {
    if (cell.y < 0 || cell.y >= Chunk::SIZE_Y) return;
    Chunk* chunk = _world.GetChunk(cell.x, cell.z);
    if (chunk == nullptr || chunk->IsCached()) return;
    const Vector3i local = BlockHelper::WorldToBlockArrayPos(cell);
    const BlockData old = chunk->GetBlock(local);
    // Only this picture's own cells go: a block that stands where a part would be stays.
    if (old.GetItemId() != ItemId::Painting || old.DecorId() != current.DecorId()) return;
    chunk->SetBlockInPlay(local, BlockDatas::AirBlock);
    _world.RiseOnBlockChanged(*chunk, {cell}, {old}, {BlockDatas::AirBlock});
}

void PaintingController::Remove(const Vector3i& dataPosition, const BlockData& currentBlock) {
    // A picture of one cell is just this cell, whatever part number it carries.
    if (currentBlock.DecorId() < 3) {
        RemovePaintingPart(dataPosition, currentBlock);
        return;
    }
    const Vector2i extent = GetSize(currentBlock.DecorId());
    const int height = extent.z + 1;
    const int part = currentBlock.AdditionalData();
    const Direction face = currentBlock.FaceDirection();
    // For height 2, part 3 decodes to h = 1 and v = 1, so the start lies one cell along the wall
    // and one below the struck cell.
    const Vector3i start = GetPaintingStartPosition(face, dataPosition, part / height, part % height);
    for (int v = 0; v < height; ++v)
        for (int h = 0; h <= extent.x; ++h)
            RemovePaintingPart(GetPaintingPartPosition(face, start, h, v), currentBlock);
}

}  // namespace vm
