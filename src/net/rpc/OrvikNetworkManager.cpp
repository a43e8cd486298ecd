/*
 * Runs one network side at a time, host or client, and makes the replicated objects that belong to
 * it. A start retires the earlier side, builds a new one and subscribes to its events; `OnFrame`
 * then drives it and afterwards runs the actions that `Execute` queued under `Lock`. Each spawn
 * path creates a scene object, adds the component, records its network id through `Adopt` and only
 * then initialises it. `_isServer` decides which spawn calls are allowed and how fast the queue
 * drains.
 */
#include "net/rpc/OrvikNetworkManager.h"

#include "core/config/DebugPerf.h"
#include "core/log/LogUtility.h"
#include "engine/base/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "net/rpc/IConnectionRepository.h"
#include "net/rpc/OrvikNetworkBehaviour.h"
#include "net/rpc/RpcClient.h"
#include "net/rpc/RpcServer.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <stdexcept>

namespace vm::rpc {
namespace {

// Does not own the manager: `OnCreate` sets it and the destructor clears it, so `I()` gives null
// outside that span.
std::atomic<OrvikNetworkManager*> gCurrent{nullptr};

std::string ToJson(const OrvikConnection& c) {
    return nlohmann::json{{"UserId", c.UserId},
                          {"RpcConnectionId", c.RpcConnectionId},
                          {"ChunkReceiverConnectionId", c.ChunkReceiverConnectionId},
                          {"IsRpcConnected", c.IsRpcConnected},
                          {"IsChunkReceiverConnected", c.IsChunkReceiverConnected}}
        .dump();
}

// Logs before throwing, so the misuse leaves a trace even if a caller catches the exception.
[[noreturn]] void WrongSide(const char* text) {
    engine::LogError("{}", text);
    throw std::logic_error(text);
}

}  // namespace

// The transport is chosen once here, and every server or client this manager builds later uses it.
// Seeding from the clock makes the drawn ids differ from run to run.
OrvikNetworkManager::OrvikNetworkManager()
    : _providerType(DebugPerf::IsTcp() ? TransportLayerProviderType::Tcp : TransportLayerProviderType::Udp),
      _rnd(static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count())) {}

OrvikNetworkManager::~OrvikNetworkManager() {
    // The exchange clears the pointer only if it still names this manager, so a newer one that has
    // registered meanwhile stays current. It needs a local copy because a failed exchange writes
    // the value it found into its first argument.
    OrvikNetworkManager* self = this;
    gCurrent.compare_exchange_strong(self, nullptr);
}

OrvikNetworkManager* OrvikNetworkManager::I() {
    return gCurrent.load();
}

IRpcServer* OrvikNetworkManager::ServerRpc() const {
    return _server.get();
}

IRpcClient* OrvikNetworkManager::ClientRpc() const {
    return _client.get();
}

void OrvikNetworkManager::OnCreate() {
    // The stack outlives the scene that started it: a host loads its world after it starts serving.
    if (!Object().Parent()) GetStage().KeepAcrossScenes(Object());
    // A missing player type or a bad row is only reported; creation goes on. The effect comes
    // later, when `Spawn` and `ClientSpawn` pass over a row without an `add` function.
    if (!IsPlayerTypeInstalled()) engine::LogError("Player's type isn't set!");
    for (const SpawnableType& type : SpawnableTypes()) {
        if (type.name.empty() || type.add == nullptr)
            engine::LogError("Invalid spawnable type: {}!", type.name);
    }
    gCurrent = this;
}

// Call this before a start, since `StartServer` and `StartClient` pass these values to the side
// they build.
void OrvikNetworkManager::SetConnectionSettings(std::string ip, std::vector<int> ports) {
    _ip = std::move(ip);
    _ports = std::move(ports);
}

// --- Lifecycle --------------------------------------------------------------------------------------

void OrvikNetworkManager::Retire() {
    // An earlier server or client may be on the stack (a start from one of its events), so it goes
    // at the next frame.
    _subscriptions.clear();
    // The tests keep an empty pointer from overwriting, and so freeing at once, a side still
    // waiting from an earlier call in the same frame.
    if (_server) _retiredServer = std::move(_server);
    if (_client) _retiredClient = std::move(_client);
}

