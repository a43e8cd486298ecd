/*
 * Builds a player's body model with its armour, held item and ground shadow, and brings them in
 * line with the player's state each frame. A frame first decides whether the body is seen, then
 * runs the blink and the animation states even for an unseen body, and only for a seen one goes on
 * to armour, held item, animators and light. Hits and strikes arrive as flags that a later frame
 * takes and clears. Light level and blink meet in one tint shared by body and armour.
 */
#include "players/view/PlayerGo.h"

#include "players/model/SkinDatas.h"

#include "meshing/chunklets/GroundShadow.h"

#include "blocks/Block.h"
#include "core/helpers/Conversions.h"
#include "core/services/ServiceLocator.h"
#include "engine/Engine.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/JointedModel.h"
#include "engine/animation/ModelAssets.h"
#include "engine/base/Log.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "engine/scene/Transform.h"
#include "gameplay/building/BuildManager.h"
#include "gameplay/items/ItemProperties.h"
#include "physics/bodies/MovementController.h"
#include "players/PlayerClient.h"
#include "players/control/CameraController.h"
#include "players/control/InputController.h"
#include "players/control/PlayerController.h"
#include "simulation/explosions/ExplosionController.h"
#include "simulation/explosions/ExplosionManager.h"
#include "world/World.h"
#include "world/light/DrawnLight.h"
#include "world/light/LightController.h"
#include "world/render/WorldObjects.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <map>

