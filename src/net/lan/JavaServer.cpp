/*
 * Answers the world service's clients: it checks who they are, then lists, creates, loads and
 * takes in worlds for them. Start subscribes to the socket server's events, and packets reach
 * OnMessageReceived, which passes them to Handshake or, once the connection is linked, to
 * ReceiveWorld or HandleAction. _awaiting holds handshake deadlines, _peers the state per
 * connection, _uploads the totals per proven key, and _connections, under _lock, the linked
 * clients' records. A share has a fixed order: ShareWorld permits it, ReceiveWorld fills an
 * unfinished folder, VerifySharedWorld moves that folder to the world's own name.
 */
#include "net/lan/JavaServer.h"

#include "core/helpers/WorldNames.h"
#include "core/io/FileWrite.h"
#include "core/log/Diagnostics.h"
#include "core/log/LogUtility.h"
#include "core/math/VectorUtils.h"
#include "core/services/ServiceLocator.h"
#include "core/stage/StageEvents.h"
#include "engine/base/Log.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Stage.h"
#include "net/lan/WorldServicePackets.h"
#include "net/multiplayer/INetworkBehaviour.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/rpc/JoinProof.h"
#include "net/rpc/RpcRecords.h"
#include "net/transport/SocketProviders.h"
#include "persistence/PathHelper.h"
#include "persistence/SaveManager.h"
#include "persistence/world/GameData.h"
#include "persistence/world/PlayerSerializer.h"
#include "persistence/world/WorldHelper.h"
#include "persistence/world/WorldSerializer.h"
#include "world/World.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <random>

