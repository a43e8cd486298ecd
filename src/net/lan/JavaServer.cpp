#include "net/lan/JavaServer.h"

#include "core/io/FileWrite.h"
#include "core/log/LogUtility.h"
#include "core/services/ServiceLocator.h"
#include "core/stage/StageEvents.h"
#include "engine/base/Log.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Stage.h"
#include "net/lan/WorldServicePackets.h"
#include "net/multiplayer/INetworkBehaviour.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/transport/SocketProviders.h"
#include "persistence/PathHelper.h"
#include "persistence/SaveManager.h"
#include "persistence/world/GameData.h"
#include "persistence/world/PlayerSerializer.h"
#include "persistence/world/WorldHelper.h"
#include "persistence/world/WorldSerializer.h"
#include "world/World.h"

#include <cstring>
#include <limits>
#include <random>

namespace vm {
namespace {

std::int32_t NewWorldId() {
    static std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<std::int32_t> draw(std::numeric_limits<std::int32_t>::min(),
                                                     std::numeric_limits<std::int32_t>::max() - 1);
    return draw(random);
}

std::optional<std::int32_t> ReadLength(std::span<const std::uint8_t> frame, std::size_t offset) {
    if (offset + 4 > frame.size()) return std::nullopt;
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | frame[offset + static_cast<std::size_t>(i)];
    const auto length = static_cast<std::int32_t>(value);
    if (length < 0) return std::nullopt;
    return length;
}

}  // namespace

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
    _hooks.push_back(_server->ServerStarted.Subscribe([&started] { started = true; }));
    _hooks.push_back(_server->ClientConnected.Subscribe([this](std::int64_t id) { OnClientConnected(id); }));
    _hooks.push_back(
        _server->ClientDisconnected.Subscribe([this](std::int64_t id) { OnClientDisconnected(id); }));
    _hooks.push_back(
        _server->MessageReceived.Subscribe([this](std::int64_t id, const std::vector<std::uint8_t>& message) {
            OnMessageReceived(id, message);
        }));
    _server->Start(_port);
    _hooks.erase(_hooks.begin());  // the start flag lives on this frame only
    if (!started) {
        engine::LogError("The java server could not listen on TCP port {}", _port);
        _hooks.clear();
        _server.reset();
        return false;
    }
    _running = true;
    engine::LogInfo("The java server is running.");
    return true;
}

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
    engine::LogInfo("The java server is stopped.");
}

void JavaServer::Poll() {
    if (!_server) return;
    _server->Poll();
    CloseSilent();
}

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

std::vector<JavaConnection> JavaServer::Connections() const {
    std::lock_guard lock(_lock);
    return _connections;
}

bool JavaServer::IsPlainName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) return false;
    }
    return true;
}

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
    world.WorldSpawnPosition = WorldHelper::SeedSpawnPosition(world.RandomSeed);
    return world;
}

void JavaServer::OnClientConnected(std::int64_t connection) {
    // The new client learns its id at once; its record comes with its handshake.
    _awaiting[connection] = std::chrono::steady_clock::now() + kHandshakeLimit;
    const lan::Bytes packet = lan::EncodeConnectionId(connection);
    _server->SendMessage(connection, packet);
}

void JavaServer::OnClientDisconnected(std::int64_t connection) {
    _awaiting.erase(connection);
    std::optional<JavaConnection> gone;
    {
        std::lock_guard lock(_lock);
        for (auto it = _connections.begin(); it != _connections.end(); ++it) {
            if (it->ReceiverConnectionId != connection) continue;
            const bool wasConnected = it->IsReceiverConnected;
            it->IsReceiverConnected = false;
            if (wasConnected) {
                gone = *it;
                _connections.erase(it);
            }
            break;
        }
    }
    if (gone) ClientDisconnected.Raise(*gone);
}

void JavaServer::OnMessageReceived(std::int64_t connection, const std::vector<std::uint8_t>& message) {
    engine::LogInfo("OnMessageReceived: {}", message.size());
    const auto packet = lan::DecodePacket(message);
    if (!packet || packet->Data.empty()) return;
    if (packet->Command == ServerEstablishConnection) {
        const auto text = lan::ReadTextItem(packet->Data[0]);
        const auto record = text ? JavaConnection::FromJson(*text) : std::nullopt;
        if (!record) return;
        JavaConnection client = *record;
        _awaiting.erase(connection);
        client.IsReceiverConnected = true;
        client.ReceiverConnectionId = connection;
        {
            std::lock_guard lock(_lock);
            _connections.push_back(client);
        }
        engine::LogInfo("Client # {} connected to java server: ", client.UserId);
        ClientConnected.Raise(client);
        return;
    }
    bool known = false;
    {
        std::lock_guard lock(_lock);
        for (const auto& client : _connections)
            if (client.UserId == packet->UserId && client.ReceiverConnectionId == connection) {
                known = true;
                break;
            }
    }
    if (!known) return;  // nothing before the handshake, and nothing in another connection's name
    if (packet->Command == BinaryData) {
        engine::LogInfo("Binary message from user # {}, message length: {}", packet->UserId,
                        packet->Data[0].size());
        ReceiveWorld(packet->Data[0]);
        return;
    }
    const auto text = lan::ReadTextItem(packet->Data[0]);
    if (!text) {
        engine::LogError("Invalid incoming message!");
        return;
    }
    engine::LogInfo("Message from user # {}, message: {}", packet->UserId, *text);
    const auto action = service_json::ReadAction(*text);
    if (!action) {
        engine::LogError("Invalid incoming message: {}", *text);
        return;
    }
    HandleAction(packet->UserId, *action, *text);
}

