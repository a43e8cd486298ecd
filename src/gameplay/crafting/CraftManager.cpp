/*
 * Holds the crafting and furnace recipes in two lists and answers lookups on them. One shared
 * instance is filled from the recipe sets, and shaped recipes are checked and turned from text
 * patterns into cells of items before they are stored. The lookups scan or index those lists, so
 * the order of adding decides both ids and which furnace recipe wins.
 */
#include "gameplay/crafting/CraftManager.h"

#include "gameplay/crafting/RecipeSets.h"

#include <map>
#include <stdexcept>

namespace vm {

CraftManager& CraftManager::Instance() {
    static CraftManager instance;
    return instance;
}

void CraftManager::AddAllRecipes() {
    const CraftManager& filled = Instance();
    // A second call must not add everything again, so one filled list of either kind is enough to
    // stop it.
    if (!filled._craftRecipes.empty() || !filled._furnaceRecipes.empty()) return;
    ToolsRecipe().AddRecipe();
    ArmorRecipe().AddRecipe();
    WeaponRecipe().AddRecipe();
    CraftingRecipe().AddRecipe();
    FurnaceRecipe().AddRecipe();
}

const ShapedRecipes& CraftManager::AddRecipe(ConstItemPtr resultItem, const std::vector<std::string>& pattern,
                                             const std::vector<RecipeComponent>& components,
                                             bool considerDecor, std::vector<ConstItemPtr> refuseItems) {
    if (pattern.empty()) throw std::invalid_argument("recipe without pattern rows");
    if (!resultItem) throw std::invalid_argument("recipe without a result");
    const int height = static_cast<int>(pattern.size());
    // The last row sets the width, and cells are read from the joined rows: "XX" over "X#" becomes
    // "XXX#" with width 2, so index 3 is the second row's second cell.
    const int width = static_cast<int>(pattern.back().size());
    std::string text;
    for (const auto& row : pattern) text += row;
    if (static_cast<int>(text.size()) < width * height)
        throw std::invalid_argument("recipe pattern is too short");

    // One item per symbol: every cell of that symbol shares it.
    std::map<char, ConstItemPtr> bySymbol;
    for (const auto& component : components) {
        // Checked before the cast to eight bits, where 256 would wrap to 0.
        if (component.Variant < 0 || component.Variant > 255)
            throw std::invalid_argument("recipe component variant outside 0-255");
        if (!IsKnownItemId(component.Id)) throw std::invalid_argument("recipe component of no kind");
        auto item =
            std::make_shared<const Item>(1, component.Id, static_cast<std::uint8_t>(component.Variant));
        if (!bySymbol.emplace(component.Symbol, std::move(item)).second)
            throw std::invalid_argument("recipe symbol given twice");
    }
    std::vector<ConstItemPtr> cells(static_cast<std::size_t>(width * height));
    for (std::size_t k = 0; k < cells.size(); ++k) {
        auto found = bySymbol.find(text[k]);
        // A symbol with no component leaves its cell null, which is how a pattern marks an empty
        // cell.
        if (found != bySymbol.end()) cells[k] = found->second;
    }
    _craftRecipes.push_back(std::make_unique<ShapedRecipes>(_recipeId, width, height, std::move(cells),
                                                            std::move(resultItem), considerDecor,
                                                            std::move(refuseItems)));
    // Counted only after the recipe is stored, so a rejected one uses up no id.
    ++_recipeId;
    return *_craftRecipes.back();
}

const FurnaceRecipes& CraftManager::AddFurnaceRecipe(ConstItemPtr recipeItem, ConstItemPtr outputItem) {
    _furnaceRecipes.emplace_back(std::move(recipeItem), std::move(outputItem));
    return _furnaceRecipes.back();
}

const ShapedRecipes* CraftManager::GetRecipe(int recipeId) const {
    // The id serves as the index, so stored recipes must keep their order and none may be taken
    // out. Other ids give null.
    if (recipeId < 0 || recipeId >= static_cast<int>(_craftRecipes.size())) return nullptr;
    return _craftRecipes[static_cast<std::size_t>(recipeId)].get();
}

std::vector<const ShapedRecipes*> CraftManager::GetRecipesForGrid(int cells) const {
    std::vector<const ShapedRecipes*> offered;
    for (const auto& recipe : _craftRecipes) {
        if (recipe->GetRecipeSize() <= cells) offered.push_back(recipe.get());
    }
    return offered;
}

ConstItemPtr CraftManager::GetCookedItem(ItemId inputItem) const {
    for (const auto& pair : _furnaceRecipes) {
        // Only the item id is compared, not the variant or count. With two recipes for one input
        // the first added wins.
        if (pair.RecipeItem()->ItemId() == inputItem) return pair.GetOutputItem();
    }
    return nullptr;
}

}  // namespace vm
