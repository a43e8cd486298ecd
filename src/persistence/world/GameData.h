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
struct GameData {
    vm::WorldData WorldData;
    std::vector<nbt::Tag> _playersData;

    /// A copy of the stored player records, in their order, for a writer that must not walk the live list.
    std::vector<nbt::Tag> GetPlayers() const { return _playersData; }
    /// The stored record of the player of an id, or a new default record when none has it (outside
    /// multiplayer the one stored record is the local player's, whatever its id).
    PlayerData GetPlayerData(const std::string& playerId) const;
};

}  // namespace vm
