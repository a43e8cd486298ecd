/*
 * Carries out taps made with an item in hand on soil, plants, pots, cakes and fluids. A handler
 * first tests the held item and the cells involved, and returns false while nothing has changed
 * yet; once the cell is written it takes the item, where the action costs one, and returns true.
 * Cells are changed either through WriteCell, which also announces the change, or directly in the
 * chunk, and then the handler must raise the block change itself with the old and new cells.
 */
#include "blocks/BlockDatas.h"
#include "blocks/kinds/BlockCake.h"
#include "blocks/kinds/BoneMeal.h"
#include "core/RandomManager.h"
#include "core/services/ServiceLocator.h"
#include "environment/sound/SoundManager.h"
#include "gameplay/drops/DropManager.h"
#include "gameplay/interaction/BlockUse.h"
#include "gameplay/items/Item.h"
#include "players/PlayerBase.h"
#include "players/model/Backpack.h"
#include "players/model/StackMatch.h"
#include "simulation/evolution/Growing.h"
#include "world/BlockHelper.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace vm {

namespace {

// One row of the planting table: the held item, the block it becomes, and the height given to the
// new cell.
struct Planting {
    ItemId seed;
    ItemId block;
    std::uint8_t height;
};

// Plant searches this by seed, so a new crop of the same kind needs only a row here. Stems start
// at 1, the number GrowStem's formula 2 * stage + 1 gives for stage 0.
constexpr Planting kPlantings[] = {
    {ItemId::Seeds, ItemId::Crops, 15},
    {ItemId::Pumpkin_Seeds, ItemId::Pumpkin_Stem, 1},
    {ItemId::Melon_Seeds, ItemId::Melon_Stem, 1},
    {ItemId::Carrot_Item, ItemId::Carrot_Block, 15},
    {ItemId::Potato_Item, ItemId::Potato_Block, 15},
    {ItemId::Beetroot_Seeds, ItemId::Beetroot_Block, 15},
};

/// The cell above `pos` read from `pos`'s own chunk: the top layer has none, and reads as void.
BlockData CellAbove(const World& world, const Vector3i& pos) {
    // Void is not Air, so PlantAbove refuses soil in the top layer and never writes past the
    // chunk's height.
    if (pos.y + 1 >= Chunk::SIZE_Y) return BlockData(ItemId::Void, 0);
    return world.GetBlock(pos + Vector3i(0, 1, 0));
}

/// Writes a planted cell above soil, takes the seed and announces the cell.
bool PlantAbove(const BlockUseContext& c, const Vector3i& soil, const BlockData& cell) {
    // Read before the write, because the change event below needs the old cell as well as the new
    // one.
    const BlockData above = CellAbove(c.GameWorld, soil);
    if (above.GetItemId() != ItemId::Air) return false;
    Chunk* chunk = c.GameWorld.GetChunk(soil.x, soil.z);
    if (chunk == nullptr || chunk->IsCached()) return false;
    const Vector3i target = soil + Vector3i(0, 1, 0);
    chunk->SetBlockInPlay(BlockHelper::WorldToBlockArrayPos(target), cell);
    // The held item is not touched here: Plant and PlantNetherWart call Consume after this
    // function returns true.
    c.GameWorld.RiseOnBlockChanged(*chunk, {target}, {above}, {cell});
    return true;
}

// Null when there are no services or no sound manager, so callers must check it.
SoundManager* Sounds() {
    IServiceLocator* services = ServiceLocator::Instance();
    return services ? services->Sounds() : nullptr;
}

}  // namespace

// Flowers and saplings pack two values in one byte: the low four bits tell the kind and the high
// four the decor. A flower of decor 2 gives 33, a sapling of decor 3 gives 51. Decor must stay
// below 16, or the cast drops its upper bits. The codes must differ from each other and from 0,
// which Pot reads as an empty pot.
std::uint8_t BlockUse::PlantCode(ItemId id, std::uint8_t decor) {
    switch (id) {
        case ItemId::Flower:
            return static_cast<std::uint8_t>(16 * decor + 1);
        case ItemId::Dandelion:
            return 2;
        case ItemId::Sapling:
            return static_cast<std::uint8_t>(16 * decor + 3);
        case ItemId::Red_Mushroom:
            return 7;
        case ItemId::Brown_Mushroom:
            return 8;
        case ItemId::Cactus:
            return 9;
        case ItemId::Dead_Bush:
            return 10;
        case ItemId::Shrub:
            return decor == 2 ? 11 : 0;  // the fern alone
        default:
            return 0;
    }
}

bool BlockUse::Plant(const BlockUseContext& c, const Vector3i& pos) {
    const auto planting = std::find_if(std::begin(kPlantings), std::end(kPlantings),
                                       [&](const Planting& p) { return p.seed == c.HeldId; });
    if (planting == std::end(kPlantings)) return false;
    // The seed is taken only after the cell was written, so a blocked or unloaded spot costs
    // nothing.
    if (!PlantAbove(c, pos, BlockData(planting->block, 0, planting->height))) return false;
    Consume(c);
    return true;
}

