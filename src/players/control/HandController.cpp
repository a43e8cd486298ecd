#include "players/control/HandController.h"

#include "players/model/SkinDatas.h"

#include "blocks/tiles/Tile.h"
#include "blocks/tiles/TileSet.h"
#include "core/helpers/Conversions.h"
#include "engine/Engine.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/JointedModel.h"
#include "engine/animation/ModelAssets.h"
#include "engine/base/Log.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "engine/scene/Transform.h"
#include "gameplay/building/BuildManager.h"
#include "players/PlayerClient.h"
#include "players/control/CameraController.h"
#include "players/control/PlayerController.h"
#include "players/view/PlayerGo.h"
#include "world/World.h"
#include "world/render/WorldObjects.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace vm {

namespace {

constexpr float kHandFieldOfView = 60.0f;  // the arm keeps its size whatever the view's angle
constexpr float kHandFarClip = 6.0f;
/// The arm reaches ahead, a little inward and up, as if held ready.
const glm::vec3 kArmEuler{-16.0f, -14.0f, 0.0f};

/// The bow in the first-person hand: upright, tilted a little inward, its string toward the eye.
const glm::vec3 kBowPosition{0.0f, 0.1f, 0.12f};
const glm::vec3 kBowEuler{0.0f, 0.0f, -18.0f};
constexpr float kBowScale = 0.55f;

/// The flames stand this far ahead of the eye, low at both sides of the view.
constexpr float kFireDistance = 0.3f;
constexpr float kFireSize = 0.17f;

}  // namespace

HandController::HandController(PlayerClient& player, engine::RenderScene& scene, engine::Camera& main,
                               std::filesystem::path models, int gender)
    : _player(player),
      _scene(scene),
      _main(main),
      _camera(scene),
      _models(std::move(models)),
      _isMan(gender == 1) {
    const engine::LayerMask hand = engine::LayerBit(static_cast<int>(LayerType::Hand));
    _camera.SetEnabled(false);
    _camera.SetDepth(main.Depth() + 1);
    _camera.SetClear(engine::ClearMode::DepthOnly);
    _camera.SetCullingMask(hand);
    _camera.SetClipPlanes(0.02f, kHandFarClip);
    _camera.SetFieldOfView(kHandFieldOfView);
    main.SetCullingMask(main.CullingMask() & ~hand);
}

void HandController::OnCreate() {
    if (vm::CameraController* rig = _player.CameraController()) {
        _bobbingHeard =
            rig->OnBoggingAmountChanged.Subscribe([this](float amount) { OnBoggingAmountChanged(amount); });
    }
    const std::string name = _isMan ? "ArmMan" : "ArmWoman";
    const engine::ModelAssets& arm = engine::LoadModelAssets(_models, name);
    if (!arm.model) return;
    Object().SetLayer(static_cast<int>(LayerType::Hand));
    _arm = &GetStage().CreateObject(name, &Object());
    _arm->GetTransform().SetLocalEulerAngles(kArmEuler);
    _arm->GetTransform().SetLocalScale(glm::vec3(kArmScale));
    // The arm wears the sleeve and skin of the look chosen in the menu.
    engine::Engine* owner = GetStage().GetEngine();
    auto look = SkinDatas::WornTexture(_models, owner ? owner->GetSettings() : nullptr, !_isMan, true);
    const WorldObjects* objects = WorldObjects::Current();
    const std::shared_ptr<engine::Material>* skin =
        objects ? &(_isMan ? objects->ManMaterial() : objects->GirlMaterial()) : nullptr;
    if (skin && *skin) {
        _material = (*skin)->Clone();
        if (look) _material->SetMainTexture(look);
    } else {
        _material = engine::Material::Create(engine::Shader::Find("Item"), look ? look : arm.texture);
        _material->SetCull(engine::CullMode::Back);
    }
    arm.model->Build(GetStage(), *_arm, _scene, _material);
    if (arm.controller) _handAnimator = &_arm->AddComponent<engine::Animator>(arm.controller);
    if (engine::SceneObject* holder = _arm->FindChild("Root/Arm/Hand/hand_holder"))
        _handItem =
            std::make_unique<HeldItemModel>(GetStage(), _scene, *holder, HeldItemModel::Holder::FirstPerson);
    if (engine::SceneObject* holder = _arm->FindChild("Root/Arm/Hand/hand_holder")) {
        _bow = &GetStage().CreateObject("Bow", holder);
        CreateBow();
    }
    _arm->SetLayerRecursively(static_cast<int>(LayerType::Hand));
    CreateFire();
    // The hand starts with what the player holds; from then on the player gives it each new item.
    SetItem(_player.ItemInHand());
}

