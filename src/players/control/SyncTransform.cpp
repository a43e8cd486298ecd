/*
 * Moves a player object towards positions received from the network. `SetPosition` only stores the
 * target and arms the glide, `UpdateTransform` does the moving frame by frame, and `ResetSync`
 * calls it off, with `_isPositionInterpolating` linking the three.
 */
#include "players/control/SyncTransform.h"

#include "engine/scene/Transform.h"
#include "players/view/PlayerGo.h"

#include <glm/geometric.hpp>

namespace vm {

SyncTransform::SyncTransform(engine::Transform& transform, std::function<void()> positionChanged)
    : _transform(transform),
      _positionChanged(std::move(positionChanged)),
      _netPosition(transform.Position()) {}

Vector3f SyncTransform::GetPosition() const {
    const glm::vec3 at = _transform.Position();
    return {at.x, at.y, at.z};
}

float SyncTransform::GetRotation() const {
    return _transform.EulerAngles().y;
}

void SyncTransform::SetPosition(glm::vec3 position, glm::vec3 velocity, double stageTime) {
    _netPosition = position;
    _netVelocity = velocity;
    _lastSyncTime = stageTime;
    _isPositionInterpolating = true;
}

void SyncTransform::UpdateTransform(float frameSeconds) {
    if (!_isPositionInterpolating) return;
    const glm::vec3 from = _transform.Position();
    const float distance = glm::distance(from, _netPosition);
    // Snapping at small distances also keeps a zero distance out of the division below.
    if (distance < PositionEpsilon || distance > MaxPositionDeviation) {
        _transform.SetPosition(_netPosition);
        _isPositionInterpolating = false;
    } else {
        // At speed 5, a frame of 0.1 s steps 0.5: with 2 to go the object covers a quarter of the
        // way, with 0.4 to go it lands on the target. The flag is then cleared by the next frame's
        // snap.
        const float step = frameSeconds * PositionInterpolationSpeed;
        _transform.SetPosition(step >= distance ? _netPosition
                                                : from + (_netPosition - from) * (step / distance));
    }
    Moved();
}

void SyncTransform::ResetSync() {
    _netPosition = _transform.Position();
    _isPositionInterpolating = false;
    Moved();
}

void SyncTransform::PutDummyToBed(engine::Transform& avatar) {
    _transform.SetLocalPosition(glm::vec3(0));
    avatar.SetLocalPosition(PlayerGo::kLyingPosition);
    avatar.SetLocalEulerAngles(PlayerGo::kLyingEuler);
}

void SyncTransform::Moved() const {
    if (_positionChanged) _positionChanged();
}

}  // namespace vm
