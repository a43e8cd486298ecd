#pragma once

#include "net/transport/SocketProviders.h"

#include <chrono>
#include <memory>

namespace vm {
inline namespace TransportLayer {

namespace TcpIo {
struct TcpClient2Core;
}

/// The client of `TcpServer2`. Once it has an id, a dropped connection is made again for up to
/// `TcpServer2::kReconnectWindow` under the same id, raising nothing; sends meanwhile wait and follow
/// once it is back. When the window closes it gives up with `ClientDisconnected` (ConnectTimeout).
/// Its own events are each answered by an information line, "Client <id>: " or, without an id,
/// "Client: ". Nothing in the game makes one.
class TcpClient2 final : public ISocketClient {
  public:
    TcpClient2();
    ~TcpClient2() override;
    TcpClient2(const TcpClient2&) = delete;
    TcpClient2& operator=(const TcpClient2&) = delete;

    bool Connected() const override;
    /// While connected raises `AlreadyConnected` instead. A failed attempt raises `ConnectionFail`,
    /// then `ClientDisconnected` (ConnectFailed).
    void Connect(std::string_view ip, int port) override;
    /// Gives up the connection and its id; without one raises `AlreadyDisconnected`.
    void Disconnect() override;
    /// Without an id raises `SendMessageFail`.
    void SendMessage(std::span<const std::uint8_t> data) override;
    void SendMessage(std::span<const std::uint8_t> data, MessageDeliveryType delivery) override;
    void Poll() override;

    /// Closes its socket, raising nothing: as a lost connection.
    void ImitateDisconnection();

    engine::Event<ConnectionId> AlreadyConnected;
    engine::Event<> AlreadyDisconnected;
    engine::Event<> ConnectionFail;
    engine::Event<const std::vector<std::uint8_t>&> SendMessageFail;

  private:
    std::unique_ptr<TcpIo::TcpClient2Core> _core;
};

}  // namespace TransportLayer
}  // namespace vm