namespace vm {

namespace {

// Null marks a material that has no armour model; ArmourModelName turns it into an empty name.
const char* MaterialName(ItemMaterial material) {
    switch (material) {
        case ItemMaterial::Leather:
            return "Leather";
        case ItemMaterial::Iron:
            return "Iron";
        case ItemMaterial::Golden:
            return "Gold";
        case ItemMaterial::Dimond:
            return "Diamond";
        default:
            return nullptr;
    }
}

/// Slot 0 holds boots, 3 the helmet.
constexpr const char* kPieceNames[] = {"Boots", "Leggings", "Chestplate", "Helmet"};
// The loops index _armourShown by slot up to this count, so the names here and that array's four
// entries must stay the same in number.
constexpr std::size_t kArmourSlots = std::size(kPieceNames);

// The art is made on first use and then shared by the avatars that build their own shadow.
const GroundShadow& Blob() {
    static const GroundShadow art = MakeGroundShadow("avatar_shadow", 120);
    return art;
}

}  // namespace

// With simple light the cell plays no part: the sky level is stretched from 0 to 15 onto 0 to 255,
// so level 15 gives 255. Otherwise the light comes from the cell itself.
std::uint8_t BodyLight(const World& world, const Vector3i& cell) {
    if (LightController::IsSimpleLight()) return static_cast<std::uint8_t>(DrawnSkyLevel() / 15.0f * 255.0f);
    return DrawnLight(world, cell);
}

PlayerGo::PlayerGo(PlayerClient& player, engine::RenderScene& scene, std::filesystem::path models, int gender)
    : _player(player),
      _scene(scene),
      _models(std::move(models)),
      _woman(gender != 1),
      _animation(&player, this) {
    // The handler captures this avatar. Its connection is declared after the controller in the
    // class, so it is destroyed before the controller is.
    _statesHeard = _animation.OnAnimationStatesChanged.Subscribe(
        [this](AnimState body, AnimState hand) { OnAnimationStatesChanged.Raise(body, hand); });
}

engine::SceneObject* BuildAvatarModel(engine::Stage& stage, engine::SceneObject& parent,
                                      engine::RenderScene& scene, const std::filesystem::path& models,
                                      const std::string& name, std::shared_ptr<engine::Material>& material,
                                      engine::Animator** animator) {
    const engine::ModelAssets& assets = engine::LoadModelAssets(models, name);
    // Nothing has been created yet at this point, and the caller's material and animator keep the
    // values they came with.
    if (!assets.model) return nullptr;
    auto& object = stage.CreateObject(name, &parent);
    object.SetLayer(parent.Layer());
    material = engine::Material::Create(engine::Shader::Find("Item"), assets.texture);
    material->SetCull(engine::CullMode::Back);
    assets.model->Build(stage, object, scene, material);
    // Build has added the model's parts under the object by now, so the layer is spread over them
    // only here.
    object.SetLayerRecursively(parent.Layer());
    // A model without a controller gives a null animator, which callers have to test for even when
    // the object itself was built.
    if (animator)
        *animator = assets.controller ? &object.AddComponent<engine::Animator>(assets.controller) : nullptr;
    return &object;
}

// An iron piece in slot 3 gives "ArmourIronHelmet". No piece, a material without a model or a slot
// outside 0 to 3 gives an empty name.
std::string ArmourModelName(const Item* piece, int slot) {
    const char* material = piece ? MaterialName(piece->ItemProperties().ItemMaterial()) : nullptr;
    if (!material || slot < 0 || slot >= static_cast<int>(std::size(kPieceNames))) return {};
    return std::string("Armour") + material + kPieceNames[slot];
}

engine::SceneObject* PlayerGo::Build(const std::string& name, std::shared_ptr<engine::Material>& material,
                                     engine::Animator*& animator) {
    return BuildAvatarModel(GetStage(), Object(), _scene, _models, name, material, &animator);
}

void PlayerGo::OnCreate() {
    _allbody = Build(_woman ? "Woman" : "Man", _bodyMaterial, _animator);
    // Without a body the rest of the set-up is skipped, and OnFrame returns at once for the same
    // reason.
    if (_allbody == nullptr) return;
    _head = _allbody->FindChild("Root/Body/Head");
    _beard = _allbody->FindChild("Root/Body/Head/Beard");
    _beardRenderer = _beard ? _beard->GetComponentInChildren<engine::MeshRenderer>(true) : nullptr;
    // The avatar wears the look chosen in the menu.
    engine::Engine* owner = GetStage().GetEngine();
    if (auto look = SkinDatas::WornTexture(_models, owner ? owner->GetSettings() : nullptr, _woman, false);
        look && _bodyMaterial)
        _bodyMaterial->SetMainTexture(std::move(look));
    // The blob under the feet; none on a device that draws the world plainly.
    if (!LightController::IsSimpleLight()) {
        // The world's own shadow object is copied where there is one. If there is none, or the
        // copy carries no Shadow component, a shadow is built from the blob art instead.
        const WorldObjects* objects = WorldObjects::Current();
        const engine::SceneObject* blob = objects ? GetStage().Resolve(objects->Shadow()) : nullptr;
        _shadow = blob ? GetStage().Clone(*blob, &Object()).GetComponent<vm::Shadow>() : nullptr;
        if (_shadow) {
            _shadow->SetParent(&Object().GetTransform());
        } else {
            _shadow = &MakeShadowObject(GetStage(), Object(), _scene, Blob());
        }
        // The avatar stands at the feet, half a block under the middle of the cell they are in.
        _shadow->SetOffset(kShadowOffset);
        _shadow->SetScale(kShadowSize, kShadowSize);
        _shadow->Object().SetActive(true);
    }
    _handHolder = _allbody->FindChild("Root/Body/RightArm/hand_holder");
    if (_handHolder)
        _held =
            std::make_unique<HeldItemModel>(GetStage(), _scene, *_handHolder, HeldItemModel::Holder::Avatar);
    if (_animator) _animation.FindHandLayer(*_animator, !_woman);
    // The tint comes last, once the materials and the held item exist, so that they all start at
    // the same light level.
    Tint();
}

void PlayerGo::ExplodeForPortal() {
    IServiceLocator* services = ServiceLocator::Instance();
    ExplosionManager* explosions = services ? services->ExplosionManager() : nullptr;
    World* world = services ? services->World() : nullptr;
    if (!explosions || !world) return;
    // The batch goes into the excavation empty, and what it holds afterwards is handed to the
    // world in a single update.
    std::optional<EvolvedBlocks> batch;
    explosions->ActivateController().ExcavateSemisphere(GetTransform().Position(), batch);
    world->UpdateBlockWithRender(batch, true);
}

// Lying down saves the position that standing up returns to, so the two calls must alternate:
// laying down a body that already lies would save the lying place. The rotation is not saved;
// standing up sets it to none.
void PlayerGo::LieDown(bool lying) {
    engine::Transform& body = Object().GetTransform();
    if (lying) {
        _standing = body.LocalPosition();
        body.SetLocalPosition(kLyingPosition);
        body.SetLocalEulerAngles(kLyingEuler);
    } else {
        body.SetLocalPosition(_standing);
        body.SetLocalRotation(glm::quat(1, 0, 0, 0));
    }
}

void PlayerGo::PlayAttackAnimation() {
    // Only a note for the next frame, which passes the strike to the animation controller and the
    // armour's animators and then clears it. Several calls within one frame make one swing.
    _attacking = true;
}

void PlayerGo::OnFrame() {
    if (_allbody == nullptr || _player.WorldLeft()) return;
    const float delta = GetStage().Time().delta;
    const CameraController* camera = _player.CameraController();
    // A camera pulled in against the head (a wall right behind it) would look out of the body's inside.
    const bool shown = _player.IsSpawned() && camera != nullptr &&
                       (camera->GetCamType() != CamType::FPC || camera->IsFreeView()) &&
                       glm::distance(camera->View().Position(), _player.HeadPosition()) > kNearestView;
    // _shown starts out false, so a body hidden from its first frame would look unchanged and its
    // model would stay active. _placed forces the first pass through.
    if (shown != _shown || !_placed) {
        _placed = true;
        _shown = shown;
        _allbody->SetActive(shown);
        for (std::size_t slot = 0; slot < kArmourSlots; ++slot) {
            if (Piece& piece = ArmourPiece(slot); piece.object) piece.object->SetActive(shown);
        }
        if (shown) _armourShown.fill({});  // the pieces are shown afresh below
    }
    SetShadowVisibility(shown);
    // The blink and the states run before the return for a hidden body, so that its blink still
    // runs out and its state changes still reach the listeners of OnAnimationStatesChanged.
    Blink(delta);
    FollowAnimation(GetStage().Time().time, delta);
    if (!shown) {
        // A strike seen only by the first-person arm is not played on the body later.
        _animation.ForgetPendingAttack();
        _attacking = false;
        return;
    }

    FollowArmour();
    if (_held) _held->SetItem(_player.ItemInHand());
    const bool strike = _attacking;
    if (_animator) _animation.Apply(*_animator);
    // The armour worn follows the body's states.
    for (std::size_t slot = 0; slot < kArmourSlots; ++slot) {
        Piece& piece = ArmourPiece(slot);
        if (piece.animator && piece.object && piece.object->ActiveSelf()) {
            piece.animator->SetBool("Run", _animation.BodyState() == AnimState::Run);
            piece.animator->SetBool("IsDead", _animation.BodyState() == AnimState::Dead);
            piece.animator->SetBool("Dig", _animation.HandState() == AnimState::Dig);
            piece.animator->SetBool("Eat", _animation.HandState() == AnimState::Eat);
            if (strike) piece.animator->SetTrigger("Attack");
        }
    }
    _attacking = false;
    // SetLight also runs Tint. That is what puts the blink colour on and takes it off again, since
    // Blink only keeps the time and picks the colour, and it colours armour pieces built earlier
    // in this frame.
    SetLight(_player.PlayerController()->ActualLight());
}

void PlayerGo::SetShadowVisibility(bool shown) {
    if (_shadow == nullptr) return;
    // The shadow marks the ground the body stands over; a flying or swimming body casts none.
    const MovementController& body = _player.Movement();
    _shadow->Object().SetActive(shown && !body.IsFlying() && !body.IsInWater() && !body.IsInLava());
}

void PlayerGo::SetLight(std::uint8_t lightLevelActual) {
    _light = lightLevelActual;
    Tint();
}

void PlayerGo::Blink(float seconds) {
    if (_blinkLeft > 0) _blinkLeft = std::max(0.0f, _blinkLeft - seconds);
    // A hit during a blink starts no second one.
    if (!_hitPending.exchange(false, std::memory_order_relaxed) || _blinkLeft > 0 || _player.IsCreative())
        return;
    _blinkLeft = kBlinkSeconds;
    // A light body turns pink, a body in the dark deep red.
    const engine::Color now = _bodyMaterial ? _bodyMaterial->GetColor() : engine::Color(1);
    // The red channel carries the grey from BodyShade, so the change comes between light 110
    // (about 0.4996, deep red) and 111 (about 0.503, pink).
    _blinkColour = now.r > 0.5f ? engine::Color(1, 125 / 255.0f, 125 / 255.0f, now.a)
                                : engine::Color(85 / 255.0f, 0, 0, now.a);
}

void PlayerGo::FollowAnimation(double now, float seconds) {
    AnimationController& animation = _animation;
    if (_player.IsDead()) {
        // Comparing with the current state first means that PlayDeath is called on dying and on
        // coming back, not on every frame between.
        if (animation.BodyState() != AnimState::Dead) animation.PlayDeath(true);
    } else {
        if (animation.BodyState() == AnimState::Dead) animation.PlayDeath(false);
        animation.OnMovingStateChanged(_player.Controls().Move != glm::vec2(0) &&
                                       !_player.Movement().IsFlying());
        if (_attacking) animation.PlayAttackAnimation(now);
        // A meal and a dig hold the arm until they end; a strike holds it for its second, unless a meal
        // takes over.
        const AnimState wanted = _player.IsEating()              ? AnimState::Eat
                                 : _player.Builder().IsDigging() ? AnimState::Dig
                                                                 : AnimState::Idle;
        const AnimState hand = animation.HandState();
        // With the hand at Attack and a dig wanted, nothing happens this frame; the dig starts
        // once the hand has left Attack. A wanted meal does not wait.
        if (hand != wanted && (hand != AnimState::Attack || wanted == AnimState::Eat)) {
            // When nothing is wanted any more, the hand's present state tells which of the two,
            // meal or dig, has to be ended.
            if (wanted == AnimState::Eat)
                animation.PlayEatAnimation(true);
            else if (wanted == AnimState::Dig)
                animation.PlayDigAnimation(true);
            else if (hand == AnimState::Eat)
                animation.PlayEatAnimation(false);
            else if (hand == AnimState::Dig)
                animation.PlayDigAnimation(false);
        }
    }
    animation.Update(now, seconds);
}

void PlayerGo::FollowArmour() {
    const auto& worn = _player.Armor().ArmorItems();
    // The loop stops at the shorter of the two lists, so neither the worn items nor the shown
    // names are read past their end.
    for (std::size_t slot = 0; slot < worn.size() && slot < kArmourSlots; ++slot) {
        const std::string name = ArmourModelName(worn[slot].get(), static_cast<int>(slot));
        if (name != _armourShown[slot]) EnableArmor(slot, name);
    }
}

void PlayerGo::EnableArmor(std::size_t slot, const std::string& name) {
    // The name is recorded even if the build then finds no files, so FollowArmour does not try the
    // same missing model again every frame.
    _armourShown[slot] = name;
    Piece& shown = ArmourPiece(slot);
    std::shared_ptr<engine::Material>& material = ArmourMaterial(slot);
    if (shown.object) GetStage().Destroy(*shown.object);
    // The animator was a component of the object just destroyed, so both pointers are cleared
    // together.
    shown = Piece{};
    material.reset();
    if (!name.empty()) shown.object = Build(name, material, shown.animator);
}

// The slot order here must match ArmourMaterial, because EnableArmor fills a piece and its
// material by the same slot number. Any number past 2 means the helmet.
PlayerGo::Piece& PlayerGo::ArmourPiece(std::size_t slot) {
    switch (slot) {
        case 0:
            return _boots;
        case 1:
            return _leggins;
        case 2:
            return _chestplate;
        default:
            return _helmet;
    }
}

std::shared_ptr<engine::Material>& PlayerGo::ArmourMaterial(std::size_t slot) {
    switch (slot) {
        case 0:
            return _bootsMaterial;
        case 1:
            return _legginsMaterial;
        case 2:
            return _chestplateMaterial;
        default:
            return _helmetMaterial;
    }
}

void PlayerGo::Tint() {
    // The blink holds its colour over the light until it is over.
    const float level = BodyShade(_light);
    // Light 255 gives a factor of 1 and leaves the texture's colours as they are; light 0 gives
    // 0.12.
    const engine::Color colour = _blinkLeft > 0 ? _blinkColour : engine::Color(level, level, level, 1);
    if (_bodyMaterial) _bodyMaterial->SetColor(colour);
    for (std::size_t slot = 0; slot < kArmourSlots; ++slot) {
        if (const std::shared_ptr<engine::Material>& material = ArmourMaterial(slot))
            material->SetColor(colour);
    }
    // The held item gets the plain light level, so it does not turn red with the body during a
    // blink.
    if (_held) _held->SetLight(_light);
}

}  // namespace vm
