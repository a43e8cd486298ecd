#pragma once

#include "engine/base/Event.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "players/view/HeldItemModel.h"

#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace engine {
class Animator;
class Material;
class RenderScene;
class SceneObject;
}  // namespace engine

namespace vm {

class PlayerClient;

/// The first-person arm at the lower right of the view, with the item in hand: it swings while the
/// player digs or strikes and lifts the food while eating; a block or a flat item is held without
/// the arm in sight, a tool in the hand. It is drawn by a camera of its own over the world, so it
/// never cuts into a wall the player stands against. Shown only in the first-person view while the
/// player lives. The bow is its own model, drawn with an arrow on the string while the player aims.
/// While the player burns, flames lick up from the bottom of the first-person view. A component of an object
/// on the camera rig: the player gives it the item in hand; it reads the look and light each frame. Main
/// thread only.
class HandController final : public engine::Component {
  public:
    /// Where the shoulder sits from the eye, in the view's frame (x right, y up, z ahead).
    /// The hand animator's flags and trigger.
    static constexpr const char* ANIMATOR_DIG = "Dig";
    static constexpr const char* ANIMATOR_EAT = "Eat";
    static constexpr const char* ANIMATOR_ATTACK = "Attack";
    static constexpr glm::vec3 kShoulder{0.3f, -0.27f, 0.1f};
    /// How far the arm rises for each unit of the view's sway: a man's arm rides a little higher.
    static constexpr float kManBobLift = 1.125f;
    static constexpr float kWomanBobLift = 1.05f;
    /// The arm's model is drawn at this share of its size, so it sits at the view's edge.
    static constexpr float kArmScale = 0.45f;

    HandController(PlayerClient& player, engine::RenderScene& scene, engine::Camera& main,
                   std::filesystem::path models, int gender);
    HandController(const HandController&) = delete;

    /// The arm (and its item) is in use: first-person view, a living player.
    bool IsEnable() const { return _isHandEnable; }
    /// A block, a flat item or the bow fills the hand: the arm's skin is hidden then.
    bool IsBlockInHand() const { return _isBlockInHand; }
    void SetIsBlockInHand(bool value);
    /// The arm's skin shows: not while a block or a flat item fills the hand.
    bool IsArmShown() const { return !_isBlockInHand; }
    /// The arm's material, which carries the sleeve of the worn look; none without the arm's model.
    const engine::Material* ArmMaterial() const { return _material.get(); }
    /// A blow or a dig stroke.
    void PlayAttackAnimation() { _attack = true; }
    /// The arm digs, or stops; digging ends a meal's motion first. The view sets both each frame from
    /// what the player does.
    void PlayDigAnimation(bool play);
    /// The arm lifts food to the mouth, or stops; eating ends the dig motion first.
    void PlayEatAnimation(bool play);
    /// The player lay down in a bed (the arm goes out of sight) or got up.
    void GoToBed(bool into) { _inBed = into; }
    /// The bow is drawn (true) or let go; an arrow lies on the string only while it is drawn and
    /// only while the bow is in hand.
    void Shooting(bool shoot);
    bool IsBowInHand() const { return _isBowInHand; }
    /// The arrow on the drawn bow is in sight.
    bool IsArrowShown() const;
    /// The flames at the bottom of the view are drawn.
    bool IsFireShown() const { return _fireDrawn; }
    /// The flames are shown (the rig's first-person view while the player burns) or hidden; they
    /// are drawn while the player is alive in the first-person view.
    void ShowFire(bool shown) { _fireShown = shown; }
    HeldItemModel* HeldItem() { return _handItem.get(); }
    /// Shows `item` in the hand: the bow as its own model, anything else as the held model; none empties
    /// the hand.
    void SetItem(const ItemPtr& item);
    /// Tints the arm, the held item and the bow by the light level at the player, 0 to 255.
    void SetLight(std::uint8_t value);
    /// The arm's turn for the look now: its heading and pitch, without the view's sway roll.
    void SetTargetRotation();
    /// The view swayed by `translateChange` this frame: the arm rides up and aside with it.
    void OnBoggingAmountChanged(float translateChange);
    engine::Animator* ArmAnimator() const { return _handAnimator; }
    const engine::Camera& View() const { return _camera; }

  protected:
    void OnCreate() override;
    void OnEndOfFrame() override;
    void OnDisable() override { _camera.SetEnabled(false); }

  private:
    void CreateBow();
    void CreateFire();
    void ShowBow(bool shown);
    void DrawFire(bool drawn);

    PlayerClient& _player;
    engine::RenderScene& _scene;
    engine::Camera& _main;
    engine::Camera _camera;
    std::filesystem::path _models;
    bool _isMan;  // the man's arm (gender 1); any other gender has the woman's
    engine::SceneObject* _arm = nullptr;
    engine::Animator* _handAnimator = nullptr;
    std::shared_ptr<engine::Material> _material;
    std::unique_ptr<HeldItemModel> _handItem;
    engine::SceneObject* _bow = nullptr;
    engine::SceneObject* _arrow = nullptr;
    engine::Animator* _bowAnimator = nullptr;
    std::shared_ptr<engine::Material> _bowMaterial;
    engine::SceneObject* _fire = nullptr;
    std::shared_ptr<engine::Material> _fireMaterial;
    bool _isBowInHand = false;
    bool _isShooting = false;
    bool _fireShown = false;
    bool _fireDrawn = false;
    bool _isHandEnable = false;
    bool _placed = false;  // shown or hidden once at least
    bool _isBlockInHand = false;
    bool _attack = false;
    bool _inBed = false;
    float _bobbingAmount = 0;  // the view's sway, as the camera rig last told it
    glm::quat _targetRotation{1, 0, 0, 0};
    std::uint8_t _lightValue = 255;  // the last light level given to `SetLight`
    ItemPtr _item;                   // the item last given to `SetItem`
    engine::Connection _bobbingHeard;
};

}  // namespace vm
