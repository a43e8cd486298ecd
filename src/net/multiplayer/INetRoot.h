#pragma once

#include "core/records/ServiceRecords.h"
#include "engine/scene/Routine.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace vm {

struct NetLoadWorldData;

/// What the rest of the game holds of the game network manager: nothing but that it is there.
class INetworkManager {
  public:
    virtual ~INetworkManager() = default;
};

/// The process's network root as the rest of the game sees it: the network settings fixed at
/// start-up, and on a host the world it serves and who may change it. Main thread.
class INetRoot {
  public:
    virtual ~INetRoot() = default;

    virtual bool IsStarted() const = 0;
    virtual bool IsServer() const = 0;
    virtual bool IsOrlo() const = 0;
    virtual bool IsRenderOff() const = 0;
    virtual const std::string& UserId() = 0;
    virtual void SetUserId(std::string id) = 0;
    virtual const std::string& Ip() const = 0;
    virtual const std::string& OrloIp() const = 0;
    virtual bool WebSocket() const = 0;
    /// The game network manager on the root's object; null when it is not there.
    virtual INetworkManager* NetworkManager() const = 0;
    virtual bool CreateNewWorld(const NetLoadWorldData& payload, std::vector<WorldDataAccess> accesses) = 0;
    virtual bool LoadWorld(const NetLoadWorldData& payload, std::vector<WorldDataAccess> accesses) = 0;
    virtual void UpdatePermissions(std::vector<WorldDataAccess> accesses) = 0;
    virtual void UpdateDifficulty(LevelDifficulty difficulty) = 0;
    virtual bool IsCanWrite(const std::string& playerId) const = 0;
    /// Runs a routine on the root's object, which lives across scene loads; false (logged) when there
    /// is no root object to run it.
    virtual bool StartEndlessCoroutine(engine::Routine routine) = 0;
};

/// Access entries are the same when they name the same player: their players' public keys are equal.
/// A missing entry equals none but itself and hashes to 0.
struct WorldDataAccessPlayerComparer {
    bool operator()(const WorldDataAccess* a, const WorldDataAccess* b) const {
        if (a == b) return true;
        if (a == nullptr || b == nullptr) return false;
        return a->Player.PublicKey == b->Player.PublicKey;
    }
    bool operator()(const WorldDataAccess& a, const WorldDataAccess& b) const { return (*this)(&a, &b); }
    std::size_t operator()(const WorldDataAccess* entry) const {
        return entry == nullptr || entry->Player.PublicKey.empty()
                   ? 0
                   : std::hash<std::string>{}(entry->Player.PublicKey);
    }
    std::size_t operator()(const WorldDataAccess& entry) const { return (*this)(&entry); }
};

}  // namespace vm
