#pragma once

#include <cstdint>
#include <functional>
#include <unordered_set>
#include <utility>
#include <vector>

namespace vm {

/// A device's messages about dropped items (described, gone) that name an item object it does not
/// have yet. Each applies in the order the host sent it: a message whose object has an earlier one
/// still waiting goes behind it, even when the object is there by now, so that an item taken at once
/// is never shown after its removal came, nor an item shown again hidden by an older removal.
class PendingItemMessages {
  public:
    /// Applies a message now, or keeps it when one for the same object waits or `apply` cannot yet (it
    /// returns false while the object is missing).
    void Offer(std::int32_t networkId, std::function<bool()> apply) {
        if (Waits(networkId) || !apply()) _waiting.push_back({networkId, std::move(apply)});
    }

    /// Tries what waits, oldest first; a message stays while an older one of its object stays.
    void Retry() {
        std::unordered_set<std::int32_t> blocked;
        std::erase_if(_waiting, [&](Message& message) {
            if (blocked.contains(message.networkId)) return false;
            if (message.apply()) return true;
            blocked.insert(message.networkId);
            return false;
        });
    }

    void Clear() { _waiting.clear(); }
    bool Empty() const { return _waiting.empty(); }
    std::size_t Size() const { return _waiting.size(); }

  private:
    struct Message {
        std::int32_t networkId = 0;
        std::function<bool()> apply;
    };

    bool Waits(std::int32_t networkId) const {
        for (const Message& message : _waiting)
            if (message.networkId == networkId) return true;
        return false;
    }

    std::vector<Message> _waiting;
};

}  // namespace vm
