#pragma once

#include "net/transport/SocketProviders.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vm {
inline namespace TransportLayer {

/// What the extended TCP providers add to the socket provider interfaces: text messages with an
/// action number (1 to 255, travelling as UTF-16 little-endian) beside binary ones. Threads as for
/// `ISocketServer` and `ISocketClient`: these events are raised by `Poll`.
class ISocketServerExt {
  public:
    virtual ~ISocketServerExt() = default;

    virtual void SendTextMessage(ConnectionId id, std::uint8_t action, std::u16string_view text) = 0;
    virtual void SendTextMessage(ConnectionId id, std::uint8_t action, std::u16string_view text,
                                 MessageDeliveryType delivery) = 0;

    engine::Event<ConnectionId, std::uint8_t, const std::u16string&> TextMessageReceived;
    engine::Event<ConnectionId, const std::vector<std::uint8_t>&> BinaryMessageReceived;
};

class ISocketClientExt {
  public:
    virtual ~ISocketClientExt() = default;

    virtual void SendTextMessage(std::uint8_t action, std::u16string_view text) = 0;
    virtual void SendTextMessage(std::uint8_t action, std::u16string_view text,
                                 MessageDeliveryType delivery) = 0;

    engine::Event<std::uint8_t, const std::u16string&> TextMessageReceived;
    engine::Event<const std::vector<std::uint8_t>&> BinaryMessageReceived;
};

}  // namespace TransportLayer
}  // namespace vm
