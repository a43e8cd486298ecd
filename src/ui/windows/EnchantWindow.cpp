/*
 * Lets the player put a target and lapis into an enchantment table, choose one of three offers and
 * take the result. The table holds the items, the offers and the choice; the window passes taps on
 * to it and then redraws from its state. After most changes the handlers call ShowSlots,
 * UpdateEnchantItems and UpdateResult in that order, since renewing the offers clears the choice
 * and the preview must be asked for after that. _currentSelected tells which slot the backpack
 * grid serves and whether a tap on a slot selects it or takes its item back.
 */
#include "ui/windows/EnchantWindow.h"

#include "core/services/ServiceLocator.h"
#include "core/sprites/SpriteManager.h"
#include "engine/ui/Element.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Skin.h"
#include "engine/ui/Widgets.h"
#include "gameplay/enchanting/EnchantSet.h"
#include "gameplay/enchanting/EnchantmentTable.h"
#include "players/PlayerClient.h"
#include "ui/localization/LocalizationController.h"
#include "ui/menu/MenuParts.h"
#include "ui/windows/BackpackViewers.h"
#include "ui/windows/ItemViewer.h"
#include "ui/windows/ItemViewerPool.h"

#include <algorithm>
#include <cmath>

namespace vm {

namespace {

// Text made only of blanks comes back empty. Otherwise the length counts both ends: for " ab " the
// first kept position is 1, the last 2, and the length 2 - 1 + 1 = 2.
std::string Trim(std::string text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

}  // namespace

// ---- EnchantItemViewer ----

EnchantItemViewer::EnchantItemViewer(engine::ui::Element* root, int slotId) : _root(root), _slotId(slotId) {
    _name = FindPart<engine::ui::Text>(root, "Name");
    _level = FindPart<engine::ui::Text>(root, "Level");
    _cost = FindPart<engine::ui::Text>(root, "Cost");
    _costIcon = FindPart<engine::ui::RawImage>(root, "LapisIcon");
    _toggle = root ? root->GetComponent<engine::ui::Toggle>() : nullptr;
    // The toggle's change is passed on together with this viewer, so the window can tell which
    // offer was switched.
    if (_toggle) _toggled = _toggle->ValueChanged.Subscribe([this](bool on) { OnSelect.Raise(*this, on); });
    // Starts without an offer, which blanks the texts and hides the cost icon.
    Draw();
}

// Each entry ends in a comma and a space, and the tail is removed in two steps. From "A  2, B  1,
// " Trim takes the last space and pop_back the last comma, leaving "A  2, B  1". The emptiness
// test is needed because pop_back on an empty string is undefined.
std::string EnchantItemViewer::GetEnchantName(const EnchantRecord& offer) {
    std::string text;
    for (const EnchantElement& e : offer.Enchantments)
        text += LocalizationController::Instance().GetEnchantmentDescription(ToString(e.EnchantmentType)) +
                "  " + std::to_string(e.Level) + ", ";
    text = Trim(std::move(text));
    if (!text.empty()) text.pop_back();
    return text;
}

// Changes only what is displayed; whether the offer can be chosen is set separately through
// SetUsable.
void EnchantItemViewer::Init(const std::optional<EnchantRecord>& offer, int lapisCost) {
    _enchant = offer;
    _lapisCost = lapisCost;
    Draw();
}

void EnchantItemViewer::Remove() {
    _enchant.reset();
    Draw();
}

void EnchantItemViewer::Draw() {
    // An offer whose first choice failed holds nothing to buy, so it shows as no offer.
    const bool shown = _enchant.has_value() && !_enchant->Enchantments.empty();
    // Tried again at each draw of a real offer until a texture is set, then not repeated. While
    // the services or the icon are unavailable, the offer is drawn without it.
    if (shown && _costIcon && !_costIcon->GetTexture()) {
        // The icons are loaded with the world, after the window was made.
        const IServiceLocator* services = ServiceLocator::Instance();
        const SpriteManager* icons = services ? services->SpriteManager() : nullptr;
        if (const Sprite* lapis = icons ? icons->GetItemIcon(ItemId::Dye, 4) : nullptr) {
            _costIcon->SetTexture(lapis->Texture);
            _costIcon->SetUvRect(lapis->UvMin, lapis->UvMax);
        }
    }
    if (_name) _name->SetText(shown ? GetEnchantName(*_enchant) : std::string());
    if (_level) {
        _level->SetText(shown ? LocalizationController::Instance().GetDescription("CostXp") + ": " +
                                    std::to_string(GetEnchantCost(*_enchant))
                              : std::string());
    }
    if (_cost) _cost->SetText(shown ? std::to_string(_lapisCost) : std::string());
    if (_costIcon) _costIcon->GetElement().SetActive(shown);
}

// An unusable offer stays readable but dimmed, and its toggle stops reacting. Draw leaves these
// colours alone, so they hold until the next call.
void EnchantItemViewer::SetUsable(bool usable) {
    _usable = usable;
    if (_toggle) _toggle->SetInteractable(usable);
    const engine::ui::Palette palette;
    for (engine::ui::Text* text : {_name, _level, _cost}) {
        if (text) text->SetColor(usable ? palette.kText : palette.kTextDisabled);
    }
    if (_costIcon)
        _costIcon->SetColor(usable ? engine::Color32{255, 255, 255, 255}
                                   : engine::Color32{255, 255, 255, 110});
}

void EnchantItemViewer::SwitchOff() {
    // An offer that is already off is not touched. Switching one off can come back to the window
    // as a deselection through OnSelect.
    if (_toggle && _toggle->IsOn()) _toggle->SetIsOn(false);
}

bool EnchantItemViewer::IsOn() const {
    return _toggle && _toggle->IsOn();
}

// ---- EnchantWindow ----

EnchantWindow::EnchantWindow(engine::ui::Element* root, ItemViewerPool& pool)
    : BaseWindow(root, root ? root->Find("CloseWindowButton") : nullptr) {
    _closeWindowButton = root ? root->Find("CloseWindowButton") : nullptr;
    _enchantViewer = std::make_unique<EnchantViewer>(root ? root->Find("BackpackGrid") : nullptr, pool);
    _sourceDescription = FindPart<engine::ui::Text>(root, "SourceDescription");
    _resultDescription = FindPart<engine::ui::Text>(root, "ResultDescription");
    // Both input slots share one toggle group, so that one of them at a time is the slot being
    // filled.
    auto* group = FindPart<engine::ui::ToggleGroup>(root, "Slots");
    if (engine::ui::Element* slots = root ? root->Find("Slots") : nullptr) {
        _targetSlot = &CreateInputSlot(*slots->Find("TargetHolder"), "TargetSlot", group);
        _sacrificeSlot = &CreateInputSlot(*slots->Find("SacrificeHolder"), "SacrificeSlot", group);
    }
    if (engine::ui::Element* holder = root ? root->Find("ResultHolder") : nullptr)
        _result = &CreateResultSlot(*holder, "EnchantResult");
    // Offers carry slot ids 1 to 3, while the table counts them from 0; EnchantLevelClicked
    // converts by subtracting one.
    for (int i = 0; i < 3; ++i) {
        engine::ui::Element* offer = root ? root->Find("Offer" + std::to_string(i + 1)) : nullptr;
        _selectedEnchantLevel[static_cast<std::size_t>(i)] =
            std::make_unique<EnchantItemViewer>(offer, i + 1);
        EnchantItemViewer& view = *_selectedEnchantLevel[static_cast<std::size_t>(i)];
        // Nothing can be chosen until a table is shown and UpdateEnchantItems has judged the
        // offers.
        view.SetUsable(false);
        _connections.push_back(
            view.OnSelect.Subscribe([this](EnchantItemViewer& v, bool on) { EnchantLevelClicked(v, on); }));
    }
    ConnectWorkSlots(_connections, {_targetSlot, _sacrificeSlot}, _result, *_enchantViewer,
                     {[this](SelectedItemViewer& s) { OnSlotSelected(s); }, [this] { OnResultClicked(); },
                      [this](ItemViewer& v) { OnInventoryItemClicked(v); },
                      [this](ItemViewer& v, float f) { OnInventoryItemHoldFinished(v, f); }});
    // A new language redraws the offers and descriptions at once.
    _connections.push_back(LocalizationController::Instance().LanguageChanged.Subscribe([this] {
        // A closed window needs no redraw, because Show draws the offers anew in the current
        // language.
        if (!IsOpen()) return;
        for (auto& offer : _selectedEnchantLevel) offer->Draw();
        ShowDescription(_sourceDescription, _etable ? _etable->SourceItem() : nullptr);
        ShowDescription(_resultDescription, _etable ? _etable->GetEnchantedItem() : nullptr);
    }));
}

EnchantWindow::~EnchantWindow() {
    _connections.clear();
}

void EnchantWindow::Show(std::shared_ptr<EnchantmentTable> table, PlayerClient& player) {
    if (!table) return;
    BaseWindow::Show();
    _etable = std::move(table);
    _player = &player;
    // Must be cleared before the target slot is selected below: OnSlotSelected would otherwise
    // take the tap for a second one and pull the item out of the table.
    _currentSelected = nullptr;
    ShowSlots();
    UpdateEnchantItems();
    ShowDescription(_sourceDescription, nullptr);
    ShowDescription(_resultDescription, nullptr);
    if (_targetSlot && _targetSlot->Toggle()) {
        // A toggle still on from an earlier opening would report no change if it were set again,
        // so the handler is called directly. Otherwise switching it on brings the selection about.
        if (_targetSlot->Toggle()->IsOn()) {
            OnSlotSelected(*_targetSlot);
        } else {
            _targetSlot->Toggle()->SetIsOn(true);
        }
    }
}

// Offers only items that carry no enchantment yet, the same condition OnInventoryItemClicked
// applies to a tapped target. Needs _player, which ShowGrid checks.
std::vector<ItemPtr> EnchantWindow::GetSources() const {
    std::vector<ItemPtr> sources;
    for (const ItemPtr& item : _player->Backpack().GetItems())
        if (item->ItemProperties().Enchantment().Enchantments.empty() &&
            EnchantSet::IsEnchantmentSource(*item))
            sources.push_back(item);
    return sources;
}

std::vector<ItemPtr> EnchantWindow::GetSacrifice() const {
    std::vector<ItemPtr> fuel;
    for (const ItemPtr& item : _player->Backpack().GetItems())
        if (EnchantSet::IsEnchantmentFuel(*item)) fuel.push_back(item);
    return fuel;
}

// Fills the grid with what suits the selected slot: targets for the target slot, fuel for the
// other one. Does nothing until a slot is selected.
void EnchantWindow::ShowGrid() {
    if (!_player || !_currentSelected) return;
    _enchantViewer->Show(_player, _player->Backpack(),
                         _currentSelected == _targetSlot ? GetSources() : GetSacrifice());
}

// Copies the table's present items into the slot views, so it must run after the table has
// changed, not before. Without a table both slots are emptied.
void EnchantWindow::ShowSlots() {
    const ItemPtr source = _etable ? _etable->SourceItem() : nullptr;
    const ItemPtr supply = _etable ? _etable->SupplyItem() : nullptr;
    if (_targetSlot) source ? _targetSlot->Init(source) : _targetSlot->Remove();
    if (_sacrificeSlot) supply ? _sacrificeSlot->Init(supply) : _sacrificeSlot->Remove();
}

void EnchantWindow::OnSlotSelected(SelectedItemViewer& slot) {
    if (!_etable || (&slot != _targetSlot && &slot != _sacrificeSlot)) return;
    // The first tap on a slot only selects it and switches the grid. A tap on the slot that is
    // already selected takes its item back, or does nothing if it is empty.
    if (&slot != _currentSelected) {
        _currentSelected = &slot;
        ShowGrid();
        return;
    }
    if (&slot == _targetSlot) {
        if (!_etable->SourceItem()) return;
        _etable->TakeSourceItem();
        ShowDescription(_sourceDescription, nullptr);
    } else {
        if (!_etable->SupplyItem()) return;
        _etable->TakeSupplyItem();
    }
    ShowDescription(_resultDescription, nullptr);
    ShowSlots();
    // Taking out either item may change the offers or what the player can afford, so they are
    // judged again, and only then is the preview requested.
    UpdateEnchantItems();
    UpdateResult();
}

void EnchantWindow::OnInventoryItemClicked(ItemViewer& view) {
    if (!_etable || !_currentSelected || !view.Item()) return;
    // The tapped stack itself is handed on, so the units come out of the slot that was tapped.
    const ItemPtr tapped = view.Item();
    if (_currentSelected == _targetSlot) {
        if (_etable->SourceItem() || !EnchantSet::IsEnchantmentSource(*tapped) ||
            !tapped->ItemProperties().Enchantment().Enchantments.empty())
            return;  // one target at a time
        // The table gets one unit even from a larger stack: the clone of a stack of 5 is cut to 1,
        // and the tapped stack is not altered here.
        const ItemPtr single = tapped->Clone();
        single->SetStackCount(1);
        _etable->AddSourceItem(*single);
        ShowDescription(_sourceDescription, _etable->SourceItem());
    } else {
        if (!EnchantSet::IsEnchantmentFuel(*tapped)) return;
        if (const ItemPtr& supply = _etable->SupplyItem()) {
            // A supply that has no room left for this stack refuses the tap before anything is
            // moved.
            if (StackRoom(*tapped, *supply) < 1) return;
        }
        _etable->AddSupply(*tapped, 1);
    }
    ShowSlots();
    UpdateEnchantItems();
    UpdateResult();
}

// Holding works only for the lapis slot, because the target is always a single item.
void EnchantWindow::OnInventoryItemHoldFinished(ItemViewer& view, float fraction) {
    if (!_etable || _currentSelected != _sacrificeSlot || !view.Item()) return;
    const ItemPtr held = view.Item();
    if (!EnchantSet::IsEnchantmentFuel(*held)) return;
    int count = HoldCount(held->StackCount(), fraction, held->MaxStackCount());
    if (const ItemPtr& supply = _etable->SupplyItem()) {
        // A different item or variant cannot join the supply already lying there. For a matching
        // one the count is cut to the room left: a hold worth 20 with room for 4 moves 4.
        if (supply->ItemId() != held->ItemId() || supply->DecorId() != held->DecorId()) return;
        count = std::min(count, StackRoom(*held, *supply));
    }
    if (count < 1) return;
    _etable->AddSupply(*held, count);
    // More lapis can only make more offers affordable: they follow at the next tap or selection.
    ShowSlots();
}

// Redraws the three offers and decides which can be chosen. It ends by clearing the table's choice
// and the result slot, so an offer picked earlier has to be picked again.
void EnchantWindow::UpdateEnchantItems() {
    const ItemPtr supply = _etable ? _etable->SupplyItem() : nullptr;
    const int level = _player ? _player->PlayerStats().Level() : 0;
    for (std::size_t i = 0; i < _selectedEnchantLevel.size(); ++i) {
        EnchantItemViewer& view = *_selectedEnchantLevel[i];
        const std::optional<EnchantRecord> offer = _etable ? _etable->Enchants()[i] : std::nullopt;
        view.Init(offer, static_cast<int>(i) + 1);
        view.SwitchOff();
        // Offer i costs i + 1 lapis and also needs the player's level. The third offer, with i =
        // 2, requires 3 lapis in the table and at least its own required level; with 2 lapis it
        // stays dimmed whatever the level.
        const bool usable = offer && !offer->Enchantments.empty() && supply &&
                            supply->StackCount() >= static_cast<int>(i) + 1 &&
                            level >= offer->EnchantmentRequiredLevel;
        view.SetUsable(usable);
    }
    if (_etable) _etable->Deselect();
    if (_result) _result->Remove();
}

// The preview comes from the table and may be null, for instance when there is no table; the
// result slot and its text are then cleared together.
void EnchantWindow::UpdateResult() {
    const ItemPtr preview = _etable ? _etable->GetEnchantedItem() : nullptr;
    if (_result) preview ? _result->Init(preview) : _result->Remove();
    ShowDescription(_resultDescription, preview);
}

void EnchantWindow::EnchantLevelClicked(EnchantItemViewer& offer, bool selected) {
    if (!_etable) return;
    // Switching from offer 1 to offer 2 selects table index 1 first. When offer 1 then reports
    // off, offer 2 is still on, so the new choice is kept.
    if (selected && offer.IsUsable()) {
        _etable->SelectEnchant(offer.SlotId() - 1);
    } else if (!selected) {
        // Another offer switched on first; only the last one off clears the choice.
        const bool anyOn = std::any_of(_selectedEnchantLevel.begin(), _selectedEnchantLevel.end(),
                                       [](const auto& v) { return v->IsOn(); });
        if (!anyOn) _etable->Deselect();
    }
    UpdateResult();
}

void EnchantWindow::OnResultClicked() {
    // Without a complete set the table keeps its items, and so do the slots.
    if (!_etable || !_etable->GetEnchantedItem()) return;
    // The slots, offers and grid are all read again afterwards, because the table and the backpack
    // may both hold something else now.
    _etable->Enchant();
    ShowDescription(_sourceDescription, nullptr);
    ShowDescription(_resultDescription, nullptr);
    ShowSlots();
    UpdateEnchantItems();
    ShowGrid();
}

void EnchantWindow::Hide() {
    _currentSelected = nullptr;
    if (_etable) {
        // The table is unlocked and drops its items before ShowSlots, so the slots are redrawn
        // from what it holds after that. The pointer is released only once UpdateEnchantItems has
        // cleared the table's choice. Without a table these steps just blank the window.
        _etable->UnLock();
        _etable->DropItems();
    }
    ShowSlots();
    if (_result) _result->Remove();
    ShowDescription(_sourceDescription, nullptr);
    ShowDescription(_resultDescription, nullptr);
    UpdateEnchantItems();
    _etable = nullptr;
    _enchantViewer->Hide();
    BaseWindow::Hide();
}

// Writes the item's description on the first line and one line per enchantment below it, such as
// "A 2" for level 2 of A. A null item clears the text, which is how the callers erase it.
void EnchantWindow::ShowDescription(engine::ui::Text* text, const ItemPtr& item) {
    if (!text) return;
    if (!item) {
        text->SetText({});
        return;
    }
    std::string description =
        LocalizationController::Instance().GetItemDescription(ToString(item->ItemId()), item->DecorId());
    description += "\n";
    for (const EnchantElement& e : item->ItemProperties().Enchantment().Enchantments)
        description +=
            LocalizationController::Instance().GetEnchantmentDescription(ToString(e.EnchantmentType)) + " " +
            std::to_string(e.Level) + "\n";
    text->SetText(std::move(description));
}

}  // namespace vm
