#pragma once

#include "gameplay/items/Item.h"

#include <memory>
#include <vector>

namespace vm {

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

// Single kinds reached by a slot of their own: slot name, kind, variant.
#define VM_ITEMSET_SINGLES(X)                  \
    X(Bread, Bread, 0)                         \
    X(RawPorkchop, Raw_Porkchop, 0)            \
    X(GrassBlock, Grass_Block, 0)              \
    X(Stick, Stick, 0)                         \
    X(BlockOfQuartz, Block_of_Quartz, 0)       \
    X(ChiseledQuartzBlock, Block_of_Quartz, 1) \
    X(PillarQuartzBlock, Block_of_Quartz, 2)

/// The catalogue: one shared, read-only definition for every item kind and variant, and the four
/// creative tabs. Tools, weapons and armour are the very output items of their recipes, so it is
/// built from the recipe registry, once, by `Build`, before anything asks; after that any thread
/// may read it without a lock. Callers that change a stack ask for a `GetItemClone`.
class ItemSet {
  public:
    static constexpr int CoalCount = 2;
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
    static constexpr int Oak_FenceCount = 6;
    static constexpr int PumpkinCount = 2;
    static constexpr int Stone_BricksCount = 4;
    static constexpr int Cobblestone_WallCount = 2;
    static constexpr int Wood_SlabCount = 6;
    static constexpr int Stained_ClayCount = 16;
    static constexpr int CarpetCount = 16;
    static constexpr int SunflowerCount = 6;
    static constexpr int DyeCount = 16;

    /// Builds the catalogue from the registered recipes; later calls do nothing. Throws
    /// std::runtime_error when a recipe that defines a kind is missing, and then every use fails.
    static void Build(const CraftManager& recipes);
    static bool IsBuilt();

    /// The definition of (kind, variant), or null: for kinds without a definition (logged, unless
    /// the kind is known to have none) and for a variant past the end of a family (from a damaged
    /// record or a peer). Constant time, no allocation on the found path.
    static const ConstItemPtr& GetItem(ItemId itemId, std::uint8_t decorId);
    /// A new stack copied from the definition, or null where `GetItem` gives null.
    static ItemPtr GetItemClone(ItemId itemId, std::uint8_t decorId);

    /// The tab arrays with their empty (null) positions; position order is display order.
    static const std::vector<ConstItemPtr>& GetBuildingItems();
    static const std::vector<ConstItemPtr>& GetNormalItems();
    static const std::vector<ConstItemPtr>& GetToolItems();
    static const std::vector<ConstItemPtr>& GetDecorativeItems();

    /// Properties with a food part of `foodPoints` alone; the food definitions are built with it.
    static std::unique_ptr<ItemProperties> GetFood(int foodPoints);
    /// Properties with a tool, armour or weapon part alone, made from the values (the durabilities as
    /// reals). The equipment's definitions come from their recipes, so none here is built with them.
    static std::unique_ptr<ItemProperties> GetTool(ToolType type, ItemMaterial itemMaterial, float damage,
                                                   float maxDamage, int durability, int maxDurability);
    static std::unique_ptr<ItemProperties> GetArmor(ArmorType armorType, ItemMaterial itemMaterial,
                                                    int durability, int maxDurability, int defense);
    static std::unique_ptr<ItemProperties> GetWeapon(WeaponType weaponType, ItemMaterial itemMaterial,
                                                     float damage, float maxDamage, int durability,
                                                     int maxDurability);

    /// Every definition, for checks over the whole catalogue.
    static std::vector<ConstItemPtr> AllDefinitions();

    // A family's definitions, element k being variant k, and the slots of single kinds.
#define VM_ITEMSET_FAMILY_SLOT(name, id) static const std::vector<ConstItemPtr>& name();
    VM_ITEMSET_FAMILIES(VM_ITEMSET_FAMILY_SLOT)
#undef VM_ITEMSET_FAMILY_SLOT
#define VM_ITEMSET_SINGLE_SLOT(name, id, variant) static const ConstItemPtr& name();
    VM_ITEMSET_SINGLES(VM_ITEMSET_SINGLE_SLOT)
#undef VM_ITEMSET_SINGLE_SLOT
};

}  // namespace vm