namespace vm {
namespace {

/// A request that cannot be read is dropped with one error: why, ", " and where it was read.
void LogDroppedRequest(std::string_view failure) {
    engine::LogError("{}, {}", failure, Diagnostics::CurrentStack(1));
}

// The generator is seeded once, at the first call, and draws over the whole 32-bit range except
// its greatest value, so an id may be negative or zero. Nothing here compares the draw with ids
// already in use.
std::int32_t NewWorldId() {
    static std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<std::int32_t> draw(std::numeric_limits<std::int32_t>::min(),
                                                     std::numeric_limits<std::int32_t>::max() - 1);
    return draw(random);
}

/// Uploads are written into a folder of this name and the connection's id until they are verified:
/// a name no world is listed or loaded by, so that half a world is never seen, and one that a host
/// starting again knows to remove.
constexpr std::string_view kUnfinishedSharePrefix = "_unfinished-share-";

// Connection 7 gets the folder "_unfinished-share-7" in the save folder. The player's world name
// is no part of the path, so two connections never write into the same one.
std::filesystem::path UnfinishedShareFolder(std::int64_t connection) {
    return PathHelper::SavePath() / (std::string(kUnfinishedSharePrefix) + std::to_string(connection));
}

/// Removes what uploads never verified left in the save folder, a host stopped during one included.
void RemoveUnfinishedShares() {
    if (PathHelper::SavePath().empty()) return;
    std::error_code ec;
    // The matches are collected first and removed after the scan, because it is unspecified
    // whether a directory iterator notices entries deleted while it runs. A scan that fails part
    // way ends the loop, and what was found until then is still removed.
    std::vector<std::filesystem::path> unfinished;
    for (std::filesystem::directory_iterator it(PathHelper::SavePath(), ec), end; !ec && it != end;
         it.increment(ec))
        if (it->path().filename().string().starts_with(kUnfinishedSharePrefix))
            unfinished.push_back(it->path());
    for (const auto& folder : unfinished) {
        // Each removal has its own error code, so one folder that cannot be deleted does not keep
        // the others from being tried.
        std::error_code removeError;
        std::filesystem::remove_all(folder, removeError);
        if (removeError)
            engine::LogError("An unfinished upload could not be removed: {}", removeError.message());
        else
            engine::LogInfo("An upload that was never finished is removed");
    }
}

// Reads four bytes, lowest first, whatever the byte order of the machine: 05 01 00 00 is taken
// from the last byte back and gives 1 * 256 + 5 = 261. There is no result when fewer than four
// bytes are left at the offset, or when the top bit is set and the length would be negative.
std::optional<std::int32_t> ReadLength(std::span<const std::uint8_t> frame, std::size_t offset) {
    if (offset + 4 > frame.size()) return std::nullopt;
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | frame[offset + static_cast<std::size_t>(i)];
    const auto length = static_cast<std::int32_t>(value);
    if (length < 0) return std::nullopt;
    return length;
}

}  // namespace

// A null server is allowed: Start then makes a TCP one. Stop drops whichever server was in use, so
// a start after a stop makes its own even if one was passed in here.
JavaServer::JavaServer(std::string hostAddress, int port, std::unique_ptr<ISocketServer> server)
    : _hostAddress(std::move(hostAddress)), _port(port), _server(std::move(server)) {}

JavaServer::~JavaServer() {
    Stop();
}

bool JavaServer::Start() {
    if (_running) return true;
    // Where the host's game listens (every interface unless it was told one): players reach the
    // service by the address they reach the game by.
    if (!_server)
        _server = TransportLayerProviderFactory::GetSocketServerProvider(
            TransportLayerProviderType::Tcp, _hostAddress.empty() ? std::string("0.0.0.0") : _hostAddress);
    bool started = false;
    // This hook has to stay the first in _hooks, since the erase after the server's start drops
    // the front entry. It holds a reference to the local flag, which would dangle if the hook
    // outlived this call.
    _hooks.push_back(_server->ServerStarted.Subscribe([&started] { started = true; }));
    _hooks.push_back(_server->ClientConnected.Subscribe([this](std::int64_t id) { OnClientConnected(id); }));
    _hooks.push_back(
        _server->ClientDisconnected.Subscribe([this](std::int64_t id) { OnClientDisconnected(id); }));
    _hooks.push_back(
        _server->MessageReceived.Subscribe([this](std::int64_t id, const std::vector<std::uint8_t>& message) {
            OnMessageReceived(id, message);
        }));
    // All hooks are in place before this call: the flag is tested right after it, so a start
    // announced earlier or later than the call itself would count as a failure.
    _server->Start(_port);
    _hooks.erase(_hooks.begin());  // the start flag lives on this frame only
    // A failed start puts back the state of a server never started, with no hooks and no server,
    // so that a later Start begins afresh and its own flag hook is again at the front.
    if (!started) {
        engine::LogError("The java server could not listen on TCP port {}", _port);
        _hooks.clear();
        _server.reset();
        return false;
    }
    _running = true;
    // Comes only after the port was gained, so a host that could not listen leaves the save folder
    // untouched.
    RemoveUnfinishedShares();
    engine::LogInfo("The java server is running.");
    return true;
}

// Does nothing when no server exists, so it may be called twice, or by the destructor after a
// failed start. The hooks are still attached while the server stops, and they are released before
// the server they belong to is destroyed. The totals in _uploads are not cleared here and go on
// counting after a restart of the same object.
void JavaServer::Stop() {
    if (!_server) return;
    _server->Stop();
    _hooks.clear();
    _server.reset();
    _running = false;
    _awaiting.clear();
    {
        std::lock_guard lock(_lock);
        _connections.clear();
    }
    _peers.clear();
    engine::LogInfo("The java server is stopped.");
}

void JavaServer::Poll() {
    if (!_server) return;
    // Messages are taken before deadlines are checked, so a good handshake handled in this poll
    // has already removed its entry from _awaiting and its connection is not closed as silent.
    _server->Poll();
    CloseSilent();
}

// Closes the connections whose deadline has come, the exact moment included. A successful
// handshake or a disconnect takes the entry out earlier; a refused handshake does not, so such a
// client is closed here too.
void JavaServer::CloseSilent() {
    const auto now = std::chrono::steady_clock::now();
    for (auto it = _awaiting.begin(); it != _awaiting.end();) {
        if (now < it->second) {
            ++it;
            continue;
        }
        engine::LogWarning("World service connection {} closed: no handshake within {} s", it->first,
                           kHandshakeLimit.count());
        _server->DisconnectClient(it->first);
        it = _awaiting.erase(it);
    }
}

// Returns a copy made under the lock, so the caller can walk it while connections come and go; it
// does not follow later changes.
std::vector<JavaConnection> JavaServer::Connections() const {
    std::lock_guard lock(_lock);
    return _connections;
}

// Decides whether a name from a client may serve as one path component. "My world" passes; "",
// "..", "a/b" and a name with a line break do not. Letters beyond ASCII are allowed as long as the
// whole name is valid UTF-8.
bool JavaServer::IsPlainName(std::string_view name) {
    if (name.empty() || name == "." || name == ".." || !Utils::IsValidUtf8(name)) return false;
    for (const char c : name) {
        // Without the cast, a platform with signed char would see the UTF-8 byte 0xC3 as -61,
        // below 0x20, and names with accented letters would be turned down.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) return false;
    }
    return true;
}

// Builds the header of a new world from a request. Version, world type, game type and difficulty
// must be given, or there is no result; a missing seed becomes 0 and a missing biome map version
// 3. The name is copied unchecked, so the caller tests it first.
std::optional<WorldData> JavaServer::NewWorldFrom(const InitWorldData& request, std::int32_t worldId) {
    if (!request.DataVersion || !request.WorldType || !request.GameType || !request.LevelDifficulty)
        return std::nullopt;
    WorldData world;
    world.Time = 600;
    world.WorldId = worldId;
    world.WorldName = request.WorldName;
    world.RandomSeed = request.Seed.value_or(0);
    world.DataVersion = *request.DataVersion;
    world.BiomeMapVersion = request.BiomeMapVersion.value_or(3);
    world.WorldType = *request.WorldType;
    world.GameType = *request.GameType;
    world.LevelDifficulty = *request.LevelDifficulty;
    world.IsNew = true;
    world.IsMultiplayer = true;
    world.WorldAccessLevel = WorldAccessLevel::BadWorld;
    WorldHelper::NativeInit(world.RandomSeed, world.WorldSpawnPosition);
    return world;
}

void JavaServer::OnClientConnected(std::int64_t connection) {
    // The new client learns its id and the challenge its handshake signs at once; its record comes
    // with its handshake, which must come in time.
    _awaiting[connection] = std::chrono::steady_clock::now() + kHandshakeLimit;
    // The record is reset even if one was left under this id, so no key, share or link carries
    // over. The challenge is stored before it is sent, as the client's proof is verified against
    // the stored copy.
    Peer& peer = _peers[connection];
    peer = Peer{};
    peer.challenge = rpc::join_proof::NewChallenge();
    const lan::Bytes packet = lan::EncodeConnectionId(connection, peer.challenge);
    _server->SendMessage(connection, packet);
}

void JavaServer::OnClientDisconnected(std::int64_t connection) {
    _awaiting.erase(connection);
    // Every record of the connection goes with it; the client of another connection keeps its own.
    std::optional<JavaConnection> gone;
    {
        std::lock_guard lock(_lock);
        for (const JavaConnection& record : _connections)
            if (record.ReceiverConnectionId == connection && record.IsReceiverConnected && !gone)
                gone = record;
        std::erase_if(_connections, [connection](const JavaConnection& record) {
            return record.ReceiverConnectionId == connection;
        });
    }
    if (const auto peer = _peers.find(connection); peer != _peers.end()) {
        // A share left unverified leaves nothing behind: its folder was made by this connection alone.
        if (!peer->second.sharing.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(UnfinishedShareFolder(connection), ignored);
            engine::LogInfo("A world shared with the host but never verified is taken away again");
        }
        _peers.erase(peer);
    }
    // Raised last, with the lock released and the peer gone, so a handler that asks for
    // Connections() gets a list without this client and does not wait on a lock held here.
    if (gone) {
        gone->IsReceiverConnected = false;
        ClientDisconnected.Raise(*gone);
    }
}

// Links a connection to a user id once the client has signed the challenge sent to it. Data[0]
// holds the connection record and Data[1] the proof; the caller has made sure that the first
// exists.
void JavaServer::Handshake(std::int64_t connection, const lan::ServicePacket& packet) {
    const auto found = _peers.find(connection);
    if (found == _peers.end()) return;
    Peer& peer = found->second;
    if (peer.linked) {
        engine::LogWarning("A second handshake on world-service connection {} is ignored", connection);
        return;
    }
    const auto text = lan::ReadTextItem(packet.Data[0]);
    const auto record = text ? JavaConnection::FromJson(*text) : std::nullopt;
    if (!record) return;
    const char* refusal = nullptr;
    std::optional<std::string> key;
    // The id in the record must have a player id's shape and equal the one in the packet. Only
    // then does the second test assign key, from the proof; a packet without a second item gives
    // none. So when refusal stays null, key holds a value and can be moved out below.
    if (!rpc::IsUserIdShape(record->UserId) || record->UserId != packet.UserId) {
        refusal = "its user id is no player's";
    } else if (key = packet.Data.size() < 2
                         ? std::nullopt
                         : rpc::join_proof::Verify(packet.Data[1], rpc::join_proof::kWorldServicePurpose,
                                                   record->UserId, peer.challenge);
               !key) {
        refusal = "it proves no identity";
    }
    // Another connection under the same id is no refusal: each is answered on its own, and what a
    // player may upload is counted by the key it proved.
    if (refusal) {
        engine::LogWarning("A handshake on world-service connection {} is refused: {}", connection, refusal);
        // A refused client keeps its challenge and its deadline: it gets no answer, and may send
        // another handshake until CloseSilent ends the connection.
        return;
    }
    peer.linked = true;
    _awaiting.erase(connection);
    peer.userId = record->UserId;
    peer.key = std::move(*key);
    // The challenge has served its purpose, and further handshakes are turned away by the linked
    // flag.
    peer.challenge.clear();
    JavaConnection client = *record;
    client.IsReceiverConnected = true;
    // The connection id comes from the socket server, not from the client's record, whose own
    // value is overwritten. OnClientDisconnected finds the record by this number.
    client.ReceiverConnectionId = connection;
    {
        std::lock_guard lock(_lock);
        _connections.push_back(client);
    }
    engine::LogInfo("Client # {} connected to java server: ", client.UserId);
    // The lock's scope has ended by now, so a handler can call Connections() and finds the new
    // client in it.
    ClientConnected.Raise(client);
}

void JavaServer::OnMessageReceived(std::int64_t connection, const std::vector<std::uint8_t>& message) {
    engine::LogInfo("OnMessageReceived: {}", message.size());
    const auto packet = lan::DecodePacket(message);
    // Handshake and the branches below read Data[0] without a check of their own and rely on this
    // one.
    if (!packet || packet->Data.empty()) return;
    if (packet->Command == ServerEstablishConnection) {
        Handshake(connection, *packet);
        return;
    }
    // Nothing before a proven handshake, and nothing in another connection's name.
    const auto peer = _peers.find(connection);
    if (peer == _peers.end() || !peer->second.linked || peer->second.userId != packet->UserId) return;
    // Uploads branch off before the text is read, since their item is a binary frame with its own
    // layout and not JSON.
    if (packet->Command == BinaryData) {
        engine::LogInfo("Binary message from user # {}, message length: {}", packet->UserId,
                        packet->Data[0].size());
        ReceiveWorld(connection, packet->Data[0]);
        return;
    }
    const auto text = lan::ReadTextItem(packet->Data[0]);
    if (!text) {
        LogDroppedRequest("Invalid incoming message!");
        return;
    }
    engine::LogInfo("Message from user # {}, message: {}", packet->UserId, *text);
    std::string failure;
    const auto action = service_json::ReadAction(*text, &failure);
    if (!action) {
        LogDroppedRequest(failure);
        return;
    }
    HandleAction(connection, packet->UserId, *action, *text);
}

// Runs one request of a linked client. The handlers look the peer up by connection and count on
// the check that OnMessageReceived made. An action with no case here is dropped without an answer.
void JavaServer::HandleAction(std::int64_t connection, const std::string& userId, Actions action,
                              const std::string& text) {
    switch (action) {
        case Actions::CreateNewWorld:
            CreateWorld(connection, text);
            break;
        case Actions::LoadWorld:
            LoadWorld(connection, text);
            break;
        case Actions::FindAllWorlds:
            FindWorlds(connection);
            break;
        case Actions::KillServer:
            // The players of the host are sent away by the host's own operator, never by a player.
            engine::LogWarning("Player {} asked the host to stop its world; no player may", userId);
            Refuse(connection, Actions::KillServer, Error::AccessDenied, "No player may stop the host");
            break;
        case Actions::ShareWorld:
            ShareWorld(connection);
            break;
        case Actions::VerifySharedWorld:
            VerifySharedWorld(connection, userId, text);
            break;
        default:
            break;
    }
}

// An empty result stands for "nothing runs here", and it is also given when the net root or the
// services do not exist. Callers that compare names must keep an empty request apart from it.
std::string JavaServer::RunningWorldName() {
    const NetRoot* root = NetworkServiceLocator::I().NetRoot();
    auto* services = ServiceLocator::Instance();
    if (!root || !root->IsStarted() || !services) return {};
    return services->GameData().WorldData.WorldName;
}

void JavaServer::AnswerReadyIfRunning(std::int64_t connection, Actions request,
                                      const std::string& worldName) {
    const std::string running = RunningWorldName();
    // The test for an empty name matters: with no world running, both strings would be empty and
    // the client would be told to enter a world that is not there. Names are compared exactly:
    // with "Alpha" running, "Alpha" gets ServerReady, while "alpha" gets ServerIsBusy.
    if (!worldName.empty() && running == worldName) {
        SendMessageInternal(connection, service_json::Write(BaseData{Actions::ServerReady, {}, {}}));
        return;
    }
    engine::LogInfo("The world asked for does not run here; no ready answer");
    if (running.empty()) {
        Refuse(connection, request, Error::NoDataFound, "No world of that name runs here");
    } else {
        Refuse(connection, request, Error::ServerIsBusy, "The host runs another world: " + running);
    }
}

// The answer carries the request's own action together with an error, so the client can tell which
// request failed. A success answer such as the one to ShareWorld leaves the error empty.
void JavaServer::Refuse(std::int64_t connection, Actions request, Error reason,
                        const std::string& description) {
    SendMessageInternal(connection, service_json::Write(BaseData{request, reason, description}));
}

// Makes and starts a world when the host is idle. An unreadable request, or one that lacks a
// required field, ends without an answer; a bad or taken name is refused with its reason.
void JavaServer::CreateWorld(std::int64_t connection, const std::string& text) {
    const auto request = service_json::ReadWorld(text);
    if (!request) return;
    auto* root = NetworkServiceLocator::I().NetRoot();
    if (!root) return;
    // The world running here already is joined, not made again.
    if (root->IsStarted()) {
        AnswerReadyIfRunning(connection, Actions::CreateNewWorld, request->WorldName);
        return;
    }
    if (!IsPlainName(request->WorldName)) {
        engine::LogWarning("A new world is refused: its name is no plain folder name");
        Refuse(connection, Actions::CreateNewWorld, Error::InvalidName, "The name is no plain folder name");
        return;
    }
    // Two tests, because IsNameTaken ignores ASCII case and also looks at plain folder names:
    // "alpha" is refused while "Alpha" is stored.
    if (WorldHelper::IsWorldExist(request->WorldName) || IsNameTaken(request->WorldName)) {
        engine::LogWarning("A new world is refused: a world of that name exists");
        Refuse(connection, Actions::CreateNewWorld, Error::AlreadyExist, "A world of that name exists");
        return;
    }
    const std::int32_t id = NewWorldId();
    auto world = NewWorldFrom(*request, id);
    if (!world) return;
    // The transport is set up before the root is told to create the world. The payload gets its
    // own copy of the header, so the local one is still there for the log path below.
    NetworkServiceLocator::I().InitTransport(std::make_unique<NetworkTransport>(true));
    NetLoadWorldData payload;
    payload.World = std::make_shared<WorldData>(*world);
    root->CreateNewWorld(payload, {});
    LogUtility::Instance().InitPath(world->WorldName, std::to_string(id));
    // Looks at what runs now instead of assuming success: if the root has not started by this
    // point, the client is told NoDataFound.
    AnswerReadyIfRunning(connection, Actions::CreateNewWorld, request->WorldName);
}

void JavaServer::LoadWorld(std::int64_t connection, const std::string& text) {
    const auto request = service_json::ReadWorld(text);
    if (!request) return;
    auto* root = NetworkServiceLocator::I().NetRoot();
    if (!root) return;
    // With a world already running, nothing is loaded and the request falls through to the answer:
    // the same name is told to enter, another name that the host is busy.
    if (!root->IsStarted()) {
        NetworkServiceLocator::I().InitTransport(std::make_unique<NetworkTransport>(true));
        NetLoadWorldData payload;
        payload.World = std::make_shared<WorldData>();
        payload.World->WorldId = request->WorldId;
        payload.World->WorldName = request->WorldName;
        // These two values stand in only where the request leaves them out.
        payload.World->GameType = request->GameType.value_or(GameType::Creative);
        payload.World->LevelDifficulty = request->LevelDifficulty.value_or(LevelDifficulty::Easy);
        payload.World->WorldAccessLevel = WorldAccessLevel::BadWorld;
        root->LoadWorld(payload, {});
        // The name goes into the log's path, so a name that is no plain folder name leaves that
        // path as it was.
        if (IsPlainName(request->WorldName))
            LogUtility::Instance().InitPath(request->WorldName, std::to_string(request->WorldId));
    }
    AnswerReadyIfRunning(connection, Actions::LoadWorld, request->WorldName);
}

void JavaServer::FindWorlds(std::int64_t connection) {
    // Read once before the loop, so all entries are judged against the same running world.
    const std::string running = RunningWorldName();
    std::vector<InitWorldData> list;
    for (const GameData& game : WorldHelper::GetSavedWorlds(
             SavedWorldFilter::kSurvival, SavedWorldFilter::kCreative, SavedWorldFilter::kMultiplayer)) {
        const WorldData& header = game.WorldData;
        if (!header.IsMultiplayer) continue;
        // A name that is no text cannot be listed, nor named by a player; the other worlds are listed.
        if (!Utils::IsValidUtf8(header.WorldName)) {
            engine::LogWarning("A stored world whose name is not UTF-8 text is left out of the list");
            continue;
        }
        InitWorldData entry;
        entry.WorldId = header.WorldId;
        entry.WorldName = header.WorldName;
        entry.Seed = header.RandomSeed;
        entry.DataVersion = header.DataVersion;
        entry.BiomeMapVersion = header.BiomeMapVersion;
        entry.WorldType = header.WorldType;
        entry.GameType = header.GameType;
        entry.IsNew = header.IsNew;
        entry.LevelDifficulty = header.LevelDifficulty;
        entry.WorldStatus = header.WorldName == running ? WorldStatus::Online : WorldStatus::Offline;
        list.push_back(std::move(entry));
    }
    // The list is sent even when it is empty, so the client gets an answer in either case.
    SendMessageInternal(connection, service_json::Write(Actions::FindAllWorlds, list));
}

void JavaServer::ShareWorld(std::int64_t connection) {
    Peer& peer = _peers.at(connection);
    // Totals are found by the proven key and not by the connection, so reconnecting does not give
    // a player a new allowance.
    const auto uploads = _uploads.find(peer.key);
    // Holds only for a key without an entry: a player already counted may go on sharing when the
    // table is full.
    if (uploads == _uploads.end() && _uploads.size() >= kMaxUploaders) {
        engine::LogWarning("A share is refused: the host keeps the uploads of as many players as it may");
        Refuse(connection, Actions::ShareWorld, Error::ServerFull, "The host takes no more shared worlds");
        return;
    }
    if (uploads != _uploads.end() && (uploads->second.worlds >= kMaxSharedWorldsPerPlayer ||
                                      uploads->second.bytes >= kMaxUploadBytesPerPlayer)) {
        engine::LogWarning("A share by player {} is refused: it has shared as much as one player may",
                           peer.userId);
        Refuse(connection, Actions::ShareWorld, Error::AccessDenied,
               "You have shared as many worlds as you may");
        return;
    }
    // Opens the way for ReceiveWorld, which refuses uploads without it. It stays set until the
    // share is verified or the connection ends.
    peer.shareAsked = true;
    SendMessageInternal(connection, service_json::Write(BaseData{Actions::ShareWorld, {}, {}}));
}

// Compares with ASCII letters lowered, so that names differing only in case count as one; other
// bytes are compared as they are. Both the folder names and the names in the stored headers are
// searched, because a world's folder need not carry its header's name.
bool JavaServer::IsNameTaken(const std::string& worldName) {
    auto folded = [](std::string_view name) {
        std::string lower(name);
        for (char& c : lower)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return lower;
    };
    const std::string wanted = folded(worldName);
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(PathHelper::SavePath(), ec))
        if (folded(entry.path().filename().string()) == wanted) return true;
    for (const GameData& game : WorldHelper::GetSavedWorlds(
             SavedWorldFilter::kSurvival, SavedWorldFilter::kCreative, SavedWorldFilter::kMultiplayer))
        if (folded(game.WorldData.WorldName) == wanted) return true;
    return false;
}

