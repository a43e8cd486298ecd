#pragma once

#include <string>

namespace vm {

/// What the players ask of the online service about friends; the online client answers. Main thread.
/// Whether the signed-in identity counts the player of `playerId` among its friends; false when no
/// one is signed in.
bool IsOnlineFriend(const std::string& playerId);
/// Asks the online service to make the player of `playerId` a friend of the signed-in identity.
void AskOnlineFriend(const std::string& playerId);

}  // namespace vm
