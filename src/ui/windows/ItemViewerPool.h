#pragma once

#include "core/pool/ObjectPool.h"
#include "engine/base/Event.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

namespace engine::ui {
class Element;
class ToggleGroup;
}  // namespace engine::ui

namespace vm {

class BaseBackpackViewer;
class ItemViewer;
class SelectedItemViewer;

/// The slot views of the windows, made from one template (layouts/item_slot.json) and re-used: a
/// returned view is parked, inactive, under the pool's own container ("ItemViewersContainer"), so
/// grids never create and destroy interface objects while the player moves items. The container
/// lives under the element given at construction and goes with it. Every view put back is kept.
/// The HUD hands its pool to the pool service, through which the windows then take and return their
/// views. Main thread only.
class ItemViewerPool final : public PoolBase {
  public:
    /// Makes `startCapacity` views at once, parked.
    explicit ItemViewerPool(engine::ui::Element& parent, int startCapacity = 0);
    ItemViewerPool(const ItemViewerPool&) = delete;
    ItemViewerPool& operator=(const ItemViewerPool&) = delete;

    /// A view under `parent`, active, empty, with no handlers.
    ItemViewer& Get(engine::ui::Element& parent);
    /// A view left under the pool's container, active, for its taker to place.
    ItemViewer& Get() { return Get(*_container); }
    /// Parks the view; it may be taken again at once.
    void Put(ItemViewer& view);
    /// A view under `parent` from the pool service when it holds this pool, else from this pool.
    ItemViewer& Take(engine::ui::Element& parent);
    /// Back through the pool service when it holds this pool, else straight here.
    void Return(ItemViewer& view);

    std::size_t FreeCount() const { return _free.size(); }
    std::size_t MadeCount() const { return _made; }
    std::size_t Count() const override { return _free.size(); }
    /// Forgets the parked views; their elements stay under the container.
    void Clear() override { _free.clear(); }
    int UsedObjects() const override { return _used; }

  private:
    engine::ui::Element* _container = nullptr;
    engine::ui::Element* _template = nullptr;
    std::vector<std::uint64_t> _free;  // parked views' elements
    std::size_t _made = 0;
    int _used = 0;
};

/// Builds one slot from the template, outside any pool (the fixed slots of a window).
ItemViewer& CreateItemSlot(engine::ui::Element& parent, const char* name = "ItemSlot");
/// A slot that can be selected (furnace, anvil and enchanting inputs): its frame turns amber while
/// on; `group`, when given, keeps one of its slots selected.
SelectedItemViewer& CreateSelectableItemSlot(engine::ui::Element& parent, const char* name,
                                             engine::ui::ToggleGroup* group = nullptr);
/// The selectable input slot of a work window (anvil, enchanting table, furnace), filling its holder,
/// on a background and with no long press.
SelectedItemViewer& CreateInputSlot(engine::ui::Element& holder, const char* name,
                                    engine::ui::ToggleGroup* group);
/// The result slot of a work window, filling its holder, on a background and with no long press.
ItemViewer& CreateResultSlot(engine::ui::Element& holder, const char* name);

/// What a work window (anvil, enchanting table) does when its slots are used.
struct WorkSlotHandlers {
    std::function<void(SelectedItemViewer&)> inputSelected;
    std::function<void()> resultClicked;
    std::function<void(ItemViewer&)> gridItemClicked;
    std::function<void(ItemViewer&, float)> gridItemHoldFinished;
};

/// Wires a work window's input slots, its result slot and its backpack grid to `handlers`, keeping
/// the subscriptions in `into`; a slot that is null (not in the layout) is passed over.
void ConnectWorkSlots(std::vector<engine::Connection>& into,
                      std::initializer_list<SelectedItemViewer*> inputs, ItemViewer* result,
                      BaseBackpackViewer& grid, WorkSlotHandlers handlers);

}  // namespace vm
