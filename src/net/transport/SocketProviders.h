#pragma once

#include "engine/base/Event.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace vm {
inline namespace TransportLayer {

/// The transport layer, the bottom of the network stack: whole messages (byte arrays) between one server and
/// its clients, over TCP or reliable UDP. The RPC layer and the local world service see it only through
/// `ISocketServer` and `ISocketClient`, so they work unchanged over either kind.
///
/// Threads: a provider's own threads only move bytes and connection events into its queue. The owner
/// drains the queue with `Poll()` on its thread (the main thread, once a frame or step), and every
/// event but `ServerStarted`, `ServerStopped` and a client's `ByUser` disconnect is raised there, in
/// the order it happened. `Start`, `Stop`, `Connect`, `Disconnect` and `Poll` belong to the owner's
/// thread; `SendMessage` may be called from any thread. Subscribing is safe from any thread.

/// A connection as its server provider numbers it; unique among that provider's live connections.
using ConnectionId = std::int64_t;

enum class TransportLayerProviderType : std::int32_t {
    Tcp = 0,
    Udp = 1,
};

/// The delivery a sender asks for one message. TCP delivers every message whole, once and in order
/// whatever is asked.
enum class MessageDeliveryType : std::int32_t {
    Unreliable = 0,
    UnreliableSequenced = 1,  // late older messages are dropped
    Reliable = 2,
    ReliableOrdered = 3,
};

/// Why a client's connection ended (or never began).
enum class ClientDisconnectReason : std::int32_t {
    ByUser = 0,           // the client called Disconnect while connected
    ConnectTimeout = 1,   // the server did not answer within the connect limit (TCP)
    ConnectFailed = 2,    // making the connection failed: refused, unreachable, or a handler failed
    ConnectionEnded = 3,  // closed by the server, lost, or refused by it (UDP)
    StoodStill = 4,       // sent away by the server: the player stood still too long (UDP)
    HostStopped = 5,      // the server stopped in order, with every link (UDP)
};

/// A server of one port. Connection ids come with `ClientConnected` before any message of theirs,
/// and are forgotten at `ClientDisconnected`.
class ISocketServer {
  public:
    virtual ~ISocketServer() = default;

    /// Listens on `port`; raises `ServerStarted` before it returns. A failure to bind or listen is
    /// logged and `ServerStarted` is not raised.
    virtual void Start(int port) = 0;
    /// Ends listening and every connection. Raises what the queue still holds, `ClientDisconnected`
    /// for every connection still open, then `ServerStopped`, and nothing after. The plain TCP server
    /// is finished then; the UDP server and the reconnecting TCP server may be started again.
    virtual void Stop() = 0;
    /// Hands one message of at least one byte to the connection and returns at once. An unknown
    /// id is logged ("Client doesn't exist!") and nothing is sent.
    virtual void SendMessage(ConnectionId id, std::span<const std::uint8_t> data) = 0;
    virtual void SendMessage(ConnectionId id, std::span<const std::uint8_t> data,
                             MessageDeliveryType delivery) = 0;
    /// Ends one client's connection; its `ClientDisconnected` follows through the queue.
    virtual void DisconnectClient(ConnectionId id) = 0;
    /// Ends it telling the client why, where the transport carries a reason (reliable UDP does);
    /// elsewhere as `DisconnectClient`.
    virtual void SendAway(ConnectionId id, ClientDisconnectReason why) {
        static_cast<void>(why);
        DisconnectClient(id);
    }
    /// The owner has taken the connection in. A server that is full may close the oldest connection
    /// not yet taken in to make room for a new one; by default none is ever closed so.
    virtual void Admit(ConnectionId) {}
    /// Raises, on the calling thread, every event gathered since the last call.
    virtual void Poll() = 0;
    /// The port listened on (Start(0) takes a free one); 0 while not listening.
    virtual int LocalPort() const = 0;

    engine::Event<> ServerStarted;
    engine::Event<> ServerStopped;
    engine::Event<ConnectionId> ClientConnected;
    engine::Event<ConnectionId> ClientDisconnected;
    engine::Event<ConnectionId, const std::vector<std::uint8_t>&> MessageReceived;
};

/// A client of one server.
class ISocketClient {
  public:
    virtual ~ISocketClient() = default;

    /// True while connected.
    virtual bool Connected() const = 0;
    /// Starts connecting to `ip` (numeric address text) and returns at once; the outcome comes as
    /// `ClientConnected` or `ClientDisconnected`, never neither. Does nothing while an attempt is
    /// pending. An address that is not an IP address text throws std::invalid_argument.
    virtual void Connect(std::string_view ip, int port) = 0;
    /// While connected: drops what the queue still holds, closes the connection and raises
    /// `ClientDisconnected` (ByUser) before it returns; nothing more comes of that connection.
    /// Otherwise (also while connecting) does nothing.
    virtual void Disconnect() = 0;
    /// Sends one message; while not connected it is logged ("Socket isn't connected!") and dropped.
    virtual void SendMessage(std::span<const std::uint8_t> data) = 0;
    virtual void SendMessage(std::span<const std::uint8_t> data, MessageDeliveryType delivery) = 0;
    /// Raises, on the calling thread, every event gathered since the last call.
    virtual void Poll() = 0;

    /// The local id of the connection (nothing in the game needs it).
    engine::Event<ConnectionId> ClientConnected;
    engine::Event<ClientDisconnectReason> ClientDisconnected;
    engine::Event<const std::vector<std::uint8_t>&> MessageReceived;
};

/// Makes fresh, unstarted providers; keeps no reference to them. Subscribe before starting.
struct TransportLayerProviderFactory {
    /// `bindAddress` empty: the provider's own choice (TCP: the address of the host's name; UDP:
    /// every interface). A kind other than Tcp or Udp throws std::out_of_range naming "providerType".
    static std::unique_ptr<ISocketServer> GetSocketServerProvider(TransportLayerProviderType kind,
                                                                  std::string_view bindAddress = {});
    static std::unique_ptr<ISocketClient> GetSocketClientProvider(TransportLayerProviderType kind);
};

}  // namespace TransportLayer
}  // namespace vm
