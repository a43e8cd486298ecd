#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/ObjectId.h"
#include "players/PlayerBase.h"
#include "players/control/SyncTransform.h"
#include "players/view/AnimationController.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <memory>
#include <optional>
#include <string>

namespace engine {
class Animator;
class Material;
class SceneObject;
}  // namespace engine

namespace vm {

class DummyPlayerController;
class MovementController;
class NickNameViewer;

/// Another player as this device shows it: a body that simulates nothing and stands where the
/// networked player's object (its parent) is, which follows what the host relays. Made by that
/// networked player on a client for every player but the device's own; ready at once. Main thread.
class PlayerDummy final : public engine::Component, public PlayerBase {
  public:
    PlayerDummy(World& world, GameSettings* settings, const vm::PlayerData& record);
    ~PlayerDummy() override;

    /// The id, nickname, gender and write permission as the host sent them. A gender that is neither
    /// the girl's nor the man's is ignored: the man is shown.
    void Init(const std::string& id, const std::string& nickName, int gender, bool canWrite) override;

    /// A position the host relayed: the body glides there (or jumps, when far).
    void SetNetPosition(const glm::vec3& position, const glm::vec3& velocity) override;
    /// Once a frame, right after the networked object (the parent) moved to the last position
    /// received: the body goes back to `shownAt`, where it was drawn, takes the parent's heading and
    /// takes one smoothing step; in a bed it lies on its back instead. The states play on the body.
    void FollowNetwork(const glm::vec3& shownAt, float seconds);
    /// Body and hand states relayed by the host.
    void SetAnimationStates(AnimState body, AnimState hand);
    const SyncTransform* SyncTr() const override { return _sync.get(); }
    const AnimationController& Animation() const { return _animation; }
    AnimationController& Animation() { return _animation; }
    /// The shown body: its light and its cell.
    const DummyPlayerController& Controller() const { return *_controller; }
    IPlayerController* PlayerController() const override;
    /// Dead from the host's word (the body's controller dies with it) until it says the player is back.
    bool IsDead() const override;
    /// The host brought the player back: the body stands at `trPos`, where the networked parent is
    /// already, and its controller starts afresh and lives again.
    bool Resurrect(const glm::vec3& trPos) override;
    /// The host says the player lies in the bed at `bedPos`. A bed whose column has not come to this
    /// device yet is waited for: the body lies down once it is there, unless the player got up first.
    void PutPlayerToBed(const Vector3i& bedPos, SleepingFail fail) override;
    void GetPlayerOutOfBed() override;
    /// The name tag over the head; none before Init.
    NickNameViewer* NickNameLabel() const { return _nickNameViewer; }

    // IPlayer.
    glm::vec3 Position() const override;
    Vector3i CurrentPosWorld() const override;
    glm::vec3 HeadPosition() const override;
    Box BodyBox() const override;
    std::string PlayerId() const override { return _id; }
    bool IsReady() const override { return _isReady; }
    engine::SceneObject* PlayerGameObject() const override { return &Object(); }
    void SetIsReady(bool ready) override { _isReady = ready; }

    int Gender() const { return _gender; }
    /// The body model shown, none where nothing is drawn or its files are missing.
    engine::SceneObject* Body() const { return _body; }
    engine::Animator* BodyAnimator() const { return _animator; }

    /// Whether the avatar is drawn: not while this device's camera is inside the body, where it would
    /// show only its insides (two players who join together both stand at the world's spawn).
    bool IsBodyShown() const;
    /// Red for a moment after a hit the host reported.
    bool IsBlinking() const;

  protected:
    bool RaycastMovement(const glm::vec3& position) const override;
    void SetPosition(const glm::vec3& position) override;
    glm::vec2 RotationAngle() const override;
    void SetRotationAngle(glm::vec2 yawPitch) override;
    bool IsFlying() const override { return false; }
    glm::vec3 TrForward() const override;

    void OnDestroy() override;
    /// The world around this device stands: the host is asked whether this player lies in a bed, so
    /// that one met asleep is shown in it. Asked once; a world built anew later asks nothing more.
    void OnStartWorldBuilded() override;
    void BlinkOnHit(DamageType damageType) override;
    /// The avatar of `gender`, which the network's reports move and animate.
    void LoadGO(int gender) override;
    // The host lands this player's shots, and the host keeps its backpack.
    void OnFlyFinish(ILivingCreature* /*entity*/, float /*damage*/, glm::vec3 /*impactDirection*/,
                     const Vector3i& /*blockWorldPos*/) override {}
    void UpdateBackpackOnEquipArmor(const ItemPtr& /*removed*/, const ItemPtr& /*equiped*/) override {}

  private:
    void MakeNickNameLabel();
    /// Hides the avatar from a camera inside the body and shows it again once the camera is out.
    void KeepOutOfTheCamera();

    std::unique_ptr<DummyPlayerController> _controller;
    std::string _id;
    int _gender = 1;
    bool _isReady = false;
    float _pitch = 0;
    engine::SceneObject* _body = nullptr;  // a child object, which goes with this one
    engine::Animator* _animator = nullptr;
    engine::SceneObject* _avatar = nullptr;  // a child object carrying the body
    bool _lying = false;
    /// Where the game put the body to bed, and its heading there: the bed shows it lying, whatever
    /// the place the sleeper's device reports (its body may sink through the mattress).
    glm::vec3 _bedPosition{0};
    float _bedYaw = 0;
    std::unique_ptr<SyncTransform> _sync;
    AnimationController _animation;
    NickNameViewer* _nickNameViewer = nullptr;  // on a child object
    engine::ObjectId _camera;                   // the scene's main camera, once found
    engine::Connection _renamed;                // the name tag follows
    engine::Connection _worldBuilt;
    bool _bedAsked = false;
    std::optional<Vector3i> _awaitedBed;  // a bed the host named that this device has not loaded yet
    std::shared_ptr<engine::Material> _bodyMaterial;
};

}  // namespace vm
