#pragma once

#include "engine/base/Event.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace vm {

/// An event that happens once and is heard by late subscribers too: raising calls every waiting
/// handler once and forgets it; a handler that subscribes after the raise is called at once with
/// the arguments of that raise. Each handler is therefore called exactly once. Handlers run on the
/// raising or subscribing thread, outside any lock; any thread may subscribe or raise.
template <class... Args>
class OneShotEvent {
  public:
    using Handler = std::function<void(Args...)>;

    OneShotEvent() : _state(std::make_shared<State>()) {}
    OneShotEvent(const OneShotEvent&) = delete;
    OneShotEvent& operator=(const OneShotEvent&) = delete;

    /// The connection withdraws a handler that has not been called yet.
    [[nodiscard]] engine::Connection Subscribe(Handler handler) {
        std::uint64_t id;
        {
            std::lock_guard lock(_state->mutex);
            id = ++_state->nextId;
            _state->waiting.push_back({id, std::move(handler)});
            if (!_state->raised) return engine::Connection(_state, id);
        }
        CallWaiting();
        return engine::Connection(_state, id);
    }

    /// Calls and forgets every waiting handler; later subscribers are called with these arguments.
    void Raise(Args... args) {
        {
            std::lock_guard lock(_state->mutex);
            _state->raised = true;
            _state->arguments.reset();
            _state->arguments.emplace(args...);
        }
        CallWaiting();
    }

    bool HasHappened() const {
        std::lock_guard lock(_state->mutex);
        return _state->raised;
    }

    std::size_t WaitingCount() const {
        std::lock_guard lock(_state->mutex);
        return _state->waiting.size();
    }

  private:
    struct Waiting {
        std::uint64_t id;
        Handler handler;
    };
    struct State final : engine::detail::EventSlots {
        mutable std::mutex mutex;
        std::vector<Waiting> waiting;
        std::optional<std::tuple<Args...>> arguments;
        bool raised = false;
        std::uint64_t nextId = 0;

        void Remove(std::uint64_t id) override {
            std::lock_guard lock(mutex);
            std::erase_if(waiting, [id](const Waiting& w) { return w.id == id; });
        }
    };

    void CallWaiting() {
        std::vector<Waiting> taken;
        std::optional<std::tuple<Args...>> arguments;
        {
            std::lock_guard lock(_state->mutex);
            taken.swap(_state->waiting);  // one atomic step: a handler is called by one raise only
            arguments.emplace(*_state->arguments);
        }
        for (auto& w : taken) std::apply(w.handler, *arguments);
    }

    std::shared_ptr<State> _state;
};

}  // namespace vm
