#pragma once

#include "core/records/PlayerData.h"
#include "core/records/WorldData.h"
#include "persistence/nbt/Nbt.h"

#include <string>
#include <vector>

namespace vm {

/// Everything a world keeps outside its chunks: the header record and the stored player records.
/// Player records are kept as their stored compounds, passed through unchanged on every write, so
/// no player is lost by a header save. A plain value; the registry's copy is the main thread's.
///
/// Which stored record is whose depends on the game: a multiplayer world keeps each player's own id
/// (`multiplayer`); outside it the one stored record is the local player's, whatever its id. A record
/// without an id is the local player's and takes its key. The forms without those arguments take
/// them from the running game; a host placing another player, or a world being handed over, gives
/// them itself.
struct GameData {
    vm::WorldData WorldData;
    std::vector<nbt::Tag> _playersData;

    /// A copy of the stored player records, in their order, for a writer that must not walk the live list.
    std::vector<nbt::Tag> GetPlayers() const { return _playersData; }
    /// The stored record of the player of an id. When the world has none, a new record (full food,
    /// health and air, no armour) is stored under that id and returned, and `isNewPlayer` is set;
    /// otherwise it is cleared.
    PlayerData GetPlayerData(const std::string& playerId, bool& isNewPlayer);
    PlayerData GetPlayerData(const std::string& playerId, bool& isNewPlayer, bool multiplayer,
                             const std::string& localKey);
    /// The stored record of the player of an id, or a new record that is not stored, for a reader
    /// that only looks (ids kept apart as the world's own multiplayer flag says).
    PlayerData GetPlayerData(const std::string& playerId) const;
    /// Replaces the stored record with the same id, or adds it; a record without an id is the local
    /// player's and takes its key.
    void SetPlayerData(PlayerData playerData);
    void SetPlayerData(PlayerData playerData, bool multiplayer, const std::string& localKey);
    /// The first stored record takes the id (a world handed to a host becomes its sharer's); without
    /// a record nothing changes.
    void UpdateWorldOwner(const std::string& playerId);

    /// Whether the stored records are told apart by id: in a running multiplayer game, and in a
    /// multiplayer world also when it is opened outside one, so its players are never merged.
    bool KeepsPlayerIds() const;

    /// The record a player new to a world starts from: full food, health and air, no armour.
    static PlayerData NewPlayerData(const std::string& playerId);
};

}  // namespace vm
