#include "core/events/EventManager.h"

#include <algorithm>

namespace vm {

engine::Connection PlayerRegisteredEvent::Subscribe(Handler handler) {
    std::lock_guard lock(_state->mutex);
    auto slot = std::make_shared<Slot>(Slot{++_state->nextId, std::move(handler)});
    _state->playerRegistered.push_back(slot);
    engine::Connection connection(_state, slot->id);
    _state->Deliver();
    return connection;
}

void PlayerRegisteredEvent::Raise(const std::shared_ptr<IPlayer>& player) {
    std::lock_guard lock(_state->mutex);
    _state->playersToSend.push_back(player);
    _state->Deliver();
}

void PlayerRegisteredEvent::State::Remove(std::uint64_t id) {
    std::lock_guard lock(mutex);
    for (auto* list : {&playerRegistered, &oldPlayerRegistered}) {
        for (auto& slot : *list) {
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
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{delivering};

    for (;;) {
        if (!oldPlayerRegistered.empty() && !playersToSend.empty()) {
            auto player = playersToSend.front();
            playersToSend.pop_front();
            playersSent.push_back(player);
            auto served = oldPlayerRegistered;  // read afresh for every player
            if (auto alive = player.lock()) {
                for (auto& slot : served) {
                    if (slot->alive) slot->handler(alive);
                }
            }
            continue;
        }
        if (!playerRegistered.empty()) {
            for (auto& player : playersToSend) playersSent.push_back(player);
            playersToSend.clear();
            auto fresh = std::move(playerRegistered);
            playerRegistered.clear();
            // Index loop: a handler may register players, which then wait in playersToSend.
            for (std::size_t i = 0; i < playersSent.size(); ++i) {
                auto alive = playersSent[i].lock();
                if (!alive) continue;
                for (auto& slot : fresh) {
                    if (slot->alive) slot->handler(alive);
                }
            }
            for (auto& slot : fresh) {
                if (slot->alive) oldPlayerRegistered.push_back(slot);
            }
            continue;
        }
        return;
    }
}

}  // namespace vm
