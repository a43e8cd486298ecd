#pragma once

#include "engine/base/Event.h"
#include "gameplay/items/Item.h"
#include "players/model/Hotbar.h"

#include <functional>
#include <string>
#include <vector>

namespace engine::ui {
class Element;
class ToggleGroup;
}  // namespace engine::ui

namespace vm {

class SelectedItemViewer;
class ItemViewer;

/// The local player's eight quick slots at the foot of the screen, one selectable slot view each, all
/// under one toggle group on the hotbar element. Each slot shows its stack's icon, its count (in creative
/// only once a window asks for counts) and a worn tool's wear; the slot in hand wears the selected
/// frame. A tap chooses the slot as the finger lifts, and the stack chosen is named on the alert line; a
/// press longer than the slot's hold delay fills the slot from its foot and, when the finger lifts or
/// the hold runs its course, hands the stack and the share held to `OnHoldFinish`; a finger that drags
/// from the slot does neither. It mirrors the player's hotbar through its events. Main thread only.
class HotbarViewer {
  public:
    /// The slots' elements, slot 0 first, under the hotbar element.
    static constexpr const char* kSlotButtons[Hotbar::kSlots] = {"HotbarSlot1", "HotbarSlot2", "HotbarSlot3",
                                                                 "HotbarSlot4", "HotbarSlot5", "HotbarSlot6",
                                                                 "HotbarSlot7", "HotbarSlot8"};

    /// How the viewer names a stack on the alert line: the plain text form, and the item form with the
    /// stack's enchantments.
    struct Alerts {
        std::function<void(const std::string&)> Text;
        std::function<void(const Item&)> Item;
    };

    /// `controls` answers the layout that holds the "Hotbar" element, or null while none is shown.
    HotbarViewer(Hotbar& hotbar, std::function<engine::ui::Element*()> controls);
    HotbarViewer(const HotbarViewer&) = delete;
    HotbarViewer& operator=(const HotbarViewer&) = delete;
    ~HotbarViewer();

    /// Makes the eight slots under the hotbar element and follows the hotbar. `survival` is whether the
    /// slots show stack counts from the start. Slot 0 is chosen at once, unless the hotbar already holds
    /// a choice of its own (a player record read before the slots were made), which it keeps.
    void Init(bool survival, Alerts alerts);
    /// Stops following the hotbar and forgets the slots, which go with their layout.
    void Detach();

    void Show();
    void Hide();
    /// Shows a hidden hotbar or hides a shown one to match `shown`.
    void SetState(bool shown);
    void Trigger() { SetState(!IsOpen()); }
    bool IsOpen() const;

    /// Holds drop from the stack; the inventory turns them off while it is open.
    void EnableLongClick();
    void DisableLongClick();
    /// The backpack slot of the stack in a hotbar slot; -1 for a slot outside the hotbar or an empty one.
    int GetSlotItem(int slot) const;

    const std::vector<SelectedItemViewer*>& HotbarItemViewers() const { return _hotbarItemViewers; }

    /// A hold on a slot ended: the slot's stack and the seconds held past the delay (1 for a full hold).
    engine::Event<const ItemPtr&, float> OnHoldFinish;

  private:
    engine::ui::Element* HotbarElement() const;
    SelectedItemViewer* SlotView(int slot) const;
    void OnItemSelect(SelectedItemViewer& view);
    void OnItemChange(int slot);
    void OnItemInitialize(const ItemPtr& item, int slot, bool selected);
    void OnItemRemove(int slot);
    void OnItemSelected(const ItemPtr& item, int slot);
    void OnShowStackCounts(bool show);
    void OnShowDurability(bool show);
    void DeselectAll();

    Hotbar& _hotbar;
    std::function<engine::ui::Element*()> _controls;
    Alerts _alerts;
    std::vector<engine::Connection> _connections;
    std::vector<engine::Connection> _slotConnections;  // to the slot views, which go with their layout
    std::vector<SelectedItemViewer*> _hotbarItemViewers;
    engine::ui::ToggleGroup* _toggleGroup = nullptr;
    bool _showCount = true;
    bool _longClick = true;  // off while the inventory is open, also for stacks shown meanwhile
};

}  // namespace vm
