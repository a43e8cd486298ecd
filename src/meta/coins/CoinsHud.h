#pragma once

#include "engine/base/Event.h"
#include "engine/scene/Stage.h"
#include "services/CoinsController.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine::ui {
class Element;
}

namespace vm {

class BuyCoinsPanel;
class CoinsButtonViewGameScene;
class ItemShopView;
class PlayerClient;
class PlayerHUD;

/// The coins of the in-game HUD: the balance with its button, the coin panel and, in survival, the
/// item shop with its button. The HUD hands it its root and its windows' routes. Main thread only.
class CoinsHud {
  public:
    /// `load` lays a window's layout on the HUD, hidden.
    CoinsHud(PlayerHUD& hud, std::function<engine::ui::Element*(const char*)> load);
    ~CoinsHud();
    CoinsHud(const CoinsHud&) = delete;
    CoinsHud& operator=(const CoinsHud&) = delete;

    /// Once the player is known: in creative the shop and coin buttons are hidden.
    void Init(PlayerClient& player);
    /// Opens the coin panel over whatever window asked for it.
    void ShowBuyCoinsPanel();
    /// The shop closes; the inventory stays as it was.
    void CloseItemsShop();
    /// The back key: true when it was the panel's or the shop's.
    bool OnBackKey();
    /// While other windows cover the screen the buttons step aside.
    void OnWindowsOpened(bool open);

    BuyCoinsPanel* Panel() const { return _buyCoinsPanel.get(); }
    ItemShopView* Shop() const { return _itemShopViewer.get(); }

  private:
    void OnPanelBack();
    CoinsController* Coins() const;
    PlayerClient* Player() const;

    PlayerHUD& _hud;
    engine::ui::Element* _topButtons = nullptr;      // the top bar: the balance and the shop button
    engine::ui::Element* _itemShopButton = nullptr;  // on the bar; survival only
    /// The player the bar was set up for; none once it is gone (a joined device makes its player anew).
    engine::ComponentRef<PlayerClient> _player;
    std::unique_ptr<CoinsButtonViewGameScene> _buyCoinsButton;
    std::unique_ptr<CoinsButtonViewGameScene> _shopCoinsButton;
    bool _closingForPanel = false;
    std::unique_ptr<BuyCoinsPanel> _buyCoinsPanel;
    std::unique_ptr<ItemShopView> _itemShopViewer;
    std::vector<engine::Connection> _connections;
};

}  // namespace vm
