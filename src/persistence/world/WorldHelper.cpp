/*
 * Lists the world folders under the save root, finds free names and fills in the data of new
 * worlds. Listing scans each folder's files first, so that folders without a header are dropped
 * cheaply, then has SaveManager read the header and applies the filters in a callback. A
 * process-wide table remembers folders whose header failed, together with the state of their
 * header files, and skips them until that state changes. Creating a world settles the name, then
 * draws the seed, then derives the spawn from it; it fills the record and creates no world folder.
 */
#include "persistence/world/WorldHelper.h"

#include "core/RandomManager.h"
#include "core/helpers/WorldNames.h"
#include "core/services/ServiceLocator.h"
#include "core/services/Texts.h"
#include "core/settings/GameSettings.h"
#include "engine/base/Log.h"
#include "persistence/PathHelper.h"
#include "persistence/SaveManager.h"
#include "persistence/world/WorldSerializer.h"

#include <fmt/format.h>

#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace vm {

namespace fs = std::filesystem;

namespace {
constexpr std::int32_t kNewWorldTime = 600;
constexpr std::int32_t kNewDataVersion = 3;
// WorldSerializer reads a header without this version as 2, so a new world has to carry its 3
// explicitly.
constexpr std::int32_t kNewBiomeMapVersion = 3;

// The % operator keeps the sign of x: -5 % 2048 is -5, which becomes 2043 here. Needs m above 0;
// the result lies in 0 to m - 1.
std::int32_t NonNegativeMod(std::int32_t x, std::int32_t m) {
    const std::int32_t r = x % m;
    return r < 0 ? r + m : r;
}

/// The folder's own files, whether any of their paths names a header, and how its header files stand
/// (their newest write and their bytes), which tells whether they changed since they were last read.
struct FolderFiles {
    std::uintmax_t bytes = 0;
    bool any = false;
    bool header = false;
    fs::file_time_type headerWritten{};
    std::uintmax_t headerBytes = 0;
};

/// Folders whose header could not be read, as their header files then stood: a list asked for again
/// (the menu's, or a host's for each player) reads and logs such a folder once, not each time, until
/// its files change.
struct UnreadableFolders {
    // Guards the table below. It is held for single lookups and changes, never while a header is
    // being read.
    std::mutex lock;
    std::map<fs::path, std::pair<fs::file_time_type, std::uintmax_t>> stood;
};

UnreadableFolders& Unreadable() {
    static UnreadableFolders folders;
    return folders;
}

FolderFiles ScanFolder(const fs::path& folder) {
    FolderFiles files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // Kept apart from the iterator's error, so a file that cannot be examined is passed over
        // while an error in the listing itself ends the loop.
        std::error_code fileError;
        if (!it->is_regular_file(fileError)) continue;
        files.any = true;
        // Matches any name containing "level", so the digest files, named after their headers,
        // count too and a change in their size also alters the folder's state.
        const bool header = it->path().filename().string().find("level") != std::string::npos;
        if (header) files.header = true;
        const std::uintmax_t size = it->file_size(fileError);
        // On failure file_size returns the largest unsigned value, which would wreck the sum, so
        // the error is tested first.
        if (!fileError) files.bytes += size;
        if (!header) continue;
        if (!fileError) files.headerBytes += size;
        const fs::file_time_type written = it->last_write_time(fileError);
        if (!fileError && written > files.headerWritten) files.headerWritten = written;
    }
    return files;
}

// A failure to create the folder is dropped here; callers then find nothing to iterate and see no
// worlds.
void EnsureSaveRoot() {
    std::error_code ec;
    if (!PathHelper::SavePath().empty()) fs::create_directories(PathHelper::SavePath(), ec);
}
}  // namespace

std::vector<GameData> WorldHelper::GetSavedWorlds(bool survivalFilter, bool creativeFilter,
                                                  bool multiplayerFilter) {
    std::vector<GameData> worlds;
    const fs::path& root = PathHelper::SavePath();
    if (root.empty()) {
        engine::LogError("WorldHelper: the persistent data path is empty; no world can be listed");
        return worlds;
    }
    EnsureSaveRoot();
    std::error_code ec;
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_directory(typeError)) continue;
        const std::string name = it->path().filename().string();
        const std::string folded = world_names::FoldCase(name);
        // Tested before the folder is scanned. The two names match in any letter case, so "Stage"
        // is skipped as well.
        if (folded == "al" || folded == "stage" || name.starts_with('_')) continue;
        if (!multiplayerFilter && name.find('$') != std::string::npos) continue;
        const FolderFiles files = ScanFolder(it->path());
        if (!files.any || !files.header) continue;

        const std::pair<fs::file_time_type, std::uintmax_t> stands{files.headerWritten, files.headerBytes};
        {
            std::lock_guard lock(Unreadable().lock);
            const auto known = Unreadable().stood.find(it->path());
            // Any difference in newest write or total bytes lets the folder through for another
            // try.
            if (known != Unreadable().stood.end() && known->second == stands) continue;
        }
        GameData data;
        try {
            SaveManager::DeserializeWorld(name, -1, data, [&] {
                if (data.WorldData.IsMultiplayer != multiplayerFilter) return;
                const GameType type = data.WorldData.GameType;
                const bool passes = (type == GameType::Survival && survivalFilter) ||
                                    (type == GameType::Creative && creativeFilter);
                if (!passes) return;
                // Replaces the size read from the header with the one just measured: 1,572,864
                // bytes give 1.5.
                data.WorldData.Size = static_cast<double>(files.bytes) / 1024.0 / 1024.0;
                worlds.push_back(data);
            });
        } catch (const std::exception&) {
            // A damaged header, or a folder name no world could have.
            engine::LogError("World is corrupted: {}", name);
            std::lock_guard lock(Unreadable().lock);
            // Stores the state taken before the read, so header files rewritten in the meantime
            // differ from it and are tried again next time.
            Unreadable().stood[it->path()] = stands;
            continue;
        }
        std::lock_guard lock(Unreadable().lock);
        // The header reads again, so the old entry goes, even when the filters kept the world out
        // of the list.
        Unreadable().stood.erase(it->path());
    }
    return worlds;
}

