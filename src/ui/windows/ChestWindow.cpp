/*
 * Turns taps and holds on two item grids into requests to an open chest, and keeps the grids tied
 * to that chest while the window is up. Show stores the chest, player and backpack, fills both
 * grids and gathers its subscriptions in one list. HideChestWindow drops that list and clears the
 * three again, so the item handlers test what they need before acting. They only work out how many
 * items to ask for; the chest does the move, and its events come back here to refresh the chest
 * grid and raise an alert.
 */
#include "ui/windows/ChestWindow.h"

#include "engine/ui/Element.h"
#include "engine/ui/Graphics.h"
#include "gameplay/tileentities/Chest.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/multiplayer/NetworkTransport.h"
#include "players/model/Backpack.h"
#include "ui/hud/PlayerHUD.h"
#include "ui/localization/LocalizationController.h"
#include "ui/menu/MenuParts.h"
#include "ui/windows/BackpackViewers.h"
#include "ui/windows/ItemViewer.h"

#include <algorithm>
#include <cmath>

namespace vm {

ChestWindow::ChestWindow(engine::ui::Element* root, ItemViewerPool& pool, PlayerHUD* hud)
    : BaseWindow(root, FindElement(root, "CloseChestButton")), _hud(hud) {
    _chestBackpackViewer =
        std::make_unique<ChestBackpackViewer>(FindElement(root, "ChestBackpackGrid"), pool);
    _chestViewer = std::make_unique<ChestViewer>(FindElement(root, "ChestGrid"), pool);
    _chestBackpackViewer->IsBackgroundEnabled = true;  // the empty slots show where stacks can go
    if (engine::ui::Element* alert = FindElement(root, "ChestAlert"))
        _textAlert = alert->GetComponent<engine::ui::Text>();
    for (const char* scroll : {"ChestBackpackScroll", "ChestScroll"}) {
        if (engine::ui::Element* element = FindElement(root, scroll)) element->SetActive(false);
    }
    // Kept apart from _whileOpen, because the back button must stay connected from one opening to
    // the next.
    _back = BackClicked.Subscribe([this](BaseWindow&) { OnBackClicked(); });
}

ChestWindow::~ChestWindow() {
    _whileOpen.clear();
}

void ChestWindow::Show(const std::shared_ptr<Chest>& chest, IPlayer* player, Backpack& backpack) {
    if (!chest) return;
    // Closing first drops the subscriptions of the previous opening; without that, one tap would
    // be handled twice. Passing false sends no close message.
    if (IsOpen()) HideChestWindow(false);
    BaseWindow::Show();
    _player = player;
    _backpack = &backpack;
    _chest = chest;
    _chestBackpackViewer->Show(player, backpack, backpack.GetItems());
    _chestViewer->Show(chest, chest->DupleNeighbor());
    _whileOpen.push_back(
        _chestBackpackViewer->OnItemClick.Subscribe([this](ItemViewer& v) { BackpackOnItemClick(v); }));
    _whileOpen.push_back(_chestBackpackViewer->OnItemHoldFinish.Subscribe(
        [this](ItemViewer& v, float f) { BackpackOnItemHoldFinish(v, f); }));
    _whileOpen.push_back(_chestViewer->OnItemClick.Subscribe([this](ItemViewer& v) { ChestOnItemClick(v); }));
    _whileOpen.push_back(_chestViewer->OnItemHoldFinish.Subscribe(
        [this](ItemViewer& v, float f) { ChestOnItemHoldFinish(v, f); }));
    _whileOpen.push_back(chest->OnUpdateItem.Subscribe([this](const ItemPtr& item) { OnUpdateItem(item); }));
    _whileOpen.push_back(
        chest->OnShowDescription.Subscribe([this](const ItemPtr& item) { OnShowDescription(item); }));
    // The other half announces the stacks it moves too.
    if (auto other = chest->DupleNeighbor()) {
        _whileOpen.push_back(
            other->OnShowDescription.Subscribe([this](const ItemPtr& item) { OnShowDescription(item); }));
    }
}

// The order matters: the message and the unlock still need _chest, and the subscriptions end
// before the chest is let go, so no handler runs on half-cleared state. Outside multiplayer `send`
// changes nothing, and with no chest held the window is simply hidden.
void ChestWindow::HideChestWindow(bool send) {
    if (_chest) {
        NetworkServiceLocatorInstance& network = NetworkServiceLocator::I();
        if (network.IsMultiplayer() && send) {
            if (NetworkTransport* transport = network.Transport())
                transport->SendCloseChest(_chest->WorldPos());
            // The copy keeps its stacks: the host's notices of what others move keep it current.
            _chest->UnLock();
        }
    }
    _whileOpen.clear();
    _chest.reset();
    _player = nullptr;
    _backpack = nullptr;
    if (_chestBackpackViewer->IsShown()) _chestBackpackViewer->Hide();
    _chestViewer->Hide();
    BaseWindow::Hide();
}

void ChestWindow::PutToChest(const ItemPtr& item, int count) {
    if (!_chest || !_backpack || !item) return;
    // The player may have opened either half, but items are always put in through the primary one.
    // If the opened half is not primary and has no neighbour at the moment, it takes the items
    // itself.
    std::shared_ptr<Chest> primary = _chest->IsPrimary() ? _chest : _chest->DupleNeighbor();
    if (!primary) primary = _chest;
    primary->PutToChest(*_backpack, *item, primary, count);
}

void ChestWindow::BackpackOnItemClick(ItemViewer& view) {
    if (!view.Item()) return;
    PutToChest(view.Item(), 1);
}

void ChestWindow::BackpackOnItemHoldFinish(ItemViewer& view, float fraction) {
    const ItemPtr item = view.Item();
    if (!item) return;
    PutToChest(item, HoldCount(item->StackCount(), fraction, item->MaxStackCount()));
}

void ChestWindow::ChestOnItemClick(ItemViewer& view) {
    const ItemPtr item = view.Item();
    if (!item || !_chest || !_backpack) return;
    // Room is tested for a single unit, not for the tapped stack: a stack of 40 can still give one
    // item to a backpack that has space for just one.
    ItemPtr one = item->Clone();
    one->SetStackCount(1);
    if (Helper::CanSwapCount(*one, *_backpack) < 1) return;
    _chest->CheckItem(*_backpack, *item, 1);
}

void ChestWindow::ChestOnItemHoldFinish(ItemViewer& view, float fraction) {
    const ItemPtr item = view.Item();
    if (!item || !_chest || !_backpack) return;
    // The hold may ask for more than fits, so the smaller number wins: with room for 10 and a hold
    // worth 32, the chest is asked for 10.
    const int room = Helper::CanSwapCount(*item, *_backpack);
    const int count = std::min(room, HoldCount(item->StackCount(), fraction, item->MaxStackCount()));
    _chest->CheckItem(*_backpack, *item, count);
}

void ChestWindow::OnUpdateItem(const ItemPtr& item) {
    _chestViewer->UpdateView(item);
}

// Without a HUD or an item this does nothing, so the chest can raise the event freely.
void ChestWindow::OnShowDescription(const ItemPtr& item) {
    if (item && _hud)
        _hud->ShowAlert(_textAlert, LocalizationController::Instance().GetItemDescription(
                                        ToString(item->ItemId()), item->DecorId()));
}

void ChestWindow::OnBackClicked() {
    Hide();
}

}  // namespace vm
