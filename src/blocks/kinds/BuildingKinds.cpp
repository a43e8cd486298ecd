/*
 * Holds the constant table of building kinds, each row made from a shared profile plus its own
 * changes. A row names a factory, which the registry calls to make the object. `MakeKind` hands
 * the row's name and answers to the constructor. `MakePlainKind` ignores them: a class from
 * `VM_PLAIN_BLOCK_KIND` looks its answers up again through `KindProperties`, using its class name
 * as the key. For those kinds the row's name must therefore match the class name exactly, or
 * making the object throws `std::out_of_range` and the registry cannot be built.
 */
#include "blocks/kinds/BlockKind.h"
#include "blocks/kinds/UsableKinds.h"

namespace vm {

using namespace kinds;

// The kinds that differ from the base only in their answers, each a class of its own.
VM_PLAIN_BLOCK_KIND(BlockOakWoodStairs)
VM_PLAIN_BLOCK_KIND(BlockSpruceWoodStairs)
VM_PLAIN_BLOCK_KIND(BlockBirchWoodStairs)
VM_PLAIN_BLOCK_KIND(BlockJungleWoodStairs)
VM_PLAIN_BLOCK_KIND(BlockAcaciaWoodStairs)
VM_PLAIN_BLOCK_KIND(BlockDarkOakWoodStairs)
VM_PLAIN_BLOCK_KIND(BlockCobblestoneStairs)
VM_PLAIN_BLOCK_KIND(BlockBrickStairs)
VM_PLAIN_BLOCK_KIND(BlockStoneBrickStairs)
VM_PLAIN_BLOCK_KIND(BlockNetherBrickStairs)
VM_PLAIN_BLOCK_KIND(BlockSandstoneStairs)
VM_PLAIN_BLOCK_KIND(BlockQuartzStairs)
VM_PLAIN_BLOCK_KIND(BlockStoneSlab)
VM_PLAIN_BLOCK_KIND(BlockWoodenSlab)
VM_PLAIN_BLOCK_KIND(BlockFence)
VM_PLAIN_BLOCK_KIND(BlockNetherBrickFence)
VM_PLAIN_BLOCK_KIND(BlockCobblestoneWall)
VM_PLAIN_BLOCK_KIND(BlockIronBars)
VM_PLAIN_BLOCK_KIND(BlockGlass)
VM_PLAIN_BLOCK_KIND(BlockGlassPane)
VM_PLAIN_BLOCK_KIND(BlockLadder)
VM_PLAIN_BLOCK_KIND(BlockSign)
VM_PLAIN_BLOCK_KIND(BlockWallSign)
VM_PLAIN_BLOCK_KIND(BlockWool)
VM_PLAIN_BLOCK_KIND(BlockCarpet)
VM_PLAIN_BLOCK_KIND(BlockBookshelf)

namespace {

constexpr BlockProperties kStairs = P.NotCube().LightPasses().NoSolidSide().Shape(Stairs);
// Starts from `HandOr(Axe)`, so the tool list holds both `None` and `Axe`, and all five materials
// speed up the digging. Blast and fire values are the same for each wooden stair and live here;
// changing one changes them all. Sound and fuel are left to the rows: the oak row, for example,
// adds `Fuel(300)` and the wood sound without affecting the other stairs.
constexpr BlockProperties kWoodStairs = HandOr(Axe)
                                            .NotCube()
                                            .LightPasses()
                                            .NoSolidSide()
                                            .Shape(Stairs)
                                            .Blast(15)
                                            .FireEncouragement(0.05f)
                                            .Flammability(0.2f);
// Starts from `kPickaxe`, whose tool list has no `None`, unlike the wooden profile. It sets no
// blast value, since the rows differ: 30 for cobblestone, brick, stone brick and nether brick, 4
// for sandstone and quartz. Hardness stays at the default unless a row sets it, as stone brick
// does with 1.5 and sandstone and quartz with 0.8. A new stone stair should state its own blast
// value.
constexpr BlockProperties kStoneStairs = kPickaxe.NotCube().LightPasses().NoSolidSide().Shape(Stairs);
// `Slab` appears here in two roles: the call with `SlabType::Down` sets which half is filled,
// while the `Slab` passed to `Shape` picks the shape. The profile names no tools because its two
// users disagree: the stone slab needs a pickaxe, and the wooden slab lists `None` and `Axe`.
constexpr BlockProperties kSlab = P.NotCube().LightPasses().Slab(SlabType::Down).NoSolidSide().Shape(Slab);
// Does not call `NoSolidSide`, so fences, the gate and the cobblestone wall keep the default solid
// sides. Iron bars start here too but clear them in their own row, while keeping the `Fence`
// shape. The gate calls `Shape` again to replace that shape. Adding `NoSolidSide` here would
// change `IsSolid` in `BlockTable` for the other kinds as well.
constexpr BlockProperties kFence = P.NotCube().Transparent().LightPasses().Shape(Fence);
// Shared by the glass pane and both doors. It sets no shape, so each row has to call `Shape`
// itself or it keeps the default one. Unlike `kFixture` it does not call `NoCollider`, so panes
// and doors keep the default collider. Full glass starts from `P` instead, because it stays a
// cube.
constexpr BlockProperties kPanel = P.NotCube().Transparent().LightPasses().NoSolidSide();

// Stairs, slabs, fences, glass, doors, ladders, signs and cloth.
constexpr BlockKind kBuilding[] = {
    {"BlockOakWoodStairs", ItemId::Oak_Wood_Stairs, kWoodStairs.Fuel(300).Sound(S::Wood),
     MakePlainKind<BlockOakWoodStairs>},
    {"BlockSpruceWoodStairs", ItemId::Spruce_Wood_Stairs, kWoodStairs.Sound(S::Wood),
     MakePlainKind<BlockSpruceWoodStairs>},
    {"BlockBirchWoodStairs", ItemId::Birch_Wood_Stairs, kWoodStairs.Sound(S::Wood),
     MakePlainKind<BlockBirchWoodStairs>},
    {"BlockJungleWoodStairs", ItemId::Jungle_Wood_Stairs, kWoodStairs, MakePlainKind<BlockJungleWoodStairs>},
    {"BlockAcaciaWoodStairs", ItemId::Acacia_Wood_Stairs, kWoodStairs.Sound(S::Wood),
     MakePlainKind<BlockAcaciaWoodStairs>},
    {"BlockDarkOakWoodStairs", ItemId::Dark_Oak_Wood_Stairs, kWoodStairs.Sound(S::Wood),
     MakePlainKind<BlockDarkOakWoodStairs>},
    {"BlockCobblestoneStairs", ItemId::Cobblestone_Stairs, kStoneStairs.Sound(S::Stone).Blast(30),
     MakePlainKind<BlockCobblestoneStairs>},
    {"BlockBrickStairs", ItemId::Brick_Stairs, kStoneStairs.Sound(S::Stone).Blast(30),
     MakePlainKind<BlockBrickStairs>},
    {"BlockStoneBrickStairs", ItemId::Stone_Brick_Stairs,
     kStoneStairs.Hardness(1.5f).Sound(S::Stone).Blast(30), MakePlainKind<BlockStoneBrickStairs>},
    {"BlockNetherBrickStairs", ItemId::Nether_Brick_Stairs, kStoneStairs.Sound(S::Stone).Blast(30),
     MakePlainKind<BlockNetherBrickStairs>},
    {"BlockSandstoneStairs", ItemId::Sandstone_Stairs, kStoneStairs.Hardness(0.8f).Sound(S::Sand).Blast(4),
     MakePlainKind<BlockSandstoneStairs>},
    {"BlockQuartzStairs", ItemId::Quartz_Stairs, kStoneStairs.Hardness(0.8f).Sound(S::Stone).Blast(4),
     MakePlainKind<BlockQuartzStairs>},
    {"BlockStoneSlab", ItemId::Stone_Slab,
     kSlab.Tools({Pickaxe})
         .Materials(kAllFiveMaterials)
         .Accelerators(kAllFiveMaterials)
         .Variants(7)
         .Sound(S::Stone)
         .Blast(30),
     MakePlainKind<BlockStoneSlab>},
    {"BlockWoodenSlab", ItemId::Wood_Slab,
     kSlab.Tools({None, Axe})
         .Accelerators(kAllFiveMaterials)
         .Fuel(150)
         .Variants(5)
         .Sound(S::Wood)
         .Blast(15)
         .FireEncouragement(0.05f)
         .Flammability(0.2f),
     MakePlainKind<BlockWoodenSlab>},
    {"BlockFence", ItemId::Oak_Fence,
     kFence.Tools({None, Axe})
         .Accelerators(kAllFiveMaterials)
         .Fuel(300)
         .Variants(5)
         .Sound(S::Wood)
         .Blast(15)
         .FireEncouragement(0.05f)
         .Flammability(0.2f),
     MakePlainKind<BlockFence>},
    {"BlockFenceGate", ItemId::Oak_fence_gate,
     kFence.Shape(FenceGate)
         .Tools({None, Axe})
         .Accelerators(kAllFiveMaterials)
         .Fuel(300)
         .Sound(S::Wood)
         .Blast(15)
         .FireEncouragement(0.05f)
         .Flammability(0.2f),
     MakeKind<BlockFenceGate>},
    {"BlockNetherBrickFence", ItemId::Nether_Brick_Fence,
     kFence.Tools({Pickaxe}).Materials(kAllFiveMaterials).Accelerators(kAllFiveMaterials).Blast(30),
     MakePlainKind<BlockNetherBrickFence>},
    {"BlockCobblestoneWall", ItemId::Cobblestone_Wall,
     kFence.Tools({Pickaxe})
         .Materials(kAllFiveMaterials)
         .Accelerators(kAllFiveMaterials)
         .Variants(1)
         .Sound(S::Stone)
         .Blast(30),
     MakePlainKind<BlockCobblestoneWall>},
    {"BlockIronBars", ItemId::Iron_Bars,
     kFence.NoSolidSide()
         .Hardness(5)
         .Tools({Pickaxe})
         .Materials(kAllFiveMaterials)
         .Accelerators(kAllFiveMaterials)
         .Blast(30),
     MakePlainKind<BlockIronBars>},
    {"BlockGlass", ItemId::Glass,
     P.Transparent().LightPasses().Hardness(0.3f).SilkTouch().Sound(S::Glass).Blast(1.5f),
     MakePlainKind<BlockGlass>},
    {"BlockGlassPane", ItemId::Glass_Pane,
     kPanel.Shape(GlassPlane).Hardness(0.3f).SilkTouch().Sound(S::Glass).Blast(1.5f),
     MakePlainKind<BlockGlassPane>},
    {"BlockWoodenDoor", ItemId::Wooden_door,
     kPanel.Shape(Door)
         .Hardness(3)
         .Tools({None, Axe})
         .Accelerators(kAllFiveMaterials)
         .Sound(S::Wood)
         .Blast(15),
     MakeKind<BlockWoodenDoor>},
    {"BlockIronDoor", ItemId::Iron_Door,
     kPanel.Shape(Door)
         .Hardness(5)
         .Tools({Pickaxe})
         .Materials(kAllFiveMaterials)
         .Accelerators(kAllFiveMaterials)
         .Sound(S::Stone)
         .Blast(25),
     MakeKind<BlockIronDoor>},
    {"BlockTrapdoor", ItemId::Wooden_Trapdoor,
     P.NotCube()
         .Transparent()
         .Slab(SlabType::Up)
         .Shape(TrapDoor)
         .Tools({None, Axe})
         .Accelerators(kAllFiveMaterials)
         .Fuel(300)
         .Sound(S::Wood)
         .Blast(15)
         .LightReduction(4, 4),
     MakeKind<BlockTrapdoor>},
    {"BlockIronTrapdoor", ItemId::Iron_Trapdoor,
     P.NotCube()
         .Transparent()
         .Slab(SlabType::Up)
         .Shape(TrapDoor)
         .Hardness(5)
         .Tools({Pickaxe})
         .Materials(kAllFiveMaterials)
         .Accelerators(kAllFiveMaterials)
         .Fuel(300)
         .Sound(S::Stone)
         .Blast(25)
         .LightReduction(4, 4),
     MakeKind<BlockIronTrapdoor>},
    {"BlockLadder", ItemId::Ladder,
     kFixture.Hangs()
         .Shape(Flat)
         .Hardness(0.4f)
         .Tools({None, Axe})
         .Accelerators(kAllFiveMaterials)
         .Sound(S::Ladder)
         .Blast(2),
     MakePlainKind<BlockLadder>},
    {"BlockSign", ItemId::Standing_Sign,
     P.NotCube()
         .NoCollider()
         .Transparent()
         .LightPasses()
         .Falls()
         .BreaksOnLanding()
         .Shape(Sign)
         .Hardness(1)
         .Tools({None, Axe})
         .Accelerators(kAllFiveMaterials)
         .Blast(5)
         .FireEncouragement(0.05f)
         .Flammability(0.2f),
     MakePlainKind<BlockSign>},
    {"BlockWallSign", ItemId::Wall_Sign,
     P.NotCube()
         .NoCollider()
         .Transparent()
         .LightPasses()
         .BreaksOnLanding()
         .Hangs()
         .Shape(WallSign)
         .Hardness(1)
         .Tools({None, Axe})
         .Accelerators(kAllFiveMaterials)
         .Blast(5),
     MakePlainKind<BlockWallSign>},
    {"BlockWool", ItemId::Wool,
     P.Hardness(0.8f)
         .Tools({None, Shears})
         .Variants(15)
         .Sound(S::Wool)
         .Blast(4)
         .FireEncouragement(0.3f)
         .Flammability(0.6f),
     MakePlainKind<BlockWool>},
    {"BlockCarpet", ItemId::Carpet,
     P.Transparent()
         .LightPasses()
         .Slab(SlabType::Down)
         .NoSolidSide()
         .Falls()
         .Variants(15)
         .Sound(S::Wool)
         .Blast(0.5f)
         .FireEncouragement(0.6f)
         .Flammability(0.2f),
     MakePlainKind<BlockCarpet>},
    {"BlockBookshelf", ItemId::Bookshelf,
     HandOr(Axe).Hardness(1.5f).SilkTouch().Fuel(300).Blast(7.5f).FireEncouragement(0.3f).Flammability(0.2f),
     MakePlainKind<BlockBookshelf>},
};

}  // namespace

// The span points at a constant array that lasts for the whole run, so references that
// `KindProperties` returns into it stay valid. Row order matters in two ways: `BlockSet::Kinds`
// lists the objects in that order, and if two ordinary rows had the same id, the later one would
// take the slot.
std::span<const BlockKind> BuildingKinds() {
    return kBuilding;
}

}  // namespace vm
