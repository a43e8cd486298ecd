/*
 * Stores placement relative to the parent and works out world values on demand by walking up the
 * parent chain. Nothing is cached, so moving a parent shows in its children at once, at a cost
 * that grows with depth. World setters go back through the parent's inverse, and re-parenting
 * tells the stage when it changes whether the object is active.
 */
#include "engine/scene/Transform.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

float WrapDegrees(float degrees) {
    // fmod keeps the sign, so -90 needs the added turn to become 270, while 725 gives 5 directly.
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0) wrapped += 360.0f;
    if (wrapped >= 360.0f || wrapped < 1e-4f) wrapped = 0;  // also turns -0 and 359.99999 into 0
    return wrapped;
}

}  // namespace

glm::quat QuaternionFromEuler(glm::vec3 degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

glm::vec3 EulerFromQuaternion(glm::quat rotation) {
    // With R = Ry * Rx * Rz: forward = (cx sy, -sx, cx cy), and the y of right and up are sz cx and cz cx.
    const glm::vec3 forward = rotation * glm::vec3(0, 0, 1);
    const glm::vec3 right = rotation * glm::vec3(1, 0, 0);
    const glm::vec3 up = rotation * glm::vec3(0, 1, 0);
    // Rounding can push the value just past 1, where asin would give NaN.
    const float sinX = std::clamp(-forward.y, -1.0f, 1.0f);
    const float x = std::asin(sinX);
    float y;
    float z;
    if (std::abs(sinX) < 0.99999f) {
        // asin keeps x within -90 to 90, so cx is not negative and cancels out of both atan2
        // calls. Angles of (100, 0, 0) therefore read back as (80, 180, 180), the same rotation.
        y = std::atan2(forward.x, forward.z);
        z = std::atan2(right.y, up.y);
    } else {
        // Looking straight up or down: y and z turn about the same axis, so all of it goes to y.
        z = 0;
        // For example, (90, 30, 10) reads back as (90, 20, 0).
        y = std::atan2(-right.z, right.x);
    }
    return {WrapDegrees(glm::degrees(x)), WrapDegrees(glm::degrees(y)), WrapDegrees(glm::degrees(z))};
}

glm::quat LookRotation(glm::vec3 forward, glm::vec3 up) {
    if (glm::dot(forward, forward) < 1e-12f) return glm::quat(1, 0, 0, 0);
    const glm::vec3 f = glm::normalize(forward);
    glm::vec3 r = glm::cross(up, f);
    // With up parallel to forward the cross product vanishes, so another axis stands in: x, or z
    // when forward itself lies close to x.
    if (glm::dot(r, r) < 1e-12f)
        r = glm::cross(std::abs(f.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1), f);
    r = glm::normalize(r);
    const glm::vec3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
    if (parent == _parent) return;
    // Walks up the parent chain, as in LocalToWorld, would never end in a loop.
    if (parent && (parent == this || parent->IsChildOf(*this))) return;  // would make a loop
    const bool wasActive = _owner->ActiveInHierarchy();
    // World values must be read before the old parent is let go.
    const glm::vec3 position = Position();
    const glm::quat rotation = Rotation();
    DetachFromParent();
    _parent = parent;
    if (parent) parent->_children.push_back(this);
    // Only place and turn are kept; the local scale is untouched, so the world size follows the
    // new parent.
    if (keepWorld) {
        SetPosition(position);
        SetRotation(rotation);
    }
    const bool isActive = _owner->ActiveInHierarchy();
    // Hooks run last, when link and placement are settled.
    if (isActive && !wasActive) _owner->GetStage().Activate(*_owner);
    if (!isActive && wasActive) _owner->GetStage().Deactivate(*_owner);
}

void Transform::DetachFromParent() {
    if (!_parent) return;
    auto& siblings = _parent->_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    _parent = nullptr;
}

int Transform::SiblingIndex() const {
    if (!_parent) return 0;
    const auto& siblings = _parent->_children;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!_parent) return;
    auto& siblings = _parent->_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    // Clamped after the removal, so the index is the final place: moving A to 2 in A, B, C gives
    // B, C, A, and so does 99.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = _parent; t; t = t->_parent) {
        if (t == &ancestor) return true;
    }
    return false;
}

glm::vec3 Transform::LocalEulerAngles() const {
    return EulerFromQuaternion(_localRotation);
}
void Transform::SetLocalEulerAngles(glm::vec3 degrees) {
    _localRotation = QuaternionFromEuler(degrees);
}

glm::mat4 Transform::LocalMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1), _localPosition) * glm::mat4_cast(_localRotation);
    return glm::scale(m, _localScale);
}

glm::mat4 Transform::LocalToWorld() const {
    return _parent ? _parent->LocalToWorld() * LocalMatrix() : LocalMatrix();
}

glm::vec3 Transform::Position() const {
    // The object's own turn and scale do not affect its place. Under an unrotated parent at x = 10
    // with scale 2, a local x of 1 lands at 12.
    return _parent ? glm::vec3(_parent->LocalToWorld() * glm::vec4(_localPosition, 1)) : _localPosition;
}

void Transform::SetPosition(glm::vec3 position) {
    _localPosition = _parent ? glm::vec3(_parent->WorldToLocal() * glm::vec4(position, 1)) : position;
}

glm::quat Transform::Rotation() const {
    // Composed from rotations alone, so scale never enters; normalizing stops rounding errors from
    // building up along the chain.
    return _parent ? glm::normalize(_parent->Rotation() * _localRotation) : _localRotation;
}

void Transform::SetRotation(glm::quat rotation) {
    _localRotation =
        glm::normalize(_parent ? glm::inverse(_parent->Rotation()) * rotation : glm::normalize(rotation));
}

glm::vec3 Transform::EulerAngles() const {
    return EulerFromQuaternion(Rotation());
}
void Transform::SetEulerAngles(glm::vec3 degrees) {
    SetRotation(QuaternionFromEuler(degrees));
}

}  // namespace engine
