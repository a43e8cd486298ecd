/*
 * Lists the recipes the player can at least begin, lays the chosen one out on the slots and
 * requests the craft. Show sets the table size, which filters the recipes and also serves as the
 * "is shown" flag, then builds the list, empties the slots and selects the first craftable recipe.
 * A tap on the result goes to the recipe registry or to the host, and the registry's OnCraft event
 * leads back to OnCrafted, which recounts the list. Recipe views live from their first listing
 * until Hide, so the selected view and the view-to-recipe map stay valid in between.
 */
#include "ui/windows/CraftViewer.h"

#include "gameplay/items/ItemSet.h"

#include "engine/ui/Element.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Layout.h"
#include "gameplay/crafting/CraftManager.h"
#include "gameplay/crafting/Crafting.h"
#include "meta/gameservices/AchievementsController.h"
#include "meta/gameservices/GooglePlayController.h"
#include "net/multiplayer/INetworkBehaviour.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "players/PlayerClient.h"
#include "ui/hud/PlayerHUD.h"
#include "ui/localization/LocalizationController.h"
#include "ui/windows/ItemViewer.h"
#include "ui/windows/ItemViewerPool.h"
#include "ui/windows/PlayerCraftingBackpack.h"

#include <algorithm>
#include <string>

namespace vm {

namespace {
constexpr int kGridSlots = 9;
constexpr float kMissingAlpha = 0.5f;

// The one list built here feeds both questions LoadRecipes asks of the backpack: whether any
// ingredient is held, and how often the recipe can be paid for.
std::vector<SortedItem> Sorted(const IRecipe& recipe) {
    const auto& inputs = recipe.GetInputItems();
    return Backpack::SortComponents(std::span<const ConstItemPtr>(inputs.data(), inputs.size()),
                                    recipe.ConsiderDecor());
}

/// The grid cell of input `index` of a recipe of `inputs` cells: input i lies in cell i, except that a
/// 2 x 2 pattern on the 3 x 3 grid takes the top-left corner, its second row in cells 3 and 4.
int CellOf(int index, std::size_t inputs, int tableSize) {
    // A row of the large grid has three cells instead of two, so the second row of a small pattern
    // starts one cell later: inputs 0, 1, 2, 3 land in cells 0, 1, 3, 4.
    if (tableSize == kGridSlots && inputs == 4 && index >= 2) return index + 1;
    return index;
}
}  // namespace

CraftViewer::CraftViewer(engine::ui::Element* root, ItemViewerPool& pool, PlayerHUD& hud,
                         CraftManager* recipes)
    : _root(root), _pool(pool), _hud(hud), _manager(recipes) {
    // Without a layout the panel stays empty: there are no slots and no result button, and the
    // other methods test for that.
    if (!_root) return;
    if (engine::ui::Element* slots = _root->Find("Slots")) {
        _slotGroup = slots->GetComponent<engine::ui::GridLayout>();
        for (int i = 0; i < kGridSlots; ++i) {
            ItemViewer& slot = CreateItemSlot(*slots, ("CraftSlot" + std::to_string(i + 1)).c_str());
            slot.EnableBackground(true);
            slot.DisableLongClick();
            _slots.push_back(&slot);
        }
    }
    if (engine::ui::Element* result = _root->Find("ResultSlot")) {
        _craftButton = &CreateItemSlot(*result, "CraftResult");
        _craftButton->GetElement().Fill(0);
        _craftButton->EnableBackground(true);
    }
    _recipesContainer = _root->Find("RecipeGrid");
    if (engine::ui::Element* alert = _root->Find("CraftAlert"))
        _textAlert = alert->GetComponent<engine::ui::Text>();
    if (_manager)
        _connections.push_back(
            _manager->OnCraft.Subscribe([this](int id, bool success) { OnCrafted(id, success); }));
}

CraftViewer::~CraftViewer() {
    _connections.clear();
    _viewConnections.clear();
}

// Call once per panel. Each call adds subscriptions that last until destruction, so a second one
// would make a single tap on the result craft twice.
void CraftViewer::Init(PlayerClient& player) {
    _player = &player;
    if (_craftButton) {
        _craftButton->DisableLongClick();
        _connections.push_back(_craftButton->OnItemClick.Subscribe([this](ItemViewer&) { OnCraftClick(); }));
    }
    for (ItemViewer* slot : _slots)
        _connections.push_back(slot->OnItemClick.Subscribe([this](ItemViewer& v) { OnSlotClicked(v); }));
}

void CraftViewer::Show(int size) {
    // A panel that is already open keeps its size: Show(9) after Show(4) without a Hide between
    // them still works with 4.
    if (_tableSize == 0) _tableSize = size;
    if (_root) _root->SetActive(true);
    HideButton();
    LoadRecipes();
    // Must come before UpdateButton: it empties the slots and forgets the selected view, which
    // makes UpdateButton pick a recipe and fill the slots again.
    LoadCraftSlots(_tableSize);
    if (_player && _player->IsCreative()) _player->Hotbar().RaiseOnShowStackCounts(true);
    UpdateButton();
}

void CraftViewer::Hide() {
    if (_player && _player->IsCreative()) _player->Hotbar().RaiseOnShowStackCounts(false);
    // From here on IsShown is false, so a craft result that arrives later no longer rebuilds the
    // list.
    _tableSize = 0;
    if (_root) _root->SetActive(false);
    // The tap subscriptions end before the views are disposed of, and the map and pointers to
    // those views are cleared afterwards so that none outlives them.
    _viewConnections.clear();
    for (ItemViewer* view : _viewers) view->Dispose();
    _recipes.clear();
    _viewers.clear();
    _recipe = nullptr;
    _itemViewer = nullptr;
}

const IRecipe* CraftViewer::RecipeOf(const ItemViewer* view) const {
    // The cast only matches the key type of the map; the view is not changed through it.
    auto found = _recipes.find(const_cast<ItemViewer*>(view));
    return found == _recipes.end() ? nullptr : found->second;
}

void CraftViewer::LoadCraftSlots(int size) {
    // An odd size means the three-column grid: 9 gives three columns, 4 gives two.
    const bool large = size % 2 == 1;
    if (_slotGroup) {
        _slotGroup->columns = large ? 3 : 2;
        _slotGroup->Apply();
    }
    for (std::size_t i = 0; i < _slots.size(); ++i) {
        // With size 4, slots 4 to 8 are hidden and the first four are left as they are, since they
        // are never switched off. The large grid switches all of them on again.
        if (large) {
            _slots[i]->GetElement().SetActive(true);
        } else if (static_cast<int>(i) >= size) {
            _slots[i]->GetElement().SetActive(false);
        }
    }
    for (ItemViewer* slot : _slots) slot->Remove();
    if (_craftButton) _craftButton->Remove();
    _itemViewer = nullptr;
}

// Works both as first fill and as refresh. A recipe that already has a view gets a new count and
// is shown or hidden by whether an ingredient is still held; views are never removed here, which
// keeps _itemViewer valid across a craft.
void CraftViewer::LoadRecipes() {
    if (!_manager || !_player) return;
    const Backpack& backpack = _player->Backpack();
    for (const auto& recipe : _manager->GetCraftRecipes()) {
        const std::vector<SortedItem> sorted = Sorted(*recipe);
        const bool held = backpack.AnyComponentAvailable(sorted, recipe->ConsiderDecor());
        // A recipe of size 9 is left out on a table of 4, while one of size 4 fits both tables.
        if (recipe->GetRecipeSize() > _tableSize) continue;
        auto shown = std::find_if(_recipes.begin(), _recipes.end(),
                                  [&](const auto& entry) { return entry.second == recipe.get(); });
        const int count = backpack.CheckOutputCount(sorted, recipe->ConsiderDecor());
        if (shown != _recipes.end()) {
            shown->first->GetElement().SetActive(held);
            shown->first->SetCount(count, true);
            continue;
        }
        if (!held) continue;
        const Item& output = *recipe->GetOutputItem();
        // Several recipes may give the same item and variant; only the first one listed gets a
        // view, so the output appears once.
        const bool sameOutput = std::any_of(_viewers.begin(), _viewers.end(), [&](ItemViewer* view) {
            return view->Item() && view->Item()->ItemId() == output.ItemId() &&
                   view->Item()->DecorId() == output.DecorId();
        });
        if (!sameOutput) AddViewer(*recipe, count);
    }
    SortViewers();
}

void CraftViewer::AddViewer(const IRecipe& recipe, int count) {
    if (!_recipesContainer) return;
    ItemViewer& view = _pool.Take(*_recipesContainer);
    _viewers.push_back(&view);
    view.EnableBackground(true);
    view.Init(recipe.GetOutputItem()->Clone());
    view.DisableLongClick();
    _viewConnections.push_back(view.OnItemClick.Subscribe([this](ItemViewer& v) { OnRecipeClick(v); }));
    // The map holds plain pointers to recipes owned by the registry, so the registry must keep
    // them alive while the panel is shown.
    _recipes[&view] = &recipe;
    view.SetCount(count, true);
}

void CraftViewer::SortViewers() {
    // Craftable recipes first, each part in registration order.
    std::vector<ItemViewer*> order;
    for (ItemViewer* view : _viewers) {
        if (view->Count() != 0) order.push_back(view);
    }
    for (ItemViewer* view : _viewers) {
        if (view->Count() == 0) order.push_back(view);
    }
    // Moving each view to the end in turn leaves the siblings in exactly this order. Views A, B, C
    // with counts 0, 3, 1 end up as B, C, A; _viewers itself keeps its order.
    for (ItemViewer* view : order) view->GetElement().SetAsLastSibling();
}

ItemViewer* CraftViewer::GetFirstNonEmpty() const {
    for (ItemViewer* view : _viewers) {
        if (view->Count() != 0) return view;
    }
    return nullptr;
}

// Runs only when the panel opens, not after a craft, so a recipe the player has just used up stays
// selected instead of jumping to another one.
void CraftViewer::UpdateButton() {
    ItemViewer* first = GetFirstNonEmpty();
    if (!first) {
        HideButton();
        return;
    }
    ShowButton();
    if (!_itemViewer || _itemViewer->Count() == 0) {
        SortViewers();
        OnRecipeClick(*first);
    }
}

void CraftViewer::ShowButton() {
    if (_craftButton) _craftButton->GetElement().SetActive(true);
}

void CraftViewer::HideButton() {
    if (_craftButton) _craftButton->GetElement().SetActive(false);
}

// Slots are filled before MarkAvailableResources and the result before ShowResultStrength, because
// both look at the items they find there. A view without a recipe leaves the grid empty.
void CraftViewer::OnRecipeClick(ItemViewer& view) {
    for (ItemViewer* slot : _slots) slot->Remove();
    _itemViewer = &view;
    _recipe = RecipeOf(&view);
    if (!_recipe) return;
    const auto& inputs = _recipe->GetInputItems();
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        // An empty input is a gap in the pattern, and its cell stays empty.
        if (!inputs[i]) continue;
        const int cell = CellOf(static_cast<int>(i), inputs.size(), _tableSize);
        if (cell >= 0 && cell < static_cast<int>(_slots.size()))
            _slots[static_cast<std::size_t>(cell)]->Init(ShownInput(*inputs[i], _recipe->ConsiderDecor()));
    }
    MarkAvailableResources(_recipe->ConsiderDecor());
    if (_craftButton) {
        _craftButton->Init(_recipe->GetOutputItem()->Clone());
        _hud.ShowAlert(_textAlert, *_recipe->GetOutputItem());
    }
    ShowResultStrength();
}

