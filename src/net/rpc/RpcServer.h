#pragma once

#include "engine/scene/ObjectId.h"
#include "net/rpc/CustomSerializer.h"
#include "net/rpc/IRpcServer.h"
#include "net/rpc/OrvikMessageBuffer.h"
#include "net/transport/SocketProviders.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vm::rpc {

class OrvikNetworkManager;

/// The host's half of the RPC layer: it listens on the command and chunk channels, links the two
/// connections of each player by the handshake, keeps the registry of player behaviours and
/// replicated objects, runs every player's commands on that player's behaviour, and every 50 ms
/// sends each linked client one reliable batch (when anything is queued), one unreliable batch and
/// the changed sync variables; each batch is encoded once for all clients. Behaviours and objects
/// are remembered by checked handles, so a message for one that is gone is dropped. The network
/// manager drives it once a frame; main thread only.
class RpcServer final : public IRpcServer {
  public:
    static constexpr int MinUpdateTimeout = 50;  // milliseconds between batches
    /// Commands parked for a user whose behaviour does not exist yet, over all linked connections.
    static constexpr std::size_t kMaxParkedRequests = 512;
    /// The largest command that may wait: one through a copy carries a few small arguments.
    static constexpr std::size_t kMaxParkedRequestBytes = 4096;
    /// Commands one connection may have parked; past it that player is dropped.
    static constexpr std::size_t kMaxParkedPerConnection = 64;
    /// A connection greeted on either channel and not linked by then is closed, so that peers that
    /// greet and say nothing cannot hold the server's slots.
    static constexpr std::chrono::seconds kLinkLimit{10};
    /// The three commands a client may send through its copy of another player.
    static bool IsDummyCommand(std::string_view command);

    /// Both channels listen on `address` (numeric; "0.0.0.0" for every interface, empty for the
    /// providers' own choice).
    RpcServer(OrvikNetworkManager& manager, std::string address, std::vector<int> ports,
              TransportLayerProviderType kind);
    ~RpcServer() override;

    void Start() override;
    void Stop() override;
    void DisconnectPlayer(OrvikNetworkBehaviour& behaviour) override;
    void SendAway(OrvikNetworkBehaviour& behaviour, ClientDisconnectReason why) override;
    void SendMessage(OrvikNetworkBehaviour& behaviour, std::string_view command, RpcType kind,
                     NetArgs args) override;
    void SendData(OrvikNetworkBehaviour& behaviour, const NetChunkData& data) override;
    void RegisterServerObject(OrvikNetworkSpawnableObject& object) override;
    void DestroyServerObject(OrvikNetworkSpawnableObject& object) override;

    /// Takes the providers' events and, when 50 ms have passed since the last, runs the update tick.
    void Update(std::chrono::steady_clock::time_point now);
    /// One update tick: parked commands, the reliable batch, the unreliable batch, sync variables.
    void Tick();

    std::uint64_t TickCount() const { return _ticks; }
    /// The ports the two channels listen on (a port of 0 asks for a free one).
    int CommandPort() const { return _rpcReceiver->LocalPort(); }
    int ChunkPort() const { return _chunkSender->LocalPort(); }
    std::size_t ParkedRequests() const { return _clientRequestsBuff.BuffLength(); }
    /// The registered behaviours that have both channels (the host's own one excluded).
    std::vector<OrvikNetworkBehaviour*> LinkedClients() const;
    std::vector<OrvikNetworkBehaviour*> Clients() const override;
    std::string IdentityKey(const OrvikNetworkBehaviour& behaviour) const override;

  private:
    struct NetworkMessage {
        engine::ObjectId Player;  // the sending behaviour
        std::string Command;
        NetArgs Params;
    };
    struct Request {
        OrvikPacket packet;
        ConnectionId from = 0;
    };

    void Subscribe();
    void OnConnected(int channel, ConnectionId id);
    void OnReceived(ConnectionId from, const std::vector<std::uint8_t>& bytes);
    void OnDropped(int channel, ConnectionId id);
    void LinkPlayer(const OrvikPacket& packet, ConnectionId from);
    /// The public key whose proof the handshake carries for the challenge of its connection, if it holds.
    std::optional<std::string> ProvenKey(const OrvikPacket& packet, ConnectionId from,
                                         const std::string& userId) const;
    void Dispatch(OrvikNetworkBehaviour& behaviour, Request& request);
    void RemovePlayer(OrvikNetworkBehaviour& behaviour);

    OrvikNetworkBehaviour* FindByUserId(std::string_view userId) const;
    OrvikNetworkBehaviour* FindByRpcConnection(ConnectionId id) const;
    bool InClients(const OrvikNetworkBehaviour& behaviour) const;
    bool IsLinkedConnection(ConnectionId from) const;
    bool NetworkIdInUse(std::int32_t networkId) const;
    /// An encoded inner packet, or an empty block when its behaviour is gone.
    Bytes InnerPacket(const NetworkMessage& message) const;
    void SendToLinked(const Bytes& packet, MessageDeliveryType delivery);
    void SendImmediate(OrvikNetworkBehaviour& behaviour, std::string_view command, const Bytes& argument);
    void PruneGone();
    /// Closes the greeted connections whose link is overdue.
    void DropUnlinked(std::chrono::steady_clock::time_point now);
    /// Parks a linked player's command for a player still to come, or drops the player past its share.
    void Park(Request request);

    OrvikNetworkManager& _manager;
    CustomSerializer _serializer;  // the packet and argument codec
    std::vector<int> _ports;
    std::unique_ptr<ISocketServer> _rpcReceiver;
    std::unique_ptr<ISocketServer> _chunkSender;
    std::vector<engine::Connection> _subscriptions;
    std::vector<engine::ObjectId> _clients;        // player behaviours and the host's own, in registry order
    std::vector<engine::ObjectId> _serverObjects;  // every replicated object, the behaviours included
    std::deque<NetworkMessage> _reliableQueue;
    std::vector<NetworkMessage> _unreliableQueue;
    bool _isUnreliableQueueLocked = false;  // set only while the unreliable list is changed or taken
    OrvikMessageBuffer<Request, OrvikNetworkBehaviour> _clientRequestsBuff;
    // Open connections not yet linked, with the time by which they must be.
    std::unordered_map<ConnectionId, std::chrono::steady_clock::time_point> _greetedRpc;
    std::unordered_map<ConnectionId, std::chrono::steady_clock::time_point> _greetedChunk;
    std::unordered_map<ConnectionId, Bytes> _challenges;          // by command connection, until linked
    std::unordered_map<ConnectionId, std::string> _identityKeys;  // a linked player's proven key
    std::chrono::steady_clock::time_point _nextTick{};
    std::uint64_t _ticks = 0;
    bool _running = false;
};

}  // namespace vm::rpc
