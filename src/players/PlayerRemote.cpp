/*
 * Connects the local player of a hosted game to the host. The constructor and Init subscribe to
 * what the inherited player does (taps, digs, hotbar and armour changes, blueprint placement) and
 * turn each into a network message, looking up the sender at the moment of the event. Other
 * overrides send requests in place of a local change. Each frame, after the base class has run,
 * OnFrame checks whether the player has settled at its spawn, and reports it ready once.
 */
#include "players/PlayerRemote.h"

#include "core/helpers/Conversions.h"
#include "core/services/PlayerNotices.h"
#include "core/services/ServiceLocator.h"
#include "core/settings/GameSettings.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "gameplay/building/Blueprint.h"
#include "gameplay/building/BuildManager.h"
#include "gameplay/items/DataMapper.h"
#include "gameplay/items/Item.h"
#include "net/multiplayer/INetworkBehaviour.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "online/JavaAdapterClient.h"
#include "persistence/GZipHelper.h"
#include "persistence/world/GameData.h"
#include "players/control/SyncTransform.h"
#include "players/view/NickNameViewer.h"
#include "world/World.h"

#include <glm/geometric.hpp>

namespace vm {

namespace {
/// The name tag's height over the body's centre: just over the head.
constexpr float kRemoteNameAboveCentre = 1.3f;
constexpr int kFirstPersonCamType = 0;

/// The device's own networked player while a multiplayer game runs: it sends to the host.
INetworkBehaviour* LocalNetworkPlayer() {
    // Null outside multiplayer or before the networked player exists. Callers ask at every event
    // and drop the message on null, so they never hold a pointer to a player that has gone.
    NetworkServiceLocatorInstance& network = NetworkServiceLocator::I();
    return network.IsMultiplayer() ? network.LocalPlayer() : nullptr;
}
}  // namespace

PlayerRemote::PlayerRemote(World& world, GameSettings* settings, const vm::PlayerData& record)
    : PlayerClient(world, settings, record) {
    SetCanWrite(false);  // the host grants the right with the join
    // The blueprints placed here are the host's to build: this player sends them.
    _hostBuild = Blueprint::HostBuildRequested.Subscribe(
        [this](const Blueprint& blueprint, const Vector3i& start, bool instant, BlueprintRotation rotation) {
            // The event passes `instant` before `rotation`, while the method takes them the other
            // way round. The result is not needed here.
            BuildsOnHost(blueprint, start, rotation, instant);
        });
}

void PlayerRemote::Init(const std::string& id, const std::string& nickName, int gender, bool canWrite) {
    _id = id;
    SetNickname(nickName);
    _gender = gender;
    SetCanWrite(canWrite);
    PlayerData().PlayerId = id;
    // Taps and digs are shown here at once and repeated by the host, whose outcome comes back to all.
    Builder().SetTapReporter([](const TapReport& tap) {
        INetworkBehaviour* player = LocalNetworkPlayer();
        if (player == nullptr) return;
        NetBuildData build;
        build.Hit = DataMapper::Convert(tap.Hit);
        build.LookDirection = tap.Look;
        build.OppositeDirection = tap.Opposite;
        build.ItemId = tap.Held.Id;
        build.DecorId = tap.Held.DecorId;
        build.IsBlock = tap.Held.IsBlock;
        NetUseData use;
        // One command carries both parts. The use part keeps its default values when the tap used
        // nothing, and otherwise takes its normal from the hit already converted for the build
        // part.
        if (tap.Used) {
            use.BlockWorldPos = tap.Hit.Cell;
            use.Normal = build.Hit.Normal;
        }
        player->SendCommandBuild(build, use);
    });
    // Only the cell is sent, not the block that was there. The tool is described by type and
    // material, read from the hand when the event fires.
    _dug = Builder().Dug.Subscribe([this](const Vector3i& cell, const BlockData&) {
        NetworkTransport* transport = NetworkServiceLocator::I().Transport();
        if (transport == nullptr) return;
        NetDigData dig;
        dig.WorldBlockPos = cell;
        // An empty hand leaves the tool, weapon and material fields at their defaults.
        if (const ItemPtr& held = ItemInHand()) {
            dig.ToolType = held->ItemProperties().Tool().ToolType;
            dig.WeaponType = held->ItemProperties().Weapon().WeaponType;
            dig.ItemMaterial = Utils::GetItemMaterial(*held);
        }
        transport->SendDigToBuildManager(dig);
    });
    // Slots the player points at stacks, and armour put on or taken off, are repeated by the host.
    _itemReports.clear();
    _itemReports.push_back(Hotbar().SlotSetToSend.Subscribe([](const ItemPtr& item, int slot) {
        if (INetworkBehaviour* player = LocalNetworkPlayer()) player->SendSetItemInHotbar(*item, slot);
    }));
    _itemReports.push_back(Hotbar().SlotRemovedToSend.Subscribe([](const ItemPtr& item, int slot) {
        if (INetworkBehaviour* player = LocalNetworkPlayer()) player->SendRemoveItemInHotbar(*item, slot);
    }));
    _itemReports.push_back(Armor().OnArmorEquip.Subscribe(
        [](const ItemPtr& removed, const ItemPtr& equipped, bool fromSave, bool send) {
            // Armour put on while a save is being restored is not a player's action, so it is not
            // sent, and neither is a change whose raiser asked for silence.
            if (!send || fromSave) return;
            if (INetworkBehaviour* player = LocalNetworkPlayer())
                player->SendCommandSetArmor(removed.get(), equipped.get());
        }));
    // The label must be made before the camera type is applied, because OnCamTypeChanged does
    // nothing without one.
    MakeNickNameLabel();
    if (GameSettings* settings = _settings) {
        // Applies the present view at once; the subscription reports only later changes.
        OnCamTypeChanged(settings->CamType());
        _camTypeChanged =
            settings->OnCamTypeChange.Subscribe([this](int camType) { OnCamTypeChanged(camType); });
    }
    _renamed = NicknameChanged.Subscribe([this](const std::string& name) {
        if (_nickNameViewer) _nickNameViewer->Init(name.empty() ? _id : name);
    });
    // Raised last, so that listeners find the reporters, the label and the identity in place.
    RaiseOnPlayerInited();
}

void PlayerRemote::SelectItemInCreativeBackpack(const Item* item) {
    if (NetworkTransport* transport = NetworkServiceLocator::I().Transport())
        transport->SendSetItemInBackpack(item);
}

void PlayerRemote::ReloadWorld(int worldId) {
    LeaveForOnlineWorld(worldId, "From multiplayer");
}

void PlayerRemote::OnHoldHotbarFinished(const ItemPtr& item, float holdTime) {
    // The item is dereferenced for the message, so a hold on an empty slot has to end here.
    if (!item) return;
    if (NetworkTransport* transport = NetworkServiceLocator::I().Transport())
        transport->SendHotbarHoldFinished(*item, holdTime);
}

void PlayerRemote::MakeNickNameLabel() {
    // Where nothing is drawn there is no label, and its users test for null. A second call keeps
    // the first label. Whether it shows is left to OnCamTypeChanged.
    if (_nickNameViewer != nullptr || GetStage().GetEngine() == nullptr) return;
    engine::SceneObject& tag = GetStage().CreateObject("NickName", &Object());
    tag.GetTransform().SetLocalPosition({0, kRemoteNameAboveCentre, 0});
    tag.SetLayer(static_cast<int>(LayerType::Player));
    _nickNameViewer = &tag.AddComponent<NickNameViewer>();
    _nickNameViewer->Init(Nickname().empty() ? _id : Nickname());
}

void PlayerRemote::OnCamTypeChanged(int camType) {
    if (_nickNameViewer) _nickNameViewer->Show(camType != kFirstPersonCamType);
}

bool PlayerRemote::IsCanWrite() const {
    // Nothing is asked when the right is held, when it was asked for already, or while the world
    // is not built. Each path returns the present right: asking does not grant it, and a later
    // grant shows in a later call.
    if (_isCanWrite || _permissionRequsted || !GetWorld().WorldBuilded()) return _isCanWrite;
    // Only the online service hands out the right; a local-network host gives it at the join.
    NetworkServiceLocatorInstance& network = NetworkServiceLocator::I();
    const NetRoot* root = network.NetRoot();
    if (root == nullptr || !root->IsOrlo()) return _isCanWrite;
    // Set before the dialog and the request, so that further calls end at the first test and the
    // player is not shown the dialog on every attempt. The member is mutable because this query is
    // const.
    _permissionRequsted = true;
    IServiceLocator* services = ServiceLocator::Instance();
    if (services == nullptr) return _isCanWrite;
    ShowDialogText("RequestWritePermission");
    network.JavaAdapterClient().SendRequestPermission(services->GameData().WorldData.WorldId, false,
                                                      AccessMode::Write);
    return _isCanWrite;
}

bool PlayerRemote::BuildsOnHost(const Blueprint& blueprint, const Vector3i& start, BlueprintRotation rotation,
                                bool instant) {
    INetworkBehaviour* network = NetworkServiceLocator::I().LocalPlayer();
    IServiceLocator* services = ServiceLocator::Instance();
    BlueprintCache* cache = services ? services->Blueprints() : nullptr;
    if (network == nullptr) return true;  // nothing is built here without the host
    // The same id goes into both messages below, which is how the build request refers to the
    // blueprint's content.
    const std::string id = blueprint.NetworkId(_id);
    // The host has the built-in ones; a blueprint of this player's goes over once.
    if (blueprint.IsUser() && cache != nullptr && !cache->IsSent(blueprint.Name())) {
        // Marked by name, so placing the same blueprint three times sends its content once and
        // three build requests.
        cache->AddSended(blueprint.Name());
        // The content goes out ahead of the build request that names it, so the host is not asked
        // to build something it was never sent.
        network->SendBlueprint({id, GZipHelper::Compress(blueprint.Save())});
    }
    network->BuildBlueprint({id, start, instant, static_cast<std::uint8_t>(rotation)});
    return true;
}

void PlayerRemote::OnFrame() {
    PlayerClient::OnFrame();
    // Stands before the early return because it has to go on every frame, also after the ready
    // message.
    SyncTransform::UpdateVelocity();
    if (_readySent || WorldLeft()) return;
    // Standing still on its spawn column: the host may count this player in.
    const glm::vec3 now = Position();
    // Compares with the previous frame: a fall from y = 64.5 to 64.4 is movement, while a shift of
    // 0.0005 counts as standing still. The first frame compares with the zero vector, so a spawn
    // away from the origin needs at least two frames.
    const bool still = glm::distance(now, _lastPosition) < 0.001f;
    // Stored before the spawn test, so that frames spent waiting for the spawn also keep the
    // comparison one frame old.
    _lastPosition = now;
    if (!IsSpawned() || !still) return;
    _readySent = true;
    if (NetworkTransport* transport = NetworkServiceLocator::I().Transport()) transport->SendPlayerReady();
}

}  // namespace vm
