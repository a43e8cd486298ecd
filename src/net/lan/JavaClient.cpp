/*
 * Keeps a client connection to the world service and turns its messages into events. Init builds
 * the socket and its subscriptions, Connect starts the first try, and Poll must then be called
 * regularly, as it drives the socket and starts the later tries. The link counts as connected when
 * the host's SetConnectionId packet arrives, which is answered with a handshake; other answers are
 * read as JSON and raised by action. Requests go out as JSON text packets and are refused with a
 * log line while there is no connection.
 */
#include "net/lan/JavaClient.h"

#include "net/rpc/JoinProof.h"

#include "core/log/Diagnostics.h"
#include "core/records/WorldData.h"
#include "engine/base/Log.h"
#include "net/lan/JavaServer.h"
#include "net/lan/WorldServicePackets.h"
#include "net/transport/NetworkPacker.h"
#include "net/transport/SocketProviders.h"
#include "online/ServiceMessages.h"

#include <charconv>
#include <stdexcept>
#include <utility>

namespace vm {
namespace {

InitWorldData RecordOf(const WorldData& world) {
    InitWorldData record;
    record.WorldId = world.WorldId;
    record.WorldName = world.WorldName;
    record.DataVersion = world.DataVersion;
    record.BiomeMapVersion = world.BiomeMapVersion;
    record.Seed = world.RandomSeed;
    record.GameType = world.GameType;
    record.WorldType = world.WorldType;
    record.LevelDifficulty = world.LevelDifficulty;
    return record;
}

}  // namespace

JavaClient::JavaClient() = default;

JavaClient::~JavaClient() {
    // The subscriptions capture `this`, so they go before the socket, whose closing could
    // otherwise call back into an object being destroyed.
    _hooks.clear();
    _socket.reset();
}

void JavaClient::Init(std::string address, int port, std::string userId) {
    _address = std::move(address);
    _port = port;
    _connection = JavaConnection{};
    _connection.UserId = std::move(userId);
    // Made once and kept through later Init calls, so reconnects prove themselves with the same
    // secret.
    if (_secret.empty()) _secret = rpc::join_proof::NewSecret();
    _hooks.clear();
    _socket = TransportLayerProviderFactory::GetSocketClientProvider(TransportLayerProviderType::Tcp);
    _hooks.push_back(
        _socket->ClientDisconnected.Subscribe([this](ClientDisconnectReason) { OnDisconnected(); }));
    _hooks.push_back(_socket->MessageReceived.Subscribe(
        [this](const std::vector<std::uint8_t>& message) { OnMessage(message); }));
}

// The callback runs straight away, whether or not a host has answered; the actual connection is
// told by JavaClientConnected and OnConnect. Calling this during a running try just refills the
// retry count.
void JavaClient::Connect(const std::function<void()>& onComplete) {
    if (_socket) {
        _retriesLeft = kRetries;
        if (!_isConnected && !_connecting) Attempt();
    }
    if (onComplete) onComplete();
}

void JavaClient::Attempt() {
    _connecting = true;
    // The interval counts from the start of a try, not from its failure, so a try that takes
    // longer than that is followed by the next Poll.
    _nextAttempt = std::chrono::steady_clock::now() + kRetryInterval;
    // The tries that follow a first one while no host answers are told by the socket's own line only.
    if (!std::exchange(_retrying, true))
        engine::LogInfo("Connecting to java-service {}:{} ...", _address, _port);
    try {
        _socket->Connect(_address, _port);
    } catch (const std::exception& e) {
        _connecting = false;
        _isConnected = false;
        _retriesLeft = 0;  // an address that is none stays none
        engine::LogError("\nError connecting to java server:\n{}", e.what());
    }
}

void JavaClient::Disconnect(std::function<void()> onComplete) {
    // Clearing the count also calls off tries still pending when nothing is connected yet.
    _retriesLeft = 0;
    if (!_isConnected || !_socket) return;
    // Callback and flag must be set before the socket closes, because OnDisconnected runs inside
    // that call and reads both.
    _onDisconnected = std::move(onComplete);
    _closing = true;
    _socket->Disconnect();  // its disconnect event runs the steps below before it returns
}

void JavaClient::Poll() {
    if (!_socket) return;
    // The socket goes first, since its events may change the flags tested next.
    _socket->Poll();
    if (_isConnected || _connecting || _retriesLeft <= 0 || std::chrono::steady_clock::now() < _nextAttempt)
        return;
    // The try made by Connect is not counted here, so an unreachable host is tried up to kRetries
    // + 1 times.
    --_retriesLeft;
    Attempt();
}

void JavaClient::OnDisconnected() {
    _connection.IsReceiverConnected = false;
    // A connect that failed ends the attempt quietly; the next try comes from Poll.
    _connecting = false;
    if (!_isConnected) return;
    _isConnected = false;
    engine::LogInfo("Disconnected from java-server!");
    // Taken out of the member before the event is raised, so it runs once and a handler that
    // starts a new connection does not meet it again.
    auto done = std::exchange(_onDisconnected, nullptr);
    // A host that went away by itself is looked for again; a close asked for here is not.
    if (!std::exchange(_closing, false)) {
        _retriesLeft = kRetries;
        _nextAttempt = std::chrono::steady_clock::now() + kRetryInterval;
    }
    JavaClientDisconnected.Raise(_connection);
    if (done) done();
}

void JavaClient::OnMessage(const std::vector<std::uint8_t>& message) {
    // The host's greeting carries the connection id as decimal text in the packet's user id field.
    if (const auto packet = lan::DecodePacket(message); packet && packet->Command == "SetConnectionId") {
        std::int64_t id = 0;
        const auto& text = packet->UserId;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
        // The whole text must be a number: an empty one or "12x" is ignored and the connection
        // state stays as it was.
        if (error != std::errc() || end != text.data() + text.size()) return;
        _connection.ReceiverConnectionId = id;
        _connection.IsReceiverConnected = true;
        // A greeting outside a running try updates the id but sends no second handshake.
        if (!_connecting) return;
        const lan::Bytes challenge = packet->Data.empty() ? lan::Bytes{} : packet->Data[0];
        _connecting = false;
        // Set before the events below, because SendMessage refuses to send without it. The
        // handshake also goes out first, so requests sent by a handler follow it.
        _isConnected = true;
        _retrying = false;
        engine::LogInfo("Connected to java-server!");
        _socket->SendMessage(
            lan::EncodeHandshake(_connection.UserId, _connection.ToJson(),
                                 rpc::join_proof::Prove(_secret, rpc::join_proof::kWorldServicePurpose,
                                                        _connection.UserId, challenge)));
        JavaClientConnected.Raise(_connection);
        OnConnect.Raise();
        return;
    }
    const auto text = lan::DecodeAnswer(message);
    if (!text || *text == "OK") return;
    // A host's answer may be a whole list: its start tells what it is.
    constexpr std::size_t kLogged = 256;
    // The cut is clamped to the text's length: 300 bytes log the first 256 and "...", 100 bytes
    // are logged whole.
    const std::string_view start = std::string_view(*text).substr(0, kLogged);
    const char* more = text->size() > kLogged ? "..." : "";
    engine::LogInfo("Message from server: {}{}", start, more);
    std::string failure;
    const auto head = service_json::ReadHead(*text, &failure);
    if (!head) {
        engine::LogError("{}, {}", failure, Diagnostics::CurrentStack());
        return;
    }
    // A refusal ends here, so its action raises none of the events below.
    if (head->Error && *head->Error != Error::None) {
        OnRefused.Raise(*head);
        return;
    }
    switch (head->Action) {
        case Actions::ShareWorld:
            OnShareWorld.Raise();
            break;
        case Actions::ServerReady:
            OnServerInitialize.Raise();
            break;
        case Actions::FindAllWorlds:
            // An unreadable or empty list raises nothing, so a listener cannot tell "no worlds"
            // from silence.
            if (const auto worlds = service_json::ReadWorlds(*text); worlds && !worlds->empty())
                OnWorldsFind.Raise(*worlds);
            break;
        default:
            break;
    }
}

void JavaClient::SendMessage(const std::string& text) {
    if (!_isConnected || !_socket) {
        engine::LogError("No connection!\n{}", Diagnostics::CurrentStack());
        return;
    }
    _socket->SendMessage(lan::EncodeTextPacket("", _connection.UserId, text));
}

void JavaClient::SendWorldRequest() {
    SendMessage(service_json::Write(BaseData{Actions::FindAllWorlds, {}, {}}));
}

void JavaClient::SendCreateWorld(const WorldData& world) {
    InitWorldData record = RecordOf(world);
    // The id of the local world is replaced by 0 and the record marked new; SendLoadWorld keeps
    // the id instead.
    record.WorldId = 0;
    record.IsNew = true;
    SendMessage(service_json::Write(Actions::CreateNewWorld, record));
}

void JavaClient::SendLoadWorld(const WorldData& world) {
    SendMessage(service_json::Write(Actions::LoadWorld, RecordOf(world)));
}

void JavaClient::SendShareWorld() {
    SendMessage(service_json::Write(BaseData{Actions::ShareWorld, {}, {}}));
}

void JavaClient::SendVerifySharedWorld(const WorldData& world) {
    InitWorldData record = RecordOf(world);
    record.WorldId = 0;
    record.IsNew = true;
    record.WorldAccessLevel = WorldAccessLevel::Private;
    // The user id fills both fields of the owner.
    record.Owner = JavaPlayer{_connection.UserId, _connection.UserId};
    SendMessage(service_json::Write(Actions::VerifySharedWorld, record));
}

void JavaClient::SendKillServer() {
    SendMessage(service_json::Write(BaseData{Actions::KillServer, {}, {}}));
}

void JavaClient::SendBinaryData(std::span<const std::uint8_t> frame) {
    if (!_isConnected || !_socket) {
        engine::LogError("No connection!\n{}", Diagnostics::CurrentStack());
        return;
    }
    _socket->SendMessage(lan::EncodeBytesPacket(JavaServer::BinaryData, _connection.UserId, frame));
}

std::size_t JavaClient::LargestBinaryData() const {
    // The packet around the frame is its command, the user id and one length, whatever the frame holds.
    const std::size_t packet = lan::EncodeBytesPacket(JavaServer::BinaryData, _connection.UserId, {}).size();
    // Measured with an empty frame, so the result shrinks with a longer user id and holds for the
    // id given to the last Init. If the empty packet took 40 bytes, the limit would be
    // kMaxPayloadSize - 40.
    return NetworkPacker::kMaxPayloadSize - packet;
}

}  // namespace vm
