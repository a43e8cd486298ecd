/*
 * Implements two events that also serve late subscribers. The player event keeps weak references
 * to players already announced and replays the living ones to new handlers, calling handlers with
 * its lock held. The world event calls a handler at most once, outside its lock, and right at
 * subscription when the world is already finished.
 */
#include "core/events/EventManager.h"

#include <algorithm>

namespace vm {

engine::Connection PlayerRegisteredEvent::Subscribe(Handler handler) {
    std::lock_guard lock(_state->mutex);
    auto slot = std::make_shared<Slot>(Slot{++_state->nextId, std::move(handler)});
    _state->_playerRegistered.push_back(slot);
    engine::Connection connection(_state, slot->id);
    // Replays earlier players to the new handler before the connection is returned, unless a
    // delivery is already running.
    _state->Deliver();
    return connection;
}

void PlayerRegisteredEvent::Raise(const std::shared_ptr<IPlayer>& player) {
    std::lock_guard lock(_state->mutex);
    _state->_playersToSend.push_back(player);
    _state->Deliver();
}

void PlayerRegisteredEvent::State::Remove(std::uint64_t id) {
    std::lock_guard lock(mutex);
    for (auto* list : {&_playerRegistered, &_oldPlayerRegistered}) {
        for (auto& slot : *list) {
            // Deliver may hold this slot in a local copy, where erasing cannot reach it; the flag
            // stops further calls.
            if (slot->id == id) slot->alive = false;
        }
        std::erase_if(*list, [id](const std::shared_ptr<Slot>& slot) { return slot->id == id; });
    }
}

// Called with the lock held. A handler that registers a player or subscribes while it is called
// only adds to the lists; the outer delivery picks the addition up, so nobody is called twice.
void PlayerRegisteredEvent::State::Deliver() {
    if (delivering) return;
    delivering = true;
    // Clears the flag even when a handler throws; left set, it would make later deliveries return
    // at once.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{delivering};

    for (;;) {
        // Waiting players go to the established handlers first, so these miss nobody when the next
        // branch marks all waiting players as sent.
        if (!_oldPlayerRegistered.empty() && !_playersToSend.empty()) {
            auto player = _playersToSend.front();
            _playersToSend.pop_front();
            _playersSent.push_back(player);
            auto served = _oldPlayerRegistered;  // read afresh for every player
            if (auto alive = player.lock()) {
                for (auto& slot : served) {
                    if (slot->alive) slot->handler(alive);
                }
            }
            continue;
        }
        if (!_playerRegistered.empty()) {
            for (auto& player : _playersToSend) _playersSent.push_back(player);
            _playersToSend.clear();
            auto fresh = std::move(_playerRegistered);
            _playerRegistered.clear();
            // Index loop: a handler may register players, which then wait in _playersToSend.
            for (std::size_t i = 0; i < _playersSent.size(); ++i) {
                auto alive = _playersSent[i].lock();
                if (!alive) continue;
                for (auto& slot : fresh) {
                    if (slot->alive) slot->handler(alive);
                }
            }
            // Handlers join the old list only after their replay, so a player raised meanwhile
            // reaches them once, through the branch above.
            for (auto& slot : fresh) {
                if (slot->alive) _oldPlayerRegistered.push_back(slot);
            }
            continue;
        }
        return;
    }
}

engine::Connection WorldPreGenerationFinishedEvent::Subscribe(Handler handler) {
    bool finished;
    std::uint64_t id;
    {
        std::lock_guard lock(_state->mutex);
        id = ++_state->nextId;
        _state->_worldPreGenerationFinished.push_back({id, std::move(handler)});
        // Read under the same lock as the push: a concurrent Raise either takes this handler or
        // has already set the flag.
        finished = _state->_isWorldGenerationFinished;
    }
    if (finished) Raise();
    return engine::Connection(_state, id);
}

void WorldPreGenerationFinishedEvent::Raise() {
    std::vector<Waiting> taken;
    {
        std::lock_guard lock(_state->mutex);
        _state->_isWorldGenerationFinished = true;
        taken.swap(_state->_worldPreGenerationFinished);  // one step: a handler is called once only
    }
    // Called without the lock, so a handler may itself subscribe or raise.
    for (auto& waiting : taken) waiting.handler();
}

void WorldPreGenerationFinishedEvent::State::Remove(std::uint64_t id) {
    std::lock_guard lock(mutex);
    std::erase_if(_worldPreGenerationFinished, [id](const Waiting& w) { return w.id == id; });
}

}  // namespace vm