ItemPtr CraftViewer::ShownInput(const Item& input, bool considerDecor) const {
    // A recipe that takes any variant shows the one the player would use: birch planks for a player
    // who holds birch, not the first kind the recipe names.
    if (!considerDecor && _player &&
        _player->Backpack().GetItemCount(input.ItemId(), input.DecorId(), true) < 1) {
        for (const ItemPtr& held : _player->Backpack().GetItems()) {
            if (held && held->ItemId() == input.ItemId() && held->StackCount() > 0) {
                if (ItemPtr shown = ItemSet::GetItemClone(input.ItemId(), held->DecorId())) return shown;
            }
        }
    }
    return input.Clone();
}

void CraftViewer::ShowResultStrength() {
    // A result that cannot be made from what is held is drawn faint, as its missing ingredients are.
    if (_craftButton && _craftButton->Item())
        _craftButton->SetIconAlpha(_itemViewer && _itemViewer->Count() != 0 ? 1.0f : kMissingAlpha);
}

void CraftViewer::MarkAvailableResources(bool considerDecor) {
    _marked.clear();
    for (ItemViewer* slot : _slots) {
        // Full strength is restored first, or a slot dimmed for an earlier recipe or count would
        // stay dim.
        slot->SetIconAlpha(1);
        if (slot->Item()) Check(*slot, considerDecor);
    }
}

