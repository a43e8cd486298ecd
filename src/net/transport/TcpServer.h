#pragma once

#include "net/transport/NetworkPacker.h"
#include "net/transport/SocketProviders.h"

#include <cstddef>

#include <memory>
#include <string>
#include <string_view>

namespace vm {
inline namespace TransportLayer {

namespace TcpIo {
struct TcpServerCore;
}

/// The TCP server provider: every message travels as one frame of `NetworkPacker`. Connections are
/// numbered 2, 3, 4, ... for the life of the server. The delivery kind of a send is ignored: TCP
/// delivers whole, once and in order. One background thread runs the sockets and only queues what
/// they bring (see `ISocketServer`). What clients can make it hold is bounded however slowly the
/// owner polls: connections in all and from one address (more are closed as they come); a
/// connection's messages not yet polled, past which its reading waits for the owner (the sender is
/// slowed, not dropped); and bytes of unfinished frames, of one connection and of all, and of what
/// was sent to one and not yet taken (one frame is at most `NetworkPacker::kMaxFrameSize`), past
/// which that connection is dropped with a log line.
class TcpServer final : public ISocketServer {
  public:
    static constexpr int kMaxConnections = 64;
    static constexpr int kMaxPerAddress = 8;
    static constexpr std::size_t kMaxQueuedBytes = 16u << 20;
    /// Unfinished frames and unpolled messages of every connection.
    static constexpr std::size_t kMaxAllHeldBytes = 64u << 20;
    static constexpr std::size_t kMaxOutgoingBytes = 32u << 20;

    /// Listens on `bindAddress` (numeric); empty: the address of this host's name.
    explicit TcpServer(std::string_view bindAddress = {});
    ~TcpServer() override;
    TcpServer(const TcpServer&) = delete;
    TcpServer& operator=(const TcpServer&) = delete;

    /// With an empty bind address, "Local IP Address Not Found!" reaches the caller when the host's
    /// name has no IPv4 address; any other failure is logged.
    void Start(int port) override;
    void Stop() override;
    /// Without a delivery kind: `Unreliable`, which TCP ignores.
    void SendMessage(ConnectionId id, std::span<const std::uint8_t> data) override;
    void SendMessage(ConnectionId id, std::span<const std::uint8_t> data,
                     MessageDeliveryType delivery) override;
    /// Closes that connection once what was sent to it has gone out.
    void DisconnectClient(ConnectionId id) override;
    void Poll() override;
    int LocalPort() const override;
    /// The id of the earliest accepted connection still open, or 0; for tests of the transport.
    ConnectionId GetConnectionIdTest() const;

    /// The first IPv4 address that this host's name resolves to; throws std::runtime_error
    /// ("Local IP Address Not Found!") when there is none.
    static std::string GetLocalIpAddress();

  private:
    std::unique_ptr<TcpIo::TcpServerCore> _core;
};

}  // namespace TransportLayer
}  // namespace vm
