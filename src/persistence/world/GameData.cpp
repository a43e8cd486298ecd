#include "persistence/world/GameData.h"

#include "persistence/world/PlayerSerializer.h"

#include <utility>

namespace vm {

PlayerData GameData::GetPlayerData(const std::string& playerId) const {
    if (auto stored = PlayerSerializer::GetPlayerData(*this, playerId, WorldData.IsMultiplayer))
        return std::move(*stored);
    PlayerData fresh;
    fresh.PlayerId = playerId;
    return fresh;
}

}  // namespace vm
