#pragma once

#include "engine/base/Event.h"
#include "gameplay/items/Item.h"

#include <map>
#include <memory>
#include <vector>

namespace engine::ui {
class Element;
class ScrollRect;
}  // namespace engine::ui

namespace vm {

class Backpack;
class Chest;
class Hotbar;
class IPlayer;
class ItemViewer;
class ItemViewerPool;

/// A scrollable grid of slot views over a list of one container's stacks that stays in step with
/// that container while shown: stacks added, topped up and removed show at once. A tap and the end
/// of a hold on a slot are passed on to the window that owns the grid, which decides what they move.
/// The switches below set how views are made: one per stack, or a fixed number made in advance
/// (pregenerated) that stacks fill and empty. The grid element lies in the owner's layout and goes
/// with it; views come from and go back to the HUD's pool. Main thread only.
class BaseBackpackViewer {
  public:
    /// `grid`: the element whose layout orders the slots; a scroll view above it scrolls them.
    BaseBackpackViewer(engine::ui::Element* grid, ItemViewerPool& pool);
    virtual ~BaseBackpackViewer();
    BaseBackpackViewer(const BaseBackpackViewer&) = delete;
    BaseBackpackViewer& operator=(const BaseBackpackViewer&) = delete;

    /// Shows `items` and follows `backpack` from now on.
    virtual void Show(IPlayer* player, Backpack& backpack, const std::vector<ItemPtr>& items);
    /// Every view back to the pool, the container no longer followed, the grid hidden.
    virtual void Hide();

    bool EnableScroll() const;
    void SetEnableScroll(bool enable);
    bool IsShown() const { return _backpack != nullptr; }
    engine::ui::Element* Grid() const { return _grid; }

    void Clear();
    void GenerateViewers();
    void RemoveViewer(ItemViewer* view);
    /// The first view that holds no item; null for none.
    ItemViewer* GetEmptyViewer() const;
    int GetViewerIndex(const ItemViewer* view) const;
    void RaiseOnItemClickEvent(ItemViewer& view) { OnItemClick.Raise(view); }
    void RaiseOnHoldFinishedEvent(ItemViewer& view, float fraction) {
        OnItemHoldFinish.Raise(view, fraction);
    }

    std::vector<ItemViewer*> ItemsViewers;
    engine::Event<ItemViewer&> OnItemClick;
    /// The fraction the slot reported: above 0, at most 1.
    engine::Event<ItemViewer&, float> OnItemHoldFinish;

    bool IsViewerFilled = false;
    bool IsBackgroundEnabled = false;
    bool AddItemWithViewer = true;
    bool PregenerateViewers = false;
    int ViewerSize = 16;

  protected:
    virtual void OnItemRemoved(const ItemPtr& item);
    virtual void OnItemStacked(const ItemPtr& item);
    virtual void OnItemAdded(const ItemPtr& item);
    virtual void OnItemClicked(ItemViewer& view);
    virtual void OnItemHoldFinished(ItemViewer& view, float fraction);

    /// A view from the pool under the grid, set up by the switches and listening for taps.
    ItemViewer& TakeViewer();
    /// Listens to the view's hold, once, whatever listened before.
    void ListenToHold(ItemViewer& view);
    void StopListeningToHold(ItemViewer& view);
    /// Follows one more container with the same handlers (the other half of a double chest).
    void Follow(Backpack& backpack);

    IPlayer* _player = nullptr;
    Backpack* _backpack = nullptr;

  private:
    struct ViewHandlers {
        engine::Connection click;
        engine::Connection hold;
    };
    void ListenToClick(ItemViewer& view);

    engine::ui::Element* _grid;
    engine::ui::ScrollRect* _scrollRect = nullptr;
    ItemViewerPool& _pool;
    bool _enableScroll = false;
    std::map<ItemViewer*, ViewHandlers> _handlers;
    std::vector<engine::Connection> _containerEvents;
};

/// The player's own backpack in the inventory: 36 fixed slots; a tap also puts the stack on the
/// selected hotbar slot (or swaps it there), and a tap on an empty slot clears the selected one.
class BackpackViewer final : public BaseBackpackViewer {
  public:
    BackpackViewer(engine::ui::Element* grid, ItemViewerPool& pool, Hotbar& hotbar, bool creative);
    void Show(IPlayer* player, Backpack& backpack, const std::vector<ItemPtr>& items) override;
    void Hide() override;

  protected:
    void OnItemClicked(ItemViewer& view) override;

  private:
    Hotbar& _hotbar;
    bool _creative;
};

/// The player's side of the chest window: 36 fixed slots that show the hold's fill.
class ChestBackpackViewer final : public BaseBackpackViewer {
  public:
    using BaseBackpackViewer::BaseBackpackViewer;
    void Show(IPlayer* player, Backpack& backpack, const std::vector<ItemPtr>& items) override;
};

/// The chest's side of the chest window: one fixed slot per slot of the whole chest, both halves of
/// a double chest, the primary half's stacks first; changes to either half show at once. Hiding it
/// plays the chest's closing sound.
class ChestViewer final : public BaseBackpackViewer {
  public:
    using BaseBackpackViewer::BaseBackpackViewer;
    void Show(const std::shared_ptr<Chest>& chest, const std::shared_ptr<Chest>& neighbor);
    void Hide() override;
    /// A stack the chest changed without raising its container events (a joined device's copy).
    void UpdateView(const ItemPtr& item);

  private:
    using BaseBackpackViewer::Show;
    std::shared_ptr<Chest> _neighborChest;
};

/// The creative catalogue: one view per entry, following no container; a tap hands the entry to
/// `onSelect` (the player puts a full stack of it in the selected hotbar slot).
class CreativeBackpackViewer final : public BaseBackpackViewer {
  public:
    using Select = std::function<void(const ItemPtr&)>;
    CreativeBackpackViewer(engine::ui::Element* grid, ItemViewerPool& pool, Select onSelect);
    void Show(IPlayer* player, Backpack& backpack, const std::vector<ItemPtr>& items) override;

  protected:
    void OnItemClicked(ItemViewer& view) override;

  private:
    Select _onSelect;
};

/// The armour pieces of the backpack: other stacks coming and going leave it alone.
class ArmorViewer final : public BaseBackpackViewer {
  public:
    using BaseBackpackViewer::BaseBackpackViewer;
    void Show(IPlayer* player, Backpack& backpack, const std::vector<ItemPtr>& items) override;
    static bool IsArmor(const Item& item);

  protected:
    void OnItemAdded(const ItemPtr& item) override;
    void OnItemStacked(const ItemPtr& item) override;
    void OnItemRemoved(const ItemPtr& item) override;
};

/// The anvil window's backpack grid: holds show their fill.
class AnvilViewer final : public BaseBackpackViewer {
  public:
    using BaseBackpackViewer::BaseBackpackViewer;
    void Show(IPlayer* player, Backpack& backpack, const std::vector<ItemPtr>& items) override;
};

/// The furnace and enchanting windows' grids: they show the filtered list their window passes, but
/// a stack added while the window is open shows whatever its kind.
class FurnaceViewer final : public BaseBackpackViewer {
  public:
    using BaseBackpackViewer::BaseBackpackViewer;

  protected:
    void OnItemAdded(const ItemPtr& item) override;
};

class EnchantViewer final : public BaseBackpackViewer {
  public:
    using BaseBackpackViewer::BaseBackpackViewer;

  protected:
    void OnItemAdded(const ItemPtr& item) override;
};

}  // namespace vm
