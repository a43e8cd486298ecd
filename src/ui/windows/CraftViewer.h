#pragma once

#include "engine/base/Event.h"
#include "gameplay/items/Item.h"

#include <cstdint>
#include <map>
#include <vector>

namespace engine::ui {
class Element;
class GridLayout;
class Text;
}  // namespace engine::ui

namespace vm {

class CraftManager;
class ItemViewer;
class ItemViewerPool;
class PlayerClient;
class PlayerHUD;
class IRecipe;

/// The crafting tab of the inventory: the recipes that fit the grid (2 x 2 of the player's own, or
/// 3 x 3 at a crafting table) and of which the player holds at least one ingredient, each with how
/// many times the backpack pays for it, craftable ones first. Tapping a recipe lays its ingredients
/// on the grid, dimming those the backpack lacks; tapping the result crafts it through the recipe
/// registry, which spends the ingredients and gives the result. The list refreshes after each craft
/// result, not on other backpack changes. Lives in the inventory's layout; main thread only.
class CraftViewer {
  public:
    /// A recipe component kind marked on the grid.
    struct ItemStack {
        vm::ItemId ItemId = vm::ItemId::Air;
        std::uint8_t DecorId = 0;
        std::uint8_t Count = 1;
        bool IsSame(vm::ItemId id, std::uint8_t decor, bool considerDecor) const {
            return ItemId == id && (!considerDecor || DecorId == decor);
        }
    };

    /// `root` holds "RecipesScroll/.../RecipeGrid", "Slots", "ResultSlot" and "CraftAlert".
    CraftViewer(engine::ui::Element* root, ItemViewerPool& pool, PlayerHUD& hud, CraftManager* recipes);
    ~CraftViewer();
    CraftViewer(const CraftViewer&) = delete;
    CraftViewer& operator=(const CraftViewer&) = delete;

    void Init(PlayerClient& player);
    /// Opens with a grid of `size` cells (4 or 9).
    void Show(int size);
    void Hide();
    bool IsShown() const { return _tableSize != 0; }
    int TableSize() const { return _tableSize; }

    // For the window and its tests.
    const std::vector<ItemViewer*>& RecipeViews() const { return _viewers; }
    const IRecipe* RecipeOf(const ItemViewer* view) const;
    const IRecipe* SelectedRecipe() const { return _recipe; }
    ItemViewer* ResultSlot() const { return _craftButton; }
    const std::vector<ItemViewer*>& Slots() const { return _slots; }
    void OnRecipeClick(ItemViewer& view);
    void OnCraftClick();

  private:
    void LoadRecipes();
    void LoadCraftSlots(int size);
    void AddViewer(const IRecipe& recipe, int count);
    void SortViewers();
    ItemViewer* GetFirstNonEmpty() const;
    void UpdateButton();
    void ShowButton();
    void HideButton();
    void MarkAvailableResources(bool considerDecor);
    /// The ingredient a slot shows for a recipe input.
    ItemPtr ShownInput(const Item& input, bool considerDecor) const;
    void ShowResultStrength();
    void Check(ItemViewer& slot, bool considerDecor);
    void OnSlotClicked(ItemViewer& slot);
    void OnCrafted(int recipeId, bool success);

    engine::ui::Element* _root;
    ItemViewerPool& _pool;
    PlayerHUD& _hud;
    CraftManager* _manager;
    std::vector<ItemViewer*> _slots;
    engine::ui::GridLayout* _slotGroup = nullptr;
    ItemViewer* _craftButton = nullptr;
    engine::ui::Element* _recipesContainer = nullptr;
    engine::ui::Text* _textAlert = nullptr;
    int _tableSize = 0;
    const IRecipe* _recipe = nullptr;
    ItemViewer* _itemViewer = nullptr;
    std::map<ItemViewer*, const IRecipe*> _recipes;
    std::vector<ItemViewer*> _viewers;
    std::vector<ItemStack> _marked;
    PlayerClient* _player = nullptr;
    std::vector<engine::Connection> _connections;      // slots and the registry, for the panel's life
    std::vector<engine::Connection> _viewConnections;  // recipe views, while shown
};

}  // namespace vm
