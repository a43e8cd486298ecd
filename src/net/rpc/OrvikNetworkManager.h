#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/ObjectId.h"
#include "net/rpc/IRpcClient.h"
#include "net/rpc/IRpcServer.h"
#include "net/rpc/RpcRecords.h"
#include "net/transport/SocketProviders.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vm::rpc {

class OrvikNetworkBehaviour;
class OrvikNetworkSpawnableObject;
class RpcClient;
class RpcServer;

/// A class of replicated object that the host may spawn and the clients create by its name.
struct SpawnableType {
    std::string_view name;  // the full class name that travels in the announcement
    OrvikNetworkSpawnableObject& (*add)(engine::SceneObject& object);
};

/// The network stack's component in the scene and its single point of access: it starts the RPC
/// server on a host or the RPC client on a joining device, makes the replicated objects and player
/// objects with their network ids, and once a frame polls the stack and runs the work queued for the
/// main thread. The game's subclass names the player class and the spawnable classes and receives
/// the connection notifications. Works alike in the drawn game and in the headless host. Main
/// thread, except Execute.
class OrvikNetworkManager : public engine::Component {
  public:
    static constexpr std::int32_t kMinNetworkId = 1000000;
    static constexpr std::int32_t kMaxNetworkId = 9999998;

    OrvikNetworkManager();
    ~OrvikNetworkManager() override;

    /// The scene's manager: the last one created that is still alive.
    static OrvikNetworkManager* I();

    bool IsServer() const { return _isServer; }
    bool IsStarted() const { return _isStarted; }
    int TaskCount() const { return _taskCount; }
    IRpcServer* ServerRpc() const;
    IRpcClient* ClientRpc() const;
    const std::string& Ip() const { return _ip; }
    const std::vector<int>& Ports() const { return _ports; }

    void SetConnectionSettings(std::string ip, std::vector<int> ports);
    /// Chooses the socket providers (UDP unless the TCP switch is on).
    void SetProviderType(TransportLayerProviderType type) { _providerType = type; }
    TransportLayerProviderType ProviderType() const { return _providerType; }

    void StartServer();
    /// `secret` is the player's signing secret, which proves its user id to the host; `ticket` is what
    /// the online service vouches for the id with, for a server of its own.
    void StartClient(std::string userId, std::string secret = {}, std::string ticket = {});
    void StopServer();
    /// On a client: tears down and closes, then runs `onDone`; at once when not started.
    void Disconnect(std::function<void()> onDone);

    /// The subclass has a player class (it overrides this with AddPlayer).
    virtual bool IsPlayerTypeInstalled() const { return false; }
    /// Host: why the user id may not be played by whoever proved this public key (and brought this
    /// ticket of the online service), one of `JoinRefusals`; empty when it may. The game binds an id to
    /// the first key it saw; without a game every proven player is let in.
    virtual std::string_view IdentityRefusal(std::string_view /*userId*/, std::string_view /*key*/,
                                             std::string_view /*ticket*/) const {
        return {};
    }

    /// Host only: a new replicated object of a spawnable class, registered with the RPC server.
    OrvikNetworkSpawnableObject* Spawn(std::string_view typeName);
    template <class T>
    T* Spawn() {
        return dynamic_cast<T*>(Spawn(T::kTypeName));
    }
    /// Client only: the replica of an object that the host announced.
    OrvikNetworkSpawnableObject* ClientSpawn(std::string_view typeName, std::int32_t networkId);
    OrvikNetworkBehaviour* SpawnLocalPlayer(const OrvikConnection& connection);
    OrvikNetworkBehaviour* SpawnPlayer(const OrvikConnection& connection, std::int32_t networkId);
    /// Host only: the host's own behaviour, with the unlinked connection record.
    OrvikNetworkBehaviour* SpawnServerNetworkBehaviour();
    /// Client only: the replica of the host's own behaviour.
    OrvikNetworkBehaviour* SpawnServerNetworkBehaviour(const OrvikConnection& connection,
                                                       std::int32_t networkId);
    /// Host only: removes the object on the clients, then destroys it here.
    void DestroySpawnableObject(OrvikNetworkSpawnableObject& object);
    /// Destroys a replicated object's scene object (at the end of the frame).
    void DestroyObject(engine::ObjectId object);
    /// The replicated object of a scene object, or null once it is gone.
    OrvikNetworkSpawnableObject* Resolve(engine::ObjectId object) const;

    /// Queues work for the main thread; runs once the stack is started. Any thread.
    void Execute(std::function<void()> action, std::function<void()> callback = {});

    /// A random id in [kMinNetworkId, kMaxNetworkId] that no live object of this manager holds.
    std::int32_t NewNetworkId();

  protected:
    // Notifications for the game's subclass; the base logs.
    virtual void OnServerOrvikClientConnected(const OrvikConnection& connection);
    virtual void OnServerOrvikClientDisconnected(const OrvikConnection& connection);
    virtual void OnRemoveNetworkBehaviour(OrvikNetworkBehaviour&) {}
    virtual void OnClientOrvikClientConnected(const OrvikConnection&) {}
    virtual void OnClientOrvikClientDisconnected(const OrvikConnection&) {}
    virtual void OnClientOrvikPlayerConnected(const OrvikConnection&) {}
    /// Client: the host turned the handshake down, for one of `JoinRefusals`.
    virtual void OnClientJoinRefused(std::string_view /*reason*/) {}

    /// The player class's component on a new scene object; null when no player class is installed.
    virtual OrvikNetworkBehaviour* AddPlayer(engine::SceneObject&) { return nullptr; }
    /// The host behaviour's component on a new scene object.
    virtual OrvikNetworkBehaviour* AddServerBehaviour(engine::SceneObject&) { return nullptr; }
    virtual std::span<const SpawnableType> SpawnableTypes() const { return {}; }

    void OnCreate() override;
    void OnFrame() override;
    void OnDestroy() override;

  private:
    /// Work for the main thread and what runs after it; either may be empty.
    struct NetAction {
        std::function<void()> Action;
        std::function<void()> Callback;
    };

    OrvikNetworkBehaviour* MakePlayer(std::string name, const OrvikConnection& connection,
                                      std::int32_t networkId, bool isLocal);
    OrvikNetworkBehaviour* MakeServerBehaviour(const OrvikConnection& connection, std::int32_t networkId);
    /// Keeps the object across scenes and files its network id as taken while it lives.
    void Adopt(OrvikNetworkSpawnableObject& object, std::int32_t networkId);
    bool IdTaken(std::int32_t networkId);
    void RunActions();
    void Retire();
    void Shutdown();

    std::string _ip = "127.0.0.1";
    std::vector<int> _ports;
    TransportLayerProviderType _providerType;
    bool _isServer = false;
    bool _isStarted = false;
    int _taskCount = 0;
    std::unique_ptr<RpcServer> _server;
    std::unique_ptr<RpcClient> _client;
    std::unique_ptr<RpcServer> _retiredServer;
    std::unique_ptr<RpcClient> _retiredClient;
    /// Guards `_actions`; held only while an action is added, counted or taken out.
    static inline std::mutex Lock;
    std::deque<NetAction> _actions;
    std::mt19937 _rnd;
    // The ids given out, with their objects; an entry whose object is gone is dropped when met and in
    // a sweep whenever the map has doubled since the last one.
    std::unordered_map<std::int32_t, engine::ObjectId> _issuedIds;
    std::size_t _issuedAtSweep = 0;
    std::vector<engine::Connection> _subscriptions;
};

}  // namespace vm::rpc
