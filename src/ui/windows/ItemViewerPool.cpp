/*
 * Builds item slots from a layout and recycles plain ones through a pool. BuildSlot makes the
 * basic slot, and the Create functions layer a name, a selection toggle or work-panel settings on
 * top of it. The pool clones one hidden template and keeps parked views as element ids under an
 * inactive container. Take and Return go through the pool service when it holds this pool, and
 * otherwise fall back to Get and Put. ConnectWorkSlots ties a panel's input slots, result slot and
 * backpack grid to one set of handlers.
 */
#include "ui/windows/ItemViewerPool.h"

#include "core/pool/IPoolManager.h"
#include "core/services/ServiceLocator.h"
#include "engine/base/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Element.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Widgets.h"
#include "ui/menu/MenuLayouts.h"
#include "ui/windows/BackpackViewers.h"
#include "ui/windows/ItemViewer.h"

namespace vm {

namespace {

/// The template's parts made ready for code: the hold fill rises from the bottom, and the icon lets
/// fingers through to the slot.
engine::ui::Element& BuildSlot(engine::ui::Element& parent) {
    engine::ui::Element* slot = LoadLayoutInto(parent, "item_slot.json");
    if (!slot) {
        // Without its layout a slot is still a frame that takes taps, so the game stays usable.
        slot = &parent.CreateChild("ItemSlot");
        slot->SetSizeDelta({72, 72});
        slot->CreateChild("Icon").AddComponent<engine::ui::RawImage>();
        slot->Find("Icon")->Fill(10);
    }
    if (auto* fill = slot->Find("Fill")) {
        if (auto* image = fill->GetComponent<engine::ui::Image>())
            image->SetFillMethod(engine::ui::FillMethod::Vertical);
    }
    if (auto* icon = slot->Find("Icon")) {
        if (auto* raw = icon->GetComponent<engine::ui::RawImage>()) raw->SetRaycastTarget(false);
        // The icon stays hidden until ItemViewer::Init finds a sprite for an item.
        icon->SetActive(false);
    }
    // The viewer is added after the parts exist, because its OnAttach looks them up by name and
    // keeps the pointers.
    slot->AddComponent<ItemViewer>();
    return *slot;
}

/// The pool service of the registry standing now, when it holds `pool`.
IPoolManager* ServiceOf(const ItemViewerPool& pool) {
    // Null means that there is no registry, no pool service, or a service holding another pool;
    // callers then work on their own pool directly.
    IServiceLocator* services = ServiceLocator::Instance();
    IPoolManager* pools = services ? services->PoolManager() : nullptr;
    return pools && pools->ItemViewers() == &pool ? pools : nullptr;
}

}  // namespace

ItemViewer& CreateItemSlot(engine::ui::Element& parent, const char* name) {
    engine::ui::Element& slot = BuildSlot(parent);
    slot.SetName(name);
    return *slot.GetComponent<ItemViewer>();
}

SelectedItemViewer& CreateSelectableItemSlot(engine::ui::Element& parent, const char* name,
                                             engine::ui::ToggleGroup* group) {
    ItemViewer& view = CreateItemSlot(parent, name);
    engine::ui::Element& slot = view.GetElement();
    // The toggle has no size of its own, so the slot takes every finger; its mark is the frame.
    engine::ui::Element& selection = slot.CreateChild("Selection");
    selection.SetSizeDelta({0, 0});
    engine::ui::Element& mark = slot.CreateChild("Highlight");
    mark.Fill(0);
    mark.AddComponent<engine::ui::Image>("slot_selected", engine::ui::ImageType::Sliced)
        .SetRaycastTarget(false);
    mark.SetSiblingIndex(1);  // over the background, under the icon
    auto& toggle = selection.AddComponent<engine::ui::Toggle>();
    toggle.SetCheckmark(&mark);
    if (group) toggle.SetGroup(group);
    // This comes last because its OnAttach looks for the ItemViewer and for the toggle under
    // "Selection", then subscribes to both.
    return slot.AddComponent<SelectedItemViewer>();
}

SelectedItemViewer& CreateInputSlot(engine::ui::Element& holder, const char* name,
                                    engine::ui::ToggleGroup* group) {
    SelectedItemViewer& slot = CreateSelectableItemSlot(holder, name, group);
    slot.GetElement().Fill(0);
    // With holding off, any release that does not end a drag counts as a tap, however long the
    // finger was down.
    slot.DisableLongClick();
    // The background stays visible while the slot is empty, since ItemViewer::Remove does not
    // touch it.
    if (ItemViewer* view = slot.GetItemViewer()) view->EnableBackground(true);
    return slot;
}

ItemViewer& CreateResultSlot(engine::ui::Element& holder, const char* name) {
    ItemViewer& slot = CreateItemSlot(holder, name);
    slot.GetElement().Fill(0);
    slot.EnableBackground(true);
    slot.DisableLongClick();
    return slot;
}

ItemViewerPool::ItemViewerPool(engine::ui::Element& parent, int startCapacity) {
    _container = &parent.CreateChild("ItemViewersContainer");
    _container->SetActive(false);
    // The template lives in the container but never enters _free, so it is not handed out and
    // stays unfilled for later clones.
    _template = &BuildSlot(*_container);
    for (int i = 0; i < startCapacity; ++i) {
        engine::ui::Element& element = _template->Clone(*_container);
        ++_made;
        auto* view = element.GetComponent<ItemViewer>();
        // Cloning clears the pool pointer and the cached flag in ItemViewer::Remap, so both are
        // set afterwards.
        view->_pool = this;
        view->IsCached = true;
        view->OnPoolInitialize();
        element.SetActive(false);
        // Ids are stored instead of pointers, so that Get can notice an element that has since
        // gone.
        _free.push_back(element.Id());
    }
    _initialized = true;
}

ItemViewer& ItemViewerPool::Take(engine::ui::Element& parent) {
    IPoolManager* pools = ServiceOf(*this);
    ItemViewer* view = pools ? pools->GetItemViewer() : nullptr;
    if (!view) return Get(parent);
    // The service is not told the parent, so the view is moved under it here; Get does this
    // itself.
    view->GetElement().SetParent(parent);
    return *view;
}

void ItemViewerPool::Return(ItemViewer& view) {
    if (IPoolManager* pools = ServiceOf(*this)) {
        pools->Put(&view);
    } else {
        Put(view);
    }
}

ItemViewer& ItemViewerPool::Get(engine::ui::Element& parent) {
    engine::ui::Canvas& canvas = _container->GetCanvas();
    engine::ui::Element* element = nullptr;
    // Takes the most recently parked view first and discards ids that no longer resolve. With ids
    // 7 and 9 stored and 9 gone, 9 is dropped and 7 is used; if none resolves, a new clone is
    // made.
    while (!_free.empty() && !element) {
        element = canvas.Resolve(_free.back());
        _free.pop_back();
    }
    if (!element) {
        element = &_template->Clone(*_container);
        ++_made;
    }
    // The move comes before OnGetFromPool, so the view is switched on under its new parent and not
    // inside the container.
    element->SetParent(parent);
    auto* view = element->GetComponent<ItemViewer>();
    view->_pool = this;
    view->IsCached = false;
    ++_used;
    view->OnGetFromPool();
    return *view;
}

void ItemViewerPool::Put(ItemViewer& view) {
    // Without this check a second Put would lower _used twice and store the id twice, and Get
    // could then give one view to two users.
    if (view.IsCached) return;  // already parked
    --_used;
    // Remove drops the item and its subscriptions, so a parked view neither keeps the item alive
    // nor reacts to its changes.
    view.Remove();
    view.IsCached = true;
    view.OnPutToPool();
    engine::ui::Element& element = view.GetElement();
    element.SetActive(false);
    element.SetParent(*_container);
    _free.push_back(element.Id());
}

void ConnectWorkSlots(std::vector<engine::Connection>& into,
                      std::initializer_list<SelectedItemViewer*> inputs, ItemViewer* result,
                      BaseBackpackViewer& grid, WorkSlotHandlers handlers) {
    for (SelectedItemViewer* slot : inputs) {
        // Each input gets its own copy of the handler, so it must not be moved from inside the
        // loop; null entries are skipped.
        if (slot) into.push_back(slot->OnSelect.Subscribe(handlers.inputSelected));
    }
    if (result)
        into.push_back(
            result->OnItemClick.Subscribe([clicked = handlers.resultClicked](ItemViewer&) { clicked(); }));
    // The two grid handlers are used just once, so they can be moved out of the by-value
    // parameter. The caller keeps all the connections in `into`.
    into.push_back(grid.OnItemClick.Subscribe(std::move(handlers.gridItemClicked)));
    into.push_back(grid.OnItemHoldFinish.Subscribe(std::move(handlers.gridItemHoldFinished)));
}

}  // namespace vm
