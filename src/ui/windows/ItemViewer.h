#pragma once

#include "core/pool/ObjectPool.h"
#include "engine/ui/Component.h"
#include "engine/ui/Signal.h"
#include "gameplay/items/Item.h"

namespace engine::ui {
class Image;
class RawImage;
class Text;
class Toggle;
}  // namespace engine::ui

namespace vm {

class ItemViewerPool;

/// The view of one item slot: icon, stack count, durability bar, an optional background and an
/// optional hold-progress fill. It turns a finger into a click (a release within 0.25 s, or any
/// release while holding is off) or a hold that ends with a fraction of 0 to 1: the seconds held
/// beyond 0.25 s, or 1 once a full second more has passed while the finger is still down. A drag
/// cancels the hold and goes on to the scroll view above. It follows its item's count and
/// durability. Pooled by `ItemViewerPool`, which calls its pool hooks and keeps its `IsCached`; lives
/// on a slot element. Main thread only.
class ItemViewer final : public engine::ui::Cloneable<ItemViewer>, public IPoolable {
  public:
    static constexpr float HOLD_DURATION = 0.25f;

    /// Shows the item (nothing of the display changes for none) and enables holding again.
    void Init(ItemPtr item);
    /// Empties the slot.
    void Remove();
    void SetCount(int count, bool showOne);
    void ShowCount(bool show);
    void UpdateDurability(bool display);
    void SetIconAlpha(float alpha);
    float IconAlpha() const;
    void EnableBackground(bool enable);
    void SetFilledPossibility(bool canBeFilled) { _canBeFilled = canBeFilled; }
    void EnableLongClick() { _longClickEnabled = true; }
    void DisableLongClick() { _longClickEnabled = false; }
    /// Stops following the item's changes.
    void DetachEvents();
    /// Back to its pool, parked and inactive.
    void Dispose();
    /// Handed out by the pool: active again.
    void OnGetFromPool() override;

    const ItemPtr& Item() const { return _item; }
    int Count() const { return _count; }
    bool IsEmpty() const { return _isEmpty; }
    bool IsHolding() const { return _holdCor; }

    engine::ui::Signal<ItemViewer&> OnItemClick;
    engine::ui::Signal<ItemViewer&, float> OnHoldFinished;

    // The slot's parts, found by name under its element: "Background", "Icon", "Count",
    // "Durability" (with "Durability/Bar"), "Fill".
    void OnAttach() override;
    void Remap(const std::unordered_map<const engine::ui::Element*, engine::ui::Element*>& copies) override;
    bool HandlesPress() const override { return true; }
    bool HandlesDrag() const override { return true; }
    bool IsRaycastTarget() const override { return true; }
    void OnPointerDown(const engine::ui::PointerEvent& e) override;
    void OnPointerUp(const engine::ui::PointerEvent& e) override;
    void OnBeginDrag(const engine::ui::PointerEvent& e) override;
    void OnDrag(const engine::ui::PointerEvent& e) override;
    void OnEndDrag(const engine::ui::PointerEvent& e) override;
    void Update(float seconds) override;

  private:
    friend class ItemViewerPool;
    void ResetHold();
    engine::ui::Component* ScrollAbove() const;

    engine::ui::Element* _background = nullptr;
    engine::ui::RawImage* _icon = nullptr;
    engine::ui::Text* _countText = nullptr;
    engine::ui::Element* _durability = nullptr;
    engine::ui::Image* _durabilityBar = nullptr;
    engine::ui::Image* _filledBack = nullptr;

    ItemPtr _item;
    engine::ui::WidgetConnection _countChanged;
    engine::ui::WidgetConnection _durabilityChanged;
    ItemViewerPool* _pool = nullptr;
    double _now = 1000;     // this view's clock in seconds; far from the 0 that marks no press
    double _pressTime = 0;  // 0 after a reset
    float _holdTime = 0;
    int _count = 0;
    bool _holdCor = false;  // the hold timer runs: this view's per-frame step counts the hold
    bool _canBeFilled = false;
    bool _enableBackground = false;
    bool _isDragging = false;
    bool _longClickEnabled = true;
    bool _showCount = true;
    bool _isEmpty = true;
};

/// The share of a stack of `count` that a hold of `fraction` (above 0, at most 1) moves: at least one,
/// at most a full stack of the kind.
int HoldCount(int count, float fraction, int maxStack);
/// Room left on a slot's stack for more of the item: none for another kind or variant.
int StackRoom(const Item& incoming, const Item& slot);

/// A slot view with a selection toggle, usually in a toggle group: hotbar, furnace, anvil,
/// enchanting, armour and shop slots. A tap on the slot selects it, or re-selects it when it is
/// already on; a group never ends up with nothing selected unless AllowDeselection is set. Lives on
/// the slot's element beside its ItemViewer and Toggle. Main thread only.
class SelectedItemViewer : public engine::ui::Cloneable<SelectedItemViewer> {
  public:
    static inline bool AllowDeselection = false;

    void Init(ItemPtr item);
    void Remove();
    void EnableLongClick();
    void DisableLongClick();
    virtual void RaiseItemSelected() { OnSelect.Raise(*this); }

    ItemViewer* GetItemViewer() const { return _item; }
    engine::ui::Toggle* Toggle() const { return _toggle; }
    int SlotId = 0;

    engine::ui::Signal<SelectedItemViewer&> OnSelect;

    void OnAttach() override;
    void Remap(const std::unordered_map<const engine::ui::Element*, engine::ui::Element*>& copies) override;

  private:
    void Connect();
    ItemViewer* _item = nullptr;
    engine::ui::Toggle* _toggle = nullptr;
    engine::ui::WidgetConnection _clicked;
    engine::ui::WidgetConnection _toggled;
};

/// A selectable worn-armour slot that knows which kind of piece it takes.
class SelectedArmorSlot final : public SelectedItemViewer {
  public:
    ArmorType Type() const { return _type; }
    void SetType(ArmorType type) { _type = type; }

  private:
    ArmorType _type = ArmorType::None;
};

}  // namespace vm
