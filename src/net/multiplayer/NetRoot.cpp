/*
 * Keeps the process's network identity and starts the one world it may run. CreateNewWorld and
 * LoadWorld both refuse once a world has started; otherwise they place the world's data in the
 * shared services, keep the access list and then ask for the world scene. That list answers later
 * write checks, and UpdatePermissions compares it with a new one to find which connected players
 * must leave or be told of a changed right. The user id and the secret are drawn lazily, on the
 * first read that finds them empty.
 */
#include "net/multiplayer/NetRoot.h"

#include "core/records/NetRecords.h"
#include "core/services/ServiceLocator.h"
#include "core/settings/GameSettings.h"
#include "engine/base/Log.h"
#include "net/lan/JavaClient.h"
#include "net/multiplayer/INetworkBehaviour.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/multiplayer/PlayerManager.h"
#include "net/multiplayer/VMarkNetworkManager.h"
#include "net/rpc/JoinProof.h"
#include "persistence/PathHelper.h"
#include "persistence/world/GameData.h"
#include "persistence/world/WorldHelper.h"
#include "persistence/world/WorldSerializer.h"
#include "services/GameAnalyticsController.h"

#include <fmt/format.h>
#include <algorithm>
#include <random>
#include <unordered_set>

namespace vm {

bool IsUserIdText(const std::string& text) {
    // The size is tested first, so an empty text never has its first character read. The accepted
    // range is that of UserId's draw: "100000" passes, "012345" and "12345" do not.
    if (text.size() != 6 || text[0] == '0') return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

const std::string& NetRoot::UserId() {
    // Empty means no id yet. One given by the settings or SetUserId is returned as it is, and
    // setting an empty id makes the next read draw a new one.
    if (_userId.empty()) {
        std::random_device device;
        std::mt19937 generator(device());
        _userId = std::to_string(std::uniform_int_distribution<int>(100000, 999999)(generator));
    }
    return _userId;
}

INetworkManager* NetRoot::NetworkManager() const {
    // The cast gives null both when no manager exists and when it is of another type, so callers
    // must check the result.
    return dynamic_cast<VMarkNetworkManager*>(rpc::OrvikNetworkManager::I());
}

bool NetRoot::StartEndlessCoroutine(engine::Routine routine) {
    OrvikRoot* root = OrvikRoot::Instance();
    if (root == nullptr) {
        engine::LogError("No network root object to run a routine on");
        return false;
    }
    return static_cast<bool>(root->StartRoutine(std::move(routine)));
}

const std::string& NetRoot::UserSecret() {
    if (_userSecret.empty()) _userSecret = rpc::join_proof::NewSecret();
    return _userSecret;
}

bool NetRoot::CreateNewWorld(const NetLoadWorldData& payload, std::vector<WorldDataAccess> accesses) {
    auto* services = ServiceLocator::Instance();
    // Refused before anything is changed, so a call that fails here leaves the root ready for
    // another.
    if (_isStarted || !payload.World || !services) return false;
    GameData data;
    data.WorldData = *payload.World;
    if (IsServer()) data.WorldData.IsMultiplayer = true;
    _isStarted = true;
    services->GameData() = data;
    // Creatures spawn and hurt by the game's difficulty setting: a host runs its world at the world's.
    if (IsServer()) UpdateDifficulty(data.WorldData.LevelDifficulty);
    _accesses = std::move(accesses);
    if (IsServer()) {
        // A failure to save, whether returned or thrown, is only logged: the world has already
        // counted as started and its scene is still loaded.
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
    GameAnalyticsController::Instance().SendWorldCreated(data.WorldData);
    services->GetStage().LoadScene("world");
    return true;
}

bool NetRoot::LoadWorld(const NetLoadWorldData& payload, std::vector<WorldDataAccess> accesses) {
    auto* services = ServiceLocator::Instance();
    if (_isStarted || !payload.World || !services) return false;
    std::optional<GameData> found;
    for (GameData& saved : WorldHelper::GetSavedWorlds(
             SavedWorldFilter::kSurvival, SavedWorldFilter::kCreative, SavedWorldFilter::kMultiplayer)) {
        // The first match ends the search, so of two saves sharing a name the one listed earlier
        // is loaded.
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
    // The request overrides these three values of the save; the rest stays as saved. The search
    // also takes in survival and creative worlds, hence the multiplayer mark set below.
    found->WorldData.GameType = payload.World->GameType;
    found->WorldData.LevelDifficulty = payload.World->LevelDifficulty;
    found->WorldData.WorldAccessLevel = payload.World->WorldAccessLevel;
    found->WorldData.IsMultiplayer = true;
    services->GameData() = *found;
    if (IsServer()) UpdateDifficulty(found->WorldData.LevelDifficulty);
    _accesses = std::move(accesses);
    if (found->WorldData.WorldAccessLevel == WorldAccessLevel::BadWorld)
        GameAnalyticsController::Instance().SendEnteredOpenWorld();
    services->GetStage().LoadScene("world");
    return true;
}

bool NetRoot::IsCanWrite(const std::string& playerId) const {
    if (!IsOrlo()) return true;
    IServiceLocator* services = ServiceLocator::Instance();
    if (services && services->GameData().WorldData.WorldAccessLevel == WorldAccessLevel::BadWorld)
        return true;
    // The first entry with the player's key decides, even if a later one has another mode. A
    // player without an entry may not write.
    for (const WorldDataAccess& access : _accesses) {
        if (access.Player.PublicKey != playerId) continue;
        return ModeCanWrite(access.AccessMode);
    }
    return false;
}

bool NetRoot::ModeCanWrite(AccessMode mode) {
    return mode == AccessMode::Owner || mode == AccessMode::Admin || mode == AccessMode::Write;
}

void NetRoot::UpdatePermissions(std::vector<WorldDataAccess> accesses) {
    std::lock_guard lock(_accessLock);
    PlayerManager& players = NetworkServiceLocator::I().PlayerManager();
    using Entries = std::unordered_set<const WorldDataAccess*, WorldDataAccessPlayerComparer,
                                       WorldDataAccessPlayerComparer>;
    // Both sets hold pointers into the two lists, so neither list may change until the passes
    // below are done.
    Entries kept, removed;
    for (const WorldDataAccess& entry : accesses) kept.insert(&entry);
    for (const WorldDataAccess& current : _accesses) {
        // A repeated entry is handled once: with A, B, B before and only A now, A is skipped, the
        // first B is disconnected and the second B fails to insert.
        if (kept.contains(&current) || !removed.insert(&current).second) continue;
        // No longer listed: a connected player leaves the world.
        const NetPlayer* record = players.GetNetPlayer(current.Player.PublicKey);
        if (record && record->NetworkPlayer) record->NetworkPlayer->DisconnectPlayer();
    }
    for (const WorldDataAccess& current : _accesses) {
        for (const WorldDataAccess& changed : accesses) {
            // A message follows any change of mode, even when the right stays the same: from Admin
            // to Write the player is told true again. A player only in the new list has no old
            // entry to pair with and hears nothing.
            if (changed.Player.PublicKey != current.Player.PublicKey ||
                changed.AccessMode == current.AccessMode)
                continue;
            const NetPlayer* record = players.GetNetPlayer(changed.Player.PublicKey);
            if (record == nullptr || record->NetworkPlayer == nullptr) continue;
            // An owner keeps the right to build: the same rule as for a player who joins.
            record->NetworkPlayer->ChangePermissions(ModeCanWrite(changed.AccessMode));
        }
    }
    // Replaced last, since both passes need the old list to see what changed.
    _accesses = std::move(accesses);
}

void NetRoot::UpdateDifficulty(LevelDifficulty difficulty) {
    IServiceLocator* services = ServiceLocator::Instance();
    if (services == nullptr) return;
    // Written into the shared game data, so a caller that replaces that data must do so before
    // this call, or the value is overwritten.
    services->GameData().WorldData.LevelDifficulty = difficulty;
    if (GameSettings* settings = services->GameSettings()) settings->SetDifficulty(difficulty);
}

void NetRoot::KillServer() {
    auto& network = NetworkServiceLocator::I();
    // Does nothing on the host itself or when control traffic goes through the backend.
    if (!network.IsJoinedClient() || IsOrlo()) return;
    if (JavaClient* client = network.JavaClient()) client->SendKillServer();
}

void NetRoot::PrintCollection(const std::string& name, const std::vector<WorldDataAccess>& accesses) {
    std::string line = name;
    // Entries are joined without spaces: a name "list" with key "a" in mode 1 and key "b" in mode
    // 2 gives "list[a, 1];[b, 2];". An empty list logs the name alone.
    for (const WorldDataAccess& access : accesses)
        line += fmt::format("[{}, {}];", access.Player.PublicKey, static_cast<int>(access.AccessMode));
    engine::LogWarning("{}", line);
}

}  // namespace vm
