/*
 * Describes the ground, ores, minerals and masonry as one constant table of 44 kinds, read through
 * `TerrainKinds`. Of these, 38 are plain classes made by the macro and differ in their properties
 * alone; grass, dirt, obsidian, soul sand, farmland and the grass path take classes that answer a
 * tap in their own way. Many rows build on `kPickaxe` or `HandOr(...)`, while ores and metal
 * blocks that need a better pickaxe start from `P` and name their material sets. Two sets matter
 * there: `Materials` says what harvests the block, `Accelerators` what digs it fast. A plain kind
 * must be declared above the table, since its row names the class.
 */
#include "blocks/kinds/BlockKind.h"
#include "blocks/kinds/UsableKinds.h"

namespace vm {

using namespace kinds;

// The kinds that differ from the base only in their answers, each a class of its own.
VM_PLAIN_BLOCK_KIND(BlockAir)
VM_PLAIN_BLOCK_KIND(BlockStone)
VM_PLAIN_BLOCK_KIND(BlockCobblestone)
VM_PLAIN_BLOCK_KIND(BlockBedrock)
VM_PLAIN_BLOCK_KIND(BlockSand)
VM_PLAIN_BLOCK_KIND(BlockGravel)
VM_PLAIN_BLOCK_KIND(BlockGoldOre)
VM_PLAIN_BLOCK_KIND(BlockIronOre)
VM_PLAIN_BLOCK_KIND(BlockCoalOre)
VM_PLAIN_BLOCK_KIND(BlockLapisLazuliOre)
VM_PLAIN_BLOCK_KIND(BlockDiamondOre)
VM_PLAIN_BLOCK_KIND(BlockEmeraldOre)
VM_PLAIN_BLOCK_KIND(BlockNetherQuartzOre)
VM_PLAIN_BLOCK_KIND(BlockSandstone)
VM_PLAIN_BLOCK_KIND(BlockofGold)
VM_PLAIN_BLOCK_KIND(BlockofIron)
VM_PLAIN_BLOCK_KIND(BlockofDiamond)
VM_PLAIN_BLOCK_KIND(BlockofEmerald)
VM_PLAIN_BLOCK_KIND(BlockofQuartz)
VM_PLAIN_BLOCK_KIND(BlockofCoal)
VM_PLAIN_BLOCK_KIND(BlockBricks)
VM_PLAIN_BLOCK_KIND(BlockMossStone)
VM_PLAIN_BLOCK_KIND(BlockSnowlayer)
VM_PLAIN_BLOCK_KIND(BlockIce)
VM_PLAIN_BLOCK_KIND(BlockSnow)
VM_PLAIN_BLOCK_KIND(BlockPackedIce)
VM_PLAIN_BLOCK_KIND(BlockClay)
VM_PLAIN_BLOCK_KIND(BlockHardenedClay)
VM_PLAIN_BLOCK_KIND(BlockStainedClay)
VM_PLAIN_BLOCK_KIND(BlockNetherrack)
VM_PLAIN_BLOCK_KIND(BlockGlowstone)
VM_PLAIN_BLOCK_KIND(BlockMagma)
VM_PLAIN_BLOCK_KIND(BlockStoneBrick)
VM_PLAIN_BLOCK_KIND(BlockNetherBrick)
VM_PLAIN_BLOCK_KIND(BlockRedNetherBrick)
VM_PLAIN_BLOCK_KIND(BlockNetherWartBlock)
VM_PLAIN_BLOCK_KIND(BlockVoid)
VM_PLAIN_BLOCK_KIND(BlockCloud)

namespace {

// Harvest set for the stricter blocks: gold, diamond and emerald, both as ore and as full block.
// Each of those six rows pairs it with `kIronUpGold` as accelerators, so gold speeds up the
// digging without counting as a harvesting material. For example, a golden pickaxe on diamond ore
// is found in the accelerators but not in the materials, while an iron one is found in both.
// Swapping the two sets in a row would let gold harvest the block and stop it from digging fast.
constexpr MaterialSet kIronUp{M::Iron, M::Dimond};
// Harvest set for lapis ore and the block of iron, one step looser than `kIronUp` because stone is
// let in. Both rows use `kStoneUpGold` as accelerators, so here too gold digs fast without
// harvesting. The members are listed one by one and not taken from a range, so a new material
// joins a set only when it is written into it, and the four sets have to be kept in step by hand.
constexpr MaterialSet kStoneUp{M::Stone, M::Iron, M::Dimond};
// The stone set with gold added. Lapis ore and the block of iron use it for speed alone, but iron
// ore uses it for both harvest and speed, so a golden pickaxe does harvest iron ore though it does
// not harvest lapis ore. Removing gold here would therefore change what iron ore yields to, and
// not just how fast three blocks are dug.
constexpr MaterialSet kStoneUpGold{M::Stone, M::Iron, M::Dimond, M::Golden};
// Serves as accelerators alone, in the same six rows that harvest with `kIronUp`. Keep it a
// superset of that set: a material that harvests but is missing here would not count as fast on
// those blocks. Obsidian uses neither set, as its row names `M::Dimond` directly for both harvest
// and speed, so edits to these constants leave it alone.
constexpr MaterialSet kIronUpGold{M::Iron, M::Dimond, M::Golden};

// The ground, minerals and masonry: they differ only in their answers.
constexpr BlockKind kTerrain[] = {
    {"BlockAir", ItemId::Air, P.NoCollider().Transparent().LightPasses().NoSolidSide(),
     MakePlainKind<BlockAir>},
    {"BlockStone", ItemId::Stone, kPickaxe.Hardness(1.5f).SilkTouch().Variants(6).Sound(S::Stone).Blast(30),
     MakePlainKind<BlockStone>},
    {"BlockGrassBlock", ItemId::Grass_Block,
     HandOr(Shovel).Hardness(0.6f).SilkTouch().Variants(2).Sound(S::Grass).Blast(3),
     MakeKind<BlockGrassBlock>},
    {"BlockDirt", ItemId::Dirt, HandOr(Shovel).Hardness(0.6f).Variants(2).Sound(S::Grass).Blast(2.5f),
     MakeKind<BlockDirt>},
    {"BlockCobblestone", ItemId::Cobblestone, kPickaxe.Sound(S::Stone).Blast(30),
     MakePlainKind<BlockCobblestone>},
    {"BlockBedrock", ItemId::Bedrock, P.NotDiggable().Hardness(8.5070587e36f).Sound(S::Stone).Blast(1.8e8f),
     MakePlainKind<BlockBedrock>},
    {"BlockSand", ItemId::Sand, HandOr(Shovel).Falls().Hardness(0.5f).Variants(1).Sound(S::Sand).Blast(2.5f),
     MakePlainKind<BlockSand>},
    {"BlockGravel", ItemId::Gravel,
     HandOr(Shovel).SolidEverySide().Falls().Hardness(0.6f).SilkTouch().Sound(S::Gravel).Blast(3),
     MakePlainKind<BlockGravel>},
    {"BlockGoldOre", ItemId::Gold_Ore,
     P.Hardness(3).Tools({Pickaxe}).Materials(kIronUp).Accelerators(kIronUpGold).Sound(S::Stone).Blast(15),
     MakePlainKind<BlockGoldOre>},
    {"BlockIronOre", ItemId::Iron_Ore,
     P.Hardness(3)
         .Tools({Pickaxe})
         .Materials(kStoneUpGold)
         .Accelerators(kStoneUpGold)
         .Sound(S::Stone)
         .Blast(15),
     MakePlainKind<BlockIronOre>},
    {"BlockCoalOre", ItemId::Coal_Ore, kPickaxe.Hardness(3).SilkTouch().Sound(S::Stone).Blast(15),
     MakePlainKind<BlockCoalOre>},
    {"BlockLapisLazuliOre", ItemId::Lapis_Lazuli_Ore,
     P.Hardness(3)
         .Tools({Pickaxe})
         .Materials(kStoneUp)
         .Accelerators(kStoneUpGold)
         .SilkTouch()
         .Sound(S::Stone)
         .Blast(15),
     MakePlainKind<BlockLapisLazuliOre>},
    {"BlockDiamondOre", ItemId::Diamond_Ore,
     P.Hardness(3).Tools({Pickaxe}).Materials(kIronUp).Accelerators(kIronUpGold).SilkTouch().Sound(S::Stone),
     MakePlainKind<BlockDiamondOre>},
    {"BlockEmeraldOre", ItemId::Emerald_Ore,
     P.Hardness(3)
         .Tools({Pickaxe})
         .Materials(kIronUp)
         .Accelerators(kIronUpGold)
         .SilkTouch()
         .Sound(S::Stone)
         .Blast(15),
     MakePlainKind<BlockEmeraldOre>},
    {"BlockNetherQuartzOre", ItemId::Nether_Quartz_Ore, kPickaxe.Hardness(3).Sound(S::Stone).Blast(15),
     MakePlainKind<BlockNetherQuartzOre>},
    {"BlockSandstone", ItemId::Sandstone, kPickaxe.Hardness(0.8f).Variants(2).Sound(S::Sand).Blast(4),
     MakePlainKind<BlockSandstone>},
    {"BlockofGold", ItemId::Block_of_Gold,
     P.Hardness(3).Tools({Pickaxe}).Materials(kIronUp).Accelerators(kIronUpGold).Blast(30),
     MakePlainKind<BlockofGold>},
    {"BlockofIron", ItemId::Block_of_Iron,
     P.Hardness(5).Tools({Pickaxe}).Materials(kStoneUp).Accelerators(kStoneUpGold).Blast(30),
     MakePlainKind<BlockofIron>},
    {"BlockofDiamond", ItemId::Block_of_Diamond,
     P.Hardness(5).Tools({Pickaxe}).Materials(kIronUp).Accelerators(kIronUpGold).Blast(30),
     MakePlainKind<BlockofDiamond>},
    {"BlockofEmerald", ItemId::Block_of_Emerald,
     P.SolidEverySide().Hardness(5).Tools({Pickaxe}).Materials(kIronUp).Accelerators(kIronUpGold).Blast(30),
     MakePlainKind<BlockofEmerald>},
    {"BlockofQuartz", ItemId::Block_of_Quartz, kPickaxe.Hardness(0.8f).Variants(4).Blast(4),
     MakePlainKind<BlockofQuartz>},
    {"BlockofCoal", ItemId::Block_of_Coal,
     kPickaxe.Hardness(5).Fuel(16000).Blast(30).FireEncouragement(0.05f).Flammability(0.05f),
     MakePlainKind<BlockofCoal>},
    {"BlockBricks", ItemId::Bricks, kPickaxe.Sound(S::Stone).Blast(30), MakePlainKind<BlockBricks>},
    {"BlockMossStone", ItemId::Moss_Stone, kPickaxe.Sound(S::Stone).Blast(30), MakePlainKind<BlockMossStone>},
    {"BlockObsidian", ItemId::Obsidian,
     P.Hardness(50)
         .Tools({Pickaxe})
         .Materials({M::Dimond})
         .Accelerators({M::Dimond})
         .Sound(S::Stone)
         .Blast(6000),
     MakeKind<BlockObsidian>},
    {"BlockSnowlayer", ItemId::Snow,
     P.NoCollider()
         .Transparent()
         .LightPasses()
         .Slab(SlabType::Down)
         .NoSolidSide()
         .Falls()
         .Hardness(0.1f)
         .Tools({Shovel})
         .Materials(kAllFiveMaterials)
         .Accelerators(kAllFiveMaterials)
         .Sound(S::Snow)
         .Blast(0.5f),
     MakePlainKind<BlockSnowlayer>},
    {"BlockIce", ItemId::Ice, HandOr(Pickaxe).Hardness(0.5f).SilkTouch().Sound(S::Ice).Blast(2.5f),
     MakePlainKind<BlockIce>},
    {"BlockSnow", ItemId::Snow_Block,
     P.Hardness(0.2f)
         .Tools({Shovel})
         .Materials(kAllFiveMaterials)
         .Accelerators(kAllFiveMaterials)
         .SilkTouch()
         .Sound(S::Snow)
         .Blast(1),
     MakePlainKind<BlockSnow>},
    {"BlockPackedIce", ItemId::Packed_Ice,
     HandOr(Pickaxe).Hardness(0.5f).SilkTouch().Sound(S::Snow).Blast(2.5f), MakePlainKind<BlockPackedIce>},
    {"BlockClay", ItemId::Clay_Block, HandOr(Shovel).Hardness(0.6f).SilkTouch().Sound(S::Grass).Blast(3),
     MakePlainKind<BlockClay>},
    {"BlockHardenedClay", ItemId::Hardened_Clay, kPickaxe.Hardness(1.25f).Blast(30),
     MakePlainKind<BlockHardenedClay>},
    {"BlockStainedClay", ItemId::Stained_Clay, kPickaxe.Hardness(1.25f).Variants(15),
     MakePlainKind<BlockStainedClay>},
    {"BlockNetherrack", ItemId::Netherrack, kPickaxe.Hardness(0.4f).Sound(S::Stone).Blast(2),
     MakePlainKind<BlockNetherrack>},
    {"BlockSoulSand", ItemId::Soul_Sand_Block, HandOr(Shovel).Hardness(0.5f).Sound(S::Sand).Blast(2.5f),
     MakeKind<BlockSoulSand>},
    {"BlockGlowstone", ItemId::Glowstone, P.Hardness(0.3f).Sound(S::Glass).Blast(1.5f).Light(15),
     MakePlainKind<BlockGlowstone>},
    {"BlockMagma", ItemId::Magma_Block, kPickaxe.Hardness(0.4f).Sound(S::Stone).Blast(2),
     MakePlainKind<BlockMagma>},
    {"BlockStoneBrick", ItemId::Stone_Bricks, kPickaxe.Hardness(1.5f).Variants(3).Sound(S::Stone).Blast(30),
     MakePlainKind<BlockStoneBrick>},
    {"BlockNetherBrick", ItemId::Nether_Brick, kPickaxe.Sound(S::Stone).Blast(30),
     MakePlainKind<BlockNetherBrick>},
    {"BlockRedNetherBrick", ItemId::Red_Nether_Brick, kPickaxe.Sound(S::Stone).Blast(30),
     MakePlainKind<BlockRedNetherBrick>},
    {"BlockNetherWartBlock", ItemId::Nether_Wart_Block, P.Hardness(1).Blast(5),
     MakePlainKind<BlockNetherWartBlock>},
    {"BlockFarmland", ItemId::Farmland, HandOr(Shovel).Hardness(0.6f).Sound(S::Grass).Blast(3),
     MakeKind<BlockFarmland>},
    {"BlockGrassPath", ItemId::Grass_Path, HandOr(Shovel).Hardness(0.6f).SilkTouch().Sound(S::Grass).Blast(3),
     MakeKind<BlockGrassPath>},
    // What every id without a kind of its own answers: a colliding cube, closed even toward Default and None.
    {"BlockVoid", ItemId::Void, P.SolidEverySide(), MakePlainKind<BlockVoid>},
    {"BlockCloud", ItemId::Cloud, P, MakePlainKind<BlockCloud>},
};

}  // namespace

// Gives callers a read-only view of the table, with nothing copied or allocated. Table and
// properties are compile-time constants, so the function can be called even while other static
// objects are still being set up. Each row here has an id of its own, unlike the plant table with
// its repeated stem ids.
std::span<const BlockKind> TerrainKinds() {
    // The array lives as long as the program, so the span may be kept; its length follows the
    // number of rows.
    return kTerrain;
}

}  // namespace vm
