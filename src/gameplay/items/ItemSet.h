/*
 * Declares an all-static item catalogue: the class has no data members besides constants, so
 * callers never create one and the whole program reads the same definitions. Two macro lists name
 * the slots, and the class body expands them into accessors, a family giving a list of variants
 * and a single giving one pointer. Control starts at `Build`, which takes the recipes; after it,
 * `GetItem` looks up a definition by kind and variant, `GetItemClone` turns one into a stack the
 * caller may change, and the tab getters return arrays for display. The food, tool, armour and
 * weapon helpers stand apart, handing the caller a new properties object to own.
 */
#pragma once

#include "gameplay/items/Item.h"

#include <memory>
#include <vector>

namespace vm {

// A forward declaration is enough because `Build` takes the recipes by const reference, which
// needs no complete type. Users of the catalogue therefore don't pull in the recipe header through
// this one. Code that calls members of `CraftManager`, such as the body of `Build`, must include
// the full definition itself.
class CraftManager;

// The variant families, each a list named after its kind: slot name, kind.
#define VM_ITEMSET_FAMILIES(X)           \
    X(Coal, Coal)                        \
    X(SpawnEgg, Spawn_Egg)               \
    X(Wood, Wood)                        \
    X(Stone, Stone)                      \
    X(Dirt, Dirt)                        \
    X(WoodenPlanks, Wooden_Planks)       \
    X(Sapling, Sapling)                  \
    X(Sand, Sand)                        \
    X(Leaves, Leaves)                    \
    X(Sandstone, Sandstone)              \
    X(Shrub, Shrub)                      \
    X(Wool, Wool)                        \
    X(Flower, Flower)                    \
    X(StoneSlab, Stone_Slab)             \
    X(OakFence, Oak_Fence)               \
    X(Pumpkin, Pumpkin)                  \
    X(StoneBricks, Stone_Bricks)         \
    X(CobblestoneWall, Cobblestone_Wall) \
    X(WoodSlab, Wood_Slab)               \
    X(StainedClay, Stained_Clay)         \
    X(Carpet, Carpet)                    \
    X(Sunflower, Sunflower)              \
    X(Dye, Dye)

// Every single kind has a slot of its own, named after it: slot name, kind, variant.
#define VM_ITEMSET_SINGLES(X)                      \
    X(Apple, Apple, 0)                             \
    X(MushroomStew, Mushroom_Stew, 0)              \
    X(Bread, Bread, 0)                             \
    X(RawPorkchop, Raw_Porkchop, 0)                \
    X(CookedPorkchop, Cooked_Porkchop, 0)          \
    X(Cookie, Cookie, 0)                           \
    X(Melon, Melon, 0)                             \
    X(RawBeef, Raw_Beef, 0)                        \
    X(Steak, Steak, 0)                             \
    X(RawChicken, Raw_Chicken, 0)                  \
    X(CookedChicken, Cooked_Chicken, 0)            \
    X(RottenFlesh, Rotten_Flesh, 0)                \
    X(SpiderEye, Spider_Eye, 0)                    \
    X(CarrotItem, Carrot_Item, 0)                  \
    X(PotatoItem, Potato_Item, 0)                  \
    X(BakedPotato, Baked_Potato, 0)                \
    X(PoisonousPotato, Poisonous_Potato, 0)        \
    X(GoldenCarrot, Golden_Carrot, 0)              \
    X(PumpkinPie, Pumpkin_Pie, 0)                  \
    X(RawRabbit, Raw_Rabbit, 0)                    \
    X(CookedRabbit, Cooked_Rabbit, 0)              \
    X(RabbitStew, Rabbit_Stew, 0)                  \
    X(BeetrootItem, Beetroot_item, 0)              \
    X(BeetrootSoup, Beetroot_Soup, 0)              \
    X(RawBear, Raw_Bear, 0)                        \
    X(RawLion, Raw_Lion, 0)                        \
    X(CookedBear, Cooked_Bear, 0)                  \
    X(CookedLion, Cooked_Lion, 0)                  \
    X(GoldenApple, Golden_Apple, 0)                \
    X(Bow, Bow, 0)                                 \
    X(FlintAndSteel, Flint_and_Steel, 0)           \
    X(Shears, Shears, 0)                           \
    X(WoodenSword, Wooden_Sword, 0)                \
    X(WoodenAxe, Wooden_Axe, 0)                    \
    X(WoodenPickaxe, Wooden_Pickaxe, 0)            \
    X(WoodenShovel, Wooden_Shovel, 0)              \
    X(WoodenHoe, Wooden_Hoe, 0)                    \
    X(StoneSword, Stone_Sword, 0)                  \
    X(StoneAxe, Stone_Axe, 0)                      \
    X(StonePickaxe, Stone_Pickaxe, 0)              \
    X(StoneShovel, Stone_Shovel, 0)                \
    X(StoneHoe, Stone_Hoe, 0)                      \
    X(IronSword, Iron_Sword, 0)                    \
    X(IronAxe, Iron_Axe, 0)                        \
    X(IronPickaxe, Iron_Pickaxe, 0)                \
    X(IronShovel, Iron_Shovel, 0)                  \
    X(IronHoe, Iron_Hoe, 0)                        \
    X(GoldenSword, Golden_Sword, 0)                \
    X(GoldenAxe, Golden_Axe, 0)                    \
    X(GoldenPickaxe, Golden_Pickaxe, 0)            \
    X(GoldenShovel, Golden_Shovel, 0)              \
    X(GoldenHoe, Golden_Hoe, 0)                    \
    X(DiamondSword, Diamond_Sword, 0)              \
    X(DiamonAxe, Diamon_Axe, 0)                    \
    X(DiamonPickaxe, Diamon_Pickaxe, 0)            \
    X(DiamondShovel, Diamond_Shovel, 0)            \
    X(DiamondHoe, Diamond_Hoe, 0)                  \
    X(LeatherCap, Leather_Cap, 0)                  \
    X(LeatherTunic, Leather_Tunic, 0)              \
    X(LeatherPants, Leather_Pants, 0)              \
    X(LeatherBoots, Leather_Boots, 0)              \
    X(IronHelmet, Iron_Helmet, 0)                  \
    X(IronChestplate, Iron_Chestplate, 0)          \
    X(IronLeggings, Iron_Leggings, 0)              \
    X(IronBoots, Iron_Boots, 0)                    \
    X(DiamondHelmet, Diamond_Helmet, 0)            \
    X(DiamondChestplate, Diamond_Chestplate, 0)    \
    X(DiamondLeggings, Diamond_Leggings, 0)        \
    X(DiamondBoots, Diamond_Boots, 0)              \
    X(GoldenHelmet, Golden_Helmet, 0)              \
    X(GoldenChestplate, Golden_Chestplate, 0)      \
    X(GoldenLeggings, Golden_Leggings, 0)          \
    X(GoldenBoots, Golden_Boots, 0)                \
    X(GrassBlock, Grass_Block, 0)                  \
    X(Cobblestone, Cobblestone, 0)                 \
    X(Gravel, Gravel, 0)                           \
    X(GoldOre, Gold_Ore, 0)                        \
    X(IronOre, Iron_Ore, 0)                        \
    X(CoalOre, Coal_Ore, 0)                        \
    X(Glass, Glass, 0)                             \
    X(LapisLazuliOre, Lapis_Lazuli_Ore, 0)         \
    X(LapisLazuliBlock, Lapis_Lazuli_Block, 0)     \
    X(Bed, Bed, 0)                                 \
    X(DeadBush, Dead_Bush, 0)                      \
    X(Dandelion, Dandelion, 0)                     \
    X(BrownMushroom, Brown_Mushroom, 0)            \
    X(RedMushroom, Red_Mushroom, 0)                \
    X(BlockOfGold, Block_of_Gold, 0)               \
    X(BlockOfIron, Block_of_Iron, 0)               \
    X(Bricks, Bricks, 0)                           \
    X(TNT, TNT, 0)                                 \
    X(Bookshelf, Bookshelf, 0)                     \
    X(MossStone, Moss_Stone, 0)                    \
    X(Obsidian, Obsidian, 0)                       \
    X(Torch, Torch, 0)                             \
    X(MonsterSpawner, Monster_Spawner, 0)          \
    X(OakWoodStairs, Oak_Wood_Stairs, 0)           \
    X(Chest, Chest, 0)                             \
    X(DiamondOre, Diamond_Ore, 0)                  \
    X(BlockOfDiamond, Block_of_Diamond, 0)         \
    X(CraftingTable, Crafting_Table, 0)            \
    X(Furnace, Furnace, 0)                         \
    X(WoodenDoor, Wooden_door, 0)                  \
    X(Ladder, Ladder, 0)                           \
    X(CobblestoneStairs, Cobblestone_Stairs, 0)    \
    X(IronDoor, Iron_Door, 0)                      \
    X(Snow, Snow, 0)                               \
    X(Ice, Ice, 0)                                 \
    X(SnowBlock, Snow_Block, 0)                    \
    X(Cactus, Cactus, 0)                           \
    X(ClayBlock, Clay_Block, 0)                    \
    X(SugarCanes, Sugar_Canes, 0)                  \
    X(Netherrack, Netherrack, 0)                   \
    X(SoulSandBlock, Soul_Sand_Block, 0)           \
    X(Glowstone, Glowstone, 0)                     \
    X(Portal, Portal, 0)                           \
    X(CakeBlock, Cake_Block, 0)                    \
    X(WoodenTrapdoor, Wooden_Trapdoor, 0)          \
    X(IronBars, Iron_Bars, 0)                      \
    X(GlassPane, Glass_Pane, 0)                    \
    X(MelonBlock, Melon_block, 0)                  \
    X(Vines, Vines, 0)                             \
    X(OakFenceGate, Oak_fence_gate, 0)             \
    X(BrickStairs, Brick_Stairs, 0)                \
    X(StoneBrickStairs, Stone_Brick_Stairs, 0)     \
    X(LilyPad, Lily_Pad, 0)                        \
    X(NetherBrick, Nether_Brick, 0)                \
    X(NetherBrickFence, Nether_Brick_Fence, 0)     \
    X(NetherBrickStairs, Nether_Brick_Stairs, 0)   \
    X(SandstoneStairs, Sandstone_Stairs, 0)        \
    X(EmeraldOre, Emerald_Ore, 0)                  \
    X(BlockOfEmerald, Block_of_Emerald, 0)         \
    X(SpruceWoodStairs, Spruce_Wood_Stairs, 0)     \
    X(BirchWoodStairs, Birch_Wood_Stairs, 0)       \
    X(JungleWoodStairs, Jungle_Wood_Stairs, 0)     \
    X(FlowerPotBlock, Flower_Pot_Block, 0)         \
    X(NetherQuartzOre, Nether_Quartz_Ore, 0)       \
    X(QuartzStairs, Quartz_Stairs, 0)              \
    X(AcaciaWoodStairs, Acacia_Wood_Stairs, 0)     \
    X(DarkOakWoodStairs, Dark_Oak_Wood_Stairs, 0)  \
    X(IronTrapdoor, Iron_Trapdoor, 0)              \
    X(HayBale, Hay_Bale, 0)                        \
    X(HardenedClay, Hardened_Clay, 0)              \
    X(BlockOfCoal, Block_of_Coal, 0)               \
    X(PackedIce, Packed_Ice, 0)                    \
    X(SpruceFenceGate, Spruce_fence_gate, 0)       \
    X(BirchFenceGate, Birch_fence_gate, 0)         \
    X(JungleFenceGate, Jungle_fence_gate, 0)       \
    X(DarkOakFenceGate, Dark_Oak_fence_gate, 0)    \
    X(AcaciaFenceGate, Acacia_fence_gate, 0)       \
    X(GrassPath, Grass_Path, 0)                    \
    X(ItemFrame, Item_Frame, 0)                    \
    X(MagmaBlock, Magma_Block, 0)                  \
    X(NetherWartBlock, Nether_Wart_Block, 0)       \
    X(RedNetherBrick, Red_Nether_Brick, 0)         \
    X(Painting, Painting, 0)                       \
    X(Arrow, Arrow, 0)                             \
    X(Diamond, Diamond, 0)                         \
    X(IronIngot, Iron_Ingot, 0)                    \
    X(GoldIngot, Gold_Ingot, 0)                    \
    X(Stick, Stick, 0)                             \
    X(Bowl, Bowl, 0)                               \
    X(String, String, 0)                           \
    X(Feather, Feather, 0)                         \
    X(Gunpowder, Gunpowder, 0)                     \
    X(Seeds, Seeds, 0)                             \
    X(Wheat, Wheat, 0)                             \
    X(Flint, Flint, 0)                             \
    X(SignItem, Sign_item, 0)                      \
    X(Bucket, Bucket, 0)                           \
    X(WaterBucket, Water_Bucket, 0)                \
    X(LavaBucket, Lava_Bucket, 0)                  \
    X(Minecart, Minecart, 0)                       \
    X(Snowball, Snowball, 0)                       \
    X(Leather, Leather, 0)                         \
    X(MilkBucket, Milk_Bucket, 0)                  \
    X(Brick, Brick, 0)                             \
    X(Clay, Clay, 0)                               \
    X(Paper, Paper, 0)                             \
    X(Book, Book, 0)                               \
    X(Slimeball, Slimeball, 0)                     \
    X(Egg, Egg, 0)                                 \
    X(GlowstoneDust, Glowstone_Dust, 0)            \
    X(Bone, Bone, 0)                               \
    X(Sugar, Sugar, 0)                             \
    X(PumpkinSeeds, Pumpkin_Seeds, 0)              \
    X(MelonSeeds, Melon_Seeds, 0)                  \
    X(GhastTear, Ghast_Tear, 0)                    \
    X(GoldNugget, Gold_Nugget, 0)                  \
    X(NetherWartItem, Nether_Wart_Item, 0)         \
    X(UncraftablePotion, Uncraftable_Potion, 0)    \
    X(GlassBottle, Glass_Bottle, 0)                \
    X(FermentedSpiderEye, Fermented_Spider_Eye, 0) \
    X(BlazePowder, Blaze_Powder, 0)                \
    X(MagmaCream, Magma_Cream, 0)                  \
    X(GlisteringMelon, Glistering_Melon, 0)        \
    X(BottleOEnchanting, Bottle_o_Enchanting, 0)   \
    X(Emerald, Emerald, 0)                         \
    X(EnchantedBook, Enchanted_Book, 0)            \
    X(NetherBrickItem, Nether_Brick_item, 0)       \
    X(NetherQuartz, Nether_Quartz, 0)              \
    X(PrismarineShard, Prismarine_Shard, 0)        \
    X(PrismarineCrystals, Prismarine_Crystals, 0)  \
    X(RabbitSFoot, Rabbit_s_Foot, 0)               \
    X(RabbitHide, Rabbit_Hide, 0)                  \
    X(BeetrootSeeds, Beetroot_Seeds, 0)            \
    X(FishingRod, Fishing_Rod, 0)                  \
    X(XpOrb, XpOrb, 0)                             \
    X(EnchantmentTable, Enchantment_Table, 0)      \
    X(Anvil, Anvil, 0)                             \
    X(BlockOfQuartz, Block_of_Quartz, 0)           \
    X(ChiseledQuartzBlock, Block_of_Quartz, 1)     \
    X(PillarQuartzBlock, Block_of_Quartz, 2)

/// The catalogue: one shared, read-only definition for every item kind and variant, and the four
/// creative tabs. Tools, weapons and armour are the very output items of their recipes, so it is
/// built from the recipe registry, once, by `Build`, before anything asks; after that any thread
/// may read it without a lock. Callers that change a stack ask for a `GetItemClone`.
class ItemSet {
  public:
    // Variants are numbered from zero, so a count is one more than the highest variant: with 2,
    // coal has variants 0 and 1, and `GetItem` with variant 2 gives null. The same range indexes
    // the list that the family's own function returns. `VM_ITEMSET_FAMILIES` carries no numbers,
    // so a new family needs its constant added here by hand, and a change in a family's size must
    // be made here as well. The constants follow the order of that macro, which makes the two easy
    // to compare.
    static constexpr int CoalCount = 2;
    // This constant follows the slot name, while the other families whose two names differ follow
    // the kind, as in `Wooden_PlanksCount` and `Stone_SlabCount`. A macro that pastes `Count` onto
    // one column of the family list therefore can't reach every constant: the kind column would
    // produce `Spawn_EggCount`, and the slot column `WoodenPlanksCount`, neither of which exists.
    static constexpr int SpawnEggCount = 12;
    static constexpr int WoodCount = 6;
    static constexpr int StoneCount = 7;
    static constexpr int DirtCount = 3;
    static constexpr int Wooden_PlanksCount = 6;
    static constexpr int SaplingCount = 6;
    static constexpr int SandCount = 2;
    static constexpr int LeavesCount = 6;
    static constexpr int SandstoneCount = 3;
    static constexpr int ShrubCount = 3;
    static constexpr int WoolCount = 16;
    static constexpr int FlowerCount = 9;
    static constexpr int Stone_SlabCount = 16;
    // Loops over a family should use its own constant even where another has the same value.
    // Fences and wood slabs both have 6, but they are independent numbers, and changing one does
    // not move the other.
    static constexpr int Oak_FenceCount = 6;
    static constexpr int PumpkinCount = 2;
    static constexpr int Stone_BricksCount = 4;
    static constexpr int Cobblestone_WallCount = 2;
    static constexpr int Wood_SlabCount = 6;
    static constexpr int Stained_ClayCount = 16;
    static constexpr int CarpetCount = 16;
    static constexpr int SunflowerCount = 6;
    // The largest count here is 16, well inside the 256 values that the `std::uint8_t` variant
    // parameter of `GetItem` can hold. A caller with a wider number must check its range before
    // converting: 16 stays 16 and gives null for dye, but 256 wraps to 0 and would quietly select
    // the first variant.
    static constexpr int DyeCount = 16;

