#pragma once

#include "engine/base/Event.h"
#include "gameplay/crafting/Crafting.h"
#include "gameplay/crafting/Recipe.h"

#include <memory>
#include <string>
#include <vector>

namespace vm {

/// One component of a recipe pattern: the symbol used in its rows and the kind and variant it stands for.
struct RecipeComponent {
    char Symbol;
    ItemId Id;
    int Variant;
};

/// The registry of crafting recipes and smelting pairs. The process's one shared registry is filled
/// once at start-up by the recipe sets, in the order tools, armour, weapons, crafting table, furnace;
/// recipe ids are registration positions, the same on every peer. Registration on the main thread;
/// afterwards read-only and readable from any thread.
class CraftManager {
  public:
    /// The shared registry of the process, made with empty lists on first use; the first menu fills it.
    static CraftManager& Instance();
    /// Registers every recipe set into the shared registry in the fixed order, unless it already has
    /// them.
    static void AddAllRecipes();

    /// Registers one recipe from its pattern rows (top first; the last row's length is the width)
    /// and its components. A malformed list throws std::invalid_argument and registers nothing.
    const ShapedRecipes& AddRecipe(ConstItemPtr resultItem, const std::vector<std::string>& pattern,
                                   const std::vector<RecipeComponent>& components, bool considerDecor = true,
                                   std::vector<ConstItemPtr> refuseItems = {});
    const FurnaceRecipes& AddFurnaceRecipe(ConstItemPtr recipeItem, ConstItemPtr outputItem);

    const std::vector<std::unique_ptr<ShapedRecipes>>& GetCraftRecipes() const { return _craftRecipes; }
    const std::vector<FurnaceRecipes>& GetFurnaceRecipes() const { return _furnaceRecipes; }
    /// Null for an id no recipe has, such as an unknown id from a peer.
    const ShapedRecipes* GetRecipe(int recipeId) const;
    /// The recipes a crafting grid of `cells` cells offers (4 in the backpack, 9 at a crafting table).
    std::vector<const ShapedRecipes*> GetRecipesForGrid(int cells) const;
    /// What smelting `inputItem` gives, by kind alone; null for what no furnace takes. The caller clones it.
    ConstItemPtr GetCookedItem(ItemId inputItem) const;

    /// Crafts one recipe from the crafting player's backpack: spends the summed components, gives
    /// the result and any refuse, and raises the outcome. False, with nothing changed, when a
    /// component is missing or the recipe is null (an id no recipe has, from a peer). A result that
    /// does not fit is thrown ahead of the player in a survival world and lost in a creative one; a
    /// stack is never split.
    bool Craft(ICraftingBackpack& player, const ShapedRecipes* recipe);
    /// Raises `OnCraft`; a success is reported to analytics with the kind and variant crafted.
    void RaiseOnCraftResult(int recipeId, bool success);

    /// Raised with the recipe id and whether the craft happened.
    engine::Event<int, bool> OnCraft;

  private:
    int _recipeId = 0;  // the id the next crafting recipe gets
    std::vector<std::unique_ptr<ShapedRecipes>> _craftRecipes;
    std::vector<FurnaceRecipes> _furnaceRecipes;
    std::vector<std::unique_ptr<IRecipe>> _enchantRecipes;  // no recipe of this kind is registered yet
};

}  // namespace vm
