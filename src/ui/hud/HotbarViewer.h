#pragma once

#include "engine/base/Event.h"
#include "gameplay/items/Item.h"
#include "players/model/Hotbar.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace engine {
class Input;
}
namespace engine::ui {
class Element;
}

namespace vm {

class SpriteManager;

/// The local player's eight quick slots at the foot of the screen. Each slot shows its stack's icon, its
/// count (in creative only once a window asks for counts) and a worn tool's wear; the slot in hand wears
/// the selected frame. A tap chooses the slot as the finger lifts, and the stack chosen is named on the
/// alert line; a press longer than the hold delay fills the slot from its foot and, when the finger
/// lifts or the hold runs its course, hands the stack and the share held to `OnHoldFinish`; a finger that
/// drags from the slot does neither. It mirrors the
/// player's hotbar through its events. Main thread only.
class HotbarViewer {
  public:
    /// A press on a slot longer than this is a hold; the seconds held beyond it are the share of the
    /// stack it drops, all of it once they reach one.
    static constexpr float kSlotHoldDelay = 0.25f;
    /// The slots' buttons, slot 0 first, under the hotbar element.
    static constexpr const char* kSlotButtons[Hotbar::kSlots] = {"HotbarSlot1", "HotbarSlot2", "HotbarSlot3",
                                                                 "HotbarSlot4", "HotbarSlot5", "HotbarSlot6",
                                                                 "HotbarSlot7", "HotbarSlot8"};

    /// The item icons of the game being played, asked for at each redraw; null while there are none.
    using IconSource = std::function<const SpriteManager*()>;

    /// `controls` answers the layout that holds the "Hotbar" element, or null while none is shown.
    HotbarViewer(Hotbar& hotbar, std::function<engine::ui::Element*()> controls, IconSource icons);
    HotbarViewer(const HotbarViewer&) = delete;
    HotbarViewer& operator=(const HotbarViewer&) = delete;

    /// Follows the hotbar and the fingers on `input`. `showCounts` is whether the slots show stack counts
    /// from the start (not in creative). `alert` names a chosen stack on the alert line.
    void Init(engine::Input& input, bool showCounts, std::function<void(const Item&)> alert);

    void Show();
    void Hide();
    /// Shows a hidden hotbar or hides a shown one to match `shown`.
    void SetState(bool shown);
    void Trigger() { SetState(!IsOpen()); }
    bool IsOpen() const;

    /// Holds drop from the stack; the inventory turns them off while it is open.
    void EnableLongClick() { _longClick = true; }
    void DisableLongClick() { _longClick = false; }
    /// The backpack slot of the stack in a hotbar slot; -1 for a slot outside the hotbar or an empty one.
    int GetSlotItem(int slot) const;

    /// Once a frame at engine time `now`: runs the holds and redraws the slots that changed.
    void Update(double now);

    /// A slot was chosen: its stack is named on the alert line, and the host of a multiplayer game hears
    /// which slot the hand holds.
    void OnSelected(const ItemPtr& item, int slot);

    /// A hold on a slot ended: the slot's stack and the seconds held past the delay (1 for a full hold).
    engine::Event<const ItemPtr&, float> OnHoldFinish;

  private:
    struct SlotPress {
        int slot = 0;
        double pressedAt = 0;
        bool done = false;  // the hold ran its full course while the finger stayed
    };
    engine::ui::Element* SlotElement(int slot) const;
    void FollowHolds();
    void ShowSlots();
    void Redraw() { _shownSlots.fill(~0ull); }

    Hotbar& _hotbar;
    std::function<engine::ui::Element*()> _controls;
    IconSource _icons;
    std::function<void(const Item&)> _alert;
    std::vector<engine::Connection> _connections;
    std::map<int, SlotPress> _slotFingers;  // by the finger that pressed the slot
    double _now = 0;
    bool _longClick = true;
    bool _showCount = true;
    bool _showWear = true;  // creative hides wear once the inventory closes
    int _shownSlot = -1;
    std::array<std::uint64_t, Hotbar::kSlots> _shownSlots{};
    std::array<int, Hotbar::kSlots> _shownWear{};  // thousandths left of a worn tool, -1 for none
};

}  // namespace vm