    /// Builds the catalogue from the registered recipes; later calls do nothing. Throws
    /// std::runtime_error when a recipe that defines a kind is missing, and then every use fails.
    static void Build(const CraftManager& recipes);
    // Lets code that may run early ask whether the catalogue is ready, since the accessors return
    // plain references with no status beside them. The order matters most for globals: their
    // initialisers normally run before `main`, so one that fetches a definition there would ask
    // before a `Build` called from `main`.
    static bool IsBuilt();

    /// The definition of (kind, variant), or null: for kinds without a definition (logged, unless
    /// the kind is known to have none) and for a variant past the end of a family (from a damaged
    /// record or a peer). Constant time, no allocation on the found path.
    static const ConstItemPtr& GetItem(ItemId itemId, std::uint8_t decorId);
    /// A new stack copied from the definition, or null where `GetItem` gives null.
    static ItemPtr GetItemClone(ItemId itemId, std::uint8_t decorId);

    /// The tab arrays with their empty (null) positions; position order is display order.
    static const std::vector<ConstItemPtr>& GetBuildingItems();
    // Like the other tabs, this returns a reference to the array and not a copy, so repeated calls
    // while drawing don't duplicate it. Check an element for null before using it, and keep the
    // original index when skipping gaps: if position 3 is empty, the next item is still at
    // position 4, and closing the gap would shift the display and any selection made by position.
    static const std::vector<ConstItemPtr>& GetNormalItems();
    // Where an entry is a tool, weapon or piece of armour, it is the same object that its recipe
    // holds as output. Altering it would alter the crafted result and every other view of that
    // definition. Anything that will wear down or be stacked must start from `GetItemClone`, not
    // from the pointer found here.
    static const std::vector<ConstItemPtr>& GetToolItems();
    // The four tabs are separate functions with the same return type, not one function taking a
    // tab number. Code that walks the whole creative menu has to name all four, so a further tab
    // means a new getter here and an addition in each such place.
    static const std::vector<ConstItemPtr>& GetDecorativeItems();