void HandController::CreateBow() {
    const engine::ModelAssets& bow = engine::LoadModelAssets(_models, "Bow");
    if (!bow.model) {
        _bow = nullptr;
        return;
    }
    _bow->GetTransform().SetLocalPosition(kBowPosition);
    _bow->GetTransform().SetLocalEulerAngles(kBowEuler);
    _bow->GetTransform().SetLocalScale(glm::vec3(kBowScale));
    _bowMaterial = engine::Material::Create(WorldObjects::Shaders().HandItemOpaque, bow.texture);
    _bowMaterial->SetCull(engine::CullMode::Off);
    bow.model->Build(GetStage(), *_bow, _scene, _bowMaterial);
    if (bow.controller) _bowAnimator = &_bow->AddComponent<engine::Animator>(bow.controller);
    _arrow = _bow->FindChild("Root/Grip/String/arrow");
    if (_arrow) _arrow->SetActive(false);
    _bow->SetActive(false);
}

void HandController::CreateFire() {
    const World& world = _player.GetWorld();
    if (!world.DrawsChunklets()) return;  // no atlas without a screen
    // Two flames of the fire block's own tile, rising from the lower corners of the view.
    const Tile tile = TileSet::GetTiles(ItemId::Fire, 0, 0)[0];
    const float t = static_cast<float>(kAtlasTiles);
    const glm::vec2 low(tile.X / t, tile.Y / t);
    const glm::vec2 high = low + glm::vec2(1.0f / t);
    std::vector<glm::vec3> positions;
    std::vector<glm::vec2> uvs;
    std::vector<engine::Color32> colors;
    std::vector<std::uint32_t> indices;
    const float halfHeight = kFireDistance * std::tan(glm::radians(kHandFieldOfView / 2));
    for (const float side : {-1.0f, 1.0f}) {
        // Leaning a little toward the middle, as flames drawn by the wind of the fall.
        const glm::vec3 base(side * 0.19f - kShoulder.x, -halfHeight - 0.05f - kShoulder.y,
                             kFireDistance - kShoulder.z);
        const glm::vec3 across(kFireSize, 0, side * 0.06f);
        const glm::vec3 up(-side * 0.03f, kFireSize * 1.15f, 0);
        const std::uint32_t first = static_cast<std::uint32_t>(positions.size());
        positions.insert(positions.end(), {base - across * 0.5f, base + across * 0.5f,
                                           base + across * 0.5f + up, base - across * 0.5f + up});
        uvs.insert(uvs.end(), {low, {high.x, low.y}, high, {low.x, high.y}});
        colors.insert(colors.end(), 4, engine::Color32{255, 255, 255, 255});
        indices.insert(indices.end(), {first, first + 2, first + 1, first, first + 3, first + 2});
    }
    auto mesh = std::make_shared<engine::Mesh>("FireOverlay");
    mesh->SetPositions(positions);
    mesh->SetUvs(uvs);
    mesh->SetColors(colors);
    mesh->SetSubMeshCount(1);
    mesh->SetIndices(0, indices);
    mesh->RecalculateNormals();
    _fireMaterial = engine::Material::Create(WorldObjects::Shaders().FireSelf,
                                             world.Materials().ChunkletMaterial(0, false)->MainTexture());
    _fireMaterial->SetBlend(engine::BlendMode::Cutout);
    _fireMaterial->SetCutoff(0.5f);
    _fireMaterial->SetCull(engine::CullMode::Off);
    _fire = &GetStage().CreateObject("FireOverlay", &Object());
    auto& renderer = _fire->AddComponent<engine::MeshRenderer>(_scene);
    renderer.Drawable().SetMesh(mesh);
    renderer.Drawable().SetMaterials(_fireMaterial);
    _fire->SetLayer(static_cast<int>(LayerType::Hand));
    _fire->SetActive(false);
}

void HandController::Shooting(bool shoot) {
    if (_isBowInHand && shoot != _isShooting) {
        if (_arrow) _arrow->SetActive(shoot);
        if (_bowAnimator) _bowAnimator->SetBool("IsShooting", shoot);
    }
    _isShooting = shoot;
}

bool HandController::IsArrowShown() const {
    return _arrow != nullptr && _arrow->ActiveInHierarchy();
}

void HandController::ShowBow(bool shown) {
    if (shown == _isBowInHand) return;
    _isBowInHand = shown;
    if (_bow == nullptr) return;
    _bow->SetActive(shown);
    // A bow taken up is slack until the next draw; one put away takes its arrow with it.
    if (_arrow) _arrow->SetActive(shown && _isShooting);
    if (_bowAnimator) _bowAnimator->SetBool("IsShooting", shown && _isShooting);
}

