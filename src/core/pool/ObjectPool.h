#pragma once

#include <any>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace vm {

/// What every pooled object is told. The pool owns a free object; whoever gets one owns it until it
/// is put back, so nobody can hold an object that lies in a pool.
class IPoolable {
  public:
    virtual ~IPoolable() = default;
    /// Each time the object is handed out.
    virtual void OnGetFromPool() {}
    /// Each time the object is taken back into a cache.
    virtual void OnPutToPool() {}
    /// Once, for each object made while a pool is filled at construction.
    virtual void OnPoolInitialize() {}

    bool IsCached = false;
};

/// Tells an object whether it lies in a pool's cache, through its own setter when it keeps the flag.
template <class T>
void MarkCached(T& object, bool cached) {
    if constexpr (requires { object.SetIsCached(cached); }) {
        object.SetIsCached(cached);
    } else {
        object.IsCached = cached;
    }
}

/// How a pool makes the objects of its kind and disposes of those it drops. `Held` is what the pool
/// keeps of an object: the object itself for plain kinds, the component of a scene object for scene
/// kinds (the stage owns those).
template <class T, class Held = std::unique_ptr<T>>
class ObjectPoolActions {
  public:
    virtual ~ObjectPoolActions() = default;
    /// A new object.
    virtual Held Creator() = 0;
    /// Disposes of an object the pool drops.
    virtual void Destroyer(Held object) = 0;
    /// Takes the kind's set-up arguments.
    virtual void Init(std::span<const std::any> args) = 0;
};

/// A plain kind made with its parameterless constructor; a dropped one is simply freed.
template <class T>
class NonGOActions final : public ObjectPoolActions<T> {
  public:
    std::unique_ptr<T> Creator() override { return std::make_unique<T>(); }
    void Destroyer(std::unique_ptr<T> /*object*/) override {}
    void Init(std::span<const std::any> /*args*/) override {}
};

/// A kind made by a function of its own, for kinds whose objects need their world or scene; a dropped
/// object goes to `destroyer` when there is one, else it is freed with its handle.
template <class T, class Held = std::unique_ptr<T>>
class FunctionActions final : public ObjectPoolActions<T, Held> {
  public:
    FunctionActions(std::function<Held()> creator, std::function<void(Held)> destroyer)
        : _creator(std::move(creator)), _destroyer(std::move(destroyer)) {}
    Held Creator() override { return _creator(); }
    void Destroyer(Held object) override {
        if (_destroyer) _destroyer(std::move(object));
    }
    void Init(std::span<const std::any> /*args*/) override {}

  private:
    std::function<Held()> _creator;
    std::function<void(Held)> _destroyer;
};

/// The kind-independent face of a pool, for the manager's bookkeeping and developer views.
class PoolBase {
  public:
    virtual ~PoolBase() = default;
    /// Free objects held.
    virtual std::size_t Count() const = 0;
    /// Drops the free objects without telling them.
    virtual void Clear() = 0;
    virtual int UsedObjects() const = 0;
    /// Free objects beyond those handed out; for display.
    int UnusedObjects() const { return static_cast<int>(Count()) - UsedObjects(); }
    void ResizePoolByFactor(int factor);
    int Factor() const;
    /// The pool's scene is going: the free objects are dropped and the pool counts as disposed.
    void ScriptsDestroying() {
        _isDisposed = true;
        Clear();
    }
    bool IsDisposed() const { return _isDisposed; }
    bool Initialized() const { return _initialized; }

  protected:
    mutable std::mutex _mutex;
    int _factor = 1;
    bool _isDisposed = false;
    bool _initialized = false;  // set once the pool has been filled
};

/// A stack of free objects of one kind: filled with `startCapacity` objects when built, handing out
/// the most recently returned first and making a new one when empty, so a get never fails or waits.
/// A returned object is kept while the cache holds fewer than maxCapacity x factor, or always when
/// overflow is enabled; otherwise it is destroyed. Any thread may get and put; objects that are
/// scene objects must be got and put on the main thread (the manager routes their puts there).
template <class T>
class ObjectPool : public PoolBase {
  public:
    using Creator = std::function<std::unique_ptr<T>()>;
    /// Disposes of an object the pool drops on overflow; by default it is simply deleted.
    using Destroyer = std::function<void(std::unique_ptr<T>)>;

    /// Throws std::invalid_argument "Start capacity larger than maximum capacity".
    ObjectPool(int startCapacity, int maxCapacity, std::unique_ptr<ObjectPoolActions<T>> objectActions,
               bool overflowEnabled)
        : _startCapacity(startCapacity),
          _maxCapacity(maxCapacity),
          _overflowEnabled(overflowEnabled),
          _objectActions(std::move(objectActions)) {
        if (maxCapacity < startCapacity)
            throw std::invalid_argument("Start capacity larger than maximum capacity");
        _cache.reserve(static_cast<std::size_t>(startCapacity));
        for (int i = 0; i < startCapacity; ++i) {
            auto object = _objectActions->Creator();
            object->OnPoolInitialize();
            _cache.push_back(std::move(object));
        }
        _initialized = true;
    }

    /// A pool whose objects `creator` makes and, when dropped, `destroyer` disposes of.
    ObjectPool(int startCapacity, int maxCapacity, Creator creator, bool overflowEnabled,
               Destroyer destroyer = {})
        : ObjectPool(startCapacity, maxCapacity,
                     std::make_unique<FunctionActions<T>>(std::move(creator), std::move(destroyer)),
                     overflowEnabled) {}

    std::unique_ptr<T> Get() {
        std::unique_ptr<T> object;
        {
            std::lock_guard lock(_mutex);
            if (!_cache.empty()) {
                object = std::move(_cache.back());
                _cache.pop_back();
            }
            ++_usedObjects;
        }
        if (!object) object = _objectActions->Creator();
        object->OnGetFromPool();
        OnGet(*object);
        MarkCached(*object, false);
        return object;
    }

    /// Returns true when the object was kept, false when it was destroyed for lack of room.
    bool Put(std::unique_ptr<T> object) {
        if (!object) return false;
        {
            std::lock_guard lock(_mutex);
            --_usedObjects;
            if (_overflowEnabled || _cache.size() < static_cast<std::size_t>(_maxCapacity) * _factor) {
                object->OnPutToPool();
                MarkCached(*object, true);
                _cache.push_back(std::move(object));
                return true;
            }
        }
        Destroy(std::move(object));
        return false;
    }

    std::size_t Count() const override {
        std::lock_guard lock(_mutex);
        return _cache.size();
    }
    void Clear() override {
        std::lock_guard lock(_mutex);
        _cache.clear();
    }
    int UsedObjects() const override {
        std::lock_guard lock(_mutex);
        return _usedObjects;
    }
    int StartCapacity() const { return _startCapacity; }
    int MaxCapacity() const { return _maxCapacity; }
    bool OverflowEnabled() const { return _overflowEnabled; }

  protected:
    /// Each object as it is handed out, after it has been told; for pools of a kind of their own.
    virtual void OnGet(T& /*object*/) {}
    /// An object that did not fit goes to the kind's actions.
    virtual void Destroy(std::unique_ptr<T> object) { _objectActions->Destroyer(std::move(object)); }

  private:
    const int _startCapacity;
    const int _maxCapacity;
    const bool _overflowEnabled;
    std::unique_ptr<ObjectPoolActions<T>> _objectActions;
    std::vector<std::unique_ptr<T>> _cache;
    int _usedObjects = 0;
};

/// The creator of a plain pooled kind.
template <class T>
std::unique_ptr<T> MakePooled() {
    return std::make_unique<T>();
}

}  // namespace vm