bool BlockUse::PlantNetherWart(const BlockUseContext& c, const Vector3i& pos) {
    if (c.HeldId != ItemId::Nether_Wart_Item) return false;
    if (!PlantAbove(c, pos, BlockData(ItemId::Nether_Wart, 0))) return false;
    Consume(c);
    return true;
}

bool BlockUse::PlantCocoa(const BlockUseContext& c, const Vector3i& pos, const glm::vec3& normal) {
    // Rounding turns a slightly inexact normal into a whole cell step: (0.98, 0.01, 0) becomes (1,
    // 0, 0).
    const Vector3i step{static_cast<int>(std::lround(normal.x)), static_cast<int>(std::lround(normal.y)),
                        static_cast<int>(std::lround(normal.z))};
    if (step.y != 0 || (step.x == 0 && step.z == 0)) return false;  // pods hang on the sides only
    const Direction side = BlockHelper::GetDirectionFromNormal(normal, false);
    const BlockData wood = c.GameWorld.GetBlock(pos);
    if (wood.GetItemId() != ItemId::Wood || wood.DecorId() != 3) return false;  // jungle logs only
    const Vector3i target = pos + step;
    // The chunk is looked up for the target, not the log, since a log at a chunk's edge has its
    // pod in the neighbouring chunk.
    Chunk* chunk = c.GameWorld.GetChunk(target.x, target.z);
    if (chunk == nullptr || chunk->IsCached()) return false;
    const BlockData old = c.GameWorld.GetBlock(target);
    if (old.GetItemId() != ItemId::Air) return false;
    // Decor 0 is the youngest pod; GrowCocoa raises it and keeps both directions set here.
    const BlockData pod(ItemId::Cocoa, 0, side, 15, 7, BlockHelper::GetOppositeDirection(side), 0);
    chunk->SetBlockInPlay(BlockHelper::WorldToBlockArrayPos(target), pod);
    Consume(c);
    c.GameWorld.RiseOnBlockChanged(*chunk, {target}, {old}, {pod});
    return true;
}

bool BlockUse::Pot(const BlockUseContext& c, const Vector3i& pos) {
    if (c.HeldId == ItemId::Air || c.HeldId == ItemId::Void) return false;
    const BlockData old = c.GameWorld.GetBlock(pos);
    // A pot holds one plant: a filled pot refuses another, so the first is never lost.
    if (old.AdditionalData() != 0) return false;
    const std::uint8_t code = PlantCode(c.HeldId, c.HeldDecor);
    // Writing code 0 would leave the pot empty and still use up the item, so items without a code
    // stop here.
    if (code == 0) return false;
    WriteCell(
        c.GameWorld, pos,
        BlockData(ItemId::Flower_Pot_Block, 0, old.FaceDirection(), 5, 5, old.OverlayDirection(), code));
    Consume(c);
    return true;
}

bool BlockUse::EatCake(const BlockCake& cake, const BlockUseContext& c, const Vector3i& pos) {
    // Eating changes the player's statistics, so without a model the cake is left alone.
    if (c.Model == nullptr) return false;
    return cake.Eat(c.GameWorld, pos, c.Model->PlayerStats(), c.Creative);
}

bool BlockUse::Scoop(const BlockUseContext& c, const Vector3i& pos, bool lava) {
    const BlockData source = c.GameWorld.GetBlock(pos);
    // Only a cell of depth 0 can be scooped, and only with an empty bucket.
    if (source.Depth() != 0 || c.HeldId != ItemId::Bucket) return false;
    if (!c.Multiplayer || c.Host) {
        // Creative skips the bucket exchange alone: the lily pad still drops and the source is
        // still emptied.
        if (!c.Creative && c.PlayerBackpack != nullptr) {
            // The empty bucket goes first, so the room check below sees the backpack without it.
            c.PlayerBackpack->RemoveItem(c.HeldId, c.HeldDecor, 1, StackMatch::kOwnSlot,
                                         StackMatch::kOwnVariant);
            auto full = std::make_shared<Item>(1, lava ? ItemId::Lava_Bucket : ItemId::Water_Bucket, 0, false,
                                               nullptr, lava ? 20000 : 0, 1);
            // With no room the full bucket is thrown by the player; without a model there is
            // nobody to throw it, so adding it is tried anyway.
            if (Helper::CanSwapCount(*full, *c.PlayerBackpack) < 1 && c.Model != nullptr) {
                c.Model->ThrowItem(*full, 0);
            } else {
                c.PlayerBackpack->AddItem(full, -1, true);
            }
        }
        const Vector3i top = pos + Vector3i(0, 1, 0);
        if (!lava && CellAbove(c.GameWorld, pos).GetItemId() == ItemId::Lily_Pad) {
            // The pad goes with the water under it, and every watcher of the cell hears of it.
            WriteCell(c.GameWorld, top, BlockDatas::AirBlock);
            if (c.Drops != nullptr)
                c.Drops->DropItem(top, std::make_shared<Item>(1, ItemId::Lily_Pad, 0, true, nullptr, 0, 64));
        }
        // A joined device leaves the source to the host, whose change reaches it with the bucket.
        WriteCell(c.GameWorld, pos, BlockDatas::AirBlock);
    }
    // Outside the host's branch, so a joined device plays the sound at once. Lava uses the same
    // sound.
    if (SoundManager* sounds = Sounds()) sounds->PlayScoopWater();
    return true;
}

