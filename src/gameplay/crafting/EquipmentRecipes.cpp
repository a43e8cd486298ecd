#include "gameplay/crafting/CraftManager.h"
#include "gameplay/crafting/RecipeSets.h"

#include <array>

// Tools, armour and swords are generated from kinds x materials, material by material; each output
// carries the part that makes it a tool, armour piece or weapon, and the catalogue takes these outputs
// as its definitions.

namespace vm {

namespace {

using I = ItemId;
using M = ItemMaterial;

struct MaterialRow {
    M Material;
    I Component;
    float Durability;
    int BurningTicks;
};

std::shared_ptr<const Item> Equipment(I id, std::unique_ptr<ItemProperties> properties, int burningTicks) {
    return std::make_shared<const Item>(1, id, 0, false, std::move(properties), burningTicks, 1);
}

// ---- Tools

constexpr MaterialRow kToolMaterials[] = {
    {M::Wooden, I::Wooden_Planks, 60, 200}, {M::Stone, I::Cobblestone, 132, 0},
    {M::Iron, I::Iron_Ingot, 251, 0},       {M::Golden, I::Gold_Ingot, 33, 0},
    {M::Dimond, I::Diamond, 1562, 0},
};

struct ToolKind {
    ToolType Type;
    std::array<const char*, 3> Rows;
    std::array<float, 5> Damage;  // by material, in the order above
    std::array<I, 5> Results;
};

const ToolKind kToolKinds[] = {
    {ToolType::Pickaxe,
     {"XXX", " # ", " # "},
     {3, 4, 5, 3, 6},
     {I::Wooden_Pickaxe, I::Stone_Pickaxe, I::Iron_Pickaxe, I::Golden_Pickaxe, I::Diamon_Pickaxe}},
    {ToolType::Shovel,
     {" X ", " # ", " # "},
     {2, 3, 4, 2, 5},
     {I::Wooden_Shovel, I::Stone_Shovel, I::Iron_Shovel, I::Golden_Shovel, I::Diamond_Shovel}},
    {ToolType::Axe,
     {"XX ", "X# ", " # "},
     {4, 5, 6, 4, 7},
     {I::Wooden_Axe, I::Stone_Axe, I::Iron_Axe, I::Golden_Axe, I::Diamon_Axe}},
    {ToolType::Hoe,
     {"XX ", " # ", " # "},
     {1, 2, 3, 1, 4},
     {I::Wooden_Hoe, I::Stone_Hoe, I::Iron_Hoe, I::Golden_Hoe, I::Diamond_Hoe}},
};

// ---- Armour

constexpr MaterialRow kArmorMaterials[] = {
    {M::Leather, I::Leather, 0, 0},
    {M::Golden, I::Gold_Ingot, 0, 0},
    {M::Iron, I::Iron_Ingot, 0, 0},
    {M::Dimond, I::Diamond, 0, 0},
};

struct ArmorKind {
    ArmorType Type;
    std::array<const char*, 3> Rows;
    std::array<float, 4> Durability;  // by material, in the order above
    std::array<int, 4> Defense;
    std::array<I, 4> Results;
};

// Helmets and boots keep their blank top row, so every armour recipe needs the crafting table.
const ArmorKind kArmorKinds[] = {
    {ArmorType::Helmet,
     {"   ", "XXX", "X X"},
     {56, 81, 76, 66},
     {1, 2, 2, 3},
     {I::Leather_Cap, I::Golden_Helmet, I::Iron_Helmet, I::Diamond_Helmet}},
    {ArmorType::Chestplate,
     {"X X", "XXX", "XXX"},
     {78, 113, 106, 92},
     {3, 5, 6, 8},
     {I::Leather_Tunic, I::Golden_Chestplate, I::Iron_Chestplate, I::Diamond_Chestplate}},
    {ArmorType::Leggings,
     {"XXX", "X X", "X X"},
     {166, 241, 226, 196},
     {2, 3, 5, 6},
     {I::Leather_Pants, I::Golden_Leggings, I::Iron_Leggings, I::Diamond_Leggings}},
    {ArmorType::Boots,
     {"   ", "X X", "X X"},
     {364, 529, 496, 430},
     {1, 1, 2, 3},
     {I::Leather_Boots, I::Golden_Boots, I::Iron_Boots, I::Diamond_Boots}},
};

// ---- Swords

struct SwordRow {
    MaterialRow Material;
    float Damage;
    I Result;
};

constexpr SwordRow kSwords[] = {
    {{M::Wooden, I::Wooden_Planks, 60, 200}, 5, I::Wooden_Sword},
    {{M::Golden, I::Gold_Ingot, 33, 0}, 5, I::Golden_Sword},
    {{M::Stone, I::Cobblestone, 132, 0}, 6, I::Stone_Sword},
    {{M::Iron, I::Iron_Ingot, 251, 0}, 7, I::Iron_Sword},
    {{M::Dimond, I::Diamond, 1562, 0}, 8, I::Diamond_Sword},
};

std::vector<std::string> Rows(const std::array<const char*, 3>& rows) {
    return {rows.begin(), rows.end()};
}

}  // namespace

void AddToolRecipes(CraftManager& manager) {
    for (std::size_t m = 0; m < std::size(kToolMaterials); ++m) {
        const auto& material = kToolMaterials[m];
        for (const auto& kind : kToolKinds) {
            const float damage = kind.Damage[m];
            auto properties = ItemProperties::WithTool(ToolProperties(
                kind.Type, material.Material, damage, damage, material.Durability, material.Durability));
            manager.AddRecipe(Equipment(kind.Results[m], std::move(properties), material.BurningTicks),
                              Rows(kind.Rows), {{'#', I::Stick, 0}, {'X', material.Component, 0}}, false);
        }
    }
}

void AddArmorRecipes(CraftManager& manager) {
    for (std::size_t m = 0; m < std::size(kArmorMaterials); ++m) {
        const auto& material = kArmorMaterials[m];
        for (const auto& kind : kArmorKinds) {
            const float durability = kind.Durability[m];
            auto properties = ItemProperties::WithArmor(
                ArmorProperties(durability, durability, kind.Defense[m], kind.Type, material.Material));
            manager.AddRecipe(Equipment(kind.Results[m], std::move(properties), 0), Rows(kind.Rows),
                              {{'X', material.Component, 0}}, true);
        }
    }
}

void AddWeaponRecipes(CraftManager& manager) {
    for (const auto& sword : kSwords) {
        const auto& material = sword.Material;
        auto properties = ItemProperties::WithWeapon(
            WeaponProperties(material.Durability, material.Durability, sword.Damage, sword.Damage,
                             WeaponType::Sword, material.Material));
        manager.AddRecipe(Equipment(sword.Result, std::move(properties), material.BurningTicks),
                          {" X ", " X ", " # "}, {{'#', I::Stick, 0}, {'X', material.Component, 0}}, false);
    }
}

}  // namespace vm
