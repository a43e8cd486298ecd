/*
 * Looks up and stores a world's player records through PlayerSerializer, building a starting
 * record when none is found. The short overloads take the multiplayer flag and local key from the
 * running game and pass them to the full ones.
 */
#include "persistence/world/GameData.h"

#include "core/services/NetworkRole.h"
#include "persistence/world/PlayerSerializer.h"

#include <utility>

namespace vm {

namespace {
constexpr std::int32_t kFullLevel = 20;
}  // namespace

PlayerData GameData::NewPlayerData(const std::string& playerId) {
    PlayerData fresh(PlayerData::kHotbarSize, PlayerData::kArmorCount);
    fresh.PlayerId = playerId;
    fresh.FoodLevel = kFullLevel;
    fresh.HealthLevel = kFullLevel;
    fresh.ArmorLevel = 0;
    fresh.OxygenLevel = kFullLevel;
    return fresh;
}

// Either condition is enough, so a multiplayer world opened alone still tells its players apart.
bool GameData::KeepsPlayerIds() const {
    return NetworkRole().IsMultiplayer() || WorldData.IsMultiplayer;
}

PlayerData GameData::GetPlayerData(const std::string& playerId, bool& isNewPlayer) {
    return GetPlayerData(playerId, isNewPlayer, KeepsPlayerIds(), OwnNetworkPlayerId());
}

PlayerData GameData::GetPlayerData(const std::string& playerId, bool& isNewPlayer, bool multiplayer,
                                   const std::string& localKey) {
    if (auto stored = PlayerSerializer::GetPlayerData(*this, playerId, multiplayer)) {
        isNewPlayer = false;
        return std::move(*stored);
    }
    PlayerData fresh = NewPlayerData(playerId);
    // Stores a copy; the returned record keeps playerId as given, even when it is empty and the
    // stored one takes localKey.
    SetPlayerData(fresh, multiplayer, localKey);
    isNewPlayer = true;
    return fresh;
}

PlayerData GameData::GetPlayerData(const std::string& playerId) const {
    // Uses the world's flag alone, without asking the network role as the non-const overload does.
    if (auto stored = PlayerSerializer::GetPlayerData(*this, playerId, WorldData.IsMultiplayer))
        return std::move(*stored);
    // Built anew on each call until a record is stored.
    return NewPlayerData(playerId);
}

void GameData::SetPlayerData(PlayerData playerData) {
    SetPlayerData(std::move(playerData), KeepsPlayerIds(), OwnNetworkPlayerId());
}

void GameData::SetPlayerData(PlayerData playerData, bool multiplayer, const std::string& localKey) {
    PlayerSerializer::SetPlayerData(*this, std::move(playerData), multiplayer, localKey);
}

void GameData::UpdateWorldOwner(const std::string& playerId) {
    PlayerSerializer::UpdateWorldOwner(*this, playerId);
}

}  // namespace vm
