#pragma once

#include "core/types/GameEnums.h"
#include "persistence/world/GameData.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

class RandomManager;
namespace gen {
class WorldGeneration;
}

/// What the menus ask about the worlds on the device: which saved worlds there are, which was played
/// last, whether a name is taken, and what a new random world looks like. Reads headers and folders
/// under the save root; keeps nothing. Main thread.
class WorldHelper {
  public:
    /// Longest world name, in characters (not bytes).
    static constexpr std::size_t kMaxNameLength = 50;

    /// One freshly read header per world folder that passes the filters, in folder-name order. A
    /// folder counts when one of its own files has "level" in its name; "al", "stage" (any case) and
    /// names beginning with "_" never do, nor online-multiplayer folders ("$" in the name) unless the
    /// multiplayer filter is on. A world whose header files are present but unreadable is logged
    /// ("World is corrupted") and left out, its files untouched. `Size` is set to the folder's MiB.
    static std::vector<GameData> GetSavedWorlds(bool survivalFilter, bool creativeFilter,
                                                bool multiplayerFilter);
    /// Most recently played first, by the exchange of the world list (equal times keep no fixed order).
    static void SortWorldsByLastPlayedTime(std::vector<GameData>& worlds);
    /// Whether the save root holds a folder of that name, ignoring letter case.
    static bool IsWorldExist(std::string_view worldName);

    /// Fills `game` as a new random world: trimmed name of at most 50 characters (a random one when
    /// empty; "<My world>_N" when taken), time 600, data and biome map versions 3, a seed drawn from
    /// `random`, and the spawn pre-set from the seed (the world's map refines it once loaded, through
    /// `NativeInit`). Fields not named keep their values. Returns `game`.
    static GameData& CreateRandomWorld(GameData& game, GameType gameType, bool isMultiplayer,
                                       std::string worldName, RandomManager& random,
                                       LevelDifficulty difficulty);
    /// The spawn column of the world's seed, at height 126.
    static void NativeInit(const gen::WorldGeneration& generation, Vector3i& worldSpawnPosition);
    /// The spawn a seed pre-sets before its map is known: (s mod 2048, 126, (s ^ 0x107559EA) mod 2048).
    static Vector3i PresetSpawn(std::int64_t seed);
};

}  // namespace vm
