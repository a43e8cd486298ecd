#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vm::ConcurrentCollections {

/// A dictionary shared by several threads: every operation runs under one lock, so each is atomic
/// with respect to the others. To walk it, use WithLock. Any thread.
template <class Key, class Value, class Hash = std::hash<Key>>
class ConcurrentDictionary {
  public:
    /// Adds the pair when the key is absent (true). When present: with `updateIfExists` the value is
    /// replaced (true), else the stored value is kept (false). `resultingValue` gets what is stored.
    bool TryAdd(const Key& key, Value value, bool updateIfExists, Value& resultingValue) {
        std::lock_guard lock(_mutex);
        struct InProgress {
            int& flag;
            explicit InProgress(int& f) : flag(f) { flag = 1; }
            ~InProgress() { flag = 0; }
        } adding{_addInProgress};
        auto it = _dictionary.find(key);
        if (it != _dictionary.end()) {
            if (!updateIfExists) {
                resultingValue = it->second;
                return false;
            }
            it->second = std::move(value);
            resultingValue = it->second;
            return true;
        }
        resultingValue = _dictionary.emplace(key, std::move(value)).first->second;
        return true;
    }

    bool TryGetValue(const Key& key, Value& value) const {
        std::lock_guard lock(_mutex);
        auto it = _dictionary.find(key);
        if (it == _dictionary.end()) return false;
        value = it->second;
        return true;
    }

    void Remove(const Key& key) {
        std::lock_guard lock(_mutex);
        _dictionary.erase(key);
    }

    std::size_t Count() const {
        std::lock_guard lock(_mutex);
        return _dictionary.size();
    }

    /// The lock every operation runs under, for a caller that walks the dictionary itself.
    std::mutex& SyncRoot() const { return _mutex; }
    /// Runs f with the inner dictionary under the lock; f must not call back into this object.
    template <class F>
    decltype(auto) WithLock(F&& f) {
        std::lock_guard lock(SyncRoot());
        return std::forward<F>(f)(_dictionary);
    }

  private:
    mutable std::mutex _mutex;
    std::unordered_map<Key, Value, Hash> _dictionary;
    int _addInProgress = 0;  // 1 while a TryAdd runs; under _mutex
};

/// A first-in first-out queue shared by several threads; every operation runs under one lock.
template <class T>
class ConcurrentQueue {
  public:
    ConcurrentQueue() = default;
    /// Room for `capacity` elements ahead: a first size only, the queue grows without limit.
    explicit ConcurrentQueue(int capacity) { (void)capacity; }

    void Enqueue(T item) {
        std::lock_guard lock(_mutex);
        _queue.push_back(std::move(item));
    }

    /// The oldest element into `item` (true), or `item` reset to T{} when empty (false).
    bool TryDequeue(T& item) {
        std::lock_guard lock(_mutex);
        if (_queue.empty()) {
            item = T{};
            return false;
        }
        item = std::move(_queue.front());
        _queue.pop_front();
        return true;
    }

    std::size_t Count() const {
        std::lock_guard lock(_mutex);
        return _queue.size();
    }

    /// The lock every operation runs under, for a caller that walks the queue itself.
    std::mutex& SyncRoot() const { return _mutex; }
    template <class F>
    decltype(auto) WithLock(F&& f) {
        std::lock_guard lock(SyncRoot());
        return std::forward<F>(f)(_queue);
    }

  private:
    mutable std::mutex _mutex;
    std::deque<T> _queue;
};

/// A growable array that doubles its capacity (4 by default) and never shrinks; its backing store
/// is handed out whole. One thread.
template <class T>
class ResizableArray {
  public:
    explicit ResizableArray(std::size_t capacity = 4) {
        if (capacity < 1) throw std::invalid_argument("ResizableArray needs a capacity of at least 1");
        m_array.resize(capacity);
    }

    void Add(T item) {
        if (m_count == m_array.size()) m_array.resize(m_array.size() * 2);
        m_array[m_count++] = std::move(item);
    }

    std::size_t Count() const { return m_count; }
    /// The backing store: its size is the capacity, not the count.
    const std::vector<T>& InternalArray() const { return m_array; }

  private:
    std::vector<T> m_array;
    std::size_t m_count = 0;
};

}  // namespace vm::ConcurrentCollections
