/*
 * Turns a block id, a variant and additional data into a block look, and from there into the
 * look's atlas faces. Two hand-written lists, one for ids with a single look and one for ids whose
 * look depends on the variant, are expanded once into a dense table of slots by 256 variants.
 * GetTiles goes through GetLook, which answers the two trapdoors from additional data alone and
 * sends every other id through SlotOf to that table. The table is built inside the first lookup
 * that reaches it and is const from then on, so later lookups share it without a lock.
 */
#include "blocks/tiles/TileSet.h"

#include <array>
#include <initializer_list>
#include <vector>

namespace vm {

namespace {

using enum BlockLook;

/// How a row turns a variant into a look.
enum class Rule : std::uint8_t {
    ByDecor,   // decor n shows looks[n]; decors past the list show the fallback
    // A row under this rule must list at least eight looks, because the index runs from 0 to 7
    // without a check against the list's size. That is why Wood_Slab, with six looks of its own,
    // is padded with two Default entries.
    ByDecor8,  // decors below 16 repeat the first eight looks; 16 and up show the fallback
    // The list needs both entries; the fallback is never read.
    Parity,    // even decors show looks[0], odd ones looks[1]
};

// One id with its looks by variant. The rows are aggregates filled by position, so a row that
// names a rule must also write out the fallback before it, even when that is Default.
struct LookRow {
    ItemId id;
    std::vector<BlockLook> looks;
    // Bed shows how a fallback shortens a list: it lists only the foot for variant 0 and names
    // BedHead here, so variants 1 to 255 show the head.
    BlockLook fallback = Default;
    Rule rule = Rule::ByDecor;
};

// Gives sixteen looks by counting up from the white one, so variant n shows white + n. This holds
// only while the sixteen colours of a set stay consecutive in BlockLook, in variant order;
// inserting or moving an enumerator among them would shift the colours with no compile error.
std::vector<BlockLook> Colours(BlockLook white) {
    std::vector<BlockLook> looks;
    for (int i = 0; i < 16; ++i) looks.push_back(static_cast<BlockLook>(static_cast<int>(white) + i));
    return looks;
}

// Spreads four looks over eight growth stages in runs of two, two, three and one: variants 0 and 1
// show s01, 4 to 6 show s456 and 7 shows s7. Variants from 8 up are past the list and take the
// row's fallback.
std::vector<BlockLook> Stages(BlockLook s01, BlockLook s23, BlockLook s456, BlockLook s7) {
    return {s01, s01, s23, s23, s456, s456, s456, s7};
}

// Ids whose look depends on the variant; every other id has one look for all variants (kSingleLooks).
std::vector<LookRow> DecorRows() {
    // A look's position in its list is the variant it belongs to, so a gap has to be filled: Shrub
    // holds Default at 3 to keep TallWarmGrass at 4. Each id needs a slot in SlotOf, and if an id
    // were listed twice the later row would win.
    return {
        {ItemId::Stone,
         {Stone, GraniteStone, PolishedGraniteStone, DioriteStone, PolishedDioriteStone, AndesiteStone,
          PolishedAndesiteStone}},
        {ItemId::Grass_Block, {GrassBlock, SnowGrassBlock, WarmGrassBlock}},
        {ItemId::Dirt, {Dirt, CoarceDirt, Podzol}},
        {ItemId::Wooden_Planks,
         {WoodenPlanks, SpruceWoodPlanks, BirchWoodPlanks, JungleWoodPlanks, AcaciaWoodPlanks,
          DarkOakWoodPlanks}},
        {ItemId::Sapling,
         {OakSapling, SpruceSapling, BirchSapling, JungleSapling, AcaciaSapling, DarkOakSapling}},
        {ItemId::Flowing_Water, {FlowingWater, FlowingWaterSwamp}},
        {ItemId::Flowing_Lava, {FlowingLava, FlowingLavaSwamp}},
        {ItemId::Sand, {Sand, RedSand}},
        {ItemId::Wood, {OakWood, SpruceWood, BirchWood, JungleWood, AcaciaWood, DarkOakWood}},
        {ItemId::Leaves, {OakLeaves, SpruceLeaves, BirchLeaves, JungleLeaves, AcaciaLeaves, DarkOakLeaves}},
        {ItemId::Sandstone, {SandStone, ChiseledSandstone, SmoothSandstone}},
        {ItemId::Bed, {BedFoot}, BedHead},
        {ItemId::Shrub, {DeadBush, TallGrass, Fern, Default, TallWarmGrass}},
        {ItemId::Wool, Colours(WhiteWool)},
        {ItemId::Flower,
         {PoppyFlower, BlueOrchidFlower, AlliumFlower, AzureBluetFlower, RedTulipFlower, OrangeTulipFlower,
          WhiteTulipFlower, PinkTulipFlower, OxeyeDaisyFlower}},
        {ItemId::Stone_Slab,
         {StoneSlab, SandStoneSlab, StoneSlab, Cobblestone, BricksSlab, StoneBrickSlab, NetherBrick,
          BlockofQuartz},
         Default,
         Rule::ByDecor8},
        {ItemId::Chest, {Chest, ChestLeft, ChestRight}},
        {ItemId::Crops, {Crops0, Crops1, Crops2, Crops3, Crops4, Crops5, Crops6, Crops7}},
        {ItemId::Farmland,
         {Farmland, Farmland, Farmland, Farmland, Farmland, Farmland, Farmland, FullyHydratedFarmland},
         Farmland},
        {ItemId::Wooden_door, {WoodenDoorLower, WoodenDoorUpper}, Default, Rule::Parity},
        {ItemId::Iron_Door, {IronDoorLower, IronDoorUpper}, Default, Rule::Parity},
        {ItemId::Oak_Fence,
         {WoodenPlanks, SpruceWoodPlanks, BirchWoodPlanks, JungleWoodPlanks, AcaciaWoodPlanks,
          DarkOakWoodPlanks},
         WoodenPlanks},
        {ItemId::Pumpkin, {Pumpkin0, Pumpkin1}},
        {ItemId::Stone_Bricks, {StoneBrick, MossyStoneBrick, CrackedStoneBrick, ChiseledStoneBrick}},
        {ItemId::Pumpkin_Stem,
         {MelonStem07, MelonStem07, MelonStem07, MelonStem07, MelonStem07, MelonStem07, MelonStem07,
          MelonStem07, MelonStem8}},
        {ItemId::Melon_Stem,
         {MelonStem07, MelonStem07, MelonStem07, MelonStem07, MelonStem07, MelonStem07, MelonStem07,
          MelonStem07, MelonStem8}},
        // The four growth stages of nether wart; the second and the third show the same tile.
        {ItemId::Nether_Wart, {NetherWart0, NetherWart1, NetherWart2, NetherWart3}},
        {ItemId::Cocoa, {Cocoa0, Cocoa1, Cocoa2}},
        {ItemId::Cobblestone_Wall, {Cobblestone, MossStone}},
        {ItemId::Carrot_Block, Stages(Carrot01, Carrot23, Carrot456, Carrot7)},
        {ItemId::Potato_Block, Stages(Potato01, Potato23, Potato456, Potato7)},
        // Every variant the kinds declare has a look: the last anvil stage and the two further pillar
        // variants would otherwise show the default tile in the inventory.
        {ItemId::Anvil, {Anvil, AnvilSlightlyDamaged, AnvilVeryDamaged, AnvilVeryDamaged}},
        {ItemId::Block_of_Quartz,
         {BlockofQuartz, ChiseledQuartzBlock, PillarQuartzBlock, PillarQuartzBlock, PillarQuartzBlock}},
        {ItemId::Wood_Slab,
         {OakWoodSlab, SpruceWoodSlab, BirchWoodSlab, JungleWoodSlab, AcaciaWoodSlab, DarkOakWoodSlab,
          Default, Default},
         Default,
         Rule::ByDecor8},
        {ItemId::Stained_Clay, Colours(WhiteStainedClay)},
        {ItemId::Carpet, Colours(WhiteCarpet)},
        {ItemId::Sunflower,
         {Sunflower, LilacSunflower, DoubleTallgrassSunflower, DoubleFern, RoseBush, Peony}},
        {ItemId::Beetroot_Block, Stages(Beetroot01, Beetroot23, Beetroot456, Beetroot7)},
    };
}

struct SingleLook {
    ItemId id;
    BlockLook look;
};

// Several ids may share a look, as the stairs do with their full block. The trapdoors are in
// neither list because GetLook answers them before it reaches the table. An id added here must
// have a slot in SlotOf.
constexpr SingleLook kSingleLooks[] = {
    {ItemId::Cobblestone, Cobblestone},
    {ItemId::Cobblestone_Stairs, Cobblestone},
    {ItemId::Bedrock, Bedrock},
    {ItemId::Gravel, Gravel},
    {ItemId::Gold_Ore, GoldOre},
    {ItemId::Iron_Ore, IronOre},
    {ItemId::Coal_Ore, CoalOre},
    {ItemId::Glass, Glass},
    {ItemId::Glass_Pane, Glass},
    {ItemId::Lapis_Lazuli_Ore, LapisLazuliOre},
    {ItemId::Lapis_Lazuli_Block, LapisLazuliBlock},
    {ItemId::Dead_Bush, DeadBush},
    {ItemId::Dandelion, Dandelion},
    {ItemId::Brown_Mushroom, BrownMushroom},
    {ItemId::Red_Mushroom, RedMushroom},
    {ItemId::Block_of_Gold, BlockofGold},
    {ItemId::Block_of_Iron, BlockofIron},
    {ItemId::Bricks, Bricks},
    {ItemId::Brick_Stairs, Bricks},
    {ItemId::TNT, TNT},
    {ItemId::Bookshelf, Bookshelf},
    {ItemId::Moss_Stone, MossStone},
    {ItemId::Obsidian, Obsidian},
    {ItemId::Torch, Torch},
    {ItemId::Fire, Fire},
    {ItemId::Monster_Spawner, MobSpawner},
    {ItemId::Oak_Wood_Stairs, OakWoodStairs},
    {ItemId::Spruce_Wood_Stairs, SpruceWoodStairs},
    {ItemId::Birch_Wood_Stairs, BirchWoodStairs},
    {ItemId::Jungle_Wood_Stairs, JungleWoodStairs},
    {ItemId::Acacia_Wood_Stairs, AcaciaWoodStairs},
    {ItemId::Dark_Oak_Wood_Stairs, DarkOakWoodStairs},
    {ItemId::Diamond_Ore, DiamondOre},
    {ItemId::Block_of_Diamond, BlockofDiamond},
    {ItemId::Crafting_Table, CraftingTable},
    {ItemId::Furnace, Furnace},
    {ItemId::Burning_Furnace, BurningFurnace},
    {ItemId::Standing_Sign, Sign},
    {ItemId::Wall_Sign, Sign},
    {ItemId::Sign_item, Sign},
    {ItemId::Ladder, Ladder},
    {ItemId::Snow, SnowBlock},
    {ItemId::Snow_Block, SnowBlock},
    {ItemId::Snowball, SnowBlock},
    {ItemId::Ice, Ice},
    {ItemId::Cactus, Cactus},
    {ItemId::Clay_Block, ClayBlock},
    {ItemId::Sugar_Canes, SugarCanes},
    {ItemId::Netherrack, Netherrack},
    {ItemId::Soul_Sand_Block, SoulSand},
    {ItemId::Glowstone, Glowstone},
    {ItemId::Portal, Portal},
    {ItemId::Cake_Block, CakeBlock},
    {ItemId::Iron_Bars, IronBars},
    {ItemId::Melon_block, MelonBlock},
    {ItemId::Vines, Vine},
    {ItemId::Oak_fence_gate, WoodenPlanks},
    {ItemId::Spruce_fence_gate, SpruceWoodPlanks},
    {ItemId::Birch_fence_gate, BirchWoodPlanks},
    {ItemId::Jungle_fence_gate, JungleWoodPlanks},
    {ItemId::Dark_Oak_fence_gate, DarkOakWoodPlanks},
    {ItemId::Acacia_fence_gate, AcaciaWoodPlanks},
    {ItemId::Stone_Brick_Stairs, StoneBrick},
    {ItemId::Lily_Pad, LilyPad},
    {ItemId::Nether_Brick, NetherBrick},
    {ItemId::Nether_Brick_Fence, NetherBrick},
    {ItemId::Nether_Brick_Stairs, NetherBrick},
    {ItemId::Enchantment_Table, EnchantmentTable},
    {ItemId::Sandstone_Stairs, SandStone},
    {ItemId::Emerald_Ore, EmeraldOre},
    {ItemId::Block_of_Emerald, BlockofEmerald},
    {ItemId::Flower_Pot_Block, FlowerPot},
    {ItemId::Nether_Quartz_Ore, NetherQuartzOre},
    {ItemId::Quartz_Stairs, BlockofQuartz},
    {ItemId::Hay_Bale, HayBale},
    {ItemId::Hardened_Clay, HardenedClay},
    {ItemId::Block_of_Coal, BlockofCoal},
    {ItemId::Packed_Ice, PackedIce},
    {ItemId::Grass_Path, GrassPath},
    {ItemId::Item_Frame, ItemFrameBlock},
    {ItemId::Magma_Block, MagmaBlock},
    {ItemId::Nether_Wart_Block, NetherWartBlock},
    {ItemId::Red_Nether_Brick, RedNetherBrick},
    {ItemId::Painting, Painting},
    {ItemId::Cloud, Cloud},
};

// Item ids (256 and up) that have a look: the sign item, the snowball and the cloud.
constexpr int kItemSlots = 3;

// Maps an id to its row in the table: block ids stand for themselves, three item ids take the rows
// after them, and any other id gives -1. The block range must end below 256 or it would run into
// the item slots. A further item id needs a case here and a larger kItemSlots, which sizes the
// table.
int SlotOf(ItemId id) {
    const auto n = static_cast<std::uint16_t>(id);
    if (n <= kMaxBlockId) return n;
    switch (id) {
        case ItemId::Sign_item:
            return 256;
        case ItemId::Snowball:
            return 257;
        case ItemId::Cloud:
            return 258;
        default:
            return -1;
    }
}

/// Every (slot, variant) answered in advance, so that a lookup is two array reads.
class LookTable {
  public:
    // Fills the table from the general to the particular, and the order matters: Default
    // everywhere, then the single looks, then the rows by variant, each step overwriting the one
    // before. The slots are used unchecked, so a listed id for which SlotOf gives -1 would write
    // outside the array.
    LookTable() {
        for (auto& row : _looks) row.fill(Default);
        for (const SingleLook& single : kSingleLooks) _looks[SlotOf(single.id)].fill(single.look);
        for (const LookRow& row : DecorRows()) {
            auto& looks = _looks[SlotOf(row.id)];
            // All 256 variants are written, so a row here fully replaces a single look given for
            // the same id.
            for (int decor = 0; decor < 256; ++decor) looks[decor] = Pick(row, decor);
        }
    }

