/*
 * Turns a message name into a row of the class's own tables and runs it, and passes outgoing
 * messages to the RPC server or client of the manager. An incoming name goes through a cache to a
 * table lookup, then to `Run`, which calls the handler directly or queues it on the executor. The
 * caches and their count of failed names are shared between threads under `_methodsLock`. Outgoing
 * messages choose their route by the side that is to receive them.
 */
#include "net/rpc/OrvikNetworkBehaviour.h"

#include "engine/base/Log.h"
#include "net/rpc/OrvikNetworkManager.h"

#include <stdexcept>

namespace vm::rpc {
namespace {

// Scans from the top, so of two rows with one name the first answers. The result points into the
// table itself and is later kept in the caches, so the table must live at least as long as the
// behaviour.
const NetworkMethodInfo* FindMethod(std::span<const NetworkMethodInfo> table, std::string_view name) {
    for (const auto& method : table) {
        if (method.name == name) return &method;
    }
    return nullptr;
}

}  // namespace

// The base part is set up first; while `InitSpawnableObject` runs, the local-player mark and the
// connection still have their earlier values.
OrvikNetworkBehaviour& OrvikNetworkBehaviour::InitNetworkBehaviour(bool isServer, std::int32_t networkId,
                                                                   bool isLocalPlayer,
                                                                   OrvikConnection connection) {
    InitSpawnableObject(isServer, networkId, true, false);
    _isLocalPlayer = isLocalPlayer;
    _connection = std::move(connection);
    return *this;
}

// A miss does not throw here: it gives back a result with a null `Info`, which `Run` turns into an
// exception. The second table is searched only to choose the log text, so a call's name never runs
// as a command.
NetworkMethod OrvikNetworkBehaviour::GetServerCmdMethod(std::string_view name) const {
    if (const auto* method = FindMethod(ServerCommands(), name)) return {method, method->IsRequireMainThread};
    if (FindMethod(ClientRpcs(), name))
        engine::LogError("No attribute for cmd method {}", name);
    else
        engine::LogError("No cmd method {}", name);
    return {};
}

NetworkMethod OrvikNetworkBehaviour::GetClientRpcMethod(std::string_view name) const {
    if (const auto* method = FindMethod(ClientRpcs(), name)) return {method, method->IsRequireMainThread};
    if (FindMethod(ServerCommands(), name))
        engine::LogError("No attribute for rpc method {}", name);
    else
        engine::LogError("No rpc method {}", name);
    return {};
}

// The lock is let go during the lookup, so the virtual table functions and the logging run outside
// it. Two threads may therefore look up one new name together; both end with the entry that was
// stored first.
NetworkMethod OrvikNetworkBehaviour::Cached(MethodCache& cache, std::string_view name,
                                            NetworkMethod (OrvikNetworkBehaviour::*lookup)(std::string_view)
                                                const) {
    {
        std::lock_guard lock(_methodsLock);
        if (auto it = cache.find(std::string(name)); it != cache.end()) return it->second;
    }
    const NetworkMethod found = (this->*lookup)(name);
    std::lock_guard lock(_methodsLock);
    // The limit applies to failed names only, and both caches share it: 40 unknown commands and 24
    // unknown calls use up the 64. A further unknown name is searched for and logged each time it
    // arrives, while a name with a method is still stored.
    if (!found.Info && _misses >= kMaxRememberedMisses) return found;
    // A lookup made meanwhile on another thread keeps its entry.
    const auto [it, added] = cache.emplace(std::string(name), found);
    // Counting only a real insertion keeps a name that two threads missed together from counting
    // twice.
    if (added && !found.Info) ++_misses;
    return it->second;
}

void OrvikNetworkBehaviour::ExecuteServerCmd(std::string_view command, NetArgs args) {
    Run(Cached(_cmdMethods, command, &OrvikNetworkBehaviour::GetServerCmdMethod), "cmd", command,
        std::move(args));
}

void OrvikNetworkBehaviour::ExecuteClientRpc(std::string_view rpc, NetArgs args) {
    Run(Cached(_rpcMethods, rpc, &OrvikNetworkBehaviour::GetClientRpcMethod), "rpc", rpc, std::move(args));
}

// An unknown name throws on the calling thread before anything is queued. A queued task holds the
// handler's pointer and owns the arguments, so `method` and `name` need not outlive this call; an
// argument mismatch then shows up when the executor runs the task, not here.
void OrvikNetworkBehaviour::Run(const NetworkMethod& method, std::string_view kind, std::string_view name,
                                NetArgs args) {
    if (!method.Info) throw std::runtime_error(fmt::format("No {} method {}", kind, name));
    // With no executor, even a method marked for the main thread runs at once on the calling
    // thread.
    if (!method.IsRequireMathThread || !Executor()) {
        method.Info->invoke(*this, args);
        return;
    }
    if (kind == "cmd") engine::LogInfo("{}", name);
    // The executor belongs to this object's scene object and dies with it, so `this` outlives the task.
    Executor()->Execute(
        [this, invoke = method.Info->invoke, args = std::move(args)] { invoke(*this, args); });
}

// `target` names the receiver, so `Client` goes out through the RPC server and `Server` through
// the RPC client. `priority` counts only on the way to the host.
void OrvikNetworkBehaviour::SendReliableMessage(std::string_view command, NetworkTarget target,
                                                Priority priority, NetArgs args) {
    switch (target) {
        case NetworkTarget::Client:
            return SendServerMessage(command, std::move(args));
        case NetworkTarget::Server:
            return SendClientMessage(command, priority, std::move(args));
    }
    throw std::logic_error(fmt::format("SendReliableMessage for {}", static_cast<int>(target)));
}

void OrvikNetworkBehaviour::SendUnreliableMessage(std::string_view command, NetworkTarget target,
                                                  Priority priority, NetArgs args) {
    switch (target) {
        case NetworkTarget::Client:
            return SendUnreliableServerMessage(command, std::move(args));
        case NetworkTarget::Server:
            return SendUnreliableClientMessage(command, priority, std::move(args));
    }
    throw std::logic_error(fmt::format("SendUnreliableMessage for {}", static_cast<int>(target)));
}

// Without a manager or a running side of the right kind, the message is dropped without a log or
// an exception; the other three senders do the same.
void OrvikNetworkBehaviour::SendServerMessage(std::string_view command, NetArgs args) {
    if (auto* manager = Manager(); manager && manager->ServerRpc())
        manager->ServerRpc()->SendMessage(*this, command, RpcType::Reliable, std::move(args));
}

void OrvikNetworkBehaviour::SendClientMessage(std::string_view command, Priority priority, NetArgs args) {
    if (auto* manager = Manager(); manager && manager->ClientRpc())
        manager->ClientRpc()->SendMessage(MessageDeliveryType::ReliableOrdered, *this, command, priority,
                                          std::move(args));
}

void OrvikNetworkBehaviour::SendUnreliableServerMessage(std::string_view command, NetArgs args) {
    if (auto* manager = Manager(); manager && manager->ServerRpc())
        manager->ServerRpc()->SendMessage(*this, command, RpcType::Unreliable, std::move(args));
}

void OrvikNetworkBehaviour::SendUnreliableClientMessage(std::string_view command, Priority priority,
                                                        NetArgs args) {
    if (auto* manager = Manager(); manager && manager->ClientRpc())
        manager->ClientRpc()->SendMessage(MessageDeliveryType::UnreliableSequenced, *this, command, priority,
                                          std::move(args));
}

void OrvikNetworkBehaviour::DisconnectPlayer() {
    SendAway(ClientDisconnectReason::ConnectionEnded);
}

void OrvikNetworkBehaviour::SendAway(ClientDisconnectReason why) {
    auto* manager = Manager();
    // The order matters: `manager` is tested before `ServerRpc()` is called on it. All four causes
    // share one log text, and nothing is sent.
    if (!IsServer() || !IsPlayer() || !manager || !manager->ServerRpc()) {
        engine::LogError("You can disconnect only player, only on server!");
        return;
    }
    manager->ServerRpc()->SendAway(*this, why);
}

}  // namespace vm::rpc
