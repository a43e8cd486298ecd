/*
 * Runs the armour tab: the worn slots, a grid of the backpack's armour pieces and a still picture
 * of the player. A tap asks the player's Armor to equip or disarm; its OnArmorEquip event then
 * leads back here, where the slots are read again and the picture is redrawn. Init() has to come
 * before Show(), which returns at once without a player, and what Show() subscribes to lasts until
 * Hide(). The picture is a second avatar, rendered on demand into one texture and rebuilt only
 * where the look or a worn model has changed.
 */
#include "ui/windows/ArmorWindow.h"

#include "core/helpers/Conversions.h"
#include "core/services/ServiceLocator.h"
#include "core/settings/GameSettings.h"
#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Element.h"
#include "engine/ui/Graphics.h"
#include "players/PlayerClient.h"
#include "players/control/CameraController.h"
#include "players/model/Armor.h"
#include "players/model/ArmorEquip.h"
#include "players/model/Backpack.h"
#include "players/view/PlayerGo.h"
#include "ui/hud/PlayerHUD.h"
#include "ui/windows/BackpackViewers.h"
#include "ui/windows/ItemViewer.h"
#include "ui/windows/ItemViewerPool.h"

#include <glm/gtc/quaternion.hpp>

#include <string>

namespace vm {

namespace {
// The picture: pixels of the render target (twice the panel's size, so it stays sharp on large
// screens), where the posed body stands below the player (far below any world, out of every other
// view), and the
// camera's distance, height and vertical angle, which frame a body of two blocks with its helmet.
constexpr glm::ivec2 kPictureSize{418, 748};
constexpr glm::vec3 kPicturePlace{0, -1000, 0};
constexpr float kPictureDistance = 4.2f;
constexpr float kPictureEyeHeight = 0.95f;
// At distance 4.2 an angle of 34 degrees covers 2 * 4.2 * tan(17 degrees), about 2.57 units of
// height. With the eye at 0.95 that runs from about -0.33 to 2.23, so a change to one of these
// numbers needs the other two checked.
constexpr float kPictureFieldOfView = 34.0f;
}  // namespace

// ---- ArmorSlots ----

ArmorSlots::ArmorSlots(engine::ui::Element* root) {
    if (!root) return;
    // Shown from the head down; numbered as the armour container numbers them.
    for (int index = 3; index >= 0; --index) {
        // The number in the layout name is also the array index, so ArmorSlot3 lands in
        // _armorSlots[3]; counting down affects only the order of creation.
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
            // The new connection takes the place of the slot's earlier one. A slot emptied below
            // keeps its connection, and ArmorWindow ignores a tap on a slot without an item.
            _taps[i] = slot->OnItemClick.Subscribe([this](ItemViewer& v) { OnTakeOff(v); });
        } else {
            slot->Remove();
        }
    }
}

void ArmorSlots::OnTakeOff(ItemViewer& slot) {
    OnArmorTakeOff.Raise(slot);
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

ArmorWindow::~ArmorWindow() = default;  // the posed body goes with the player's object

void ArmorWindow::Init(PlayerClient& player) {
    _player = &player;
}

std::vector<ItemPtr> ArmorWindow::GetArmor() const {
    std::vector<ItemPtr> pieces;
    for (const ItemPtr& item : _player->Backpack().GetItems()) {
        if (ArmorViewer::IsArmor(*item)) pieces.push_back(item);
    }
    return pieces;
}

void ArmorWindow::OnArmorEquiped(const ItemPtr& /*oldPiece*/, const ItemPtr& /*newPiece*/, bool /*fromSave*/,
                                 bool /*send*/) {
    _armorSlots->UpdateSlots();
    SetPlayerImage();
}

void ArmorWindow::Show() {
    if (!_player) return;
    SetPlayerImage();
    if (_root) _root->SetActive(true);
    _shown = true;
    _armorViewer->Show(_player, _player->Backpack(), GetArmor());
    // Connections are appended on every Show() and dropped only by Hide(), so the two calls must
    // alternate, or one tap would be handled twice.
    _whileShown.push_back(_armorViewer->OnItemClick.Subscribe([this](ItemViewer& v) { OnItemClicked(v); }));
    _armorSlots->Show(_player->Armor());
    _whileShown.push_back(
        _armorSlots->OnArmorTakeOff.Subscribe([this](ItemViewer& v) { OnArmorTakedOff(v); }));
    _whileShown.push_back(_player->Armor().OnArmorEquip.Subscribe(
        [this](const ItemPtr& oldPiece, const ItemPtr& newPiece, bool fromSave, bool send) {
            OnArmorEquiped(oldPiece, newPiece, fromSave, send);
        }));
    if (_player->IsCreative()) _player->Hotbar().RaiseOnShowStackCounts(true);
}

// May be called when nothing is shown: _shown keeps the viewer's Hide() and the hotbar notice from
// running without a matching Show().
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
    // Holds the piece for the whole call. When equipping takes it out of the backpack, the grid's
    // OnItemRemoved() empties and disposes this very view, so `view` must not be used after
    // EquipArmor().
    const ItemPtr piece = view.Item();
    _hud.ShowAlert(nullptr, *piece);
    _player->Armor().EquipArmor(piece.get(), ArmorEquip::kChanged, ArmorEquip::kSent);
}

