/*
 * Builds save paths as text, from the root that SetSavePath stores under a lock. The overloads
 * without the multiplayer flag fill in the current world's name or id and work out the flag from
 * the network role, then hand over to the WorldPath that checks the name, adds the suffix and
 * joins it to the root.
 */
#include "persistence/PathHelper.h"

#include "core/services/NetworkRole.h"
#include "core/services/ServiceLocator.h"
#include "persistence/world/GameData.h"

#include <mutex>
#include <stdexcept>

namespace vm {

namespace {

std::mutex gRootLock;  // guards PathHelper::MobileSavePath

}  // namespace

std::filesystem::path PathHelper::MobileSavePath;

void PathHelper::SetSavePath(std::filesystem::path root) {
    std::lock_guard lock(gRootLock);
    MobileSavePath = std::move(root);
}

const std::filesystem::path& PathHelper::SavePath() {
    std::lock_guard lock(gRootLock);
    return MobileSavePath;
}

bool PathHelper::IsValidWorldName(std::string_view name) {
    // Only the whole names "." and ".." are refused, so "a..b" is accepted while "../a" fails on
    // its slash.
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of("/\\") == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

std::filesystem::path PathHelper::WorldPath(std::string_view worldName, int worldId, bool onlineMultiplayer) {
    if (!IsValidWorldName(worldName))
        throw std::invalid_argument("world name \"" + std::string(worldName) + "\" cannot name a folder");
    std::string folder(worldName);
    // "Farm" with id 7 becomes "Farm$7"; passing "Farm$7" in again leaves it alone, so the id is
    // not added twice.
    if (onlineMultiplayer && folder.find('$') == std::string::npos) folder += "$" + std::to_string(worldId);
    return SavePath() / folder;
}

std::filesystem::path PathHelper::FilePath(std::string_view worldName, int worldId, bool onlineMultiplayer,
                                           std::string_view fileName) {
    return WorldPath(worldName, worldId, onlineMultiplayer) / std::string(fileName);
}

std::filesystem::path PathHelper::WorldPath(std::string_view worldName, int worldId) {
    std::string name(worldName);
    // The registry is needed only for a default, so a call with both name and id works without
    // one. An empty name with id 5 gives the current world's name with id 5.
    if (name.empty() || worldId == -1) {
        IServiceLocator* services = ServiceLocator::Instance();
        if (services == nullptr) throw std::logic_error("no current world to name a folder by");
        const WorldData& current = services->GameData().WorldData;
        if (name.empty()) name = current.WorldName;
        if (worldId == -1) worldId = current.WorldId;
    }
    const INetworkRole& network = NetworkRole();
    // A current name filled in above passes the same check, so an empty one still throws
    // std::invalid_argument.
    return WorldPath(name, worldId, network.IsMultiplayer() && network.IsOrlo());
}

std::filesystem::path PathHelper::FilePath(std::string_view worldName, int worldId,
                                           std::string_view fileName) {
    return WorldPath(worldName, worldId) / std::string(fileName);
}

}  // namespace vm
