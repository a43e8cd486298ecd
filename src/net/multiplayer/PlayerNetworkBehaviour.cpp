/*
 * Carries one player's traffic between the host and the devices, and makes the body that stands
 * for the player: PlayerRemote on the owner's device, PlayerServer on the host, PlayerDummy on the
 * others. The owner asks to join, the host loads or places the record once its map is ready, makes
 * its body and answers; each device then makes its own. `_netWorldData` holds what the join agreed
 * on and `_initialized` lets a body be made once. Afterwards, commands are checked on the host and
 * passed on as Rpc messages, while movement and statistics are stored on arrival and applied by
 * OnFrame.
 */
#include "net/multiplayer/PlayerNetworkBehaviour.h"

#include "core/config/DeviceAnalyzer.h"
#include "core/events/EventManager.h"
#include "core/services/ServiceLocator.h"
#include "core/settings/GameSettings.h"
#include "engine/base/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "entities/spawning/SpawnManagerBase.h"
#include "gameplay/drops/DropManager.h"
#include "gameplay/items/DataMapper.h"
#include "gameplay/tileentities/Bed.h"
#include "gameplay/tileentities/TileEntityManager.h"
#include "generation/WorldGeneration.h"
#include "generation/layers/NoiseGenManager.h"
#include "generation/layers/NoiseLayers.h"
#include "native/SpawnFinder.h"
#include "net/multiplayer/BuildMessages.h"
#include "net/multiplayer/ChatMessages.h"
#include "net/multiplayer/ChunkTransfer.h"
#include "net/multiplayer/CreatureMessages.h"
#include "net/multiplayer/DamageMessages.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/multiplayer/SharedWorldMessages.h"
#include "net/multiplayer/WorldEventMessages.h"
#include "net/rpc/IRpcServer.h"
#include "net/rpc/OrvikNetworkManager.h"
#include "net/transport/SocketProviders.h"
#include "online/JavaPlayerData.h"
#include "online/PostgreLogUtility.h"
#include "persistence/SaveManager.h"
#include "persistence/world/GameData.h"
#include "persistence/world/PlayerSerializer.h"
#include "persistence/world/WorldHelper.h"
#include "physics/geometry/DrawHelper.h"
#include "players/PlayerDummy.h"
#include "players/PlayerRemote.h"
#include "players/PlayerServer.h"
#include "players/control/SyncTransform.h"
#include "players/model/ArmorEquip.h"
#include "players/model/PlayerStats.h"
#include "players/view/PlayerGo.h"

#include <glm/vec3.hpp>

#include <algorithm>
#include <cmath>
#include <random>

