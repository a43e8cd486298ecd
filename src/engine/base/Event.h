#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
/// What a connection points back to, so that it can leave an event whose argument types it does not know.
class EventSlots {
  public:
    virtual ~EventSlots() = default;
    virtual void Remove(std::uint64_t id) = 0;
};
}  // namespace detail

/// Keeps one handler subscribed to one event; unsubscribes when destroyed or disconnected.
/// Safe to outlive the event. Move-only. Any thread.
class Connection {
  public:
    Connection() = default;
    Connection(std::weak_ptr<detail::EventSlots> slots, std::uint64_t id)
        : _slots(std::move(slots)), _id(id) {}
    Connection(Connection&& other) noexcept
        : _slots(std::move(other._slots)), _id(std::exchange(other._id, 0)) {}
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            Disconnect();
            _slots = std::move(other._slots);
            _id = std::exchange(other._id, 0);
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { Disconnect(); }

    void Disconnect() {
        if (auto slots = _slots.lock()) slots->Remove(_id);
        _slots.reset();
        _id = 0;
    }
    bool Connected() const { return _id != 0 && !_slots.expired(); }

  private:
    std::weak_ptr<detail::EventSlots> _slots;
    std::uint64_t _id = 0;
};

/// The one event type of the engine and the game. Handlers run in subscription order on the raising
/// thread, outside any lock. A handler may subscribe, unsubscribe or destroy its owner while the
/// event is raised: one subscribed during a raise is first called by the next raise, one removed
/// during a raise is not called again. Subscribing and raising are safe from any thread.
template <class... Args>
class Event {
  public:
    using Handler = std::function<void(Args...)>;

    Event() : _state(std::make_shared<State>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    [[nodiscard]] Connection Subscribe(Handler handler) {
        auto slot = std::make_shared<Slot>();
        slot->handler = std::move(handler);
        std::lock_guard lock(_state->mutex);
        slot->id = ++_state->nextId;
        _state->slots.push_back(slot);
        return Connection(_state, slot->id);
    }

    void Raise(Args... args) const {
        std::vector<std::shared_ptr<Slot>> snapshot;
        {
            std::lock_guard lock(_state->mutex);
            snapshot = _state->slots;
        }
        for (const auto& slot : snapshot) {
            if (slot->alive.load(std::memory_order_acquire)) slot->handler(args...);
        }
    }

    /// Drops every handler; their connections become inert.
    void Clear() {
        std::lock_guard lock(_state->mutex);
        for (auto& slot : _state->slots) slot->alive.store(false, std::memory_order_release);
        _state->slots.clear();
    }

    std::size_t HandlerCount() const {
        std::lock_guard lock(_state->mutex);
        return _state->slots.size();
    }

  private:
    struct Slot {
        std::uint64_t id = 0;
        Handler handler;
        std::atomic<bool> alive{true};
    };
    struct State final : detail::EventSlots {
        mutable std::mutex mutex;
        std::vector<std::shared_ptr<Slot>> slots;
        std::uint64_t nextId = 0;

        void Remove(std::uint64_t id) override {
            std::lock_guard lock(mutex);
            for (auto it = slots.begin(); it != slots.end(); ++it) {
                if ((*it)->id == id) {
                    (*it)->alive.store(false, std::memory_order_release);
                    slots.erase(it);
                    return;
                }
            }
        }
    };
    std::shared_ptr<State> _state;
};

}  // namespace engine
