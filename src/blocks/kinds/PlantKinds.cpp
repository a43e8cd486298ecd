/*
 * Describes wood, leaves, plants and crops as one constant table, with a row per kind giving its
 * name, its item id, its properties and the function that makes the block object. Kinds with no
 * behaviour of their own get a class from the macro and are made by `MakePlainKind`; the rest take
 * their class from the included headers and are made by `MakeKind`. Properties are built by
 * chaining calls on a shared base such as `P`, `kPlant` or `HandOr(Axe)`, so a row states just
 * what departs from that base. The table is private to its namespace and is read through
 * `PlantKinds`.
 */
#include "blocks/kinds/BlockKind.h"
#include "blocks/kinds/BlockLeaves.h"
#include "blocks/kinds/UsableKinds.h"

namespace vm {

using namespace kinds;

// The kinds that differ from the base only in their answers, each a class of its own.
VM_PLAIN_BLOCK_KIND(BlockWoodenPlanks)
VM_PLAIN_BLOCK_KIND(BlockTallGrass)
VM_PLAIN_BLOCK_KIND(BlockDeadBush)
VM_PLAIN_BLOCK_KIND(BlockDandelion)
VM_PLAIN_BLOCK_KIND(BlockFlower)
VM_PLAIN_BLOCK_KIND(BlockBrownMushroom)
VM_PLAIN_BLOCK_KIND(BlockRedMushroom)
VM_PLAIN_BLOCK_KIND(BlockCactus)
VM_PLAIN_BLOCK_KIND(BlockPumpkin)
VM_PLAIN_BLOCK_KIND(BlockMelon)
VM_PLAIN_BLOCK_KIND(BlockVines)
VM_PLAIN_BLOCK_KIND(BlockLilyPad)
VM_PLAIN_BLOCK_KIND(BlockNetherWart)
VM_PLAIN_BLOCK_KIND(BlockHayBale)

namespace {

// Four rows start from this: the young pumpkin and melon stems take it as it is, and the two
// mature stems chain `Shape(FlatInMiddle)` onto it. The constant itself cannot change, so that
// shape stays out of the young rows. The crops row spells out the same variants and sound by
// itself, so an edit here reaches the stems but not the crops.
constexpr BlockProperties kStem = kPlant.Variants(7).Sound(S::Leaves);

// Wood, plants and crops.
constexpr BlockKind kPlants[] = {
    {"BlockWoodenPlanks", ItemId::Wooden_Planks,
     HandOr(Axe).Fuel(300).Variants(5).Sound(S::Wood).Blast(15).FireEncouragement(0.05f).Flammability(0.2f),
     MakePlainKind<BlockWoodenPlanks>},
    {"BlockWood", ItemId::Wood,
     HandOr(Axe).Fuel(300).Variants(5).Sound(S::Wood).Blast(10).FireEncouragement(0.05f).Flammability(0.05f),
     MakeKind<BlockWood>},
    {"BlockLeaves", ItemId::Leaves,
     P.Transparent()
         .SolidEverySide()
         .SubMesh(7)
         .Hardness(0.2f)
         .Tools({Shears, None, Axe, Bucket, FlintAndSteel, Hoe, Pickaxe, Shovel})
         .SilkTouch()
         .Variants(5)
         .Sound(S::Leaves)
         .Blast(1)
         .FireEncouragement(0.3f)
         .Flammability(0.6f)
         .LightReduction(1, 1),
     MakeKind<BlockLeaves>},
    {"BlockSapling", ItemId::Sapling, kPlant.Fuel(100).Variants(5).Sound(S::Leaves), MakeKind<BlockSapling>},
    {"BlockTallGrass", ItemId::Shrub,
     kPlant.Variants(2).Sound(S::Leaves).FireEncouragement(0.6f).Flammability(1),
     MakePlainKind<BlockTallGrass>},
    {"BlockDeadBush", ItemId::Dead_Bush, kPlant.Tools({None, Shears}).FireEncouragement(0.6f).Flammability(1),
     MakePlainKind<BlockDeadBush>},
    // Unlike the other flowers, the dandelion keeps the base solid sides and sound.
    {"BlockDandelion", ItemId::Dandelion, kPlant.SolidSides(P.solidSides), MakePlainKind<BlockDandelion>},
    {"BlockFlower", ItemId::Flower,
     kPlant.Variants(8).Sound(S::Leaves).FireEncouragement(0.6f).Flammability(1), MakePlainKind<BlockFlower>},
    {"BlockBrownMushroom", ItemId::Brown_Mushroom, kPlant.Light(1), MakePlainKind<BlockBrownMushroom>},
    {"BlockRedMushroom", ItemId::Red_Mushroom, kPlant, MakePlainKind<BlockRedMushroom>},
    {"BlockCactus", ItemId::Cactus,
     P.SolidSides({Direction::South, Direction::East, Direction::North, Direction::West, Direction::Up,
                   Direction::Default, Direction::None})
         .Falls()
         .BreaksOnLanding()
         .Hardness(0.4f)
         .Blast(2),
     MakePlainKind<BlockCactus>},
    {"BlockSugarCane", ItemId::Sugar_Canes, kPlant, MakeKind<BlockSugarCane>},
    {"BlockPumpkin", ItemId::Pumpkin, HandOr(Axe).Falls().BreaksOnLanding().Hardness(1).Variants(1).Blast(5),
     MakePlainKind<BlockPumpkin>},
    {"BlockMelon", ItemId::Melon_block,
     HandOr(Axe).Falls().BreaksOnLanding().Hardness(1).SilkTouch().Blast(5), MakePlainKind<BlockMelon>},
    {"BlockPumpkinStem", ItemId::Pumpkin_Stem, kStem, MakeKind<BlockPumpkinStem>},
    {"BlockPumpkinStemMature", ItemId::Pumpkin_Stem, kStem.Shape(FlatInMiddle),
     MakeKind<BlockPumpkinStemMature>, true},
    {"BlockMelonStem", ItemId::Melon_Stem, kStem, MakeKind<BlockMelonStem>},
    {"BlockMelonStemMature", ItemId::Melon_Stem, kStem.Shape(FlatInMiddle), MakeKind<BlockMelonStemMature>,
     true},
    {"BlockVines", ItemId::Vines,
     HandOr(Axe)
         .Tools({None, Axe, Shears})
         .NotCube()
         .NoCollider()
         .LightPasses()
         .NoSolidSide()
         .BreaksOnLanding()
         .Hangs()
         .Shape(Flat)
         .Hardness(0.2f)
         .Sound(S::Leaves)
         .Blast(1)
         .FireEncouragement(0.15f)
         .Flammability(1),
     MakePlainKind<BlockVines>},
    {"BlockLilyPad", ItemId::Lily_Pad,
     P.NotCube().Transparent().LightPasses().Slab(SlabType::Down).NoSolidSide().Shape(LilyPad).Hardness(0),
     MakePlainKind<BlockLilyPad>},
    {"BlockNetherWart", ItemId::Nether_Wart, kPlant.Variants(3).Sound(S::Leaves),
     MakePlainKind<BlockNetherWart>},
    {"BlockCocoa", ItemId::Cocoa,
     HandOr(Axe)
         .NotCube()
         .Transparent()
         .LightPasses()
         .NoSolidSide()
         .Shape(Cocoa)
         .Hardness(0.2f)
         .Variants(2)
         .Blast(15),
     MakeKind<BlockCocoa>},
    {"BlockCrops", ItemId::Crops, kPlant.Variants(7).Sound(S::Leaves), MakeKind<BlockCrops>},
    {"BlockHayBale", ItemId::Hay_Bale,
     P.Hardness(0.5f).Blast(2.5f).FireEncouragement(0.6f).Flammability(0.2f), MakePlainKind<BlockHayBale>},
};

}  // namespace

// Hands out a view of the table, not a copy; the array has static storage, so the view stays valid
// for the whole run. An id alone does not pick out one row here: 24 rows cover 22 ids, because
// each mature stem repeats the id of its young stem. Those two repeats are the rows that set the
// last field to true, so keep that field when copying or moving them.
std::span<const BlockKind> PlantKinds() {
    // The span takes its length from the array, and the array from its initialiser, so a new row
    // is seen by the caller with no count to update.
    return kPlants;
}

}  // namespace vm
