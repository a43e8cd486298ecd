// The building rules for blocks whose cell follows what stands around them: fences, walls and gates
// that join their neighbours, panes and iron bars, stairs that turn into corners, torches, ladders and
// vines on the side they hang from, trapdoors and lily pads.
#include "gameplay/building/BuildManagerBase.h"

#include "blocks/Block.h"
#include "blocks/BlockDatas.h"
#include "core/math/Direction.h"
#include "core/services/ServiceLocator.h"
#include "core/types/BlockTypes.h"
#include "gameplay/portals/PortalManager.h"
#include "physics/bounds/AABBHelper.h"
#include "world/BlockHelper.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>

namespace vm {

namespace {

/// The horizontal neighbours in the order every shape rule visits them: +x, -x, -z, +z.
constexpr std::array<Vector3i, 4> kAround = {Vector3i(1, 0, 0), Vector3i(-1, 0, 0), Vector3i(0, 0, -1),
                                             Vector3i(0, 0, 1)};

bool IsPaneOrBars(ItemId id) {
    return id == ItemId::Glass_Pane || id == ItemId::Iron_Bars;
}

bool IsSlab(const BlockData& cell) {
    return cell.GetBlock().GetSlabType() != SlabType::None;
}

bool IsStairsCell(const BlockData& cell) {
    return BuildManagerBase::IsStairs(cell.GetItemId());
}

/// Whether a fence or wall reaches toward this neighbour.
bool JoinsFence(const BlockData& n, bool fence) {
    const ItemId id = n.GetItemId();
    if (!n.GetBlock().IsCollider()) return false;
    // These kinds have to be ruled out before the last line of the function, which joins a fence
    // to every solid block that is not transparent. Without this list an opaque one such as a
    // furnace would be joined.
    switch (id) {
        case ItemId::Pumpkin:
        case ItemId::Melon_block:
        case ItemId::Chest:
        case ItemId::Bed:
        case ItemId::Cactus:
        case ItemId::Crafting_Table:
        case ItemId::Furnace:
        case ItemId::Burning_Furnace:
            return false;
        default:
            break;
    }
    if (n.GetBlock().GetBlockType() == BlockType::Stairs || IsSlab(n)) return false;
    // The flag tells which family the new block belongs to: true for the two fences, false for the
    // cobblestone wall. A member of the other family is joined only if it passes as a block that
    // is not transparent.
    const bool family = fence ? BuildManagerBase::IsFence(id) : id == ItemId::Cobblestone_Wall;
    return family || !n.GetBlock().IsTransparent() || BlockHelper::IsFenceGate(n);
}

/// The cell under a side a support lies on: South z - 1, East x + 1, North z + 1, West x - 1.
std::optional<Vector3i> SideOffset(Direction d) {
    // Up, Down and the markers give no offset, which the callers use to refuse or to treat a
    // support that is not at the side.
    switch (d) {
        case Direction::South:
        case Direction::East:
        case Direction::North:
        case Direction::West:
            return DirectionOffset(d);
        default:
            return std::nullopt;
    }
}

}  // namespace

// The answer has three states: true when the block was built, false when a rule refused it, and
// empty when the kind has no shape rule and the caller must place it in another way. Written cells
// are gathered in `updated`, except for ladders and vines, which BuildAdheredBlock writes through
// Write.
std::optional<bool> BuildManagerBase::BuildShaped(const AABBRaycastResult& hit, const Vector3i& target,
                                                  Direction oppositeDirection, ItemId itemId,
                                                  std::uint8_t decorId,
                                                  std::optional<EvolvedBlocks>& updated) {
    // Toward the block that was struck (its top face gives Down, its west face East), and the struck
    // face's own direction.
    const glm::vec3 normal(static_cast<float>(hit.Normal.x), static_cast<float>(hit.Normal.y),
                           static_cast<float>(hit.Normal.z));
    const Direction supportDir = BlockHelper::GetDirectionFromNormal(normal, true);
    const Direction faceDir = BlockHelper::GetDirectionFromNormal(normal, false);
    const ItemId under = _world.GetBlock(target + Vector3i(0, -1, 0)).GetItemId();
    const ItemId current = _world.GetBlock(target).GetItemId();
    static constexpr Direction kSides[] = {Direction::South, Direction::East, Direction::North,
                                           Direction::West};
    if (IsStairs(itemId)) {
        // Striking the underside of a block gives a face direction of Down, and the stairs are
        // then built upside down.
        BuildStairs(target, oppositeDirection, itemId, faceDir == Direction::Down, true, updated);
        return true;
    }
    if (BuildManagerBase::IsFenceWall(itemId))
        return BuildFence(itemId, decorId, target, BuildManagerBase::IsFence(itemId), updated);
    if (IsPaneOrBars(itemId)) {
        // The same three kinds below a pane are refused in PlacementRefused; a change to one list
        // belongs in the other.
        if (under == ItemId::Crafting_Table || under == ItemId::Furnace || under == ItemId::Chest)
            return false;
        return BuildGlassPaneOrIronBars(decorId, target, updated, itemId);
    }
    if (BlockHelper::IsFenceGate(BlockData(itemId, decorId))) {
        if (BuildManagerBase::IsFenceWall(under) || under == ItemId::Flower_Pot_Block ||
            current == ItemId::Carpet)
            return false;
        return BuildFenceGate(target, oppositeDirection, itemId, decorId, updated);
    }
    switch (itemId) {
        case ItemId::Torch:
            // Any support but a ceiling is handed on as it is, with Down for a floor. Under a
            // ceiling the walls are tried in the order South, East, North, West. A refused try
            // writes nothing, so going on to the next side leaves no trace.
            if (supportDir != Direction::Up) return BuildTorch(target, supportDir, updated);
            for (const Direction side : kSides) {  // under a ceiling: the first wall that holds it
                if (BuildTorch(target, side, updated)) return true;
            }
            return false;
        case ItemId::Ladder:
        case ItemId::Vines: {
            const auto adhered = [&](Direction side) {
                // The side goes into the cell as its overlay direction, and BuildAdheredBlock
                // reads it back from there to find the support.
                return BuildAdheredBlock(target, BlockData(itemId, 0, 1, side));
            };
            // Ladders and vines need a wall. When a floor or a ceiling was struck, the four sides
            // are tried in turn and the first that holds is used.
            if (supportDir != Direction::Up && supportDir != Direction::Down) return adhered(supportDir);
            for (const Direction side : kSides) {
                if (adhered(side)) return true;
            }
            return false;
        }
        case ItemId::Wooden_Trapdoor:
        case ItemId::Iron_Trapdoor:
            return BuildTrapDoor(target, supportDir, itemId, hit.Point.y >= static_cast<float>(target.y),
                                 updated);
        case ItemId::Lily_Pad:
            // A tap stopped at the water's surface names the cell above it: the pad floats there too.
            return BuildLilyPad(target, updated) ||
                   (current == ItemId::Air && BuildLilyPad(target + Vector3i(0, -1, 0), updated));
        default:
            return std::nullopt;
    }
}

// Stairs keep their corner shape, 0 to 4, in the additional data, with 5 added when upside down.
// So 3 and 8 are the same corner, upright and upside down. Only stairs of the same half may form a
// corner together.
bool BuildManagerBase::IsStairsCompatible(bool up, std::uint8_t additionalData) {
    return up ? additionalData > 4 : additionalData < 5;
}

namespace {

/// South, East, North, West as 0 to 3; the markers count as South.
int HorizontalIndex(Direction d) {
    // Relies on the enum starting with South, East, North, West as 0 to 3. Anything later in the
    // enum becomes 0.
    const int index = static_cast<int>(d);
    return index <= static_cast<int>(Direction::West) ? index : 0;
}

bool IsVertical(Direction d) {
    return d == Direction::Up || d == Direction::Down;
}

}  // namespace

Direction BuildManagerBase::RotateDirection(Direction direction) {
    if (IsVertical(direction)) return direction;
    // Adding 3 modulo 4 is one step back through the order: South (0) becomes West (3), West
    // becomes North, North becomes East and East becomes South.
    return static_cast<Direction>((HorizontalIndex(direction) + 3) % 4);
}

int BuildManagerBase::DirectionAngle(Direction dir1, Direction dir2) {
    if (dir1 == dir2 || IsVertical(dir1) || IsVertical(dir2)) return 0;
    // Counts how many RotateDirection steps lead from dir1 to dir2, from 0 to 3. The added 4
    // repairs a negative difference: from South to East it is 0 - 1 = -1, which becomes 3, and
    // three steps from South do end at East.
    return ((HorizontalIndex(dir1) - HorizontalIndex(dir2)) % 4 + 4) % 4;
}

bool BuildManagerBase::IsStairs(ItemId id) {
    switch (id) {
        case ItemId::Oak_Wood_Stairs:
        case ItemId::Cobblestone_Stairs:
        case ItemId::Brick_Stairs:
        case ItemId::Stone_Brick_Stairs:
        case ItemId::Nether_Brick_Stairs:
        case ItemId::Sandstone_Stairs:
        case ItemId::Spruce_Wood_Stairs:
        case ItemId::Birch_Wood_Stairs:
        case ItemId::Jungle_Wood_Stairs:
        case ItemId::Quartz_Stairs:
        case ItemId::Acacia_Wood_Stairs:
        case ItemId::Dark_Oak_Wood_Stairs:
            return true;
        default:
            return false;
    }
}

// Decides whether a pane or bars reach toward this neighbour. Solid blocks that are not
// transparent count, other panes and bars count even if transparent, and the listed kinds and
// stairs never do.
bool BuildManagerBase::ChangesPane(const BlockData& block) {
    const Block& kind = block.GetBlock();
    if (!kind.IsCollider()) return false;
    const ItemId id = block.GetItemId();
    if (kind.IsTransparent() && !IsPaneOrBars(id)) return false;
    switch (id) {
        case ItemId::Bed:
        case ItemId::Ice:
        case ItemId::Chest:
        case ItemId::Flower_Pot_Block:
        case ItemId::Enchantment_Table:
        case ItemId::Snow:
        case ItemId::Wood_Slab:
        case ItemId::Stone_Slab:
        case ItemId::Cactus:
            return false;
        default:
            return !IsStairs(id);
    }
}

// The one place where the shape rules write a cell and record it in `updated`. It refuses a height
// outside the world and a chunk that is absent, cached or without its biomes, and then changes and
// records nothing.
bool BuildManagerBase::WriteShaped(const Vector3i& cell, const BlockData& block,
                                   std::optional<EvolvedBlocks>& updated) {
    if (cell.y < 0 || cell.y >= Chunk::SIZE_Y) return false;
    Chunk* chunk = _world.GetChunk(cell.x, cell.z);
    if (chunk == nullptr || chunk->IsCached() || !chunk->IsBiomeInited()) return false;
    const Vector3i local{cell.x & 15, cell.y, cell.z & 15};
    // Has to be read before SetBlock, or the record would hold the new block as the old one too.
    const BlockData old = chunk->GetBlock(local);
    chunk->SetBlock(local, block, true);
    World::AddUpdatedBlock(updated, *chunk, cell, old, block);
    return true;
}

// Shared by fences, walls, panes and bars. `joins` decides which neighbours the new cell reaches
// toward, and `rewrites` which of those get a join back. Both are plain function pointers, so the
// lambdas passed in must not capture anything.
bool BuildManagerBase::BuildJoined(ItemId id, std::uint8_t decorId, const Vector3i& worldPos,
                                   std::optional<EvolvedBlocks>& updated,
                                   bool (*joins)(const BlockData&, bool), bool fence,
                                   bool (*rewrites)(ItemId, bool)) {
    const BlockData current = _world.GetBlock(worldPos);
    // The joins are counted from nothing each time. Calling this on an existing cell therefore
    // also drops the joins toward neighbours that are gone, which is how the redraw methods below
    // use it.
    int bits = 0;
    for (const Vector3i& offset : kAround) {
        const Vector3i p = worldPos + offset;
        // A neighbour outside the height range or in an absent chunk counts as not joined and is
        // never read.
        if (p.y < 0 || p.y >= Chunk::SIZE_Y || _world.GetChunk(p.x, p.z) == nullptr) continue;
        const BlockData n = _world.GetBlock(p);
        if (!joins(n, fence)) continue;
        bits = BlockHelper::AddDirectionToByte(bits, worldPos, p);
        // A neighbour of the same family reaches back toward the new cell.
        if (rewrites(n.GetItemId(), fence)) {
            // The neighbour keeps its kind, variant and present joins and only gains the one
            // toward the new cell. Solid blocks of another kind are joined from this side alone
            // and stay as they are.
            BlockData back(n.GetItemId(), n.DecorId());
            back.SetAdditionalData(
                static_cast<std::uint8_t>(BlockHelper::AddDirectionToByte(n.AdditionalData(), p, worldPos)));
            WriteShaped(p, back, updated);
        }
    }
    // A gate keeps its cell: a fence or wall built into it only rejoins its neighbours.
    if (joins == JoinsFence && BlockHelper::IsFenceGate(current)) return true;
    // Written last, once the four sides have been looked at and their joins are known.
    BlockData placed(id, decorId);
    placed.SetAdditionalData(static_cast<std::uint8_t>(bits));
    return WriteShaped(worldPos, placed, updated);
}

// Also serves to redraw a fence or wall that already stands: called with its own kind, variant and
// position, it works out the joins again.
bool BuildManagerBase::BuildFence(ItemId id, std::uint8_t decorId, const Vector3i& worldPos, bool fence,
                                  std::optional<EvolvedBlocks>& updated) {
    return BuildJoined(id, decorId, worldPos, updated, JoinsFence, fence, [](ItemId n, bool isFence) {
        return isFence ? BuildManagerBase::IsFence(n) : n == ItemId::Cobblestone_Wall;
    });
}

bool BuildManagerBase::BuildGlassPaneOrIronBars(std::uint8_t decorId, const Vector3i& worldPos,
                                                std::optional<EvolvedBlocks>& updated, ItemId itemId) {
    // Panes and bars make no use of the fence flag, so false is passed and both lambdas ignore it.
    // The two kinds count as one family and join each other.
    return BuildJoined(
        itemId, decorId, worldPos, updated, [](const BlockData& n, bool) { return ChangesPane(n); }, false,
        [](ItemId n, bool) { return IsPaneOrBars(n); });
}

// Finds the support from the block's overlay direction and writes only if the support can hold it.
// With an overlay direction that is not a side there is no support, and the block is refused.
bool BuildManagerBase::BuildAdheredBlock(const Vector3i& worldPos, const BlockData& block) {
    const auto side = SideOffset(block.OverlayDirection());
    if (!side) return false;
    const BlockData support = _world.GetBlock(worldPos + *side);
    const ItemId s = support.GetItemId();
    // Holds for ladders and vines alike: the support must be solid and be neither a fence, a wall
    // nor a gate. The switches below then take out further kinds for each of the two.
    if (!support.GetBlock().IsCollider() || BuildManagerBase::IsFenceWall(s) ||
        BlockHelper::IsFenceGate(support))
        return false;
    const bool stairsOrSlab = support.GetBlock().GetBlockType() == BlockType::Stairs || IsSlab(support);
    // The two lists differ on purpose of the rule, not of the support: leaves, wool and glass turn
    // away a ladder but are not listed for vines.
    if (block.GetItemId() == ItemId::Ladder) {
        switch (s) {
            case ItemId::Leaves:
            case ItemId::Chest:
            case ItemId::Furnace:
            case ItemId::Burning_Furnace:
            case ItemId::Crafting_Table:
            case ItemId::Cactus:
            case ItemId::Cake_Block:
            case ItemId::Glass_Pane:
            case ItemId::Flower_Pot_Block:
            case ItemId::Wool:
            case ItemId::Glass:
            case ItemId::TNT:
            case ItemId::Packed_Ice:
                return false;
            default:
                if (stairsOrSlab) return false;
        }
    } else if (block.GetItemId() == ItemId::Vines) {
        switch (s) {
            case ItemId::Cake_Block:
            case ItemId::Glass_Pane:
            case ItemId::Cactus:
            case ItemId::Carpet:
            case ItemId::Crafting_Table:
            case ItemId::Chest:
            case ItemId::Furnace:
            case ItemId::Wood_Slab:
            case ItemId::Stone_Slab:
            case ItemId::Flower_Pot_Block:
                return false;
            default:
                if (IsStairs(s)) return false;
        }
    }
    return Write(worldPos, block);
}

bool BuildManagerBase::BuildTorch(const Vector3i& worldPos, Direction direction,
                                  std::optional<EvolvedBlocks>& updated) {
    // Down means the torch stands on the floor. Then variant 0 is written with no overlay
    // direction; a torch on a wall is variant 1 with the side of its support as the overlay
    // direction.
    const bool standing = direction == Direction::Down;
    const BlockData torch(ItemId::Torch, standing ? 0 : 1, Direction::South, 15, 1,
                          standing ? Direction::None : direction, 0);
    const BlockData below = _world.GetBlock(worldPos + Vector3i(0, -1, 0));
    // The block below is judged for a torch on a wall as well, not only for a standing one. Over a
    // chest, for example, both are refused.
    switch (below.GetItemId()) {
        case ItemId::Leaves:
        case ItemId::Chest:
        case ItemId::Furnace:
        case ItemId::Burning_Furnace:
        case ItemId::Crafting_Table:
        case ItemId::TNT:
        case ItemId::Cactus:
        case ItemId::Flower_Pot_Block:
        case ItemId::Glass_Pane:
        case ItemId::Iron_Bars:
            return false;
        default:
            if (below.GetBlock().GetBlockType() == BlockType::Stairs || IsSlab(below)) return false;
    }
    const ItemId here = _world.GetBlock(worldPos).GetItemId();
    if (here == ItemId::Carpet || here == ItemId::Glass_Pane) return false;
    if (!standing) {
        const auto side = SideOffset(direction);
        // Up and None have no side offset, and the target cell itself is then tested as the
        // support.
        const BlockData support = _world.GetBlock(side ? worldPos + *side : worldPos);
        const ItemId s = support.GetItemId();
        if (!support.GetBlock().IsCollider() || BuildManagerBase::IsFenceWall(s) ||
            BlockHelper::IsFenceGate(support) || s == ItemId::Glass || s == ItemId::Cake_Block ||
            s == ItemId::Iron_Bars) {
            return false;
        }
    } else if (!below.GetBlock().IsCollider()) {
        return false;  // a standing torch needs a floor to stand on
    }
    return WriteShaped(worldPos, torch, updated);
}

bool BuildManagerBase::BuildTrapDoor(const Vector3i& worldPos, Direction direction, ItemId item, bool isUp,
                                     std::optional<EvolvedBlocks>& updated) {
    if (!SideOffset(direction)) return false;  // trapdoors hang on side faces only
    // The door faces away from the block it hangs on: with the support to the East it faces West.
    // The last value is 0 for the upper position and 2 for the lower.
    const BlockData door(item, 0, BlockHelper::GetOppositeDirection(direction), 2, 15, Direction::None,
                         isUp ? 0 : 2);
    return WriteShaped(worldPos, door, updated);
}

bool BuildManagerBase::BuildFenceGate(const Vector3i& worldPos, Direction faceDirection, ItemId itemId,
                                      std::uint8_t decorId, std::optional<EvolvedBlocks>& updated) {
    // A gate needs a solid block below. Fences, walls and pots, which may be solid, have already
    // been refused by BuildShaped.
    if (!_world.GetBlock(worldPos + Vector3i(0, -1, 0)).GetBlock().IsCollider()) return false;
    const BlockData gate(itemId, decorId, faceDirection, 15, 1, Direction::None, 0);
    // The gate has to be in the world before its neighbours are redrawn, because they read the
    // world to find what to join. If the write is refused they are left alone.
    if (!WriteShaped(worldPos, gate, updated)) return false;
    CheckFenceNearFenceGate(worldPos, updated);
    return true;
}

// Picks a straight or corner shape from the stairs behind and ahead, writes it and then lets the
// neighbours choose again. Building over existing stairs with their own facing and half only
// refreshes the shape.
bool BuildManagerBase::BuildStairs(const Vector3i& worldPos, Direction faceDirection, ItemId itemId, bool up,
                                   bool checkNeighbours, std::optional<EvolvedBlocks>& updated) {
    // Behind, to the left and to the right of the face: North, East and West turned as far as South is
    // from the face. Up, Down and None face as South does.
    const int turns = DirectionAngle(Direction::South, faceDirection);
    Direction back = Direction::North, left = Direction::East, right = Direction::West;
    for (int i = 0; i < turns; ++i) {
        back = RotateDirection(back);
        left = RotateDirection(left);
        right = RotateDirection(right);
    }
    const Direction f = static_cast<Direction>(HorizontalIndex(faceDirection));
    // Stairs of the other half are treated like any other block and do not bend this one.
    const auto matching = [up](const BlockData& cell) {
        return IsStairsCell(cell) && IsStairsCompatible(up, cell.AdditionalData());
    };
    const BlockData behind = _world.GetBlock(worldPos + DirectionOffset(back));
    const BlockData ahead = _world.GetBlock(worldPos + DirectionOffset(f));
    bool a1 = true, a2 = true;
    // Stairs behind that face to one side take away one of the two flags, which later gives shape
    // 1 or 2. Stairs facing along the same line as this one leave both set.
    if (matching(behind)) {
        a1 = behind.FaceDirection() != right;
        a2 = behind.FaceDirection() != left;
    }
    bool c1 = false, c2 = false;
    // Stairs ahead can set at most one of these, as they have a single facing. The flag from
    // behind must still stand for it to be set.
    if (matching(ahead)) {
        c1 = a1 && ahead.FaceDirection() == left;
        c2 = a2 && ahead.FaceDirection() == right;
    }
    // The four flags become one number: 8 for a1, 4 for a2, 2 for c1 and 1 for c2. Nothing fitting
    // around gives 12, the straight shape 0. Stairs behind facing right clear a1 and leave 4,
    // shape 2. Stairs ahead facing left add 2 to 12, which makes 14, shape 3. A bend on both ends,
    // 5 or 10, has no case and stays straight.
    const int mask = (a2 ? 4 : 0) + (a1 ? 8 : 0) + (c2 ? 1 : 0) + (c1 ? 2 : 0);
    int shape = 0;
    switch (mask) {
        case 4:
            shape = 2;
            break;
        case 8:
            shape = 1;
            break;
        case 13:
            shape = 4;
            break;
        case 14:
            shape = 3;
            break;
        default:
            break;
    }
    // Upside-down stairs store the shape plus 5, so shape 4 becomes 9. IsStairsCompatible and
    // UpdateStairsNeighbours read the half back from this.
    const BlockData stairs(itemId, 0, f, static_cast<std::uint8_t>(shape + (up ? 5 : 0)));
    WriteShaped(worldPos, stairs, updated);
    // Comes after the write, since the neighbours look at this cell to choose their shape.
    if (checkNeighbours) UpdateStairsNeighbours(worldPos, updated);
    return true;
}

// Handles two spots: an air cell over ice takes the pad itself, while for a water cell the pad
// goes into the air cell above. BuildShaped calls it a second time one cell lower when the target
// is air.
bool BuildManagerBase::BuildLilyPad(const Vector3i& worldPos, std::optional<EvolvedBlocks>& updated) {
    const BlockData target = _world.GetBlock(worldPos);
    const BlockData above = _world.GetBlock(worldPos + Vector3i(0, 1, 0));
    const BlockData below = _world.GetBlock(worldPos + Vector3i(0, -1, 0));
    // The pad's turn comes from its cell, so a pond of them looks scattered yet stays as it was.
    const std::int32_t hash = worldPos.GetHashCode();
    // The lowest 32-bit number has no positive counterpart, so abs cannot be used on it and 0 is
    // taken instead. Otherwise a hash of -7 gives 7, and 7 % 4 = 3 turns the pad West.
    const std::uint32_t magnitude =
        hash == std::numeric_limits<std::int32_t>::min() ? 0u : static_cast<std::uint32_t>(std::abs(hash));
    const BlockData pad(ItemId::Lily_Pad, 0, static_cast<Direction>(magnitude % 4), 1, 15, Direction::None,
                        0);
    if (below.GetItemId() == ItemId::Ice && target.GetItemId() == ItemId::Air)
        return WriteShaped(worldPos, pad, updated);
    // Only water of depth 0 carries a pad, and the cell above it must be air, so nothing standing
    // there is overwritten.
    if (target.GetItemId() != ItemId::Flowing_Water || target.Depth() != 0) return false;
    if (above.GetItemId() != ItemId::Air) return false;
    return WriteShaped(worldPos + Vector3i(0, 1, 0), pad, updated);
}

// Redraws the fences and walls on the four sides of a gate. JoinsFence accepts a gate as a
// neighbour, so each of them gains its join toward the new gate.
void BuildManagerBase::CheckFenceNearFenceGate(const Vector3i& gateData,
                                               std::optional<EvolvedBlocks>& updated) {
    static constexpr Vector3i kGateSides[] = {{-1, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vector3i& offset : kGateSides) {
        const Vector3i p = gateData + offset;
        const BlockData n = _world.GetBlock(p);
        if (BuildManagerBase::IsFenceWall(n.GetItemId()))
            BuildFence(n.GetItemId(), n.DecorId(), p, BuildManagerBase::IsFence(n.GetItemId()), updated);
    }
}

// Lets the fences on the four sides of a changed cell count their joins again, for instance to
// lose the one toward a block that is gone.
void BuildManagerBase::TryUpdateNeighbors(const Vector3i& worldPos, std::optional<EvolvedBlocks>& updated) {
    for (const Vector3i& offset : kAround) {
        const Vector3i p = worldPos + offset;
        const BlockData n = _world.GetBlock(p);
        // A gate keeps its cell; rebuilding one only rejoins the walls beside it.
        if (BlockHelper::IsFence(n))
            BuildFence(n.GetItemId(), n.DecorId(), p, BuildManagerBase::IsFence(n.GetItemId()), updated);
    }
}

void BuildManagerBase::UpdateStairsNeighbours(const Vector3i& worldPos,
                                              std::optional<EvolvedBlocks>& updated) {
    static constexpr Vector3i kSides[] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vector3i& offset : kSides) {
        const Vector3i p = worldPos + offset;
        const BlockData n = _world.GetBlock(p);
        // The neighbour keeps its facing and its half, which a value above 4 marks as upside down.
        // Passing false for checkNeighbours is essential: with true, two adjoining stairs would
        // rebuild each other without end.
        if (IsStairsCell(n))
            BuildStairs(p, n.FaceDirection(), n.GetItemId(), n.AdditionalData() > 4, false, updated);
    }
}

// The three lists run in parallel: the same index gives a position, its old content and its new
// content. The pane part uses the positions alone, the portal part needs all three.
void BuildManagerBase::OnBlockChanged(const std::vector<Vector3i>& worldBlockPositions,
                                      const std::vector<BlockData>& oldBlocks,
                                      const std::vector<BlockData>& newBlocks) {
    // Panes and bars beside a changed cell redraw their joins; the rewrite itself is announced to no one,
    // so it cannot wake this handler again.
    std::optional<EvolvedBlocks> dropped;
    for (const Vector3i& p : worldBlockPositions) {
        for (const Vector3i& offset : kAround) {
            const Vector3i n = p + offset;
            const BlockData cell = _world.GetBlock(n);
            // The neighbour is rebuilt with its own kind and variant, so only its joins can
            // change.
            if (!IsPaneOrBars(cell.GetItemId())) continue;
            BuildGlassPaneOrIronBars(cell.DecorId(), n, dropped, cell.GetItemId());
        }
    }
    // Every local player has a build manager of its own beside the general one; the portals follow
    // the world's changes once.
    IServiceLocator* services = ServiceLocator::Instance();
    PortalManager* portals = services ? services->PortalManager() : nullptr;
    // The pane joins above are redrawn by every manager that gets the event, but only the general
    // one goes on to the portals. Without this test one change would be handled several times.
    if (portals == nullptr || services->GeneralBuildManager() != this) return;
    std::vector<Vector3i> removed;
    std::vector<Vector3i> lit;
    // The shortest list sets the limit, so lists of unequal length are never read past their end.
    const size_t n = std::min({worldBlockPositions.size(), oldBlocks.size(), newBlocks.size()});
    for (size_t i = 0; i < n; ++i) {
        const Vector3i& p = worldBlockPositions[i];
        if (PortalManager::PortalIsRemovedCondition(oldBlocks[i], newBlocks[i])) removed.push_back(p);
        if (!PortalManager::PortalIsCreatedCondition(oldBlocks[i], newBlocks[i])) continue;
        // A portal is tried only where one of the six neighbours is obsidian. This keeps a change
        // elsewhere from starting a portal search.
        const bool besideObsidian = std::any_of(
            Vector3i::Directions6.begin(), Vector3i::Directions6.end(),
            [&](const Vector3i& d) { return _world.GetBlock(p + d).GetItemId() == ItemId::Obsidian; });
        if (besideObsidian) lit.push_back(p);
    }
    // Positions are gathered first and acted on only now, so the tests above saw the world before
    // any portal changed. A removal takes precedence: if the batch broke a portal, none is created
    // from that same batch.
    if (!removed.empty()) {
        for (const Vector3i& p : removed) portals->RemovePortal(p);
        return;
    }
    for (const Vector3i& p : lit) portals->CreateNetherPortal(p);
}

}  // namespace vm
