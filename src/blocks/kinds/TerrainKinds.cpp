#include "blocks/kinds/BlockKind.h"
#include "blocks/kinds/UsableKinds.h"

namespace vm {

using namespace kinds;

namespace {

constexpr MaterialSet kIronUp{M::Iron, M::Dimond};
constexpr MaterialSet kStoneUp{M::Stone, M::Iron, M::Dimond};
constexpr MaterialSet kStoneUpGold{M::Stone, M::Iron, M::Dimond, M::Golden};
constexpr MaterialSet kIronUpGold{M::Iron, M::Dimond, M::Golden};

// The ground, minerals and masonry: they differ only in their answers.
constexpr BlockKind kTerrain[] = {
    {"BlockAir", ItemId::Air, P.NoCollider().Transparent().LightPasses().NoSolidSide()},
    {"BlockStone", ItemId::Stone, kPickaxe.Hardness(1.5f).SilkTouch().Variants(6).Sound(S::Stone).Blast(30)},
    {"BlockGrassBlock", ItemId::Grass_Block,
     HandOr(Shovel).Hardness(0.6f).SilkTouch().Variants(2).Sound(S::Grass).Blast(3),
     MakeKind<BlockGrassBlock>},
    {"BlockDirt", ItemId::Dirt, HandOr(Shovel).Hardness(0.6f).Variants(2).Sound(S::Grass).Blast(2.5f),
     MakeKind<BlockDirt>},
    {"BlockCobblestone", ItemId::Cobblestone, kPickaxe.Sound(S::Stone).Blast(30)},
    {"BlockBedrock", ItemId::Bedrock, P.NotDiggable().Hardness(8.5070587e36f).Sound(S::Stone).Blast(1.8e8f)},
    {"BlockSand", ItemId::Sand, HandOr(Shovel).Falls().Hardness(0.5f).Variants(1).Sound(S::Sand).Blast(2.5f)},
    {"BlockGravel", ItemId::Gravel,
     HandOr(Shovel).SolidEverySide().Falls().Hardness(0.6f).SilkTouch().Sound(S::Gravel).Blast(3)},
    {"BlockGoldOre", ItemId::Gold_Ore,
     P.Hardness(3).Tools({Pickaxe}).Materials(kIronUp).Accelerators(kIronUpGold).Sound(S::Stone).Blast(15)},
    {"BlockIronOre", ItemId::Iron_Ore,
     P.Hardness(3)
         .Tools({Pickaxe})
         .Materials(kStoneUpGold)
         .Accelerators(kStoneUpGold)
         .Sound(S::Stone)
         .Blast(15)},
    {"BlockCoalOre", ItemId::Coal_Ore, kPickaxe.Hardness(3).SilkTouch().Sound(S::Stone).Blast(15)},
    {"BlockLapisLazuliOre", ItemId::Lapis_Lazuli_Ore,
     P.Hardness(3)
         .Tools({Pickaxe})
         .Materials(kStoneUp)
         .Accelerators(kStoneUpGold)
         .SilkTouch()
         .Sound(S::Stone)
         .Blast(15)},
    {"BlockDiamondOre", ItemId::Diamond_Ore,
     P.Hardness(3).Tools({Pickaxe}).Materials(kIronUp).Accelerators(kIronUpGold).SilkTouch().Sound(S::Stone)},
    {"BlockEmeraldOre", ItemId::Emerald_Ore,
     P.Hardness(3)
         .Tools({Pickaxe})
         .Materials(kIronUp)
         .Accelerators(kIronUpGold)
         .SilkTouch()
         .Sound(S::Stone)
         .Blast(15)},
    {"BlockNetherQuartzOre", ItemId::Nether_Quartz_Ore, kPickaxe.Hardness(3).Sound(S::Stone).Blast(15)},
    {"BlockSandstone", ItemId::Sandstone, kPickaxe.Hardness(0.8f).Variants(2).Sound(S::Sand).Blast(4)},
    {"BlockofGold", ItemId::Block_of_Gold,
     P.Hardness(3).Tools({Pickaxe}).Materials(kIronUp).Accelerators(kIronUpGold).Blast(30)},
    {"BlockofIron", ItemId::Block_of_Iron,
     P.Hardness(5).Tools({Pickaxe}).Materials(kStoneUp).Accelerators(kStoneUpGold).Blast(30)},
    {"BlockofDiamond", ItemId::Block_of_Diamond,
     P.Hardness(5).Tools({Pickaxe}).Materials(kIronUp).Accelerators(kIronUpGold).Blast(30)},
    {"BlockofEmerald", ItemId::Block_of_Emerald,
     P.SolidEverySide().Hardness(5).Tools({Pickaxe}).Materials(kIronUp).Accelerators(kIronUpGold).Blast(30)},
    {"BlockofQuartz", ItemId::Block_of_Quartz, kPickaxe.Hardness(0.8f).Variants(4).Blast(4)},
    {"BlockofCoal", ItemId::Block_of_Coal,
     kPickaxe.Hardness(5).Fuel(16000).Blast(30).FireEncouragement(0.05f).Flammability(0.05f)},
    {"BlockBricks", ItemId::Bricks, kPickaxe.Sound(S::Stone).Blast(30)},
    {"BlockMossStone", ItemId::Moss_Stone, kPickaxe.Sound(S::Stone).Blast(30)},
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
         .Blast(0.5f)},
    {"BlockIce", ItemId::Ice, HandOr(Pickaxe).Hardness(0.5f).SilkTouch().Sound(S::Ice).Blast(2.5f)},
    {"BlockSnow", ItemId::Snow_Block,
     P.Hardness(0.2f)
         .Tools({Shovel})
         .Materials(kAllFiveMaterials)
         .Accelerators(kAllFiveMaterials)
         .SilkTouch()
         .Sound(S::Snow)
         .Blast(1)},
    {"BlockPackedIce", ItemId::Packed_Ice,
     HandOr(Pickaxe).Hardness(0.5f).SilkTouch().Sound(S::Snow).Blast(2.5f)},
    {"BlockClay", ItemId::Clay_Block, HandOr(Shovel).Hardness(0.6f).SilkTouch().Sound(S::Grass).Blast(3)},
    {"BlockHardenedClay", ItemId::Hardened_Clay, kPickaxe.Hardness(1.25f).Blast(30)},
    {"BlockStainedClay", ItemId::Stained_Clay, kPickaxe.Hardness(1.25f).Variants(15)},
    {"BlockNetherrack", ItemId::Netherrack, kPickaxe.Hardness(0.4f).Sound(S::Stone).Blast(2)},
    {"BlockSoulSand", ItemId::Soul_Sand_Block, HandOr(Shovel).Hardness(0.5f).Sound(S::Sand).Blast(2.5f),
     MakeKind<BlockSoulSand>},
    {"BlockGlowstone", ItemId::Glowstone, P.Hardness(0.3f).Sound(S::Glass).Blast(1.5f).Light(15)},
    {"BlockMagma", ItemId::Magma_Block, kPickaxe.Hardness(0.4f).Sound(S::Stone).Blast(2)},
    {"BlockStoneBrick", ItemId::Stone_Bricks, kPickaxe.Hardness(1.5f).Variants(3).Sound(S::Stone).Blast(30)},
    {"BlockNetherBrick", ItemId::Nether_Brick, kPickaxe.Sound(S::Stone).Blast(30)},
    {"BlockRedNetherBrick", ItemId::Red_Nether_Brick, kPickaxe.Sound(S::Stone).Blast(30)},
    {"BlockNetherWartBlock", ItemId::Nether_Wart_Block, P.Hardness(1).Blast(5)},
    {"BlockFarmland", ItemId::Farmland, HandOr(Shovel).Hardness(0.6f).Sound(S::Grass).Blast(3),
     MakeKind<BlockFarmland>},
    {"BlockGrassPath", ItemId::Grass_Path, HandOr(Shovel).Hardness(0.6f).SilkTouch().Sound(S::Grass).Blast(3),
     MakeKind<BlockGrassPath>},
    // What every id without a kind of its own answers: a colliding cube, closed even toward Default and None.
    {"BlockVoid", ItemId::Void, P.SolidEverySide()},
    {"BlockCloud", ItemId::Cloud, P},
};

}  // namespace

std::span<const BlockKind> TerrainKinds() {
    return kTerrain;
}

}  // namespace vm