// Does nothing while either side is started. The subscriptions are made before `Start`, so an
// event raised during it already reaches this manager.
void OrvikNetworkManager::StartServer() {
    if (_isStarted) return;
    Retire();
    _isServer = true;
    _server = std::make_unique<RpcServer>(*this, _ip, _ports, _providerType);
    _subscriptions.push_back(_server->ClientConnected.Subscribe(
        [this](const OrvikConnection& c) { OnServerOrvikClientConnected(c); }));
    _subscriptions.push_back(_server->ClientDisconnected.Subscribe(
        [this](const OrvikConnection& c) { OnServerOrvikClientDisconnected(c); }));
    _subscriptions.push_back(_server->OnRemoveNetworkBehaviour.Subscribe(
        [this](OrvikNetworkBehaviour& b) { OnRemoveNetworkBehaviour(b); }));
    // Raised before `Start`, so a handler called from inside it sees a started host, and a nested
    // `StartServer` returns at once.
    _isStarted = true;
    _server->Start();
}

void OrvikNetworkManager::StartClient(std::string userId, std::string secret, std::string ticket) {
    // `_isStarted` rises only once the connection is made, so the client itself is asked too;
    // otherwise a second call during a join would replace the client that is still connecting.
    if (_isStarted || (_client && (_client->IsConnected() || _client->Connecting()))) return;
    Retire();  // each join has a client of its own
    _isServer = false;
    _client = std::make_unique<RpcClient>(*this, std::move(userId), _ip, _ports, _providerType);
    if (!secret.empty()) _client->SetSecret(std::move(secret));
    _client->SetTicket(std::move(ticket));
    _subscriptions.push_back(
        _client->JoinRefused.Subscribe([this](std::string_view reason) { OnClientJoinRefused(reason); }));
    _subscriptions.push_back(_client->ClientConnectedToServer.Subscribe(
        [this](const OrvikConnection& c) { OnClientOrvikClientConnected(c); }));
    _subscriptions.push_back(_client->ClientDisconnectedToServer.Subscribe([this](const OrvikConnection& c) {
        // The own record means the host is lost; another record, that another player left.
        if (_client && c.UserId == _client->OwnConnection().UserId) _isStarted = false;
        // Comes after the flag, so on losing the host the handler already finds the manager not
        // started. When another player leaves, the flag stays up and only the notification
        // happens.
        OnClientOrvikClientDisconnected(c);
    }));
    _subscriptions.push_back(_client->PlayerConnected.Subscribe(
        [this](const OrvikConnection& c) { OnClientOrvikPlayerConnected(c); }));
    // Until this callback runs, `OnFrame` updates the client but leaves queued actions waiting.
    _client->Connect([this] { _isStarted = true; });
}

void OrvikNetworkManager::StopServer() {
    if (!_isStarted) {
        engine::LogError("Server isn't started!");
        return;
    }
    if (!_isServer) {
        engine::LogError("You can't stop server on client!");
        return;
    }
    // The stopped server is kept: `ServerRpc()` still returns it and `OnFrame` still updates it
    // until the next start retires it.
    _server->Stop();
    _isStarted = false;
}

// `onDone` runs at once when there is no client, and otherwise when the client reports that it has
// disconnected. On a running host the request is refused and `onDone` is not called. A host that
// has been stopped passes the first test and, having no client, finishes at once.
void OrvikNetworkManager::Disconnect(std::function<void()> onDone) {
    if (_isServer && _isStarted) {
        engine::LogError("You can't disconnect client on server!");
        return;
    }
    if (!_client) {
        if (onDone) onDone();
        return;
    }
    _client->Disconnect([this, onDone = std::move(onDone)] {
        _isStarted = false;
        if (onDone) onDone();
    });
    // Lowered here without waiting for the callback, so no queued action runs while the disconnect
    // is under way.
    _isStarted = false;
}

void OrvikNetworkManager::OnDestroy() {
    Shutdown();
}

// The subscriptions go last, so events raised by `Stop` or `Disconnect` still reach the handlers.
// Neither side is freed here, only closed.
void OrvikNetworkManager::Shutdown() {
    if (_server) _server->Stop();
    if (_client) _client->Disconnect({});
    _subscriptions.clear();
    _isStarted = false;
}

// --- Frames -----------------------------------------------------------------------------------------

void OrvikNetworkManager::OnFrame() {
    _retiredServer.reset();
    _retiredClient.reset();
    const auto now = std::chrono::steady_clock::now();
    // Updates do not depend on `_isStarted`, since a client that is still joining needs them.
    // Actions come afterwards, so one queued during an update can run in the same frame.
    if (_server) _server->Update(now);
    if (_client) _client->Update();
    if (_isStarted) RunActions();
}

// Holds the lock only for the insertion. Actions queued while nothing is started stay in the queue
// until a frame finds the manager started.
void OrvikNetworkManager::Execute(std::function<void()> action, std::function<void()> callback) {
    std::lock_guard lock(Lock);
    _actions.push_back({std::move(action), std::move(callback)});
}