namespace vm {

namespace {

constexpr std::size_t kArmorSlots = PlayerData::kArmorCount;

// The filler for an empty armour slot or hand, in the records and in the messages alike.
ItemData VoidItem() {
    return ItemData::Undefined();
}

// May be null, and may be the registry of a menu with no world in it, so callers test both the
// registry and the service they want.
IServiceLocator* Services() {
    return ServiceLocator::Instance();
}

/// A place a body can stand at: numbers whose cells a whole number holds. A device never sends
/// another; a hostile one would have the host and every other player place the body nowhere.
bool IsPlace(const Vector3f& v) {
    // 1 << 24 is 16777216, the end of the range in which a float holds every whole number. The
    // comparison is strict, so a coordinate of exactly 16777216 is refused, as are infinities and
    // NaN.
    constexpr float kFarthest = 1 << 24;
    return IsFinite(v) && std::abs(v.x) < kFarthest && std::abs(v.y) < kFarthest && std::abs(v.z) < kFarthest;
}

}  // namespace

// --- Tables -------------------------------------------------------------------------------------------

std::span<const rpc::OrvikSyncVarAttribute> PlayerNetworkBehaviour::SyncVars() const {
    using B = PlayerNetworkBehaviour;
    // The table has static storage because the returned span only points at it. The name given to
    // each entry is its own string, so renaming a setter doesn't change it.
    static constexpr rpc::OrvikSyncVarAttribute kVars[] = {
        rpc::MakeSyncVar<B, std::int32_t, &B::Health, &B::SetHealth>("Health"),
        rpc::MakeSyncVar<B, std::int32_t, &B::Hunger, &B::SetHunger>("Hunger"),
        rpc::MakeSyncVar<B, std::int32_t, &B::Armor, &B::SetArmor>("Armor"),
        rpc::MakeSyncVar<B, std::int32_t, &B::Oxygen, &B::SetOxygen>("Oxygen"),
        rpc::MakeSyncVar<B, std::int32_t, &B::Exp, &B::SetExp>("Exp"),
    };
    return kVars;
}

std::span<const rpc::NetworkMethodInfo> PlayerNetworkBehaviour::ServerCommands() const {
    using B = PlayerNetworkBehaviour;
    // These are the commands this class handles itself; a method has to be listed under the same
    // name its sender passes to SendReliableMessage or SendUnreliableMessage.
    static constexpr rpc::NetworkMethodInfo kCommands[] = {
        rpc::MakeNetworkMethod<&B::CmdConnectPlayer>("CmdConnectPlayer", rpc::OrvikServerCmdAttribute(true)),
        rpc::MakeNetworkMethod<&B::CmdReady>("CmdReady", rpc::OrvikServerCmdAttribute(true)),
        rpc::MakeNetworkMethod<&B::CmdGetDummyInfo>("CmdGetDummyInfo", rpc::OrvikServerCmdAttribute(true)),
        rpc::MakeNetworkMethod<&B::CmdEat>("CmdEat", rpc::OrvikServerCmdAttribute(true)),
        rpc::MakeNetworkMethod<&B::CmdSelectHotbarSlot>("CmdSelectHotbarSlot",
                                                        rpc::OrvikServerCmdAttribute(true)),
        rpc::MakeNetworkMethod<&B::CmdResurect>("CmdResurect", rpc::OrvikServerCmdAttribute(true)),
        rpc::MakeNetworkMethod<&B::CmdWorldSizeChange>("CmdWorldSizeChange",
                                                       rpc::OrvikServerCmdAttribute(false)),
        rpc::MakeNetworkMethod<&B::CmdUpdateTransform>("CmdUpdateTransform",
                                                       rpc::OrvikServerCmdAttribute(false)),
        rpc::MakeNetworkMethod<&B::CmdSetAnimationStates>("CmdSetAnimationStates",
                                                          rpc::OrvikServerCmdAttribute(true)),
    };
    // Built on the first call and kept for the life of the process, since the span handed out
    // points into this vector. Commands that other message groups handle are joined in here, so a
    // new group has to be added to this list to be part of the table.
    static const std::vector<rpc::NetworkMethodInfo> kAll =
        rpc::JoinTables({kCommands, BuildMessages::ServerCommands(), SharedWorldMessages::ServerCommands(),
                         ItemCommands(), TileEntityMessages::ServerCommands(),
                         CreatureMessages::ServerCommands(), DamageMessages::ServerCommands(),
                         WorldEventMessages::ServerCommands(), ChatMessages::ServerCommands()});
    return kAll;
}

std::span<const rpc::NetworkMethodInfo> PlayerNetworkBehaviour::ClientRpcs() const {
    using B = PlayerNetworkBehaviour;
    static constexpr rpc::NetworkMethodInfo kRpcs[] = {
        rpc::MakeNetworkMethod<&B::RpcConnectPlayer>("RpcConnectPlayer", rpc::OrvikClientRpcAttribute(true)),
        rpc::MakeNetworkMethod<&B::RpcInitDummy>("RpcInitDummy", rpc::OrvikClientRpcAttribute(true)),
        rpc::MakeNetworkMethod<&B::RpcDestroyChunk>(ChunkTransfer::kDestroyChunk,
                                                    rpc::OrvikClientRpcAttribute(false)),
        rpc::MakeNetworkMethod<&B::RpcResurect>("RpcResurect", rpc::OrvikClientRpcAttribute(true)),
        rpc::MakeNetworkMethod<&B::RpcChangePermissions>("RpcChangePermissions",
                                                         rpc::OrvikClientRpcAttribute(false)),
        rpc::MakeNetworkMethod<&B::RpcUpdateTransform>("RpcUpdateTransform",
                                                       rpc::OrvikClientRpcAttribute(false)),
        rpc::MakeNetworkMethod<&B::RpcSetAnimationStates>("RpcSetAnimationStates",
                                                          rpc::OrvikClientRpcAttribute(true)),
    };
    // Joined once and kept, for the same reason as the server commands. A group that has both
    // directions appears in both tables.
    static const std::vector<rpc::NetworkMethodInfo> kAll = rpc::JoinTables(
        {kRpcs, BuildMessages::ClientRpcs(), SharedWorldMessages::ClientRpcs(), ItemRpcs(),
         TileEntityMessages::ClientRpcs(), CreatureMessages::ClientRpcs(), DamageMessages::ClientRpcs(),
         WorldEventMessages::ClientRpcs(), ChatMessages::ClientRpcs()});
    return kAll;
}

// --- Creatures, damage and death ---------------------------------------------------------------------

void PlayerNetworkBehaviour::SendCommandHit(const NetHitData& hit) {
    CreatureMessages::SendCommandHit(*this, hit);
}

void PlayerNetworkBehaviour::SendRpcHit(const NetHitData& hit) {
    CreatureMessages::SendRpcHit(*this, hit);
}

void PlayerNetworkBehaviour::SendCommandFallingDamage(float damage) {
    DamageMessages::SendCommandFallingDamage(*this, damage);
}

void PlayerNetworkBehaviour::SendHitToPlayer(const NetHitData& hit) {
    DamageMessages::SendHitToPlayer(*this, hit);
}

void PlayerNetworkBehaviour::SendRpcReceiveDamage(DamageType type, const std::string& enemy) {
    DamageMessages::SendRpcReceiveDamage(*this, type, enemy);
}

void PlayerNetworkBehaviour::SendRpcPlayerDead(DamageType type) {
    DamageMessages::SendRpcPlayerDead(*this, type);
}

// --- Life cycle ---------------------------------------------------------------------------------------

void PlayerNetworkBehaviour::OnStart() {
    // Three roles part here. The owner's device describes itself and asks to join, another device
    // asks who this player is, and the host records the arrival and waits for CmdConnectPlayer. No
    // body is made yet in any of them.
    auto& network = NetworkServiceLocator::I();
    if (IsLocalPlayer()) {
        network.SetLocalPlayer(this);
        NetLoadWorldData request;
        _playerId = network.OwnPlayerId();
        // A fresh record goes along as a placeholder: the host reads only the settings from the
        // request and takes the player's data from its own save.
        request.PlayerData = std::make_shared<PlayerData>(GameData::NewPlayerData(_playerId));
        IServiceLocator* services = Services();
        if (GameSettings* settings = services ? services->GameSettings() : nullptr) {
            request.Settings.RenderDistance = settings->RenderDistance();
            request.Settings.Gender = settings->Gender();
            request.Settings.LevelDifficulty = settings->Difficulty();
        }
        request.Settings.DevicePerformance = DeviceAnalyzer().TotalPerformance();
        if (vm::IJavaPlayerData* identity = network.JavaPlayerData())
            request.Settings.NickName = identity->NickName();
        // Write permission isn't the device's to claim. The host sets it from its own list in
        // OnWorldPregeneratedServer.
        request.CanWrite = false;
        SendReliableMessage("CmdConnectPlayer", rpc::NetworkTarget::Server, Priority::High,
                            {rpc::MakeArg(request)});
    } else if (!IsServer()) {
        // If the player hasn't joined yet, the host leaves this unanswered, and the RpcInitDummy
        // it sends at the end of the join serves instead.
        SendReliableMessage("CmdGetDummyInfo", rpc::NetworkTarget::Server, Priority::High, {});
    } else {
        network.SetServerPlayer(this);
        engine::LogInfo("Player {} connected on command connection {}", Connection().UserId,
                        Connection().RpcConnectionId);
        const std::string socket = std::to_string(Connection().RpcConnectionId);
        network.PostgreLog().SendConnectEvent(Connection().UserId, 0, 0, 0, socket, socket, "UDP", "1.0.0",
                                              "Android");
        // Kept so that OnDestroy can report the departure of a player who never got as far as
        // having a body.
        _arrivalReported = Connection().UserId;
    }
}

void PlayerNetworkBehaviour::OnDestroy() {
    // The host's body asks this copy whether the player is at a chest; it may outlast the copy.
    if (PlayerServer* server = ServerPlayer()) server->SetBusyCheck({});
    // The subscriptions go first because their callbacks capture `this`; none may fire while the
    // rest is being taken down, nor after this object is gone.
    _worldPregenerated.Disconnect();
    _identityRenamed.Disconnect();
    UnsubscribeFromStats();
    _animationStates.Disconnect();
    _playerHooks.clear();
    _itemHooks.clear();
    auto& network = NetworkServiceLocator::I();
    // Cleared only if it still points here, so that a newer local player isn't wiped by the end of
    // an older one.
    if (network.LocalPlayer() == this) network.SetLocalPlayer(nullptr);
    // Whatever the player still held is free for the others.
    TileSession().ReleaseAll();
    IPlayer* player = GamePlayer();
    // No body means the join never finished, so there is no position to log, no record to remove
    // from the player list and nothing to save.
    if (player == nullptr) {
        // A player sent away while it was still joining was never placed: it leaves from no cell, as it
        // arrived.
        if (!_arrivalReported.empty())
            network.PostgreLog().SendClientDisconnected(_arrivalReported, 0, 0, 0,
                                                        std::to_string(Connection().RpcConnectionId));
        return;
    }
    const Vector3i cell = player->CurrentPosWorld();
    engine::LogInfo("Player {} disconnected at {} {} {}", _playerId, cell.x, cell.y, cell.z);
    // The host keeps what the player had; a device keeps nothing of its own.
    if (auto* server = ServerPlayer()) {
        // With its world gone (the host quit through the saving exit, which stored every player as the
        // tick stopped) there is nothing left to store into.
        if (ServiceLocator::Instance() != nullptr) server->SavePlayer();
        network.PostgreLog().SendClientDisconnected(_playerId, cell.x, cell.y, cell.z,
                                                    std::to_string(Connection().RpcConnectionId));
    } else if (!_arrivalReported.empty()) {
        network.PostgreLog().SendClientDisconnected(_arrivalReported, cell.x, cell.y, cell.z,
                                                    std::to_string(Connection().RpcConnectionId));
    }
    auto& players = network.PlayerManager();
    // The id alone is not enough. If the player has already come back under the same id, AddPlayer
    // has put the newer behaviour into the same record, and removing by id would take the returned
    // player off the list.
    if (const NetPlayer* record = players.GetNetPlayer(_playerId); record && record->NetworkPlayer == this)
        players.RemovePlayer(_playerId);
    if (RemotePlayer() != nullptr) {
        IServiceLocator* services = Services();
        if (vm::TileEntityManager* tiles = services ? services->TileEntityManager() : nullptr)
            tiles->GetChestManager().SetLocalPlayer(nullptr);
    }
    // No bed or sleeper list on this device keeps a player who is gone.
    if (IServiceLocator* services = Services()) {
        // Has to come before `_player` is reset, since the bed manager is handed the address of
        // the body that is about to go.
        if (vm::TileEntityManager* tiles = services->TileEntityManager())
            tiles->GetBedManager().ForgetPlayer(player);
    }
    // A host lost while the player stood in the world leaves that world behind the disconnect panel:
    // the HUD, the open windows and the world's services keep the player until the scene goes, as
    // they keep the single player's, so it stays there with them.
    const bool keptInWorld = RemotePlayer() != nullptr && network.HostLostInWorld();
    // Resetting frees nothing, as the pointer's deleter is empty. The body belongs to its scene
    // object and ends when that object is destroyed below, which is why `keptInWorld` has to be
    // worked out beforehand, while RemotePlayer can still see it.
    _player.reset();
    if (keptInWorld) return;
    if (engine::SceneObject* object = GetStage().Resolve(_playerObject)) GetStage().Destroy(*object);
}

// --- The game player ----------------------------------------------------------------------------------

IPlayer* PlayerNetworkBehaviour::GamePlayer() const {
    return _player.get();
}

PlayerServer* PlayerNetworkBehaviour::ServerPlayer() const {
    // Null both before the join has made a body and on a device where the body is of another kind.
    // One test of the result therefore answers whether this is the host's side and whether the
    // player is in the world.
    return dynamic_cast<PlayerServer*>(_player.get());
}

PlayerRemote* PlayerNetworkBehaviour::RemotePlayer() const {
    return dynamic_cast<PlayerRemote*>(_player.get());
}

PlayerDummy* PlayerNetworkBehaviour::DummyPlayer() const {
    return dynamic_cast<PlayerDummy*>(_player.get());
}

engine::SceneObject& PlayerNetworkBehaviour::MakePlayerObject(const char* name) {
    // The body is a child at local zero, so moving the networked object moves the body with it.
    // The owner's device does it the other way round: there the networked object hangs on the
    // player. The id is kept for OnDestroy, which resolves it again and destroys the object only
    // if it still exists.
    engine::SceneObject& object = GetStage().CreateObject(name, &Object());
    object.GetTransform().SetLocalPosition(glm::vec3(0.0f));
    _playerObject = object.Id();
    return object;
}

void PlayerNetworkBehaviour::RegisterRecord() {
    // Needs `_playerId` and `_player` to be set already. A record with the same id is updated in
    // place, so a player who comes back takes over the old entry. The Init methods call this
    // before the body's own Init, so OnPlayerAdded is raised for a body that has not had its name
    // or permissions yet.
    NetPlayer record;
    record.Id = _playerId;
    record.Player = _player;
    record.IsConnected = true;
    record.NetworkPlayer = this;
    NetworkServiceLocator::I().PlayerManager().AddPlayer(record);
}

void PlayerNetworkBehaviour::InitPlayer() {
    // The methods called here return without a word when they can't run, for example with no
    // world. Whoever needs to know whether a body was made has to look at `_initialized`
    // afterwards.
    if (IsLocalPlayer()) {
        InitLocalPlayer();
    } else if (IsServer()) {
        InitServerPlayer();
    } else {
        InitDummyPlayer();
    }
}

void PlayerNetworkBehaviour::InitLocalPlayer() {
    IServiceLocator* services = Services();
    // The world may have been left between the host's answer and the end of map generation, so it
    // is looked for again here. `_initialized` stops a second body if the event comes twice.
    if (services == nullptr || services->World() == nullptr || _initialized || !_netWorldData.PlayerData)
        return;
    const PlayerSettings& settings = _netWorldData.Settings;
    engine::SceneObject& object = GetStage().CreateObject("Player");
    _playerObject = object.Id();
    auto& player = object.AddComponent<PlayerRemote>(*services->World(), services->GameSettings(),
                                                     *_netWorldData.PlayerData);
    // The component is owned by its scene object, so the shared pointer gets a deleter that does
    // nothing; deleting here as well would free it twice. For the same reason, holding a copy of
    // this pointer doesn't keep the body alive once the object is destroyed.
    _player = std::shared_ptr<IPlayer>(static_cast<IPlayer*>(&player), [](IPlayer*) {});
    RegisterRecord();
    player.Init(_playerId, settings.NickName.value_or(""), settings.Gender, _netWorldData.CanWrite);
    // The window the host keeps for this player: the asked distance as the host brought it within bounds.
    player.SetWorldSize(ClampRenderDistance(settings.RenderDistance));
    if (vm::TileEntityManager* tiles = services->TileEntityManager())
        tiles->GetChestManager().SetLocalPlayer(&player);
    // A new name for the identity is the player's new name for everyone.
    if (vm::IJavaPlayerData* identity = NetworkServiceLocator::I().JavaPlayerData()) {
        // Kept as a member so that OnDestroy can cut it: the lambda captures `this`, and the
        // identity may outlive this object.
        _identityRenamed = identity->OnNickNameChange.Subscribe(
            [this](const std::string& name) { OnNickNameChanged(name); });
    }
    // This object goes where the player goes: the device moves the player, the player carries it.
    Object().GetTransform().SetParent(&object.GetTransform(), false);
    Object().GetTransform().SetLocalPosition(glm::vec3(0.0f));
    _initialized = true;
}

void PlayerNetworkBehaviour::InitServerPlayer() {
    auto& network = NetworkServiceLocator::I();
    IServiceLocator* services = Services();
    // Without a world or a loaded record there is nothing to make the body from, and a body that
    // exists is not replaced.
    if (!network.IsServer() || services == nullptr || services->World() == nullptr || _initialized ||
        !_netWorldData.PlayerData)
        return;
    const PlayerSettings& settings = _netWorldData.Settings;
    engine::SceneObject& object = MakePlayerObject("PlayerServer");
    auto& player = object.AddComponent<PlayerServer>(*services->World(), services->GameSettings(),
                                                     *_netWorldData.PlayerData);
    _player = std::shared_ptr<IPlayer>(static_cast<IPlayer*>(&player), [](IPlayer*) {});
    RegisterRecord();
    const NetRoot* root = network.NetRoot();
    // Permission is read from the host's own list rather than from the join data. With no such
    // list the player joins without it.
    player.Init(_playerId, settings.NickName.value_or(""), settings.Gender,
                root != nullptr && root->IsCanWrite(_playerId));
    player.SetWorldSize(ClampRenderDistance(settings.RenderDistance));
    SubscribeOnStats();
    AttachItemSenders();
    // The body starts where the record left it; the networked object stands there until the device
    // reports where it is.
    Object().GetTransform().SetPosition(player.Position());
    _initialized = true;
    // The check reaches into this object through `this`, and the body may be asked after it is
    // gone, so OnDestroy replaces it with an empty one.
    player.SetBusyCheck([this] { return TileSession().OpenChest() || TileSession().OpenFurnace(); });
    _playerHooks.push_back(player.DisconnectByInactivity.Subscribe([this] { OnDisconnectByInactivity(); }));
}

void PlayerNetworkBehaviour::OnDisconnectByInactivity() {
    engine::LogInfo("Player {} is sent away: no move for {} seconds", _playerId,
                    PlayerServer::DISCONNECT_TIME);
    // Its game is told why, so that it can tell the player.
    SendAway(ClientDisconnectReason::StoodStill);
}

void PlayerNetworkBehaviour::OnNickNameChanged(const std::string& nickName) {
    WorldEventMessages::SendCommandChangeNickName(*this, nickName);
}

void PlayerNetworkBehaviour::InitDummyPlayer() {
    IServiceLocator* services = Services();
    // Guarded on its own because RpcInitDummy calls it directly and not through InitPlayer. The
    // caller finds out whether it worked by asking DummyPlayer.
    if (NetworkServiceLocator::I().IsServer() || IsLocalPlayer() || services == nullptr ||
        services->World() == nullptr || _initialized || !_netWorldData.PlayerData)
        return;
    const PlayerSettings& settings = _netWorldData.Settings;
    engine::SceneObject& object = MakePlayerObject("PlayerDummy");
    auto& player = object.AddComponent<PlayerDummy>(*services->World(), services->GameSettings(),
                                                    *_netWorldData.PlayerData);
    _player = std::shared_ptr<IPlayer>(static_cast<IPlayer*>(&player), [](IPlayer*) {});
    RegisterRecord();
    player.Init(_playerId, settings.NickName.value_or(""), settings.Gender, _netWorldData.CanWrite);
    // A dummy is ready as soon as it is made; on the host, readiness waits for CmdReady from the
    // owner's device.
    player.SetIsReady(true);
    _initialized = true;
}

// --- The join, on the host ----------------------------------------------------------------------------

int PlayerNetworkBehaviour::ClampRenderDistance(int asked) {
    // Used on the host for what a device asks and again on the device for what it was told, so
    // both sides end up with the same window.
    return std::clamp(asked, kMinRenderDistance, kMaxRenderDistance);
}

Vector3i PlayerNetworkBehaviour::SpawnFromSeed(std::int64_t seed) {
    // Only the low 32 bits of the seed count, so two seeds that differ above them give the same
    // column; a seed of -1 becomes 4294967295. x is drawn before z, and changing that order would
    // move the spawn of a given seed.
    std::mt19937 random(static_cast<std::uint32_t>(seed & 0xFFFFFFFF));
    std::uniform_int_distribution<int> side(512, 1023);
    const int x = side(random);
    const int z = side(random);
    return {x, 126, z};
}

// Looks for another player's record with a position in it. A position of all zeros stands for not
// placed, and unreadable records and this player's own are passed over. An empty list gives true,
// so a world nobody has entered counts as unplaced.
bool PlayerNetworkBehaviour::NoOnePlaced(const GameData& game) const {
    for (const nbt::Tag& tag : game._playersData) {
        if (!PlayerSerializer::IsReadable(tag)) continue;
        const PlayerData record = SaveManager::DeserializePlayer(tag, true, "");
        if (record.PlayerId == _playerId) continue;
        if (record.SpawnPosition != Vector3i() || record.RespawnPosition != Vector3i()) return false;
    }
    return true;
}

int PlayerNetworkBehaviour::BedrockHeight(WorldType type, int x, int z) {
    // Flat and Editor worlds have their bedrock at 1 in every column. The same 1 is the fallback
    // when no noise manager is there to ask.
    if (type == WorldType::Flat || type == WorldType::Editor) return 1;
    IServiceLocator* services = Services();
    const gen::NoiseGenManager* noise = services ? services->NoiseGenManager() : nullptr;
    return noise ? noise->Terrain().GetBedrockHeight(x, z) : 1;
}

bool PlayerNetworkBehaviour::IsPlayerAboveWater(std::int32_t x, std::int32_t z) const {
    IServiceLocator* services = Services();
    SaveManager* saves = services ? services->SaveManager() : nullptr;
    if (saves == nullptr) return false;
    const WorldData& world = saves->Game().WorldData;
    // The question is asked only of a new Endless world. For other worlds, or when no noise
    // manager exists, the answer is false whatever lies in the column.
    if (world.WorldType != WorldType::Endless || !world.IsNew) return false;
    const gen::NoiseGenManager* noise = services->NoiseGenManager();
    return noise != nullptr && noise->Terrain().IsWater(Vector2i(x, z));
}

void PlayerNetworkBehaviour::CmdConnectPlayer(const NetLoadWorldData& request) {
    // The player is the one whose connection this is, whatever the request names, and joins once.
    if (_connectRequested) {
        engine::LogWarning("CmdConnectPlayer: player {} has joined already", Connection().UserId);
        return;
    }
    IServiceLocator* services = Services();
    SaveManager* saves = services ? services->SaveManager() : nullptr;
    if (saves == nullptr) {
        engine::LogError("CmdConnectPlayer: no world runs here");
        return;
    }
    // Set only after the world was found, so a request that came too early can be made again. From
    // here on a repeat is refused, even while the join is still waiting for the map.
    _connectRequested = true;
    // The id comes from the connection. It is set before the key check, the lookup of the record
    // and the log lines, which all use it.
    _playerId = Connection().UserId;
    GameData& game = saves->Game();
    // On a local-network host the stored player is given only to whoever proves the key its id is
    // bound to, and the first key proven for an id binds it. A server of the online service takes the
    // ids the service names.
    const NetRoot* root = NetworkServiceLocator::I().NetRoot();
    const bool binds = root != nullptr && !root->IsOrlo();
    const rpc::IRpcServer* server =
        binds && rpc::OrvikNetworkManager::I() ? rpc::OrvikNetworkManager::I()->ServerRpc() : nullptr;
    const std::string key = server ? server->IdentityKey(*this) : std::string();
    const std::optional<std::string> bound =
        binds ? PlayerSerializer::IdentityKey(game, _playerId) : std::optional<std::string>();
    // Tested before the stored record is read, so a refused connection is given nothing of it. An
    // id with no bound key passes, and is bound further down.
    if (bound && *bound != key) {
        engine::LogWarning("CmdConnectPlayer: player {} proved another key than its own; sent away",
                           _playerId);
        DisconnectPlayer();
        return;
    }
    bool isNewPlayer = false;
    PlayerData stored = game.GetPlayerData(_playerId, isNewPlayer, true, _playerId);
    if (!isNewPlayer && (stored.SpawnPosition != Vector3i() || stored.RespawnPosition != Vector3i())) {
        // A returning player stored at or under the bedrock of its column starts high over it. One whose
        // first join ended before it was placed is still new here, and starts on the world's spawn.
        const Vector3i spawn = stored.SpawnPosition;
        // On a flat world, where bedrock is at 1, a stored height of 1 is lifted to 126 and a
        // height of 2 is left alone. x and z are kept, and the change is stored at once.
        if (spawn.y <= BedrockHeight(game.WorldData.WorldType, spawn.x, spawn.z)) {
            stored.SpawnPosition = Vector3i(spawn.x, 126, spawn.z);
            game.SetPlayerData(stored, true, _playerId);
        }
    }
    if (!bound && !key.empty()) PlayerSerializer::BindIdentityKey(game, _playerId, key);
    // The device takes its own id from this field when the record reaches it in RpcConnectPlayer,
    // and so do the dummies in RpcInitDummy.
    stored.PlayerId = _playerId;
    // A copy of the world's data as it stands. The spawn may still change once the map is ready,
    // so OnWorldPregeneratedServer copies it again before anything is sent.
    _netWorldData.World = std::make_shared<WorldData>(game.WorldData);
    _netWorldData.PlayerData = std::make_shared<PlayerData>(stored);
    _netWorldData.Settings = request.Settings;
    // Bounded before it is stored, because this is the value that sizes the host's window and is
    // sent on to the devices.
    _netWorldData.Settings.RenderDistance = ClampRenderDistance(request.Settings.RenderDistance);
    _netWorldData.CanWrite = false;
    EventManager* events = services->EventManager();
    if (events == nullptr) return;
    // Runs at once when the world map is ready.
    _worldPregenerated =
        events->WorldPreGenerationFinished.Subscribe([this] { OnWorldPregeneratedServer(); });
}

void PlayerNetworkBehaviour::OnWorldPregeneratedServer() {
    IServiceLocator* services = Services();
    SaveManager* saves = services ? services->SaveManager() : nullptr;
    if (saves == nullptr || _initialized) return;
    WorldData& world = saves->Game().WorldData;
    // A new world's spawn column is found on its map, which a host has only now; until then the world
    // holds the column its seed pre-sets, which may lie under the sea and drown whoever joins first.
    // Once a player has been placed there, the spawn stays where it is.
    const bool unplaced = world.WorldSpawnPosition == Vector3i(0, 0, 0) ||
                          (world.WorldSpawnPosition == WorldHelper::SeedSpawnPosition(world.RandomSeed) &&
                           NoOnePlaced(saves->Game()));
    // When the map is there, the column is chosen from it. Without a map a zero spawn is filled
    // from the seed, and a spawn that is already set is left as it is.
    if (unplaced && services->Generation() != nullptr && services->Generation()->HasMap())
        world.WorldSpawnPosition = NewWorldSpawnPosition(*services->Generation());
    else if (world.WorldSpawnPosition == Vector3i(0, 0, 0))
        world.WorldSpawnPosition = SpawnFromSeed(world.RandomSeed);
    // A player new to the world starts on its spawn: the host's body streams the columns there, and the
    // device, told the same place, waits for those and no others.
    PlayerData& record = *_netWorldData.PlayerData;
    // Both positions have to be zero for the player to count as new; a respawn point alone is
    // enough to keep the record untouched. The result is stored straight away, so the next join
    // finds a placed player.
    if (record.SpawnPosition == Vector3i() && record.RespawnPosition == Vector3i()) {
        record.SpawnPosition = record.RespawnPosition = world.WorldSpawnPosition;
        saves->Game().SetPlayerData(record, true, _playerId);
    }
    *_netWorldData.World = world;
    const NetRoot* root = NetworkServiceLocator::I().NetRoot();
    _netWorldData.CanWrite = root != nullptr && root->IsCanWrite(_playerId);
    // The body is made before the answer goes out, because InitDummyArgs reads the networked
    // object's position and the item in the body's hand. If no body could be made, nothing is
    // announced.
    InitPlayer();
    if (!_initialized) return;
    std::vector<ItemData> backpack = _netWorldData.PlayerData->InventoryItems;
    // Two messages describe the one join. The owner's device acts on RpcConnectPlayer and ignores
    // RpcInitDummy, while the other devices do the reverse. The backpack and armour travel as
    // lists of their own, and the receiver fills its record from those lists.
    SendReliableMessage(
        "RpcConnectPlayer", rpc::NetworkTarget::Client, Priority::High,
        {rpc::MakeArg(_netWorldData), rpc::MakeArg(std::move(backpack)), rpc::MakeArg(ArmorList())});
    SendReliableMessage("RpcInitDummy", rpc::NetworkTarget::Client, Priority::High, InitDummyArgs());
    // What lies in the world already is described to the newcomer.
    if (DropManagerBase* drops = services->DropManager()) drops->UpdateSyncVars(*this);
}

std::vector<ItemData> PlayerNetworkBehaviour::ArmorList() const {
    std::vector<ItemData> armor;
    if (_netWorldData.PlayerData) {
        for (const ItemData& slot : _netWorldData.PlayerData->ArmorItems) armor.push_back(slot);
    }
    // Brings the list to exactly one entry per slot: a short record is padded with empty slots,
    // and with no record at all every slot is empty.
    armor.resize(kArmorSlots, VoidItem());
    return armor;
}

rpc::NetArgs PlayerNetworkBehaviour::InitDummyArgs() const {
    ItemData inHand = VoidItem();
    glm::vec3 position = Object().GetTransform().Position();
    float yaw = Object().GetTransform().EulerAngles().y;
    if (const IPlayer* player = GamePlayer()) {
        if (const auto& held = player->ItemInHand()) inHand = DataMapper::Convert(*held);
    }
    // The order has to match the parameters of RpcInitDummy: join data, armour, item in hand,
    // position, yaw.
    return {rpc::MakeArg(_netWorldData), rpc::MakeArg(ArmorList()), rpc::MakeArg(inHand),
            rpc::MakeArg(DataMapper::Convert(position)), rpc::MakeArg(yaw)};
}

void PlayerNetworkBehaviour::CmdReady() {
    if (PlayerServer* player = ServerPlayer()) player->SetIsReady(true);
}

void PlayerNetworkBehaviour::CmdGetDummyInfo() {
    // Not joined yet: its own announcement reaches the asking device.
    if (!_initialized) return;
    SendReliableMessage("RpcInitDummy", rpc::NetworkTarget::Client, Priority::High, InitDummyArgs());
}

// --- The join, on a device ----------------------------------------------------------------------------

void PlayerNetworkBehaviour::RpcConnectPlayer(const NetLoadWorldData& data,
                                              const std::vector<ItemData>& backpack,
                                              const std::vector<ItemData>& armor) {
    // Once the first answer is accepted, the device waits for its map with `_initialized` still
    // false. The live subscription is what marks that stretch, so a second answer can't start the
    // join over.
    if (!IsLocalPlayer() || _initialized || _worldPregenerated.Connected()) return;
    if (!data.World || !data.PlayerData) {
        engine::LogWarning("RpcConnectPlayer without a world or player record");
        return;
    }
    // An answer that arrives after the world was left finds the menu's registry, which holds no world.
    IServiceLocator* services = Services();
    if (services == nullptr || services->World() == nullptr) return;
    _netWorldData = data;
    // The shared pointer in the message is replaced by a copy, as the record is changed just below
    // and the received one is const.
    _netWorldData.PlayerData = std::make_shared<PlayerData>(*data.PlayerData);
    PlayerData& record = *_netWorldData.PlayerData;
    // Falls back on the id this device set in OnStart when the record names none.
    _playerId = record.PlayerId.value_or(_playerId);
    record.InventoryItems = backpack;
    // All slots are emptied first and then filled from the message, so a list with fewer entries
    // than slots leaves the rest empty and any surplus entries are ignored.
    record.ArmorItems.assign(kArmorSlots, VoidItem());
    for (std::size_t i = 0; i < armor.size() && i < kArmorSlots; ++i) {
        if (armor[i].ItemId != ItemId::Void) record.ArmorItems[i] = armor[i];
    }
    GameData& game = services->GameData();
    // The world's data and the player's record are put in place before InitializeGenerator at the
    // end of this method, so that generation starts from the host's world. The listener is
    // attached before it as well, so the end of generation can't be missed.
    game.WorldData = *data.World;
    game.SetPlayerData(record, true, _playerId);
    if (EventManager* events = services->EventManager()) {
        _worldPregenerated =
            events->WorldPreGenerationFinished.Subscribe([this] { OnWorldPregeneratedClient(); });
    }
    services->InitializeGenerator();
}

void PlayerNetworkBehaviour::OnWorldPregeneratedClient() {
    InitPlayer();
}

void PlayerNetworkBehaviour::RpcInitDummy(const NetLoadWorldData& data, const std::vector<ItemData>& armor,
                                          const ItemData& inHand, const Vector3f& position, float yaw) {
    // The owner has a PlayerRemote instead. A device that already shows this player drops the
    // message too, which happens when another device asks through CmdGetDummyInfo and the answer
    // reaches all of them.
    if (IsLocalPlayer() || _initialized) return;
    if (!data.World || !data.PlayerData) {
        engine::LogWarning("RpcInitDummy without a world or player record");
        return;
    }
    // An answer that arrives after the world was left finds the menu's registry, which holds no world.
    IServiceLocator* services = Services();
    if (services == nullptr || services->World() == nullptr) return;
    _netWorldData = data;
    _netWorldData.PlayerData = std::make_shared<PlayerData>(*data.PlayerData);
    _playerId = _netWorldData.PlayerData->PlayerId.value_or(Connection().UserId);
    services->GameData().SetPlayerData(*_netWorldData.PlayerData, true, _playerId);
    InitDummyPlayer();
    PlayerDummy* dummy = DummyPlayer();
    if (dummy == nullptr) return;
    // The record's armour is emptied before the pieces are put on one by one, so the dummy wears
    // what the message lists and nothing left over from the record. A piece that can't be
    // converted into an item leaves its slot empty.
    dummy->PlayerData().ArmorItems.assign(kArmorSlots, VoidItem());
    for (std::size_t i = 0; i < armor.size() && i < kArmorSlots; ++i) {
        if (armor[i].ItemId == ItemId::Void) continue;
        if (ItemPtr piece = DataMapper::Convert(armor[i]))
            dummy->Armor().EquipArmor(piece.get(), ArmorEquip::kFromRecord, ArmorEquip::kNotSent);
    }
    dummy->TakeItemInHand(inHand.ItemId == ItemId::Void ? nullptr : DataMapper::Convert(inHand));
    // Where the host last saw the player, standing still.
    if (!IsPlace(position) || !std::isfinite(yaw)) {
        engine::LogWarning("RpcInitDummy: player {} told at no place a body can stand at", _playerId);
        return;
    }
    Object().GetTransform().SetPosition(DataMapper::Convert(position));
    Object().GetTransform().SetEulerAngles({0, yaw, 0});
    // From here the body follows the host's word as it follows every later one.
    RpcUpdateTransform(position, yaw, Vector3f::zero);
}

// --- Messages -----------------------------------------------------------------------------------------

void PlayerNetworkBehaviour::SendCommandReady() {
    SendReliableMessage("CmdReady", rpc::NetworkTarget::Server, Priority::High, {});
}

void PlayerNetworkBehaviour::SendCommandEat() {
    SendReliableMessage("CmdEat", rpc::NetworkTarget::Server, Priority::High, {});
}

void PlayerNetworkBehaviour::SendCommandSelectHotbarSlot(int slot) {
    SendReliableMessage("CmdSelectHotbarSlot", rpc::NetworkTarget::Server, Priority::High,
                        {rpc::MakeArg(static_cast<std::int32_t>(slot))});
}

void PlayerNetworkBehaviour::SendCmdResurect(const glm::vec3& trPos) {
    SendReliableMessage("CmdResurect", rpc::NetworkTarget::Server, Priority::Low,
                        {rpc::MakeArg(DataMapper::Convert(trPos))});
}

void PlayerNetworkBehaviour::SendCommandBuild(const NetBuildData& buildData, const NetUseData& useData) {
    BuildMessages::SendCommandBuild(*this, buildData, useData);
}

void PlayerNetworkBehaviour::SendCommandDig(const NetDigData& dig) {
    BuildMessages::SendCommandDig(*this, dig);
}

void PlayerNetworkBehaviour::SendBlueprint(const SendBlueprintData& blueprint) {
    SharedWorldMessages::SendBlueprint(*this, blueprint);
}

void PlayerNetworkBehaviour::BuildBlueprint(const BuildBlueprintData& build) {
    SharedWorldMessages::BuildBlueprint(*this, build);
}

void PlayerNetworkBehaviour::CmdEat() {
    PlayerServer* player = ServerPlayer();
    if (player == nullptr) return;
    if (!player->ItemInHand()) {
        engine::LogError("CmdEat: Item in hand is null!");
        return;
    }
    // Only food is eaten, whatever the device says it finished.
    if (!PlayerServer::IsFood(player->ItemInHand())) {
        engine::LogWarning("CmdEat: player {} holds nothing to eat", _playerId);
        return;
    }
    player->FinishEat();
}

void PlayerNetworkBehaviour::CmdSelectHotbarSlot(std::int32_t slot) {
    PlayerServer* player = ServerPlayer();
    if (player == nullptr) return;
    // A slot from the device picks one of the hotbar's, or nothing.
    if (!player->SelectHotbarSlot(slot))
        engine::LogWarning("CmdSelectHotbarSlot: player {} asked for slot {}", _playerId, slot);
}

void PlayerNetworkBehaviour::CmdResurect(const Vector3f& position) {
    PlayerServer* player = ServerPlayer();
    if (player == nullptr) return;
    if (!IsPlace(position)) {
        engine::LogWarning("CmdResurect refused for player {}: no place a body can stand at", _playerId);
        return;
    }
    // Only the dead come back; a living player is neither healed nor moved by it.
    const glm::vec3 at = DataMapper::Convert(position);
    // The host's body decides whether the player was dead. The devices hear of the return only
    // when this succeeds, so a refused command leaves no dummy revived on its own.
    if (!player->Resurrect(at)) {
        engine::LogWarning("CmdResurect: player {} is alive", _playerId);
        return;
    }
    SendReliableMessage("RpcResurect", rpc::NetworkTarget::Client, Priority::Low, {rpc::MakeArg(position)});
}

void PlayerNetworkBehaviour::SendWorldSizeChangeCommand(int previousSize, int currentSize) {
    SendReliableMessage("CmdWorldSizeChange", rpc::NetworkTarget::Server, Priority::High,
                        {rpc::MakeArg(ChangeWorldSizeData{previousSize, currentSize})});
}

void PlayerNetworkBehaviour::CmdWorldSizeChange(const ChangeWorldSizeData& change) {
    if (!IsServer()) return;
    // The device's wish is kept within what a host serves; the streamer follows the new window.
    const int size = ClampRenderDistance(change.CurrentSize);
    _netWorldData.Settings.RenderDistance = size;
    if (PlayerServer* player = ServerPlayer()) player->ChangeWorldSize(player->WorldSize(), size);
    // Natural spawning waits until the new window has loaded round every player.
    IServiceLocator* services = Services();
    if (SpawnManagerBase* spawner = services ? services->SpawnManager() : nullptr) spawner->OnWorldChanged();
}

void PlayerNetworkBehaviour::RpcResurect(const Vector3f& position) {
    // The owner's device moved its player itself.
    if (IsLocalPlayer() || DummyPlayer() == nullptr) return;
    // The two halves are independent: with a bad position the dummy still comes back to life, but
    // where it already stands.
    if (IsPlace(position)) {
        Object().GetTransform().SetPosition(DataMapper::Convert(position));
    } else {
        engine::LogWarning("RpcResurect: player {} told at no place a body can stand at", _playerId);
    }
    GamePlayer()->Resurrect(Object().GetTransform().Position());
}

void PlayerNetworkBehaviour::WakeUpDisconnectedPlayer() {
    IPlayer* player = GamePlayer();
    IServiceLocator* services = Services();
    vm::TileEntityManager* tiles = services ? services->TileEntityManager() : nullptr;
    if (player == nullptr || tiles == nullptr) return;
    // A player who leaves in bed leaves the host's night too.
    BedManager& beds = tiles->GetBedManager();
    const auto& sleeping = beds.GetSleepManager().SleepingPlayers();
    // Somebody who isn't in the sleepers' list is left alone, so leaving while awake sends no
    // cancellation. For a sleeper, the bed manager is updated first and the message follows.
    if (std::find(sleeping.begin(), sleeping.end(), player) != sleeping.end()) {
        beds.CancelSleep(player);
        CancelSleep();
    }
}

void PlayerNetworkBehaviour::SendBedRequest() {
    TileEntityMessages::SendBedRequest(*this);
}

void PlayerNetworkBehaviour::SendPutInBed(const Vector3i& bed, SleepingFail fail) {
    TileEntityMessages::SendPutInBed(*this, bed, fail);
}

void PlayerNetworkBehaviour::SendReadyToSleep(bool ready) {
    TileEntityMessages::SendReadyToSleep(*this, ready);
}

void PlayerNetworkBehaviour::SendFinishSleep() {
    TileEntityMessages::SendFinishSleep(*this);
}

void PlayerNetworkBehaviour::CancelSleep() {
    TileEntityMessages::CancelSleep(*this);
}

void PlayerNetworkBehaviour::SendCommandUse(const NetUseData& use) {
    BuildMessages::SendCommandUse(*this, use);
}

void PlayerNetworkBehaviour::SendWorldChanges(const NetWorldChanges& batch) {
    SharedWorldMessages::SendWorldChanges(*this, batch);
}

void PlayerNetworkBehaviour::SendRpcOpenChest(const Vector3i& pos, bool success,
                                              const std::vector<ItemPtr>& items) {
    TileEntityMessages::SendRpcOpenChest(*this, pos, success, items);
}

void PlayerNetworkBehaviour::SendRpcOpenFurnace(const Vector3i& pos, bool success,
                                                const FurnaceData& furnace) {
    TileEntityMessages::SendRpcOpenFurnace(*this, pos, success, furnace);
}

void PlayerNetworkBehaviour::SendRpcOpenCraftingTable(const Vector3i& pos) {
    TileEntityMessages::SendRpcOpenCraftingTable(*this, pos);
}

void PlayerNetworkBehaviour::SendCmdPutItemToChest(const Vector3i& pos, const Item& item, int count) {
    TileEntityMessages::SendCmdPutItemToChest(*this, pos, item, count);
}

void PlayerNetworkBehaviour::SendCmdGetItemOutOfChest(const Vector3i& pos, const Item& item, int count) {
    TileEntityMessages::SendCmdGetItemOutOfChest(*this, pos, item, count);
}

void PlayerNetworkBehaviour::SendCommandCloseChest(const Vector3i& pos) {
    TileEntityMessages::SendCommandCloseChest(*this, pos);
}

void PlayerNetworkBehaviour::SendCommandCloseFurnace(const Vector3i& pos) {
    TileEntityMessages::SendCommandCloseFurnace(*this, pos);
}

void PlayerNetworkBehaviour::SendCommandAddItemToFurnace(const Vector3i& pos, const Item& item, int count,
                                                         int slot) {
    TileEntityMessages::SendCommandAddItemToFurnace(*this, pos, item, count, slot);
}

void PlayerNetworkBehaviour::SendCommandTakeItemFromFurnace(const Vector3i& pos, int slot) {
    TileEntityMessages::SendCommandTakeItemFromFurnace(*this, pos, slot);
}

void PlayerNetworkBehaviour::SendSignText(const Vector3i& pos, const std::string& text) {
    TileEntityMessages::SendSignText(*this, pos, text);
}

void PlayerNetworkBehaviour::SendRpcChestAddItem(const Vector3i& pos, const Item& item, int backpackId,
                                                 bool addToHotbar) {
    TileEntityMessages::SendRpcChestAddItem(*this, pos, item, backpackId, addToHotbar);
}

void PlayerNetworkBehaviour::SendRpcChestRemoveItem(const Vector3i& pos, const Item& item, int count,
                                                    bool considedId, bool considerDecorId) {
    TileEntityMessages::SendRpcChestRemoveItem(*this, pos, item, count, considedId, considerDecorId);
}

void PlayerNetworkBehaviour::SendRpcItemInChestAdded(const Vector3i& pos, const Item& item) {
    TileEntityMessages::SendRpcItemInChestAdded(*this, pos, item);
}

void PlayerNetworkBehaviour::SendRpcItemInChestRemoved(const Vector3i& pos, const Item& item) {
    TileEntityMessages::SendRpcItemInChestRemoved(*this, pos, item);
}

void PlayerNetworkBehaviour::SendRpcItemInChestChanged(const Vector3i& pos, const Item& item) {
    TileEntityMessages::SendRpcItemInChestChanged(*this, pos, item);
}

void PlayerNetworkBehaviour::SendRpcTileEntityDestroyed(const Vector3i& pos, ItemId kind) {
    TileEntityMessages::SendRpcTileEntityDestroyed(*this, pos, kind);
}

void PlayerNetworkBehaviour::SendRpcFurnaceStateChange(const Vector3i& pos, const FurnaceData& furnace) {
    TileEntityMessages::SendRpcFurnaceStateChange(*this, pos, furnace);
}

void PlayerNetworkBehaviour::SendRpcUpdateFurnaceSlot(const Vector3i& pos, const ItemData& item, int slot) {
    TileEntityMessages::SendRpcUpdateFurnaceSlot(*this, pos, item, slot);
}

void PlayerNetworkBehaviour::SendRpcSignBuilt(const Chunk2i& chunkPos, const Vector3i& inChunkPos) {
    TileEntityMessages::SendRpcSignBuilt(*this, chunkPos, inChunkPos);
}

void PlayerNetworkBehaviour::SendRpcUpdateItemInItemFrame(const Vector3i& framePos, const ItemPtr& item) {
    TileEntityMessages::SendRpcUpdateItemInItemFrame(*this, framePos, item);
}

TileEntitySide PlayerNetworkBehaviour::TileSide() const {
    // Gathers what a tile entity message needs from this process. With no registry the defaults
    // come back, and the fields may be null even with one: there may be no world, or no body
    // because the join hasn't finished.
    TileEntitySide side;
    IServiceLocator* services = Services();
    if (services == nullptr) return side;
    side.Tiles = services->TileEntityManager();
    side.GameWorld = services->World();
    side.Creative = services->GameData().WorldData.GameType == GameType::Creative;
    side.Player = GamePlayer();
    return side;
}

void PlayerNetworkBehaviour::ChangePermissions(bool canWrite) {
    if (!IsServer()) return;
    if (PlayerServer* player = ServerPlayer()) player->SetCanWrite(canWrite);
    // Kept besides telling the body, because InitDummyArgs sends this data to devices that ask
    // later. A change made before the join completes is overwritten when OnWorldPregeneratedServer
    // reads the permission list.
    _netWorldData.CanWrite = canWrite;
    SendReliableMessage("RpcChangePermissions", rpc::NetworkTarget::Client, Priority::High,
                        {rpc::MakeArg(canWrite)});
}

void PlayerNetworkBehaviour::SendRpcEnableWeather(bool enable) {
    WorldEventMessages::SendRpcEnableWeather(*this, enable);
}

void PlayerNetworkBehaviour::SendRpcShowLighting(int type, const Vector3i& position) {
    WorldEventMessages::SendRpcShowLighting(*this, type, position);
}

void PlayerNetworkBehaviour::SendCommandGetWeatherStatus() {
    WorldEventMessages::SendCommandGetWeatherStatus(*this);
}

void PlayerNetworkBehaviour::SendCommandPlayExplosion(const ExplosionData& explosion) {
    WorldEventMessages::SendCommandPlayExplosion(*this, explosion);
}

void PlayerNetworkBehaviour::SendCommandChatMessage(const std::string& message) {
    ChatMessages::SendCommandChatMessage(*this, message);
}

void PlayerNetworkBehaviour::SendRpcSystemMessage(const rpc::NetObjects& prms, std::uint8_t messageType) {
    ChatMessages::SendRpcSystemMessage(*this, prms, static_cast<ServerMessageType>(messageType));
}

void PlayerNetworkBehaviour::SendRpcAlert(const std::string& element) {
    ChatMessages::SendRpcAlert(*this, element);
}

void PlayerNetworkBehaviour::StoreNickName(const std::string& nickName) {
    // Stored on the host too, so that a device asking about this player later gets the new name
    // even though the host's body goes on with the old one.
    _netWorldData.Settings.NickName = nickName;
    // The host's own simulation keeps the name it joined with.
    if (IsServer()) return;
    if (_player) _player->SetNickname(nickName);
}

void PlayerNetworkBehaviour::RpcChangePermissions(bool canWrite) {
    if (IsServer()) return;
    // On the owner's device this may arrive while the map is still being generated. The stored
    // value is then the one InitLocalPlayer hands to the body.
    _netWorldData.CanWrite = canWrite;
    if (PlayerRemote* own = RemotePlayer()) own->SetCanWrite(canWrite);
    if (PlayerDummy* dummy = DummyPlayer()) dummy->SetCanWrite(canWrite);
}

// --- Chunks ---------------------------------------------------------------------------------------------

void PlayerNetworkBehaviour::SendChunk(const Chunk2i& pos,
                                       std::shared_ptr<const std::vector<std::uint8_t>> bytes) {
    // A null buffer sends nothing. The shared pointer is taken by value, so the bytes last at
    // least until this call returns.
    if (bytes) ChunkTransfer::SendChunk(*this, pos, *bytes);
}

void PlayerNetworkBehaviour::SendDestroyChunk(const Vector2i& pos) {
    ChunkTransfer::SendDestroyChunk(*this, pos);
}

void PlayerNetworkBehaviour::RpcBuildChunk(rpc::NetChunkData record) {
    ChunkTransfer::OnChunkRecord(*this, std::move(record));
}

void PlayerNetworkBehaviour::RpcDestroyChunk(const Vector2i& pos) {
    ChunkTransfer::OnDestroyChunk(*this, pos);
}

void PlayerNetworkBehaviour::DisconnectPlayer() {
    rpc::OrvikNetworkBehaviour::DisconnectPlayer();
}

// --- Movement, animation and statistics ---------------------------------------------------------------

void PlayerNetworkBehaviour::OnFrame() {
    // A dummy is this object's child: it is drawn where it was, not where the jump of its parent to the
    // last position received would put it, and glides on from there.
    PlayerDummy* dummy = DummyPlayer();
    // Has to be read before UpdateNetworkMovement moves the parent. If the dummy is drawn at x =
    // 10 and the last position received is 13, the parent jumps to 13 and takes its child along;
    // FollowNetwork is given the 10, and can glide on from there.
    const glm::vec3 shownAt = dummy ? dummy->Position() : glm::vec3(0);
    UpdateNetworkMovement();
    if (dummy) dummy->FollowNetwork(shownAt, GetStage().Time().delta);
    FrameItems();
    if (IsLocalPlayer()) {
        PlayerRemote* player = RemotePlayer();
        // The avatar is made with the player's body; its states go to the host from then on.
        if (!_animationStates.Connected() && player != nullptr && player->Avatar() != nullptr) {
            _animationStates = player->Avatar()->OnAnimationStatesChanged.Subscribe(
                [this](AnimState body, AnimState hand) { OnAnimationStatesChanged(body, hand); });
        }
        // The flag is cleared before the values are read. A statistic that arrives during the push
        // sets it again and is pushed on the next frame; clearing it afterwards could lose that
        // one.
        if (_statsReceived.exchange(false)) PushStatsToPlayer();
        SendCommandUpdateTransform();
    }
}

void PlayerNetworkBehaviour::SendCommandUpdateTransform() {
    PlayerRemote* player = RemotePlayer();
    // Not while the player still settles at its spawn.
    if (!IsLocalPlayer() || player == nullptr || !player->IsSpawned()) return;
    const glm::vec3 position = player->Position();
    // Sent every frame and without a guarantee of arrival, as a lost position is replaced by the
    // next one.
    SendUnreliableMessage("CmdUpdateTransform", rpc::NetworkTarget::Server, Priority::High,
                          {rpc::MakeArg(DataMapper::Convert(position)), rpc::MakeArg(player->Yaw()),
                           rpc::MakeArg(SyncTransform::GetVelocity())});
    // Where the host and the others are told this player stands.
    DrawHelper::DrawBox(position, DebugBoxColors::Yellow, true, 0.25f, 0.25f, 0.25f, 0);
}

void PlayerNetworkBehaviour::StoreNetTransform(const Vector3f& position, float yaw,
                                               const Vector3f& velocity) {
    // Only stores. The object itself is moved by UpdateNetworkMovement in the next frame, so
    // several messages between two frames cost one move and the last of them wins.
    _netPosition = DataMapper::Convert(position);
    _netRotation = yaw;
    _netVelocity = DataMapper::Convert(velocity);
    _netReceived = true;
}

void PlayerNetworkBehaviour::CmdUpdateTransform(Vector3f position, float yaw, Vector3f velocity) {
    if (!IsServer()) return;
    // A refused message leaves the last good position in force, and nothing of it is passed on to
    // the devices.
    if (!IsPlace(position) || !std::isfinite(yaw) || !IsFinite(velocity)) {
        engine::LogWarning("CmdUpdateTransform refused for player {}: no place a body can stand at",
                           Connection().UserId);
        return;
    }
    StoreNetTransform(position, yaw, velocity);
    // Tells the host's body that its place now comes from the device. Before this first accepted
    // report it stands where InitServerPlayer put it from the record.
    if (PlayerServer* player = ServerPlayer()) player->SetPlacedByDevice(true);
    // The batch keeps the newest of these per player, so the devices hear at most one a batch.
    SendUnreliableMessage("RpcUpdateTransform", rpc::NetworkTarget::Client, Priority::High,
                          {rpc::MakeArg(position), rpc::MakeArg(_netRotation), rpc::MakeArg(velocity)});
}

void PlayerNetworkBehaviour::RpcUpdateTransform(Vector3f position, float yaw, Vector3f velocity) {
    if (IsServer() || IsLocalPlayer()) return;
    if (!IsPlace(position) || !std::isfinite(yaw) || !IsFinite(velocity)) {
        engine::LogWarning("RpcUpdateTransform: player {} told at no place a body can stand at",
                           Connection().UserId);
        return;
    }
    StoreNetTransform(position, yaw, velocity);
    // The message may come before the dummy has been made. The position is stored all the same and
    // the networked object follows it; RpcInitDummy then repeats the call for the new body.
    if (IPlayer* player = GamePlayer()) player->SetNetPosition(_netPosition, _netVelocity);
}

void PlayerNetworkBehaviour::UpdateNetworkMovement() {
    // Until a first position has come in, the stored one means nothing, and applying it would move
    // the object away from where the join placed it.
    if (!_netReceived || IsLocalPlayer()) return;
    engine::Transform& transform = Object().GetTransform();
    transform.SetPosition(_netPosition);
    const glm::vec3 angles = transform.EulerAngles();
    // Only the yaw travels over the network, so the other two angles are written back unchanged.
    transform.SetEulerAngles({angles.x, _netRotation, angles.z});
}

void PlayerNetworkBehaviour::SendCommandAnimationStates(AnimState body, AnimState hand) {
    SendReliableMessage("CmdSetAnimationStates", rpc::NetworkTarget::Server, Priority::High,
                        {rpc::MakeArg(body), rpc::MakeArg(hand)});
}

void PlayerNetworkBehaviour::CmdSetAnimationStates(AnimState body, AnimState hand) {
    if (!IsServer()) return;
    // A number that names no known state has an empty name. It is stopped here, on the host, so
    // the dummies on the other devices aren't asked to play it.
    if (ToString(body).empty() || ToString(hand).empty()) {
        engine::LogWarning("CmdSetAnimationStates refused for player {}: a state the avatar has not",
                           Connection().UserId);
        return;
    }
    SendReliableMessage("RpcSetAnimationStates", rpc::NetworkTarget::Client, Priority::High,
                        {rpc::MakeArg(body), rpc::MakeArg(hand)});
}

void PlayerNetworkBehaviour::RpcSetAnimationStates(AnimState body, AnimState hand) {
    if (IsServer() || IsLocalPlayer()) return;
    if (PlayerDummy* dummy = DummyPlayer()) dummy->SetAnimationStates(body, hand);
}

void PlayerNetworkBehaviour::SubscribeOnStats() {
    PlayerServer* player = ServerPlayer();
    if (player == nullptr) return;
    // Clears earlier hooks first, so calling this twice doesn't leave two handlers for each
    // change.
    UnsubscribeFromStats();
    PlayerStats& stats = player->PlayerStats();
    _statHooks.push_back(stats.OnHealthChange.Subscribe([this](int v, int max) { OnHealthChange(v, max); }));
    _statHooks.push_back(stats.OnHungerChange.Subscribe([this](int v, int max) { OnHungerChange(v, max); }));
    _statHooks.push_back(stats.OnArmorChange.Subscribe([this](int v, int max) { OnArmorChange(v, max); }));
    _statHooks.push_back(stats.OnOxygenChange.Subscribe([this](int v, int max) { OnOxygenChange(v, max); }));
    _statHooks.push_back(
        stats.OnExperienceChange.Subscribe([this](float in, float next) { OnExperienceChange(in, next); }));
    // The events tell of changes only, so the starting values are copied by hand. Without this the
    // owner would see a statistic for the first time when it next changed.
    SetHealth(stats.Health());
    SetHunger(stats.Hunger());
    SetArmor(stats.Armor());
    SetOxygen(stats.Oxygen());
    SetExp(stats.TotalExperience());
}

void PlayerNetworkBehaviour::UnsubscribeFromStats() {
    // Dropping the handles is what ends the subscriptions; they capture `this`, so OnDestroy has
    // to call this before the object goes.
    _statHooks.clear();
}

void PlayerNetworkBehaviour::OnHealthChange(int health, int) {
    SetHealth(health);
}

void PlayerNetworkBehaviour::OnHungerChange(int hunger, int) {
    SetHunger(hunger);
}

void PlayerNetworkBehaviour::OnArmorChange(int armor, int) {
    SetArmor(armor);
}

void PlayerNetworkBehaviour::OnOxygenChange(int oxygen, int) {
    SetOxygen(oxygen);
}

void PlayerNetworkBehaviour::OnExperienceChange(float, float) {
    // The event's two numbers are not the total, which is what the synchronised value holds, so
    // the total is read from the body's statistics instead.
    if (PlayerServer* player = ServerPlayer()) SetExp(player->PlayerStats().TotalExperience());
}

void PlayerNetworkBehaviour::StoreStat(std::atomic<std::int32_t>& stat, std::int32_t value) {
    // The value is written before the flag is raised, so a frame that sees the flag also reads the
    // new value. On the host there is nothing to show, and it stops at storing.
    stat = value;
    if (!IsServer()) OnPlayerStatsReceived();
}

void PlayerNetworkBehaviour::OnPlayerStatsReceived() {
    // Dummies keep the values and show nothing of them.
    if (IsLocalPlayer()) _statsReceived = true;
}

void PlayerNetworkBehaviour::PushStatsToPlayer() {
    // Statistics that come before the player exists are dropped; the next change brings them all.
    if (PlayerRemote* player = RemotePlayer())
        player->PlayerStats().ReceiveStatsFromNetwork(Health(), Hunger(), Armor(), Oxygen(), Exp());
}

}  // namespace vm
