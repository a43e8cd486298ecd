/*
 * Describes liquids, fire, lights, furniture and similar kinds as one constant table, and lists
 * the ids that borrow another id's kind. `SpecialKinds` exposes the table, where each of the 18
 * rows has an id of its own, and `BlockAliases` exposes the borrowed ids. Most rows name a class
 * from the included headers that reacts to a tap; the five declared by the macro add no reaction
 * of their own.
 */
#include "blocks/kinds/BlockCake.h"
#include "blocks/kinds/BlockKind.h"
#include "blocks/kinds/UsableKinds.h"

namespace vm {

using namespace kinds;

// The kinds that differ from the base only in their answers, each a class of its own.
VM_PLAIN_BLOCK_KIND(BlockFire)
VM_PLAIN_BLOCK_KIND(BlockTorch)
VM_PLAIN_BLOCK_KIND(BlockPortal)
VM_PLAIN_BLOCK_KIND(BlockPainting)
VM_PLAIN_BLOCK_KIND(BlockMonsterSpawner)

namespace {

// The chest and the crafting table use this unchanged, so they differ in name, id and class alone.
// The furnaces, the enchantment table and the anvil start from `kPickaxe` and do not follow a
// change made here. Blast is a separate number, not worked out from hardness: 12.5 happens to be
// five times 2.5, but changing one leaves the other as it is.
constexpr BlockProperties kWorkstation = HandOr(Axe).Hardness(2.5f).Fuel(300).Sound(S::Wood).Blast(12.5f);

// Liquids, fire, light sources, explosives and furniture.
constexpr BlockKind kSpecial[] = {
    {"BlockWater", ItemId::Flowing_Water,
     P.NoCollider().Transparent().SolidEverySide().SubMesh(1).Hardness(100).Blast(500).LightReduction(2, 2),
     MakeKind<BlockWater>},
    {"BlockLava", ItemId::Flowing_Lava,
     P.NoCollider().Transparent().SolidEverySide().SubMesh(5).Hardness(100).Fuel(20000).Blast(500).Light(15),
     MakeKind<BlockLava>},
    {"BlockFire", ItemId::Fire, kFixture.Shape(Fire).SubMesh(3).NotDiggable().Hardness(100).Light(15),
     MakePlainKind<BlockFire>},
    {"BlockTorch", ItemId::Torch,
     kFixture.BreaksOnLanding().Hangs().Shape(Torch).Hardness(0).Sound(S::Wood).Light(14),
     MakePlainKind<BlockTorch>},
    {"BlockPortal", ItemId::Portal, P.NoCollider().Transparent().NotDiggable().Hardness(100).Light(14),
     MakePlainKind<BlockPortal>},
    {"BlockTNT", ItemId::TNT,
     P.Hardness(0).Sound(S::Gravel).Explosion(4).FireEncouragement(0.15f).Flammability(1).RateLimited(300),
     MakeKind<BlockTNT>},
    {"BlockChest", ItemId::Chest, kWorkstation, MakeKind<BlockChest>},
    {"BlockCraftingTable", ItemId::Crafting_Table, kWorkstation, MakeKind<BlockCraftingTable>},
    {"BlockFurnace", ItemId::Furnace, kPickaxe.Hardness(3.5f).Sound(S::Stone).Blast(17.5f),
     MakeKind<BlockFurnace>},
    {"BlockBurningFurnace", ItemId::Burning_Furnace, kPickaxe.Hardness(3.5f).Sound(S::Stone).Light(13),
     MakeKind<BlockBurningFurnace>},
    {"BlockEnchantmentTable", ItemId::Enchantment_Table, kPickaxe.Hardness(5).Sound(S::Stone).Blast(6000),
     MakeKind<BlockEnchantmentTable>},
    {"BlockAnvil", ItemId::Anvil,
     kPickaxe.NotCube().LightPasses().NoSolidSide().Falls().Shape(Anvil).Hardness(5).Variants(3).Blast(6000),
     MakeKind<BlockAnvil>},
    {"BlockBed", ItemId::Bed,
     P.NotCube().LightPasses().NoSolidSide().Shape(Bed).Hardness(0.2f).Sound(S::Wood).Blast(1),
     MakeKind<BlockBed>},
    // No tool harvests a cake (the kind answers that itself). Its slice count is its own answer
    // (BlockCake::kMaxDecorId), not the variant range.
    {"BlockCake", ItemId::Cake_Block,
     P.NotCube().Transparent().LightPasses().Falls().BreaksOnLanding().Shape(Cake).Hardness(0.1f),
     MakeKind<BlockCake>},
    {"BlockFlowerPot", ItemId::Flower_Pot_Block,
     P.NotCube()
         .LightPasses()
         .Slab(SlabType::Down)
         .NoSolidSide()
         .Falls()
         .BreaksOnLanding()
         .Shape(FlowerPot)
         .Hardness(0),
     MakeKind<BlockFlowerPot>},
    {"BlockItemFrame", ItemId::Item_Frame, kFixture.Hangs().Hardness(0), MakeKind<BlockItemFrame>},
    {"BlockPainting", ItemId::Painting, kFixture.Hangs().Shape(Painting).SubMesh(4).Hardness(0).Variants(16),
     MakePlainKind<BlockPainting>},
    // A pickaxe digs it fast, but no material harvests it.
    {"BlockMonsterSpawner", ItemId::Monster_Spawner,
     P.NotCube()
         .Transparent()
         .LightPasses()
         .Shape(BackFace)
         .Hardness(5)
         .Tools({Pickaxe})
         .Accelerators(kAllFiveMaterials)
         .Blast(25),
     MakePlainKind<BlockMonsterSpawner>},
};

}  // namespace

// The view covers the constant array itself, so it costs no copy and stays valid for the whole
// run.
std::span<const BlockKind> SpecialKinds() {
    return kSpecial;
}

// Each pair reads as an id, then the id whose kind it shares: a carrot block goes by the crops
// row, and a spruce gate by the oak gate. No id on the right also stands on the left, so one step
// resolves an alias and there are no chains to follow. Keep it that way when adding a pair, and
// give each left id a single entry.
std::span<const BlockAlias> BlockAliases() {
    // The array must be static because the function returns a view of it; an ordinary local would
    // be gone by the time the caller read the span.
    static constexpr BlockAlias kAliases[] = {
        {ItemId::Sunflower, ItemId::Shrub},
        {ItemId::Carrot_Block, ItemId::Crops},
        {ItemId::Potato_Block, ItemId::Crops},
        {ItemId::Beetroot_Block, ItemId::Crops},
        {ItemId::Sign_item, ItemId::Standing_Sign},
        {ItemId::Spruce_fence_gate, ItemId::Oak_fence_gate},
        {ItemId::Birch_fence_gate, ItemId::Oak_fence_gate},
        {ItemId::Jungle_fence_gate, ItemId::Oak_fence_gate},
        {ItemId::Dark_Oak_fence_gate, ItemId::Oak_fence_gate},
        {ItemId::Acacia_fence_gate, ItemId::Oak_fence_gate},
    };
    return kAliases;
}

}  // namespace vm
