#pragma once

#include "engine/base/Event.h"
#include "gameplay/items/Item.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Camera;
class SceneObject;
class Texture;
}  // namespace engine

namespace engine::ui {
class Element;
}

namespace vm {

class Armor;
class ArmorViewer;
class ItemViewer;
class ItemViewerPool;
class PlayerClient;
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
    /// A worn slot was tapped.
    void OnTakeOff(ItemViewer& slot);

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

    void Init(PlayerClient& player);
    void Show();
    void Hide();
    bool IsShown() const { return _shown; }
    ArmorSlots& GetArmorSlots() { return *_armorSlots; }
    ArmorViewer& GetArmorViewer() { return *_armorViewer; }
    /// The avatar the picture shows ("Man00", "Woman00"); empty before the first showing.
    const std::string& Look() const { return _look; }
    /// The armour model the picture shows in a slot (0 boots to 3 helmet); empty for none.
    const std::string& PictureArmour(int slot) const {
        return _pictureArmour[static_cast<std::size_t>(slot)];
    }

  private:
    void OnItemClicked(ItemViewer& view);
    void OnArmorTakedOff(ItemViewer& slot);
    /// Any armour change while shown: the slots and the picture again.
    void OnArmorEquiped(const ItemPtr& oldPiece, const ItemPtr& newPiece, bool fromSave, bool send);
    /// The backpack's armour pieces, in backpack order.
    std::vector<ItemPtr> GetArmor() const;
    void SetPlayerImage();
    /// Builds the posed avatar for `look` and the worn pieces, unless it already stands so.
    void PosePicture(const std::string& look);

    engine::ui::Element* _root;
    PlayerHUD& _hud;
    std::unique_ptr<ArmorViewer> _armorViewer;
    std::unique_ptr<ArmorSlots> _armorSlots;
    engine::ui::Element* _armorImage = nullptr;
    std::string _look;  // the avatar the picture shows, so a change of character redraws it
    // The picture is the avatar built once more, far below the world on a layer that only its own
    // camera draws, and taken into a render target whenever the look or a worn piece changes.
    engine::SceneObject* _picture = nullptr;
    engine::SceneObject* _pictureBody = nullptr;
    std::array<engine::SceneObject*, 4> _picturePieces{};
    std::array<std::string, 4> _pictureArmour;
    std::unique_ptr<engine::Camera> _pictureCamera;
    std::shared_ptr<engine::Texture> _rt;  // what the picture camera draws into, made on first use
    PlayerClient* _player = nullptr;
    bool _shown = false;
    std::vector<engine::Connection> _whileShown;
};

}  // namespace vm