// Compares folded names one by one, so "myworld" counts as taken when "MyWorld" exists, even where
// the file system tells them apart. A root that cannot be listed gives false.
bool WorldHelper::IsWorldExist(std::string_view worldName) {
    EnsureSaveRoot();
    const std::string wanted = world_names::FoldCase(worldName);
    std::error_code ec;
    for (fs::directory_iterator it(PathHelper::SavePath(), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->is_directory(typeError) && world_names::FoldCase(it->path().filename().string()) == wanted)
            return true;
    }
    return false;
}

// With "MyWorld_0" and "myworld_1" present, the base "MyWorld" gives "MyWorld_2". Each candidate
// lists the save root anew.
std::string WorldHelper::FreeNumberedName(std::string_view base) {
    for (int n = 0;; ++n) {
        std::string candidate = fmt::format("{}_{}", base, n);
        if (!IsWorldExist(candidate)) return candidate;
    }
}

GameData& WorldHelper::CreateRandomWorld(GameData& data, GameType gameType, bool isMultiplayer,
                                         std::string_view worldName) {
    std::string name =
        world_names::TrimAndCut(worldName.empty() ? RandomWorldName() : std::string(worldName));
    // Tested after trimming, since a name of blanks only becomes empty there and a cut name may
    // clash with an existing folder.
    if (name.empty() || IsWorldExist(name) || world_names::IsReserved(name))
        name = FreeNumberedName(UiText("MyWorld"));

    IServiceLocator* services = ServiceLocator::Instance();
    WorldData& world = data.WorldData;
    world.IsMultiplayer = isMultiplayer;
    world.Time = kNewWorldTime;
    world.DataVersion = kNewDataVersion;
    world.WorldName = name;
    world.IsNew = true;
    world.BiomeMapVersion = kNewBiomeMapVersion;
    world.LevelDifficulty =
        services && services->GameSettings() ? services->GameSettings()->Difficulty() : LevelDifficulty::Easy;
    world.GameType = gameType;
    world.WasCreative = gameType == GameType::Creative;
    world.WorldType = WorldType::Endless;
    // Declared outside the choice below because the reference may bind to it and is used
    // afterwards.
    RandomManager fallback;
    RandomManager& random = services && services->RandomManager() ? *services->RandomManager() : fallback;
    world.RandomSeed =
        random.Next(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
    // Has to follow the seed, from which the spawn is computed.
    NativeInit(world.RandomSeed, world.WorldSpawnPosition);
    return data;
}

GameData& WorldHelper::CreateRandomWorld(GameType gameType, bool isMultiplayer, std::string_view worldName) {
    IServiceLocator* services = ServiceLocator::Instance();
    if (services == nullptr) throw std::logic_error("a new world needs the service registry's game data");
    return CreateRandomWorld(services->GameData(), gameType, isMultiplayer, worldName);
}

// Each pass brings the latest remaining time to position i: 10, 30, 20 becomes 30, 10, 20 and then
// 30, 20, 10. The number of comparisons grows with the square of the list.
void WorldHelper::SortWorldsByLastPlayedTime(std::vector<GameData>& worlds) {
    for (std::size_t i = 0; i < worlds.size(); ++i) {
        for (std::size_t j = i + 1; j < worlds.size(); ++j) {
            if (worlds[i].WorldData.LastTimePlayed < worlds[j].WorldData.LastTimePlayed)
                std::swap(worlds[i], worlds[j]);
        }
    }
}

Vector3i WorldHelper::SeedSpawnPosition(std::int64_t seed) {
    // Only the low 32 bits count, so the seeds 5 and 4294967301 give the same spawn. The casts go
    // through unsigned types to cut the value bit by bit.
    const auto low = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(seed)));
    const auto mixed = static_cast<std::int32_t>(static_cast<std::uint32_t>(low) ^ 0x107559EAu);
    // Seed 0 gives (0, 126, 490) and seed -1 gives (2047, 126, 1557); x and z stay within 0 to
    // 2047 for negative seeds too.
    return Vector3i(NonNegativeMod(low, 2048), 126, NonNegativeMod(mixed, 2048));
}

void WorldHelper::NativeInit(std::int64_t randomSeed, Vector3i& worldSpawnPosition) {
    worldSpawnPosition = SeedSpawnPosition(randomSeed);
    worldSpawnPosition.y = 126;
}

}  // namespace vm
