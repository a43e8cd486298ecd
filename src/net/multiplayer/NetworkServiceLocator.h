#pragma once

#include "core/services/NetworkRole.h"
#include "net/multiplayer/NetRoot.h"
#include "net/multiplayer/NetworkEntityManager.h"
#include "net/multiplayer/NetworkTransport.h"
#include "net/multiplayer/PlayerManager.h"
#include "online/PostgreLogUtility.h"

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class SettingsStore;
class Stage;
}  // namespace engine

namespace vm {

struct GameData;
struct WorldData;
class TickNetworkBehaviour;
class ServerNetworkBehaviour;
class WorldHolder;
class JavaAdapterClient;
class JavaClient;
class JavaServer;
namespace rpc {
class OrvikNetworkBehaviour;
}
class JavaPlayerData;
class JavaErrorHandler;
class JavaAdapterServer;
struct CommandLineArguments;
class ProtectedStore;
struct WorldAddress;
struct FriendsData;

/// What the rest of the game asks of the network services, in the order the locator keeps them.
/// `NetworkServiceLocatorInstance` answers for a real process; `NetworkServiceLocatorTest` is the
/// client-only stand-in. Main thread, except that workers may read the role flags.
class INetworkServiceLocator : public INetworkRole {
  public:
    virtual ~INetworkServiceLocator() = default;

    virtual bool GameInProgress() const = 0;
    virtual void SetGameInProgress(bool inProgress) = 0;
    virtual vm::NetRoot* NetRoot() const = 0;
    bool IsOrlo() const override;
    virtual NetworkTransport* Transport() const = 0;
    virtual vm::PlayerManager& PlayerManager() = 0;
    virtual INetworkBehaviour* LocalPlayer() const = 0;
    virtual vm::JavaServer* JavaServer() const = 0;
    virtual vm::JavaClient* JavaClient() const = 0;
    virtual vm::NetworkEntityManager& NetworkEntityManager() = 0;
    virtual TickNetworkBehaviour* ServerTick() const = 0;
    virtual void SetServerTick(TickNetworkBehaviour* tick) = 0;
    virtual vm::ServerNetworkBehaviour* ServerNetworkBehaviour() const = 0;
    virtual void SetServerNetworkBehaviour(vm::ServerNetworkBehaviour* behaviour) = 0;
    virtual vm::JavaPlayerData* JavaPlayerData() const = 0;
    virtual vm::JavaAdapterClient& JavaAdapterClient() const = 0;
    virtual vm::JavaAdapterServer* JavaAdapterServer() const = 0;
    virtual PostgreLoger::PostgreLogUtility& PostgreLog() = 0;
    virtual vm::WorldHolder& LanWorlds() const = 0;
    virtual bool IsClient() const = 0;
    virtual void SetNetRoot(NetRootSettings settings) = 0;
    virtual void SetLocalPlayer(INetworkBehaviour* player) = 0;
    virtual void SetServerPlayer(INetworkBehaviour* player) = 0;
    virtual void InitTransport(std::unique_ptr<NetworkTransport> transport) = 0;
    virtual void Unload() = 0;
    virtual bool CreateWorld(const GameData& data, bool isMultiplayer) = 0;
    virtual bool LoadWorld(const WorldData& world) = 0;
    virtual void Authorize() = 0;
    virtual void Disconnect() = 0;
    virtual void RaiseClientConnectedOnServer(const std::string& userId) = 0;
    virtual void RaiseClientDisconnecterOnServer(const std::string& userId) = 0;
    virtual void RaiseOnRemoveNetworkBehaviour(rpc::OrvikNetworkBehaviour& behaviour) = 0;
    virtual void RaiseClientConnectedOnClient(const std::string& userId) = 0;
    virtual void RaiseClientDisconnectedOnClient(const std::string& userId) = 0;

    /// This device's own networked player exists now.
    engine::Event<> LocalPlayerCreated;
    /// The online service accepted the player; the locator is the sender.
    engine::Event<INetworkServiceLocator&> PlayerAuthorized;
};

class NetworkServiceLocatorInstance;

/// The process's access point to its network services: the current locator, made on first use and
/// kept for the process. No lock: it is reached from the main thread.
class NetworkServiceLocator {
  public:
    NetworkServiceLocator() = delete;

    static NetworkServiceLocatorInstance& I();
    /// A fresh locator in place of the current one; for tests, which play many processes in one.
    static void ResetForTest();
    /// Puts the client-only double in place of the current locator, to try a player's game without
    /// any hosting mode. Nothing in the game calls it.
    static void SetNetworkServiceLocatorTest();
};

/// The composition root of everything multiplayer, one per process and alive for all of it: the
/// network role, the transport facade of the game being played, the player registry and the
/// replicated tick. Single player is a client-mode process whose facade is not multiplayer.
/// Main thread, except that workers may read the role flags.
class NetworkServiceLocatorInstance : public INetworkServiceLocator {
  public:
    NetworkServiceLocatorInstance();
    ~NetworkServiceLocatorInstance() override;