bool BlockUse::GrowCrops(const BlockUseContext& c, const Vector3i& pos) {
    if (!IsBoneMeal(c) || c.Random == nullptr) return false;
    // BoneMeal does the growing and reports whether anything grew; a refusal keeps the bone meal.
    if (!BoneMeal::GrowCrops(c.GameWorld, pos, *c.Random)) return false;
    Consume(c);
    return true;
}

bool BlockUse::GrowStem(const BlockUseContext& c, const Vector3i& pos) {
    if (!IsBoneMeal(c) || c.Random == nullptr) return false;
    const BlockData old = c.GameWorld.GetBlock(pos);
    if (old.DecorId() > 4) return false;
    // The decor is the growth stage, capped at 6. From stage 0 a draw of 3 gives stage 3 and
    // height 7; from stage 4 the same draw would give 7, is cut to 6, and gives height 13.
    const int stage = std::min(old.DecorId() + c.Random->Next(2, 6), 6);
    WriteCell(c.GameWorld, pos,
              BlockData(old.GetItemId(), static_cast<std::uint8_t>(stage), Direction::South,
                        static_cast<std::uint8_t>(2 * stage + 1), 15, Direction::None, 0));
    Consume(c);
    return true;
}

bool BlockUse::GrowSapling(const BlockUseContext& c, const Vector3i& pos) {
    if (!IsBoneMeal(c) || c.Random == nullptr) return false;
    Chunk* chunk = c.GameWorld.GetChunk(pos.x, pos.z);
    if (chunk == nullptr || chunk->IsCached() || chunk->WorldPos().Dimension == DimensionType::Nether)
        return false;
    const BlockData sapling = c.GameWorld.GetBlock(pos);
    if (sapling.GetItemId() != ItemId::Sapling) return false;
    // A roll of 0.10 goes on to grow the tree, one of 0.40 refuses the tap. The roll comes after
    // the cell checks, so a refused cell draws no random number.
    if (static_cast<double>(c.Random->NextFloat()) > 0.15) return false;
    EvolutionContext context{c.GameWorld, *c.Random};
    context.features = c.Features;
    const Evolved tree =
        Growing::GrowingSapling(context, *chunk, BlockHelper::WorldToBlockArrayPos(pos), sapling);
    // Growth may yield no result or an unsuccessful one; either way the tap is refused before the
    // world is updated.
    if (!tree || !tree->Success) return false;
    // The bone meal stays in the hand: a sapling takes it only by chance, and never uses it up.
    c.GameWorld.UpdateBlockWithRender(tree, true);
    return true;
}

bool BlockUse::GrowSugarCane(const BlockUseContext& c, const Vector3i& lowest) {
    if (!IsBoneMeal(c)) return false;
    Chunk* chunk = c.GameWorld.GetChunk(lowest.x, lowest.z);
    if (chunk == nullptr || chunk->IsCached()) return false;
    // The three lists run in parallel: the same index means the same cell in each, as the change
    // event expects.
    std::vector<Vector3i> cells;
    std::vector<BlockData> olds;
    std::vector<BlockData> news;
    const BlockData cane(ItemId::Sugar_Canes, 0);
    for (int up = 1; up <= 2; ++up) {
        const Vector3i p = lowest + Vector3i(0, up, 0);
        if (p.y >= Chunk::SIZE_Y) break;
        const BlockData old = c.GameWorld.GetBlock(p);
        // An occupied cell is passed over, not a reason to stop. With canes at heights 10 and 11
        // and air at 12, the first round skips 11 and the second fills 12, so the column ends at
        // three cells.
        if (old.GetItemId() != ItemId::Air) continue;
        chunk->SetBlockInPlay(BlockHelper::WorldToBlockArrayPos(p), cane);
        cells.push_back(p);
        olds.push_back(old);
        news.push_back(cane);
    }
    // Nothing was free to fill, so the bone meal is kept.
    if (cells.empty()) return false;
    Consume(c);
    // Raised once after the loop, so listeners find both new cells already in place. One bone meal
    // pays for one cell or two.
    c.GameWorld.RiseOnBlockChanged(*chunk, cells, olds, news);
    return true;
}

bool BlockUse::GrowCocoa(const BlockUseContext& c, const Vector3i& pos) {
    if (!IsBoneMeal(c)) return false;
    const BlockData old = c.GameWorld.GetBlock(pos);
    // Stages run from 0 to 2: a pod at 0 becomes 1, one at 1 becomes 2, and a pod at 2 refuses the
    // bone meal.
    if (old.DecorId() > 1) return false;
    // Both directions are copied from the old cell, so the pod stays turned to its log as it
    // grows.
    WriteCell(c.GameWorld, pos,
              BlockData(ItemId::Cocoa, static_cast<std::uint8_t>(old.DecorId() + 1), old.FaceDirection(), 15,
                        7, old.OverlayDirection(), 0));
    Consume(c);
    return true;
}

}  // namespace vm
