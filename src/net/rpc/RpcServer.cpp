/*
 * Runs the host's side of the session: it turns pairs of connections into players, executes their
 * commands and sends them what changes. OnConnected greets each socket and starts a time limit;
 * LinkPlayer checks the handshake and registers the player, and DropUnlinked closes connections
 * that stay unlinked too long. Update polls the sockets and, once per period, runs Tick, which
 * retries parked commands, flushes the two message queues and then sends changed sync variables.
 * Joins, departures, object announcements and chunks skip the queues and go at once, so they can
 * leave ahead of messages queued earlier.
 */
#include "net/rpc/RpcServer.h"

#include "net/rpc/JoinProof.h"

#include "core/log/Diagnostics.h"
#include "core/log/LogUtility.h"
#include "engine/base/Log.h"
#include "engine/scene/SceneObject.h"
#include "net/rpc/CustomSerializer.h"
#include "net/rpc/NetTypes.h"
#include "net/rpc/OrvikNetworkBehaviour.h"
#include "net/rpc/OrvikNetworkManager.h"
#include "net/rpc/OrvikSerializer.h"

#include <algorithm>
#include <array>

namespace vm::rpc {
namespace {

// Tags that tell OnConnected and OnDropped which socket raised the event; they are not indices
// into the port list.
constexpr int kRpcChannel = 1;
constexpr int kChunkChannel = 2;

void LogFailure(std::string_view description, const std::exception& error) {
    LogUtility::Instance().Log(error, description);
    engine::LogError("{}, {}", error.what(), Diagnostics::CurrentStack());
}

}  // namespace

// Matches exact names. Both OnReceived, to decide what may be parked, and Dispatch, to decide what
// may run, ask here, so a name added to the list can be run by any linked player on any other
// player's behaviour.
bool RpcServer::IsDummyCommand(std::string_view command) {
    // Only questions about another player travel through a copy of it: waking a player up is its own
    // device's to ask (or the host's), never another device's.
    static constexpr std::array<std::string_view, 3> kCommands = {"CmdGetDummyInfo", "IsInBed",
                                                                  "CmdRequestBlueprint"};
    return std::find(kCommands.begin(), kCommands.end(), command) != kCommands.end();
}

// Opens nothing yet; the ports are first used in Start. The buffer finds a request's target by the
// user id in its packet and runs it through Dispatch, so a parked command passes the same sender
// check as a fresh one.
RpcServer::RpcServer(OrvikNetworkManager& manager, std::string address, std::vector<int> ports,
                     TransportLayerProviderType kind)
    : _manager(manager),
      _ports(std::move(ports)),
      _rpcReceiver(TransportLayerProviderFactory::GetSocketServerProvider(kind, address)),
      _chunkSender(TransportLayerProviderFactory::GetSocketServerProvider(kind, address)),
      _clientRequestsBuff(
          [this](const Request& request) { return FindByUserId(request.packet.UserId); },
          [this](OrvikNetworkBehaviour& behaviour, Request& request) { Dispatch(behaviour, request); },
          kMaxParkedRequests) {
    Subscribe();
}

RpcServer::~RpcServer() {
    // Only the sockets: the manager that owns this server may be going too.
    _subscriptions.clear();
    if (_running) {
        _rpcReceiver->Stop();
        _chunkSender->Stop();
    }
}

void RpcServer::Subscribe() {
    _subscriptions.push_back(
        _rpcReceiver->ClientConnected.Subscribe([this](ConnectionId id) { OnConnected(kRpcChannel, id); }));
    _subscriptions.push_back(
        _chunkSender->ClientConnected.Subscribe([this](ConnectionId id) { OnConnected(kChunkChannel, id); }));
    _subscriptions.push_back(
        _rpcReceiver->ClientDisconnected.Subscribe([this](ConnectionId id) { OnDropped(kRpcChannel, id); }));
    _subscriptions.push_back(_chunkSender->ClientDisconnected.Subscribe(
        [this](ConnectionId id) { OnDropped(kChunkChannel, id); }));
    // What a client sends on the chunk channel is ignored.
    _subscriptions.push_back(_rpcReceiver->MessageReceived.Subscribe(
        [this](ConnectionId from, const std::vector<std::uint8_t>& bytes) { OnReceived(from, bytes); }));
}

void RpcServer::Start() {
    // A second Start while running does nothing, and too few ports leave the server stopped with
    // an error in the log.
    if (_running || _ports.size() < 2) {
        if (_ports.size() < 2) engine::LogError("The RPC server needs a command port and a chunk port");
        return;
    }
    _running = true;
    // The first tick is due one full period after the start.
    _nextTick = std::chrono::steady_clock::now() + std::chrono::milliseconds(MinUpdateTimeout);
    _rpcReceiver->Start(_ports[0]);
    _chunkSender->Start(_ports[1]);
    // The host's own behaviour goes into both lists like a player's, so LinkPlayer includes it in
    // the list that a newcomer receives. A failed spawn leaves the service running without it.
    if (auto* own = _manager.SpawnServerNetworkBehaviour()) {
        _clients.push_back(own->Object().Id());
        _serverObjects.push_back(own->Object().Id());
    }
    engine::LogInfo("The service is running.");
}

void RpcServer::Stop() {
    if (!_running) return;
    // Cleared before anything is torn down, so a nested Stop, or the rest of an Update that led
    // here, returns early.
    _running = false;
    // Stopping raises what the providers still hold; the registry is forgotten without events.
    _subscriptions.clear();
    _rpcReceiver->Stop();
    _chunkSender->Stop();
    // The objects outlive scenes (the manager keeps them), so they end with the service.
    for (auto id : _serverObjects) _manager.DestroyObject(id);
    for (auto id : _clients) _manager.DestroyObject(id);
    _clients.clear();
    _serverObjects.clear();
    _reliableQueue.clear();
    _unreliableQueue.clear();
    _clientRequestsBuff.Clear();
    _greetedRpc.clear();
    _greetedChunk.clear();
    _challenges.clear();
    _identityKeys.clear();
    engine::LogInfo("The service is stopped.");
}

void RpcServer::Update(std::chrono::steady_clock::time_point now) {
    if (!_running) return;
    _rpcReceiver->Poll();
    _chunkSender->Poll();
    // At most one tick a frame. A frame a little early still ticks, so that a host that frames at the
    // tick rate ticks every frame; the period is kept on average, and after a stall the count starts
    // again from now rather than sending a burst.
    constexpr auto kPeriod = std::chrono::milliseconds(MinUpdateTimeout);
    constexpr auto kSlack = std::chrono::milliseconds(8);
    // Comes after the polls, so a handshake that arrived in this very frame still counts before
    // the time limit is applied.
    DropUnlinked(now);
    // The running flag is read again because a handler called during the polls may have stopped
    // the server.
    if (!_running || now + kSlack < _nextTick) return;
    // Say the period is 50 ms and a tick is due at 1000. A frame at 992 ticks and the next is due
    // at 1050; a frame at 1040 also leaves it at 1050. A frame at 1120 finds 1050 + 50 already
    // past, so the next is due at 1170 and the missed tick is not made up.
    _nextTick += kPeriod;
    if (_nextTick + kPeriod <= now) _nextTick = now + kPeriod;
    Tick();
}

// --- Connections ------------------------------------------------------------------------------------

void RpcServer::OnConnected(int channel, ConnectionId id) {
    engine::LogInfo("OnClientConnected: {}", id);
    try {
        if (channel == kChunkChannel) {
            engine::LogInfo("Send chunk: {}", id);
            // The time limit is noted before the greeting is sent, so a connection whose greeting
            // fails is still closed by DropUnlinked.
            _greetedChunk[id] = std::chrono::steady_clock::now() + kLinkLimit;
            NetChunkData greeting;
            // The client reads its connection number from this field and returns it in the
            // handshake. That is how two separate sockets are matched to one player.
            greeting.PlayerId = std::to_string(id);
            greeting.ChunkPos = kChunkGreetingPos;
            _chunkSender->SendMessage(id, _serializer.SerializeNetChunkData(greeting));
        } else {
            engine::LogInfo("Send main: {}", id);
            _greetedRpc[id] = std::chrono::steady_clock::now() + kLinkLimit;
            // The challenge the player's handshake signs, fresh for each connection.
            Bytes& challenge = _challenges[id] = join_proof::NewChallenge();
            // The map keeps the challenge and the packet carries a copy; ProvenKey later checks
            // the handshake's proof against the kept one.
            OrvikPacket greeting{
                std::string(RpcCommands::RpcSetConnectionId), std::to_string(id), {challenge}};
            _rpcReceiver->SendMessage(id, _serializer.SerializeOrvikPacket(greeting));
        }
    } catch (const std::exception& error) {
        LogFailure("Greeting", error);
    }
}

void RpcServer::OnReceived(ConnectionId from, const std::vector<std::uint8_t>& bytes) {
    try {
        OrvikPacket packet = _serializer.DeserializeOrvikPacket(bytes);
        // Handled before any search by user, since the sender of a handshake has no behaviour yet.
        if (packet.Command == RpcCommands::ServerEstablishConnection) {
            LinkPlayer(packet, from);
            return;
        }
        // What waits is tried again when a player is registered and at every tick, not before each
        // command: a flood must not make each command cost the whole wait list.
        Request request{std::move(packet), from};
        // The user id here is merely what the packet claims; Dispatch compares it with the
        // connection the bytes came from.
        if (auto* behaviour = FindByUserId(request.packet.UserId)) {
            Dispatch(*behaviour, request);
        } else if (IsLinkedConnection(from) && IsDummyCommand(request.packet.Command) &&
                   bytes.size() <= kMaxParkedRequestBytes) {
            // Only a linked player's commands may wait for a behaviour that is still to come, and of
            // those only the few sent through a copy of another player: a player's own behaviour is
            // there from its link on, and any other command for someone else would be dropped.
            Park(std::move(request));
        }
    } catch (const std::exception& error) {
        // A command that cannot be decoded, or that throws while running, ends here and costs only
        // itself.
        LogFailure("Handle RPC", error);
    }
}

void RpcServer::Park(Request request) {
    // Read first, because the request is moved into the buffer below.
    const ConnectionId from = request.from;
    std::size_t parked = 0;
    _clientRequestsBuff.ForEach([&](const Request& waiting) { parked += waiting.from == from ? 1 : 0; });
    // The limit is per connection, so that one player cannot fill the shared buffer. With the
    // limit already waiting, the new request is not parked and its sender is dropped instead.
    if (parked < kMaxParkedPerConnection) {
        _clientRequestsBuff.HandleMessage(std::move(request));
        return;
    }
    OrvikNetworkBehaviour* sender = FindByRpcConnection(from);
    engine::LogWarning("Player {} dropped: {} of its commands wait for players that are not there",
                       sender ? sender->Connection().UserId : std::string("?"), parked);
    // Removing the player also clears everything its connection had parked.
    if (sender) DisconnectPlayer(*sender);
}

// The two channels are timed apart, each from its own greeting. LinkPlayer ends both countdowns by
// erasing the entries, while a refused handshake leaves them running.
void RpcServer::DropUnlinked(std::chrono::steady_clock::time_point now) {
    auto drop = [&](auto& greeted, ISocketServer& server, const char* channel) {
        for (auto it = greeted.begin(); it != greeted.end();) {
            // The moment of the deadline itself already counts as late.
            if (now < it->second) {
                ++it;
                continue;
            }
            engine::LogWarning("Connection {} closed: greeted on the {} channel, it did not link within {} s",
                               it->first, channel, kLinkLimit.count());
            server.DisconnectClient(it->first);
            it = greeted.erase(it);
        }
    };
    drop(_greetedRpc, *_rpcReceiver, "command");
    drop(_greetedChunk, *_chunkSender, "chunk");
}

void RpcServer::Dispatch(OrvikNetworkBehaviour& behaviour, Request& request) {
    const OrvikPacket& packet = request.packet;
    // For a player's own command the ids match. The host's own behaviour carries
    // kUnlinkedConnectionId, so commands to it from a socket take the branch for other players'
    // copies.
    if (behaviour.Connection().RpcConnectionId != request.from) {
        // Sent through this client's copy of another player: only the three such commands, and only
        // from a registered player's own command connection.
        if (!FindByRpcConnection(request.from) || !IsDummyCommand(packet.Command)) return;
    }
    NetArgs args;
    args.reserve(packet.Data.size());
    // The arguments are all decoded before the command runs, so an unreadable block leaves the
    // behaviour untouched.
    for (const auto& block : packet.Data) args.push_back(_serializer.Deserialize(block));
    behaviour.ExecuteServerCmd(packet.Command, std::move(args));
}

namespace {

/// The online service's ticket a handshake carries after its proof; empty for none.
std::string TicketOf(const OrvikPacket& packet) {
    // A handshake with fewer blocks and one with an empty third block both give an empty ticket.
    if (packet.Data.size() < 3) return {};
    return std::string(packet.Data[2].begin(), packet.Data[2].end());
}

}  // namespace

void RpcServer::LinkPlayer(const OrvikPacket& packet, ConnectionId from) {
    if (packet.Data.empty()) return;
    // Everything in this record is the client's own claim, including the network id it picked,
    // hence the checks that follow.
    auto record = OrvikSerializer::DeserializeAs<PlayerObject>(packet.Data[0]);
    OrvikConnection& connection = record.Connection;
    // Both connections must be open and unlinked, and the user and network ids free; anything else
    // (a repeat, a borrowed or invented connection, a name in use) is ignored.
    const char* refusal = nullptr;
    // What the player is told when its own connection is turned down.
    std::string_view told;
    // Filled inside one of the conditions below; the conditions after it may dereference it
    // because a missing key has already ended the chain.
    std::optional<std::string> key;
    // The order matters. The sender must own the command connection before anything else is looked
    // at, and the proof comes before the search for the user id, so a sender without proof is not
    // told whether that id is playing.
    if (connection.RpcConnectionId != from || !_greetedRpc.contains(from)) {
        refusal = "the command connection is not the sender's own open one";
    } else if (!_greetedChunk.contains(connection.ChunkReceiverConnectionId)) {
        refusal = "the chunk connection is not open or already linked";
    } else if (!IsUserIdShape(connection.UserId) || connection.UserId == kServerUserId) {
        // kServerUserId has the shape of a player's id, so it is excluded by name.
        refusal = "the user id is no player's";
        told = JoinRefusals::NoProof;
    } else if (key = ProvenKey(packet, from, connection.UserId); !key) {
        refusal = "the handshake carries no valid proof of the player's identity";
        told = JoinRefusals::NoProof;
    } else if (FindByUserId(connection.UserId)) {
        refusal = "the user id is in use";
        told = JoinRefusals::InUse;
    } else if (record.NetworkId == 0 || NetworkIdInUse(record.NetworkId)) {
        // Zero is turned down here as well, with the same text in the log.
        refusal = "the network id is in use";
    } else if (told = _manager.IdentityRefusal(connection.UserId, *key, TicketOf(packet)); !told.empty()) {
        refusal = told == JoinRefusals::Impersonation ? "the user id belongs to another player"
                                                      : "the online service vouches for no such player here";
    }
    if (refusal) {
        engine::LogWarning("ServerEstablishConnection ignored from {}: {}", from, refusal);
        // Refusals without a word for the player are only logged. Either way the connection stays
        // among the greeted ones, so another handshake may follow until the time limit closes it.
        if (!told.empty()) {
            OrvikPacket answer{std::string(RpcCommands::RpcJoinRefused), std::string(told), {}};
            _rpcReceiver->SendMessage(from, _serializer.SerializeOrvikPacket(answer));
        }
        return;
    }
    LogUtility::Instance().Log("ServerEstablishConnection", "");
    engine::LogInfo("ServerEstablishConnection: {} , {}", connection.RpcConnectionId,
                    connection.ChunkReceiverConnectionId);
    // Set by the host, which has just found both connections open, whatever the record said.
    connection.IsRpcConnected = true;
    connection.IsChunkReceiverConnected = true;
    if (!_manager.IsPlayerTypeInstalled()) {
        engine::LogError("Player isn't installed!");
        return;
    }
    auto* behaviour = _manager.SpawnPlayer(connection, record.NetworkId);
    // Nothing has been registered up to here, so a failed spawn leaves both connections to the
    // time limit.
    if (!behaviour) return;
    // From here on the join is final. With its greeted entry gone, a second handshake from the
    // same connection fails the first check.
    _greetedRpc.erase(connection.RpcConnectionId);
    _greetedChunk.erase(connection.ChunkReceiverConnectionId);
    _rpcReceiver->Admit(connection.RpcConnectionId);
    _chunkSender->Admit(connection.ChunkReceiverConnectionId);
    // A challenge serves one successful link; after that it has no further use.
    _challenges.erase(connection.RpcConnectionId);
    // Kept under the command connection's id for IdentityKey until that connection drops.
    _identityKeys[connection.RpcConnectionId] = std::move(*key);
    _clients.push_back(behaviour->Object().Id());
    _serverObjects.push_back(behaviour->Object().Id());

    std::vector<PlayerObject> players;
    for (auto* client : Clients()) {
        players.push_back({client->Connection(), client->NetworkId(),
                           client->Connection().RpcConnectionId == kUnlinkedConnectionId});
    }
    // Goes to every linked player, the newcomer included: the newcomer learns who is here and the
    // others learn of the newcomer. Clients skip the entries they already have.
    SendImmediate(*behaviour, RpcCommands::RpcCreateClientPlayer, OrvikSerializer::SerializeNetData(players));

    for (auto id : _serverObjects) {
        auto* object = _manager.Resolve(id);
        // Players were in the list just sent, so only the other objects are announced, and only to
        // the newcomer.
        if (!object || object->IsPlayer()) continue;
        OrvikPacket announce{std::string(RpcCommands::RpcCreateServerObject),
                             connection.UserId,
                             {OrvikSerializer::SerializeNetData(
                                 SpawnableObject{object->NetworkId(), std::string(object->TypeName())})}};
        _rpcReceiver->SendMessage(connection.RpcConnectionId, _serializer.SerializeOrvikPacket(announce));
    }
    ClientConnected.Raise(behaviour->Connection());
    // Done last, when the newcomer has been told of everything: commands from others may have been
    // waiting for this user id.
    _clientRequestsBuff.TryProcessMessageFromBuffer();
}

// Gives the key that the proof establishes, or nullopt when the connection has no open challenge,
// the proof block is missing or the check fails. The proof is checked against this user id and
// this connection's own challenge.
std::optional<std::string> RpcServer::ProvenKey(const OrvikPacket& packet, ConnectionId from,
                                                const std::string& userId) const {
    const auto challenge = _challenges.find(from);
    if (challenge == _challenges.end() || packet.Data.size() < 2) return std::nullopt;
    return join_proof::Verify(packet.Data[1], join_proof::kGamePurpose, userId, challenge->second);
}

// Empty for the host's own behaviour and for any other whose command connection has no key on
// record.
std::string RpcServer::IdentityKey(const OrvikNetworkBehaviour& behaviour) const {
    const auto found = _identityKeys.find(behaviour.Connection().RpcConnectionId);
    return found == _identityKeys.end() ? std::string() : found->second;
}

// Called by the socket events and directly by SendAway. A second call for the same id finds
// nothing to erase and no behaviour, so it ends without effect.
void RpcServer::OnDropped(int channel, ConnectionId id) {
    if (channel == kRpcChannel) {
        _greetedRpc.erase(id);
        _challenges.erase(id);
        _identityKeys.erase(id);
    } else {
        _greetedChunk.erase(id);
    }
    OrvikNetworkBehaviour* behaviour = nullptr;
    for (auto* client : Clients()) {
        const auto& c = client->Connection();
        if ((channel == kRpcChannel ? c.RpcConnectionId : c.ChunkReceiverConnectionId) == id) {
            behaviour = client;
            break;
        }
    }
    if (!behaviour) return;
    // The loss of either channel ends the player. If the command socket closes first, both flags
    // were true and the player is removed; when the chunk socket closes later, no behaviour
    // carries its id any more.
    const bool wasConnected = behaviour->Connection().Connected();
    (channel == kRpcChannel ? behaviour->Connection().IsRpcConnected
                            : behaviour->Connection().IsChunkReceiverConnected) = false;
    if (!wasConnected) return;
    // Copied because RemovePlayer destroys the behaviour before the event is raised.
    const OrvikConnection record = behaviour->Connection();
    // One channel flag is already false, so LinkedClients leaves this player out and the departure
    // is sent to the others alone.
    RemovePlayer(*behaviour);
    ClientDisconnected.Raise(record);
}

void RpcServer::RemovePlayer(OrvikNetworkBehaviour& behaviour) {
    // Raised while the behaviour is still alive and registered, so listeners can read from it.
    OnRemoveNetworkBehaviour.Raise(behaviour);
    try {
        // Must come before the ids are erased, since SendImmediate ignores a behaviour that is not
        // registered. A failure is only logged, so that the removal still completes.
        SendImmediate(behaviour, RpcCommands::RpcDestroyNetworkBehaviour,
                      OrvikSerializer::SerializeNetData(behaviour.NetworkId()));
    } catch (const std::exception& error) {
        LogFailure("Send RPC", error);
    }
    // Both values are read now because the object is destroyed at the end.
    const auto id = behaviour.Object().Id();
    const ConnectionId from = behaviour.Connection().RpcConnectionId;
    std::erase(_clients, id);
    std::erase(_serverObjects, id);
    // What that connection parked goes with it.
    _clientRequestsBuff.RemoveIf([from](const Request& request) { return request.from == from; });
    _manager.DestroyObject(id);
}

void RpcServer::DisconnectPlayer(OrvikNetworkBehaviour& behaviour) {
    SendAway(behaviour, ClientDisconnectReason::ConnectionEnded);
}

void RpcServer::SendAway(OrvikNetworkBehaviour& behaviour, ClientDisconnectReason why) {
    // The host's own behaviour has no socket and cannot be sent away.
    if (!InClients(behaviour) || behaviour.Connection().RpcConnectionId == kUnlinkedConnectionId) return;
    const ConnectionId id = behaviour.Connection().RpcConnectionId;
    _rpcReceiver->SendAway(id, why);
    // The removal does not wait for the socket's event, so the player is gone when this returns,
    // and the caller must not touch the behaviour afterwards.
    OnDropped(kRpcChannel, id);
}

// --- Outgoing ---------------------------------------------------------------------------------------

void RpcServer::SendMessage(OrvikNetworkBehaviour& behaviour, std::string_view command, RpcType kind,
                            NetArgs args) {
    // Holds the object's id, not a pointer, because the behaviour may be gone when Tick encodes
    // the message. Nothing is sent before that tick.
    NetworkMessage message{behaviour.Object().Id(), std::string(command), std::move(args)};
    if (kind == RpcType::Reliable) {
        _reliableQueue.push_back(std::move(message));
    } else if (kind == RpcType::Unreliable) {
        // The latest arguments per behaviour and command, at the place of the first.
        _isUnreliableQueueLocked = true;
        // If A, B and A again are queued within one tick, A goes out first with its second
        // arguments, then B.
        auto queued = std::find_if(_unreliableQueue.begin(), _unreliableQueue.end(), [&](const auto& q) {
            return q.Player == message.Player && q.Command == message.Command;
        });
        if (queued != _unreliableQueue.end())
            queued->Params = std::move(message.Params);
        else
            _unreliableQueue.push_back(std::move(message));
        _isUnreliableQueueLocked = false;
    }
}

void RpcServer::SendData(OrvikNetworkBehaviour& behaviour, const NetChunkData& data) {
    if (!InClients(behaviour)) return;
    const auto& c = behaviour.Connection();
    // Chunks for the host itself or for a player who has lost a channel are dropped without a log
    // line.
    if (!c.Connected() || c.ChunkReceiverConnectionId == kUnlinkedConnectionId) return;
    _chunkSender->SendMessage(c.ChunkReceiverConnectionId, _serializer.SerializeNetChunkData(data));
}

void RpcServer::RegisterServerObject(OrvikNetworkSpawnableObject& object) {
    // Listed first, so that players who link later receive it from LinkPlayer; the loop below
    // tells those already here.
    _serverObjects.push_back(object.Object().Id());
    // Encoded once and reused; the packets differ only in the user id they name.
    const Bytes announce = OrvikSerializer::SerializeNetData(
        SpawnableObject{object.NetworkId(), std::string(object.TypeName())});
    for (auto* client : LinkedClients()) {
        OrvikPacket packet{
            std::string(RpcCommands::RpcCreateServerObject), client->Connection().UserId, {announce}};
        _rpcReceiver->SendMessage(client->Connection().RpcConnectionId,
                                  _serializer.SerializeOrvikPacket(packet));
    }
}

// Ends the replication only: the object leaves the list and the players are told, but the object
// itself is not destroyed here. Its ids are read, so it must still be alive.
void RpcServer::DestroyServerObject(OrvikNetworkSpawnableObject& object) {
    std::erase(_serverObjects, object.Object().Id());
    const Bytes id = OrvikSerializer::SerializeNetData(object.NetworkId());
    for (auto* client : LinkedClients()) {
        OrvikPacket packet{
            std::string(RpcCommands::RpcDestroyServerObject), client->Connection().UserId, {id}};
        _rpcReceiver->SendMessage(client->Connection().RpcConnectionId,
                                  _serializer.SerializeOrvikPacket(packet));
    }
}

// The behaviour is the subject of the packet, not its addressee: every linked player receives it.
void RpcServer::SendImmediate(OrvikNetworkBehaviour& behaviour, std::string_view command,
                              const Bytes& argument) {
    if (!InClients(behaviour)) return;
    OrvikPacket packet{std::string(command), behaviour.Connection().UserId, {argument}};
    SendToLinked(_serializer.SerializeOrvikPacket(packet), MessageDeliveryType::Reliable);
}

void RpcServer::SendToLinked(const Bytes& packet, MessageDeliveryType delivery) {
    for (auto* client : LinkedClients())
        _rpcReceiver->SendMessage(client->Connection().RpcConnectionId, packet, delivery);
}

Bytes RpcServer::InnerPacket(const NetworkMessage& message) const {
    auto* behaviour = dynamic_cast<OrvikNetworkBehaviour*>(_manager.Resolve(message.Player));
    // A sender who has gone gives empty bytes. They still take a place in the batch, and the
    // client skips empty blocks.
    if (!behaviour || !InClients(*behaviour)) return {};
    OrvikPacket packet{message.Command, behaviour->Connection().UserId, {}};
    packet.Data.reserve(message.Params.size());
    for (const auto& arg : message.Params) packet.Data.push_back(_serializer.Serialize(arg));
    return _serializer.SerializeOrvikPacket(packet);
}

void RpcServer::Tick() {
    ++_ticks;
    // Objects destroyed since the last tick leave the lists before the steps below walk them.
    PruneGone();
    try {
        _clientRequestsBuff.TryProcessMessageFromBuffer();
    } catch (const std::exception& error) {
        LogFailure("Handle RPC", error);
        // The queues have not been touched yet, so their messages wait for the next tick.
        return;
    }

    auto batch = [&](std::string_view command, auto& queue, MessageDeliveryType delivery) {
        // Taken out first: a message that cannot be encoded costs its batch, not every later one.
        const auto messages = std::exchange(queue, {});
        OrvikPacket packet{std::string(command), std::string(RpcCommands::BatchUserId), {}};
        packet.Data.reserve(messages.size());
        for (const auto& message : messages) packet.Data.push_back(InnerPacket(message));
        SendToLinked(_serializer.SerializeOrvikPacket(packet), delivery);
    };
    try {
        if (!_reliableQueue.empty())
            batch(RpcCommands::RpcReliableMessages, _reliableQueue, MessageDeliveryType::ReliableOrdered);
        _isUnreliableQueueLocked = true;
        // Sent at every tick, even with nothing queued; only the reliable batch is left out when
        // empty.
        batch(RpcCommands::RpcUnreliableMessages, _unreliableQueue, MessageDeliveryType::UnreliableSequenced);
        _isUnreliableQueueLocked = false;
    } catch (const std::exception& error) {
        _isUnreliableQueueLocked = false;
        LogFailure("Get RPC", error);
        // No sync data has been collected at this point, so GetDirtyData is first asked again at
        // the next tick.
        return;
    }

    std::vector<SyncVarData> changes;
    for (auto id : _serverObjects) {
        auto* object = _manager.Resolve(id);
        if (!object) continue;
        // Caught per object, so one that fails to encode does not hold back the changes of the
        // others.
        try {
            std::vector<Bytes> data;
            int count = 0;
            if (object->GetDirtyData(data, count)) {
                // The count, not the vector's size, says how many blocks travel: with five blocks
                // and a count of three, the first three are sent.
                data.resize(static_cast<std::size_t>(count));
                changes.push_back({object->NetworkId(), std::move(data)});
            }
        } catch (const std::exception& error) {
            LogFailure("Get RPC", error);
        }
    }
    if (changes.empty()) return;
    // The list is encoded once for all players, and each gets the changes of all objects in one
    // packet.
    const Bytes list = _serializer.Serialize(NetArg(std::move(changes)));
    for (auto* client : LinkedClients()) {
        OrvikPacket packet{
            std::string(RpcCommands::RpcSyncServerObjectVars), client->Connection().UserId, {list}};
        // Order matters here, since an older value arriving late would overwrite a newer one.
        _rpcReceiver->SendMessage(client->Connection().RpcConnectionId,
                                  _serializer.SerializeOrvikPacket(packet),
                                  MessageDeliveryType::ReliableOrdered);
    }
}

// --- Registry ---------------------------------------------------------------------------------------

void RpcServer::PruneGone() {
    // An object destroyed elsewhere leaves its handle behind; a player so lost is removed properly.
    for (auto id : std::vector<engine::ObjectId>(_clients)) {
        if (!_manager.Resolve(id)) std::erase(_clients, id);
    }
    std::erase_if(_serverObjects, [&](engine::ObjectId id) { return !_manager.Resolve(id); });
}

// Builds a fresh list at each call, so callers may change _clients while walking it. It includes
// the host's own behaviour, and a pointer in it holds only until that object is destroyed.
std::vector<OrvikNetworkBehaviour*> RpcServer::Clients() const {
    std::vector<OrvikNetworkBehaviour*> out;
    out.reserve(_clients.size());
    for (auto id : _clients) {
        if (auto* b = dynamic_cast<OrvikNetworkBehaviour*>(_manager.Resolve(id))) out.push_back(b);
    }
    return out;
}

std::vector<OrvikNetworkBehaviour*> RpcServer::LinkedClients() const {
    auto out = Clients();
    // Leaves out the host's own behaviour, which has no socket, and a player who has just lost a
    // channel.
    std::erase_if(out, [](OrvikNetworkBehaviour* b) {
        return !b->Connection().Connected() || b->Connection().RpcConnectionId == kUnlinkedConnectionId;
    });
    return out;
}

OrvikNetworkBehaviour* RpcServer::FindByUserId(std::string_view userId) const {
    for (auto* b : Clients()) {
        if (b->Connection().UserId == userId) return b;
    }
    return nullptr;
}

OrvikNetworkBehaviour* RpcServer::FindByRpcConnection(ConnectionId id) const {
    for (auto* b : Clients()) {
        // The unlinked id is shut out so that a search by connection does not return the host's
        // own behaviour.
        if (b->Connection().RpcConnectionId == id && id != kUnlinkedConnectionId) return b;
    }
    return nullptr;
}

bool RpcServer::InClients(const OrvikNetworkBehaviour& behaviour) const {
    return std::find(_clients.begin(), _clients.end(), behaviour.Object().Id()) != _clients.end();
}

// True only for a registered player; a connection that was merely greeted does not count.
bool RpcServer::IsLinkedConnection(ConnectionId from) const {
    return FindByRpcConnection(from) != nullptr;
}

bool RpcServer::NetworkIdInUse(std::int32_t networkId) const {
    // Players are in this list too, so one search covers both their ids and those of other
    // objects.
    for (auto id : _serverObjects) {
        if (auto* o = _manager.Resolve(id); o && o->NetworkId() == networkId) return true;
    }
    return false;
}

}  // namespace vm::rpc
