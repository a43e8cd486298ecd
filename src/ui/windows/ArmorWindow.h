#pragma once

#include "engine/base/Event.h"
#include "gameplay/items/Item.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace engine::ui {
class Element;
}

namespace vm {

class Armor;
class ArmorViewer;
class ItemViewer;
class ItemViewerPool;
class LocalPlayer;
class PlayerHUD;

/// The four worn pieces: 0 boots, 1 leggings, 2 chestplate, 3 helmet. A tap on a worn piece asks
/// to take it off. Lives in the armour panel's layout; main thread only.
class ArmorSlots {
  public:
    explicit ArmorSlots(engine::ui::Element* root);
    void Show(Armor& armor);
    void UpdateSlots();
    void Hide();
    /// The slot of an armour kind; -1 for what is no armour.
    static int GetSlotByType(const Item& item);
    ItemViewer* Slot(int index) const { return _armorSlots[static_cast<std::size_t>(index)]; }

    engine::Event<ItemViewer&> OnArmorTakeOff;

  private:
    std::array<ItemViewer*, 4> _armorSlots{};
    std::array<engine::Connection, 4> _taps;
    Armor* _armor = nullptr;
};

/// The armour tab of the inventory: the worn pieces, a picture of the player, and the armour
/// pieces in the backpack. A tap on a backpack piece puts it on, a tap on a worn one takes it off;
/// the player's armour moves the pieces between backpack and body. Every armour change while shown
/// refreshes the slots. Lives in the inventory's layout; main thread only.
class ArmorWindow {
  public:
    ArmorWindow(engine::ui::Element* root, ItemViewerPool& pool, PlayerHUD& hud);
    ~ArmorWindow();
    ArmorWindow(const ArmorWindow&) = delete;
    ArmorWindow& operator=(const ArmorWindow&) = delete;

    void Init(LocalPlayer& player);
    void Show();
    void Hide();
    bool IsShown() const { return _shown; }
    ArmorSlots& GetArmorSlots() { return *_armorSlots; }
    ArmorViewer& GetArmorViewer() { return *_armorViewer; }
    /// The avatar the picture shows ("Man00", "Woman00"); empty before the first showing.
    const std::string& Look() const { return _look; }

  private:
    void OnItemClicked(ItemViewer& view);
    void OnArmorTakedOff(ItemViewer& slot);
    void SetPlayerImage();

    engine::ui::Element* _root;
    PlayerHUD& _hud;
    std::unique_ptr<ArmorViewer> _armorViewer;
    std::unique_ptr<ArmorSlots> _armorSlots;
    engine::ui::Element* _armorImage = nullptr;
    std::string _look;  // the avatar the picture shows, so a change of character redraws it
    LocalPlayer* _player = nullptr;
    bool _shown = false;
    std::vector<engine::Connection> _whileShown;
};

}  // namespace vm
