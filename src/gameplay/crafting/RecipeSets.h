#pragma once

#include "core/ItemId.h"
#include "core/types/BlockTypes.h"
#include "core/types/GameEnums.h"

#include <string>
#include <vector>

namespace vm {

class CraftManager;

/// A set of recipes that registers itself with the registry. The sets run once, in the order tools,
/// armour, weapons, crafting table, furnace, so that recipe ids agree between peers: 0-19 tools, 20-35
/// armour, 36-40 swords, 41-406 the crafting table; the furnace pairs take no ids. The sets generated
/// from kinds x materials expose their tables; each getter builds a new table on every call.
class BaseRecipe {
  public:
    virtual ~BaseRecipe() = default;

    /// The pattern rows of each kind (top row first).
    virtual std::vector<std::vector<std::string>> Pattern() const;
    /// The material items in the first row, then the results: one row per kind, one column per material.
    virtual std::vector<std::vector<ItemId>> Items() const;
    /// The material of each column.
    virtual std::vector<ItemMaterial> ItemMaterials() const;
    /// Registers the set's recipes, material by material, each material through all its kinds.
    virtual void AddRecipe() const;
};

/// Pickaxes, shovels, axes and hoes of wood, stone, iron, gold and diamond.
class ToolsRecipe final : public BaseRecipe {
  public:
    std::vector<std::vector<std::string>> Pattern() const override;
    std::vector<std::vector<ItemId>> Items() const override;
    std::vector<ItemMaterial> ItemMaterials() const override;
    void AddRecipe() const override;

    std::vector<ToolType> Tools() const;
    /// By material.
    std::vector<float> Durability() const;
    /// By kind, then material.
    std::vector<std::vector<float>> Damage() const;
    /// By material.
    std::vector<int> BurningTicks() const;
};

/// Helmets, chestplates, leggings and boots of leather, gold, iron and diamond.
class ArmorRecipe final : public BaseRecipe {
  public:
    std::vector<std::vector<std::string>> Pattern() const override;
    std::vector<std::vector<ItemId>> Items() const override;
    std::vector<ItemMaterial> ItemMaterials() const override;
    void AddRecipe() const override;

    std::vector<ArmorType> ArmorTypes() const;
    /// By material, then kind.
    std::vector<std::vector<float>> Durability() const;
    /// By material, then kind.
    std::vector<std::vector<int>> Defense() const;
};

/// Swords of wood, gold, stone, iron and diamond.
class WeaponRecipe final : public BaseRecipe {
  public:
    std::vector<std::vector<std::string>> Pattern() const override;
    std::vector<std::vector<ItemId>> Items() const override;
    std::vector<ItemMaterial> ItemMaterials() const override;
    void AddRecipe() const override;

    std::vector<WeaponType> WeaponTypes() const;
    /// By material.
    std::vector<float> Damage() const;
    std::vector<float> Durability() const;
    std::vector<int> BurningTicks() const;
};

/// The recipes of the crafting table, in the order every peer registers them.
class CraftingRecipe final : public BaseRecipe {
  public:
    void AddRecipe() const override;
};

/// What furnaces make, first match by input kind.
class FurnaceRecipe final : public BaseRecipe {
  public:
    void AddRecipe() const override;
};

}  // namespace vm