void HandController::DrawFire(bool drawn) {
    if (_fire == nullptr || drawn == _fireDrawn) return;
    _fireDrawn = drawn;
    _fire->SetActive(drawn);
}

void HandController::SetIsBlockInHand(bool value) {
    _isBlockInHand = value;
    if (_arm == nullptr) return;
    const bool shown = !value;
    for (const char* path : {"Root/Arm", "Root/Arm/Hand"}) {
        engine::SceneObject* part = _arm->FindChild(path);
        auto* renderer = part ? part->GetComponent<engine::MeshRenderer>() : nullptr;
        if (renderer) renderer->Drawable().SetEnabled(shown && Object().ActiveInHierarchy());
    }
}

void HandController::OnBoggingAmountChanged(float translateChange) {
    _bobbingAmount = translateChange;
}

void HandController::SetTargetRotation() {
    // The look's heading and pitch, without the view's sway roll.
    _targetRotation = glm::angleAxis(glm::radians(_player.Yaw()), glm::vec3(0, 1, 0)) *
                      glm::angleAxis(glm::radians(-_player.Pitch()), glm::vec3(1, 0, 0));
}

void HandController::SetItem(const ItemPtr& item) {
    _item = item;
    if (_handItem == nullptr) return;
    const bool bow = _bow != nullptr && item && item->ItemId() == ItemId::Bow;
    ShowBow(bow);
    _handItem->SetItem(bow ? nullptr : item);
    const MeshType kind = _handItem->Kind();
    // A block, a flat item or the bow fills the hand; a tool is held by the arm in sight.
    SetIsBlockInHand(bow || (!_handItem->IsTool() && (kind == MeshType::Block || kind == MeshType::Sprite)));
    // A model built anew takes the light the hand was last given.
    SetLight(_lightValue);
}

void HandController::PlayDigAnimation(bool play) {
    if (_handAnimator == nullptr) return;
    if (play) _handAnimator->SetBool(ANIMATOR_EAT, false);
    _handAnimator->SetBool(ANIMATOR_DIG, play);
}

void HandController::PlayEatAnimation(bool play) {
    if (_handAnimator == nullptr) return;
    if (play) _handAnimator->SetBool(ANIMATOR_DIG, false);
    _handAnimator->SetBool(ANIMATOR_EAT, play);
}

void HandController::SetLight(std::uint8_t value) {
    _lightValue = value;
    if (_handItem) _handItem->SetLight(value);
    const float level = 0.12f + 0.88f * (value / 255.0f);
    if (_material) _material->SetColor(engine::Color(level, level, level, 1));
    if (_bowMaterial) _bowMaterial->SetColor(engine::Color(level, level, level, 1));
}

void HandController::OnEndOfFrame() {
    if (_arm == nullptr || _player.WorldLeft()) return;
    const CameraController* view = _player.CameraController();
    const bool enabled = _player.IsSpawned() && !_player.IsDead() && !_inBed && view != nullptr &&
                         view->GetCamType() == CamType::FPC && !view->IsFreeView();
    // The flames show in the first-person view only; the body's own view shows it burning otherwise.
    const bool firstPerson =
        view != nullptr && view->GetCamType() == CamType::FPC && !view->IsFreeView() && !_player.IsDead();
    const bool fire = firstPerson && _player.IsSpawned() && _fireShown;
    if (enabled != _isHandEnable || !_placed) {
        _placed = true;
        _isHandEnable = enabled;
        _arm->SetActive(enabled);
    }
    DrawFire(fire);
    _camera.SetEnabled(enabled || fire);
    if (!enabled && !fire) return;

    // The hand stays where the eye is: placed from the view's pose of this frame. It keeps the look
    // without the view's sway roll, and rides up and aside with the sway.
    const glm::vec3 eye = _main.Position();
    const glm::quat look = _main.Rotation();
    const float sway = view != nullptr ? _bobbingAmount : 0.0f;
    const float lift = _isMan ? kManBobLift : kWomanBobLift;
    SetTargetRotation();
    GetTransform().SetPosition(eye + _targetRotation *
                                         (kShoulder + glm::vec3(0.25f * sway, lift * std::fabs(sway), 0)));
    GetTransform().SetRotation(_targetRotation);
    _camera.SetPose(eye, look);
    if (!enabled) return;

    if (_handItem) SetLight(_player.PlayerController()->ActualLight());
    if (_handAnimator) {
        const bool eating = _player.IsEating();
        PlayEatAnimation(eating);
        PlayDigAnimation(!eating && _player.Builder().IsDigging());
        if (_attack) _handAnimator->SetTrigger(ANIMATOR_ATTACK);
    }
    _attack = false;
}

}  // namespace vm
