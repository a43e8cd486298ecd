#pragma once

#include "core/pool/ObjectPool.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace vm {

/// A pool of interface rows: objects that each wrap a copy of a template element. The pool owns every
/// object it made, in use or waiting, and hands them out and back as plain pointers, so the window
/// showing a row keeps only a pointer; the elements belong to their canvas and go with it. Filled with
/// `startCapacity` objects when built, most recently returned first, a new one made when none waits;
/// a returned object is kept while fewer than maxCapacity x factor wait, or always when overflow is
/// enabled, and otherwise handed to the destroyer and freed. Main thread, as interface elements are.
template <class T>
class ElementPool final : public PoolBase {
  public:
    /// A new object, or null when none can be made (no template).
    using Creator = std::function<std::unique_ptr<T>()>;
    /// Lets go of what the object holds outside the pool (its element) before it is freed.
    using Destroyer = std::function<void(T&)>;

    /// Throws std::invalid_argument "Start capacity larger than maximum capacity".
    ElementPool(int startCapacity, int maxCapacity, Creator creator, bool overflowEnabled,
                Destroyer destroyer = {})
        : _maxCapacity(maxCapacity),
          _overflowEnabled(overflowEnabled),
          _creator(std::move(creator)),
          _destroyer(std::move(destroyer)) {
        if (maxCapacity < startCapacity)
            throw std::invalid_argument("Start capacity larger than maximum capacity");
        for (int i = 0; i < startCapacity; ++i) {
            std::unique_ptr<T> object = _creator();
            if (!object) break;
            object->OnPoolInitialize();
            _cache.push_back(object.get());
            _made.push_back(std::move(object));
        }
        _initialized = true;
    }

    /// The objects waiting.
    std::size_t Count() const override {
        std::lock_guard lock(_mutex);
        return _cache.size();
    }

    /// A waiting object or a new one, told it was handed out; null only when none can be made.
    T* Get() {
        std::unique_lock lock(_mutex);
        if (_cache.empty()) {
            // The creator copies interface elements: it runs outside the lock.
            lock.unlock();
            std::unique_ptr<T> made = _creator();
            if (!made) return nullptr;
            lock.lock();
            _cache.push_back(made.get());
            _made.push_back(std::move(made));
        }
        T* object = _cache.back();
        _cache.pop_back();
        ++_usedObjects;
        lock.unlock();
        object->OnGetFromPool();
        MarkCached(*object, false);
        return object;
    }

    /// Takes back an object of this pool; true when it was kept, false when it was dropped for lack of
    /// room (or was never this pool's).
    bool Put(T* object) {
        if (!object) return false;
        std::unique_ptr<T> dropped;
        {
            std::lock_guard lock(_mutex);
            auto owned = std::find_if(_made.begin(), _made.end(),
                                      [object](const auto& made) { return made.get() == object; });
            if (owned == _made.end()) return false;
            --_usedObjects;
            if (_overflowEnabled || _cache.size() < static_cast<std::size_t>(_maxCapacity) * _factor) {
                object->OnPutToPool();
                MarkCached(*object, true);
                _cache.push_back(object);
                return true;
            }
            dropped = std::move(*owned);
            _made.erase(owned);
        }
        if (_destroyer) _destroyer(*dropped);
        return false;
    }

    /// Forgets the waiting objects without telling them; their elements stay with their canvas.
    void Clear() override {
        std::lock_guard lock(_mutex);
        std::erase_if(_made, [this](const auto& made) {
            return std::find(_cache.begin(), _cache.end(), made.get()) != _cache.end();
        });
        _cache.clear();
    }
    int UsedObjects() const override {
        std::lock_guard lock(_mutex);
        return _usedObjects;
    }

  private:
    const int _maxCapacity;
    const bool _overflowEnabled;
    Creator _creator;
    Destroyer _destroyer;
    std::vector<std::unique_ptr<T>> _made;  // every object of the pool, in use or waiting
    std::vector<T*> _cache;
    int _usedObjects = 0;
};

}  // namespace vm
