#include "blocks/kinds/BlockKind.h"
#include "blocks/kinds/UsableKinds.h"

namespace vm {

using namespace kinds;

namespace {

constexpr BlockProperties kStairs = P.NotCube().LightPasses().NoSolidSide().Shape(Stairs);
constexpr BlockProperties kWoodStairs = HandOr(Axe)
                                            .NotCube()
                                            .LightPasses()
                                            .NoSolidSide()
                                            .Shape(Stairs)
                                            .Blast(15)
                                            .FireEncouragement(0.05f)
                                            .Flammability(0.2f);
constexpr BlockProperties kStoneStairs = kPickaxe.NotCube().LightPasses().NoSolidSide().Shape(Stairs);
constexpr BlockProperties kSlab = P.NotCube().LightPasses().Slab(SlabType::Down).NoSolidSide().Shape(Slab);
constexpr BlockProperties kFence = P.NotCube().Transparent().LightPasses().Shape(Fence);
constexpr BlockProperties kPanel = P.NotCube().Transparent().LightPasses().NoSolidSide();

// Stairs, slabs, fences, glass, doors, ladders, signs and cloth.
constexpr BlockKind kBuilding[] = {
    {"BlockOakWoodStairs", ItemId::Oak_Wood_Stairs, kWoodStairs.Fuel(300).Sound(S::Wood)},
    {"BlockSpruceWoodStairs", ItemId::Spruce_Wood_Stairs, kWoodStairs.Sound(S::Wood)},
    {"BlockBirchWoodStairs", ItemId::Birch_Wood_Stairs, kWoodStairs.Sound(S::Wood)},
    {"BlockJungleWoodStairs", ItemId::Jungle_Wood_Stairs, kWoodStairs},
    {"BlockAcaciaWoodStairs", ItemId::Acacia_Wood_Stairs, kWoodStairs.Sound(S::Wood)},
    {"BlockDarkOakWoodStairs", ItemId::Dark_Oak_Wood_Stairs, kWoodStairs.Sound(S::Wood)},
    {"BlockCobblestoneStairs", ItemId::Cobblestone_Stairs, kStoneStairs.Sound(S::Stone).Blast(30)},
    {"BlockBrickStairs", ItemId::Brick_Stairs, kStoneStairs.Sound(S::Stone).Blast(30)},
    {"BlockStoneBrickStairs", ItemId::Stone_Brick_Stairs,
     kStoneStairs.Hardness(1.5f).Sound(S::Stone).Blast(30)},
    {"BlockNetherBrickStairs", ItemId::Nether_Brick_Stairs, kStoneStairs.Sound(S::Stone).Blast(30)},
    {"BlockSandstoneStairs", ItemId::Sandstone_Stairs, kStoneStairs.Hardness(0.8f).Sound(S::Sand).Blast(4)},
    {"BlockQuartzStairs", ItemId::Quartz_Stairs, kStoneStairs.Hardness(0.8f).Sound(S::Stone).Blast(4)},
    {"BlockStoneSlab", ItemId::Stone_Slab,
     kSlab.Tools({Pickaxe})
         .Materials(kAllFiveMaterials)
         .Accelerators(kAllFiveMaterials)
         .Variants(7)
         .Sound(S::Stone)
         .Blast(30)},
    {"BlockWoodenSlab", ItemId::Wood_Slab,
     kSlab.Tools({None, Axe})
         .Accelerators(kAllFiveMaterials)
         .Fuel(150)
         .Variants(5)
         .Sound(S::Wood)
         .Blast(15)
         .FireEncouragement(0.05f)
         .Flammability(0.2f)},
    {"BlockFence", ItemId::Oak_Fence,
     kFence.Tools({None, Axe})
         .Accelerators(kAllFiveMaterials)
         .Fuel(300)
         .Variants(5)
         .Sound(S::Wood)
         .Blast(15)
         .FireEncouragement(0.05f)
         .Flammability(0.2f)},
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
     kFence.Tools({Pickaxe}).Materials(kAllFiveMaterials).Accelerators(kAllFiveMaterials).Blast(30)},
    {"BlockCobblestoneWall", ItemId::Cobblestone_Wall,
     kFence.Tools({Pickaxe})
         .Materials(kAllFiveMaterials)
         .Accelerators(kAllFiveMaterials)
         .Variants(1)
         .Sound(S::Stone)
         .Blast(30)},
    {"BlockIronBars", ItemId::Iron_Bars,
     kFence.NoSolidSide()
         .Hardness(5)
         .Tools({Pickaxe})
         .Materials(kAllFiveMaterials)
         .Accelerators(kAllFiveMaterials)
         .Blast(30)},
    {"BlockGlass", ItemId::Glass,
     P.Transparent().LightPasses().Hardness(0.3f).SilkTouch().Sound(S::Glass).Blast(1.5f)},
    {"BlockGlassPane", ItemId::Glass_Pane,
     kPanel.Shape(GlassPlane).Hardness(0.3f).SilkTouch().Sound(S::Glass).Blast(1.5f)},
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
         .Blast(2)},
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
         .Flammability(0.2f)},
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
         .Blast(5)},
    {"BlockWool", ItemId::Wool,
     P.Hardness(0.8f)
         .Tools({None, Shears})
         .Variants(15)
         .Sound(S::Wool)
         .Blast(4)
         .FireEncouragement(0.3f)
         .Flammability(0.6f)},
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
         .Flammability(0.2f)},
    {"BlockBookshelf", ItemId::Bookshelf,
     HandOr(Axe).Hardness(1.5f).SilkTouch().Fuel(300).Blast(7.5f).FireEncouragement(0.3f).Flammability(0.2f)},
};

}  // namespace

std::span<const BlockKind> BuildingKinds() {
    return kBuilding;
}

}  // namespace vm
