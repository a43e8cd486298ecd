/*
 * Carries out the online service's orders on the network root and reports the results over the
 * same link. HandleAction is the way in: it turns the JSON message into an order and picks the
 * method that follows it. Create and Load take the same path: remember the world id, set the join
 * key, fill a world header, install the transport, start the world, and report ready only if that
 * worked. A kill order is finished in two stages: Kill disconnects and saves at once, then Tick
 * sends the shutdown report when the player registry is empty.
 */
#include "online/JavaAdapterServer.h"

#include "core/log/LogUtility.h"
#include "core/records/NetRecords.h"
#include "core/records/WorldData.h"
#include "core/services/ServiceLocator.h"
#include "core/settings/GameSettings.h"
#include "engine/base/Log.h"
#include "net/multiplayer/INetworkBehaviour.h"
#include "net/multiplayer/NetRoot.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/multiplayer/PlayerManager.h"
#include "net/rpc/OrvikNetworkBehaviour.h"
#include "net/rpc/OrvikNetworkManager.h"
#include "persistence/PathHelper.h"
#include "persistence/SaveManager.h"
#include "persistence/world/GameData.h"
#include "world/World.h"

#include <algorithm>

namespace vm {

namespace {
constexpr float kPlayerLookPeriod = 0.1f;
}

JavaAdapterServer::JavaAdapterServer(NetRoot& root, PlayerManager& players)
    : _root(root), _players(players) {}

void JavaAdapterServer::HandleSocketOpened() {
    SendSocketOpened();
}

void JavaAdapterServer::SendSocketOpened() {
    OpenData open;
    // Still -1 when the link opens before a create or load order has come; after a reconnect it is
    // the id from the latest order.
    open.WorldId = _worldId;
    SendText(SerializerToString(Actions::ServerStarted, open));
}

void JavaAdapterServer::SendServerReady() {
    SendText(SerializerToString(BaseData{Actions::ServerReady, {}, {}}));
}

void JavaAdapterServer::SendOnlineStatus() {
    OnlineData online;
    // The list is created before the loop, so a server with nobody on it reports an empty list and
    // a count of 0 instead of leaving the list unset.
    online.PublicKeys.emplace();
    for (const NetPlayer& player : _players.GetNetPlayers()) online.PublicKeys->push_back(player.Id);
    online.PlayersOnline = static_cast<std::uint32_t>(online.PublicKeys->size());
    SendText(SerializerToString(Actions::Server, online));
}

void JavaAdapterServer::SendShutdown() {
    SendText(SerializerToString(BaseData{Actions::Shutdown, {}, {}}));
}

void JavaAdapterServer::SendPostgreData(const std::string& data) {
    PostgreAdapterData record;
    record.Data = data;
    SendText(SerializerToString(Actions::PostgreData, record));
}

void JavaAdapterServer::HandleAction(Actions action, const online_json::Json& message) {
    switch (action) {
        case Actions::CreateNewWorld:
            Create(Cast<InitWorldData>(message));
            break;
        case Actions::LoadWorld:
            Load(Cast<InitWorldData>(message));
            break;
        case Actions::Server:
            // This order and KillServer need nothing from the message body, so it is not converted
            // for them.
            SendOnlineStatus();
            break;
        case Actions::KillServer:
            Kill();
            break;
        case Actions::UpdateData:
            UpdateData(Cast<InitWorldData>(message));
            break;
        default:
            // Actions not listed above are dropped without a reply or a log line.
            break;
    }
}

void JavaAdapterServer::Create(const InitWorldData& order) {
    _worldId = order.WorldId;
    // An order without a join key replaces the one from an earlier order with an empty string.
    _root.SetJoinKey(order.JoinKey.value_or(std::string()));
    // These five values have no fallback and are dereferenced below, so they must be checked
    // first. An order with a seed but no data version, for example, ends here and no ServerReady
    // is sent.
    if (!order.Seed || !order.DataVersion || !order.WorldType || !order.GameType || !order.LevelDifficulty) {
        engine::LogError("A create order for world {} lacks its seed, versions, types or difficulty; ignored",
                         order.WorldId);
        return;
    }
    // Checked before the header is filled and the transport installed, so an unusable name stops
    // the order before the network is touched.
    if (!PathHelper::IsValidWorldName(order.WorldName)) {
        engine::LogError("A create order names a world \"{}\" that cannot be a folder; ignored",
                         order.WorldName);
        return;
    }
    auto header = std::make_shared<WorldData>();
    header->Time = 600;
    header->WorldId = order.WorldId;
    header->WorldName = order.WorldName;
    header->RandomSeed = *order.Seed;
    header->DataVersion = *order.DataVersion;
    header->BiomeMapVersion = order.BiomeMapVersion.value_or(3);
    header->WorldType = *order.WorldType;
    header->GameType = *order.GameType;
    // Set on the create path only; Load leaves this at the header's default.
    header->IsNew = true;
    header->IsMultiplayer = true;
    header->LevelDifficulty = *order.LevelDifficulty;
    header->WorldAccessLevel = order.WorldAccessLevel.value_or(WorldAccessLevel::Public);
    NetLoadWorldData payload;
    payload.World = header;
    // As in Load, the transport is handed over before the root is asked to start the world.
    NetworkServiceLocator::I().InitTransport(std::make_unique<NetworkTransport>(true));
    // Ready only when the world really starts: a second order on a running server is not a new world.
    if (!_root.CreateNewWorld(payload, order.WorldAccesses.value_or(std::vector<WorldDataAccess>{}))) {
        engine::LogWarning("The create order for world {} was not followed", order.WorldId);
        return;
    }
    SendServerReady();
    // Done only after a successful start, so an order that was not followed leaves the log where
    // it was.
    MoveLog(order.WorldName);
}

// Unlike Create, this does not refuse an order with missing values: one with just an id and a name
// asks for Creative, Easy and Public. Seed, world type and versions are not filled in at all.
void JavaAdapterServer::Load(const InitWorldData& order) {
    _worldId = order.WorldId;
    _root.SetJoinKey(order.JoinKey.value_or(std::string()));
    auto header = std::make_shared<WorldData>();
    header->WorldName = order.WorldName;
    header->WorldId = order.WorldId;
    header->IsMultiplayer = true;
    header->GameType = order.GameType.value_or(GameType::Creative);
    header->LevelDifficulty = order.LevelDifficulty.value_or(LevelDifficulty::Easy);
    header->WorldAccessLevel = order.WorldAccessLevel.value_or(WorldAccessLevel::Public);
    NetLoadWorldData payload;
    payload.World = header;
    NetworkServiceLocator::I().InitTransport(std::make_unique<NetworkTransport>(true));
    if (!_root.LoadWorld(payload, order.WorldAccesses.value_or(std::vector<WorldDataAccess>{}))) {
        engine::LogWarning("The load order for world {} was not followed", order.WorldId);
        return;
    }
    // A player listed before it had an id is the owner the service names.
    if (order.Owner) _players.SetOwner(*order.Owner);
    // Comes after the owner is set, so the service does not hear that the server is ready before
    // the owner is known.
    SendServerReady();
    // The name is read from the loaded game data, not from the order. Without a service locator
    // the log stays where it was.
    if (auto* services = ServiceLocator::Instance()) MoveLog(services->GameData().WorldData.WorldName);
}

void JavaAdapterServer::MoveLog(const std::string& worldName) {
    LogUtility::Instance().InitPath(worldName, std::to_string(_worldId));
}

void JavaAdapterServer::Kill() {
    // Every player goes, those still joining too: one not listed yet would otherwise stay on in a world
    // whose server has said it is shut down. The list is a copy, as each departure shortens the host's.
    if (auto* manager = rpc::OrvikNetworkManager::I(); manager && manager->ServerRpc())
        for (rpc::OrvikNetworkBehaviour* client : manager->ServerRpc()->Clients()) client->DisconnectPlayer();
    // Saving does not wait for the departures requested above. Before a world exists one of these
    // pointers is null; the save is then skipped, but the shutdown is still reported.
    auto* services = ServiceLocator::Instance();
    World* world = services ? services->World() : nullptr;
    SaveManager* saves = services ? services->SaveManager() : nullptr;
    if (world && saves) {
        services->SettleForSave();  // saved as leaving saves it
        // The save is given the host's tick, or 0 when there is none.
        saves->SaveNow(*world, NetworkServiceLocator::I().HostTick().value_or(0));
    }
    // Shutdown is reported once the last player has gone, with or without a world.
    WaitPlayersDisconnects();
}

void JavaAdapterServer::WaitPlayersDisconnects() {
    // Tick looks at the player registry every 0.1 s from now on, the first time at once.
    _waitingForPlayers = true;
    _nextLook.reset();
}

void JavaAdapterServer::Tick(float now) {
    // Runs before the early returns below, so the link's timers keep going on every frame, whether
    // or not a shutdown is pending.
    Update(now);
    if (!_waitingForPlayers) return;
    // A look at 12.0 sets the next one to about 12.1: a frame at 12.05 returns here, and one at
    // 12.15 looks again.
    if (_nextLook && now < *_nextLook) return;
    _nextLook = now + kPlayerLookPeriod;
    if (!_players.GetNetPlayers().empty()) return;
    // Cleared before the report, so later frames return early and one kill order does not send
    // Shutdown repeatedly.
    _waitingForPlayers = false;
    auto* services = ServiceLocator::Instance();
    // The order matters: saving is stopped and the log written before Shutdown is sent, so the
    // service does not hear of the end while that work is still to do.
    if (SaveManager* saves = services ? services->SaveManager() : nullptr) saves->StopSaving();
    LogUtility::Instance().WriteToFile(true);
    SendShutdown();
    engine::LogInfo("World {} saved; the server has shut down for the service", _worldId);
}

void JavaAdapterServer::UpdateData(const InitWorldData& order) {
    auto* services = ServiceLocator::Instance();
    // A missing list means no change to access, while a list that is present but empty keeps
    // nobody.
    if (order.WorldAccesses) {
        const auto& accesses = *order.WorldAccesses;
        for (const NetPlayer& player : _players.GetNetPlayers()) {
            // One entry with the player's id and a mode other than Request is enough to stay. A
            // player whose only entry is a Request is put out, just like one who is not listed.
            const bool kept =
                std::any_of(accesses.begin(), accesses.end(), [&](const WorldDataAccess& access) {
                    return access.Player.PublicKey == player.Id && access.AccessMode != AccessMode::Request;
                });
            if (!kept && player.NetworkPlayer) player.NetworkPlayer->DisconnectPlayer();
        }
        // Those left in hear whether they may build now.
        _root.UpdatePermissions(accesses);
    }
    if (order.LevelDifficulty && services) _root.UpdateDifficulty(*order.LevelDifficulty);
}

}  // namespace vm
