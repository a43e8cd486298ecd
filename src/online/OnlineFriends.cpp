// The online client's answers to the players' questions about friends, asked through core.
#include "core/services/OnlineFriends.h"

#include "net/multiplayer/NetworkServiceLocator.h"
#include "online/JavaAdapterClient.h"
#include "online/JavaPlayerData.h"

#include <algorithm>
#include <vector>

namespace vm {

// Searches the friend list held in memory and asks the service nothing. Without an identity, or
// before a list has been set, the answer is false for every player.
bool IsOnlineFriend(const std::string& playerId) {
    const JavaPlayerData* identity = NetworkServiceLocator::I().JavaPlayerData();
    if (identity == nullptr) return false;
    const std::vector<FriendData>& friends = identity->Friends();
    return std::any_of(friends.begin(), friends.end(),
                       [&](const FriendData& entry) { return entry.PlayerData.PublicKey == playerId; });
}

// Only sends the request: the list that IsOnlineFriend searches is not changed here.
void AskOnlineFriend(const std::string& playerId) {
    NetworkServiceLocator::I().JavaAdapterClient().SendAddFriend(playerId);
}

}  // namespace vm
