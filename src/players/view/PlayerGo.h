#pragma once

#include <glm/vec3.hpp>

#include "core/types/AnimState.h"
#include "engine/base/Event.h"
#include "engine/render/Color.h"
#include "engine/scene/Component.h"
#include "gameplay/items/Item.h"
#include "meshing/chunklets/GroundShadow.h"
#include "players/view/AnimationController.h"
#include "players/view/HeldItemModel.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace engine {
class Animator;
class Material;
class MeshRenderer;
class RenderScene;
class SceneObject;
class Stage;
}  // namespace engine

namespace vm {

class PlayerClient;
class World;

/// The light level, 0 to 255, that tints a body standing with its eye in `cell`.
std::uint8_t BodyLight(const World& world, const Vector3i& cell);
/// The grey a body's colour is multiplied by at a light level: never quite black.
inline float BodyShade(std::uint8_t light) {
    return 0.12f + 0.88f * (light / 255.0f);
}

/// Builds one of the avatar's box models (a body, "Man" or "Woman", or an armour piece) under
/// `parent`, on the parent's layer, with a material of its own; its animator too when asked for.
/// Null when the model's files are missing; the files are read once for the program. Main thread.
engine::SceneObject* BuildAvatarModel(engine::Stage& stage, engine::SceneObject& parent,
                                      engine::RenderScene& scene, const std::filesystem::path& models,
                                      const std::string& name, std::shared_ptr<engine::Material>& material,
                                      engine::Animator** animator);
/// The model that shows `piece` worn in armour slot `slot` (0 boots to 3 helmet); empty for none.
std::string ArmourModelName(const Item* piece, int slot);

/// The local player's visible body, the avatar: the man's or the woman's box model by the gender
/// setting, running, striking and falling dead with the body, wearing the armour pieces the player
/// wears, holding the item in hand, tinted by the light where it stands and blinking red after a
/// hit. It is drawn only while the camera looks at it from behind or in front (the first-person view
/// shows the hand instead). A component of a child object of the local player, which stands at the
/// body's feet and turns with its heading; it reads the player each frame. Main thread only.
class PlayerGo final : public engine::Component {
  public:
    /// Seconds the body shows red after a hit.
    static constexpr float kBlinkSeconds = 0.5f;
    /// The shadow's width, in blocks, while the body stands on the ground.
    static constexpr float kShadowSize = 1.2f;
    /// Taken off the feet's height before the shadow finds its floor.
    static constexpr float kShadowOffset = -0.5f;
    /// Nearer than this to the head, the outside camera shows the world without the body.
    static constexpr float kNearestView = 1.2f;
    /// The body lying on its back in a bed, under the player's object (which stands over the foot cell,
    /// turned to the bed, its back to the head cell): the feet, two blocks from the crown, at the foot
    /// end, the head on the pillow of the head cell.
    static constexpr glm::vec3 kLyingPosition{0, -0.75f, 0.5f};
    static constexpr glm::vec3 kLyingEuler{270, 0, 0};

    /// The name of the avatar object made for the gender setting: 1 the boy's, any other the girl's.
    static const char* TemplateName(int gender) { return gender == 1 ? "PlayerBoy" : "PlayerGirl"; }

    PlayerGo(PlayerClient& player, engine::RenderScene& scene, std::filesystem::path models, int gender);