void ArmorWindow::OnArmorTakedOff(ItemViewer& slot) {
    if (!slot.Item() || !_player) return;
    // Disarm() gets a clone that lives until the call returns, whatever a refresh of the slots
    // does meanwhile to the slot's own item.
    const ItemPtr copy = slot.Item()->Clone();
    _player->Armor().Disarm(copy.get(), true);
}

void ArmorWindow::SetPlayerImage() {
    auto* picture = _armorImage ? _armorImage->GetComponent<engine::ui::RawImage>() : nullptr;
    if (!picture || !_player) return;
    picture->SetRaycastTarget(false);
    IServiceLocator* services = ServiceLocator::Instance();
    GameSettings* settings = services ? services->GameSettings() : nullptr;
    // Gender 1 is the man, as for the body the world draws.
    const std::string look = !settings || settings->Gender() == 1 ? "Man00" : "Woman00";
    engine::Engine* engine = _player->GetStage().GetEngine();
    if (!engine) return;
    // Camera and texture are made once, on the first call that gets this far; later calls only
    // pose the body and render again.
    if (!_pictureCamera) {
        const engine::LayerMask layer = engine::LayerBit(static_cast<int>(LayerType::Portrait));
        _rt = engine::Texture::CreateRenderTarget("ArmourPicture", kPictureSize.x, kPictureSize.y);
        _pictureCamera = std::make_unique<engine::Camera>(engine->GetRenderScene());
        // Left disabled, because RenderOnce() below draws the picture by hand whenever this method
        // runs.
        _pictureCamera->SetEnabled(false);
        _pictureCamera->SetTarget(_rt);
        _pictureCamera->SetCullingMask(layer);
        _pictureCamera->SetClear(engine::ClearMode::Color);
        _pictureCamera->SetBackground(engine::Color(0, 0, 0, 0));
        _pictureCamera->SetFieldOfView(kPictureFieldOfView);
        _pictureCamera->SetClipPlanes(0.5f, 10.0f);
        // The main camera loses the portrait bit and keeps its other layers, so the posed copy
        // cannot turn up in the world view.
        if (CameraController* main = _player->CameraController())
            main->View().SetCullingMask(main->View().CullingMask() & ~layer);
    }
    // Has to run first: it creates _picture, which the next lines dereference.
    PosePicture(look);
    // In front of the body, which faces +z as the avatar does at yaw 0, at its middle, looking back.
    const engine::Transform& stand = _picture->GetTransform();
    // Both values are worked out in the stand's own frame, so the picture shows the front
    // whichever way the player's object is turned.
    _pictureCamera->SetPose(stand.TransformPoint(glm::vec3(0, kPictureEyeHeight, kPictureDistance)),
                            stand.Rotation() * glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));
    _pictureCamera->RenderOnce();
    picture->SetTexture(_rt);
}

void ArmorWindow::PosePicture(const std::string& look) {
    engine::Stage& stage = _player->GetStage();
    engine::Engine& engine = *stage.GetEngine();
    const auto models = engine.GetResources().Root() / "models";
    std::shared_ptr<engine::Material> material;
    if (!_picture) {
        // Under the player, so that it goes with the player's object.
        _picture = &stage.CreateObject("ArmourPicture", &_player->Object());
        _picture->SetLayer(static_cast<int>(LayerType::Portrait));
        _picture->GetTransform().SetLocalPosition(kPicturePlace);
    }
    // On the first call there is no body yet, so one is built; a build that gave null is tried
    // again next time.
    if (look != _look || !_pictureBody) {
        if (_pictureBody) stage.Destroy(*_pictureBody);
        _pictureBody = BuildAvatarModel(stage, *_picture, engine.GetRenderScene(), models,
                                        look == "Man00" ? "Man" : "Woman", material, nullptr);
        if (material) material->SetColor(engine::Color(1, 1, 1, 1));  // lit fully, whatever the hour
        _look = look;
    }
    const auto& worn = _player->Armor().ArmorItems();
    for (std::size_t slot = 0; slot < _picturePieces.size() && slot < worn.size(); ++slot) {
        const std::string name = ArmourModelName(worn[slot].get(), static_cast<int>(slot));
        // Skipped when the model name is unchanged and is either empty or already built: the same
        // helmet keeps its object in slot 3, while an unchanged name with a null piece is built
        // again.
        if (name == _pictureArmour[slot] && (name.empty() || _picturePieces[slot])) continue;
        if (_picturePieces[slot]) stage.Destroy(*_picturePieces[slot]);
        // Cleared before the `continue` below, so a slot that becomes empty keeps no pointer to
        // the destroyed object.
        _picturePieces[slot] = nullptr;
        _pictureArmour[slot] = name;
        if (name.empty()) continue;
        _picturePieces[slot] =
            BuildAvatarModel(stage, *_picture, engine.GetRenderScene(), models, name, material, nullptr);
        if (material) material->SetColor(engine::Color(1, 1, 1, 1));
    }
}

}  // namespace vm
