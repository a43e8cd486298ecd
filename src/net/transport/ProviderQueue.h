#pragma once

#include "net/transport/SocketProviders.h"

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

namespace vm {
inline namespace TransportLayer {

/// What a provider's threads hand to its owner: events in the order they happened, taken on the
/// owner's thread. Any thread may push.
template <class Item>
class ProviderQueue {
  public:
    void Push(Item item) {
        std::lock_guard lock(_mutex);
        _items.push_back(std::move(item));
    }

    /// Raises, through `raise`, the items queued when the call began, one at a time and outside the
    /// lock. A handler may poll again (a disconnect does): the inner call goes on with the next item,
    /// so the order holds.
    template <class Raise>
    void Drain(Raise&& raise) {
        std::size_t count = Size();
        while (count-- > 0) {
            std::optional<Item> item;
            {
                std::lock_guard lock(_mutex);
                if (_items.empty()) return;
                item.emplace(std::move(_items.front()));
                _items.pop_front();
            }
            raise(*item);
        }
    }

    void Clear() {
        std::lock_guard lock(_mutex);
        _items.clear();
    }

    std::size_t Size() const {
        std::lock_guard lock(_mutex);
        return _items.size();
    }

  private:
    mutable std::mutex _mutex;
    std::deque<Item> _items;
};

/// One thing that happened to a server's connections.
struct ServerEvent {
    enum class Kind { Connected, Disconnected, Message };
    Kind kind;
    ConnectionId id = 0;
    std::vector<std::uint8_t> data;
    std::uint8_t type = 0;  // of a typed TCP frame

    void RaiseOn(ISocketServer& server) const {
        switch (kind) {
            case Kind::Connected:
                server.ClientConnected.Raise(id);
                break;
            case Kind::Disconnected:
                server.ClientDisconnected.Raise(id);
                break;
            case Kind::Message:
                server.MessageReceived.Raise(id, data);
                break;
        }
    }
};

/// One thing that happened to a client's connection.
struct ClientEvent {
    enum class Kind { Connected, Disconnected, Message };
    Kind kind;
    ConnectionId id = 0;
    ClientDisconnectReason reason = ClientDisconnectReason::ConnectionEnded;
    std::vector<std::uint8_t> data;
    std::uint8_t type = 0;  // of a typed TCP frame

    void RaiseOn(ISocketClient& client) const {
        switch (kind) {
            case Kind::Connected:
                client.ClientConnected.Raise(id);
                break;
            case Kind::Disconnected:
                client.ClientDisconnected.Raise(reason);
                break;
            case Kind::Message:
                client.MessageReceived.Raise(data);
                break;
        }
    }
};

}  // namespace TransportLayer
}  // namespace vm
