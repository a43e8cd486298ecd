/*
 * Joins a host over two sockets and mirrors its world here. Connect opens both; a greeting on
 * either one leads to JoinCheck, which waits for the second, then spawns the local player and
 * sends the handshake that answers the host's challenge. From then on Update pumps the sockets,
 * OnCommand spreads commands over the handlers and OnChunk feeds the local player. Messages for
 * replicas not made yet wait in two buffers that are retried when replicas are made. Replicas are
 * held as ids and resolved at each use, and Teardown removes them when an established connection
 * ends.
 */
#include "net/rpc/RpcClient.h"

#include "net/rpc/JoinProof.h"

#include "core/log/LogUtility.h"

#include "core/log/Diagnostics.h"
#include "engine/base/Log.h"
#include "engine/scene/SceneObject.h"
#include "net/rpc/CustomSerializer.h"
#include "net/rpc/NetTypes.h"
#include "net/rpc/OrvikNetworkBehaviour.h"
#include "net/rpc/OrvikNetworkManager.h"
#include "net/rpc/OrvikSerializer.h"

#include <algorithm>
#include <charconv>

namespace vm::rpc {
namespace {

void LogFailure(const std::exception& error) {
    engine::LogError("{}, {}", error.what(), Diagnostics::CurrentStack());
}

// One text source for the whole process, shared by all clients. The function-local static is built
// at first use, so setting it does not depend on the order in which files initialise.
std::function<std::string()>& NetworkStateText() {
    static std::function<std::string()> text;
    return text;
}

// Takes a text only if it is one whole decimal number: the parse must succeed and stop at the very
// end. "42" gives 42, while "", "42x", " 42" and a number beyond 64 bits give nullopt.
std::optional<std::int64_t> ParseId(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

// Each buffer gets a lookup that finds a record's target and an action to run on it. The sync
// buffer's limit is one above kMaxParkedSyncRecords because SyncServerObjectVars gives up only
// when the length is greater than that constant. The callbacks here and below capture this, so the
// client must stay at its address.
RpcClient::RpcClient(OrvikNetworkManager& manager, std::string userId, std::string ip, std::vector<int> ports,
                     TransportLayerProviderType kind)
    : _manager(manager),
      _ip(std::move(ip)),
      _ports(std::move(ports)),
      _rpcReceiver(TransportLayerProviderFactory::GetSocketClientProvider(kind)),
      _chunkSender(TransportLayerProviderFactory::GetSocketClientProvider(kind)),
      _serverResponceBuff(
          [this](const OrvikPacket& packet) { return FindByUserId(packet.UserId); },
          [this](OrvikNetworkBehaviour& b, OrvikPacket& packet) { RunHostMessage(b, packet); },
          kMaxParkedMessages),
      _syncVarDataBuff(
          [this](const SyncVarData& record) { return FindObject(record.NetworkId); },
          [](OrvikNetworkSpawnableObject& object, SyncVarData& record) { object.SetDirtyData(record.Data); },
          kMaxParkedSyncRecords + 1) {
    _connection.UserId = std::move(userId);
    _subscriptions.push_back(_rpcReceiver->ClientDisconnected.Subscribe([this](ClientDisconnectReason why) {
        // Kept before the teardown, so that whoever hears of the lost host can tell why it went.
        if (why == ClientDisconnectReason::StoodStill || why == ClientDisconnectReason::HostStopped)
            _hostsFarewell = why;
        OnChannelClosed(true);
    }));
    _subscriptions.push_back(_chunkSender->ClientDisconnected.Subscribe(
        [this](ClientDisconnectReason) { OnChannelClosed(false); }));
    _subscriptions.push_back(_rpcReceiver->MessageReceived.Subscribe(
        [this](const std::vector<std::uint8_t>& b) { OnCommand(b); }));
    _subscriptions.push_back(
        _chunkSender->MessageReceived.Subscribe([this](const std::vector<std::uint8_t>& b) { OnChunk(b); }));
}

RpcClient::~RpcClient() {
    // Dropped first, so that closing the sockets cannot call back into a client that is being
    // destroyed. No teardown runs on this path: no replica is removed and no event is raised.
    _subscriptions.clear();
    _rpcReceiver->Disconnect();
    _chunkSender->Disconnect();
}

void RpcClient::Connect(std::function<void()> onConnect) {
    // Stored even when the call then returns early, so a second Connect during an attempt replaces
    // the callback of the first.
    _onConnect = std::move(onConnect);
    if (_isConnected || _connecting) return;
    // Set before the sockets open: only while it is true are greetings taken and a closed channel
    // treated as a failed attempt.
    _connecting = true;
    try {
        // Thrown into the handler below, so a short port list ends as a lost host like a socket
        // that cannot open, and the caller sees no exception.
        if (_ports.size() < 2) throw std::invalid_argument("a command port and a chunk port are needed");
        _rpcReceiver->Connect(_ip, _ports[0]);
        _chunkSender->Connect(_ip, _ports[1]);
    } catch (const std::exception& error) {
        _connecting = false;
        _isConnected = false;
        engine::LogWarning("\nError connecting to Service:\n{}", error.what());
        ReportLostHost();
    }
}

void RpcClient::Update() {
    _rpcReceiver->Poll();
    _chunkSender->Poll();
}

// --- Receiving --------------------------------------------------------------------------------------

void RpcClient::OnCommand(const std::vector<std::uint8_t>& bytes) {
    // Counted before decoding, so a packet that turns out unreadable counts too.
    ++_receivedMessagesCount;
    try {
        OrvikPacket packet = _serializer.DeserializeOrvikPacket(bytes);
        const std::string_view command = packet.Command;
        if (command == RpcCommands::RpcSetConnectionId) {
            // In a greeting the user id field carries the number the host gave this connection, as
            // text.
            const auto id = ParseId(packet.UserId);
            // A greeting counts only during an attempt. One that arrives after Disconnect gave the
            // attempt up, or a repeat after the join, changes nothing.
            if (!id || !_connecting) return;
            // A greeting without a data block leaves an empty challenge instead of failing here.
            _challenge = packet.Data.empty() ? Bytes{} : std::move(packet.Data[0]);
            _connection.RpcConnectionId = *id;
            _connection.IsRpcConnected = true;
            JoinCheck();
        } else if (command == RpcCommands::RpcJoinRefused) {
            // Only the reasons this game knows are written out: the text is the host's.
            const bool known = packet.UserId == JoinRefusals::NoProof ||
                               packet.UserId == JoinRefusals::InUse ||
                               packet.UserId == JoinRefusals::Impersonation;
            engine::LogWarning("The host refused the join: {}",
                               known ? packet.UserId : "a reason it made up");
            // An unknown reason is passed on as NoProof, so listeners meet only the three known
            // words. A known one is a view into this packet, so a listener that keeps it must copy
            // the text.
            JoinRefused.Raise(known ? std::string_view(packet.UserId) : JoinRefusals::NoProof);
            Disconnect([] {});
        } else if (command == RpcCommands::RpcDisconnectPlayer) {
            // Obeyed only when it names this player and the local player has been spawned.
            if (packet.UserId == _connection.UserId && FindByUserId(packet.UserId))
                Disconnect([] { engine::LogWarning("Disconnected forcibly by server!"); });
        } else if (command == RpcCommands::RpcCreateClientPlayer) {
            CreatePlayers(packet);
        } else if (command == RpcCommands::RpcDestroyNetworkBehaviour) {
            DestroyPlayer(packet);
        } else if (command == RpcCommands::RpcCreateServerObject) {
            CreateServerObject(packet);
        } else if (command == RpcCommands::RpcDestroyServerObject) {
            DestroyServerObject(packet);
        } else if (command == RpcCommands::RpcSyncServerObjectVars) {
            SyncServerObjectVars(packet);
        } else if (command == RpcCommands::RpcReliableMessages ||
                   command == RpcCommands::RpcUnreliableMessages) {
            // What waits for a copy is tried again when copies are made, not at every message: a host
            // that names copies it never makes must not make each message cost the whole wait list.
            for (const auto& block : packet.Data) {
                // The host leaves an empty block in a batch when the behaviour a message was
                // queued for is gone by the time of sending.
                if (block.empty()) continue;
                // A block that throws ends the batch: if the second of three is unreadable, the
                // first has already been handled and the third is lost.
                _serverResponceBuff.HandleMessage(_serializer.DeserializeOrvikPacket(block));
            }
        }
    } catch (const std::exception& error) {
        LogUtility::Instance().Log(error, "Network receive");
        LogFailure(error);
    }
}

void RpcClient::OnChunk(const std::vector<std::uint8_t>& bytes) {
    ++_receivedBigMessagesCount;
    try {
        NetChunkData record = _serializer.DeserializeNetChunkData(bytes);
        if (record.ChunkPos == kChunkGreetingPos) {
            const auto id = ParseId(record.PlayerId);
            if (!id || !_connecting) return;
            _connection.ChunkReceiverConnectionId = *id;
            _connection.IsChunkReceiverConnected = true;
            JoinCheck();
            return;
        }
        // Chunk data is not parked: a record that comes before the local player exists is dropped.
        if (auto* local = FindByUserId(_connection.UserId)) local->RpcBuildChunk(std::move(record));
    } catch (const std::exception& error) {
        LogFailure(error);
    }
}

void RpcClient::JoinCheck() {
    if (!_connecting) return;
    // Runs at each accepted greeting, so twice in a full join: once with one channel greeted and
    // once with both, still before IsConnected turns true.
    if (_onConnect) _onConnect();
    if (!_connection.Connected()) return;
    // Both flags change before the spawn and the events, so that code run from them can already
    // use SendMessage, which refuses while not connected.
    _connecting = false;
    _isConnected = true;

    OrvikNetworkBehaviour* local = nullptr;
    if (!_manager.IsPlayerTypeInstalled()) {
        engine::LogError("Player isn't installed!");
    } else if (!FindByUserId(_connection.UserId)) {
        local = _manager.SpawnLocalPlayer(_connection);
        if (local) {
            // A player's id goes into both lists: _clients serves the search by user id,
            // _serverObjects the one by network id.
            _clients.push_back(local->Object().Id());
            _serverObjects.push_back(local->Object().Id());
            _serverResponceBuff.TryProcessMessageFromBuffer();
            _syncVarDataBuff.TryProcessMessageFromBuffer();
        }
    }
    ClientConnectedToServer.Raise(_connection);
    // Without a newly spawned local player there is nothing to register, so no handshake goes out,
    // although the connected event has been raised.
    if (!local) return;
    // The host reads these blocks by position: the player record, the proof over its challenge,
    // the ticket. The packet's user id stays empty because the host takes the id from the record.
    OrvikPacket handshake{
        std::string(RpcCommands::ServerEstablishConnection),
        "",
        {OrvikSerializer::SerializeNetData(PlayerObject{_connection, local->NetworkId(), false}),
         join_proof::Prove(_secret, join_proof::kGamePurpose, _connection.UserId, _challenge),
         Bytes(_ticket.begin(), _ticket.end())}};
    _rpcReceiver->SendMessage(_serializer.SerializeOrvikPacket(handshake));
    PlayerConnected.Raise(_connection);
}

// The host sends the full list to everyone at each join, so known entries are normal. If A and B
// are playing and C joins, A receives the host, A, B and C, and makes only C.
void RpcClient::CreatePlayers(const OrvikPacket& packet) {
    if (packet.Data.empty()) return;
    const auto players = OrvikSerializer::DeserializeAs<std::vector<PlayerObject>>(packet.Data[0]);
    for (const auto& entry : players) {
        if (!_manager.IsPlayerTypeInstalled()) {
            engine::LogError("Player isn't installed!");
            return;
        }
        // The local player and players met before are not made twice.
        if (FindByUserId(entry.Connection.UserId) || FindObject(entry.NetworkId)) continue;
        auto* behaviour = entry.IsServer
                              ? _manager.SpawnServerNetworkBehaviour(entry.Connection, entry.NetworkId)
                              : _manager.SpawnPlayer(entry.Connection, entry.NetworkId);
        // A failed spawn skips just this entry; the rest of the list is still made.
        if (!behaviour) continue;
        _clients.push_back(behaviour->Object().Id());
        _serverObjects.push_back(behaviour->Object().Id());
        PlayerConnected.Raise(entry.Connection);
    }
    _serverResponceBuff.TryProcessMessageFromBuffer();
    _syncVarDataBuff.TryProcessMessageFromBuffer();
}

void RpcClient::DestroyPlayer(const OrvikPacket& packet) {
    if (packet.Data.empty()) return;
    const auto networkId = OrvikSerializer::DeserializeAs<std::int32_t>(packet.Data[0]);
    for (auto id : _clients) {
        auto* behaviour = dynamic_cast<OrvikNetworkBehaviour*>(_manager.Resolve(id));
        if (!behaviour || behaviour->NetworkId() != networkId) continue;
        // Copied out because the behaviour that owns it is destroyed before the event is raised.
        const OrvikConnection record = behaviour->Connection();
        Forget(id);
        _manager.DestroyObject(id);
        ClientDisconnectedToServer.Raise(record);
        // The loop must end here, since Forget has erased from the list being walked and its
        // iterators no longer hold.
        return;
    }
}

void RpcClient::CreateServerObject(const OrvikPacket& packet) {
    if (packet.Data.empty()) return;
    const auto announce = OrvikSerializer::DeserializeAs<SpawnableObject>(packet.Data[0]);
    if (!FindObject(announce.NetworkId)) {
        if (auto* object = _manager.ClientSpawn(announce.Type, announce.NetworkId))
            _serverObjects.push_back(object->Object().Id());
    }
    // Sync records can arrive ahead of the announcement of their object; those parked for it are
    // applied now.
    _syncVarDataBuff.TryProcessMessageFromBuffer();
}

void RpcClient::DestroyServerObject(const OrvikPacket& packet) {
    if (packet.Data.empty()) return;
    const auto networkId = OrvikSerializer::DeserializeAs<std::int32_t>(packet.Data[0]);
    // A player is not removed through this command: that is DestroyPlayer's work, which also
    // raises the event.
    if (auto* object = FindObject(networkId); object && !object->IsPlayer()) {
        const auto id = object->Object().Id();
        Forget(id);
        _manager.DestroyObject(id);
    }
}

void RpcClient::SyncServerObjectVars(const OrvikPacket& packet) {
    // Tested before the new packet is read: with 2000 records parked it is still taken, with 2001
    // the client leaves instead.
    if (_syncVarDataBuff.BuffLength() > kMaxParkedSyncRecords) {
        Disconnect([] {});
        return;
    }
    if (packet.Data.empty()) return;
    const NetArg list = _serializer.Deserialize(packet.Data[0]);
    const auto* records = ArgAs<std::vector<SyncVarData>>(list);
    // OnCommand catches this and logs it; the connection goes on.
    if (!records) throw DataError("sync packet without a record list");
    for (const auto& record : *records) _syncVarDataBuff.HandleMessage(record);
}

void RpcClient::RunHostMessage(OrvikNetworkBehaviour& behaviour, OrvikPacket& packet) {
    NetArgs args;
    args.reserve(packet.Data.size());
    // All blocks are decoded before the call, so an unreadable argument stops the message before
    // any of it has run.
    for (const auto& block : packet.Data) args.push_back(_serializer.Deserialize(block));
    behaviour.ExecuteClientRpc(packet.Command, std::move(args));
}

// --- Sending ----------------------------------------------------------------------------------------

void RpcClient::SendMessage(MessageDeliveryType delivery, OrvikNetworkBehaviour& behaviour,
                            std::string_view command, Priority, NetArgs args) {
    if (!_isConnected) {
        engine::LogError("Not connected!");
        return;
    }
    try {
        // The packet names the behaviour's user, not always this client's. Through a copy of
        // another player the host accepts only the commands in RpcServer::IsDummyCommand.
        OrvikPacket packet{std::string(command), behaviour.Connection().UserId, {}};
        packet.Data.reserve(args.size());
        for (const auto& arg : args) packet.Data.push_back(_serializer.Serialize(arg));
        _rpcReceiver->SendMessage(_serializer.SerializeOrvikPacket(packet), delivery);
    } catch (const std::exception& error) {
        // Tested before the call below, as calling an empty std::function would throw out of this
        // handler.
        const auto& state = NetworkStateText();
        engine::LogError("{} ({}), {}", error.what(), state ? state() : std::string(),
                         Diagnostics::CurrentStack());
    }
}

void RpcClient::SetNetworkStateText(std::function<std::string()> text) {
    NetworkStateText() = std::move(text);
}

// --- Ending -----------------------------------------------------------------------------------------

void RpcClient::Disconnect(std::function<void()> onDone) {
    if (!_isConnected) {
        // A pending attempt goes on in the providers, but its greetings are no longer answered.
        _connecting = false;
        if (onDone) onDone();
        return;
    }
    _onDisconnectAction = std::move(onDone);
    // Runs before the sockets close: it clears _isConnected, so the closing events that follow
    // find nothing left to tear down.
    Teardown();
    _rpcReceiver->Disconnect();
    _chunkSender->Disconnect();
}

void RpcClient::OnChannelClosed(bool rpcChannel) {
    (rpcChannel ? _connection.IsRpcConnected : _connection.IsChunkReceiverConnected) = false;
    // Example: the chunk port is refused. The flag is cleared, then the command socket is closed;
    // if that raises its own event, Teardown returns at once because the client was never
    // connected, and the lost host is reported once.
    if (_connecting) {
        // A refused, timed-out or lost attempt: the other channel is closed too and the host is lost.
        _connecting = false;
        (rpcChannel ? _chunkSender : _rpcReceiver)->Disconnect();
        ReportLostHost();
        return;
    }
    Teardown();
}

void RpcClient::Teardown() {
    // Lets the teardown run once per connection, whichever channel closes first.
    if (!_isConnected) return;
    _connecting = false;
    _isConnected = false;
    // Copies are walked so that the lists may change while objects are destroyed. Player ids stand
    // in both lists and are therefore passed to DestroyObject twice.
    for (auto id : std::vector<engine::ObjectId>(_serverObjects)) _manager.DestroyObject(id);
    for (auto id : std::vector<engine::ObjectId>(_clients)) _manager.DestroyObject(id);
    _clients.clear();
    _serverObjects.clear();
    _serverResponceBuff.Clear();
    _syncVarDataBuff.Clear();
    ReportLostHost();
    // The member is emptied before the call and everything else is finished, so the action may
    // start a new Connect and is not run a second time.
    if (auto action = std::exchange(_onDisconnectAction, {})) action();
}

void RpcClient::ReportLostHost() {
    // DestroyPlayer raises the same event for another player who leaves; here it carries the
    // client's own connection, which tells the two apart.
    ClientDisconnectedToServer.Raise(_connection);
}

// --- Registry ---------------------------------------------------------------------------------------

OrvikNetworkBehaviour* RpcClient::FindByUserId(std::string_view userId) const {
    for (auto id : _clients) {
        // An object destroyed elsewhere resolves to null, and the cast keeps it null, so its
        // leftover id is passed over.
        auto* b = dynamic_cast<OrvikNetworkBehaviour*>(_manager.Resolve(id));
        if (b && b->Connection().UserId == userId) return b;
    }
    return nullptr;
}

OrvikNetworkSpawnableObject* RpcClient::FindObject(std::int32_t networkId) const {
    for (auto id : _serverObjects) {
        auto* o = _manager.Resolve(id);
        if (o && o->NetworkId() == networkId) return o;
    }
    return nullptr;
}

// Changes both lists, so a caller that is walking one of them must stop afterwards.
void RpcClient::Forget(engine::ObjectId id) {
    std::erase(_clients, id);
    std::erase(_serverObjects, id);
}

}  // namespace vm::rpc