// Asks only whether at least one unit for this cell is held. Whether the whole recipe can be paid
// for is the view's count, which sets the strength of the result icon.
void CraftViewer::Check(ItemViewer& slot, bool considerDecor) {
    const Item& item = *slot.Item();
    ItemStack stack{item.ItemId(), item.DecorId(), 1};
    _marked.push_back(stack);
    if (_player && _player->Backpack().GetItemCount(stack.ItemId, stack.DecorId, considerDecor) < stack.Count)
        slot.SetIconAlpha(kMissingAlpha);
}

void CraftViewer::OnSlotClicked(ItemViewer& slot) {
    if (slot.Item()) _hud.ShowAlert(_textAlert, *slot.Item());
}

void CraftViewer::OnCraftClick() {
    if (!_craftButton || !_craftButton->Item() || !_recipe || !_manager || !_player) return;
    // On a host's world the host crafts from the backpack it keeps, and its answer shows the result.
    if (!PlayerBase::RunsGameRules()) {
        NetworkServiceLocatorInstance& network = NetworkServiceLocator::I();
        // Only the recipe id is sent. Without a local network player nothing happens, and the
        // craft is not done locally instead.
        if (INetworkBehaviour* player = network.IsMultiplayer() ? network.LocalPlayer() : nullptr)
            player->SendCommandCraftItem(_recipe->Id());
        return;
    }
    PlayerCraftingBackpack backpack(*_player);
    _manager->Craft(backpack, _manager->GetRecipe(_recipe->Id()));
}

// Subscribed for the panel's whole life, so the alert and the achievement also follow when the
// panel is hidden; only the redraw needs it shown.
void CraftViewer::OnCrafted(int recipeId, bool success) {
    if (!success) {
        _hud.ShowAlert(_textAlert, LocalizationController::Instance().CraftNotEnoughIngredients());
        return;
    }
    const IRecipe* recipe = _manager ? _manager->GetRecipe(recipeId) : nullptr;
    if (recipe) {
        // Most of the work here depends on the output item: an item without an achievement yields
        // no value and is passed over.
        if (const std::optional<AchievementId> earned =
                AchievementForCrafting(recipe->GetOutputItem()->ItemId()))
            GooglePlayController::Instance().AchievementsController().UnlockAchievement(*earned, 0);
        _hud.ShowAlert(_textAlert, *recipe->GetOutputItem());
    }
    if (IsShown()) {
        // Recounting comes first, because ShowResultStrength reads the new count of the selected
        // view.
        LoadRecipes();
        // The counts changed: what is lacking now shows dimmed.
        if (_recipe) MarkAvailableResources(_recipe->ConsiderDecor());
        ShowResultStrength();
    }
}

}  // namespace vm
