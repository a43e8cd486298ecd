/*
 * Keeps one networked object registered in the shared locator between its create and destroy
 * hooks, and carries a text from host to clients by calling a method by its registered name.
 */
#include "net/multiplayer/ServerNetworkBehaviour.h"

#include "engine/base/Log.h"
#include "net/multiplayer/NetworkServiceLocator.h"

namespace vm {

std::span<const rpc::NetworkMethodInfo> ServerNetworkBehaviour::ClientRpcs() const {
    using B = ServerNetworkBehaviour;
    // Static storage keeps the returned span valid after the call.
    static constexpr rpc::NetworkMethodInfo kRpcs[] = {
        rpc::MakeNetworkMethod<&B::RpcTestServerNetworkBehaviour>("RpcTestServerNetworkBehaviour",
                                                                  rpc::OrvikClientRpcAttribute(false)),
    };
    return kRpcs;
}

void ServerNetworkBehaviour::OnCreate() {
    rpc::OrvikNetworkBehaviour::OnCreate();
    NetworkServiceLocator::I().SetServerNetworkBehaviour(this);
}

void ServerNetworkBehaviour::OnDestroy() {
    auto& network = NetworkServiceLocator::I();
    // Clears the slot only while it still holds this object, so a late destroy cannot unregister a
    // newer instance.
    if (network.ServerNetworkBehaviour() == this) network.SetServerNetworkBehaviour(nullptr);
}

void ServerNetworkBehaviour::SendMessageToAllClient(const std::string& text) {
    SendReliableMessage("RpcTestServerNetworkBehaviour", rpc::NetworkTarget::Client, Priority::High,
                        {rpc::MakeArg(text)});
}

void ServerNetworkBehaviour::RpcTestServerNetworkBehaviour(const std::string& text) {
    engine::LogInfo("Message from ServerNetworkBehaviour: {}", text);
}

}  // namespace vm
