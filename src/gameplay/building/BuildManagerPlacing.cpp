// What each kind of block needs where it is put (plants on soil, a pot on a solid top, a cactus with
// nothing solid beside it), the cell each kind is written as, signs, and the steps that end every
// placement: a lily pad over the cell pops off, fires without fuel go out, a cactus beside the new block
// breaks and a loose block over air falls.
#include "gameplay/building/BuildManagerBase.h"

#include "blocks/Block.h"
#include "blocks/BlockDatas.h"
#include "core/RandomManager.h"
#include "core/services/ServiceLocator.h"
#include "core/types/BlockTypes.h"
#include "entities/spawning/SpawnManagerBase.h"
#include "gameplay/drops/DropManager.h"
#include "gameplay/tileentities/Sign.h"
#include "gameplay/tileentities/TileEntityManager.h"
#include "physics/bounds/AABBHelper.h"
#include "simulation/evolution/MushroomFarm.h"
#include "world/BlockHelper.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <algorithm>
#include <initializer_list>

namespace vm {

namespace {

bool IsAny(ItemId id, std::initializer_list<ItemId> ids) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

/// Flowers, saplings and grass that grow only from dirt or grass.
bool NeedsSoil(ItemId id, std::uint8_t decorId) {
    // Shrub variants 1 and 2 need soil. Variant 0 answers false here and is judged by its own case
    // in PlacementRefused, which also accepts sand and clay below.
    return IsAny(id, {ItemId::Sapling, ItemId::Dandelion, ItemId::Flower, ItemId::Sunflower}) ||
           (id == ItemId::Shrub && (decorId == 1 || decorId == 2));
}

/// The neighbouring cell's offset; none for the markers.
std::optional<Vector3i> Step(Direction d) {
    const Vector3i offset = DirectionOffset(d);
    // A marker such as None has a zero offset, and adding it would name the starting cell itself
    // as its own neighbour. The empty result makes the caller test for that case.
    if (offset == Vector3i::Zero) return std::nullopt;
    return offset;
}

}  // namespace

// Gates are not included. A rule that must cover them too asks BlockHelper::IsFenceGate beside
// this, as IsFenceOrWallUnder does.
bool BuildManagerBase::IsFenceWall(ItemId id) {
    return id == ItemId::Oak_Fence || id == ItemId::Nether_Brick_Fence || id == ItemId::Cobblestone_Wall;
}

// The two fence kinds form one family that joins and rewrites each other in BuildFence. The
// cobblestone wall is left out because it forms a family of its own there.
bool BuildManagerBase::IsFence(ItemId id) {
    return id == ItemId::Oak_Fence || id == ItemId::Nether_Brick_Fence;
}

bool BuildManagerBase::IsFenceOrWallUnder(const BlockData& under) {
    return IsFenceWall(under.GetItemId()) || BlockHelper::IsFenceGate(under);
}

bool BuildManagerBase::IsTrapDoorType(const BlockData& cell) {
    return cell.GetBlock().GetBlockType() == BlockType::TrapDoor;
}

// True means the block may not go here. The rules look mainly at the cell below and at what the
// target holds now, both handed in by the caller; the mushroom and cactus cases also read the
// world around the target. The method only answers and writes nothing.
bool BuildManagerBase::PlacementRefused(ItemId id, std::uint8_t decorId, const BlockData& current,
                                        const BlockData& under, const Vector3i& target) const {
    const ItemId below = under.GetItemId();
    const ItemId here = current.GetItemId();
    const bool solidBelow = under.GetBlock().IsCollider();
    // Soil plants are settled here and never reach the switch. Putting a plant over an identical
    // one is refused, while another variant passes: flower variant 3 over variant 3 is turned
    // down, but over variant 4 it is allowed if the soil is right.
    if (NeedsSoil(id, decorId)) {
        return (below != ItemId::Dirt && below != ItemId::Grass_Block) || here == ItemId::Carpet ||
               (here == id && current.DecorId() == decorId);
    }
    switch (id) {
        case ItemId::Bed:
            return below == ItemId::Flower_Pot_Block || here == ItemId::Snow || IsFenceOrWallUnder(under);
        case ItemId::Wooden_door:
        case ItemId::Iron_Door:
            return below == ItemId::Flower_Pot_Block || here == ItemId::Carpet || IsFenceOrWallUnder(under);
        case ItemId::Dead_Bush:
            return !IsAny(below, {ItemId::Sand, ItemId::Hardened_Clay, ItemId::Stained_Clay, ItemId::Dirt});
        // Variants 1 and 2 have already returned above, so this case matters for variant 0. Higher
        // variants are not refused here, but HasPlacementRule reports no rule for them.
        case ItemId::Shrub:  // a dead shrub, the living ones need soil above
            return decorId == 0 &&
                   !IsAny(below, {ItemId::Sand, ItemId::Hardened_Clay, ItemId::Stained_Clay, ItemId::Dirt});
        case ItemId::Brown_Mushroom:
        case ItemId::Red_Mushroom: {
            IServiceLocator* services = ServiceLocator::Instance();
            const MushroomController* mushrooms = services ? services->MushroomController() : nullptr;
            const Chunk* chunk = _world.GetChunk(target.x, target.z);
            // Without the controller or the chunk only the block below can be judged. With both,
            // the controller also gets the cell inside its chunk, where & 15 maps world x and z to
            // 0..15 even below zero: 17 becomes 1 and -1 becomes 15.
            if (mushrooms == nullptr || chunk == nullptr)
                return !MushroomController::IsBlockUnderMushroomSuitable(under);
            return !mushrooms->CanSetMushroom(*chunk, {target.x & 15, target.y, target.z & 15}, under);
        }
        case ItemId::Flower_Pot_Block:
            // A solid block below is not enough for a pot. Stairs, gates, trapdoors and the listed
            // kinds are ruled out by name, because the collider test alone would let through those
            // of them that are solid.
            return !solidBelow || IsStairs(below) || BlockHelper::IsFenceGate(under) ||
                   IsTrapDoorType(under) || here == ItemId::Carpet ||
                   IsAny(below, {ItemId::Flower_Pot_Block, ItemId::Ice, ItemId::Glass, ItemId::Cactus,
                                 ItemId::Leaves, ItemId::Iron_Door, ItemId::Wooden_door, ItemId::Bed,
                                 ItemId::Crafting_Table, ItemId::Furnace, ItemId::Chest, ItemId::Torch,
                                 ItemId::TNT, ItemId::Glass_Pane});
        case ItemId::Pumpkin:
            return IsAny(below, {ItemId::Leaves, ItemId::Furnace, ItemId::Chest, ItemId::Crafting_Table,
                                 ItemId::Cactus, ItemId::Oak_Fence, ItemId::Cobblestone_Wall,
                                 ItemId::Nether_Brick_Fence, ItemId::Flower, ItemId::Flower_Pot_Block}) ||
                   here == ItemId::Carpet || here == ItemId::Glass_Pane;
        case ItemId::Sugar_Canes:
            return !IsAny(below, {ItemId::Dirt, ItemId::Grass_Block, ItemId::Sand});
        case ItemId::Snow:
            // Snow needs a solid block below that is neither stairs nor one of the listed kinds.
            // Slabs, fences and walls are named because being solid would otherwise be enough to
            // pass.
            return !solidBelow || IsStairs(below) || here == ItemId::Carpet ||
                   IsAny(below, {ItemId::Flower_Pot_Block, ItemId::Glass, ItemId::Lily_Pad, ItemId::Ice,
                                 ItemId::Packed_Ice, ItemId::Stone_Slab, ItemId::Wood_Slab, ItemId::Carpet,
                                 ItemId::Glass_Pane, ItemId::Oak_Fence, ItemId::Nether_Brick_Fence,
                                 ItemId::Cobblestone_Wall});
        case ItemId::Cactus: {
            // The cheap test of the cell below comes first, so the four neighbours are read only
            // when the cactus could stand here at all.
            if ((below != ItemId::Sand && below != ItemId::Cactus) || here == ItemId::Carpet) return true;
            static constexpr Vector3i kSides[] = {{-1, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0, 0, 1}};
            for (const Vector3i& side : kSides) {
                // This is the same test that FinishPlacement applies to a block put beside a
                // standing cactus. Keep the two alike, or a cactus could be placed where the next
                // placement rule would break it.
                if (DestroysCactus(_world.GetBlock(target + side), true)) return true;
            }
            return false;
        }
        case ItemId::Cake_Block:
            // The first list is about the target cell: a cake does not replace crops, flowers,
            // mushrooms or cane growing there. The second list is about the block that would carry
            // it.
            return IsAny(here, {ItemId::Beetroot_Block, ItemId::Crops, ItemId::Potato_Block,
                                ItemId::Carrot_Block, ItemId::Flower, ItemId::Brown_Mushroom,
                                ItemId::Red_Mushroom, ItemId::Sugar_Canes}) ||
                   !solidBelow ||
                   IsAny(below, {ItemId::Melon_block, ItemId::Pumpkin, ItemId::Chest, ItemId::Furnace,
                                 ItemId::Crafting_Table});
        case ItemId::Iron_Bars:
        case ItemId::Glass_Pane:
            return IsAny(below, {ItemId::Crafting_Table, ItemId::Furnace, ItemId::Chest});
        case ItemId::Carpet:
            // Only air is refused below a carpet; the block there does not have to be solid.
            return below == ItemId::Air;
        case ItemId::Sign_item:
            return below == ItemId::Flower_Pot_Block || here == ItemId::Snow || here == ItemId::Carpet;
        // IsFenceGate takes a cell and not an id, so a temporary cell of variant 0 is built just
        // to ask it. A kind without a case of its own and that is no gate is allowed as far as
        // this method goes.
        default:
            // A gate stands on another gate, but not on a fence or a wall.
            if (BlockHelper::IsFenceGate(BlockData(id, 0)))
                return here == ItemId::Carpet ||
                       IsAny(below, {ItemId::Oak_Fence, ItemId::Nether_Brick_Fence, ItemId::Cobblestone_Wall,
                                     ItemId::Flower_Pot_Block});
            return false;
    }
}

// Answers whether a kind is known to the placing rules, not whether it may be placed at some spot.
// A kind added to PlacementRefused or BuildShaped belongs in this list too, unless it is a stair
// or a gate, which are recognised by their family tests.
bool BuildManagerBase::HasPlacementRule(ItemId id, std::uint8_t decorId) {
    // Shrub is the one kind whose answer depends on the variant: 0 is the dead one, 1 and 2 are
    // those that need soil, and from 3 on there is no rule.
    if (id == ItemId::Shrub) return decorId <= 2;
    if (IsStairs(id) || BlockHelper::IsFenceGate(BlockData(id, 0))) return true;
    return IsAny(id, {ItemId::Sign_item,
                      ItemId::Water_Bucket,
                      ItemId::Lava_Bucket,
                      ItemId::Bed,
                      ItemId::Torch,
                      ItemId::Wooden_door,
                      ItemId::Iron_Door,
                      ItemId::Ladder,
                      ItemId::Vines,
                      ItemId::Wooden_Trapdoor,
                      ItemId::Iron_Trapdoor,
                      ItemId::Painting,
                      ItemId::Sapling,
                      ItemId::Dandelion,
                      ItemId::Flower,
                      ItemId::Sunflower,
                      ItemId::Dead_Bush,
                      ItemId::Brown_Mushroom,
                      ItemId::Red_Mushroom,
                      ItemId::Flower_Pot_Block,
                      ItemId::Pumpkin,
                      ItemId::Sugar_Canes,
                      ItemId::Stone_Slab,
                      ItemId::Wood_Slab,
                      ItemId::TNT,
                      ItemId::Monster_Spawner,
                      ItemId::Chest,
                      ItemId::Crafting_Table,
                      ItemId::Furnace,
                      ItemId::Snow,
                      ItemId::Cactus,
                      ItemId::Oak_Fence,
                      ItemId::Nether_Brick_Fence,
                      ItemId::Cobblestone_Wall,
                      ItemId::Cake_Block,
                      ItemId::Iron_Bars,
                      ItemId::Glass_Pane,
                      ItemId::Lily_Pad,
                      ItemId::Anvil,
                      ItemId::Carpet,
                      ItemId::Item_Frame});
}

// The filter is built on the first call and lives until the program ends, so the returned
// reference stays valid. It lets every kind through except the creeper.
const std::function<bool(EntityId)>& BuildManagerBase::SpawnerKinds() {
    static const std::function<bool(EntityId)> kinds = [](EntityId kind) {
        return kind != EntityId::Creeper;
    };
    return kinds;
}

// Works out the content to write without writing it. A monster spawner draws a random mob, so two
// calls with the same arguments can give different cells; call it once for a placement and keep
// the result.
BlockData BuildManagerBase::PlacedCell(ItemId id, std::uint8_t decorId, Direction facing) const {
    switch (id) {
        case ItemId::Stone_Slab:
        case ItemId::Wood_Slab:
            return BlockData(id, decorId, 7);  // the lower half of the cell
        case ItemId::Flower_Pot_Block:
            // The pot is always written facing South, whatever way the player looks.
            return BlockData(id, decorId, Direction::South, 6, 6, Direction::None, 0);
        case ItemId::Snow:
            // The variant passed in is ignored and 0 is written. The TNT, chest, furnace and
            // spawner cases below do the same.
            return BlockData(id, 0, 2);
        case ItemId::Cake_Block:
            return BlockData(id, decorId, 10);
        case ItemId::Carpet:
            return BlockData(id, decorId, 1);
        case ItemId::Brown_Mushroom:
        // No facing is passed on for mushrooms, unlike in the default case, so the direction the
        // player looks leaves no trace in the cell.
        case ItemId::Red_Mushroom:
            return BlockData(id, decorId);
        case ItemId::TNT:
        case ItemId::Chest:
        case ItemId::Furnace:
            return BlockData(id, 0, facing);
        case ItemId::Monster_Spawner: {
            std::vector<EntityId> kinds = SpawnManagerBase::GetAllowedMobs();
            // The allowed mobs are narrowed by SpawnerKinds before the draw. At least one kind has
            // to remain, because the draw below indexes the list without testing for an empty one.
            std::erase_if(kinds, [](EntityId kind) { return !SpawnerKinds()(kind); });
            IServiceLocator* services = ServiceLocator::Instance();
            RandomManager* shared = services ? services->RandomManager() : nullptr;
            // Used when there is no shared generator. Being static, it carries its sequence on
            // from one spawner to the next and does not start over at each call.
            static RandomManager fallback;
            RandomManager& random = shared ? *shared : fallback;
            const EntityId kind =
                kinds[static_cast<std::size_t>(random.Next(static_cast<int>(kinds.size())))];
            // The mob is kept in the cell itself, as its last value. That value is one byte wide,
            // so only entity ids from 0 to 255 survive the cast.
            return BlockData(id, 0, facing, 15, 15, Direction::None, static_cast<std::uint8_t>(kind));
        }
        default:
            return BlockData(id, decorId, facing);
    }
}

// Ends in one of three ways: the sign falls off a cactus and the cactus breaks, the sign manager
// builds it, or nothing is placed and the result is empty. The target cell is changed only in the
// second case.
std::optional<NetBuildResult> BuildManagerBase::PlaceSign(const AABBRaycastResult& hit, const IPlayer& player,
                                                          const BlockData& current, const Vector3i& target,
                                                          Direction facing) {
    // The way from the new cell to the block it goes on: Down on a top face, a side on a wall.
    const Direction toSupport = BlockHelper::GetDirectionFromNormal(
        glm::vec3(static_cast<float>(hit.Normal.x), static_cast<float>(hit.Normal.y),
                  static_cast<float>(hit.Normal.z)),
        true);
    // A sign hung on a cactus does not hold: the cactus breaks, and the sign falls to the ground.
    const bool hung = toSupport != Direction::Up && toSupport != Direction::Down;
    // The step is tested first, so it is never read while empty. A target that is solid or already
    // holds a sign skips this branch, and the sign manager decides about it.
    if (const std::optional<Vector3i> step = Step(toSupport);
        step && hung && !current.GetBlock().IsCollider() && !SignManager::IsSign(current.GetItemId()) &&
        _world.GetBlock(target + *step).GetItemId() == ItemId::Cactus) {
        const Vector3i support = target + *step;
        // The cactus can stand in another chunk than the sign. With the target at x = 16 and the
        // support on its West side, the support is at x = 15, in the chunk before. If that chunk
        // is absent or only cached, the placement ends before anything is broken or dropped.
        Chunk* beside = _world.GetChunk(support.x, support.z);
        if (beside == nullptr || beside->IsCached()) return std::nullopt;
        DestroyCactus(*beside, {support.x & 15, support.y, support.z & 15}, support,
                      _world.GetBlock(support));
        if (DropManagerBase* drops = Drops())
            drops->DropItem(support, std::make_shared<Item>(1, ItemId::Sign_item, 0, true));
        // Reported as a success with the target's old content, since the sign was spent as a drop.
        // A caller that takes an item on success then takes this one as well.
        return NetBuildResult{true, target, current};
    }
    TileEntityManager* tiles =
        ServiceLocator::Instance() ? ServiceLocator::Instance()->TileEntityManager() : nullptr;
    std::optional<EvolvedBlocks> updated;
    if (tiles == nullptr ||
        !tiles->GetSignManager().BuildSign(current, target, facing, toSupport, updated, player))
        return std::nullopt;
    // Neighbours hear of the new sign only after BuildSign has succeeded. The first recorded chunk
    // and its first cell become the result, so a successful BuildSign must have recorded at least
    // one cell.
    _world.RaiseUpdatedBlockEvents(updated);
    const UpdatedBlocks& cells = updated->Blocks.begin()->second;
    return NetBuildResult{true, cells.WorldPositions.front(), cells.NewBlocks.front()};
}

// Runs after the new block is in the world. The caller hands in the cell above and the four side
// cells, and those side cells must come in the order -x, +x, -z, +z, the order of kSides below.
void BuildManagerBase::FinishPlacement(const Vector3i& target, ItemId itemId, const BlockData& above,
                                       const std::array<BlockData, 4>& around, bool fallCheck) {
    Chunk* chunk = _world.GetChunk(target.x, target.z);
    if (chunk == nullptr) return;
    const Vector3i local{target.x & 15, target.y, target.z & 15};
    // A block in the topmost layer has no cell above it, so the lily pad test is skipped there;
    // the local position would lie outside the chunk.
    if (target.y + 1 < Chunk::SIZE_Y) CheckLilyPad(*chunk, local + Vector3i(0, 1, 0), above, itemId);
    CheckAndRemoveFire(target);
    // Sand or gravel put over air comes down at once. Nothing was emptied, so nothing that hangs on
    // the block below (a trapdoor on its side) is looked at.
    std::vector<Vector3i> fell;
    // StartFalls needs this and the list above to report into. Neither is read here.
    int firstStaying = 0;
    // Once the block is on its way down, the cactus test below is skipped, since it is about a
    // block that stays beside the cactus.
    if (fallCheck && StartFalls(*chunk, local, fell, firstStaying)) return;
    // The cell is read anew because the steps above may have changed it. What stands there now
    // decides about the cacti, not the item that was placed.
    const BlockData now = _world.GetBlock(target);
    if (!DestroysCactus(now, true)) return;
    static constexpr Vector3i kSides[] = {{-1, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0, 0, 1}};
    for (std::size_t i = 0; i < 4; ++i) {
        // around[i] and kSides[i] describe the same neighbour. In another order the wrong cell
        // would be broken as a cactus.
        if (around[i].GetItemId() != ItemId::Cactus) continue;
        const Vector3i at = target + kSides[i];
        Chunk* beside = _world.GetChunk(at.x, at.z);
        // A side in an absent or cached chunk is passed over and the others are still handled.
        // With the target at x = 15, the +x side already lies in the next chunk.
        if (beside == nullptr || beside->IsCached()) continue;
        DestroyCactus(*beside, {at.x & 15, at.y, at.z & 15}, at, around[i]);
    }
}

}  // namespace vm
