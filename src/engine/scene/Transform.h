#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <vector>

namespace engine {

class SceneObject;

/// Place, turn and size of a scene object relative to its parent. Axes are left-handed: x east, y up,
/// z north; a turn of +90 degrees about y takes +z to +x, and a positive turn about x looks down.
/// Euler angles are in degrees, applied z, then x, then y, and read back in [0, 360).
/// Part of its SceneObject, which the stage owns; main thread only.
class Transform {
  public:
    explicit Transform(SceneObject& owner) : _owner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& Owner() const { return *_owner; }

    Transform* Parent() const { return _parent; }
    /// Re-parents; with keepWorld the object stays where it is in the world. Null makes it a root.
    void SetParent(Transform* parent, bool keepWorld = true);
    const std::vector<Transform*>& Children() const { return _children; }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    bool IsChildOf(const Transform& ancestor) const;

    glm::vec3 LocalPosition() const { return _localPosition; }
    void SetLocalPosition(glm::vec3 position) { _localPosition = position; }
    glm::quat LocalRotation() const { return _localRotation; }
    void SetLocalRotation(glm::quat rotation) { _localRotation = glm::normalize(rotation); }
    glm::vec3 LocalScale() const { return _localScale; }
    void SetLocalScale(glm::vec3 scale) { _localScale = scale; }
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(glm::vec3 degrees);

    glm::vec3 Position() const;
    void SetPosition(glm::vec3 position);
    glm::quat Rotation() const;
    void SetRotation(glm::quat rotation);
    glm::vec3 EulerAngles() const;
    void SetEulerAngles(glm::vec3 degrees);

    glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }

    glm::mat4 LocalMatrix() const;
    glm::mat4 LocalToWorld() const;
    glm::mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }
    glm::vec3 TransformPoint(glm::vec3 point) const {
        return glm::vec3(LocalToWorld() * glm::vec4(point, 1));
    }
    glm::vec3 InverseTransformPoint(glm::vec3 point) const {
        return glm::vec3(WorldToLocal() * glm::vec4(point, 1));
    }
    glm::vec3 TransformDirection(glm::vec3 direction) const { return Rotation() * direction; }

  private:
    friend class Stage;
    void DetachFromParent();

    SceneObject* _owner;
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    glm::vec3 _localPosition{0};
    glm::quat _localRotation{1, 0, 0, 0};
    glm::vec3 _localScale{1};
};

/// Euler angles in degrees (z, then x, then y) to a rotation, and back into [0, 360).
glm::quat QuaternionFromEuler(glm::vec3 degrees);
glm::vec3 EulerFromQuaternion(glm::quat rotation);
/// The rotation that turns +z to `forward` with y as near `up` as it can be; identity for a zero forward.
glm::quat LookRotation(glm::vec3 forward, glm::vec3 up = {0, 1, 0});

}  // namespace engine
