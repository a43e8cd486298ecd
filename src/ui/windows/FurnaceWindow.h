#pragma once

#include "engine/base/Event.h"
#include "gameplay/items/Item.h"
#include "ui/windows/BaseWindow.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace vm {

class Backpack;
class CraftManager;
class Furnace;
class FurnaceViewer;
class IPlayer;
class ItemViewer;
class ItemViewerPool;
class PlayerHUD;
class SelectedItemViewer;

/// Who stands at the furnace: the backpack items come from and go to, where what does not fit is
/// thrown, and who gains the experience of the products taken.
struct FurnaceUser {
    IPlayer* Player = nullptr;
    Backpack* Bag = nullptr;
    std::function<void(const ItemPtr&)> ThrowOut;
    std::function<void(int)> GainExperience;
};

/// The furnace's three slots (ingredient and fuel, which can be selected, and the result) and its
/// burning and cooking bars, following the furnace while shown. The slots show copies of the
/// furnace's stacks. Lives in the furnace window's layout; main thread only.
class FurnaceSlots {
  public:
    static constexpr int IngredientSlot = 0;
    static constexpr int FuelSlot = 1;
    static constexpr int ResultSlot = 2;

    FurnaceSlots(engine::ui::Element* root, const CraftManager* recipes);
    ~FurnaceSlots();
    FurnaceSlots(const FurnaceSlots&) = delete;
    FurnaceSlots& operator=(const FurnaceSlots&) = delete;

    void Show(const std::shared_ptr<Furnace>& furnace, const FurnaceUser& user);
    void Hide();
    /// The slots and bars again from the furnace's own state.
    void FillInSlots();
    void UpdateSlotInfo(const ItemPtr& item, int slot);
    /// Whether the item smelts into the product waiting in the result slot (or the slot is empty).
    bool IsSameProduct(const Item& item) const;

    SelectedItemViewer* Ingredient() const { return _ingredient; }
    SelectedItemViewer* Fuel() const { return _fuel; }
    ItemViewer* Result() const { return _result; }
    SelectedItemViewer* Selected() const { return _currentSelected; }
    float BurningFill() const;
    float CookingFill() const;

    engine::Event<SelectedItemViewer&> FuelClicked;
    engine::Event<SelectedItemViewer&> IngridientClicked;
    engine::Event<> ResultClicked;

  private:
    /// Takes `count` off what the slot shows; a slot left with less than one shows nothing.
    static void DecreaseCount(ItemViewer& view, int count);
    /// Everything the slot shows is taken.
    static void EmptyCount(ItemViewer& view);
    void OnIngridientClicked();
    void OnFuelClicked();
    void OnResultClicked();
    void OnBurning(float fraction);
    void OnCooking(float fraction);
    void OnCooked(const ItemPtr& product);
    void OnFuelUsed(const ItemPtr& fuel);
    static void ShowIn(SelectedItemViewer* slot, const ItemPtr& item);

    const CraftManager* _recipes;
    SelectedItemViewer* _ingredient = nullptr;
    SelectedItemViewer* _fuel = nullptr;
    ItemViewer* _result = nullptr;
    engine::ui::Image* _burningProgressBar = nullptr;
    engine::ui::Image* _cookingProgressBar = nullptr;
    std::shared_ptr<Furnace> _furnace;
    FurnaceUser _user;
    SelectedItemViewer* _currentSelected = nullptr;
    std::vector<engine::Connection> _whileShown;
    std::vector<engine::Connection> _selection;
};

/// A furnace's slots with, below them, the player's stacks that fit the selected slot: smeltable
/// ones while the ingredient slot is selected, burnable ones while the fuel slot is. A tap on a
/// stack puts one into the selected slot, a hold a share of the stack; a tap on the selected slot
/// takes its contents back, a tap on the result takes the product. The HUD opens it when the player
/// uses a furnace and closes it when the furnace is gone. Lives over its layout; main thread only.
class FurnaceWindow final : public BaseWindow {
  public:
    FurnaceWindow(engine::ui::Element* root, ItemViewerPool& pool, PlayerHUD* hud,
                  const CraftManager* recipes);
    ~FurnaceWindow() override;

    void Show(const std::shared_ptr<Furnace>& furnace, const FurnaceUser& user);
    void Hide() override;
    /// A host's report of one slot, or of the whole furnace; only while open.
    void UpdateSlotInfo(const ItemPtr& item, int slot);
    void UpdateSlots();

    const std::shared_ptr<Furnace>& GetFurnace() const { return _furnace; }
    FurnaceSlots& Slots() { return *_furnaceSlots; }
    FurnaceViewer& Grid() { return *_furnaceViewer; }
    bool IsFuelSelected() const { return _isFuel; }
    bool IsIngredientSelected() const { return _isIngredient; }

    /// The backpack stacks that smelt into something, and those that burn, in backpack order.
    std::vector<ItemPtr> GetIngridients() const;
    std::vector<ItemPtr> FuelList() const;

  private:
    using BaseWindow::Show;
    void OnIngridientClicked(SelectedItemViewer& slot);
    void OnFuelClicked(SelectedItemViewer& slot);
    void OnResultClicked();
    void ShowGrid(const std::vector<ItemPtr>& items);
    /// A tap on a backpack stack puts one into the selected slot; a hold a share of the stack.
    void OnComponentClick(ItemViewer& view);
    void OnItemHoldFinished(ItemViewer& view, float fraction);
    void AddItem(ItemViewer& view, int count);

    PlayerHUD* _hud;  // none in a test without the HUD: no alerts
    const CraftManager* _recipes;
    std::unique_ptr<FurnaceViewer> _furnaceViewer;
    std::unique_ptr<FurnaceSlots> _furnaceSlots;
    engine::ui::Text* _textAlert = nullptr;
    std::shared_ptr<Furnace> _furnace;
    FurnaceUser _user;
    SelectedItemViewer* _currentSelected = nullptr;
    bool _isFuel = false;
    bool _isIngredient = false;
    std::vector<engine::Connection> _whileOpen;
    engine::Connection _back;
};

}  // namespace vm
