#pragma once

#include "core/records/PlayerData.h"
#include "persistence/nbt/Nbt.h"

#include <optional>
#include <string>

namespace vm {

struct GameData;

/// A player's saved record as the unnamed compound the world header lists under "Players": spawn,
/// respawn and portal cells, look, the four stat levels, experience, flying, world, backpack, hotbar,
/// armour and enchanting offers. Items are the item compounds of `ItemSerializer`. Keeps no state; any
/// thread, on a record nobody changes meanwhile.
class PlayerSerializer {
  public:
    static nbt::Tag Serialize(const PlayerData& data);
    /// Throws DataError for a compound without one of the spawn, respawn or stat tags, or with
    /// armour that is no armour; builds nothing then. Outside multiplayer a stored id of "" or "0"
    /// reads as `localId`, any other as empty; in multiplayer the stored id is kept.
    static PlayerData Deserialize(const nbt::Tag& compound, bool multiplayer, const std::string& localId);
    /// Whether `Deserialize` reads the compound (a damaged stack inside it costs only that stack).
    static bool IsReadable(const nbt::Tag& compound);

    /// The stored record of a player, or none. Outside multiplayer every record is the local
    /// player's, so the first readable one answers; an unreadable one is logged and skipped.
    static std::optional<PlayerData> GetPlayerData(const GameData& game, const std::string& playerId,
                                                   bool multiplayer);
    /// Replaces the stored record with the same id, or adds it; an empty id is the local player's. The
    /// key the replaced record was bound to stays with it.
    static void SetPlayerData(GameData& game, PlayerData playerData, bool multiplayer,
                              const std::string& localId);
    /// The world's first stored record takes the id (a world handed to a host becomes its sharer's);
    /// without a record nothing changes.
    static void UpdateWorldOwner(GameData& game, const std::string& playerId);

    /// The public key a multiplayer world bound the player's id to, kept in its stored record; none
    /// for a player it has no record of, or one stored before ids were bound.
    static std::optional<std::string> IdentityKey(const GameData& game, const std::string& playerId);
    /// Binds the player's stored record to a key; false when the world has no record of that id.
    static bool BindIdentityKey(GameData& game, const std::string& playerId, const std::string& key);
    /// Takes every binding out of the records (a world handed over keeps no keys its sender put in).
    static void ForgetIdentityKeys(GameData& game);
};

}  // namespace vm
