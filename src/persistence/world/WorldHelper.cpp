#include "persistence/world/WorldHelper.h"

#include "core/RandomManager.h"
#include "engine/base/Log.h"
#include "native/SpawnFinder.h"
#include "persistence/PathHelper.h"
#include "persistence/world/WorldSerializer.h"
#include "ui/localization/LocalizationController.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <limits>
#include <system_error>

namespace vm {

namespace {

namespace fs = std::filesystem;

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::vector<fs::path> Folders(const fs::path& root) {
    std::vector<fs::path> folders;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(root, ec)) {
        if (entry.is_directory(ec)) folders.push_back(entry.path());
    }
    std::sort(folders.begin(), folders.end());
    return folders;
}

/// The first `count` characters of UTF-8 text (a cut never splits a character).
std::string FirstCharacters(const std::string& text, std::size_t count) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && chars++ == count)
            return text.substr(0, i);
    }
    return text;
}

std::string Trim(const std::string& text) {
    const auto space = [](unsigned char c) { return std::isspace(c) != 0; };
    auto begin = std::find_if_not(text.begin(), text.end(), space);
    auto end = std::find_if_not(text.rbegin(), std::string::const_reverse_iterator(begin), space).base();
    return std::string(begin, end);
}

std::int64_t Mod(std::int64_t x, std::int64_t m) {
    const std::int64_t r = x % m;
    return r < 0 ? r + m : r;
}

}  // namespace

std::vector<GameData> WorldHelper::GetSavedWorlds(bool survivalFilter, bool creativeFilter,
                                                  bool multiplayerFilter) {
    std::vector<GameData> worlds;
    const fs::path& root = PathHelper::SavePath();
    if (root.empty()) {
        engine::LogError("WorldHelper: the application's data path is empty; no worlds are listed");
        return worlds;
    }
    std::error_code ec;
    fs::create_directories(root, ec);
    WorldSerializer reader;
    for (const fs::path& folder : Folders(root)) {
        const std::string name = folder.filename().string();
        const std::string lower = Lower(name);
        if (lower == "al" || lower == "stage" || name.starts_with("_")) continue;
        if (!multiplayerFilter && name.find('$') != std::string::npos) continue;
        bool hasHeader = false;
        std::uintmax_t bytes = 0;
        for (const auto& entry : fs::directory_iterator(folder, ec)) {
            if (!entry.is_regular_file(ec)) continue;
            if (entry.path().filename().string().find("level") != std::string::npos) hasHeader = true;
            const auto size = entry.file_size(ec);
            if (!ec) bytes += size;
        }
        if (!hasHeader) continue;
        GameData game;
        const HeaderRead read = reader.Deserialize(folder, name, game);
        // A world whose header cannot be read is not offered: playing it would write over its files.
        if (read.status != HeaderRead::Status::Read) {
            if (read.status == HeaderRead::Status::Corrupted)
                engine::LogError("World is corrupted: {} ({})", name, read.error);
            continue;
        }
        const WorldData& w = game.WorldData;
        const bool modeKept = (w.GameType == GameType::Survival && survivalFilter) ||
                              (w.GameType == GameType::Creative && creativeFilter);
        if (w.IsMultiplayer != multiplayerFilter || !modeKept) continue;
        game.WorldData.Size = static_cast<double>(bytes) / 1024.0 / 1024.0;
        worlds.push_back(std::move(game));
    }
    return worlds;
}

void WorldHelper::SortWorldsByLastPlayedTime(std::vector<GameData>& worlds) {
    for (std::size_t i = 0; i < worlds.size(); ++i) {
        for (std::size_t j = i + 1; j < worlds.size(); ++j) {
            if (worlds[i].WorldData.LastTimePlayed < worlds[j].WorldData.LastTimePlayed)
                std::swap(worlds[i], worlds[j]);
        }
    }
}

bool WorldHelper::IsWorldExist(std::string_view worldName) {
    const std::string wanted = Lower(worldName);
    for (const fs::path& folder : Folders(PathHelper::SavePath())) {
        if (Lower(folder.filename().string()) == wanted) return true;
    }
    return false;
}

Vector3i WorldHelper::PresetSpawn(std::int64_t seed) {
    const auto s = static_cast<std::int32_t>(static_cast<std::uint32_t>(seed));
    return Vector3i(static_cast<int>(Mod(s, 2048)), 126, static_cast<int>(Mod(s ^ 0x107559EA, 2048)));
}

GameData& WorldHelper::CreateRandomWorld(GameData& game, GameType gameType, bool isMultiplayer,
                                         std::string worldName, RandomManager& random,
                                         LevelDifficulty difficulty) {
    for (;;) {
        if (worldName.empty()) worldName = LocalizationController::Instance().GetRandomWorldName();
        worldName = FirstCharacters(Trim(worldName), kMaxNameLength);
        if (!worldName.empty() && !IsWorldExist(worldName) && PathHelper::IsValidWorldName(worldName)) break;
        // Taken, empty or unusable as a folder: the first free "My world_N".
        std::string stem = LocalizationController::Instance().GetDescription("MyWorld");
        if (stem.empty()) stem = "World";
        int n = 0;
        while (IsWorldExist(fmt::format("{}_{}", stem, n))) ++n;
        worldName = fmt::format("{}_{}", stem, n);
    }
    WorldData& w = game.WorldData;
    w.IsMultiplayer = isMultiplayer;
    w.Time = 600;
    w.DataVersion = 3;
    w.WorldName = worldName;
    w.IsNew = true;
    w.BiomeMapVersion = 3;
    w.LevelDifficulty = difficulty;
    w.GameType = gameType;
    w.WasCreative = gameType == GameType::Creative;
    w.WorldType = WorldType::Endless;
    w.RandomSeed =
        random.Next(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
    w.WorldSpawnPosition = PresetSpawn(w.RandomSeed);
    return game;
}

void WorldHelper::NativeInit(const gen::WorldGeneration& generation, Vector3i& worldSpawnPosition) {
    nInit(generation, &worldSpawnPosition);
    worldSpawnPosition.y = 126;
}

}  // namespace vm
