#include "net/rpc/OrvikNetworkBehaviour.h"

#include "engine/base/Log.h"
#include "net/rpc/OrvikNetworkManager.h"

#include <stdexcept>

namespace vm::rpc {
namespace {

const NetworkMethod* FindMethod(std::span<const NetworkMethod> table, std::string_view name) {
    for (const auto& method : table) {
        if (method.name == name) return &method;
    }
    return nullptr;
}

}  // namespace

OrvikNetworkBehaviour& OrvikNetworkBehaviour::InitNetworkBehaviour(bool isServer, std::int32_t networkId,
                                                                   bool isLocalPlayer,
                                                                   OrvikConnection connection) {
    InitSpawnableObject(isServer, networkId, true, false);
    _isLocalPlayer = isLocalPlayer;
    _connection = std::move(connection);
    return *this;
}

const NetworkMethod* OrvikNetworkBehaviour::GetServerCmdMethod(std::string_view name) const {
    const auto* method = FindMethod(ServerCommands(), name);
    if (!method) engine::LogError("No cmd method {}", name);
    return method;
}

const NetworkMethod* OrvikNetworkBehaviour::GetClientRpcMethod(std::string_view name) const {
    const auto* method = FindMethod(ClientRpcs(), name);
    if (!method) engine::LogError("No rpc method {}", name);
    return method;
}

void OrvikNetworkBehaviour::ExecuteServerCmd(std::string_view command, NetArgs args) {
    Run(GetServerCmdMethod(command), "cmd", command, std::move(args));
}

void OrvikNetworkBehaviour::ExecuteClientRpc(std::string_view rpc, NetArgs args) {
    Run(GetClientRpcMethod(rpc), "rpc", rpc, std::move(args));
}

void OrvikNetworkBehaviour::Run(const NetworkMethod* method, std::string_view kind, std::string_view name,
                                NetArgs args) {
    if (!method) throw std::runtime_error(fmt::format("No {} method {}", kind, name));
    if (!method->isRequireMainThread || !Executor()) {
        method->invoke(*this, args);
        return;
    }
    if (kind == "cmd") engine::LogInfo("{}", name);
    // The executor belongs to this object's scene object and dies with it, so `this` outlives the task.
    Executor()->Execute([this, invoke = method->invoke, args = std::move(args)] { invoke(*this, args); });
}

void OrvikNetworkBehaviour::SendReliableMessage(std::string_view command, NetworkTarget target,
                                                Priority priority, NetArgs args) {
    auto* manager = Manager();
    switch (target) {
        case NetworkTarget::Client:
            if (manager && manager->ServerRpc())
                manager->ServerRpc()->SendMessage(*this, command, RpcType::Reliable, std::move(args));
            return;
        case NetworkTarget::Server:
            if (manager && manager->ClientRpc())
                manager->ClientRpc()->SendMessage(MessageDeliveryType::ReliableOrdered, *this, command,
                                                  priority, std::move(args));
            return;
    }
    throw std::logic_error(fmt::format("SendReliableMessage for {}", static_cast<int>(target)));
}

void OrvikNetworkBehaviour::SendUnreliableMessage(std::string_view command, NetworkTarget target,
                                                  Priority priority, NetArgs args) {
    auto* manager = Manager();
    switch (target) {
        case NetworkTarget::Client:
            if (manager && manager->ServerRpc())
                manager->ServerRpc()->SendMessage(*this, command, RpcType::Unreliable, std::move(args));
            return;
        case NetworkTarget::Server:
            if (manager && manager->ClientRpc())
                manager->ClientRpc()->SendMessage(MessageDeliveryType::UnreliableSequenced, *this, command,
                                                  priority, std::move(args));
            return;
    }
    throw std::logic_error(fmt::format("SendUnreliableMessage for {}", static_cast<int>(target)));
}

void OrvikNetworkBehaviour::DisconnectPlayer() {
    SendAway(ClientDisconnectReason::ConnectionEnded);
}

void OrvikNetworkBehaviour::SendAway(ClientDisconnectReason why) {
    auto* manager = Manager();
    if (!IsServer() || !IsPlayer() || !manager || !manager->ServerRpc()) {
        engine::LogError("You can disconnect only player, only on server!");
        return;
    }
    manager->ServerRpc()->SendAway(*this, why);
}

}  // namespace vm::rpc
