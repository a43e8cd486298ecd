#include "net/multiplayer/NetworkServiceLocator.h"

#include "net/lan/WorldHolder.h"

#include "core/log/LogUtility.h"
#include "core/pool/PoolManager.h"
#include "core/services/LoadingScreen.h"
#include "core/services/ServiceLocator.h"
#include "core/stage/StageEvents.h"
#include "engine/base/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "net/lan/HostAddresses.h"
#include "net/lan/JavaClient.h"
#include "net/lan/JavaServer.h"
#include "net/multiplayer/CommandLineArguments.h"
#include "net/multiplayer/INetworkBehaviour.h"
#include "net/multiplayer/NetworkServiceLocatorTest.h"
#include "net/multiplayer/TickNetworkBehaviour.h"
#include "net/rpc/JoinProof.h"
#include "net/rpc/OrvikNetworkBehaviour.h"
#include "net/rpc/OrvikNetworkManager.h"
#include "online/PostgreLogUtility.h"
#include "persistence/PathHelper.h"
#include "persistence/world/GameData.h"
#include "persistence/world/WorldSerializer.h"
#include "players/PlayerRemote.h"
#include "services/GameAnalyticsController.h"
#include "ui/dialogs/DialogMessageHandler.h"
#include "ui/hud/PlayerHUD.h"
#include "ui/menu/MenuNotice.h"

#include "core/records/WorldData.h"
#include "core/threading/ThreadProcessor.h"
#include "online/JavaAdapterClient.h"
#include "online/JavaAdapterServer.h"
#include "online/JavaErrorHandler.h"
#include "online/JavaPlayerData.h"
#include "online/ProtectedStore.h"

#include <filesystem>

#include <stdexcept>