    // Does no range check; GetLook rejects a bad slot or variant before calling.
    BlockLook Get(int slot, int decor) const { return _looks[slot][decor]; }

  private:
    // Applies a row's rule to one variant from 0 to 255. It runs only while the table is built, so
    // its branches cost nothing at lookup.
    static BlockLook Pick(const LookRow& row, int decor) {
        const int count = static_cast<int>(row.looks.size());
        switch (row.rule) {
            case Rule::ByDecor:
                // Sand lists two looks, so variant 1 gives RedSand and variant 2 gives the
                // fallback, Default.
                return decor < count ? row.looks[decor] : row.fallback;
            case Rule::ByDecor8:
                // For Stone_Slab, variant 11 gives 11 % 8 = 3, the same Cobblestone as variant 3,
                // while variant 16 gives Default.
                return decor < 16 ? row.looks[decor % 8] : row.fallback;
            case Rule::Parity:
                // The lowest bit alone decides: a wooden door with variant 9 has 9 & 1 = 1 and
                // shows WoodenDoorUpper.
                return row.looks[decor & 1];
        }
        return row.fallback;
    }

    // Indexed by slot, then variant: 259 rows of 256 looks, 66,304 in all.
    std::array<std::array<BlockLook, 256>, 256 + kItemSlots> _looks{};
};

const LookTable& Looks() {
    // A function-local static is initialised exactly once even when several threads arrive
    // together; the others wait until the constructor is done.
    static const LookTable table;
    return table;
}

}  // namespace

BlockLook TileSet::GetLook(ItemId itemId, int decorId, std::uint8_t addData) {
    // A trapdoor's look is its state: closed for additional data 0 or 2 (the bit of value 2 says which half
    // it rests in), open for any other value.
    if (itemId == ItemId::Wooden_Trapdoor || itemId == ItemId::Iron_Trapdoor) {
        // Clearing the bit of value 2 leaves 0 for 0 and 2, but 1 for both 1 and 3, and 4 for 4,
        // so those count as open. The variant plays no part for trapdoors.
        const bool closed = (addData & ~2) == 0;
        if (itemId == ItemId::Wooden_Trapdoor) return closed ? WoodenTrapDoor : OpenWoodenTrapDoor;
        return closed ? IronTrapDoor : OpenIronTrapDoor;
    }
    const int slot = SlotOf(itemId);
    // The variant arrives as an int, so values such as -1 or 256 are possible and must be stopped
    // here, before they index the table.
    if (slot < 0 || decorId < 0 || decorId > 255) return Default;
    return Looks().Get(slot, decorId);
}

const TileFaces& TileSet::GetTiles(ItemId itemId, int decorId, std::uint8_t addData) {
    return LookFaces(GetLook(itemId, decorId, addData));
}

}  // namespace vm
