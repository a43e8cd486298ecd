#pragma once

#include "net/transport/SocketProviders.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vm {
inline namespace TransportLayer {

/// The reliable-UDP server provider. A peer is announced (`ClientConnected`) only once it has shown
/// this game's application identifier; a peer with another identifier, a server already holding
/// `MaxConcurentClients` connections, one address holding `kMaxPerAddress`, or a peer that stays
/// silent is refused and told why. What a connection may make the server hold is bounded however
/// slowly the owner polls: its messages not yet polled, and what was sent to it and is not yet
/// taken; past either bound it is dropped with a log line. What every peer together has begun to
/// send and not finished is bounded too. Ids are random 64-bit numbers, unique
/// among the live connections. One background thread services the library and only queues what it
/// brings (see `ISocketServer`).
class UdpServer final : public ISocketServer {
  public:
    /// The identifier both ends show when they connect, so that only peers of this game are linked;
    /// the client shows the same.
    static constexpr std::string_view ApplicationKey = "vmrk-lode-fern-quay-onyx-bask";
    static constexpr int MaxConcurentClients = 100;
    /// Peers the library holds for one remote address, greeted or not: a handful of devices behind
    /// one address, never the whole server.
    static constexpr int kMaxPerAddress = 16;
    /// Messages of one connection waiting for the owner's poll: far beyond what a player sends
    /// between two frames; bytes: the largest message a player sends (a blueprint) with room.
    static constexpr std::size_t kMaxQueuedMessages = 8192;
    static constexpr std::size_t kMaxQueuedBytes = 16u << 20;
    /// Bytes of every connection waiting for the owner's poll.
    static constexpr std::size_t kMaxAllQueuedBytes = 48u << 20;
    /// Bytes of the messages every peer together has begun and not finished (the library holds one
    /// peer's to `kMaxQueuedBytes`); past it the peers holding the most are dropped.
    static constexpr std::size_t kMaxAllUnfinishedBytes = 48u << 20;
    /// A connection greeted this recently is never closed to make room: an honest one links at once.
    static constexpr std::chrono::seconds kAdmissionGrace{2};
    /// For this long after a connection of an address ended without being admitted, that address holds
    /// at most one connection waiting to be admitted (and one more coming or going): peers that connect
    /// or greet again and again from a few addresses cannot keep every slot, and a device behind such an
    /// address still gets in.
    static constexpr std::chrono::seconds kUnlinkedCoolDown{60};
    /// Bytes sent to one connection that the library still holds for it (unsent or not acknowledged).
    static constexpr std::size_t kMaxHeldOutgoingBytes = 32u << 20;

    /// Listens on `bindAddress` (numeric); empty: every interface. `perAddress`: the peers one remote
    /// address may hold; `coolDown`: how long an address that left a connection unadmitted holds only
    /// one waiting to be (0: never).
    explicit UdpServer(std::string_view bindAddress = {}, int perAddress = kMaxPerAddress,
                       std::chrono::seconds coolDown = kUnlinkedCoolDown);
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
    /// When full, a greeting closes the oldest connection not admitted, so that peers that greet and
    /// say nothing more cannot keep a player out.
    void Admit(ConnectionId id) override;
    void Poll() override;
    int LocalPort() const override;
    /// The id of the earliest announced connection still open, in decimal, or nothing; for tests of
    /// the transport.
    std::optional<std::string> GetConnectionIdTest() const;
    /// The first IPv4 address the host's own name resolves to; throws "Local IP Address Not Found!"
    /// when there is none. The server itself listens on every interface and never asks.
    static std::string GetLocalIpAddress();

  private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace TransportLayer
}  // namespace vm
