/*
 * Implements the object's place in the tree and its active state. Parents and children are reached
 * through the transforms, and the stage is told when the effective active state changes or a
 * component is added.
 */
#include "engine/scene/SceneObject.h"

#include "engine/scene/Stage.h"

namespace engine {

SceneObject::SceneObject(Stage& stage, ObjectId id, std::string name)
    : _stage(&stage), _id(id), _name(std::move(name)), _transform(*this) {}

SceneObject::~SceneObject() = default;

SceneObject* SceneObject::Parent() const {
    return _transform.Parent() ? &_transform.Parent()->Owner() : nullptr;
}

// Walks up to the root; one inactive or template ancestor is enough to make the whole branch
// inactive.
bool SceneObject::ActiveInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->Parent()) {
        if (!o->_activeSelf || o->_template) return false;
    }
    return true;
}

void SceneObject::SetActive(bool active) {
    if (active == _activeSelf) return;
    // Taken before the flag changes. Under an inactive parent both readings are false, so only the
    // flag is stored and the stage is not called.
    const bool wasActive = ActiveInHierarchy();
    _activeSelf = active;
    const bool isActive = ActiveInHierarchy();
    if (isActive && !wasActive) _stage->Activate(*this);
    if (!isActive && wasActive) _stage->Deactivate(*this);
}

void SceneObject::SetLayerRecursively(int layer) {
    _layer = layer;
    for (Transform* child : _transform.Children()) child->Owner().SetLayerRecursively(layer);
}

// For "Panel/OkButton" the head is "Panel" and the rest is searched below it. If one "Panel" lacks
// the button, the next sibling of that name is tried.
SceneObject* SceneObject::FindChild(std::string_view path) const {
    const std::size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (Transform* child : _transform.Children()) {
        SceneObject& object = child->Owner();
        if (object._destroyPending || object._name != head) continue;
        if (slash == std::string_view::npos) return &object;
        if (SceneObject* found = object.FindChild(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

void SceneObject::Attach(std::unique_ptr<Component> component, Cloner cloner) {
    // Taken before the pointer is moved away; it stays valid because the component lives on the
    // heap.
    Component& c = *component;
    _components.push_back({std::move(component), cloner});
    // Comes after the component is stored, so GetComponent already finds it when the stage takes
    // over.
    _stage->AttachComponent(*this, c);
}

}  // namespace engine
