#pragma once

#include "core/types/GameEnums.h"
#include "persistence/world/GameData.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

/// The filters of `WorldHelper::GetSavedWorlds` by name: whether survival and creative worlds are
/// listed, and whether the multiplayer worlds are listed or the single-player ones.
struct SavedWorldFilter {
    static constexpr bool kSurvival = true;
    static constexpr bool kCreative = true;
    static constexpr bool kMultiplayer = true;
    static constexpr bool kSinglePlayer = false;
};

/// The saved worlds under the save root as the front end sees them: listing, naming and making new
/// ones. Reads headers synchronously; main thread (the menu), never while a world streams.
class WorldHelper {
  public:
    /// One record per world folder directly under the save root whose header reads and which passes
    /// the filters, in the order the file system lists the folders. Folders with no file, with no
    /// file whose path holds "level", with a reserved name ("al", "stage", a leading "_") or, unless
    /// multiplayer is asked for, a "$" are skipped; an unreadable header is logged as
    /// "World is corrupted" and skipped. `Size` is the folder's own files in megabytes.
    static std::vector<GameData> GetSavedWorlds(bool survivalFilter, bool creativeFilter,
                                                bool multiplayerFilter);

    /// Fills `data` as a new world of that game type: the name given, or a random one from the
    /// player's language when none is, trimmed and cut to 50 characters; a clash or an empty name
    /// takes "<MyWorld>_<n>" with the first free n. Time 600, data version 3, map version 3,
    /// endless, a random seed over the whole int range and the spawn it gives, difficulty from the
    /// player's settings.
    static GameData& CreateRandomWorld(GameData& data, GameType gameType, bool isMultiplayer,
                                       std::string_view worldName = {});
    /// The same on the registry's game data, the world about to be entered, which it returns; fields
    /// it does not set keep their values. Throws std::logic_error when there is no registry.
    static GameData& CreateRandomWorld(GameType gameType, bool isMultiplayer,
                                       std::string_view worldName = {});

    /// A folder of that name, compared in lower case, lies directly under the save root (made first
    /// when missing).
    static bool IsWorldExist(std::string_view worldName);
    /// The first "<base>_<n>" (n = 0, 1, 2 ...) with no folder.
    static std::string FreeNumberedName(std::string_view base);

    /// Newest first by last play; swaps only for a strictly later time, so among equal times the first
    /// listed comes first. Not stable.
    static void SortWorldsByLastPlayedTime(std::vector<GameData>& worlds);

    /// The spawn column a new world's seed gives before the generator refines it when the world first
    /// starts: (seed mod 2048, 126, (seed xor 0x107559EA) mod 2048) on the low 32 bits of the seed.
    static Vector3i SeedSpawnPosition(std::int64_t seed);
    /// Sets a new world's spawn column from its seed (`SeedSpawnPosition`), at height 126.
    static void NativeInit(std::int64_t randomSeed, Vector3i& worldSpawnPosition);
};

}  // namespace vm
