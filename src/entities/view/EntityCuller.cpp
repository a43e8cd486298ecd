/*
 * Tests a body by distance and by its sideways angle to the camera, and tells the entity only when
 * its visibility has to change. Distances are compared squared, which spares the root.
 */
#include "entities/view/EntityCuller.h"

#include "entities/core/Entity.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace vm {

namespace {

float DistanceSquared(const CullingCamera& camera, const Entity& entity) {
    const glm::vec3 v = entity.TrPosition() - camera.Position;
    return glm::dot(v, v);
}

}  // namespace

bool EntityCuller::IsTooFarFromCamera(const CullingCamera& camera) const {
    return DistanceSquared(camera, *_entity) > MaxVisibilityDistance * MaxVisibilityDistance;
}

bool EntityCuller::IsCloseToCamera(const CullingCamera& camera) const {
    return DistanceSquared(camera, *_entity) <= MinVisibilityDistance * MinVisibilityDistance;
}

void EntityCuller::CheckVisibility() {
    if (!_player || _entity->IsCached()) return;
    const std::optional<CullingCamera> camera = _player();
    if (!camera) return;
    const glm::vec3 v = _entity->TrPosition() - camera->Position;
    // How far the body lies to the side of the camera's vertical centre plane; behind it, near 180.
    glm::vec3 n = v - camera->Right * glm::dot(v, camera->Right);
    bool inView = false;
    // A body exactly on the camera's right axis, or at the camera itself, leaves no direction to
    // measure against and counts as out of view.
    if (glm::dot(n, n) > 1e-8f) {
        n = glm::normalize(n);
        // Two unit vectors add up to less than 1 when they are over 120 degrees apart; the flip
        // then makes the angle of a body behind come out large.
        if (glm::length(camera->Forward + n) < 1) n = -n;
        const float cosine = glm::dot(glm::normalize(v), n);
        const float angle = glm::degrees(std::acos(std::clamp(cosine, -1.0f, 1.0f)));
        // The angle is to one side only: a view of 90 degrees takes in bodies up to 45 degrees off
        // centre.
        inView = 2 * angle <= camera->HorizontalFov;
    }
    const bool far = IsTooFarFromCamera(*camera);
    const bool close = IsCloseToCamera(*camera);
    const bool always = _entity->AlwaysVisible();
    if (!_entity->IsVisible() && (always || close || (inView && !far))) {
        OnBecameVisible();
    } else if (_entity->IsVisible() && !always && (far || (!inView && !close))) {
        OnBecameInvisible();
    }
}

void EntityCuller::OnBecameVisible() {
    _entity->OnBecameVisible();
}

void EntityCuller::OnBecameInvisible() {
    _entity->OnBecameInvisible();
}

}  // namespace vm
