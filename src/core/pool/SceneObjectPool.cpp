/*
 * Clones scene templates, either on their own or under a parent.
 */
#include "core/pool/SceneObjectPool.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace vm {

engine::SceneObject& Utils::Copy(engine::Stage& stage, const engine::SceneObject& source) {
    return stage.Clone(source);
}

engine::SceneObject& Helper::AddChild(engine::Stage& stage, engine::SceneObject* parent,
                                      const engine::SceneObject& source) {
    engine::SceneObject& copy = stage.Clone(source, parent);
    // Without a parent the clone's transform is left alone; under one it is reset to sit at the
    // parent's origin.
    if (parent) {
        auto& transform = copy.GetTransform();
        transform.SetLocalPosition(glm::vec3(0));
        // The quaternion takes w first, so this is no rotation.
        transform.SetLocalRotation(glm::quat(1, 0, 0, 0));
        transform.SetLocalScale(glm::vec3(1));
    }
    return copy;
}

}  // namespace vm