    /// A blow: the arm swings once.
    void PlayAttackAnimation();
    /// Lays the body down in the bed or stands it up again at the player's feet.
    void LieDown(bool lying);
    /// Clears the upper half of a sphere round the body, as a portal's blast clears room round a new
    /// portal; a developer binds it to a control. The cleared cells are drawn anew.
    void ExplodeForPortal();
    /// A hit was taken: in a survival world the body blinks red, unless a blink is already running.
    /// Any thread; the blink starts with the next frame.
    void BlickOnHit() { _hitPending.store(true, std::memory_order_relaxed); }
    /// Shown in the third-person and selfie views.
    bool IsShown() const { return _shown; }
    /// The armour piece shown in a slot (0 boots to 3 helmet), by model name; empty for none.
    const std::string& ShownArmour(int slot) const { return _armourShown[static_cast<std::size_t>(slot)]; }
    HeldItemModel* HeldItem() { return _held.get(); }
    std::uint8_t Light() const { return _light; }
    bool IsBlinking() const { return _blinkLeft > 0; }
    /// What the arm is doing, as the hand layer of the body's animator shows it.
    AnimState Hand() const { return _animation.HandState(); }
    /// The body's and the arm's animation states, which the body's animator plays.
    AnimationController& Animation() { return _animation; }
    /// The blob under the feet, none on a device that draws plainly.
    engine::SceneObject* Shadow() const { return _shadow ? &_shadow->Object() : nullptr; }
    /// The parts of the body model: the whole body, its head, where the held item hangs and the man's
    /// beard (none for the woman); none when the model could not be read.
    engine::SceneObject* Allbody() const { return _allbody; }
    engine::SceneObject* Head() const { return _head; }
    engine::SceneObject* HandHolder() const { return _handHolder; }
    engine::SceneObject* Beard() const { return _beard; }
    /// The body's animator, none when its model could not be read.
    engine::Animator* BodyAnimator() const { return _animator; }
    /// The body's material, which carries the worn look; none when its model could not be read.
    const engine::Material* BodyMaterial() const { return _bodyMaterial.get(); }
    /// What the body and the hands do, as the other players' devices are told, shown or not.
    AnimState BodyState() const { return _animation.BodyState(); }
    AnimState HandAnimState() const { return _animation.HandState(); }
    /// Every change of either: (body, hands); the networked player sends it to the host.
    engine::Event<AnimState, AnimState> OnAnimationStatesChanged;

    /// The light level where the body stands tints it (a running blink keeps its colour).
    void SetLight(std::uint8_t lightLevelActual);

  protected:
    void OnCreate() override;
    void OnFrame() override;

  private:
    struct Piece {
        engine::SceneObject* object = nullptr;
        engine::Animator* animator = nullptr;
    };
    /// The armour piece worn in a slot, 0 boots to 3 helmet, and its material.
    Piece& ArmourPiece(std::size_t slot);
    std::shared_ptr<engine::Material>& ArmourMaterial(std::size_t slot);
    /// Builds a model under the avatar; null when its files are missing.
    engine::SceneObject* Build(const std::string& name, std::shared_ptr<engine::Material>& material,
                               engine::Animator*& animator);
    /// Puts on the body what the player wears, slot by slot, when it changed.
    void FollowArmour();
    /// Shows the armour model `name` in `slot` (0 boots to 3 helmet), or takes the slot's piece off
    /// for an empty name.
    void EnableArmor(std::size_t slot, const std::string& name);
    /// Starts the hit blink asked for since the last frame, and runs the one in progress.
    void Blink(float seconds);
    /// Follows running, eating, digging, striking and death into the animation states.
    void FollowAnimation(double now, float seconds);
    /// The blob under the feet shows with the body, unless it flies or is in water or lava.
    void SetShadowVisibility(bool shown);
    void Tint();

    PlayerClient& _player;
    engine::RenderScene& _scene;
    std::filesystem::path _models;
    bool _woman;
    engine::SceneObject* _allbody = nullptr;
    engine::SceneObject* _head = nullptr;
    engine::SceneObject* _handHolder = nullptr;
    engine::SceneObject* _beard = nullptr;
    engine::MeshRenderer* _beardRenderer = nullptr;
    vm::Shadow* _shadow = nullptr;  // on a child of the avatar
    engine::Animator* _animator = nullptr;
    std::shared_ptr<engine::Material> _bodyMaterial;
    std::array<std::string, 4> _armourShown;
    Piece _helmet, _chestplate, _leggins, _boots;
    std::shared_ptr<engine::Material> _helmetMaterial, _chestplateMaterial, _legginsMaterial, _bootsMaterial;
    std::unique_ptr<HeldItemModel> _held;
    bool _shown = false;
    glm::vec3 _standing{0};  // the body's place under the player while it stands
    bool _placed = false;    // shown or hidden once at least
    bool _attacking = false;
    AnimationController _animation;
    engine::Connection _statesHeard;  // the controller's changes, raised again by the avatar
    std::atomic<bool> _hitPending{false};
    float _blinkLeft = 0;
    engine::Color _blinkColour;
    std::uint8_t _light = 255;
};

}  // namespace vm