// Takes one file of a share. The frame has three lengths at offsets 4, 8 and 12, then from 16 on
// the action, the world name, the file name and the file's bytes. With lengths 5, 5 and 9 the
// world name starts at 21, the file name at 26 and the content at 35, so a frame of 100 bytes
// carries 65 bytes of file.
void JavaServer::ReceiveWorld(std::int64_t connection, std::span<const std::uint8_t> frame) {
    // Lengths are checked before anything is read by them: none negative, their sum within the frame.
    const auto actionLength = ReadLength(frame, 4);
    const auto worldLength = ReadLength(frame, 8);
    const auto fileLength = ReadLength(frame, 12);
    if (!actionLength || !worldLength || !fileLength) return;
    // Added in 64 bits: three lengths near 2147483647 would wrap a 32-bit sum to a small number
    // and pass the check against the frame's size.
    const std::uint64_t end = 16ull + static_cast<std::uint64_t>(*actionLength) +
                              static_cast<std::uint64_t>(*worldLength) +
                              static_cast<std::uint64_t>(*fileLength);
    if (end > frame.size()) return;
    const std::size_t worldAt = 16 + static_cast<std::size_t>(*actionLength);
    const std::string worldName(reinterpret_cast<const char*>(frame.data() + worldAt),
                                static_cast<std::size_t>(*worldLength));
    const std::string fileName(reinterpret_cast<const char*>(frame.data() + worldAt + *worldLength),
                               static_cast<std::size_t>(*fileLength));
    if (!IsPlainName(worldName) || !IsPlainName(fileName)) {
        // The names are not written out: they may hold anything, line breaks included.
        engine::LogWarning("An uploaded file is refused: its world or file name is no plain folder name");
        return;
    }
    if (worldName == RunningWorldName()) {
        engine::LogWarning("An upload into the running world is refused");
        return;
    }
    // A player uploads only after asking to share, only into the one new world of its share, and
    // only so much.
    Peer& peer = _peers.at(connection);
    if (!peer.shareAsked) {
        engine::LogWarning("An upload by player {} is refused: it asked to share nothing", peer.userId);
        return;
    }
    Uploads& uploads = _uploads[peer.key];
    // The first accepted frame claims the world's name for this connection, and later frames must
    // repeat it exactly. Other peers' claims are searched as well, since a world still being
    // uploaded is not yet stored under its name.
    if (peer.sharing.empty()) {
        const bool sharedNow = std::any_of(_peers.begin(), _peers.end(), [&](const auto& other) {
            return world_names::FoldCase(other.second.sharing) == world_names::FoldCase(worldName);
        });
        if (IsNameTaken(worldName) || sharedNow || worldName.starts_with(kUnfinishedSharePrefix) ||
            uploads.worlds >= kMaxSharedWorldsPerPlayer) {
            engine::LogWarning(
                "An upload by player {} is refused: a world of that name is stored or being shared, "
                "or it shared as many worlds as it may",
                peer.userId);
            return;
        }
        peer.sharing = worldName;
        // Counted at the claim and not at verification, so worlds that are never verified use up
        // the allowance too.
        ++uploads.worlds;
    } else if (worldName != peer.sharing) {
        engine::LogWarning("An upload by player {} is refused: it goes into another world than its share",
                           peer.userId);
        return;
    }
    const std::uint64_t body = frame.size() - end;
    // Reaching the limit exactly is allowed: were it 100 with 90 used, a body of 10 would pass and
    // one of 11 would not.
    if (uploads.bytes + body > kMaxUploadBytesPerPlayer) {
        engine::LogWarning("An upload by player {} is refused: it has uploaded as much as one player may",
                           peer.userId);
        return;
    }
    // Counted before the write, so a file that then fails to be stored is not given back.
    uploads.bytes += body;
    try {
        const auto folder = UnfinishedShareFolder(connection);
        // A folder that exists already is no error here, as with the second file of a share. If it
        // cannot be made, the write below reports the failure.
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        const auto* body = frame.data() + end;
        const std::string_view bytes(reinterpret_cast<const char*>(body), frame.size() - end);
        if (const FileWriteResult written = WriteFileAtomically(folder / fileName, bytes); !written)
            engine::LogError("The uploaded file {} could not be written: {}", fileName, written.error);
    } catch (const std::exception& e) {
        engine::LogError("The uploaded file {} could not be stored: {}", fileName, e.what());
    }
}