    /// Properties with a food part of `foodPoints` alone; the food definitions are built with it.
    static std::unique_ptr<ItemProperties> GetFood(int foodPoints);
    /// Properties with a tool, armour or weapon part alone, made from the values (the durabilities as
    /// reals). The equipment's definitions come from their recipes, so none here is built with them.
    static std::unique_ptr<ItemProperties> GetTool(ToolType type, ItemMaterial itemMaterial, float damage,
                                                   float maxDamage, int durability, int maxDurability);
    // The last three arguments are all `int`, so the compiler accepts them in the wrong order.
    // They run current durability, maximum durability, defense: for a half-worn piece with 2
    // defense, pass 50, 100, 2, whereas 2, 50, 100 compiles too and means 2 left of 50 with 100
    // defense. The caller owns the result through the `unique_ptr`, and no catalogue entry is
    // touched.
    static std::unique_ptr<ItemProperties> GetArmor(ArmorType armorType, ItemMaterial itemMaterial,
                                                    int durability, int maxDurability, int defense);
    // Takes the same values in the same order as `GetTool`; the type enum is what separates the
    // two calls. Damage comes before durability, and since `int` and `float` convert to each other
    // implicitly, swapping the pairs still compiles: 4, 8, 100, 100 means damage 4 to 8 with
    // durability 100 of 100, while 100, 100, 4, 8 means damage 100 with durability 4 of 8.
    static std::unique_ptr<ItemProperties> GetWeapon(WeaponType weaponType, ItemMaterial itemMaterial,
                                                     float damage, float maxDamage, int durability,
                                                     int maxDurability);

