#include "ui/windows/ArmorWindow.h"

#include "core/services/ServiceLocator.h"
#include "core/settings/GameSettings.h"
#include "engine/render/Texture.h"
#include "engine/ui/Element.h"
#include "engine/ui/Graphics.h"
#include "players/Armor.h"
#include "players/Backpack.h"
#include "players/LocalPlayer.h"
#include "ui/hud/PlayerHUD.h"
#include "ui/windows/BackpackViewers.h"
#include "ui/windows/ItemViewer.h"
#include "ui/windows/ItemViewerPool.h"

#include <string>

namespace vm {

// ---- ArmorSlots ----

ArmorSlots::ArmorSlots(engine::ui::Element* root) {
    if (!root) return;
    // Shown from the head down; numbered as the armour container numbers them.
    for (int index = 3; index >= 0; --index) {
        ItemViewer& slot = CreateItemSlot(*root, ("ArmorSlot" + std::to_string(index)).c_str());
        slot.GetElement().SetSizeDelta({88, 88});
        slot.EnableBackground(true);
        slot.DisableLongClick();
        _armorSlots[static_cast<std::size_t>(index)] = &slot;
    }
}

int ArmorSlots::GetSlotByType(const Item& item) {
    switch (item.ItemProperties().Armor().ArmorType) {
        case ArmorType::Helmet:
            return 3;
        case ArmorType::Chestplate:
            return 2;
        case ArmorType::Leggings:
            return 1;
        case ArmorType::Boots:
            return 0;
        default:
            return -1;
    }
}

void ArmorSlots::Show(Armor& armor) {
    _armor = &armor;
    UpdateSlots();
}

void ArmorSlots::UpdateSlots() {
    for (std::size_t i = 0; i < _armorSlots.size(); ++i) {
        ItemViewer* slot = _armorSlots[i];
        if (!slot) continue;
        const ItemPtr worn = _armor ? _armor->ArmorItems()[i] : nullptr;
        if (worn) {
            slot->Init(worn);
            slot->DisableLongClick();
            _taps[i] = slot->OnItemClick.Subscribe([this](ItemViewer& v) { OnArmorTakeOff.Raise(v); });
        } else {
            slot->Remove();
        }
    }
}

void ArmorSlots::Hide() {
    for (auto& tap : _taps) tap.Disconnect();
}

// ---- ArmorWindow ----

ArmorWindow::ArmorWindow(engine::ui::Element* root, ItemViewerPool& pool, PlayerHUD& hud)
    : _root(root), _hud(hud) {
    _armorViewer = std::make_unique<ArmorViewer>(root ? root->Find("ArmorGrid") : nullptr, pool);
    _armorSlots = std::make_unique<ArmorSlots>(root ? root->Find("ArmorSlots") : nullptr);
    if (root) _armorImage = root->Find("ArmorImage");
}

ArmorWindow::~ArmorWindow() = default;

void ArmorWindow::Init(LocalPlayer& player) {
    _player = &player;
}

void ArmorWindow::Show() {
    if (!_player) return;
    SetPlayerImage();
    if (_root) _root->SetActive(true);
    _shown = true;
    std::vector<ItemPtr> pieces;
    for (const ItemPtr& item : _player->Backpack().GetItems()) {
        if (ArmorViewer::IsArmor(*item)) pieces.push_back(item);
    }
    _armorViewer->Show(_player, _player->Backpack(), pieces);
    _whileShown.push_back(_armorViewer->OnItemClick.Subscribe([this](ItemViewer& v) { OnItemClicked(v); }));
    _armorSlots->Show(_player->Armor());
    _whileShown.push_back(
        _armorSlots->OnArmorTakeOff.Subscribe([this](ItemViewer& v) { OnArmorTakedOff(v); }));
    _whileShown.push_back(
        _player->Armor().OnArmorEquip.Subscribe([this](const ItemPtr&, const ItemPtr&, bool, bool) {
            _armorSlots->UpdateSlots();
            SetPlayerImage();
        }));
    if (_player->IsCreative()) _player->Hotbar().RaiseOnShowStackCounts(true);
}

void ArmorWindow::Hide() {
    if (_root) _root->SetActive(false);
    _whileShown.clear();
    if (_shown) _armorViewer->Hide();
    _armorSlots->Hide();
    if (_shown && _player && _player->IsCreative()) _player->Hotbar().RaiseOnShowStackCounts(false);
    _shown = false;
}

void ArmorWindow::OnItemClicked(ItemViewer& view) {
    if (!view.Item() || !_player) return;
    const ItemPtr piece = view.Item();
    _hud.ShowAlert(nullptr, *piece);
    _player->Armor().EquipArmor(piece.get(), false, true);
}

void ArmorWindow::OnArmorTakedOff(ItemViewer& slot) {
    if (!slot.Item() || !_player) return;
    const ItemPtr copy = slot.Item()->Clone();
    _player->Armor().Disarm(copy.get(), true);
}

void ArmorWindow::SetPlayerImage() {
    // The picture is the player's look as drawn for the character choice; worn pieces are not
    // drawn on it.
    auto* picture = _armorImage ? _armorImage->GetComponent<engine::ui::RawImage>() : nullptr;
    if (!picture) return;
    picture->SetRaycastTarget(false);
    ServiceLocatorInstance* services = ServiceLocator::Instance();
    if (!services) return;
    GameSettings* settings = services->GameSettings();
    // Gender 1 is the man, as for the body the world draws.
    const std::string look = !settings || settings->Gender() == 1 ? "Man00" : "Woman00";
    if (look == _look && picture->GetTexture()) return;
    const auto path = services->StreamingAssetsPath() / "models" / (look + "_preview.png");
    if (auto texture = engine::Texture::Load(path.string())) {
        picture->SetTexture(std::move(texture));
        _look = look;
    }
}

}  // namespace vm
