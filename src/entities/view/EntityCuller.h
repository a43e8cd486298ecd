#pragma once

#include <glm/vec3.hpp>

#include <functional>
#include <optional>

namespace vm {

class Entity;

/// The eye of this device's player as culling sees it: where the camera stands, its forward and right
/// axes, and its horizontal view in degrees.
struct CullingCamera {
    glm::vec3 Position{0};
    glm::vec3 Forward{0, 0, 1};
    glm::vec3 Right{1, 0, 0};
    float HorizontalFov = 90;
};

/// Decides, once a game tick, whether this device's player can see a body, and shows or hides it: a body
/// within 20 units is always shown, one beyond 40 never (unless its kind is never culled), and between
/// them it is shown while it lies inside the camera's horizontal view. Made for each life of a body on a
/// device that draws; a host has none and shows every body. Main thread.
class EntityCuller {
  public:
    static constexpr float MinVisibilityDistance = 20;
    static constexpr float MaxVisibilityDistance = 40;
    /// The local player's camera, or none while there is no player or camera.
    using PlayerCamera = std::function<std::optional<CullingCamera>()>;

    EntityCuller(PlayerCamera player, Entity& entity) : _player(std::move(player)), _entity(&entity) {}

    /// Without a player, a camera or a body out of its pool, nothing changes.
    void CheckVisibility();
    bool IsTooFarFromCamera(const CullingCamera& camera) const;
    bool IsCloseToCamera(const CullingCamera& camera) const;
    void OnBecameVisible();
    void OnBecameInvisible();

  private:
    PlayerCamera _player;
    Entity* _entity;
};

}  // namespace vm
