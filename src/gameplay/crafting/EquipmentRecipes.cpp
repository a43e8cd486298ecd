/*
 * Builds the crafting recipes of tools, armour and swords from parallel tables. Each set's
 * AddRecipe reads its tables and passes itself, with a lambda that makes the output's properties,
 * to AddEquipment, which registers one recipe per material and kind with the CraftManager
 * singleton. The tables are joined by index alone, so rows and columns must keep the same order
 * across all tables of a set. Registration order matters as well, because a recipe's id is its
 * position and peers exchange ids instead of recipes.
 */
#include "gameplay/crafting/CraftManager.h"
#include "gameplay/crafting/RecipeSets.h"

#include <stdexcept>

// Tools, armour and swords are generated from kinds x materials, material by material; each output
// carries the part that makes it a tool, armour piece or weapon, and the catalogue takes these outputs
// as its definitions.

namespace vm {

namespace {

using I = ItemId;
using M = ItemMaterial;

// Takes over the properties and returns a shared, immutable item of variant 0 that is not a block.
std::shared_ptr<const Item> Equipment(I id, std::unique_ptr<ItemProperties> properties, int burningTicks) {
    return std::make_shared<const Item>(1, id, 0, false, std::move(properties), burningTicks, 1);
}

/// Whether an equipment pattern holds sticks beside its material, and whether a recipe asks for the
/// material's variant too.
enum class EquipmentSticks : bool { Without, With };
enum class EquipmentVariant : bool { Any, Matched };

/// Registers every kind of a set in every material, material by material: the kind's pattern with
/// the material for X (and sticks for # with `EquipmentSticks::With`), the output carrying the part
/// that `properties`(kind, material) makes and the material's burning ticks (none when not given).
template <typename MakeProperties>
void AddEquipment(CraftManager& manager, const BaseRecipe& set, std::size_t kinds,
                  const std::vector<int>& burning, EquipmentSticks sticks, EquipmentVariant variant,
                  MakeProperties properties) {
    // These calls are virtual, so the concrete set's tables arrive here; a set that leaves one of
    // them to the base class makes this throw before anything is registered.
    const auto patterns = set.Pattern();
    const auto items = set.Items();
    // The material list fixes the number of columns. Each row of the item table, and a burning
    // table that is not empty, must be at least this long, since the indexing below is unchecked.
    const std::size_t materials = set.ItemMaterials().size();
    // Materials must stay the outer loop, or ids shift. With four tool kinds, the stone axe (m =
    // 1, k = 2) is registration 1 * 4 + 2 = 6 of its set, counted from 0.
    for (std::size_t m = 0; m < materials; ++m) {
        for (std::size_t k = 0; k < kinds; ++k) {
            std::vector<RecipeComponent> components;
            if (sticks == EquipmentSticks::With) components.push_back({'#', I::Stick, 0});
            components.push_back({'X', items[0][m], 0});
            // Row 0 of the item table holds the ingredients, so the result of kind k sits in row k
            // + 1 while its pattern is patterns[k]. For tools, k = 0 and m = 2 pair Iron_Ingot
            // with Iron_Pickaxe.
            manager.AddRecipe(Equipment(items[k + 1][m], properties(k, m), burning.empty() ? 0 : burning[m]),
                              patterns[k], components, variant == EquipmentVariant::Matched);
        }
    }
}

}  // namespace

// ---- The base: a set without tables

std::vector<std::vector<std::string>> BaseRecipe::Pattern() const {
    // Throwing instead of returning an empty table makes a generator that runs on a set without
    // tables fail at once, where it would otherwise register nothing unnoticed.
    throw std::logic_error("this recipe set has no pattern table");
}

std::vector<std::vector<ItemId>> BaseRecipe::Items() const {
    throw std::logic_error("this recipe set has no item table");
}

std::vector<ItemMaterial> BaseRecipe::ItemMaterials() const {
    throw std::logic_error("this recipe set has no material table");
}

// Unlike the getters this does not throw: a set that registers nothing of its own can still be
// run.
void BaseRecipe::AddRecipe() const {}

// ---- Tools

std::vector<std::vector<std::string>> ToolsRecipe::Pattern() const {
    // One pattern per entry of Tools(), in the same order. Spaces are cells too, so the shovel's
    // blank side columns belong to its pattern.
    return {{"XXX", " # ", " # "}, {" X ", " # ", " # "}, {"XX ", "X# ", " # "}, {"XX ", " # ", " # "}};
}

std::vector<std::vector<ItemId>> ToolsRecipe::Items() const {
    // Columns follow ItemMaterials(). Adding a material means adding a column here and in the
    // durability, damage and burning tables.
    return {
        {I::Wooden_Planks, I::Cobblestone, I::Iron_Ingot, I::Gold_Ingot, I::Diamond},
        {I::Wooden_Pickaxe, I::Stone_Pickaxe, I::Iron_Pickaxe, I::Golden_Pickaxe, I::Diamon_Pickaxe},
        {I::Wooden_Shovel, I::Stone_Shovel, I::Iron_Shovel, I::Golden_Shovel, I::Diamond_Shovel},
        {I::Wooden_Axe, I::Stone_Axe, I::Iron_Axe, I::Golden_Axe, I::Diamon_Axe},
        {I::Wooden_Hoe, I::Stone_Hoe, I::Iron_Hoe, I::Golden_Hoe, I::Diamond_Hoe},
    };
}

std::vector<ItemMaterial> ToolsRecipe::ItemMaterials() const {
    return {M::Wooden, M::Stone, M::Iron, M::Golden, M::Dimond};
}

std::vector<ToolType> ToolsRecipe::Tools() const {
    return {ToolType::Pickaxe, ToolType::Shovel, ToolType::Axe, ToolType::Hoe};
}

std::vector<float> ToolsRecipe::Durability() const {
    return {60, 132, 251, 33, 1562};
}

std::vector<std::vector<float>> ToolsRecipe::Damage() const {
    // Rows follow Tools() and columns ItemMaterials(): row 2, column 4 is the diamond axe with 7.
    return {{3, 4, 5, 3, 6}, {2, 3, 4, 2, 5}, {4, 5, 6, 4, 7}, {1, 2, 3, 1, 4}};
}

std::vector<int> ToolsRecipe::BurningTicks() const {
    // Only the wooden column burns, so all four wooden tools get 200 ticks and the others 0.
    return {200, 0, 0, 0, 0};
}

void ToolsRecipe::AddRecipe() const {
    CraftManager& manager = CraftManager::Instance();
    const auto materials = ItemMaterials();
    const auto tools = Tools();
    const auto durability = Durability();
    const auto damage = Damage();
    // Planks of every wood make the same wooden tool.
    AddEquipment(manager, *this, tools.size(), BurningTicks(), EquipmentSticks::With, EquipmentVariant::Any,
                 [&](std::size_t k, std::size_t m) {
                     // The lambda borrows the local tables by reference, which holds because
                     // AddEquipment calls it only before returning. A diamond axe (k = 2, m = 4)
                     // gets damage 7 and durability 1562, each passed twice.
                     const float hit = damage[k][m];
                     return ItemProperties::WithTool(
                         ToolProperties(tools[k], materials[m], hit, hit, durability[m], durability[m]));
                 });
}

// ---- Armour

std::vector<std::vector<std::string>> ArmorRecipe::Pattern() const {
    // Helmets and boots keep their blank top row, so every armour recipe needs the crafting table.
    return {{"   ", "XXX", "X X"}, {"X X", "XXX", "XXX"}, {"XXX", "X X", "X X"}, {"   ", "X X", "X X"}};
}

std::vector<std::vector<ItemId>> ArmorRecipe::Items() const {
    // Gold comes before iron here, unlike in the tool tables, so columns cannot be copied from one
    // set to the other unchanged.
    return {
        {I::Leather, I::Gold_Ingot, I::Iron_Ingot, I::Diamond},
        {I::Leather_Cap, I::Golden_Helmet, I::Iron_Helmet, I::Diamond_Helmet},
        {I::Leather_Tunic, I::Golden_Chestplate, I::Iron_Chestplate, I::Diamond_Chestplate},
        {I::Leather_Pants, I::Golden_Leggings, I::Iron_Leggings, I::Diamond_Leggings},
        {I::Leather_Boots, I::Golden_Boots, I::Iron_Boots, I::Diamond_Boots},
    };
}

std::vector<ItemMaterial> ArmorRecipe::ItemMaterials() const {
    return {M::Leather, M::Golden, M::Iron, M::Dimond};
}

std::vector<ArmorType> ArmorRecipe::ArmorTypes() const {
    return {ArmorType::Helmet, ArmorType::Chestplate, ArmorType::Leggings, ArmorType::Boots};
}

std::vector<std::vector<float>> ArmorRecipe::Durability() const {
    return {{56, 78, 166, 364}, {81, 113, 241, 529}, {76, 106, 226, 496}, {66, 92, 196, 430}};
}

std::vector<std::vector<int>> ArmorRecipe::Defense() const {
    // Rows are materials and columns are kinds, the reverse of the tools' damage table: row 2,
    // column 1 is the iron chestplate with 6.
    return {{1, 3, 2, 1}, {2, 5, 3, 1}, {2, 6, 5, 2}, {3, 8, 6, 3}};
}

void ArmorRecipe::AddRecipe() const {
    CraftManager& manager = CraftManager::Instance();
    const auto materials = ItemMaterials();
    const auto kinds = ArmorTypes();
    const auto durability = Durability();
    const auto defense = Defense();
    // The empty burning table gives every piece 0 ticks, and with no # in the patterns X is the
    // only component. Matched makes the leather, ingot or diamond count only in the variant asked
    // for, which is 0.
    AddEquipment(manager, *this, kinds.size(), {}, EquipmentSticks::Without, EquipmentVariant::Matched,
                 [&](std::size_t k, std::size_t m) {
                     return ItemProperties::WithArmor(ArmorProperties(durability[m][k], durability[m][k],
                                                                      defense[m][k], kinds[k], materials[m]));
                 });
}

// ---- Swords

std::vector<std::vector<std::string>> WeaponRecipe::Pattern() const {
    return {{" X ", " X ", " # "}};
}

std::vector<std::vector<ItemId>> WeaponRecipe::Items() const {
    // A third column order: wood, gold, stone, iron, diamond. Sorting it like the tools would give
    // the swords other ids and would put the damage and durability columns out of step.
    return {
        {I::Wooden_Planks, I::Gold_Ingot, I::Cobblestone, I::Iron_Ingot, I::Diamond},
        {I::Wooden_Sword, I::Golden_Sword, I::Stone_Sword, I::Iron_Sword, I::Diamond_Sword},
    };
}

std::vector<ItemMaterial> WeaponRecipe::ItemMaterials() const {
    return {M::Wooden, M::Golden, M::Stone, M::Iron, M::Dimond};
}

std::vector<WeaponType> WeaponRecipe::WeaponTypes() const {
    return {WeaponType::Sword};
}

std::vector<float> WeaponRecipe::Damage() const {
    return {5, 5, 6, 7, 8};
}

std::vector<float> WeaponRecipe::Durability() const {
    // Gold is the second column here, so the low 33 stands second and not fourth as it does for
    // tools.
    return {60, 33, 132, 251, 1562};
}

std::vector<int> WeaponRecipe::BurningTicks() const {
    return {200, 0, 0, 0, 0};
}

void WeaponRecipe::AddRecipe() const {
    CraftManager& manager = CraftManager::Instance();
    const auto materials = ItemMaterials();
    const auto kinds = WeaponTypes();
    const auto damage = Damage();
    const auto durability = Durability();
    // There is a single kind, so k is always 0 and row 1 of the item table is the only result row;
    // damage and durability need only the material index.
    AddEquipment(manager, *this, kinds.size(), BurningTicks(), EquipmentSticks::With, EquipmentVariant::Any,
                 [&](std::size_t k, std::size_t m) {
                     // The durability pair goes before the damage pair here, while ToolProperties
                     // takes damage first. All four are plain numbers, so a swap would still
                     // compile.
                     return ItemProperties::WithWeapon(WeaponProperties(
                         durability[m], durability[m], damage[m], damage[m], kinds[k], materials[m]));
                 });
}

}  // namespace vm
