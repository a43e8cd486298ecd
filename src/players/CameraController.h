#pragma once

#include "core/settings/GameSettings.h"
#include "engine/scene/Component.h"

#include <glm/gtc/quaternion.hpp>

#include <functional>
#include <glm/vec3.hpp>

namespace engine {
class Camera;
class CameraView;
}  // namespace engine

namespace vm {

class LocalPlayer;

/// The local player's camera rig: first person at the eye with a gentle sway while walking (when the
/// bobbing setting is on), third person behind the head, or a selfie in front of it; the outer two
/// are pulled in front of any block between them and the head. Placed at the end of every frame,
/// after the body moved. A component of the rig object that the local player makes as its child;
/// main thread only.
class CameraController final : public engine::Component {
  public:
    static constexpr float ThirdPersonCameraDistance = 5.0f;
    static constexpr float kNearClip = 0.05f;

    CameraController(LocalPlayer& player, engine::CameraView& view);

    CamType GetCamType() const { return _camType; }
    void SetCamType(CamType type) { _camType = type; }
    /// 0 first person, 1 third person, anything else selfie.
    static CamType FromSetting(int value);
    void SetBobbing(bool on) { _bobbing = on; }
    void SetFieldOfView(float degrees);
    void SetFarClip(float distance);
    engine::Camera& View();
    const engine::Camera& View() const;
    /// A free view that takes the camera away from the body while it answers true with a pose (the
    /// blueprint camera); none gives the view back.
    using FreeView = std::function<bool(glm::vec3& position, glm::quat& rotation)>;
    void SetFreeView(FreeView view) { _freeView = std::move(view); }
    /// The last frame was placed by the free view: the body is seen from outside, the hand is not.
    bool IsFreeView() const { return _freeViewOn; }
    /// The sway of the last frame, blocks.
    float BobbingAmount() const { return _bobAmount; }

  protected:
    void OnEndOfFrame() override;

  private:
    glm::vec3 PullIn(const glm::vec3& head, const glm::vec3& wanted) const;

    LocalPlayer& _player;
    engine::CameraView& _view;
    CamType _camType = CamType::FPC;
    bool _bobbing = false;
    float _timer = 0;
    float _bobAmount = 0;
    FreeView _freeView;
    bool _freeViewOn = false;
};

}  // namespace vm
