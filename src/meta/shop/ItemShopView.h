#pragma once

#include "core/Enum.h"
#include "core/helpers/ISortElement.h"
#include "core/pool/ElementPool.h"
#include "core/records/ServiceRecords.h"
#include "engine/base/Event.h"
#include "ui/windows/BaseWindow.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace engine::ui {
class Element;
class ScrollRect;
class Text;
class Toggle;
}  // namespace engine::ui

namespace vm {

class BackpackViewer;
class CoinsController;
class ItemViewer;
class ItemViewerPool;
class JavaAdapterClient;
class PlayerClient;

/// The item shop's tabs.
#define VM_SHOP_VIEW_TYPES(X) \
    X(None, 0)                \
    X(Armor, 1)               \
    X(Weapon, 2)              \
    X(Misc, 3)                \
    X(TopSeller, 4)           \
    X(Block, 5)
VM_ENUM(ShopViewType, std::int32_t, VM_SHOP_VIEW_TYPES)

/// An offered stack's slot: the item and its price.
class ShopItemViewer {
  public:
    ShopItemViewer(ItemViewer& view, engine::ui::Text* price) : _view(&view), _price(price) {}
    void Init(const ShopItemData& data);
    /// Empties the slot and forgets the offer; the view stays with its entry.
    void Clear();
    ItemViewer* View() const { return _view; }
    const ShopItemData& Data() const { return _data; }

  private:
    ItemViewer* _view;
    engine::ui::Text* _price;
    ShopItemData _data;
};

/// One entry of the shop's list: its slot and whether it is the chosen one. Pooled with its slot view;
/// its pool hooks do nothing: `Dispose` empties and hides it and hands it back.
class SelectedShopItemViewer final : public ISortElement<SelectedShopItemViewer>, public IPoolable {
  public:
    /// How a disposed entry goes back to its pool.
    using PutBack = std::function<void(SelectedShopItemViewer*)>;

    SelectedShopItemViewer(engine::ui::Element* root, ItemViewer& view,
                           engine::ui::Element* container = nullptr, PutBack putBack = {});
    ShopItemViewer& Viewer() { return _shopItemViewer; }
    engine::ui::Element* Root() const { return _root; }
    void SetSelected(bool on);
    bool Selected() const { return _selected; }
    void RaiseItemSelected() { OnViewerSelected.Raise(_shopItemViewer); }
    void ClearViewerSelected() { OnViewerSelected.Clear(); }
    /// Same material: the cheaper first; else by material.
    bool CheckIfLessThen(const SelectedShopItemViewer& other) const override;
    /// Empty, unchosen and hidden under the shop's entry container, back to its pool (the pool service
    /// while it holds the shop's entries).
    void Dispose();

    engine::Event<ShopItemViewer&> OnViewerSelected;

  private:
    engine::ui::Element* _root;
    engine::ui::Element* _container;
    PutBack _putBack;
    ShopItemViewer _shopItemViewer;
    bool _selected = false;
};

/// The in-game shop: the service's offer in five tabs, sorted by material and price, beside the
/// player's backpack; the chosen stack is bought for coins. The list is asked for at every opening
/// and replaced only when its version changes.
class ItemShopView final : public BaseWindow {
  public:
    ItemShopView(engine::ui::Element* root, ItemViewerPool& pool, CoinsController* coins,
                 JavaAdapterClient* client);
    ~ItemShopView() override;

    /// Asks the service for the list; the window opens when it comes.
    void Show(PlayerClient& player);
    void UpdateAvaliableItems(const AvailableProductData& answer);
    void Hide() override;
    void OnOpenItemsShop();
    void OnTrigger(ShopViewType tab, bool on);
    void OnItemPurchase();

    /// Whether the stack belongs in the tab; throws std::out_of_range for a tab that is none.
    static bool CheckItemType(const ShopItemData& data, ShopViewType tab);
    ShopViewType ActiveTab() const { return _activeShopView; }
    const std::vector<SelectedShopItemViewer*>& Entries() const { return _shopItemViewers; }
    /// The entries, waiting or shown; the pool service holds it while the shop stands.
    const ElementPool<SelectedShopItemViewer>* EntryPool() const { return _entries.get(); }
    const ShopItemViewer* Selected() const { return _currentSelectedItem; }
    std::int32_t Version() const { return _shopVersion; }

  private:
    void Init(const std::optional<std::vector<ShopItemData>>& list, std::optional<std::int32_t> version);
    void AddItem(const ShopItemData& data);
    void Sort();
    bool ApplyFilter(const ShopItemData& data) const;
    void OnViewerSelected(ShopItemViewer& viewer);
    void ClearAllItems();
    void MakeEntryPool();
    /// An entry from the pool service's shop pool (this shop's own when no registry stands), made
    /// from the entry template when none waits; null without a template.
    SelectedShopItemViewer* GetShopItemViewer();
    void PutShopItemViewer(SelectedShopItemViewer* entry);
    void SetTabOn(ShopViewType tab);

    ItemViewerPool& _pool;
    CoinsController* _coins;
    JavaAdapterClient* _client;
    engine::ui::Element* _layout = nullptr;
    engine::ui::Element* _template = nullptr;
    engine::ui::Text* _itemNameText = nullptr;
    engine::ui::ScrollRect* _scrollbar = nullptr;
    engine::ui::Element* _itemShopBackButton = nullptr;
    engine::ui::Element* _buyButton = nullptr;
    engine::ui::Toggle* _topSellerToggle = nullptr;
    engine::ui::Toggle* _armorToggle = nullptr;
    engine::ui::Toggle* _weaponToggle = nullptr;
    engine::ui::Toggle* _miscToggle = nullptr;
    engine::ui::Toggle* _blockToggle = nullptr;
    std::vector<std::pair<ShopViewType, engine::ui::Toggle*>> _tabs;  // the toggles above that are there
    std::unique_ptr<BackpackViewer> _backpackViewer;
    ShopViewType _activeShopView = ShopViewType::TopSeller;
    PlayerClient* _player = nullptr;
    ShopItemViewer* _currentSelectedItem = nullptr;
    std::vector<ShopItemData> _availableItems;
    std::int32_t _shopVersion = -1;
    /// Where the entries wait, hidden, between two showings.
    engine::ui::Element* _shopItemViewersContainer = nullptr;
    std::shared_ptr<ElementPool<SelectedShopItemViewer>> _entries;
    std::vector<SelectedShopItemViewer*> _shopItemViewers;  // shown, in list order
    std::vector<engine::Connection> _connections;
    std::vector<engine::Connection> _entryConnections;
};

}  // namespace vm