void JavaServer::HandleAction(const std::string& userId, Actions action, const std::string& text) {
    switch (action) {
        case Actions::CreateNewWorld:
            CreateWorld(userId, text);
            break;
        case Actions::LoadWorld:
            LoadWorld(userId, text);
            break;
        case Actions::FindAllWorlds:
            FindWorlds(userId);
            break;
        case Actions::KillServer:
            KillServer();
            break;
        case Actions::ShareWorld:
            SendMessageInternal(userId, service_json::Write(BaseData{Actions::ShareWorld, {}, {}}));
            break;
        case Actions::VerifySharedWorld:
            VerifySharedWorld(userId, text);
            break;
        default:
            break;
    }
}

std::string JavaServer::RunningWorldName() {
    const NetRoot* root = NetworkServiceLocator::I().GetNetRoot();
    auto* services = ServiceLocator::Instance();
    if (!root || !root->IsStarted() || !services) return {};
    return services->GameData().WorldData.WorldName;
}

void JavaServer::AnswerReadyIfRunning(const std::string& userId, Actions request,
                                      const std::string& worldName) {
    const std::string running = RunningWorldName();
    if (!worldName.empty() && running == worldName) {
        SendMessageInternal(userId, service_json::Write(BaseData{Actions::ServerReady, {}, {}}));
        return;
    }
    engine::LogInfo("World \"{}\" does not run here; no ready answer", worldName);
    if (running.empty()) {
        Refuse(userId, request, Error::NoDataFound, "No world of that name runs here");
    } else {
        Refuse(userId, request, Error::ServerIsBusy, "The host runs another world: " + running);
    }
}

void JavaServer::Refuse(const std::string& userId, Actions request, Error reason,
                        const std::string& description) {
    SendMessageInternal(userId, service_json::Write(BaseData{request, reason, description}));
}

void JavaServer::CreateWorld(const std::string& userId, const std::string& text) {
    const auto request = service_json::ReadWorld(text);
    if (!request) return;
    auto* root = NetworkServiceLocator::I().GetNetRoot();
    if (!root) return;
    // The world running here already is joined, not made again.
    if (root->IsStarted()) {
        AnswerReadyIfRunning(userId, Actions::CreateNewWorld, request->WorldName);
        return;
    }
    if (!IsPlainName(request->WorldName)) {
        engine::LogWarning("A new world is refused: its name is no plain folder name");
        Refuse(userId, Actions::CreateNewWorld, Error::InvalidName, "The name is no plain folder name");
        return;
    }
    if (WorldHelper::IsWorldExist(request->WorldName)) {
        engine::LogWarning("A new world is refused: a world of that name exists");
        Refuse(userId, Actions::CreateNewWorld, Error::AlreadyExist, "A world of that name exists");
        return;
    }
    const std::int32_t id = NewWorldId();
    auto world = NewWorldFrom(*request, id);
    if (!world) return;
    NetworkServiceLocator::I().InitTransport(std::make_unique<NetworkTransport>(true));
    NetLoadWorldData payload;
    payload.World = std::make_shared<WorldData>(*world);
    root->CreateNewWorld(payload, {});
    LogUtility::Instance().InitPath(PathHelper::WorldPath(world->WorldName, -1, false), std::to_string(id));
    AnswerReadyIfRunning(userId, Actions::CreateNewWorld, request->WorldName);
}

void JavaServer::LoadWorld(const std::string& userId, const std::string& text) {
    const auto request = service_json::ReadWorld(text);
    if (!request) return;
    auto* root = NetworkServiceLocator::I().GetNetRoot();
    if (!root) return;
    if (!root->IsStarted()) {
        NetworkServiceLocator::I().InitTransport(std::make_unique<NetworkTransport>(true));
        NetLoadWorldData payload;
        payload.World = std::make_shared<WorldData>();
        payload.World->WorldId = request->WorldId;
        payload.World->WorldName = request->WorldName;
        payload.World->GameType = request->GameType.value_or(GameType::Creative);
        payload.World->LevelDifficulty = request->LevelDifficulty.value_or(LevelDifficulty::Easy);
        payload.World->WorldAccessLevel = WorldAccessLevel::BadWorld;
        root->LoadWorld(payload, {});
        if (IsPlainName(request->WorldName))
            LogUtility::Instance().InitPath(PathHelper::WorldPath(request->WorldName, -1, false),
                                            std::to_string(request->WorldId));
    }
    AnswerReadyIfRunning(userId, Actions::LoadWorld, request->WorldName);
}

