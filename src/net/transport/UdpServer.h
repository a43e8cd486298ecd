#pragma once

#include "net/transport/SocketProviders.h"

#include <memory>
#include <string_view>

namespace vm {

/// The reliable-UDP server provider. A peer is announced (`ClientConnected`) only once it has shown
/// this game's application identifier; a peer with another identifier, a server already holding
/// `MaxConcurentClients` connections, or a peer that stays silent is refused and told why. Ids are
/// random 64-bit numbers, unique among the live connections. One background thread services the
/// library and only queues what it brings (see `ISocketServer`).
class UdpServer final : public ISocketServer {
  public:
    static constexpr int MaxConcurentClients = 100;

    /// Listens on `bindAddress` (numeric); empty: every interface.
    explicit UdpServer(std::string_view bindAddress = {});
    ~UdpServer() override;
    UdpServer(const UdpServer&) = delete;
    UdpServer& operator=(const UdpServer&) = delete;

    void Start(int port) override;
    void Stop() override;
    /// Without a delivery kind: `Reliable`. A kind outside the enumeration throws std::out_of_range.
    void SendMessage(ConnectionId id, std::span<const std::uint8_t> data) override;
    void SendMessage(ConnectionId id, std::span<const std::uint8_t> data,
                     MessageDeliveryType delivery) override;
    /// Sends what is queued for that client, then closes it with "Disconnected by server".
    void DisconnectClient(ConnectionId id) override;
    /// The same, with the farewell word of the reason: the client reports `StoodStill` for it.
    void SendAway(ConnectionId id, ClientDisconnectReason why) override;
    void Poll() override;
    int LocalPort() const override;

  private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace vm
