#pragma once

#include "engine/base/Event.h"
#include "services/CoinsController.h"
#include "ui/windows/BaseWindow.h"

#include <optional>
#include <string>
#include <vector>

namespace engine::ui {
class Button;
class Element;
class Image;
class Text;
}  // namespace engine::ui

namespace vm {

class ShopController;

/// One coin pack of the coin panel: its picture, its coins and its price; the row and its buy button
/// both ask for the pack.
class ProductView {
  public:
    explicit ProductView(engine::ui::Element* root);
    /// `price` none or empty while the store has not reported it: shown as ". . .".
    void SetCoins(const std::string& sprite, const std::string& sku, const std::optional<std::string>& price);
    void Show();
    void Hide();
    const std::string& Sku() const { return _sku; }
    engine::ui::Element* Root() const { return _root; }

    engine::Event<const std::string&> BuySku;

  private:
    engine::ui::Element* _root;
    engine::ui::Text* _priceText = nullptr;
    engine::ui::Text* _valueText = nullptr;
    engine::ui::Image* _image = nullptr;
    engine::ui::Button* _buyButton = nullptr;
    engine::ui::Button* _dataButton = nullptr;
    std::string _sku;
    std::vector<engine::Connection> _buttons;
};

/// The coin panel of the menu and of the HUD: one row per coin pack of the coin shop with the store's
/// price. It remembers the window to go back to when it was opened from another.
class BuyCoinsPanel final : public BaseWindow {
  public:
    /// The picture of a pack by the coins after the SKU's last underscore.
    static int PictureIndex(const std::string& sku);

    BuyCoinsPanel(engine::ui::Element* root, ShopController& shop);
    ~BuyCoinsPanel() override;

    void Show() override;
    void ShowFromOtherWindow(vm::BackWindow backWindow);
    void Hide() override;

    vm::BackWindow BackWindow = vm::BackWindow::None;
    const std::vector<std::unique_ptr<ProductView>>& Rows() const { return _productViewers; }

  private:
    ShopController& _shop;
    engine::ui::Element* _template = nullptr;
    engine::ui::Element* _coinsPanelHolder = nullptr;
    std::vector<std::unique_ptr<ProductView>> _productViewers;
    std::vector<engine::Connection> _rowConnections;
};

}  // namespace vm
