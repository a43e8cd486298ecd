#pragma once

#include "core/math/Vector3f.h"

#include <glm/vec3.hpp>

#include <functional>

namespace engine {
class Transform;
}

namespace vm {

/// A player's place as the network sees it. For another player shown on this device it smooths the
/// object towards the last position the host relayed: near enough it snaps, too far (a respawn, a
/// teleport) it jumps, otherwise it glides at a fixed speed and stops exactly on the target, never
/// guessing beyond it. For the own player it gives the position and heading to send. Main thread.
class SyncTransform {
  public:
    /// Closer than this to the target, the object snaps to it and stops.
    static constexpr float PositionEpsilon = 0.01f;
    /// Farther than this from the target, the object jumps to it.
    static constexpr float MaxPositionDeviation = 5.0f;
    /// Blocks a second of the gliding move.
    static constexpr float PositionInterpolationSpeed = 5.0f;

    /// `transform`: the player object's; `positionChanged` is told after every move (the player's
    /// cell and column follow the object).
    explicit SyncTransform(engine::Transform& transform, std::function<void()> positionChanged = {});

    /// Where the player object stands, as sent.
    Vector3f GetPosition() const;
    /// The heading, in degrees from 0 up to 360.
    float GetRotation() const;
    /// The velocity sent with the position: always none; the receiving side glides by itself.
    static Vector3f GetVelocity() { return Vector3f::zero; }
    /// The velocity is not followed: nothing to bring up to date. The joined player asks once a frame.
    static void UpdateVelocity() {}

    /// A position received at `stageTime`: the new target.
    void SetPosition(glm::vec3 position, glm::vec3 velocity, double stageTime);
    /// One smoothing step of a frame `frameSeconds` long.
    void UpdateTransform(float frameSeconds);
    /// The target becomes where the object stands now; nothing moves.
    void ResetSync();
    /// The lying pose in a bed: the player object on its parent's origin, the avatar on its back.
    void PutDummyToBed(engine::Transform& avatar);

    glm::vec3 NetPosition() const { return _netPosition; }
    glm::vec3 NetVelocity() const { return _netVelocity; }
    double LastSyncTime() const { return _lastSyncTime; }
    bool IsPositionInterpolating() const { return _isPositionInterpolating; }

  private:
    void Moved() const;

    engine::Transform& _transform;
    std::function<void()> _positionChanged;
    glm::vec3 _netPosition{0};
    glm::vec3 _netVelocity{0};
    double _lastSyncTime = 0;
    bool _isPositionInterpolating = false;
};

}  // namespace vm
