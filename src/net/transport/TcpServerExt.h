#pragma once

#include "net/transport/SocketProvidersExt.h"

#include <memory>
#include <string_view>

namespace vm {
inline namespace TransportLayer {

namespace TcpIo {
struct TcpServerCore;
}

/// The extended TCP server: `TcpServer` over the typed frame of `NetworkPackerExt`, carrying text
/// messages with an action number beside binary ones. Every received message raises
/// `MessageReceived` with its payload, then `TextMessageReceived` (action, text) or
/// `BinaryMessageReceived`. Nothing in the game makes one.
class TcpServerExt final : public ISocketServer, public ISocketServerExt {
  public:
    explicit TcpServerExt(std::string_view bindAddress = {});
    ~TcpServerExt() override;
    TcpServerExt(const TcpServerExt&) = delete;
    TcpServerExt& operator=(const TcpServerExt&) = delete;

    void SendTextMessage(ConnectionId id, std::uint8_t action, std::u16string_view text) override;
    void SendTextMessage(ConnectionId id, std::uint8_t action, std::u16string_view text,
                         MessageDeliveryType delivery) override;
    void Start(int port) override;
    void Stop() override;
    /// A binary message (type 0).
    void SendMessage(ConnectionId id, std::span<const std::uint8_t> data) override;
    void SendMessage(ConnectionId id, std::span<const std::uint8_t> data,
                     MessageDeliveryType delivery) override;
    /// The bytes as a message of the given type byte.
    void SendRawMessage(ConnectionId id, std::uint8_t type, std::span<const std::uint8_t> data);
    void DisconnectClient(ConnectionId id) override;
    void Poll() override;
    int LocalPort() const override;
    /// The id of the earliest accepted connection still open, or 0; for tests of the transport.
    ConnectionId GetConnectionIdTest() const;

  private:
    std::unique_ptr<TcpIo::TcpServerCore> _core;
};

}  // namespace TransportLayer
}  // namespace vm
