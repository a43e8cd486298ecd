#pragma once

#include "core/pool/ObjectPool.h"
#include "engine/scene/ObjectId.h"
#include "engine/scene/Stage.h"

#include <glm/gtc/quaternion.hpp>

#include <functional>
#include <vector>

namespace vm {

/// Copies a template under a container object with an identity local transform: the new object of
/// a scene pool, and the way the game adds a child from a template. Main thread.
engine::SceneObject& AddChild(engine::Stage& stage, engine::SceneObject* parent,
                              const engine::SceneObject& source);

namespace Utils {
/// A new instance of a scene template: the stage's copy of it with its children, at the top of the scene.
engine::SceneObject& Copy(engine::Stage& stage, const engine::SceneObject& source);
}  // namespace Utils

/// A pool of scene objects, each with a component T (an IPoolable) by which it is handed out: copies
/// of one template under a container, or whatever a creator builds. The stage owns the objects; the
/// pool remembers its free ones by checked reference, so one destroyed by its scene is simply
/// forgotten. An object that does not fit is destroyed. Main thread only, as scene objects are.
template <class T>
class SceneObjectPool final : public PoolBase {
  public:
    /// Makes a new object's component, or null when it cannot be made.
    using Creator = std::function<T*()>;

    SceneObjectPool(engine::Stage& stage, engine::ObjectId prefab, engine::ObjectId container,
                    int startCapacity, int maxCapacity, bool overflowEnabled)
        : SceneObjectPool(stage, CloneOf(stage, prefab, container), startCapacity, maxCapacity,
                          overflowEnabled) {}

    SceneObjectPool(engine::Stage& stage, Creator creator, int startCapacity, int maxCapacity,
                    bool overflowEnabled)
        : _stage(stage),
          _creator(std::move(creator)),
          _maxCapacity(maxCapacity),
          _overflowEnabled(overflowEnabled) {
        if (maxCapacity < startCapacity)
            throw std::invalid_argument("Start capacity larger than maximum capacity");
        for (int i = 0; i < startCapacity; ++i) {
            if (T* object = _creator()) {
                object->OnPoolInitialize();
                _cache.emplace_back(object);
            }
        }
        _initialized = true;
    }

    /// A free object, or a new copy of the template; null only when the template is gone.
    T* Get() {
        T* object = nullptr;
        while (!object && !_cache.empty()) {
            object = _cache.back().Get(_stage);
            _cache.pop_back();
        }
        if (!object) object = _creator();
        if (!object) return nullptr;
        ++_usedObjects;
        object->OnGetFromPool();
        MarkCached(*object, false);
        return object;
    }

    /// Takes the object back, or destroys it when the cache is full and overflow is off.
    bool Put(T* object) {
        if (!object) return false;
        --_usedObjects;
        if (_overflowEnabled || _cache.size() < static_cast<std::size_t>(_maxCapacity) * Factor()) {
            object->OnPutToPool();
            MarkCached(*object, true);
            _cache.emplace_back(object);
            return true;
        }
        _stage.Destroy(object->Object());
        return false;
    }

    std::size_t Count() const override { return _cache.size(); }
    void Clear() override { _cache.clear(); }
    int UsedObjects() const override { return _usedObjects; }

  private:
    /// Copies the template under the container; nothing once the template is gone.
    static Creator CloneOf(engine::Stage& stage, engine::ObjectId prefab, engine::ObjectId container) {
        return [&stage, prefab, container]() -> T* {
            engine::SceneObject* source = stage.Resolve(prefab);
            if (!source) return nullptr;
            engine::SceneObject& copy = AddChild(stage, stage.Resolve(container), *source);
            return copy.GetComponentInChildren<T>(true);
        };
    }

    engine::Stage& _stage;
    Creator _creator;
    int _maxCapacity;
    bool _overflowEnabled;
    std::vector<engine::ComponentRef<T>> _cache;
    int _usedObjects = 0;
};

}  // namespace vm