// The count is taken once, so an action that queues another cannot hold up the frame. With 5
// queued and 2 added while they run, the host runs 5 and leaves 2 for the next frame; a client
// runs 1 and leaves 6. `_taskCount` shows 5 in both cases, as it is set before the client's limit.
void OrvikNetworkManager::RunActions() {
    std::size_t n = 0;
    {
        std::lock_guard lock(Lock);
        n = _actions.size();
    }
    _taskCount = static_cast<int>(n);
    if (n == 0) return;
    // A client runs one queued action a frame; the host runs all that were queued at the start.
    if (!_isServer) n = 1;
    for (; n > 0; --n) {
        NetAction next;
        {
            // The lock covers only taking the action out, so the action itself may call `Execute`
            // and other threads can go on queuing.
            std::lock_guard lock(Lock);
            if (_actions.empty()) return;
            next = std::move(_actions.front());
            _actions.pop_front();
        }
        // Each action has its own `try`, so a failing one costs only its own callback and the rest
        // still run.
        try {
            if (next.Action) next.Action();
            if (next.Callback) next.Callback();
        } catch (const std::exception& error) {
            const char* what = _isServer ? "Process all tasks" : "Process single task";
            LogUtility::Instance().Log(error, what);
            engine::LogError("{}: {}", what, error.what());
        }
    }
}

// --- Objects ----------------------------------------------------------------------------------------

std::int32_t OrvikNetworkManager::NewNetworkId() {
    // Two objects under one id would be one to a client: it keeps the first copy and sends the
    // second's values to it. A taken id is drawn again (with a thousand objects alive, one draw in nine
    // thousand meets one).
    std::uniform_int_distribution<std::int32_t> draw(kMinNetworkId, kMaxNetworkId);
    std::int32_t id = draw(_rnd);
    while (IdTaken(id)) id = draw(_rnd);
    // The id is free but not yet reserved: it enters `_issuedIds` only in `Adopt`, so every id
    // drawn has to be adopted.
    return id;
}

// An entry counts only while its object can be resolved and still carries that id. A stale entry
// is erased on the way, which makes the number available again.
bool OrvikNetworkManager::IdTaken(std::int32_t networkId) {
    const auto it = _issuedIds.find(networkId);
    if (it == _issuedIds.end()) return false;
    const OrvikNetworkSpawnableObject* holder = Resolve(it->second);
    if (holder != nullptr && holder->NetworkId() == networkId) return true;
    _issuedIds.erase(it);
    return false;
}

void OrvikNetworkManager::Adopt(OrvikNetworkSpawnableObject& object, std::int32_t networkId) {
    // Objects that disappear do not remove their entries, so stale ones are swept out here.
    // Waiting for the map to double keeps the cost low: if a sweep leaves 100 entries, the next
    // comes at 264.
    if (_issuedIds.size() >= 2 * _issuedAtSweep + 64) {
        std::erase_if(_issuedIds, [this](const auto& entry) {
            const OrvikNetworkSpawnableObject* holder = Resolve(entry.second);
            return holder == nullptr || holder->NetworkId() != entry.first;
        });
        _issuedAtSweep = _issuedIds.size();
    }
    // A repeated id moves the entry to the newest object. This matters on a client, where the id
    // is handed in and not drawn.
    _issuedIds[networkId] = object.Object().Id();
    object.SetManager(Object().Id());
    // Replicated objects live as long as the network says, not as long as a scene: a host serves from
    // the menu and goes on serving when its world loads.
    GetStage().KeepAcrossScenes(object.Object());
}

// An object waiting for destruction is treated as gone, so its id may be issued again before the
// stage removes it.
OrvikNetworkSpawnableObject* OrvikNetworkManager::Resolve(engine::ObjectId id) const {
    auto* object = GetStage().Resolve(id);
    if (!object || object->IsDestroyPending()) return nullptr;
    return object->GetComponent<OrvikNetworkSpawnableObject>();
}

// Asks the stage directly, so the object needs no network component; an id that no longer resolves
// is ignored. Unlike `DestroySpawnableObject`, it does not tell the server.
void OrvikNetworkManager::DestroyObject(engine::ObjectId id) {
    if (auto* object = GetStage().Resolve(id)) GetStage().Destroy(*object);
}

// Host only. The scene object is created after a row matches, so an unknown name leaves nothing
// behind in the stage. `Adopt` comes before `InitSpawnableObject`, so the object already has its
// manager when it is initialised.
OrvikNetworkSpawnableObject* OrvikNetworkManager::Spawn(std::string_view typeName) {
    if (!_isServer) WrongSide("Can't execute on client!");
    for (const auto& type : SpawnableTypes()) {
        if (type.name != typeName || type.add == nullptr) continue;
        auto& object = GetStage().CreateObject(std::string(typeName));
        auto& spawned = type.add(object);
        const std::int32_t networkId = NewNetworkId();
        Adopt(spawned, networkId);
        spawned.InitSpawnableObject(true, networkId, false, true);
        return &spawned;
    }
    engine::LogError("Can't find OrvikNetworkSpawnableObject!");
    return nullptr;
}