namespace vm {
namespace {

/// The ports as the log shows them: each after a space.
std::string PortList(const std::vector<int>& ports) {
    std::string text;
    for (const int port : ports) text += " " + std::to_string(port);
    return text;
}

/// What a player is told when a world cannot be asked for: on the local network the host is what is
/// out of reach (it may have gone while a join was asked for again), elsewhere the online service.
const char* UnreachableNotice(bool lanClient) {
    return lanClient ? "HostLost" : "NotConnectedMessage";
}

std::unique_ptr<NetworkServiceLocatorInstance>& Current() {
    static std::unique_ptr<NetworkServiceLocatorInstance> locator;
    return locator;
}

}  // namespace

NetworkServiceLocatorInstance& NetworkServiceLocator::I() {
    auto& locator = Current();
    if (!locator) locator = std::make_unique<NetworkServiceLocatorInstance>();
    return *locator;
}

void NetworkServiceLocator::ResetForTest() {
    Current() = std::make_unique<NetworkServiceLocatorInstance>();
}

void NetworkServiceLocator::SetNetworkServiceLocatorTest() {
    Current() = std::make_unique<NetworkServiceLocatorTest>();
}

bool INetworkServiceLocator::IsOrlo() const {
    const vm::NetRoot* root = NetRoot();
    return root != nullptr && root->IsOrlo();
}

INetworkRole& NetworkRole() {
    return NetworkServiceLocator::I();
}

std::optional<std::int64_t> NetworkServiceLocatorInstance::HostTick() const {
    if (_serverTick == nullptr) return std::nullopt;
    return _serverTick->Tick();
}

void NetworkServiceLocatorInstance::TickRelayStarted(engine::Stage& stage) {
    if (IsServer()) {
        // The host's tick goes to every client as a replicated object.
        if (auto* manager = rpc::OrvikNetworkManager::I(); manager && manager->IsServer())
            manager->Spawn<TickNetworkBehaviour>();
        else
            engine::LogError("Can't find NetworkManager");
        return;
    }
    // A joined client gets the host's copy when the host announces it.
    if (IsMultiplayer()) return;
    stage.CreateObject("TickNetworkBehaviour").AddComponent<TickNetworkBehaviour>();
}

NetworkServiceLocatorInstance::NetworkServiceLocatorInstance() : NetworkServiceLocatorInstance(true) {}

NetworkServiceLocatorInstance::NetworkServiceLocatorInstance(bool listensForRemovals)
    : _javaAdapterClient(std::make_unique<vm::JavaAdapterClient>()),
      _javaClient(std::make_unique<vm::JavaClient>()),
      _worldHolder(std::make_unique<vm::WorldHolder>()) {
    if (listensForRemovals) {
        _playerRemoved = _playerManager.OnPlayerRemoved.Subscribe(
            [this](const NetPlayer& record) { OnPlayerRemoved(record); });
    }
}

void NetworkServiceLocatorInstance::OnPlayerRemoved(const NetPlayer& record) {
    if (!IsJoinedClient()) return;
    if (record.Id != OwnPlayerId()) return;
    _gameInProgress = false;
    auto* services = ServiceLocator::Instance();
    if (!services || services->IsExitInProgress()) return;
    engine::Stage& stage = services->GetStage();
    // With its player standing in the world, the player is told by the HUD's disconnect panel and
    // leaves from there; while the world is still loading there is nothing to show it in, so the game
    // goes back to the menu, which says why.
    const auto* own = dynamic_cast<const PlayerRemote*>(record.Player.get());
    if (own != nullptr && own->IsSpawned()) {
        if (auto* hud = stage.FindByType<PlayerHUD>()) {
            // The world behind the panel is the host's, and the host is gone: its clock stops and
            // nothing ticks in it any more, as when the player leaves it.
            if (StageEvents* ticks = services->StageEvents()) {
                ticks->Pause(true);
                ticks->StopEvents();
            }
            // A host that sent the player away for standing still, or that stopped, said so in its
            // farewell; its word in the game's own messages may not have come before the link went.
            const rpc::OrvikNetworkManager* manager = rpc::OrvikNetworkManager::I();
            const rpc::IRpcClient* client = manager ? manager->ClientRpc() : nullptr;
            const ClientDisconnectReason farewell =
                client != nullptr ? client->HostsFarewell() : ClientDisconnectReason::ConnectionEnded;
            _hostLostInWorld = true;
            hud->ShowDisconnectPanel(farewell == ClientDisconnectReason::StoodStill ? "SentAwayStandingStill"
                                     : farewell == ClientDisconnectReason::HostStopped ? "HostStopped"
                                                                                       : "HostLost");
            return;
        }
    }
    LeaveNoticeForTheMenu("HostLost");
    services->UnloadComponentsWithoutSave(false, [&stage] { stage.LoadScene("menu"); });
}
NetworkServiceLocatorInstance::~NetworkServiceLocatorInstance() {
    Disconnect();
}

bool NetworkServiceLocatorInstance::IsLanClient() const {
    return _netRoot && !_netRoot->IsServer() && !_netRoot->IsOrlo();
}

bool NetworkServiceLocatorInstance::IsOnlineClient() const {
    return _netRoot && !_netRoot->IsServer() && _netRoot->IsOrlo();
}

void NetworkServiceLocatorInstance::OnServerInitialized() {
    if (_gameInProgress) return;
    _gameInProgress = true;
    _hostLostInWorld = false;
    auto* services = ServiceLocator::Instance();
    if (IsMultiplayer() && services) services->GetStage().LoadScene("world");
}

void NetworkServiceLocatorInstance::PollServices() {
    if (_javaServer) _javaServer->Poll();
    _javaClient->Poll();
    _javaAdapterClient->Update(ThreadProcessor::Instance().CurrentTime());
    if (_javaAdapterServer) _javaAdapterServer->Tick(ThreadProcessor::Instance().CurrentTime());
}

void NetworkServiceLocatorInstance::Disconnect() {
    _worldHolder->StopMulticasting();
    _onlineHooks.clear();
    _javaAdapterClient->Close();
    _serverInitialized.Disconnect();
    _javaClient->Disconnect({});
    // The event log lets go of the service link before the link closes.
    _postgreLog.Init(nullptr);
    if (_javaAdapterServer) _javaAdapterServer->Close();
    if (_javaServer) _javaServer->Stop();
}

namespace {
void ResizePools() {
    auto* services = ServiceLocator::Instance();
    if (auto* pools = services ? services->PoolManager() : nullptr)
        pools->ResizePoolsByFactor(
            static_cast<int>(NetworkServiceLocator::I().PlayerManager().GetNetPlayers().size()));
}
}  // namespace

void NetworkServiceLocatorInstance::RaiseClientConnectedOnServer(const std::string& /*userId*/) {
    ResizePools();
}

void NetworkServiceLocatorInstance::RaiseClientDisconnecterOnServer(const std::string& userId) {
    _playerManager.RemovePlayer(userId);
    ResizePools();
    if (_javaAdapterServer) {
        _reportedPlayers = _playerManager.GetNetPlayers().size();
        _javaAdapterServer->SendOnlineStatus();
    }
}

void NetworkServiceLocatorInstance::RaiseOnRemoveNetworkBehaviour(rpc::OrvikNetworkBehaviour& behaviour) {
    if (auto* player = dynamic_cast<INetworkBehaviour*>(&behaviour)) player->WakeUpDisconnectedPlayer();
}

void NetworkServiceLocatorInstance::RaiseClientConnectedOnClient(const std::string& /*userId*/) {}

void NetworkServiceLocatorInstance::RaiseClientDisconnectedOnClient(const std::string& userId) {
    const bool listed = _playerManager.GetNetPlayer(userId) != nullptr;
    _playerManager.RemovePlayer(userId);
    // The host is lost before this game's own record was listed: the way back is the same as when
    // that record goes.
    if (!listed && userId == OwnPlayerId()) {
        NetPlayer own;
        own.Id = userId;
        OnPlayerRemoved(own);
    }
}

void NetworkServiceLocatorInstance::RaiseJoinRefused(std::string_view reason) {
    auto* services = ServiceLocator::Instance();
    if (services == nullptr) return;
    const char* text = reason == rpc::JoinRefusals::Impersonation ? "JoinRefusedImpersonation"
                       : reason == rpc::JoinRefusals::InUse       ? "JoinRefusedInUse"
                                                                  : "JoinRefusedNoProof";
    // The join is turned down while the world loads, and the game goes back to the menu: the player
    // is told there, over the menu's windows.
    DialogMessageHandler* dialog = services->DialogMessageHandler();  // the application's, across scenes
    if (dialog == nullptr) return;
    _joinRefusalShown =
        services->GetStage().SceneLoaded.Subscribe([this, dialog, text](int, const std::string& scene) {
            if (scene != "menu") return;
            dialog->ShowElement(text);
            _joinRefusalShown = {};
        });
}

void NetworkServiceLocatorInstance::ConfigureNetworkManager() {
    if (!_netRoot || _netRoot->IsServer() || _serverAddress.empty()) return;
    if (auto* manager = rpc::OrvikNetworkManager::I()) manager->SetConnectionSettings(_serverAddress, _ports);
}

void NetworkServiceLocatorInstance::StartNetworkClient() {
    if (!IsMultiplayer()) return;
    // On a host the manager already runs as the server and ignores this.
    if (auto* manager = rpc::OrvikNetworkManager::I())
        manager->StartClient(OwnPlayerId(), _netRoot ? _netRoot->UserSecret() : std::string(),
                             IsOnlineClient() ? _javaAdapterClient->JoinTicket() : std::string());
    // The world entered starts with no creature of a world played before, whose network ids the
    // new one's may reuse.
    _networkEntityManager.Clear();
}

void NetworkServiceLocatorInstance::InitIdentity(engine::SettingsStore& settings,
                                                 const std::filesystem::path& dataFolder) {
    _javaPlayerData.reset();
    _credentials = std::make_unique<ProtectedStore>(dataFolder / "credentials");
    _javaPlayerData = std::make_unique<vm::JavaPlayerData>(settings, *_credentials);
    _javaAdapterClient->SetIdentity(_javaPlayerData.get());
    // The secret that proves this player's id to a host lives with the id, in this data folder.
    if (_netRoot && !_netRoot->IsServer()) {
        std::optional<std::string> secret = _credentials->Get(kJoinSecretKey);
        if (!secret || !rpc::join_proof::IsSecret(*secret)) {
            secret = rpc::join_proof::NewSecret();
            _credentials->Set(kJoinSecretKey, *secret);
        }
        _netRoot->SetUserSecret(*secret);
        if (_javaClient) _javaClient->SetSecret(*secret);
    }
}

void NetworkServiceLocatorInstance::InitTransport(std::unique_ptr<NetworkTransport> transport) {
    _transport = std::move(transport);
    // A multiplayer game's event log writes failures at once.
    LogUtility::Instance().SetMultiplayer(IsMultiplayer());
}

bool NetworkServiceLocatorInstance::CreateWorld(const GameData& data, bool isMultiplayer) {
    InitTransport(std::make_unique<NetworkTransport>(isMultiplayer));
    auto* services = ServiceLocator::Instance();
    if (!services) return false;
    if (isMultiplayer && IsLanClient() && _javaClient->IsConnected()) {
        // The host makes the world; its ready answer brings the world scene.
        _javaClient->SendCreateWorld(data.WorldData);
        return true;
    }
    if (isMultiplayer && IsOnlineClient() && _javaAdapterClient->IsConnected()) {
        // The service starts the world's server; its ready answer brings the world scene.
        services->GameData() = data;
        _javaAdapterClient->SendCreateWorld(data.WorldData);
        return true;
    }
    if (isMultiplayer) {
        const char* notice = UnreachableNotice(IsLanClient());
        Unload();
        if (auto* dialog = services->DialogMessageHandler()) dialog->ShowElement(notice);
        if (auto* loading = services->LoadingScreen()) loading->Hide();
        return false;
    }
    try {
        const auto folder = PathHelper::WorldPath(data.WorldData.WorldName, -1, false);
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        WorldSerializer writer;
        if (FileWriteResult written = writer.Serialize(folder, data, std::nullopt); !written) {
            engine::LogError("NetworkServiceLocator: the new world's header could not be written: {}",
                             written.error);
        }
    } catch (const std::exception& e) {
        engine::LogError("NetworkServiceLocator: the new world cannot be saved: {}", e.what());
    }
    GameAnalyticsController::Instance().SendWorldCreated(data.WorldData);
    services->GameData() = data;
    services->GetStage().LoadScene("world");
    return true;
}

bool NetworkServiceLocatorInstance::LoadWorld(const WorldData& world) {
    InitTransport(std::make_unique<NetworkTransport>(true));
    if (IsLanClient() && _javaClient->IsConnected()) {
        _javaClient->SendLoadWorld(world);
        return true;
    }
    if (IsOnlineClient() && _javaAdapterClient->IsConnected()) {
        _javaAdapterClient->SendLoadWorld(world.WorldId, world.GameType);
        return true;
    }
    const char* notice = UnreachableNotice(IsLanClient());
    Unload();
    auto* services = ServiceLocator::Instance();
    if (!services) return false;
    if (auto* dialog = services->DialogMessageHandler()) dialog->ShowElement(notice);
    if (auto* loading = services->LoadingScreen()) loading->Hide();
    return false;
}

void NetworkServiceLocatorInstance::Unload() {
    _transport.reset();
    _hostLostInWorld = false;
    LogUtility::Instance().SetMultiplayer(false);
}

void NetworkServiceLocatorInstance::DropIdentity() {
    _joinRefusalShown = {};
    _javaAdapterClient->SetIdentity(nullptr);
    _javaPlayerData.reset();
    _credentials.reset();
}

std::string NetworkServiceLocatorInstance::OwnPlayerId() {
    if (_netRoot && _netRoot->IsOrlo())
        return _javaPlayerData ? _javaPlayerData->PlayerPublicKey() : std::string();
    return _netRoot ? _netRoot->UserId() : std::string();
}

void NetworkServiceLocatorInstance::KeepRoot(NetRootSettings settings) {
    if (_netRoot) throw std::logic_error("Root is already set!");
    _netRoot = std::make_unique<vm::NetRoot>(std::move(settings));
    _ports = {kDefaultPorts.begin(), kDefaultPorts.end()};
}

void NetworkServiceLocatorInstance::SetNetRoot(NetRootSettings settings) {
    KeepRoot(std::move(settings));
    if (IsServer()) {
        // A dedicated server is started with its whole line; a local-network host takes each option
        // it is given.
        const std::vector<std::string>& line = _netRoot->Settings().CommandLine;
        const CommandLineArguments arguments =
            _netRoot->IsOrlo() ? CommandLineArgumentsExtractor::ExtractArguments(line)
                               : CommandLineArgumentsExtractor::ExtractHostArguments(line);
        if (!arguments.StageServerPorts.empty()) {
            // Fewer than three ports keep the defaults for the ones not given.
            for (std::size_t i = 0; i < _ports.size() && i < arguments.StageServerPorts.size(); ++i)
                _ports[i] = arguments.StageServerPorts[i];
        } else {
            engine::LogInfo("Server ports are not set, using default {}", PortList(_ports));
        }
        if (_netRoot->IsOrlo()) {
            StartDedicatedServer(arguments);
            return;
        }
        if (!arguments.StageServerHost.empty()) {
            _serverAddress = arguments.StageServerHost;
        } else {
            engine::LogInfo("Server IP is not set, using default {}", _netRoot->Ip());
            _serverAddress = _netRoot->Ip();
        }
        if (auto* manager = rpc::OrvikNetworkManager::I()) {
            manager->SetConnectionSettings(_serverAddress, _ports);
            manager->StartServer();
        } else {
            engine::LogError("Can't find NetworkManager");
        }
        _javaServer = std::make_unique<vm::JavaServer>(_serverAddress, _netRoot->Settings().ServicePort);
        if (!_javaServer->Start()) return;
        // A host told where to listen is reached there alone; one on every interface, at any of them.
        std::string addresses;
        if (_serverAddress != "0.0.0.0" && _serverAddress != "::") {
            addresses = _serverAddress;
        } else {
            for (const std::string& address : HostAddresses())
                addresses += (addresses.empty() ? "" : ", ") + address;
        }
        engine::LogInfo(
            "Hosting on the local network, game ports{}, world service on TCP {}; players join "
            "with --lan and one of: {}",
            PortList(_ports), _netRoot->Settings().ServicePort, addresses);
        return;
    }
    InitWorldHolder();
    if (_netRoot->IsOrlo()) {
        InitOnlineClient();
        return;
    }
    PrepareLanClient();
}

void NetworkServiceLocatorInstance::InitWorldHolder() {
    vm::WorldHolder::Identity identity;
    identity.provider = [] { return vm::JavaAdapterClient::GetProvider(); };
    identity.publicKey = [this] {
        return _javaPlayerData ? _javaPlayerData->PlayerPublicKey() : std::string();
    };
    _worldHolder->Init(IsServer(), _javaAdapterClient.get(), std::move(identity));
}

void NetworkServiceLocatorInstance::PrepareLanClient() {
    // A local-network client reaches its host on the default ports, or on those its command line names.
    _serverAddress = _netRoot->Ip();
    if (const auto ports = CommandLineArgumentsExtractor::ExtractIntsCommandLineArgument(
            _netRoot->Settings().CommandLine, "-server_port")) {
        for (std::size_t i = 0; i < _ports.size() && i < ports->size(); ++i) _ports[i] = (*ports)[i];
    }
    ConfigureNetworkManager();
    // A player's game with no host named reaches for none.
    if (_serverAddress.empty()) return;
    _javaClient->Init(_serverAddress, _netRoot->Settings().ServicePort, _netRoot->UserId());
    _javaClient->SetSecret(_netRoot->UserSecret());
    _serverInitialized = _javaClient->OnServerInitialize.Subscribe([this] { OnServerInitialized(); });
    _javaClient->Connect({});
}

void NetworkServiceLocatorInstance::InitOnlineClient() {
    const std::string& address = _netRoot->OrloIp();
    const EncryptionMode mode = _netRoot->Settings().Encryption;
    if (_netRoot->WebSocket()) {
        _javaAdapterClient->Init("ws://" + address + "/vmark", false, mode);
    } else {
        // The raw stream takes an IP address and a port, joined by the last colon.
        const std::size_t colon = address.rfind(':');
        int port = 0;
        if (colon != std::string::npos) port = std::atoi(address.c_str() + colon + 1);
        _javaAdapterClient->Init(address.substr(0, colon), port, mode);
    }
    vm::JavaAdapterClient& client = HookOnlineClient();
    for (auto* event : {&client.OnPlayerRegister, &client.OnPlayerAuthorization})
        _onlineHooks.push_back(
            event->Subscribe([this](const std::string& publicKey, const std::string& privateKey) {
                OnPlayerAuthorized(publicKey, privateKey);
            }));
    _onlineHooks.push_back(client.FriendsListReceived.Subscribe(
        [this](const FriendsData& friends) { OnFriendsLIstReceived(friends); }));
    engine::LogInfo("Playing through the online service at {}", address);
    client.ConnectWhenRunning(true);
}

void NetworkServiceLocatorInstance::Authorize() {
    if (_javaPlayerData && _javaPlayerData->PlayerRegistered())
        _javaAdapterClient->SendAuthorizationRequest();
    else
        _javaAdapterClient->SendRegistrationRequest();
}

void NetworkServiceLocatorInstance::ConnectBridgeAsGiven() {
    _javaAdapterClient->Init(_netRoot->OrloIp(), false, _netRoot->Settings().Encryption);
    HookOnlineClient().Connect();
}

vm::JavaAdapterClient& NetworkServiceLocatorInstance::HookOnlineClient() {
    if (!_netRoot->Settings().ServicePassPhrase.empty())
        _javaAdapterClient->SetPassPhrase(_netRoot->Settings().ServicePassPhrase);
    _javaErrorHandler = std::make_unique<JavaErrorHandler>(*_javaAdapterClient);
    vm::JavaAdapterClient& client = *_javaAdapterClient;
    _onlineHooks.clear();
    // Signs in anew on every open.
    _onlineHooks.push_back(client.OnConnect.Subscribe([this] { OnClientConnected(); }));
    _onlineHooks.push_back(client.OnServerConnected.Subscribe(
        [this](std::int32_t worldId, const WorldAddress& address) { OnServerConnected(worldId, address); }));
    _onlineHooks.push_back(client.OnServerInitialize.Subscribe([this] { OnServerInitialized(); }));
    return client;
}

void NetworkServiceLocatorInstance::OnClientConnected() {
    ThreadProcessor::Instance().AddTask(
        [this, alive = std::weak_ptr<bool>(_alive)] {
            if (!alive.expired()) Authorize();
        },
        Priority::MainThread);
}

void NetworkServiceLocatorInstance::OnServerConnected(std::int32_t worldId, const WorldAddress& address) {
    _serverAddress = address.Host;
    if (!address.Ports.empty()) _ports.assign(address.Ports.begin(), address.Ports.end());
    ConfigureNetworkManager();
    if (auto* services = ServiceLocator::Instance()) services->GameData().WorldData.WorldId = worldId;
}

void NetworkServiceLocatorInstance::OnPlayerAuthorized(const std::string& /*publicKey*/,
                                                       const std::string& /*privateKey*/) {
    PlayerAuthorized.Raise(*this);
    _javaAdapterClient->SendGetFriends();
}

void NetworkServiceLocatorInstance::OnFriendsLIstReceived(const FriendsData& friends) {
    if (_javaPlayerData) _javaPlayerData->SetFriends(friends.Friends);
}

void NetworkServiceLocatorInstance::StartDedicatedServer(const CommandLineArguments& arguments) {
    if (!arguments.IsConsoleIO && arguments.JavaBridgeHost.empty()) engine::LogError("Bridge url is empty");
    _serverAddress = arguments.StageServerHost.empty() ? _netRoot->Ip() : arguments.StageServerHost;
    if (auto* manager = rpc::OrvikNetworkManager::I()) {
        manager->SetConnectionSettings(_serverAddress, _ports);
        manager->StartServer();
    } else {
        engine::LogError("Can't find NetworkManager");
    }
    _javaAdapterServer = std::make_unique<vm::JavaAdapterServer>(*_netRoot, _playerManager);
    _javaAdapterServer->Init(arguments.JavaBridgeHost, _ports, arguments.UUID, arguments.IsConsoleIO,
                             _netRoot->Settings().Encryption);
    _postgreLog.Init(_javaAdapterServer.get());
    // A new player is reported to the service; an update of one already listed is not.
    _onlineHooks.push_back(_playerManager.OnPlayerAdded.Subscribe([this](const NetPlayer&) {
        if (_playerManager.GetNetPlayers().size() == _reportedPlayers) return;
        _reportedPlayers = _playerManager.GetNetPlayers().size();
        _javaAdapterServer->SendOnlineStatus();
    }));
    engine::LogInfo("Serving for the online service, game ports{}, instance {}", PortList(_ports),
                    arguments.UUID);
    _javaAdapterServer->ConnectWhenRunning(false);
}

}  // namespace vm
