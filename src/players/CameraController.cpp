/*
 * Places the camera rig at the end of each frame, hands the pose to the view and culls the world's
 * chunklets from that point. The cases are tried in a fixed order and the first that applies wins:
 * free view, death seen from outside, lying in bed, then the chosen camera type. The outside views
 * hang behind or in front of the head and are drawn in when a block is in the way.
 */
#include "players/CameraController.h"

#include "engine/render/Camera.h"
#include "engine/scene/CameraView.h"
#include "engine/scene/Stage.h"
#include "engine/scene/Transform.h"
#include "physics/BlockPicker.h"
#include "physics/MovementController.h"
#include "players/LocalPlayer.h"
#include "players/TouchInputController.h"
#include "world/World.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace vm {

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr float kStepsPerBlock = 0.9f;  // sway cycles per block walked
constexpr float kSwaySide = 0.045f;
constexpr float kSwayLift = 0.035f;
constexpr float kDeadEasePerFrame = 0.01f;  // share of the way the dead view closes each 1/30 s

// Angles are in degrees. Pitch turns first and yaw follows about the vertical axis, so the view
// never rolls. Forward is +z and a positive pitch looks up: a pitch of 90 turns (0, 0, 1) into (0,
// 1, 0).
glm::quat LookRotation(float yaw, float pitch) {
    return glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)) *
           glm::angleAxis(glm::radians(-pitch), glm::vec3(1, 0, 0));
}

}  // namespace

CameraController::CameraController(LocalPlayer& player, engine::CameraView& view)
    : _player(player), _view(view) {}

// Every value other than 0 and 1, negative ones included, selects `SC`.
CamType CameraController::FromSetting(int value) {
    if (value == 0) return CamType::FPC;
    if (value == 1) return CamType::TPC;
    return CamType::SC;
}

engine::Camera& CameraController::View() {
    return _view.View();
}

const engine::Camera& CameraController::View() const {
    return _view.View();
}

void CameraController::SetFieldOfView(float degrees) {
    View().SetFieldOfView(degrees);
}

void CameraController::SetFarClip(float distance) {
    View().SetClipPlanes(kNearClip, distance);
}