// Turns the uploaded folder into a listed world owned by the connection's player. Incomplete
// requests end silently and leave the share open for another try; a wrong name is refused. Success
// and the later failures are only logged or pass silently, with no answer to the client.
void JavaServer::VerifySharedWorld(std::int64_t connection, const std::string& userId,
                                   const std::string& text) {
    const auto request = service_json::ReadWorld(text);
    if (!request || !IsPlainName(request->WorldName) || !request->GameType || !request->WorldType ||
        !request->DataVersion || !request->BiomeMapVersion || !request->Owner)
        return;
    // Only the world this connection's own uploads made is registered; every other stays as it is.
    Peer& peer = _peers.at(connection);
    if (peer.sharing.empty() || request->WorldName != peer.sharing) {
        engine::LogWarning("Player {} asked to register a world it did not share; nothing changes", userId);
        Refuse(connection, Actions::VerifySharedWorld, Error::AccessDenied,
               "Only a world you shared is yours");
        return;
    }
    // From here the share is over whatever the outcome, and another upload needs a new ShareWorld
    // request. As a disconnect no longer sees a share to tidy up, the guard below takes over the
    // folder.
    peer.sharing.clear();
    peer.shareAsked = false;
    const auto folder = UnfinishedShareFolder(connection);
    // Whatever becomes of it, nothing of the share is left under its unfinished name.
    struct Leftover {
        std::filesystem::path folder;
        ~Leftover() {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    } leftover{folder};
    // Asked again although ReceiveWorld checked it, because the host may have started a world of
    // this name since the upload.
    if (request->WorldName == RunningWorldName()) return;
    try {
        WorldSerializer serializer;
        GameData data;
        const HeaderRead read = serializer.Deserialize(folder, request->WorldName, data);
        if (read.status != HeaderRead::Status::Read) {
            engine::LogWarning("A shared world whose header cannot be read is not registered");
            return;
        }
        // The header read from the upload is the base, and these fields are replaced: the id by a
        // fresh draw, the types and versions by the request's values, which were checked for
        // presence above.
        data.WorldData.IsMultiplayer = true;
        data.WorldData.WorldId = NewWorldId();
        data.WorldData.GameType = *request->GameType;
        data.WorldData.WorldType = *request->WorldType;
        data.WorldData.DataVersion = *request->DataVersion;
        data.WorldData.BiomeMapVersion = *request->BiomeMapVersion;
        // The world is its sharer's: the player of this connection, whoever the request names.
        if (request->Owner->PublicKey != userId)
            engine::LogWarning("A shared world names another owner; it goes to its sharer {}", userId);
        // No binding its sender wrote in comes along; the sharer's own record is bound to its key.
        PlayerSerializer::ForgetIdentityKeys(data);
        // The order counts: old bindings are dropped first, then the owner is set, and the new
        // binding comes last, as forgetting the keys afterwards would drop it as well.
        data.UpdateWorldOwner(userId);
        PlayerSerializer::BindIdentityKey(data, userId, peer.key);
        // The changed header is written while the folder still has its unfinished name, so a
        // failed write leaves no half-changed world in the list.
        if (const FileWriteResult written = serializer.Serialize(folder, data, std::nullopt); !written) {
            engine::LogError("The shared world's header could not be written: {}", written.error);
            return;
        }
        // Listed from now on, whole, under its own name; a world stored under it meanwhile is kept.
        const auto target = PathHelper::WorldPath(request->WorldName, request->WorldId, false);
        std::error_code ec;
        if (IsNameTaken(request->WorldName) || std::filesystem::exists(target, ec)) {
            engine::LogWarning("A shared world is not registered: a world of its name is stored");
            return;
        }
        // If the rename fails, the folder is still under its unfinished name and the guard removes
        // it, so the player has to upload the world again.
        std::filesystem::rename(folder, target, ec);
        if (ec) engine::LogError("The shared world could not be stored under its name: {}", ec.message());
    } catch (const std::exception& e) {
        engine::LogError("The shared world cannot be registered: {}", e.what());
    }
}

// Sends nothing to a connection that is gone or has not finished its handshake. The connection id
// packet goes straight to the server instead, because it is sent before any link exists.
void JavaServer::SendMessageInternal(std::int64_t connection, const std::string& text) {
    const auto peer = _peers.find(connection);
    if (peer == _peers.end() || !peer->second.linked || !_server) return;
    engine::LogInfo("Send message to client id {}", peer->second.userId);
    _server->SendMessage(connection, lan::EncodeAnswer(text));
}

}  // namespace vm
