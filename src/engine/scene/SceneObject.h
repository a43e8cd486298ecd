/*
 * Holds one scene object's state and the typed ways to add and find its components. AddComponent
 * builds a component and, where its type allows, a function that copies it; Attach stores both and
 * informs the stage. Look-ups by type go through the list in order and pass over components
 * awaiting destruction. Children are reached through the transform, whose Owner() leads back to an
 * object.
 */
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/ObjectId.h"
#include "engine/scene/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Stage;

/// A thing in the scene: a name, a transform, an active flag, a layer and components.
/// Owned by the Stage (create and destroy through it); main thread only. Remember it across frames
/// by its Id(), never by pointer.
class SceneObject {
  public:
    SceneObject(Stage& stage, ObjectId id, std::string name);
    // Not copyable, since the transform is built with a reference to this very object.
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject();

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    ObjectId Id() const { return _id; }
    Stage& GetStage() const { return *_stage; }
    Transform& GetTransform() { return _transform; }
    const Transform& GetTransform() const { return _transform; }
    SceneObject* Parent() const;

    bool ActiveSelf() const { return _activeSelf; }
    /// Active itself and under active parents; templates never are.
    bool ActiveInHierarchy() const;
    void SetActive(bool active);
    int Layer() const { return _layer; }
    // Changes this object alone; children keep their layers.
    void SetLayer(int layer) { _layer = layer; }
    void SetLayerRecursively(int layer);
    bool IsTemplate() const { return _template; }
    bool IsDestroyPending() const { return _destroyPending; }

    // The returned reference survives later additions, because the list holds pointers and the
    // component itself does not move.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& result = *component;
        Cloner cloner = nullptr;
        // A type with a deleted copy constructor, such as CameraView, keeps a null cloner;
        // MeshRenderer gets a real one.
        if constexpr (std::is_copy_constructible_v<T>) {
            // Captures nothing, so it converts to a plain function pointer. The static_cast holds
            // because the function is stored beside a component that was made as T.
            cloner = [](const Component& c) -> std::unique_ptr<Component> {
                return std::make_unique<T>(static_cast<const T&>(c));
            };
        }
        Attach(std::move(component), cloner);
        return result;
    }

    // Returns the first match or null. The dynamic_cast lets a base class find components derived
    // from it.
    template <class T>
    T* GetComponent() const {
        for (const auto& entry : _components) {
            if (auto* c = dynamic_cast<T*>(entry.component.get()); c && !c->_destroyPending) return c;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& entry : _components) {
            if (auto* c = dynamic_cast<T*>(entry.component.get()); c && !c->_destroyPending)
                found.push_back(c);
        }
        return found;
    }
    /// Searches this object, then its descendants depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        // An inactive object ends the search for its whole branch. The template test lets a search
        // start on a template, which never counts as active.
        if (!includeInactive && !ActiveInHierarchy() && !_template) return nullptr;
        if (T* c = GetComponent<T>()) return c;
        for (const Transform* child : _transform.Children()) {
            if (T* c = child->Owner().GetComponentInChildren<T>(includeInactive)) return c;
        }
        return nullptr;
    }
    /// A descendant by a path of names, "Panel/OkButton"; inactive ones too.
    SceneObject* FindChild(std::string_view path) const;

    std::size_t ComponentCount() const { return _components.size(); }
    // The index must be below ComponentCount() and is not checked. Unlike the typed look-ups, this
    // also returns components awaiting destruction.
    Component& ComponentAt(std::size_t index) const { return *_components[index].component; }

  private:
    friend class Stage;
    friend class Transform;
    using Cloner = std::unique_ptr<Component> (*)(const Component&);
    // Owns a component together with its copy function, which is null when the type cannot be
    // copied.
    struct Entry {
        std::unique_ptr<Component> component;
        Cloner clone;
    };

    void Attach(std::unique_ptr<Component> component, Cloner cloner);

    Stage* _stage;
    ObjectId _id;
    std::string _name;
    Transform _transform;
    std::vector<Entry> _components;
    int _layer = 0;
    // The object's own switch only; parents and the template flag also decide whether it is active
    // in the hierarchy.
    bool _activeSelf = true;
    bool _template = false;
    // While this is set, FindChild passes the object over.
    bool _destroyPending = false;
    bool _keepAcrossScenes = false;
};

}  // namespace engine
