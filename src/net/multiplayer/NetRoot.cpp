#include "net/multiplayer/NetRoot.h"

#include "core/services/ServiceLocator.h"
#include "engine/base/Log.h"
#include "net/multiplayer/NetRecords.h"
#include "persistence/PathHelper.h"
#include "persistence/world/GameData.h"
#include "persistence/world/WorldHelper.h"
#include "persistence/world/WorldSerializer.h"

#include <random>

namespace vm {

bool IsUserIdText(const std::string& text) {
    if (text.size() != 6 || text[0] == '0') return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

const std::string& NetRoot::UserId() {
    if (_userId.empty()) {
        std::random_device device;
        std::mt19937 generator(device());
        _userId = std::to_string(std::uniform_int_distribution<int>(100000, 999999)(generator));
    }
    return _userId;
}

bool NetRoot::CreateNewWorld(const NetLoadWorldData& payload, std::vector<WorldDataAccess> accesses) {
    auto* services = ServiceLocator::Instance();
    if (_isStarted || !payload.World || !services) return false;
    GameData data;
    data.WorldData = *payload.World;
    if (IsServer()) data.WorldData.IsMultiplayer = true;
    _isStarted = true;
    services->GameData() = data;
    _accesses = std::move(accesses);
    if (IsServer()) {
        try {
            const auto folder =
                PathHelper::WorldPath(data.WorldData.WorldName, data.WorldData.WorldId, IsOrlo());
            std::error_code ec;
            std::filesystem::create_directories(folder, ec);
            WorldSerializer writer;
            if (const FileWriteResult written = writer.Serialize(folder, data, std::nullopt); !written)
                engine::LogError("NetRoot: the new world's header could not be written: {}", written.error);
        } catch (const std::exception& e) {
            engine::LogError("NetRoot: the new world cannot be saved: {}", e.what());
        }
    }
    services->GetStage().LoadScene("world");
    return true;
}

bool NetRoot::LoadWorld(const NetLoadWorldData& payload, std::vector<WorldDataAccess> accesses) {
    auto* services = ServiceLocator::Instance();
    if (_isStarted || !payload.World || !services) return false;
    std::optional<GameData> found;
    for (GameData& saved : WorldHelper::GetSavedWorlds(true, true, true)) {
        const bool same = IsOrlo() ? saved.WorldData.WorldId == payload.World->WorldId
                                   : saved.WorldData.WorldName == payload.World->WorldName;
        if (!same) continue;
        found = std::move(saved);
        break;
    }
    if (!found) {
        engine::LogError("Can't find save");
        return false;
    }
    _isStarted = true;
    found->WorldData.GameType = payload.World->GameType;
    found->WorldData.LevelDifficulty = payload.World->LevelDifficulty;
    found->WorldData.WorldAccessLevel = payload.World->WorldAccessLevel;
    found->WorldData.IsMultiplayer = true;
    services->GameData() = *found;
    _accesses = std::move(accesses);
    services->GetStage().LoadScene("world");
    return true;
}

bool NetRoot::IsCanWrite(const std::string& playerId) const {
    if (!IsOrlo()) return true;
    ServiceLocatorInstance* services = ServiceLocator::Instance();
    if (services && services->GameData().WorldData.WorldAccessLevel == WorldAccessLevel::BadWorld)
        return true;
    for (const WorldDataAccess& access : _accesses) {
        if (access.Player.PublicKey != playerId) continue;
        return access.AccessMode == AccessMode::Owner || access.AccessMode == AccessMode::Admin ||
               access.AccessMode == AccessMode::Write;
    }
    return false;
}

}  // namespace vm
