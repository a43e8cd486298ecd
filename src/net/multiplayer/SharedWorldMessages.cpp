#include "net/multiplayer/SharedWorldMessages.h"

#include "core/services/ServiceLocator.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/multiplayer/PlayerNetworkBehaviour.h"
#include "net/multiplayer/WorldChangeManager.h"

namespace vm {

std::span<const rpc::NetworkMethod> SharedWorldMessages::ServerCommands() {
    return {};
}

std::span<const rpc::NetworkMethod> SharedWorldMessages::ClientRpcs() {
    static constexpr rpc::NetworkMethod kRpcs[] = {
        rpc::MakeNetworkMethod<&SharedWorldMessages::RpcWorldChanges>("RpcWorldChanges", true),
    };
    return kRpcs;
}

std::optional<std::string> SharedWorldMessages::SendWorldChanges(const NetWorldChanges& batch) {
    for (const NetPlayer& record : NetworkServiceLocator::I().GetPlayerManager().GetNetPlayers()) {
        auto* player = dynamic_cast<PlayerNetworkBehaviour*>(record.NetworkPlayer);
        if (player == nullptr || !player->IsServer() || !player->Connection().Connected()) continue;
        SendWorldChanges(*player, batch);
        return record.Id;
    }
    return std::nullopt;
}

void SharedWorldMessages::SendWorldChanges(PlayerNetworkBehaviour& self, const NetWorldChanges& batch) {
    self.SendReliableMessage("RpcWorldChanges", rpc::NetworkTarget::Client, Priority::High,
                             {rpc::MakeArg(batch)});
}

void SharedWorldMessages::RpcWorldChanges(PlayerNetworkBehaviour&, const NetWorldChanges& batch) {
    ServiceLocatorInstance* services = ServiceLocator::Instance();
    if (WorldChangeManager* journal = services ? services->WorldChangeManager() : nullptr)
        journal->UpdateWorld(batch);
}

}  // namespace vm
