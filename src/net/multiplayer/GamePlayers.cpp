// The network code's answers to the players that the folders below it ask for through core.
#include "core/services/NetworkRole.h"

#include "net/multiplayer/INetworkBehaviour.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/multiplayer/PlayerManager.h"

namespace vm {

std::vector<std::shared_ptr<IPlayer>> GamePlayers() {
    return NetworkServiceLocator::I().PlayerManager().GetPlayers();
}

std::shared_ptr<IPlayer> FindGamePlayer(const std::string& id) {
    return NetworkServiceLocator::I().PlayerManager().GetPlayer(id);
}

std::string OwnNetworkPlayerId() {
    return NetworkServiceLocator::I().OwnPlayerId();
}

void AskHostForBed(const std::string& id) {
    const NetPlayer* record = NetworkServiceLocator::I().PlayerManager().GetNetPlayer(id);
    if (record != nullptr && record->NetworkPlayer != nullptr) record->NetworkPlayer->SendBedRequest();
}

}  // namespace vm