    /// Fixes the network role for the rest of the process. Throws std::logic_error "Root is
    /// already set!" on a second call.
    void SetNetRoot(NetRootSettings settings) override;
    vm::NetRoot* NetRoot() const override { return _netRoot.get(); }

    /// The command, chunk and spare channel ports when nothing else is given.
    static constexpr std::array<int, 3> kDefaultPorts = {9702, 9703, 9704};
    /// The protected store's name for the secret that proves the player's id to hosts.
    static constexpr std::string_view kJoinSecretKey = "LanJoinSecret";
    /// The game server's channel ports: where a host listens, or where a client reaches its host.
    const std::vector<int>& ServerPorts() const { return _ports; }
    /// The address a host listens on, or the host a local-network client reaches; empty otherwise.
    const std::string& ServerAddress() const { return _serverAddress; }

    /// This process hosts the game. Not about whether a game is multiplayer.
    bool IsServer() const override { return _netRoot && _netRoot->IsServer(); }
    bool IsClient() const override { return !IsServer(); }
    /// A transport facade is set and it is multiplayer.
    bool IsMultiplayer() const override { return _transport && _transport->IsMultiplayer(); }
    bool IsRenderOff() const { return _netRoot && _netRoot->IsRenderOff(); }

    NetworkTransport* Transport() const override { return _transport.get(); }
    /// Installs the facade of the game being chosen.
    void InitTransport(std::unique_ptr<NetworkTransport> transport) override;
    /// Drops the facade; every exit from a game calls it.
    void Unload() override;

    /// Starts a new world chosen in the menu: installs a transport of that kind; a single-player world
    /// has its header written and the world scene loads at once. A multiplayer world would be sent to
    /// the online service or a local-network host, neither of which this build reaches: the player is
    /// told "not connected" and stays in the menu. False when nothing was started.
    bool CreateWorld(const GameData& data, bool isMultiplayer) override;
    /// Joins an existing multiplayer world; with no online service or local-network host to ask, the
    /// player is told "not connected". Always false in this build.
    bool LoadWorld(const WorldData& world) override;

    vm::PlayerManager& PlayerManager() override { return _playerManager; }
    /// The replicated creatures of the game being played.
    vm::NetworkEntityManager& NetworkEntityManager() override { return _networkEntityManager; }
    /// This device's own networked player, from its start until it goes; none on a host.
    INetworkBehaviour* LocalPlayer() const override { return _localPlayer; }
    /// Stores this device's own networked player, and tells `LocalPlayerCreated` when there is one.
    void SetLocalPlayer(INetworkBehaviour* player) override {
        _localPlayer = player;
        if (player) LocalPlayerCreated.Raise();
    }
    /// The host's copy of a player has started; the host keeps nothing of it here.
    void SetServerPlayer(INetworkBehaviour* /*player*/) override {}
    /// Loads the player's identity from the stored settings and the protected store in `dataFolder`,
    /// at start-up. The settings must outlive the identity, or DropIdentity be called first.
    void InitIdentity(engine::SettingsStore& settings, const std::filesystem::path& dataFolder);
    void DropIdentity();
    /// The player's identity; none until InitIdentity.
    vm::JavaPlayerData* JavaPlayerData() const override { return _javaPlayerData.get(); }
    /// The one client of the online service, made with the registry and kept for the process.
    vm::JavaAdapterClient& JavaAdapterClient() const override { return *_javaAdapterClient; }
    /// The client of a local-network host's world service; made in every mode, connected only in a
    /// local-network client's.
    vm::JavaClient* JavaClient() const override { return _javaClient.get(); }
    /// The dedicated server's link to the online service; none elsewhere.
    vm::JavaAdapterServer* JavaAdapterServer() const override { return _javaAdapterServer.get(); }
    /// The world server's report of its players' events to the online service; sends only on a
    /// dedicated server, where it is bound to the service link.
    PostgreLoger::PostgreLogUtility& PostgreLog() override { return _postgreLog; }
    /// The local world service of a local-network host; none elsewhere.
    vm::JavaServer* JavaServer() const override { return _javaServer.get(); }
    /// This process plays on a local-network host.
    bool IsLanClient() const;
    /// This process is a player's game that plays through the online service.
    bool IsOnlineClient() const;
    /// Signs the player in to the online service: authorization with the stored keys, else registration.
    void Authorize() override;
    /// Takes what the world service and its client received; every frame, main thread.
    void PollServices();
    /// The host reports the chosen world running: the world scene loads, once per game.
    virtual void OnServerInitialized();
    /// Tells a player's game's network manager where its host is (again, for a manager made after the
    /// root was set).
    void ConfigureNetworkManager();
    /// The world scene of a multiplayer game has its services: the player's game joins the host.
    void StartNetworkClient();
    /// Closes the world service's client and stops the service.
    void Disconnect() override;

