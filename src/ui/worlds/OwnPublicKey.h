#pragma once

#include "net/multiplayer/NetworkServiceLocator.h"
#include "online/JavaPlayerData.h"

#include <string>

namespace vm {

/// The public key of this game's online player, by which the online service names a world's owner and
/// the players let in; empty before the game has an identity. Main thread.
inline std::string OwnPublicKey() {
    JavaPlayerData* identity = NetworkServiceLocator::I().JavaPlayerData();
    return identity ? identity->PlayerPublicKey() : std::string();
}

}  // namespace vm