// The client's counterpart of `Spawn`: it takes the id as given, so that both copies can answer to
// the same number, and throws on the host.
OrvikNetworkSpawnableObject* OrvikNetworkManager::ClientSpawn(std::string_view typeName,
                                                              std::int32_t networkId) {
    if (_isServer) WrongSide("Can't execute on server!");
    for (const auto& type : SpawnableTypes()) {
        if (type.name != typeName || type.add == nullptr) continue;
        auto& object = GetStage().CreateObject(std::string(typeName));
        auto& spawned = type.add(object);
        Adopt(spawned, networkId);
        spawned.InitSpawnableObject(false, networkId, false, true);
        return &spawned;
    }
    engine::LogError("Can't find OrvikNetworkSpawnableObject!");
    return nullptr;
}

// Serves both sides, with `_isServer` passed on to the behaviour. If `AddPlayer` yields nothing,
// the new object is destroyed so that no empty one stays in the stage, and the caller gets null.
OrvikNetworkBehaviour* OrvikNetworkManager::MakePlayer(std::string name, const OrvikConnection& connection,
                                                       std::int32_t networkId, bool isLocal) {
    auto& object = GetStage().CreateObject(std::move(name));
    auto* behaviour = AddPlayer(object);
    if (!behaviour) {
        GetStage().Destroy(object);
        return nullptr;
    }
    Adopt(*behaviour, networkId);
    behaviour->InitNetworkBehaviour(_isServer, networkId, isLocal, connection);
    return behaviour;
}

OrvikNetworkBehaviour* OrvikNetworkManager::SpawnLocalPlayer(const OrvikConnection& connection) {
    return MakePlayer("NetworkPlayerClient", connection, NewNetworkId(), true);
}

OrvikNetworkBehaviour* OrvikNetworkManager::SpawnPlayer(const OrvikConnection& connection,
                                                        std::int32_t networkId) {
    return MakePlayer("NetworkPlayer", connection, networkId, false);
}

OrvikNetworkBehaviour* OrvikNetworkManager::MakeServerBehaviour(const OrvikConnection& connection,
                                                                std::int32_t networkId) {
    auto& object = GetStage().CreateObject("ServerNetworkBehaviour");
    auto* behaviour = AddServerBehaviour(object);
    if (!behaviour) {
        GetStage().Destroy(object);
        return nullptr;
    }
    Adopt(*behaviour, networkId);
    behaviour->InitNetworkBehaviour(_isServer, networkId, false, connection);
    return behaviour;
}

OrvikNetworkBehaviour* OrvikNetworkManager::SpawnServerNetworkBehaviour() {
    if (!_isServer) WrongSide("Can't execute on client!");
    // The host's own record has no link behind it: both connection ids are the unlinked value, yet
    // both connected flags are true, so it reads as connected.
    OrvikConnection own{std::string(kServerUserId), kUnlinkedConnectionId, kUnlinkedConnectionId, true, true};
    return MakeServerBehaviour(own, NewNetworkId());
}

OrvikNetworkBehaviour* OrvikNetworkManager::SpawnServerNetworkBehaviour(const OrvikConnection& connection,
                                                                        std::int32_t networkId) {
    if (_isServer) WrongSide("Can't execute on server!");
    return MakeServerBehaviour(connection, networkId);
}

void OrvikNetworkManager::DestroySpawnableObject(OrvikNetworkSpawnableObject& object) {
    if (!_isServer) WrongSide("Can't execute on client!");
    // The server is told first, while the object is still whole; the stage destroys it afterwards.
    if (_server) _server->DestroyServerObject(object);
    GetStage().Destroy(object.Object());
}

// --- Notifications ----------------------------------------------------------------------------------

void OrvikNetworkManager::OnServerOrvikClientConnected(const OrvikConnection& connection) {
    const std::string json = ToJson(connection);
    LogUtility::Instance().Log("OnServerOrvikClientConnected", json);
    engine::LogInfo("OnServerOrvikClientConnected: {}", json);
}

void OrvikNetworkManager::OnServerOrvikClientDisconnected(const OrvikConnection& connection) {
    engine::LogInfo("OnServerOrvikClientDisconnected: {}", ToJson(connection));
}

}  // namespace vm::rpc
