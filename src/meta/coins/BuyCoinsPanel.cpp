/*
 * Lists the shop's coin packs by cloning a hidden template row for each and filling it with
 * picture, coins and price. Show reads the SKU and price pairs anew, adds rows when there are too
 * few and hides the surplus. A click goes from a row's buttons through its BuySku event to the
 * shop's BuyCoins.
 */
#include "meta/coins/BuyCoinsPanel.h"

#include "engine/ui/Element.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Widgets.h"
#include "meta/coins/ShopController.h"

#include <regex>

namespace vm {
namespace {

// A missing root, path or component gives null, so a row lacking some of its parts can still be
// used.
engine::ui::Text* TextAt(engine::ui::Element* root, const char* path) {
    engine::ui::Element* e = root ? root->Find(path) : nullptr;
    return e ? e->GetComponent<engine::ui::Text>() : nullptr;
}

}  // namespace

ProductView::ProductView(engine::ui::Element* root) : _root(root) {
    if (!_root) return;
    _valueText = TextAt(_root, "Value");
    _priceText = TextAt(_root, "BuyButton/Text");
    if (engine::ui::Element* picture = _root->Find("Picture"))
        _image = picture->GetComponent<engine::ui::Image>();
    // The row itself and its buy button both ask for the pack.
    _dataButton = _root->GetComponent<engine::ui::Button>();
    if (engine::ui::Element* buy = _root->Find("BuyButton"))
        _buyButton = buy->GetComponent<engine::ui::Button>();
}

void ProductView::SetCoins(const std::string& sprite, const std::string& sku,
                           const std::optional<std::string>& price) {
    _sku = sku;
    const std::size_t underscore = sku.rfind('_');
    // "coins_3000" shows as "3000"; a SKU without an underscore is shown whole.
    if (_valueText) _valueText->SetText(underscore == std::string::npos ? sku : sku.substr(underscore + 1));
    if (_priceText) _priceText->SetText(price && !price->empty() ? *price : ". . .");
    if (_image && !sprite.empty()) _image->SetSprite(sprite);
}

void ProductView::Show() {
    if (!_root) return;
    _root->SetActive(true);
    // Dropping the old connections keeps a repeated Show from raising BuySku twice for one click.
    // The handler reads _sku when clicked, so a row refilled with another pack asks for the new
    // one.
    _buttons.clear();
    for (engine::ui::Button* button : {_dataButton, _buyButton}) {
        if (button) _buttons.push_back(button->Clicked.Subscribe([this] { BuySku.Raise(_sku); }));
    }
}

void ProductView::Hide() {
    _sku.clear();
    if (_valueText) _valueText->SetText("");
    if (_priceText) _priceText->SetText("");
    _buttons.clear();
    if (_root) _root->SetActive(false);
}

int BuyCoinsPanel::PictureIndex(const std::string& sku) {
    static const std::regex kNumber("^.*_(\\d+)$");
    std::smatch match;
    // A SKU that does not end in an underscore and digits gets the first picture.
    if (!std::regex_match(sku, match, kNumber)) return 0;
    const std::string digits = match[1].str();
    // Nine digits fit even a 32-bit long; a longer number could make stol throw, and is above the
    // last bound anyway unless it has leading zeros.
    if (digits.size() > 9) return 4;
    const long n = std::stol(digits);
    // Bounds are inclusive: 3000 gives picture 1 and 3001 gives 2.
    if (n <= 500) return 0;
    if (n <= 3000) return 1;
    if (n <= 7000) return 2;
    if (n <= 16000) return 3;
    return 4;
}

// The shop is held by reference and used by the row handlers, so it must outlive the panel.
BuyCoinsPanel::BuyCoinsPanel(engine::ui::Element* root, ShopController& shop)
    : BaseWindow(root, root ? root->Find("Frame/BackButton") : nullptr), _shop(shop) {
    if (!root) return;
    _template = root->Find("Frame/RowTemplate");
    _coinsPanelHolder = root->Find("Frame/Packs");
    if (_template) _template->SetActive(false);
}

BuyCoinsPanel::~BuyCoinsPanel() = default;

void BuyCoinsPanel::Show() {
    BaseWindow::Show();
    const auto products = _shop.GetCoinsProducts();
    // Rows are only ever added, and a later Show reuses them. Without the template or the holder
    // no row is made, and the loop ends.
    while (_productViewers.size() < products.size() && _template && _coinsPanelHolder) {
        engine::ui::Element& row = _template->Clone(*_coinsPanelHolder);
        row.SetScale({1, 1});
        // Held by pointer because the button handlers capture the view's address, which must not
        // change when the vector grows.
        auto view = std::make_unique<ProductView>(&row);
        _rowConnections.push_back(
            view->BuySku.Subscribe([this](const std::string& sku) { _shop.BuyCoins(sku); }));
        _productViewers.push_back(std::move(view));
    }
    for (std::size_t i = 0; i < _productViewers.size(); ++i) {
        if (i < products.size()) {
            const auto& [sku, price] = products[i];
            // Sprite names count from 1: "coins_7000" has index 2 and shows "coin_pack_3".
            _productViewers[i]->SetCoins("coin_pack_" + std::to_string(PictureIndex(sku) + 1), sku, price);
            _productViewers[i]->Show();
        } else {
            _productViewers[i]->Hide();
        }
    }
}

void BuyCoinsPanel::ShowFromOtherWindow(vm::BackWindow backWindow) {
    BackWindow = backWindow;
    Show();
}

void BuyCoinsPanel::Hide() {
    BaseWindow::Hide();
    // Cleared so that a later plain Show does not inherit the window of an earlier opening.
    BackWindow = vm::BackWindow::None;
}

}  // namespace vm
