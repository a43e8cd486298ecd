#pragma once

#include "engine/base/Event.h"
#include "engine/scene/ObjectId.h"
#include "net/rpc/CustomSerializer.h"
#include "net/rpc/IRpcClient.h"
#include "net/rpc/JoinProof.h"
#include "net/rpc/OrvikMessageBuffer.h"
#include "net/transport/SocketProviders.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vm::rpc {

class OrvikNetworkManager;
class OrvikNetworkSpawnableObject;

/// The joining player's half of the RPC layer: it connects the command and chunk channels, completes
/// the handshake, makes and removes the replicas of the other players, of the host's own behaviour
/// and of the host's objects as the host announces them, applies the host's sync variables, runs
/// every host message of a batch on the replica of its sender, hands chunk records to the local
/// player and sends the local behaviours' commands. A connect that is refused, times out or loses a
/// channel before the handshake ends as a lost host. The network manager drives it once a frame;
/// main thread only.
class RpcClient final : public IRpcClient {
  public:
    /// Above this many parked sync records the client gives up the connection.
    static constexpr std::size_t kMaxParkedSyncRecords = 2000;
    static constexpr std::size_t kMaxParkedMessages = 4096;

    /// The text of the network's state that the log line of a failed send carries; none until the
    /// game sets it, once, before any client runs. Called on the sending thread.
    static void SetNetworkStateText(std::function<std::string()> text);
    /// The bytes of a packet's data blocks together; 0 for none.
    static std::size_t GetArraySize(const std::vector<Bytes>* blocks) {
        std::size_t size = 0;
        if (blocks != nullptr)
            for (const Bytes& block : *blocks) size += block.size();
        return size;
    }

    RpcClient(OrvikNetworkManager& manager, std::string userId, std::string ip, std::vector<int> ports,
              TransportLayerProviderType kind);
    ~RpcClient() override;

    int ReceivedMessagesCount() const override { return _receivedMessagesCount; }
    int ReceivedBigMessagesCount() const override { return _receivedBigMessagesCount; }
    std::size_t ServerResponceBuffLength() const override { return _serverResponceBuff.BuffLength(); }
    std::size_t SyncVarBuffLength() const override { return _syncVarDataBuff.BuffLength(); }
    bool IsConnected() const override { return _isConnected; }
    ClientDisconnectReason HostsFarewell() const override { return _hostsFarewell; }
    bool Connecting() const { return _connecting; }
    const OrvikConnection& OwnConnection() const { return _connection; }

    void Connect(std::function<void()> onConnect) override;
    void Disconnect(std::function<void()> onDone) override;
    void SendMessage(MessageDeliveryType delivery, OrvikNetworkBehaviour& behaviour, std::string_view command,
                     Priority priority, NetArgs args) override;

    /// Takes the providers' events.
    void Update();
    /// The signing secret the handshake proves the user id with (until set, one of its own: a player
    /// new to every host).
    void SetSecret(std::string secret) { _secret = std::move(secret); }
    /// What the online service vouches for the user id with, sent along with the proof.
    void SetTicket(std::string ticket) { _ticket = std::move(ticket); }

    /// The host turned the handshake down, for one of `JoinRefusals` (or a word it made up); the
    /// client then disconnects.
    engine::Event<std::string_view> JoinRefused;

  private:
    void OnCommand(const std::vector<std::uint8_t>& bytes);
    void OnChunk(const std::vector<std::uint8_t>& bytes);
    void OnChannelClosed(bool rpcChannel);
    void JoinCheck();
    void CreatePlayers(const OrvikPacket& packet);
    void DestroyPlayer(const OrvikPacket& packet);
    void CreateServerObject(const OrvikPacket& packet);
    void DestroyServerObject(const OrvikPacket& packet);
    void SyncServerObjectVars(const OrvikPacket& packet);
    void RunHostMessage(OrvikNetworkBehaviour& behaviour, OrvikPacket& packet);
    void Teardown();
    void ReportLostHost();

    OrvikNetworkBehaviour* FindByUserId(std::string_view userId) const;
    OrvikNetworkSpawnableObject* FindObject(std::int32_t networkId) const;
    void Forget(engine::ObjectId id);

    OrvikNetworkManager& _manager;
    OrvikConnection _connection;
    std::string _secret = join_proof::NewSecret();
    Bytes _challenge;  // the host's, from its greeting
    std::string _ticket;
    std::string _ip;
    std::vector<int> _ports;
    CustomSerializer _serializer;  // the packet and argument codec
    std::unique_ptr<ISocketClient> _rpcReceiver;
    std::unique_ptr<ISocketClient> _chunkSender;
    std::vector<engine::Connection> _subscriptions;
    std::vector<engine::ObjectId> _clients;
    std::vector<engine::ObjectId> _serverObjects;
    OrvikMessageBuffer<OrvikPacket, OrvikNetworkBehaviour> _serverResponceBuff;
    OrvikMessageBuffer<SyncVarData, OrvikNetworkSpawnableObject> _syncVarDataBuff;
    std::function<void()> _onConnect;
    std::function<void()> _onDisconnectAction;
    ClientDisconnectReason _hostsFarewell = ClientDisconnectReason::ConnectionEnded;
    bool _connecting = false;
    bool _isConnected = false;
    int _receivedMessagesCount = 0;
    int _receivedBigMessagesCount = 0;
};

}  // namespace vm::rpc
