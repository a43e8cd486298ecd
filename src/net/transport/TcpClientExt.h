#pragma once

#include "net/transport/SocketProvidersExt.h"
#include "net/transport/TcpClient.h"

#include <chrono>
#include <memory>

namespace vm {
inline namespace TransportLayer {

namespace TcpIo {
struct TcpClientCore;
}

/// The extended TCP client: `TcpClient` over the typed frame of `NetworkPackerExt` (see
/// `TcpServerExt`). Nothing in the game makes one.
class TcpClientExt final : public ISocketClient, public ISocketClientExt {
  public:
    explicit TcpClientExt(std::chrono::milliseconds connectTimeout = TcpClient::ConnectTimeout);
    ~TcpClientExt() override;
    TcpClientExt(const TcpClientExt&) = delete;
    TcpClientExt& operator=(const TcpClientExt&) = delete;

    void SendTextMessage(std::uint8_t action, std::u16string_view text) override;
    void SendTextMessage(std::uint8_t action, std::u16string_view text,
                         MessageDeliveryType delivery) override;
    bool Connected() const override;
    void Connect(std::string_view ip, int port) override;
    void Disconnect() override;
    /// A binary message (type 0).
    void SendMessage(std::span<const std::uint8_t> data) override;
    void SendMessage(std::span<const std::uint8_t> data, MessageDeliveryType delivery) override;
    /// The bytes as a message of the given type byte.
    void SendRawMessage(std::uint8_t type, std::span<const std::uint8_t> data);
    void Poll() override;

  private:
    std::unique_ptr<TcpIo::TcpClientCore> _core;
};

}  // namespace TransportLayer
}  // namespace vm