    /// Every definition, for checks over the whole catalogue.
    static std::vector<ConstItemPtr> AllDefinitions();

    // A family's definitions, element k being variant k, and the slots of single kinds.
#define VM_ITEMSET_FAMILY_SLOT(name, id) static const std::vector<ConstItemPtr>& name();
    // Each entry becomes one declaration: `X(WoodenPlanks, Wooden_Planks)` yields a static
    // function `WoodenPlanks()` returning a list, and the kind column is ignored here. The helper
    // macro supplies the semicolon, so the lists need no separators. Slot names share the class
    // scope with the singles expanded below and with the other members, so a repeated name fails
    // to compile. Kinds may repeat: `Block_of_Quartz` fills three single slots, for variants 0, 1
    // and 2. The helpers are undefined after use, but both list macros stay defined for including
    // code to expand in its own way.
    VM_ITEMSET_FAMILIES(VM_ITEMSET_FAMILY_SLOT)
#undef VM_ITEMSET_FAMILY_SLOT
#define VM_ITEMSET_SINGLE_SLOT(name, id, variant) static const ConstItemPtr& name();
    VM_ITEMSET_SINGLES(VM_ITEMSET_SINGLE_SLOT)
#undef VM_ITEMSET_SINGLE_SLOT
};

}  // namespace vm
