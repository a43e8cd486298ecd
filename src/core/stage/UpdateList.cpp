/*
 * Keeps the per-frame callbacks and runs them from a snapshot: Run copies the slot pointers under
 * the lock and calls them without it. A callback may therefore subscribe, remove or clear without
 * deadlocking. The alive flag carries a removal into a walk already under way.
 */
#include "core/stage/UpdateList.h"

#include "core/log/Diagnostics.h"
#include "engine/base/Log.h"

namespace vm {

engine::Connection UpdateList::Subscribe(std::function<void()> callback) {
    std::lock_guard lock(_state->mutex);
    auto slot = std::make_shared<Slot>();
    // Ids start at 1 and are not reused, so a callback subscribed twice gets two entries, each
    // removed separately.
    slot->id = ++_state->nextId;
    slot->callback = std::move(callback);
    _state->slots.push_back(slot);
    return engine::Connection(_state, slot->id);
}

void UpdateList::State::Remove(std::uint64_t id) {
    std::lock_guard lock(mutex);
    for (auto it = slots.begin(); it != slots.end(); ++it) {
        if ((*it)->id == id) {
            (*it)->alive = false;
            slots.erase(it);
            return;
        }
    }
}

void UpdateList::Run() {
    {
        std::lock_guard lock(_state->mutex);
        _walk.assign(_state->slots.begin(), _state->slots.end());
    }
    for (auto it = _walk.rbegin(); it != _walk.rend(); ++it) {
        if (!(*it)->alive) continue;
        try {
            (*it)->callback();
        } catch (...) {
            auto error = std::current_exception();
            engine::LogError("frame update failed: {}: {}\n{}", Diagnostics::ShortTypeName(error),
                             Diagnostics::Message(error), Diagnostics::CurrentStack());
        }
    }
    // Drops the last hold on slots removed meanwhile; the capacity stays.
    _walk.clear();
}

void UpdateList::Clear() {
    std::lock_guard lock(_state->mutex);
    for (auto& slot : _state->slots) slot->alive = false;
    _state->slots.clear();
}

std::size_t UpdateList::Count() const {
    std::lock_guard lock(_state->mutex);
    return _state->slots.size();
}

}  // namespace vm
