/*
 * Mirrors a furnace on screen and moves stacks between it and the player's backpack. The slots
 * object draws clones of the furnace's stacks and turns its progress events into bar fills, while
 * the window lists the backpack stacks that suit the selected slot. A tap on a slot passes through
 * the slots' handler and an event to the window, which rebuilds its grid. A tap in the grid goes
 * through AddItem to the furnace, after which the slots are read again. The furnace holds the real
 * stacks, so a change counts only when it is made there.
 */
#include "ui/windows/FurnaceWindow.h"

#include "engine/base/Log.h"
#include "engine/ui/Element.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Widgets.h"
#include "gameplay/crafting/CraftManager.h"
#include "gameplay/tileentities/Furnace.h"
#include "net/multiplayer/INetworkBehaviour.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "players/model/Backpack.h"
#include "ui/hud/PlayerHUD.h"
#include "ui/menu/MenuParts.h"
#include "ui/windows/BackpackViewers.h"
#include "ui/windows/ChestWindow.h"
#include "ui/windows/ItemViewer.h"
#include "ui/windows/ItemViewerPool.h"

#include <algorithm>
#include <cmath>

namespace vm {

namespace {

/// The fill of a bar found anywhere under the root.
engine::ui::Image* BarFill(engine::ui::Element* root, std::string_view bar) {
    engine::ui::Element* frame = FindElement(root, bar);
    engine::ui::Element* fill = frame ? frame->Find("Fill") : nullptr;
    return fill ? fill->GetComponent<engine::ui::Image>() : nullptr;
}

ItemPtr CopyOfItem(const ItemPtr& item) {
    return item ? item->Clone() : nullptr;
}

}  // namespace

// ---- FurnaceSlots ----

FurnaceSlots::FurnaceSlots(engine::ui::Element* root, const CraftManager* recipes) : _recipes(recipes) {
    // Both input slots share one toggle group, taken from the layout or added if the element has
    // none. A holder missing from the layout leaves its slot null, which is why later methods test
    // the slot pointers.
    engine::ui::ToggleGroup* group = nullptr;
    if (engine::ui::Element* slots = FindElement(root, "FurnaceSlots")) {
        group = slots->GetComponent<engine::ui::ToggleGroup>();
        if (!group) group = &slots->AddComponent<engine::ui::ToggleGroup>();
    }
    auto selectable = [&](const char* holder, const char* name) -> SelectedItemViewer* {
        engine::ui::Element* parent = FindElement(root, holder);
        if (!parent) return nullptr;
        return &CreateInputSlot(*parent, name, group);
    };
    _ingredient = selectable("IngredientHolder", "FurnaceIngredient");
    _fuel = selectable("FuelHolder", "FurnaceFuel");
    if (_ingredient) _ingredient->SlotId = IngredientSlot;
    if (_fuel) _fuel->SlotId = FuelSlot;
    if (engine::ui::Element* holder = FindElement(root, "ResultHolder"))
        _result = &CreateResultSlot(*holder, "FurnaceResult");
    _burningProgressBar = BarFill(root, "BurnBar");
    if (_burningProgressBar) _burningProgressBar->SetFillMethod(engine::ui::FillMethod::Vertical);
    _cookingProgressBar = BarFill(root, "CookBar");
    OnBurning(0);
    OnCooking(0);
}

// The handlers capture this, and the furnace is shared and may outlive the slots, so the
// subscriptions are dropped first.
FurnaceSlots::~FurnaceSlots() {
    _whileShown.clear();
    _selection.clear();
}

// Subscriptions are appended, so a second call without Hide in between would run each handler
// twice; FurnaceWindow::Show hides an open window first.
void FurnaceSlots::Show(const std::shared_ptr<Furnace>& furnace, const FurnaceUser& user) {
    if (!furnace) return;
    _furnace = furnace;
    _user = user;
    _whileShown.push_back(furnace->OnBurning.Subscribe([this](float f) { OnBurning(f); }));
    _whileShown.push_back(furnace->OnCooking.Subscribe([this](float f) { OnCooking(f); }));
    _whileShown.push_back(furnace->OnCook.Subscribe([this](const ItemPtr& product) { OnCooked(product); }));
    _whileShown.push_back(furnace->OnFuelUse.Subscribe([this](const ItemPtr& fuel) { OnFuelUsed(fuel); }));
    _whileShown.push_back(
        furnace->OnChange.Subscribe([this](const std::vector<Vector3i>&) { FillInSlots(); }));
    _whileShown.push_back(furnace->OnSlotChanged.Subscribe(
        [this](const ItemPtr& item, int slot) { UpdateSlotInfo(item, slot); }));
    if (_result)
        _whileShown.push_back(_result->OnItemClick.Subscribe([this](ItemViewer&) { OnResultClicked(); }));

    // Every opening starts on the ingredient slot.
    _currentSelected = nullptr;
    // With no slot selected yet this cannot count as a second tap, so nothing is taken back. It
    // selects the ingredient slot and raises IngridientClicked, which fills the window's grid.
    OnIngridientClicked();
    // The toggles follow the selection silently, so that setting them is not mistaken for a tap.
    if (_ingredient && _ingredient->Toggle()) _ingredient->Toggle()->SetIsOnWithoutNotify(true);
    if (_fuel && _fuel->Toggle()) _fuel->Toggle()->SetIsOnWithoutNotify(false);
    if (_ingredient)
        _selection.push_back(
            _ingredient->OnSelect.Subscribe([this](SelectedItemViewer&) { OnIngridientClicked(); }));
    if (_fuel)
        _selection.push_back(_fuel->OnSelect.Subscribe([this](SelectedItemViewer&) { OnFuelClicked(); }));
    FillInSlots();
    // The events only report what happens from now on, so the bars get their present values here:
    // tick 50 of a burning time of 200 gives 0.25. Without fuel, or with a burning time of 0, the
    // division is skipped and the bar is empty.
    const int burn = furnace->Fuel() ? furnace->Fuel()->BurningTime() : 0;
    OnBurning(burn > 0 ? static_cast<float>(furnace->BurningTick()) / static_cast<float>(burn) : 0.0f);
    OnCooking(static_cast<float>(furnace->CookingTick()) / Furnace::CookedTime);
}

void FurnaceSlots::Hide() {
    if (_ingredient) _ingredient->Remove();
    if (_fuel) _fuel->Remove();
    if (_result) _result->Remove();
    _currentSelected = nullptr;
    _whileShown.clear();
    _selection.clear();
    _furnace.reset();
    _user = {};
    OnBurning(0);
    OnCooking(0);
}

// The slot gets a clone, so later edits of the shown stack, as in DecreaseCount, leave the
// furnace's own alone. A null item or a count of zero empties the slot.
void FurnaceSlots::ShowIn(SelectedItemViewer* slot, const ItemPtr& item) {
    if (!slot) return;
    if (item && item->StackCount() > 0) {
        slot->Init(item->Clone());
        slot->DisableLongClick();
    } else {
        slot->Remove();
    }
}

void FurnaceSlots::FillInSlots() {
    if (!_furnace) return;
    // Held to the end of the method, because the stacks are read by reference out of the furnace
    // and must not change before they are cloned.
    std::lock_guard lock(_furnace->StateLock());
    ShowIn(_ingredient, _furnace->Ingredient());
    const ItemPtr& fuel = _furnace->Fuel();
    const ItemPtr& extra = _furnace->AdditionalFuel();
    // One slot on screen stands for two in the furnace: the fuel if any is left, otherwise the
    // additional fuel, such as the bucket that remains from lava.
    ShowIn(_fuel, fuel && fuel->StackCount() > 0 ? fuel : extra);
    if (_result) {
        if (const ItemPtr& product = _furnace->Product(); product && product->StackCount() > 0) {
            _result->Init(product->Clone());
            _result->DisableLongClick();
        } else {
            _result->Remove();
        }
    }
}

void FurnaceSlots::OnCooked(const ItemPtr& /*product*/) {
    // The furnace has taken the ingredient and made the product: both slots are read from it again.
    FillInSlots();
}

void FurnaceSlots::OnFuelUsed(const ItemPtr& /*fuel*/) {
    // One fuel burnt, or the lava bucket's bucket left in the additional-fuel slot.
    FillInSlots();
}

// Draws one slot from the item handed in, not from the furnace's state. An index other than the
// three slot constants is ignored.
void FurnaceSlots::UpdateSlotInfo(const ItemPtr& item, int slot) {
    switch (slot) {
        case ResultSlot:
            if (!_result) return;
            if (item && item->StackCount() > 0) {
                _result->Init(CopyOfItem(item));
                _result->DisableLongClick();
            } else {
                _result->Remove();
            }
            return;
        case FuelSlot:
            ShowIn(_fuel, item);
            return;
        case IngredientSlot:
            ShowIn(_ingredient, item);
            return;
        default:
            return;
    }
}

// An empty result slot accepts everything, even an item without a recipe. Once a product waits
// there, an item without a recipe is refused.
bool FurnaceSlots::IsSameProduct(const Item& item) const {
    if (!_result || !_result->Item()) return true;
    ConstItemPtr cooked = _recipes ? _recipes->GetCookedItem(item.ItemId()) : nullptr;
    if (!cooked) return false;
    // Kind and variant both: a waiting product of another variant takes nothing more.
    return cooked->ItemId() == _result->Item()->ItemId() && cooked->DecorId() == _result->Item()->DecorId();
}

// Changes only the slot's own copy. Taking 2 from 5 shows 3; taking all 5 leaves 0 and clears the
// slot.
void FurnaceSlots::DecreaseCount(ItemViewer& view, int count) {
    const ItemPtr& item = view.Item();
    if (!item || item->StackCount() <= 0) return;
    item->SetStackCount(item->StackCount() - count);
    if (item->StackCount() < 1)
        view.Remove();
    else
        view.SetCount(item->StackCount(), false);
}

void FurnaceSlots::EmptyCount(ItemViewer& view) {
    if (view.Item()) DecreaseCount(view, view.Item()->StackCount());
}

// The first tap selects the slot; a tap while it is selected takes its contents back. The shown
// copy is emptied, the furnace moves its stack to the backpack, and the refill shows whatever the
// furnace still holds. The event comes last in both cases, so the window lists the backpack as it
// is after the move.
void FurnaceSlots::OnIngridientClicked() {
    const bool takeBack = _currentSelected == _ingredient && _ingredient && _ingredient->GetItemViewer() &&
                          _ingredient->GetItemViewer()->Item();
    if (takeBack && _furnace && _user.Bag) {
        EmptyCount(*_ingredient->GetItemViewer());
        _furnace->TakeIngridient(*_user.Bag, _user.ThrowOut);
        FillInSlots();
    }
    _currentSelected = _ingredient;
    if (_ingredient) IngridientClicked.Raise(*_ingredient);
}

// Same steps as for the ingredient. As the slot may be showing the additional fuel, a second tap
// also calls TakeFuel when only that is left.
void FurnaceSlots::OnFuelClicked() {
    const bool takeBack =
        _currentSelected == _fuel && _fuel && _fuel->GetItemViewer() && _fuel->GetItemViewer()->Item();
    if (takeBack && _furnace && _user.Bag) {
        EmptyCount(*_fuel->GetItemViewer());
        _furnace->TakeFuel(*_user.Bag, _user.ThrowOut);
        FillInSlots();
    }
    _currentSelected = _fuel;
    if (_fuel) FuelClicked.Raise(*_fuel);
}

void FurnaceSlots::OnResultClicked() {
    if (!_result || !_result->Item() || !_furnace || !_user.Bag) return;
    // In the default rounding mode nearbyint sends halves to the even number: 0.7 gives 1, 2.5
    // gives 2 and 3.5 gives 4.
    const float experience = _furnace->TakeProduct(*_user.Bag, _user.ThrowOut);
    // The product stack's worth, counted once; the fraction rounds to the nearest whole point.
    if (_user.GainExperience) _user.GainExperience(static_cast<int>(std::nearbyint(experience)));
    EmptyCount(*_result);
    FillInSlots();
    ResultClicked.Raise();
}

void FurnaceSlots::OnBurning(float fraction) {
    if (_burningProgressBar) _burningProgressBar->SetFillAmount(std::clamp(fraction, 0.0f, 1.0f));
}

void FurnaceSlots::OnCooking(float fraction) {
    // A finished cycle shows as empty rather than full.
    const double f = fraction;
    // Anything within 0.05 of 1 counts as finished, so 0.96 draws an empty bar while 0.9 draws as
    // 0.9. Values farther out are clamped.
    const float fill = std::abs(f - 1.0) < 0.05 ? 0.0f : std::clamp(fraction, 0.0f, 1.0f);
    if (_cookingProgressBar) _cookingProgressBar->SetFillAmount(fill);
}

float FurnaceSlots::BurningFill() const {
    return _burningProgressBar ? _burningProgressBar->FillAmount() : 0.0f;
}

float FurnaceSlots::CookingFill() const {
    return _cookingProgressBar ? _cookingProgressBar->FillAmount() : 0.0f;
}

// ---- FurnaceWindow ----

FurnaceWindow::FurnaceWindow(engine::ui::Element* root, ItemViewerPool& pool, PlayerHUD* hud,
                             const CraftManager* recipes)
    : BaseWindow(root, FindElement(root, "CloseFurnaceButton")), _hud(hud), _recipes(recipes) {
    _furnaceViewer = std::make_unique<FurnaceViewer>(FindElement(root, "FurnaceGrid"), pool);
    _furnaceSlots = std::make_unique<FurnaceSlots>(root, recipes);
    if (engine::ui::Element* alert = FindElement(root, "FurnaceAlert"))
        _textAlert = alert->GetComponent<engine::ui::Text>();
    // This subscription lasts as long as the window, unlike those in _whileOpen, which end with
    // each Hide.
    _back = BackClicked.Subscribe([this](BaseWindow&) { Hide(); });
}

FurnaceWindow::~FurnaceWindow() {
    _whileOpen.clear();
}

void FurnaceWindow::Show(const std::shared_ptr<Furnace>& furnace, const FurnaceUser& user) {
    if (!furnace || !user.Bag) return;
    if (IsOpen()) Hide();
    BaseWindow::Show();
    _furnace = furnace;
    _user = user;
    // Furnace, user and subscriptions must be in place before the slots are shown below. Showing
    // them raises IngridientClicked at once, and that handler reads the backpack, records the
    // selected slot and fills the grid. Subscribed later, the window would open without a grid,
    // and AddItem would refuse taps for want of a selected slot.
    _whileOpen.push_back(
        _furnaceSlots->FuelClicked.Subscribe([this](SelectedItemViewer& s) { OnFuelClicked(s); }));
    _whileOpen.push_back(_furnaceSlots->IngridientClicked.Subscribe(
        [this](SelectedItemViewer& s) { OnIngridientClicked(s); }));
    _whileOpen.push_back(_furnaceSlots->ResultClicked.Subscribe([this] { OnResultClicked(); }));
    _whileOpen.push_back(
        _furnaceViewer->OnItemClick.Subscribe([this](ItemViewer& v) { OnComponentClick(v); }));
    _whileOpen.push_back(_furnaceViewer->OnItemHoldFinish.Subscribe(
        [this](ItemViewer& v, float fraction) { OnItemHoldFinished(v, fraction); }));
    _furnaceSlots->Show(furnace, user);
}

void FurnaceWindow::Hide() {
    _whileOpen.clear();
    _isFuel = false;
    _isIngredient = false;
    _currentSelected = nullptr;
    _furnaceSlots->Hide();
    if (_furnaceViewer->IsShown()) _furnaceViewer->Hide();
    // The local pointer keeps the furnace alive past the reset, as its position is needed for the
    // close command at the end. Hiding a window that has no furnace sends nothing.
    const std::shared_ptr<Furnace> furnace = std::move(_furnace);
    _furnace.reset();
    _user = {};
    BaseWindow::Hide();
    NetworkServiceLocatorInstance& network = NetworkServiceLocator::I();
    if (furnace && network.IsMultiplayer()) {
        if (INetworkBehaviour* player = network.LocalPlayer())
            player->SendCommandCloseFurnace(furnace->WorldPos());
    }
}

// A report that arrives while the window is closed is dropped; the next Show reads the slots from
// the furnace anyway.
void FurnaceWindow::UpdateSlotInfo(const ItemPtr& item, int slot) {
    if (IsOpen()) _furnaceSlots->UpdateSlotInfo(item, slot);
}

void FurnaceWindow::UpdateSlots() {
    if (IsOpen()) _furnaceSlots->FillInSlots();
}

std::vector<ItemPtr> FurnaceWindow::GetIngridients() const {
    std::vector<ItemPtr> list;
    if (!_user.Bag || !_recipes) return list;
    const auto& recipes = _recipes->GetFurnaceRecipes();
    for (const ItemPtr& item : _user.Bag->GetItems()) {
        // Matches by item id alone, so all variants of a smeltable item are listed. The list
        // shares the backpack's stacks and does not clone them.
        const bool smelts = std::any_of(recipes.begin(), recipes.end(), [&](const FurnaceRecipes& recipe) {
            return recipe.RecipeItem() && recipe.RecipeItem()->ItemId() == item->ItemId();
        });
        if (smelts) list.push_back(item);
    }
    return list;
}

std::vector<ItemPtr> FurnaceWindow::FuelList() const {
    std::vector<ItemPtr> list;
    if (!_user.Bag) return list;
    for (const ItemPtr& item : _user.Bag->GetItems()) {
        if (item->BurningTime() > 0) list.push_back(item);
    }
    return list;
}

void FurnaceWindow::ShowGrid(const std::vector<ItemPtr>& items) {
    if (!_user.Bag) return;
    _furnaceViewer->Show(_user.Player, *_user.Bag, items);
    _furnaceViewer->SetEnableScroll(true);
}

void FurnaceWindow::OnIngridientClicked(SelectedItemViewer& slot) {
    _isIngredient = true;
    _isFuel = false;
    _currentSelected = &slot;
    ShowGrid(GetIngridients());
}

void FurnaceWindow::OnFuelClicked(SelectedItemViewer& slot) {
    _isFuel = true;
    _isIngredient = false;
    _currentSelected = &slot;
    ShowGrid(FuelList());
}

void FurnaceWindow::OnResultClicked() {
    // The selected slot stays the same, but the backpack may have gained the product, so the list
    // is built anew.
    ShowGrid(_isIngredient ? GetIngridients() : FuelList());
}

void FurnaceWindow::OnComponentClick(ItemViewer& view) {
    AddItem(view, 1);
}

void FurnaceWindow::OnItemHoldFinished(ItemViewer& view, float fraction) {
    if (!view.Item()) return;
    AddItem(view, HoldCount(view.Item()->StackCount(), fraction, view.Item()->MaxStackCount()));
}

void FurnaceWindow::AddItem(ItemViewer& view, int count) {
    // The pointer is copied, not referenced, so the item stays alive even if the view is refilled
    // during the move.
    const ItemPtr item = view.Item();
    if (!item || !_furnace || !_user.Bag || !_currentSelected) return;
    engine::LogInfo("Add item. Id {}, Count {}", static_cast<int>(item->ItemId()), count);
    if (_isIngredient && !_furnaceSlots->IsSameProduct(*item)) return;
    if (_hud) _hud->ShowAlert(_textAlert, *item);
    int amount = count;
    ItemViewer* shown = _currentSelected->GetItemViewer();
    if (shown && shown->Item()) {
        const ItemPtr& there = shown->Item();
        // Only the same kind and variant can join what the slot shows. A bucket shown as
        // additional fuel therefore bars other fuel until it is taken back.
        if (there->ItemId() != item->ItemId() || there->DecorId() != item->DecorId()) return;
        // Fills up to the stack limit: with 60 there, a limit of 64 and 10 asked for, 4 go in. A
        // full slot gives 0, and the check below ends the call.
        amount = std::min(count, there->MaxStackCount() - there->StackCount());
    }
    if (amount < 1) return;
    if (_isIngredient) {
        _furnace->AddIngredient(*_user.Bag, *item, amount);
    } else if (_isFuel) {
        _furnace->AddFuel(*_user.Bag, *item, amount);
    }
    _furnaceSlots->FillInSlots();
}

}  // namespace vm
