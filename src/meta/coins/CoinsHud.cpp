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

CoinsController* CoinsHud::Coins() const {
    ServiceLocatorInstance* services = ServiceLocator::Instance();
    return services ? services->CoinsController() : nullptr;
}

CoinsHud::CoinsHud(PlayerHUD& hud, std::function<engine::ui::Element*(const char*)> load) : _hud(hud) {
    JavaAdapterClient& client = NetworkServiceLocator::I().JavaAdapterClient();
    _bar = load("hud_coins.json");
    if (_bar) _bar->SetActive(true);
    _panel = std::make_unique<BuyCoinsPanel>(load("buy_coins_panel.json"), ShopController::Instance());
    _shop = std::make_unique<ItemShopView>(load("item_shop.json"), hud.ItemViewers(), Coins(), &client);
    // The balance shows twice: on the HUD and in the shop's title row; either opens the coin panel.
    auto connected = [&client] {
        if (client.IsConnected()) return true;
        ServiceLocatorInstance* services = ServiceLocator::Instance();
        if (auto* dialogs = services ? services->DialogMessageHandler() : nullptr)
            dialogs->ShowElement("NotConnectedMessage");
        return false;
    };
    _coinsButton = std::make_unique<CoinsButtonViewGameScene>(
        _bar ? _bar->Find("CoinsButton") : nullptr, Coins(), connected, [this] { ShowBuyCoinsPanel(); });
    _shopCoinsButton = std::make_unique<CoinsButtonViewGameScene>(
        _shop->Root() ? _shop->Root()->Find("CoinsButton") : nullptr, Coins(), connected,
        [this] { ShowBuyCoinsPanel(); });
    _coinsButton->Enable();
    _panel->Hide();
    _shop->Hide();
    hud.Track(*_panel);
    hud.Track(*_shop);
    // The shop covers the toolbars while it is open; they come back when it closes, unless it closes
    // for the coin panel, which keeps them hidden.
    _connections.push_back(_shop->StateTriggered.Subscribe([this](BaseWindow& shop) {
        // A coin button counts only while it is in sight; shown again, it starts from the balance.
        if (shop.IsOpen()) {
            _shopCoinsButton->Enable();
            _hud.HideToolbars(true);
        } else {
            _shopCoinsButton->Disable();
            if (!_closingForPanel) _hud.HideToolbars(false);
        }
    }));
    _connections.push_back(_panel->BackClicked.Subscribe([this](BaseWindow&) { OnPanelBack(); }));
    // The wallet goes with the registry when the world is left, which may come in the middle of a tap
    // whose windows still close afterwards: from then on the buttons hold no wallet.
    if (ServiceLocatorInstance* services = ServiceLocator::Instance())
        _connections.push_back(services->ServiceLocatorEjectedGame.Subscribe([this] {
            _coinsButton->ForgetCoins();
            _shopCoinsButton->ForgetCoins();
        }));
    if (CoinsController* coins = Coins()) {
        _connections.push_back(coins->OpenCoinsShop.Subscribe([this] { ShowBuyCoinsPanel(); }));
        _connections.push_back(coins->OpenCoinsShopFromOtherWindow.Subscribe(
            [this](BackWindow back) { _panel->ShowFromOtherWindow(back); }));
        _connections.push_back(coins->CloseItemsShop.Subscribe([this] { CloseItemsShop(); }));
    }
    if (engine::ui::Element* shopButton = _bar ? _bar->Find("ShopButton") : nullptr)
        if (auto* button = shopButton->GetComponent<engine::ui::Button>())
            _connections.push_back(button->Clicked.Subscribe([this] {
                if (_player) _shop->Show(*_player);
            }));
}

CoinsHud::~CoinsHud() {
    _connections.clear();
    if (_coinsButton) _coinsButton->Disable();
    if (_shopCoinsButton) _shopCoinsButton->Disable();
}

void CoinsHud::Init(PlayerClient& player) {
    _player = &player;
    const bool creative = player.IsCreative();
    for (const char* name : {"CoinsButton", "ShopButton"})
        if (engine::ui::Element* e = _bar ? _bar->Find(name) : nullptr) e->SetActive(!creative);
}

void CoinsHud::ShowBuyCoinsPanel() {
    BlueprintsWindow* list = _hud.GetBlueprintsWindow();
    BlueprintHUD* controls = _hud.BlueprintHud();
    if (list && list->IsOpen()) {
        list->Hide();
        _panel->ShowFromOtherWindow(BackWindow::BlueprintsWindow);
    } else if (controls && controls->IsOpen()) {
        controls->Hide();
        _panel->ShowFromOtherWindow(BackWindow::BlueprintsHUD);
    } else if (!_shop->IsOpen()) {
        _panel->Show();
    } else {
        CloseItemsShop();
        _panel->ShowFromOtherWindow(BackWindow::ItemShop);
    }
    _hud.SetNotificationButton(false);
    _hud.HideToolbars(true);
}

void CoinsHud::OnPanelBack() {
    switch (_panel->BackWindow) {
        case BackWindow::BlueprintsHUD:
            if (BlueprintHUD* controls = _hud.BlueprintHud()) controls->Show();
            break;
        case BackWindow::BlueprintsWindow:
            _hud.OpenBlueprintsWindow();
            break;
        case BackWindow::ItemShop:
            if (_player) _shop->Show(*_player);
            break;
        case BackWindow::None:
            _hud.HideToolbars(false);
            break;
    }
    _hud.SetNotificationButton(true);
    _panel->Hide();
}

void CoinsHud::CloseItemsShop() {
    _closingForPanel = true;
    if (_shop->IsOpen()) _shop->Hide();
    _closingForPanel = false;
    _hud.HideToolbars(true);
}

bool CoinsHud::OnBackKey() {
    if (_panel->IsOpen()) {
        _panel->RaiseSystemBackButtonClicked();
        return true;
    }
    if (_shop->IsOpen()) {
        _shop->Hide();
        return true;
    }
    return false;
}

void CoinsHud::CloseWindows() {
    if (_shop->IsOpen()) _shop->Hide();
    if (_panel->IsOpen()) _panel->Hide();
}

void CoinsHud::OnWindowsOpened(bool open) {
    if (!_bar) return;
    // The balance stays in sight over the coin panel, where it counts; the shop shows its own.
    const bool overPanel = _panel->IsOpen() && !_shop->IsOpen();
    const bool shown = !open || overPanel;
    if (shown != _bar->ActiveSelf()) {
        _bar->SetActive(shown);
        if (shown) {
            _coinsButton->Enable();
        } else {
            _coinsButton->Disable();
        }
    }
    if (overPanel) _bar->SetAsLastSibling();
    if (engine::ui::Element* shopButton = _bar->Find("ShopButton"))
        shopButton->SetActive(!open && _player && !_player->IsCreative());
}

}  // namespace vm
