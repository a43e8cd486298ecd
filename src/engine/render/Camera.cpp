/*
 * Builds a camera's matrices from its pose and lens settings, afresh on each call, and uses them
 * to convert between screen pixels and world positions. The camera adds itself to its scene on
 * construction and removes itself on destruction, so the scene has to outlive it.
 */
#include "engine/render/Camera.h"

#include "engine/render/RenderScene.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

Camera::Camera(RenderScene& scene) : _scene(&scene) {
    _scene->Add(this);
}
Camera::~Camera() {
    _scene->Remove(this);
}

void Camera::SetPose(glm::vec3 position, glm::quat rotation) {
    _position = position;
    _rotation = glm::normalize(rotation);
}

glm::mat4 Camera::ViewMatrix() const {
    glm::mat4 world = glm::translate(glm::mat4(1), _position) * glm::mat4_cast(_rotation);
    return glm::inverse(world);
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    if (_projection == Projection::Orthographic) {
        // Size 5 at aspect 1.6 shows an area 10 units high and 16 wide.
        float h = _orthoSize, w = _orthoSize * aspect;
        return glm::orthoLH_NO(-w, w, -h, h, _near, _far);
    }
    return glm::perspectiveLH_NO(glm::radians(_fov), aspect, _near, _far);
}

Camera::Ray Camera::ScreenPointToRay(glm::vec2 point, glm::vec2 size) const {
    glm::vec2 ndc = point / size * 2.0f - 1.0f;
    glm::mat4 inverse = glm::inverse(ViewProjection(size.x / size.y));
    // These projections put the near plane at depth -1 and the far plane at 1, so the ray starts
    // on the near plane.
    glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1, 1);
    glm::vec4 farPoint = inverse * glm::vec4(ndc, 1, 1);
    glm::vec3 a = glm::vec3(nearPoint) / nearPoint.w;
    glm::vec3 b = glm::vec3(farPoint) / farPoint.w;
    return {a, glm::normalize(b - a)};
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world, glm::vec2 size) const {
    glm::vec4 view = ViewMatrix() * glm::vec4(world, 1);
    glm::vec4 clip = ProjectionMatrix(size.x / size.y) * view;
    // Under perspective w is the distance along the view, so a point level with the camera would
    // divide by zero.
    if (clip.w == 0) return {0, 0, view.z};
    glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return {(ndc * 0.5f + 0.5f) * size, view.z};
}

}  // namespace engine
