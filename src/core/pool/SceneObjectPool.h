#pragma once

#include "core/pool/ObjectPool.h"
#include "engine/scene/ObjectId.h"
#include "engine/scene/Stage.h"

#include <glm/gtc/quaternion.hpp>

#include <any>
#include <array>
#include <functional>
#include <span>
#include <vector>

namespace vm {

namespace Helper {
/// Copies a template under a container object with an identity local transform: the new object of
/// a scene pool, and the way the game adds a child from a template. Main thread.
engine::SceneObject& AddChild(engine::Stage& stage, engine::SceneObject* parent,
                              const engine::SceneObject& source);
}  // namespace Helper

namespace Utils {
/// A new instance of a scene template: the stage's copy of it with its children, at the top of the scene.
engine::SceneObject& Copy(engine::Stage& stage, const engine::SceneObject& source);
}  // namespace Utils

/// Copies of one template scene object under a container, handed out by their component T. Set up
/// with the template and the container, in this order; a dropped copy is destroyed with its scene
/// object. Main thread.
template <class T>
class GoActions final : public ObjectPoolActions<T, T*> {
  public:
    explicit GoActions(engine::Stage& stage) : _stage(stage) {}
    GoActions(engine::Stage& stage, std::span<const std::any> args) : _stage(stage) { Init(args); }

    /// A copy of the template under the container, with an identity local transform; none once the
    /// template is gone.
    T* Creator() override {
        engine::SceneObject* source = _stage.Resolve(_prefab);
        if (!source) return nullptr;
        engine::SceneObject& copy = Helper::AddChild(_stage, _stage.Resolve(_container), *source);
        return copy.GetComponentInChildren<T>(true);
    }
    void Destroyer(T* object) override { _stage.Destroy(object->Object()); }
    /// Takes the template (an `engine::ObjectId`) and the container (another).
    void Init(std::span<const std::any> args) override {
        if (args.size() > 0) _prefab = std::any_cast<engine::ObjectId>(args[0]);
        if (args.size() > 1) _container = std::any_cast<engine::ObjectId>(args[1]);
    }

  private:
    engine::Stage& _stage;
    engine::ObjectId _prefab;
    engine::ObjectId _container;
};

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
        : SceneObjectPool(stage,
                          std::make_unique<GoActions<T>>(stage, std::array<std::any, 2>{prefab, container}),
                          startCapacity, maxCapacity, overflowEnabled) {}

    /// Objects made by `creator`; a dropped one is destroyed with its scene object.
    SceneObjectPool(engine::Stage& stage, Creator creator, int startCapacity, int maxCapacity,
                    bool overflowEnabled)
        : SceneObjectPool(stage,
                          std::make_unique<FunctionActions<T, T*>>(
                              std::move(creator), [&stage](T* object) { stage.Destroy(object->Object()); }),
                          startCapacity, maxCapacity, overflowEnabled) {}

    SceneObjectPool(engine::Stage& stage, std::unique_ptr<ObjectPoolActions<T, T*>> objectActions,
                    int startCapacity, int maxCapacity, bool overflowEnabled)
        : _stage(stage),
          _objectActions(std::move(objectActions)),
          _maxCapacity(maxCapacity),
          _overflowEnabled(overflowEnabled) {
        if (maxCapacity < startCapacity)
            throw std::invalid_argument("Start capacity larger than maximum capacity");
        for (int i = 0; i < startCapacity; ++i) {
            if (T* object = _objectActions->Creator()) {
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
        if (!object) object = _objectActions->Creator();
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
        _objectActions->Destroyer(object);
        return false;
    }

    std::size_t Count() const override { return _cache.size(); }
    void Clear() override { _cache.clear(); }
    int UsedObjects() const override { return _usedObjects; }

  private:
    engine::Stage& _stage;
    std::unique_ptr<ObjectPoolActions<T, T*>> _objectActions;
    int _maxCapacity;
    bool _overflowEnabled;
    std::vector<engine::ComponentRef<T>> _cache;
    int _usedObjects = 0;
};

}  // namespace vm
