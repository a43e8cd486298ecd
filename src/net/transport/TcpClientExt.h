#pragma once

#include "net/transport/SocketProvidersExt.h"
#include "net/transport/TcpClient.h"

#include <chrono>
#include <memory>

namespace vm {
inline namespace TransportLayer {

/// The extended TCP client: `TcpClient` over the typed frame of `NetworkPackerExt` (see
/// `TcpServerExt`). Nothing in the game makes one.
// The text events come first among the bases, so the core (in `TcpCoreClient`) goes before them.
class TcpClientExt final : public ISocketClientExt, public TcpCoreClient {
  public:
    explicit TcpClientExt(std::chrono::milliseconds connectTimeout = TcpClient::ConnectTimeout);
    ~TcpClientExt() override;

    void SendTextMessage(std::uint8_t action, std::u16string_view text) override;
    void SendTextMessage(std::uint8_t action, std::u16string_view text,
                         MessageDeliveryType delivery) override;
    /// The bytes as a message of the given type byte.
    void SendRawMessage(std::uint8_t type, std::span<const std::uint8_t> data);
    void Poll() override;
};

}  // namespace TransportLayer
}  // namespace vm
