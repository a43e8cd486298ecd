/*
 * Flattens the tiles of block looks and painting pieces into byte and float tables, and builds the
 * lookups that lead from an id and variant to a row of them. An index function passed to the
 * constructor turns each pair into a table position. The first set of tables has a row per look
 * followed by a row per painting piece, and is filled from `RegisteredPairs`. The second set is
 * numbered by `TileIds` and copied out of the first, so the first must be complete before it. An
 * index out of range throws, while two pairs on one index are counted or logged and construction
 * goes on.
 */
#include "blocks/tiles/TileMap.h"

#include "blocks/tiles/BlockAtlas.h"
#include "blocks/tiles/PaintingTileSet.h"
#include "blocks/tiles/TileSet.h"
#include "engine/base/Log.h"
#include "native/TileIds.h"

#include <iterator>
#include <stdexcept>
#include <utility>

namespace vm {

namespace {

// Variants below this are registered; no kind shows more looks.
constexpr int kRegisteredVariants = 16;

// Adds up the lengths of the sixteen pictures, which comes to 89: 3 for the 1x1 pictures, 6 for
// 2x1, 4 for 1x2, 12 for 2x2, 8 for 4x2, 24 for 4x3 and 32 for 4x4. `RowCount` uses the sum to
// size the tile table, so a new picture makes the table grow without a change here.
int PaintingPieceCount() {
    int count = 0;
    for (int p = 0; p < PaintingTileSet::kPictureCount; ++p)
        count += static_cast<int>(PaintingTileSet::Pieces(p).size());
    return count;
}

// Names the looks whose rows the constructor leaves at zero in `_tiles`. The same three looks are
// listed again by their `TileIds` names near the end of the constructor, so a change here has to
// be made there too.
bool DrawsFromItsOwnTexture(BlockLook look) {
    return look == BlockLook::FlowingWater || look == BlockLook::FlowingLava || look == BlockLook::Fire;
}

// Lists the pairs that get a row of the first tile table, by asking `TileSet::GetLook` for each id
// and variant. The row of an ordinary block is the number of its look; the row of a painting is
// worked out from the piece counts. Pairs with the default look are left out, so their entries in
// `_remap` stay 0.
std::vector<TileMap::Pair> MakePairs() {
    std::vector<TileMap::Pair> pairs;
    // Row of piece 0 of each picture. The pictures have different lengths, so this is a running
    // sum: pictures 0 to 2 take one row each and picture 3 takes two, which puts picture 4 at
    // `FirstPaintingRow()` + 5. The constructor writes the pieces in this same order, and the two
    // walks must stay in step or paintings would show each other's tiles.
    std::vector<int> firstPieceRow;
    int row = TileMap::FirstPaintingRow();
    for (int p = 0; p < PaintingTileSet::kPictureCount; ++p) {
        firstPieceRow.push_back(row);
        row += static_cast<int>(PaintingTileSet::Pieces(p).size());
    }
    std::vector<ItemId> ids;
    // The upper bound is inclusive, so `kMaxBlockId` itself gets its pairs.
    for (int id = 0; id <= kMaxBlockId; ++id) ids.push_back(static_cast<ItemId>(id));
    // These two ids are added by hand to the block range. An id added here must lie outside
    // 0..`kMaxBlockId`, or its pairs would be listed twice and the constructor would count the
    // repeats as conflicts.
    ids.push_back(ItemId::Sign_item);
    ids.push_back(ItemId::Cloud);
    for (ItemId id : ids) {
        for (int decor = 0; decor < kRegisteredVariants; ++decor) {
            const auto d = static_cast<std::uint8_t>(decor);
            // Paintings skip `GetLook` because their rows lie after the look rows. `firstPieceRow`
            // has one entry per picture, so indexing it by variant needs `kRegisteredVariants` to
            // be no larger than `kPictureCount`; both are 16.
            if (id == ItemId::Painting) {
                // The native path shows a painting's first piece.
                pairs.push_back({id, d, static_cast<std::uint16_t>(firstPieceRow[decor])});
                continue;
            }
            // The native index has no additional data: a trapdoor's variant 1 stands for the open one.
            const std::uint8_t addData =
                (id == ItemId::Wooden_Trapdoor || id == ItemId::Iron_Trapdoor) ? d : 0;
            const BlockLook look = TileSet::GetLook(id, decor, addData);
            // A default look means there is nothing to register. Pushing it anyway would make the
            // number of pairs differ from the number of non-zero entries that the constructor
            // compares it with.
            if (look == BlockLook::Default) continue;
            pairs.push_back({id, d, static_cast<std::uint16_t>(look)});
        }
    }
    return pairs;
}

using TileIds = TileMap::TileIds;

// One entry of the named table: the pair `id` and `decorId` shows the look `look`. Several pairs
// may share a look, as the even variants 0 to 6 of a wooden door share the lower half and the odd
// ones the upper half. The look is a row of the second tile table, not a row of the first.
struct Registration {
    ItemId id;
    std::uint8_t decorId;
    TileIds look;
};

// Row by row and within a row by variant; a later entry on a taken index overwrites it.
constexpr Registration kRegistrations[] = {
    {ItemId::Dirt, 0, TileIds::Dirt},
    {ItemId::Dirt, 1, TileIds::CoarceDirt},
    {ItemId::Dirt, 2, TileIds::Podzol},
    {ItemId::Bedrock, 0, TileIds::Bedrock},
    {ItemId::Burning_Furnace, 0, TileIds::BurningFurnace},
    {ItemId::Cactus, 0, TileIds::Cactus},
    {ItemId::Chest, 0, TileIds::Chest},
    {ItemId::Chest, 1, TileIds::ChestLeft},
    {ItemId::Chest, 2, TileIds::ChestRight},
    {ItemId::Coal_Ore, 0, TileIds::CoalOre},
    {ItemId::Iron_Ore, 0, TileIds::IronOre},
    {ItemId::Obsidian, 0, TileIds::Obsidian},
    {ItemId::Clay_Block, 0, TileIds::ClayBlock},
    {ItemId::Lapis_Lazuli_Ore, 0, TileIds::LapisLazuliOre},
    {ItemId::Emerald_Ore, 0, TileIds::EmeraldOre},
    {ItemId::Cobblestone, 0, TileIds::CobbleStone},
    {ItemId::Crafting_Table, 0, TileIds::CraftingTable},
    {ItemId::Diamond_Ore, 0, TileIds::DiamondOre},
    {ItemId::Glass, 0, TileIds::Glass},
    {ItemId::Gold_Ore, 0, TileIds::GoldOre},
    {ItemId::Grass_Block, 0, TileIds::GrassBlock},
    {ItemId::Grass_Block, 1, TileIds::SnowGrassBlock},
    {ItemId::Grass_Block, 2, TileIds::WarmGrassBlock},
    {ItemId::Furnace, 0, TileIds::Furnace},
    {ItemId::Leaves, 0, TileIds::OakLeaves},
    {ItemId::Leaves, 1, TileIds::SpruceLeaves},
    {ItemId::Leaves, 2, TileIds::BirchLeaves},
    {ItemId::Leaves, 3, TileIds::JungleLeaves},
    {ItemId::Leaves, 4, TileIds::AcaciaLeaves},
    {ItemId::Leaves, 5, TileIds::DarkOakLeaves},
    {ItemId::Monster_Spawner, 0, TileIds::MobSpawner},
    {ItemId::Sand, 0, TileIds::Sand},
    {ItemId::Sand, 1, TileIds::RedSand},
    {ItemId::Sapling, 0, TileIds::OakSapling},
    {ItemId::Sapling, 1, TileIds::SpruceSapling},
    {ItemId::Sapling, 2, TileIds::BirchSapling},
    {ItemId::Sapling, 3, TileIds::JungleSapling},
    {ItemId::Sapling, 4, TileIds::AcaciaSapling},
    {ItemId::Sapling, 5, TileIds::DarkOakSapling},
    {ItemId::Snow_Block, 0, TileIds::SnowBlock},
    {ItemId::Snow, 0, TileIds::SnowBlock},
    {ItemId::Shrub, 0, TileIds::DeadBush},
    {ItemId::Shrub, 1, TileIds::TallGrass},
    {ItemId::Shrub, 2, TileIds::Fern},
    {ItemId::Shrub, 4, TileIds::TallWarmGrass},
    {ItemId::Sunflower, 0, TileIds::SunFlower},
    {ItemId::Sunflower, 1, TileIds::LilacSunFlower},
    {ItemId::Sunflower, 2, TileIds::DoubleTallgrassSunFlower},
    {ItemId::Sunflower, 3, TileIds::DoubleFern},
    {ItemId::Sunflower, 4, TileIds::RoseBush},
    {ItemId::Sunflower, 5, TileIds::Peony},
    {ItemId::Vines, 0, TileIds::Vine},
    {ItemId::Flowing_Water, 0, TileIds::FlowingWater},
    {ItemId::Flowing_Water, 1, TileIds::FlowingWater},
    {ItemId::Flowing_Lava, 0, TileIds::FlowingLava},
    {ItemId::Flowing_Lava, 1, TileIds::FlowingLava},
    {ItemId::Wood, 0, TileIds::OakWood},
    {ItemId::Wood, 1, TileIds::SpruceWood},
    {ItemId::Wood, 2, TileIds::BirchWood},
    {ItemId::Wood, 3, TileIds::JungleWood},
    {ItemId::Wood, 4, TileIds::AcaciaWood},
    {ItemId::Wood, 5, TileIds::DarkOakWood},
    {ItemId::Wooden_Planks, 0, TileIds::WoodenPlanks},
    {ItemId::Wooden_Planks, 1, TileIds::SpruceWoodPlanks},
    {ItemId::Wooden_Planks, 2, TileIds::BirchWoodPlanks},
    {ItemId::Wooden_Planks, 3, TileIds::JungleWoodPlanks},
    {ItemId::Wooden_Planks, 4, TileIds::AcaciaWoodPlanks},
    {ItemId::Wooden_Planks, 5, TileIds::DarkOakWoodPlanks},
    {ItemId::Cloud, 0, TileIds::Cloud},
    {ItemId::Moss_Stone, 0, TileIds::MossStone},
    {ItemId::Flower, 0, TileIds::PoppyFlower},
    {ItemId::Flower, 1, TileIds::BlueOrchidFlower},
    {ItemId::Flower, 2, TileIds::AlliumFlower},
    {ItemId::Flower, 3, TileIds::AzureBluetFlower},
    {ItemId::Flower, 4, TileIds::RedTulipFlower},
    {ItemId::Flower, 5, TileIds::OrangeTulipFlower},
    {ItemId::Flower, 6, TileIds::WhiteTulipFlower},
    {ItemId::Flower, 7, TileIds::PinkTulipFlower},
    {ItemId::Flower, 8, TileIds::OxeyeDeisyFlower},
    {ItemId::Dead_Bush, 0, TileIds::DeadBush},
    {ItemId::Bed, 0, TileIds::BedFoot},
    {ItemId::Bed, 1, TileIds::BedHead},
    {ItemId::Stone, 0, TileIds::Stone},
    {ItemId::Stone, 1, TileIds::GraniteStone},
    {ItemId::Stone, 2, TileIds::PolishedGraniteStone},
    {ItemId::Stone, 3, TileIds::DioriteStone},
    {ItemId::Stone, 4, TileIds::PolishedDioriteStone},
    {ItemId::Stone, 5, TileIds::AndesiteStone},
    {ItemId::Stone, 6, TileIds::PolishedAndesiteStone},
    {ItemId::Gravel, 0, TileIds::Gravel},
    {ItemId::Lapis_Lazuli_Block, 0, TileIds::LapisLazuliBlock},
    {ItemId::Sandstone, 0, TileIds::SandStone},
    {ItemId::Sandstone, 1, TileIds::ChiseledSandstone},
    {ItemId::Sandstone, 2, TileIds::SmoothSandstone},
    {ItemId::Wool, 0, TileIds::WhiteWool},
    {ItemId::Wool, 1, TileIds::OrangeWool},
    {ItemId::Wool, 2, TileIds::MagentaWool},
    {ItemId::Wool, 3, TileIds::LightBlueWool},
    {ItemId::Wool, 4, TileIds::YellowWool},
    {ItemId::Wool, 5, TileIds::LimeWool},
    {ItemId::Wool, 6, TileIds::PinkWool},
    {ItemId::Wool, 7, TileIds::GrayWool},
    {ItemId::Wool, 8, TileIds::LighGrayWool},
    {ItemId::Wool, 9, TileIds::CyanWool},
    {ItemId::Wool, 10, TileIds::PurpleWool},
    {ItemId::Wool, 11, TileIds::BlueWool},
    {ItemId::Wool, 12, TileIds::BrownWool},
    {ItemId::Wool, 13, TileIds::GreenWool},
    {ItemId::Wool, 14, TileIds::RedWool},
    {ItemId::Wool, 15, TileIds::BlaclWool},
    {ItemId::Block_of_Gold, 0, TileIds::BlockOfGold},
    {ItemId::Block_of_Iron, 0, TileIds::BlockOfIron},
    {ItemId::Bricks, 0, TileIds::Bricks},
    {ItemId::TNT, 0, TileIds::TNT},
    {ItemId::Block_of_Diamond, 0, TileIds::BlockOfDiamond},
    {ItemId::Block_of_Emerald, 0, TileIds::BlockOfEmerald},
    {ItemId::Block_of_Coal, 0, TileIds::BlockOfCoal},
    {ItemId::Farmland, 0, TileIds::Farmland},
    {ItemId::Farmland, 1, TileIds::Farmland},
    {ItemId::Farmland, 2, TileIds::Farmland},
    {ItemId::Farmland, 3, TileIds::Farmland},
    {ItemId::Farmland, 4, TileIds::Farmland},
    {ItemId::Farmland, 5, TileIds::Farmland},
    {ItemId::Farmland, 6, TileIds::Farmland},
    {ItemId::Farmland, 7, TileIds::FullyHydratedFarmland},
    {ItemId::Ice, 0, TileIds::Ice},
    {ItemId::Stone_Bricks, 0, TileIds::StoneBrick},
    {ItemId::Stone_Bricks, 1, TileIds::MossyStoneBrick},
    {ItemId::Stone_Bricks, 2, TileIds::CrackedStoneBrick},
    {ItemId::Stone_Bricks, 3, TileIds::ChiseledStoneBrick},
    {ItemId::Hardened_Clay, 0, TileIds::HardenedClay},
    {ItemId::Stained_Clay, 0, TileIds::WhiteStainedClay},
    {ItemId::Stained_Clay, 1, TileIds::OrangeStainedClay},
    {ItemId::Stained_Clay, 2, TileIds::MangetaStainedClay},
    {ItemId::Stained_Clay, 3, TileIds::LightBlueStainedClay},
    {ItemId::Stained_Clay, 4, TileIds::YellowStainedClay},
    {ItemId::Stained_Clay, 5, TileIds::LimeStainedClay},
    {ItemId::Stained_Clay, 6, TileIds::PinkStainedClay},
    {ItemId::Stained_Clay, 7, TileIds::GrayStainedClay},
    {ItemId::Stained_Clay, 8, TileIds::LightGrayStainedClay},
    {ItemId::Stained_Clay, 9, TileIds::CyanStainedClay},
    {ItemId::Stained_Clay, 10, TileIds::PurpleStainedClay},
    {ItemId::Stained_Clay, 11, TileIds::BlueStainedClay},
    {ItemId::Stained_Clay, 12, TileIds::BrownStainedClay},
    {ItemId::Stained_Clay, 13, TileIds::GreenStainedClay},
    {ItemId::Stained_Clay, 14, TileIds::RedStainedClay},
    {ItemId::Stained_Clay, 15, TileIds::BlackStainedClay},
    {ItemId::Packed_Ice, 0, TileIds::PackedIce},
    {ItemId::Grass_Path, 0, TileIds::GrassPath},
    {ItemId::Pumpkin, 0, TileIds::Pumkin0},
    {ItemId::Pumpkin, 1, TileIds::Pumkin1},
    {ItemId::Wooden_door, 0, TileIds::WoodenDoorLower},
    {ItemId::Wooden_door, 2, TileIds::WoodenDoorLower},
    {ItemId::Wooden_door, 4, TileIds::WoodenDoorLower},
    {ItemId::Wooden_door, 6, TileIds::WoodenDoorLower},
    {ItemId::Wooden_door, 1, TileIds::WoodenDoorUpper},
    {ItemId::Wooden_door, 3, TileIds::WoodenDoorUpper},
    {ItemId::Wooden_door, 5, TileIds::WoodenDoorUpper},
    {ItemId::Wooden_door, 7, TileIds::WoodenDoorUpper},
    {ItemId::Iron_Door, 0, TileIds::IronDoorLower},
    {ItemId::Iron_Door, 2, TileIds::IronDoorLower},
    {ItemId::Iron_Door, 4, TileIds::IronDoorLower},
    {ItemId::Iron_Door, 6, TileIds::IronDoorLower},
    {ItemId::Iron_Door, 1, TileIds::IronDoorUpper},
    {ItemId::Iron_Door, 3, TileIds::IronDoorUpper},
    {ItemId::Iron_Door, 5, TileIds::IronDoorUpper},
    {ItemId::Iron_Door, 7, TileIds::IronDoorUpper},
    {ItemId::Oak_Wood_Stairs, 0, TileIds::OakWoodSrairs},
    {ItemId::Spruce_Wood_Stairs, 0, TileIds::SpruceWoodStairs},
    {ItemId::Wooden_Trapdoor, 0, TileIds::WoodenTrapDoor},
    {ItemId::Wooden_Trapdoor, 1, TileIds::OpenWoodenTrapDoor},
    {ItemId::Iron_Trapdoor, 0, TileIds::IronTrapDoor},
    {ItemId::Iron_Trapdoor, 1, TileIds::OpenIronTrapDoor},
    {ItemId::Birch_Wood_Stairs, 0, TileIds::BirchWoodStairs},
    {ItemId::Jungle_Wood_Stairs, 0, TileIds::JungleWoodStairs},
    {ItemId::Acacia_Wood_Stairs, 0, TileIds::AcaciaWoodStairs},
    {ItemId::Dark_Oak_Wood_Stairs, 0, TileIds::DarkOakWoodStairs},
    {ItemId::Cobblestone_Stairs, 0, TileIds::CobbleStone},
    {ItemId::Brick_Stairs, 0, TileIds::Bricks},
    {ItemId::Stone_Brick_Stairs, 0, TileIds::StoneBrick},
    {ItemId::Sandstone_Stairs, 0, TileIds::SandStone},
    {ItemId::Sugar_Canes, 0, TileIds::SugarCanes},
    {ItemId::Wood_Slab, 0, TileIds::OakWoodSlab},
    {ItemId::Wood_Slab, 8, TileIds::OakWoodSlab},
    {ItemId::Wood_Slab, 1, TileIds::SpruceWoodSlab},
    {ItemId::Wood_Slab, 9, TileIds::SpruceWoodSlab},
    {ItemId::Wood_Slab, 2, TileIds::BirchWoodSlab},
    {ItemId::Wood_Slab, 10, TileIds::BirchWoodSlab},
    {ItemId::Wood_Slab, 3, TileIds::JungleWoodSlab},
    {ItemId::Wood_Slab, 11, TileIds::JungleWoodSlab},
    {ItemId::Wood_Slab, 4, TileIds::AcaciaWoodSlab},
    {ItemId::Wood_Slab, 12, TileIds::AcaciaWoodSlab},
    {ItemId::Wood_Slab, 5, TileIds::DarkOakWoodSlab},
    {ItemId::Wood_Slab, 13, TileIds::DarkOakWoodSlab},
    {ItemId::Stone_Slab, 0, TileIds::StoneSlab},
    {ItemId::Stone_Slab, 2, TileIds::StoneSlab},
    {ItemId::Stone_Slab, 8, TileIds::StoneSlab},
    {ItemId::Stone_Slab, 10, TileIds::StoneSlab},
    {ItemId::Stone_Slab, 1, TileIds::SandStoneSlab},
    {ItemId::Stone_Slab, 9, TileIds::SandStoneSlab},
    {ItemId::Stone_Slab, 3, TileIds::CobbleStone},
    {ItemId::Stone_Slab, 11, TileIds::CobbleStone},
    {ItemId::Stone_Slab, 4, TileIds::BricksSlab},
    {ItemId::Stone_Slab, 12, TileIds::BricksSlab},
    {ItemId::Stone_Slab, 5, TileIds::StoneBrickSlab},
    {ItemId::Stone_Slab, 13, TileIds::StoneBrickSlab},
    {ItemId::Stone_Slab, 6, TileIds::NetherBrick},
    {ItemId::Stone_Slab, 14, TileIds::NetherBrick},
    {ItemId::Stone_Slab, 7, TileIds::BlockOfQuartz},
    {ItemId::Stone_Slab, 15, TileIds::BlockOfQuartz},
    {ItemId::Hay_Bale, 0, TileIds::HayBale},
    {ItemId::Carpet, 0, TileIds::WhiteCarpet},
    {ItemId::Carpet, 1, TileIds::OrangeCarpet},
    {ItemId::Carpet, 2, TileIds::MangetaCarpet},
    {ItemId::Carpet, 3, TileIds::LightBlueCarpet},
    {ItemId::Carpet, 4, TileIds::YellowCarpet},
    {ItemId::Carpet, 5, TileIds::LimeCarpet},
    {ItemId::Carpet, 6, TileIds::PinkCarpet},
    {ItemId::Carpet, 7, TileIds::GrayCarpet},
    {ItemId::Carpet, 8, TileIds::LightGrayCarpet},
    {ItemId::Carpet, 9, TileIds::CyanCarpet},
    {ItemId::Carpet, 10, TileIds::PurpleCarpet},
    {ItemId::Carpet, 11, TileIds::BlueCarpet},
    {ItemId::Carpet, 12, TileIds::BrownCarpet},
    {ItemId::Carpet, 13, TileIds::GreenCarpet},
    {ItemId::Carpet, 14, TileIds::RedCarpet},
    {ItemId::Carpet, 15, TileIds::BlackCarpet},
    {ItemId::Dandelion, 0, TileIds::Dandelion},
    {ItemId::Brown_Mushroom, 0, TileIds::BrownMushroom},
    {ItemId::Red_Mushroom, 0, TileIds::RedMushroom},
    {ItemId::Lily_Pad, 0, TileIds::LilyPad},
    {ItemId::Torch, 0, TileIds::Torch},
    {ItemId::Torch, 1, TileIds::Torch},
    {ItemId::Crops, 0, TileIds::Crops0},
    {ItemId::Crops, 1, TileIds::Crops1},
    {ItemId::Crops, 2, TileIds::Crops2},
    {ItemId::Crops, 3, TileIds::Crops3},
    {ItemId::Crops, 4, TileIds::Crops4},
    {ItemId::Crops, 5, TileIds::Crops5},
    {ItemId::Crops, 6, TileIds::Crops6},
    {ItemId::Crops, 7, TileIds::Crops7},
    {ItemId::Melon_Stem, 0, TileIds::MelonStem07},
    {ItemId::Melon_Stem, 1, TileIds::MelonStem07},
    {ItemId::Melon_Stem, 2, TileIds::MelonStem07},
    {ItemId::Melon_Stem, 3, TileIds::MelonStem07},
    {ItemId::Melon_Stem, 4, TileIds::MelonStem07},
    {ItemId::Melon_Stem, 5, TileIds::MelonStem07},
    {ItemId::Melon_Stem, 6, TileIds::MelonStem07},
    {ItemId::Melon_Stem, 7, TileIds::MelonStem07},
    {ItemId::Melon_Stem, 8, TileIds::MelonStem8},
    {ItemId::Pumpkin_Stem, 0, TileIds::MelonStem07},
    {ItemId::Pumpkin_Stem, 1, TileIds::MelonStem07},
    {ItemId::Pumpkin_Stem, 2, TileIds::MelonStem07},
    {ItemId::Pumpkin_Stem, 3, TileIds::MelonStem07},
    {ItemId::Pumpkin_Stem, 4, TileIds::MelonStem07},
    {ItemId::Pumpkin_Stem, 5, TileIds::MelonStem07},
    {ItemId::Pumpkin_Stem, 6, TileIds::MelonStem07},
    {ItemId::Pumpkin_Stem, 7, TileIds::MelonStem07},
    {ItemId::Pumpkin_Stem, 8, TileIds::MelonStem8},
    {ItemId::Sign_item, 0, TileIds::WoodenPlanks},
    {ItemId::Standing_Sign, 0, TileIds::WoodenPlanks},
    {ItemId::Wall_Sign, 0, TileIds::WoodenPlanks},
    {ItemId::Oak_Fence, 0, TileIds::WoodenPlanks},
    {ItemId::Oak_Fence, 6, TileIds::WoodenPlanks},
    {ItemId::Oak_Fence, 1, TileIds::SpruceWoodPlanks},
    {ItemId::Oak_Fence, 2, TileIds::BirchWoodPlanks},
    {ItemId::Oak_Fence, 3, TileIds::JungleWoodPlanks},
    {ItemId::Oak_Fence, 4, TileIds::AcaciaWoodPlanks},
    {ItemId::Oak_Fence, 5, TileIds::DarkOakWoodPlanks},
    {ItemId::Oak_fence_gate, 0, TileIds::WoodenPlanks},
    {ItemId::Spruce_fence_gate, 0, TileIds::SpruceWoodPlanks},
    {ItemId::Birch_fence_gate, 0, TileIds::BirchWoodPlanks},
    {ItemId::Jungle_fence_gate, 0, TileIds::JungleWoodPlanks},
    {ItemId::Acacia_fence_gate, 0, TileIds::AcaciaWoodPlanks},
    {ItemId::Dark_Oak_fence_gate, 0, TileIds::DarkOakWoodPlanks},
    {ItemId::Melon_block, 0, TileIds::MelonBlock},
    {ItemId::Cobblestone_Wall, 0, TileIds::CobbleStone},
    {ItemId::Cobblestone_Wall, 1, TileIds::MossStone},
    {ItemId::Carrot_Block, 0, TileIds::Carrot01},
    {ItemId::Carrot_Block, 1, TileIds::Carrot01},
    {ItemId::Carrot_Block, 2, TileIds::Carrot23},
    {ItemId::Carrot_Block, 3, TileIds::Carrot23},
    {ItemId::Carrot_Block, 4, TileIds::Carrot456},
    {ItemId::Carrot_Block, 5, TileIds::Carrot456},
    {ItemId::Carrot_Block, 6, TileIds::Carrot456},
    {ItemId::Carrot_Block, 7, TileIds::Carrot7},
    {ItemId::Potato_Block, 0, TileIds::Potato01},
    {ItemId::Potato_Block, 1, TileIds::Potato01},
    {ItemId::Potato_Block, 2, TileIds::Potato23},
    {ItemId::Potato_Block, 3, TileIds::Potato23},
    {ItemId::Potato_Block, 4, TileIds::Potato456},
    {ItemId::Potato_Block, 5, TileIds::Potato456},
    {ItemId::Potato_Block, 6, TileIds::Potato456},
    {ItemId::Potato_Block, 7, TileIds::Potatot7},
    {ItemId::Beetroot_Block, 0, TileIds::Beetroot01},
    {ItemId::Beetroot_Block, 1, TileIds::Beetroot01},
    {ItemId::Beetroot_Block, 2, TileIds::BeetRoot23},
    {ItemId::Beetroot_Block, 3, TileIds::BeetRoot23},
    {ItemId::Beetroot_Block, 4, TileIds::Beetroot456},
    {ItemId::Beetroot_Block, 5, TileIds::Beetroot456},
    {ItemId::Beetroot_Block, 6, TileIds::Beetroot456},
    {ItemId::Beetroot_Block, 7, TileIds::Beetroot7},
    {ItemId::Fire, 0, TileIds::Fire},
    {ItemId::Ladder, 0, TileIds::Ladder},
    {ItemId::Cocoa, 0, TileIds::Cocoa0},
    {ItemId::Cocoa, 1, TileIds::Cocoa1},
    {ItemId::Cocoa, 2, TileIds::Cocoa2},
    {ItemId::Cake_Block, 0, TileIds::Cake},
    {ItemId::Cake_Block, 1, TileIds::Cake},
    {ItemId::Cake_Block, 2, TileIds::Cake},
    {ItemId::Cake_Block, 3, TileIds::Cake},
    {ItemId::Cake_Block, 4, TileIds::Cake},
    {ItemId::Cake_Block, 5, TileIds::Cake},
    {ItemId::Flower_Pot_Block, 0, TileIds::FlowerPot},
    {ItemId::Painting, 0, TileIds::Painting_0_0},
    {ItemId::Painting, 1, TileIds::Painting_0_1},
    {ItemId::Painting, 2, TileIds::Painting_0_2},
    {ItemId::Painting, 3, TileIds::Painting_3_0},
    {ItemId::Painting, 4, TileIds::Painting_4_0},
    {ItemId::Painting, 5, TileIds::Painting_5_0},
    {ItemId::Painting, 6, TileIds::Painting_6_0},
    {ItemId::Painting, 7, TileIds::Painting_7_0},
    {ItemId::Painting, 8, TileIds::Painting_8_0},
    {ItemId::Painting, 9, TileIds::Painting_9_0},
    {ItemId::Painting, 10, TileIds::Painting_10_0},
    {ItemId::Painting, 11, TileIds::Painting_11_0},
    {ItemId::Painting, 12, TileIds::Painting_12_0},
    {ItemId::Painting, 13, TileIds::Painting_13_0},
    {ItemId::Painting, 14, TileIds::Painting_14_0},
    {ItemId::Painting, 15, TileIds::Painting_15_0},
    {ItemId::Enchantment_Table, 0, TileIds::EnchantmentTable},
    {ItemId::Glass_Pane, 0, TileIds::Glass},
    {ItemId::Iron_Bars, 0, TileIds::IronBars},
    {ItemId::Item_Frame, 0, TileIds::ItemFrame},
    {ItemId::Bookshelf, 0, TileIds::BookShelf},
    {ItemId::Anvil, 0, TileIds::Anvil},
    {ItemId::Anvil, 1, TileIds::AnvilDamaged},
    {ItemId::Anvil, 2, TileIds::AnvilBroken},
    {ItemId::Netherrack, 0, TileIds::Netherrack},
    {ItemId::Portal, 0, TileIds::Portal},
    {ItemId::Glowstone, 0, TileIds::GlowStone},
    {ItemId::Magma_Block, 0, TileIds::MagmaBlock},
    {ItemId::Nether_Quartz_Ore, 0, TileIds::NetherQuartzOre},
    {ItemId::Soul_Sand_Block, 0, TileIds::SoulSand},
    {ItemId::Nether_Brick, 0, TileIds::NetherBrick},
    {ItemId::Nether_Wart_Block, 0, TileIds::NehterWartBlock},
    {ItemId::Nether_Wart, 0, TileIds::NehterWart0},
    {ItemId::Nether_Wart, 1, TileIds::NehterWart1},
    {ItemId::Nether_Wart, 2, TileIds::NehterWart1},
    {ItemId::Nether_Wart, 3, TileIds::NehterWart2},
    {ItemId::Block_of_Quartz, 0, TileIds::BlockOfQuartz},
    {ItemId::Block_of_Quartz, 1, TileIds::ChiseledQuartzBlock},
    {ItemId::Block_of_Quartz, 2, TileIds::PillarQuartzBlock},
    {ItemId::Red_Nether_Brick, 0, TileIds::RedNetherBrick},
    {ItemId::Nether_Brick_Stairs, 0, TileIds::NetherBrickStairs},
    {ItemId::Quartz_Stairs, 0, TileIds::BlockOfQuartz},
    {ItemId::Nether_Brick_Fence, 0, TileIds::NetherBrickFence},
};
// Ties the table to the count in the header. The constructor compares the same constant with the
// number of filled entries, so adding or removing a registration means changing `kRegisteredCount`
// as well.
static_assert(std::size(kRegistrations) == TileMap::kRegisteredCount);

// Looks no registered pair shows that still have a row of the look set.
constexpr std::pair<TileIds, BlockLook> kUnregisteredLooks[] = {
    {TileIds::Default, BlockLook::Default},
    {TileIds::FlowingWaterSwamp, BlockLook::FlowingWaterSwamp},
    {TileIds::FlowingLavaSwamp, BlockLook::FlowingLavaSwamp},
};

// Both ends of the painting range, inclusive. The constructor maps it to rows by plain offset,
// which relies on the enumerators between them being consecutive and in piece order: picture by
// picture, and within a picture from piece 0 up.
constexpr int kFirstPaintingLook = static_cast<int>(TileIds::Painting_0_0);
constexpr int kLastPaintingLook = static_cast<int>(TileIds::Painting_15_15);

}  // namespace

// Built from `GetTileID` on the first call and kept until the program ends. The language makes the
// initialization of a local static happen once even when several threads arrive together. If the
// constructor throws, the map stays unbuilt, the exception reaches the caller and the next call
// tries again.
const TileMap& TileMap::Native() {
    static const TileMap map(&GetTileID);
    return map;
}

// Look rows fill 0 to `kBlockLookCount` - 1, so the painting pieces start right after them.
// `MakePairs` and the constructor both take their starting row from here.
int TileMap::FirstPaintingRow() {
    return kBlockLookCount;
}

int TileMap::RowCount() {
    return kBlockLookCount + PaintingPieceCount();
}

// The list is made on the first call and not changed afterwards, so the returned span stays usable
// between calls. It does not depend on the index function, which lets maps built with different
// functions share it.
std::span<const TileMap::Pair> TileMap::RegisteredPairs() {
    static const std::vector<Pair> pairs = MakePairs();
    return pairs;
}

// Fills the tables in order of dependence: tiles by look and piece, their coordinates, the pair
// lookup, and then the tables numbered by `TileIds`, which read the earlier ones. `tileIndex` is
// called several times for the same pair and must give the same answer each time. It must return 0
// to `kRemapSize` - 1 for the registered pairs, otherwise the constructor throws and no map
// exists.
TileMap::TileMap(TileIndexFn tileIndex) : _remap(kRemapSize, 0), _tiles(RowCount() * kRowEntries, 0) {
    for (int look = 0; look < kBlockLookCount; ++look) {
        // The row is still there, filled with zeros, so row numbers keep matching look numbers.
        if (DrawsFromItsOwnTexture(static_cast<BlockLook>(look))) continue;
        const TileFaces& faces = kBlockLookInfos[look].faces;
        for (int face = 0; face < 6; ++face) {
            // Each face takes two neighbouring bytes, X and then Y, so face 3 of look 2 is at 2 *
            // `kRowEntries` + 6 and + 7. A row therefore needs at least 12 entries.
            _tiles[look * kRowEntries + face * 2] = faces[face].X;
            _tiles[look * kRowEntries + face * 2 + 1] = faces[face].Y;
        }
    }
    // Painting pieces in block atlas units: the painting atlas has half as many tiles a side.
    int row = FirstPaintingRow();
    // Goes through the pictures in variant order, as `MakePairs` does, because the piece rows
    // found there are valid only for this order.
    for (int p = 0; p < PaintingTileSet::kPictureCount; ++p) {
        for (Tile piece : PaintingTileSet::Pieces(p)) {
            for (int face = 0; face < 6; ++face) {
                // Face 0 is the picture face, as in `PaintingTileSet::GetTile`; the other five
                // show the back.
                const Tile tile = face == 0 ? piece : PaintingTileSet::kBackTile;
                // Doubling keeps the position on the texture the same when it is later multiplied
                // by `kTileSize`. The back tile 15 becomes 30, and 30 * 0.03125 is 0.9375, which
                // equals 15 / 16. The largest result, 30, fits a byte. Just the corner of the tile
                // is stored, not its larger size.
                _tiles[row * kRowEntries + face * 2] = static_cast<std::uint8_t>(tile.X * 2);
                _tiles[row * kRowEntries + face * 2 + 1] = static_cast<std::uint8_t>(tile.Y * 2);
            }
            // Advances once per piece, so after the last picture `row` equals `RowCount()`.
            ++row;
        }
    }
    _coords.reserve(_tiles.size());
    // One float for each byte at the same position, so an offset into `_tiles` works for `_coords`
    // too. Tile 5 becomes 5 * 0.03125 = 0.15625. This has to follow both loops above, since later
    // changes to `_tiles` would not reach the floats.
    for (std::uint8_t entry : _tiles) _coords.push_back(static_cast<float>(entry) * kTileSize);

    // Remembers which entries were written. `_remap` can't tell this by itself, because an entry
    // of 0 may be an untouched one or one that was given row 0.
    std::vector<bool> written(kRemapSize, false);
    for (const Pair& pair : RegisteredPairs()) {
        const int index = tileIndex(static_cast<std::uint16_t>(pair.id), pair.decorId);
        // Checked before the index is used, since the vectors below do no bounds checking of their
        // own.
        if (index < 0 || index >= kRemapSize) {
            throw std::out_of_range("tile index of a registered pair outside 0..65535");
        }
        // Counts the writes that land on a taken entry, so three pairs on one index count as 2.
        // The last pair wins and the earlier ones then show its row.
        if (written[index]) ++_conflicts;
        written[index] = true;
        _remap[index] = pair.row;
    }
    // Every pair owns an entry of its own unless the index function gave two of them one index; the
    // log names how many entries are left.
    std::size_t filled = 0;
    // Without collisions this equals the number of pairs, and each pair that overwrites another
    // lowers it by one. Zero entries are taken as empty, so a pair with row 0 would not be
    // counted.
    for (std::uint16_t entry : _remap) filled += entry != 0 ? 1 : 0;

    // The named tables: each `TileIds` row holds the tiles of the look row its pairs show.
    std::vector<int> lookRow(kTileIdRows, -1);
    // First pass over the named table: finds, for each `TileIds` look, a row of `_tiles` to copy
    // from. It reads `_remap`, so that table must be complete by now. A value of -1 means that no
    // row is known yet.
    for (const Registration& r : kRegistrations) {
        const int index = tileIndex(static_cast<std::uint16_t>(r.id), r.decorId);
        // This check also covers the next loop, which writes to `_remapTable` at the same indices
        // without testing them again. `RegisteredPairs` can't stand in for it, as the two lists
        // are built separately.
        if (index < 0 || index >= kRemapSize) {
            throw std::out_of_range("tile index of a registered pair outside 0..65535");
        }
        int& row = lookRow[static_cast<int>(r.look)];
        // The first registration of a look decides its row and later ones leave it alone.
        // `WoodenPlanks` takes the row of `Wooden_Planks` variant 0, although signs and fences
        // name the same look further down. If no pair wrote the entry, the value read is 0, which
        // counts as a row and not as unknown.
        if (row < 0) row = _remap[tileIndex(static_cast<std::uint16_t>(r.id), r.decorId)];
    }
    // Second lookup, with the same positions as `_remap` but holding `TileIds` numbers. An entry
    // must be used with `_tileMapArray` or `_tileCoords`; the row numbers of the two sets can't be
    // mixed.
    _remapTable.assign(kRemapSize, 0);
    for (const Registration& r : kRegistrations)
        _remapTable[tileIndex(static_cast<std::uint16_t>(r.id), r.decorId)] =
            static_cast<std::uint16_t>(r.look);
    // No registration names these looks, so the pass above left them at -1. A look's number is its
    // row in `_tiles`, which is why the value can be used directly.
    for (const auto& [look, row] : kUnregisteredLooks)
        lookRow[static_cast<int>(look)] = static_cast<int>(row);
    // Covers each piece, where the registrations named only piece 0 of each picture.
    // `Painting_4_0` comes 5 places after `Painting_0_0` and so gets `FirstPaintingRow()` + 5, the
    // row `MakePairs` also finds for picture 4.
    for (int look = kFirstPaintingLook; look <= kLastPaintingLook; ++look)
        lookRow[look] = FirstPaintingRow() + (look - kFirstPaintingLook);
    // Liquids and fire draw from their own textures; the default look is the atlas corner.
    lookRow[static_cast<int>(TileIds::Default)] = -1;
    for (TileIds own : {TileIds::FlowingWater, TileIds::FlowingLava, TileIds::Fire})
        lookRow[static_cast<int>(own)] = -1;
    // Starts at zero, so a look that is skipped below reads as tile (0, 0) on its six faces.
    _tileMapArray.assign(static_cast<std::size_t>(kTileIdRows) * kRowEntries, 0);
    for (int look = 0; look < kTileIdRows; ++look) {
        // A row of -1 would turn into an offset before the start of `_tiles`.
        if (lookRow[look] < 0) continue;
        for (int e = 0; e < kRowEntries; ++e)
            _tileMapArray[look * kRowEntries + e] = _tiles[lookRow[look] * kRowEntries + e];
    }
    // A full copy of its own, equal to `_tileMapArray` at this point. A later change to one array
    // would not show in the other.
    _tileMapArrayNew32 = _tileMapArray;
    _tileCoords.reserve(_tileMapArray.size());
    // Uses the same scale as `_coords`, which also suits the painting rows because their bytes
    // were doubled before they were copied.
    for (std::uint8_t entry : _tileMapArray) _tileCoords.push_back(static_cast<float>(entry) * kTileSize);

    std::size_t registered = 0;
    // Counts the filled entries of the named lookup. Two registrations on one index leave a single
    // entry, so each such overlap lowers the count by one. An entry holding look number 0 can't be
    // told from an empty one.
    for (std::uint16_t entry : _remapTable) registered += entry != 0 ? 1 : 0;
    // A wrong count is reported and the map stays in use, with the later pair winning on a shared
    // index. The named table is checked first, and the count of the first lookup is looked at only
    // if that one matches, so one construction logs at most one of the two messages. The number
    // logged is the count of filled entries, not the number of collisions.
    if (registered != kRegisteredCount)
        engine::LogError("TileMap conflict detected: {}", registered);
    else if (filled != RegisteredPairs().size())
        engine::LogError("TileMap conflict detected: {}", filled);
}

}  // namespace vm
