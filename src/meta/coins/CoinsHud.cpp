/*
 * Builds the in-game coin bar, the coin panel and the item shop, and decides which of them is in
 * sight. The panel remembers the window it was opened over; its back event leads through
 * OnPanelBack, which reopens that window or, when there was none, brings the toolbars back. The
 * shop's state event does the toolbar work for the shop, except while CloseItemsShop holds
 * _closingForPanel. The two coin buttons are enabled and disabled along with their visibility, so
 * a hidden one does not keep counting.
 */
#include "meta/coins/CoinsHud.h"

#include "core/services/ServiceLocator.h"
#include "engine/ui/Element.h"
#include "engine/ui/Widgets.h"
#include "meta/coins/BuyCoinsPanel.h"
#include "meta/coins/CoinViews.h"
#include "meta/coins/ShopController.h"
#include "meta/shop/ItemShopView.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "online/JavaAdapterClient.h"
#include "players/PlayerClient.h"
#include "ui/dialogs/DialogMessageHandler.h"
#include "ui/hud/BlueprintHUD.h"
#include "ui/hud/PlayerHUD.h"
#include "ui/windows/BlueprintsWindow.h"

namespace vm {

// Looks the service up anew at each call and gives null when there is no registry, so callers have
// to check it.
CoinsController* CoinsHud::Coins() const {
    IServiceLocator* services = ServiceLocator::Instance();
    return services ? services->CoinsController() : nullptr;
}

// The layouts are loaded first, because the buttons look for their elements inside them. A layout
// or element that is not found leaves a null pointer, which is handed on to the button as it is.
CoinsHud::CoinsHud(PlayerHUD& hud, std::function<engine::ui::Element*(const char*)> load) : _hud(hud) {
    JavaAdapterClient& client = NetworkServiceLocator::I().JavaAdapterClient();
    _topButtons = load("hud_coins.json");
    // Layouts arrive hidden, and the bar is the one part that has to be in sight from the start.
    if (_topButtons) _topButtons->SetActive(true);
    _buyCoinsPanel =
        std::make_unique<BuyCoinsPanel>(load("buy_coins_panel.json"), ShopController::Instance());
    _itemShopViewer =
        std::make_unique<ItemShopView>(load("item_shop.json"), hud.ItemViewers(), Coins(), &client);
    // The balance shows twice: on the HUD and in the shop's title row; either opens the coin panel.
    auto connected = [&client] {
        if (client.IsConnected()) return true;
        IServiceLocator* services = ServiceLocator::Instance();
        // The registry is looked up at the time of the press, so without one the answer is still
        // false, just without a message.
        if (auto* dialogs = services ? services->DialogMessageHandler() : nullptr)
            dialogs->ShowElement("NotConnectedMessage");
        return false;
    };
    _buyCoinsButton = std::make_unique<CoinsButtonViewGameScene>(
        _topButtons ? _topButtons->Find("CoinsButton") : nullptr, Coins(), connected, &_hud);
    _shopCoinsButton = std::make_unique<CoinsButtonViewGameScene>(
        _itemShopViewer->Root() ? _itemShopViewer->Root()->Find("CoinsButton") : nullptr, Coins(), connected,
        &_hud);
    // Enabled here to match the bar made active above; OnWindowsOpened later switches the two
    // together. The shop's button waits until the shop opens.
    _buyCoinsButton->Enable();
    // Both windows are hidden before the handlers below are subscribed, so this first hiding does
    // not touch the toolbars.
    _buyCoinsPanel->Hide();
    _itemShopViewer->Hide();
    hud.Track(*_buyCoinsPanel);
    hud.Track(*_itemShopViewer);
    // The shop covers the toolbars while it is open; they come back when it closes, unless it closes
    // for the coin panel, which keeps them hidden.
    _connections.push_back(_itemShopViewer->StateTriggered.Subscribe([this](BaseWindow& shop) {
        // A coin button counts only while it is in sight; shown again, it starts from the balance.
        if (shop.IsOpen()) {
            _shopCoinsButton->Enable();
            _hud.HideToolbars(true);
        } else {
            _shopCoinsButton->Disable();
            if (!_closingForPanel) _hud.HideToolbars(false);
        }
    }));
    _connections.push_back(_buyCoinsPanel->BackClicked.Subscribe([this](BaseWindow&) { OnPanelBack(); }));
    // The wallet goes with the registry when the world is left, which may come in the middle of a tap
    // whose windows still close afterwards: from then on the buttons hold no wallet.
    if (IServiceLocator* services = ServiceLocator::Instance())
        _connections.push_back(services->ServiceLocatorEjectedGame.Subscribe([this] {
            _buyCoinsButton->ForgetCoins();
            _shopCoinsButton->ForgetCoins();
        }));
    // Without the coins service these three requests are not listened to, and the panel opens only
    // through a direct call.
    if (CoinsController* coins = Coins()) {
        _connections.push_back(coins->OpenCoinsShop.Subscribe([this] { ShowBuyCoinsPanel(); }));
        _connections.push_back(coins->OpenCoinsShopFromOtherWindow.Subscribe(
            [this](BackWindow back) { _buyCoinsPanel->ShowFromOtherWindow(back); }));
        _connections.push_back(coins->CloseItemsShop.Subscribe([this] { CloseItemsShop(); }));
    }
    _itemShopButton = _topButtons ? _topButtons->Find("ShopButton") : nullptr;
    if (_itemShopButton)
        if (auto* button = _itemShopButton->GetComponent<engine::ui::Button>())
            _connections.push_back(button->Clicked.Subscribe([this] {
                // The player is resolved at the press, since the one given to Init may be gone by
                // then.
                if (PlayerClient* player = Player()) _itemShopViewer->Show(*player);
            }));
}

CoinsHud::~CoinsHud() {
    // The handlers capture this, so they go first: nothing that happens while the buttons and
    // windows are taken down can call back into this object.
    _connections.clear();
    if (_buyCoinsButton) _buyCoinsButton->Disable();
    if (_shopCoinsButton) _shopCoinsButton->Disable();
}

PlayerClient* CoinsHud::Player() const {
    return _player.Get(_hud.GetStage());
}

// The coin button keeps the state set here, because OnWindowsOpened switches the whole bar and not
// this element. The shop button's state is worked out again there, with the same creative check.
void CoinsHud::Init(PlayerClient& player) {
    _player = engine::ComponentRef<PlayerClient>(&player);
    const bool creative = player.IsCreative();
    if (engine::ui::Element* coins = _topButtons ? _topButtons->Find("CoinsButton") : nullptr)
        coins->SetActive(!creative);
    if (_itemShopButton) _itemShopButton->SetActive(!creative);
}

// Finds what the panel is about to cover, in a fixed order: blueprint list, blueprint controls,
// then the shop. That window is closed and its name given to the panel, which is what OnPanelBack
// reads to return to it.
void CoinsHud::ShowBuyCoinsPanel() {
    BlueprintsWindow* list = _hud.GetBlueprintsWindow();
    BlueprintHUD* controls = _hud.BlueprintHud();
    if (list && list->IsOpen()) {
        list->Hide();
        _buyCoinsPanel->ShowFromOtherWindow(BackWindow::BlueprintsWindow);
    } else if (controls && controls->IsOpen()) {
        controls->Hide();
        _buyCoinsPanel->ShowFromOtherWindow(BackWindow::BlueprintsHUD);
    } else if (!_itemShopViewer->IsOpen()) {
        _buyCoinsPanel->Show();
    } else {
        CloseItemsShop();
        _buyCoinsPanel->ShowFromOtherWindow(BackWindow::ItemShop);
    }
    _hud.SetNotificationButton(false);
    // Comes last, so the toolbars end up hidden whatever closing the other window did to them.
    _hud.HideToolbars(true);
}

// The window to return to is shown while the panel is still open, and the panel is hidden at the
// end. Only the None case brings the toolbars back here; reopening the shop hides them again
// through its state event.
void CoinsHud::OnPanelBack() {
    switch (_buyCoinsPanel->BackWindow) {
        case BackWindow::BlueprintsHUD:
            if (BlueprintHUD* controls = _hud.BlueprintHud()) controls->Show();
            break;
        case BackWindow::BlueprintsWindow:
            _hud.OpenBlueprintsWindow();
            break;
        case BackWindow::ItemShop:
            if (PlayerClient* player = Player()) _itemShopViewer->Show(*player);
            break;
        case BackWindow::None:
            _hud.HideToolbars(false);
            break;
    }
    _hud.SetNotificationButton(true);
    _buyCoinsPanel->Hide();
}

void CoinsHud::CloseItemsShop() {
    // The flag must surround Hide: the shop's state handler reads it and would otherwise bring the
    // toolbars back just before the panel opens.
    _closingForPanel = true;
    if (_itemShopViewer->IsOpen()) _itemShopViewer->Hide();
    _closingForPanel = false;
    _hud.HideToolbars(true);
}

// The panel is asked before the shop. It gets a back press instead of a plain Hide, because
// leaving it also means returning to the window it covered.
bool CoinsHud::OnBackKey() {
    if (_buyCoinsPanel->IsOpen()) {
        _buyCoinsPanel->RaiseSystemBackButtonClicked();
        return true;
    }
    if (_itemShopViewer->IsOpen()) {
        _itemShopViewer->Hide();
        return true;
    }
    return false;
}

void CoinsHud::OnWindowsOpened(bool open) {
    if (!_topButtons) return;
    // The balance stays in sight over the coin panel, where it counts; the shop shows its own.
    const bool overPanel = _buyCoinsPanel->IsOpen() && !_itemShopViewer->IsOpen();
    // With open true and only the coin panel up, the bar stays; with open true and the shop up, it
    // goes.
    const bool shown = !open || overPanel;
    // Acts only on a change, so a repeated call does not enable the button again and cut into a
    // running count.
    if (shown != _topButtons->ActiveSelf()) {
        _topButtons->SetActive(shown);
        if (shown) {
            _buyCoinsButton->Enable();
        } else {
            _buyCoinsButton->Disable();
        }
    }
    if (overPanel) _topButtons->SetAsLastSibling();
    const PlayerClient* player = Player();
    // Stays hidden over the coin panel even though the bar is shown there, and also while no
    // player is known.
    if (_itemShopButton) _itemShopButton->SetActive(!open && player && !player->IsCreative());
}

}  // namespace vm
