/*
 * Shows an anvil's two input slots, name field, cost and result, and turns taps into calls on the
 * Anvil, which holds the items. Show binds the window to a player and an anvil; the slot and
 * inventory handlers change the anvil, then redraw from it through ShowSlots and InitResultSlot.
 * InitResultSlot has GetResult refresh _cost and _canUse, and OnResultClicked relies on both, so a
 * change of the items must be followed by it before the result can be taken. Hide unlocks the
 * anvil, drops its items and forgets it.
 */
#include "ui/windows/AnvilWindow.h"

#include "engine/base/Log.h"
#include "engine/ui/Element.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Skin.h"
#include "engine/ui/Widgets.h"
#include "gameplay/enchanting/Anvil.h"
#include "players/PlayerClient.h"
#include "ui/localization/LocalizationController.h"
#include "ui/menu/MenuParts.h"
#include "ui/windows/BackpackViewers.h"
#include "ui/windows/ItemViewer.h"
#include "ui/windows/ItemViewerPool.h"

#include <algorithm>

namespace vm {

AnvilWindow::AnvilWindow(engine::ui::Element* root, ItemViewerPool& pool)
    : BaseWindow(root, root ? root->Find("CloseWindowButton") : nullptr) {
    _closeWindowButton = root ? root->Find("CloseWindowButton") : nullptr;
    _anvilViewer = std::make_unique<AnvilViewer>(root ? root->Find("BackpackGrid") : nullptr, pool);
    _targetDescription = FindPart<engine::ui::Text>(root, "TargetDescription");
    _sacrificeDescription = FindPart<engine::ui::Text>(root, "SacrificeDescription");
    _resultDescription = FindPart<engine::ui::Text>(root, "ResultDescription");
    _inputField = FindPart<engine::ui::InputField>(root, "NameField");
    _costText = FindPart<engine::ui::Text>(root, "CostText");
    _redMark = root ? root->Find("RedMark") : nullptr;
    if (_inputField) _inputField->SetCharacterLimit(40);
    auto* group = FindPart<engine::ui::ToggleGroup>(root, "Slots");
    if (engine::ui::Element* slots = root ? root->Find("Slots") : nullptr) {
        _targetSlot = &CreateInputSlot(*slots->Find("TargetHolder"), "AnvilTargetSlot", group);
        _sacrificeSlot = &CreateInputSlot(*slots->Find("SacrificeHolder"), "AnvilSacrificeSlot", group);
    }
    if (engine::ui::Element* holder = root ? root->Find("ResultHolder") : nullptr)
        _result = &CreateResultSlot(*holder, "AnvilResult");
    ConnectWorkSlots(_connections, {_targetSlot, _sacrificeSlot}, _result, *_anvilViewer,
                     {[this](SelectedItemViewer& s) { OnSlotSelected(s); }, [this] { OnResultClicked(); },
                      [this](ItemViewer& v) { OnInventoryItemClicked(v); },
                      [this](ItemViewer& v, float f) { OnInventoryItemHoldFinished(v, f); }});
    if (_inputField)
        _connections.push_back(
            _inputField->EndEdit.Subscribe([this](const std::string& text) { OnNameChanged(text); }));
    // The cost and result texts are composed strings, so the result is built again to put them in
    // the new language.
    _connections.push_back(LocalizationController::Instance().LanguageChanged.Subscribe([this] {
        if (IsOpen() && _anvil && _anvil->TargetItem()) InitResultSlot();
    }));
}

AnvilWindow::~AnvilWindow() {
    // The callbacks of the anvil and of the controls capture this, so both sets are cut before the
    // members are destroyed.
    _anvilChange.Disconnect();
    _connections.clear();
}

std::string AnvilWindow::GetName(ItemId itemId) {
    return Anvil::DefaultName(itemId);
}

bool AnvilWindow::IsEnoughExp() const {
    // A cost of -1 means nothing is priced; without this check every level from -1 up would pass
    // the comparison. At a cost of 5, level 5 is enough and level 4 is not.
    if (_cost == -1 || !_player) return false;
    return _player->PlayerStats().Level() >= _cost;
}

void AnvilWindow::OnAnvilChanged(const std::vector<Vector3i>& /*positions*/) {
    // A worn or broken anvil is no longer the one shown: the HUD closes the window.
    AnvilChanged.Raise();
}

void AnvilWindow::Show(PlayerClient& player, std::shared_ptr<Anvil> anvil) {
    if (!anvil) return;
    BaseWindow::Show();
    _player = &player;
    _anvil = std::move(anvil);
    _anvilChange = _anvil->OnChange.Subscribe(
        [this](const std::vector<Vector3i>& positions) { OnAnvilChanged(positions); });
    _anvilViewer->IsBackgroundEnabled = true;
    _anvilViewer->Show(&player, player.Backpack(), player.Backpack().GetItems());
    // Cleared before the target is selected, because OnSlotSelected treats a selection of the
    // current slot as a request to take its item out.
    _currentSelected = nullptr;
    if (_targetSlot && _targetSlot->Toggle()) {
        // A toggle that is already on has no change to report, so its slot is selected by hand;
        // otherwise switching it on is left to bring the selection through the slot's own wiring.
        if (_targetSlot->Toggle()->IsOn()) {
            OnSlotSelected(*_targetSlot);
        } else {
            _targetSlot->Toggle()->SetIsOn(true);
        }
    }
    if (_inputField) _inputField->SetTextWithoutNotify({});
    ClearTexts();
    ShowSlots();
    if (_result) _result->Remove();
    if (_redMark) _redMark->SetActive(false);
}

void AnvilWindow::ClearTexts() {
    for (engine::ui::Text* text :
         {_costText, _targetDescription, _sacrificeDescription, _resultDescription}) {
        if (text) text->SetText({});
    }
}

void AnvilWindow::ShowSlots() {
    const ItemPtr target = _anvil ? _anvil->TargetItem() : nullptr;
    const ItemPtr sacrifice = _anvil ? _anvil->SacrificeItem() : nullptr;
    if (_targetSlot) target ? _targetSlot->Init(target) : _targetSlot->Remove();
    if (_sacrificeSlot) sacrifice ? _sacrificeSlot->Init(sacrifice) : _sacrificeSlot->Remove();
}

void AnvilWindow::Describe(engine::ui::Text* text, const ItemPtr& item) {
    if (!text) return;
    // The buffer is shared by the three descriptions and must be emptied each time; with a null
    // item it stays empty, which blanks the text.
    _sb.clear();
    if (item) {
        for (const EnchantElement& e : item->ItemProperties().Enchantment().Enchantments)
            _sb += LocalizationController::Instance().GetEnchantmentDescription(ToString(e.EnchantmentType)) +
                   " " + std::to_string(e.Level) + "\n";
    }
    text->SetText(_sb);
}

// The first selection of a slot only makes it the current one, the place where inventory taps go.
// Selecting it again takes its item back out of the anvil, and an empty slot is left alone.
void AnvilWindow::OnSlotSelected(SelectedItemViewer& slot) {
    if (!_anvil || (&slot != _targetSlot && &slot != _sacrificeSlot)) return;
    if (&slot != _currentSelected) {
        _currentSelected = &slot;
        return;
    }
    if (&slot == _targetSlot) {
        if (!_anvil->TargetItem()) return;
        _anvil->TakeTarget();
        if (_inputField) _inputField->SetTextWithoutNotify({});
        for (engine::ui::Text* text : {_targetDescription, _costText, _resultDescription}) {
            if (text) text->SetText({});
        }
    } else {
        if (!_anvil->SacrificeItem()) return;
        _anvil->TakeSacrifice();
        if (_sacrificeDescription) _sacrificeDescription->SetText({});
    }
    ShowSlots();
    InitResultSlot();
}

void AnvilWindow::OnInventoryItemClicked(ItemViewer& view) {
    if (!_anvil || !_currentSelected || !view.Item()) return;
    const ItemPtr tapped = view.Item();
    const bool target = _currentSelected == _targetSlot;
    const ItemPtr& slot = target ? _anvil->TargetItem() : _anvil->SacrificeItem();
    // Topping up a filled slot adds one unit if there is room and keeps the description and the
    // typed name; only the first item placed sets them.
    if (slot) {
        if (StackRoom(*tapped, *slot) < 1) return;
        target ? _anvil->AddTarget(*tapped, 1) : _anvil->AddSacrifice(*tapped, 1);
    } else {
        target ? _anvil->AddTarget(*tapped, 1) : _anvil->AddSacrifice(*tapped, 1);
        const ItemPtr& placed = target ? _anvil->TargetItem() : _anvil->SacrificeItem();
        Describe(target ? _targetDescription : _sacrificeDescription, placed);
        if (target && placed && _inputField) {
            const auto& name = placed->ItemName();
            // Offers the item's own name, or the default one if that is missing or empty. The
            // field must be filled before InitResultSlot below, which reads the name from it.
            _inputField->SetTextWithoutNotify(name && !name->empty() ? *name : GetName(placed->ItemId()));
        }
    }
    ShowSlots();
    InitResultSlot();
}

// Adds several units at once to the current slot, the number depending on how long the hold lasted
// as a fraction.
void AnvilWindow::OnInventoryItemHoldFinished(ItemViewer& view, float fraction) {
    if (!_anvil || !_currentSelected || !view.Item()) return;
    const ItemPtr held = view.Item();
    const bool target = _currentSelected == _targetSlot;
    const ItemPtr& slot = target ? _anvil->TargetItem() : _anvil->SacrificeItem();
    int count = HoldCount(held->StackCount(), fraction, held->MaxStackCount());
    if (slot) {
        if (slot->ItemId() != held->ItemId() || slot->DecorId() != held->DecorId()) return;
        // If the hold asks for 10 units and the slot has room for 4, 4 are added; with no room the
        // count falls below 1 and nothing happens.
        count = std::min(count, StackRoom(*held, *slot));
    }
    if (count < 1) return;
    // Noted before the add, since slot may refer to the anvil's own pointer, which the add fills.
    const bool wasEmpty = !slot;
    target ? _anvil->AddTarget(*held, count) : _anvil->AddSacrifice(*held, count);
    if (wasEmpty) {
        const ItemPtr& placed = target ? _anvil->TargetItem() : _anvil->SacrificeItem();
        Describe(target ? _targetDescription : _sacrificeDescription, placed);
        if (target && placed && _inputField) {
            const auto& name = placed->ItemName();
            _inputField->SetTextWithoutNotify(name && !name->empty() ? *name : GetName(placed->ItemId()));
        }
    }
    ShowSlots();
    // The result follows the new units at once, or taking it would spend them at the old price.
    InitResultSlot();
}

void AnvilWindow::InitResultSlot() {
    if (!_anvil) return;
    const std::string name = _inputField ? _inputField->GetText() : std::string();
    const ItemPtr result = _anvil->GetResult(name, _cost, _canUse);
    // Without a result the mark is shown and the result slot emptied, and OnResultClicked refuses
    // an empty slot.
    if (!result) {
        if (_redMark) _redMark->SetActive(true);
        if (_costText) _costText->SetText({});
        if (_resultDescription) _resultDescription->SetText({});
        if (_result) _result->Remove();
        return;
    }
    if (_result) _result->Init(result);
    if (_cost > 0 && _costText) {
        _costText->SetText(LocalizationController::Instance().GetDescription("CostXp") + ": " +
                           std::to_string(_cost));
        _costText->SetColor(IsEnoughExp() ? engine::Color32{132, 214, 110, 255}
                                          : engine::ui::Palette::kDanger);
    }
    // A result can be on show and still be barred: the mark then stays lit and OnResultClicked
    // does nothing.
    if (_redMark) _redMark->SetActive(!_canUse);
    Describe(_resultDescription, result);
    const ItemPtr& target = _anvil->TargetItem();
    const ItemPtr& sacrifice = _anvil->SacrificeItem();
    if (target && sacrifice)
        engine::LogInfo("Target penalty = {}, Sacrifice penalty = {}, Result penalty = {}",
                        target->ItemProperties().Enchantment().WorkPenalty,
                        sacrifice->ItemProperties().Enchantment().WorkPenalty,
                        result->ItemProperties().Enchantment().WorkPenalty);
}

// The text is not needed, as InitResultSlot reads the field itself. With no target there is
// nothing to rename, so the display stays as it is.
void AnvilWindow::OnNameChanged(const std::string& /*text*/) {
    if (_anvil && _anvil->TargetItem()) InitResultSlot();
}

void AnvilWindow::OnResultClicked() {
    if (!_anvil || !_player || !_result || _result->IsEmpty() || !IsEnoughExp() || !_canUse) return;
    // Paid before Use, because closing the window from inside it runs Hide, which sets _cost back
    // to -1.
    _player->PlayerStats().PayLevel(_cost);
    if (_inputField) _inputField->SetTextWithoutNotify({});
    if (_costText) _costText->SetText({});
    const std::shared_ptr<Anvil> anvil = _anvil;  // wear may close this window inside Use
    anvil->Use();
    // If Use closed the window, _anvil is null by now and ShowSlots simply empties both slots.
    ShowSlots();
    if (_result) _result->Remove();
    if (_redMark) _redMark->SetActive(false);
    ClearTexts();
    // Back to the unpriced state, so another click is refused until InitResultSlot has run again.
    _cost = -1;
    _canUse = false;
}

void AnvilWindow::DropSlots() {
    if (_anvil) _anvil->DropItems();
    if (_targetSlot) _targetSlot->Remove();
    if (_sacrificeSlot) _sacrificeSlot->Remove();
    if (_result) _result->Remove();
}

void AnvilWindow::Hide() {
    BaseWindow::Hide();
    if (_anvil) _anvil->UnLock();
    // Disconnected before DropSlots, so a change raised while the items are dropped cannot reach
    // AnvilChanged from here.
    _anvilChange.Disconnect();
    _anvilViewer->Hide();
    DropSlots();
    // Released only after DropSlots, which needs it to drop the items; from here on the slot,
    // inventory and result handlers return early on the null pointer.
    _anvil = nullptr;
    _currentSelected = nullptr;
    _cost = -1;
    _canUse = false;
    ClearTexts();
    if (_inputField) _inputField->SetTextWithoutNotify({});
}

}  // namespace vm