    // What the game's network manager hears, after its own handling; main thread.
    /// A player's connection reached the host (its record follows with its join request).
    void RaiseClientConnectedOnServer(const std::string& userId) override;
    void RaiseClientDisconnecterOnServer(const std::string& userId) override;
    void RaiseOnRemoveNetworkBehaviour(rpc::OrvikNetworkBehaviour& behaviour) override;
    void RaiseClientConnectedOnClient(const std::string& userId) override;
    void RaiseClientDisconnectedOnClient(const std::string& userId) override;
    /// The host turned this game's join down; the player is told why (the way back to the menu
    /// follows with the lost connection).
    void RaiseJoinRefused(std::string_view reason);
    /// The id this process's player is known by: the identity's public key when bridged to the
    /// backend, else the root's local-network user id.
    std::string OwnPlayerId();

    /// The worlds of the local network: advertised and heard in a playing process, idle on a host.
    vm::WorldHolder& LanWorlds() const override { return *_worldHolder; }

    /// The replicated tick of the game being played, set by that object while it lives.
    TickNetworkBehaviour* ServerTick() const override { return _serverTick; }
    void SetServerTick(TickNetworkBehaviour* tick) override { _serverTick = tick; }
    std::optional<std::int64_t> HostTick() const override;
    /// The host's own networked behaviour (its replica on a client), set by that object while it lives.
    vm::ServerNetworkBehaviour* ServerNetworkBehaviour() const override { return _serverNetworkBehaviour; }
    void SetServerNetworkBehaviour(vm::ServerNetworkBehaviour* behaviour) override {
        _serverNetworkBehaviour = behaviour;
    }
    /// Single player (neither host nor multiplayer) gets its local replicated tick on `stage`.
    void TickRelayStarted(engine::Stage& stage) override;

    /// A multiplayer world scene has been entered and not yet left.
    bool GameInProgress() const override { return _gameInProgress; }
    void SetGameInProgress(bool inProgress) override { _gameInProgress = inProgress; }
    /// The host went while this game's player stood in its world: the world stays behind the
    /// disconnect panel, with that player in it, until the player leaves for the menu.
    bool HostLostInWorld() const { return _hostLostInWorld; }

  protected:
    /// `listensForRemovals`: a client whose own record goes has lost its host.
    explicit NetworkServiceLocatorInstance(bool listensForRemovals);
    /// Keeps the root; throws std::logic_error "Root is already set!" when one is set.
    void KeepRoot(NetRootSettings settings);
    /// A local-network client reaches its host on the default ports or those its command line names,
    /// and its world service's client connects.
    void PrepareLanClient();
    /// The online service's client on the root's address taken as the whole URL, signing in on every
    /// open, following only the world server's address and readiness; connected at once on this thread.
    void ConnectBridgeAsGiven();

  private:
    /// A playing process hears and advertises the worlds of the local network.
    void InitWorldHolder();
    /// Connects the online service's client and listens to its sign-in and world answers.
    void InitOnlineClient();
    /// Gives the online service's client its pass phrase and error handler and hooks its sign-in and
    /// world answers, in place of any earlier hooks; the client, ready to connect.
    vm::JavaAdapterClient& HookOnlineClient();
    /// Serves the game on the command line's address and ports and links to the online service.
    void StartDedicatedServer(const CommandLineArguments& arguments);
    /// The link to the online service opened: the sign-in follows from the main-thread queue, after
    /// whatever else the link's opening set going.
    void OnClientConnected();
    void OnServerConnected(std::int32_t worldId, const WorldAddress& address);
    void OnPlayerAuthorized(const std::string& publicKey, const std::string& privateKey);
    /// A client that sees its own record go has lost its host.
    void OnPlayerRemoved(const NetPlayer& record);
    /// The online service sent the player's friends: the identity keeps them.
    void OnFriendsLIstReceived(const FriendsData& friends);

    std::unique_ptr<ProtectedStore> _credentials;
    std::unique_ptr<vm::JavaPlayerData> _javaPlayerData;
    std::unique_ptr<vm::JavaAdapterClient> _javaAdapterClient;
    std::unique_ptr<JavaErrorHandler> _javaErrorHandler;
    std::unique_ptr<vm::JavaAdapterServer> _javaAdapterServer;
    PostgreLoger::PostgreLogUtility _postgreLog;
    std::size_t _reportedPlayers = 0;
    std::vector<engine::Connection> _onlineHooks;
    std::unique_ptr<vm::JavaClient> _javaClient;
    engine::Connection _joinRefusalShown;  // until the menu that tells a refused join why is back
    std::unique_ptr<vm::JavaServer> _javaServer;
    engine::Connection _serverInitialized;
    std::unique_ptr<vm::NetRoot> _netRoot;
    bool _gameInProgress = false;
    bool _hostLostInWorld = false;
    std::unique_ptr<vm::WorldHolder> _worldHolder;
    std::unique_ptr<NetworkTransport> _transport;
    vm::PlayerManager _playerManager;
    vm::NetworkEntityManager _networkEntityManager;
    TickNetworkBehaviour* _serverTick = nullptr;
    vm::ServerNetworkBehaviour* _serverNetworkBehaviour = nullptr;
    INetworkBehaviour* _localPlayer = nullptr;
    std::vector<int> _ports = {kDefaultPorts.begin(), kDefaultPorts.end()};
    std::string _serverAddress;
    engine::Connection _playerRemoved;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);  // for work queued for later
};

}  // namespace vm