void JavaServer::FindWorlds(const std::string& userId) {
    const std::string running = RunningWorldName();
    std::vector<InitWorldData> list;
    for (const GameData& game : WorldHelper::GetSavedWorlds(true, true, true)) {
        const WorldData& header = game.WorldData;
        if (!header.IsMultiplayer) continue;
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
    SendMessageInternal(userId, service_json::Write(Actions::FindAllWorlds, list));
}

void JavaServer::KillServer() {
    // Every player is sent away and the world saved; the service and the process go on.
    auto* services = ServiceLocator::Instance();
    if (!services || !services->World()) return;
    // A copy: each disconnection takes its record out of the list.
    for (const auto& record : NetworkServiceLocator::I().GetPlayerManager().Snapshot()) {
        if (record.NetworkPlayer) record.NetworkPlayer->DisconnectPlayer();
    }
    services->SettleForSave();  // saved as leaving saves it
    if (auto* saves = services->SaveManager())
        saves->SaveNow(*services->World(), services->World()->GameTick());
    // The world is stored; once the last player has gone the host says it may be shut down.
    vm::StageEvents* owner = services->StageEvents();
    if (owner == nullptr) return;
    auto waitForPlayers = []() -> engine::Routine {
        while (!NetworkServiceLocator::I().GetPlayerManager().GetNetPlayers().empty())
            co_await engine::Seconds{0.1f};
        engine::LogInfo("SendShutdown");
    };
    services->GetStage().StartRoutine(*owner, waitForPlayers());
}

void JavaServer::ReceiveWorld(std::span<const std::uint8_t> frame) {
    // Lengths are checked before anything is read by them: none negative, their sum within the frame.
    const auto actionLength = ReadLength(frame, 4);
    const auto worldLength = ReadLength(frame, 8);
    const auto fileLength = ReadLength(frame, 12);
    if (!actionLength || !worldLength || !fileLength) return;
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
        engine::LogWarning("An upload into the running world \"{}\" is refused", worldName);
        return;
    }
    try {
        const auto folder = PathHelper::WorldPath(worldName, -1, false);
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

void JavaServer::VerifySharedWorld(const std::string& userId, const std::string& text) {
    const auto request = service_json::ReadWorld(text);
    if (!request || !IsPlainName(request->WorldName) || !request->GameType || !request->WorldType ||
        !request->DataVersion || !request->BiomeMapVersion || !request->Owner)
        return;
    if (request->WorldName == RunningWorldName()) return;
    try {
        const auto folder = PathHelper::WorldPath(request->WorldName, request->WorldId, false);
        WorldSerializer serializer;
        GameData data;
        const HeaderRead read = serializer.Deserialize(folder, request->WorldName, data);
        if (read.status != HeaderRead::Status::Read) return;
        data.WorldData.IsMultiplayer = true;
        data.WorldData.WorldId = NewWorldId();
        data.WorldData.GameType = *request->GameType;
        data.WorldData.WorldType = *request->WorldType;
        data.WorldData.DataVersion = *request->DataVersion;
        data.WorldData.BiomeMapVersion = *request->BiomeMapVersion;
        // The world is its sharer's: the player of this connection, whoever the request names.
        if (request->Owner->PublicKey != userId)
            engine::LogWarning("A shared world names {} as its owner; it goes to its sharer {}",
                               request->Owner->PublicKey, userId);
        PlayerSerializer::UpdateWorldOwner(data, userId);
        if (const FileWriteResult written = serializer.Serialize(folder, data, std::nullopt); !written)
            engine::LogError("The shared world's header could not be written: {}", written.error);
    } catch (const std::exception& e) {
        engine::LogError("The shared world cannot be registered: {}", e.what());
    }
}

void JavaServer::SendMessageInternal(const std::string& userId, const std::string& text) {
    engine::LogInfo("Send message to client id {}", userId);
    std::optional<std::int64_t> connection;
    {
        std::lock_guard lock(_lock);
        for (const auto& client : _connections)
            if (client.UserId == userId) {
                connection = client.ReceiverConnectionId;
                break;
            }
    }
    if (!connection || !_server) return;
    _server->SendMessage(*connection, lan::EncodeAnswer(text));
}

}  // namespace vm
