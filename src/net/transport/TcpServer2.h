#pragma once

#include "net/transport/SocketProviders.h"

#include <chrono>
#include <memory>
#include <string_view>

namespace vm {
inline namespace TransportLayer {

namespace TcpIo {
struct TcpServer2Core;
}

/// The reconnecting TCP server: plain length-prefixed frames (a 32-bit little-endian length, then
/// the payload, which may be empty), and a window of `kReconnectWindow` in which a client whose
/// connection dropped may come back under its old id. Sends to a connection in that window wait for
/// it and follow, in order, once it is back; when the window closes they are dropped and its
/// `ClientDisconnected` is raised. Ids count from 1 and again from 1 after `Stop`; a stopped server
/// may be started again. Its own events are each answered by an information line starting
/// "Server: ". Nothing in the game makes one.
class TcpServer2 final : public ISocketServer {
  public:
    static constexpr auto kReconnectWindow = std::chrono::milliseconds(2000);

    /// `bindAddress` empty: every local address.
    explicit TcpServer2(std::string_view bindAddress = {});
    ~TcpServer2() override;
    TcpServer2(const TcpServer2&) = delete;
    TcpServer2& operator=(const TcpServer2&) = delete;

    /// While listening raises `AlreadyStarted` instead.
    void Start(int port) override;
    /// While not listening raises `AlreadyStopped` instead.
    void Stop() override;
    /// An id that names no connection raises `SendMessageFail`.
    void SendMessage(ConnectionId id, std::span<const std::uint8_t> data) override;
    void SendMessage(ConnectionId id, std::span<const std::uint8_t> data,
                     MessageDeliveryType delivery) override;
    /// Ends one connection at once, with no window to come back; its `ClientDisconnected` follows.
    void DisconnectClient(ConnectionId id) override;
    void Poll() override;
    int LocalPort() const override;

    /// Closes the socket of every connection, or of one, raising nothing: as a lost connection.
    void ImitateDisconnection();
    void ImitateDisconnection(ConnectionId id);

    engine::Event<> AlreadyStarted;
    engine::Event<> AlreadyStopped;
    engine::Event<ConnectionId, const std::vector<std::uint8_t>&> SendMessageFail;

  private:
    std::unique_ptr<TcpIo::TcpServer2Core> _core;
};

}  // namespace TransportLayer
}  // namespace vm