void CameraController::OnEndOfFrame() {
    // Every path below reaches into the world to cull, so nothing runs once the player has left
    // it.
    if (_player.WorldLeft()) return;
    const glm::vec3 head = _player.HeadPosition();
    const float yaw = _player.Yaw();
    const float pitch = _player.Pitch();
    engine::Transform& rig = GetTransform();
    const float seconds = GetStage().Time().delta;

    glm::vec3 freePosition{0.0f};
    glm::quat freeRotation{1, 0, 0, 0};
    // An unset hook, or one that returns false, falls through to the player's own views.
    _freeViewOn = _freeView && _freeView(freePosition, freeRotation);
    if (_freeViewOn) {
        rig.SetPosition(freePosition);
        rig.SetRotation(freeRotation);
        View().SetPose(freePosition, freeRotation);
        _player.GetWorld().CullChunklets(glm::dvec3(freePosition));
        return;
    }

    // Each frame closes a share of the remaining way that depends on the time passed, so the pace
    // does not follow the frame rate: 1% in 1/30 s, and 1 - 0.99^30, about 26%, in a second. In
    // first person a dead player falls through to the cases below.
    if (_player.IsDead() && _camType != CamType::FPC) {
        // The outside view rises slowly over the fallen body and tilts down onto it.
        const float ease = 1.0f - std::pow(1.0f - kDeadEasePerFrame, seconds * 30.0f);
        const glm::vec3 above = _player.Position() + glm::vec3(0, 4, 0);
        // Eases from the rig's own pose, which therefore has to survive from one frame to the
        // next.
        rig.SetPosition(rig.Position() + (above - rig.Position()) * ease);
        rig.SetRotation(glm::slerp(rig.Rotation(), LookRotation(yaw, -90), ease));
        View().SetPose(rig.Position(), rig.Rotation());
        _player.GetWorld().CullChunklets(glm::dvec3(rig.Position()));
        return;
    }
    if (_player.InBed()) {
        // Lying down: the eye sits low over the pillow, a little higher when seen from outside.
        const float lift = _camType == CamType::FPC ? 0.4f : 0.8f;
        // Measured from the floor of the head's height: a head at 64.7 puts the eye at 64.4 in
        // first person and at 64.8 from outside.
        rig.SetPosition({head.x, std::floor(head.y) + lift, head.z});
        rig.SetRotation(LookRotation(yaw, std::clamp(pitch, -89.0f, 89.0f)));
        View().SetPose(rig.Position(), rig.Rotation());
        _player.GetWorld().CullChunklets(glm::dvec3(rig.Position()));
        return;
    }

    switch (_camType) {
        case CamType::FPC: {
            const MovementController& body = _player.Movement();
            glm::vec3 sway(0.0f);
            _bobAmount = 0;
            const bool walking =
                body.IsGrounded() && !body.IsFlying() && _player.Controls().Move != glm::vec2(0);
            if (_bobbing && walking) {
                // At a speed of 4 the phase gains about 11.3 a second, or 1.8 turns. One turn
                // sways once to each side but lifts twice, since the lift takes the absolute
                // value. The wrap keeps the phase small and the float precise.
                _timer = std::fmod(_timer + seconds * body.Speed() * kStepsPerBlock * kTwoPi * 0.5f, kTwoPi);
                _bobAmount = std::sin(_timer);
                const glm::vec3 right = LookRotation(yaw, 0) * glm::vec3(1, 0, 0);
                sway = right * (_bobAmount * kSwaySide) + glm::vec3(0, std::fabs(_bobAmount) * kSwayLift, 0);
            } else {
                // The next walk starts from the centre, where the sine is 0, so the view does not
                // jump sideways.
                _timer = 0;
            }
            rig.SetPosition(head + sway);
            rig.SetRotation(LookRotation(yaw, std::clamp(pitch, -89.0f, 89.0f)));
            break;
        }
        case CamType::TPC:
        case CamType::SC: {
            const float clamped = std::clamp(pitch, -75.0f, 75.0f);
            const bool selfie = _camType == CamType::SC;
            // `SC` turns the yaw by half a circle and negates the pitch, which puts the camera on
            // the player's line of sight, looking back at the head. With the player looking up by
            // 30 degrees, it hangs above the head's level and looks down by 30.
            const glm::quat rotation = LookRotation(selfie ? yaw + 180 : yaw, selfie ? -clamped : clamped);
            const glm::vec3 back = rotation * glm::vec3(0, 0, -ThirdPersonCameraDistance);
            rig.SetPosition(PullIn(head, head + back));
            rig.SetRotation(rotation);
            break;
        }
    }
    // The view takes the new pose now: it followed the rig earlier in this frame's pass.
    View().SetPose(rig.Position(), rig.Rotation());
    // Comes last because it needs the final position, after sway and pull-in.
    _player.GetWorld().CullChunklets(glm::dvec3(rig.Position()));
}

// Shortens the way from the head but keeps its direction. The ray reaches 0.2 past the wanted
// point, so a block just behind the camera counts too: with 4 wanted and a hit at 4.1, the camera
// stops at 3.9.
glm::vec3 CameraController::PullIn(const glm::vec3& head, const glm::vec3& wanted) const {
    const glm::vec3 way = wanted - head;
    const float distance = glm::length(way);
    // Only what stops bodies pulls the camera in: it looks through grass, flowers and torches.
    const auto hit =
        BlockPicker::Pick(_player.GetWorld(), head, way, distance + 0.2f, false, PickFilter::Collider);
    if (!hit) return wanted;
    // Stop short of the block, so the near plane does not cut into it.
    return head + way / distance * std::max(0.0f, hit->Distance - 0.2f);
}

}  // namespace vm
