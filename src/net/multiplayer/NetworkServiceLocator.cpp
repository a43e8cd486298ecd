#include "net/multiplayer/NetworkServiceLocator.h"

#include "core/log/LogUtility.h"
#include "core/services/ServiceLocator.h"
#include "engine/base/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "net/multiplayer/TickNetworkBehaviour.h"
#include "persistence/PathHelper.h"
#include "persistence/world/GameData.h"
#include "persistence/world/WorldSerializer.h"
#include "ui/dialogs/DialogMessageHandler.h"
#include "ui/menu/LoadingScreen.h"

#include <filesystem>
#include "online/JavaAdapterClient.h"
#include "online/JavaPlayerData.h"
#include "online/ProtectedStore.h"

#include <stdexcept>

namespace vm {
namespace {

std::unique_ptr<NetworkServiceLocator>& Current() {
    static std::unique_ptr<NetworkServiceLocator> locator;
    return locator;
}

}  // namespace

NetworkServiceLocator& NetworkServiceLocator::I() {
    auto& locator = Current();
    if (!locator) locator = std::make_unique<NetworkServiceLocator>();
    return *locator;
}

void NetworkServiceLocator::ResetForTest() {
    Current() = std::make_unique<NetworkServiceLocator>();
}

INetworkRole& NetworkRole() {
    return NetworkServiceLocator::I();
}

std::optional<std::int64_t> NetworkServiceLocator::HostTick() const {
    if (_serverTick == nullptr) return std::nullopt;
    return _serverTick->Tick();
}

void NetworkServiceLocator::TickRelayStarted(engine::Stage& stage) {
    if (IsServer() || IsMultiplayer()) return;
    stage.CreateObject("TickNetworkBehaviour").AddComponent<TickNetworkBehaviour>(false);
}

NetworkServiceLocator::NetworkServiceLocator()
    : _javaAdapterClient(std::make_unique<vm::JavaAdapterClient>()) {
    _playerRemoved = _playerManager.OnPlayerRemoved.Subscribe(
        [this](const NetPlayer& record) { OnPlayerRemoved(record); });
}

void NetworkServiceLocator::OnPlayerRemoved(const NetPlayer& record) {
    if (!IsMultiplayer() || !IsClient()) return;
    if (record.Id != OwnPlayerId()) return;
    GameInProgress = false;
    auto* services = ServiceLocator::Instance();
    if (!services || services->IsExitInProgress()) return;
    // With its local player in the world, the player is told by the disconnect panel of the HUD;
    // while the world is still loading there is nothing to show, so the game goes back to the menu.
    if (record.Player) return;
    engine::Stage& stage = services->GetStage();
    services->UnloadComponentsWithoutSave(false, [&stage] { stage.LoadScene("menu"); });
}
NetworkServiceLocator::~NetworkServiceLocator() = default;

void NetworkServiceLocator::InitIdentity(engine::SettingsStore& settings,
                                         const std::filesystem::path& dataFolder) {
    _javaPlayerData.reset();
    _credentials = std::make_unique<ProtectedStore>(dataFolder / "credentials");
    _javaPlayerData = std::make_unique<vm::JavaPlayerData>(settings, *_credentials);
}

void NetworkServiceLocator::InitTransport(std::unique_ptr<NetworkTransport> transport) {
    _transport = std::move(transport);
    // A multiplayer game's event log writes failures at once.
    LogUtility::Instance().SetMultiplayer(IsMultiplayer());
}

bool NetworkServiceLocator::CreateWorld(const GameData& data, bool isMultiplayer) {
    InitTransport(std::make_unique<NetworkTransport>(isMultiplayer));
    auto* services = ServiceLocator::Instance();
    if (!services) return false;
    if (isMultiplayer) {
        Unload();
        if (auto* dialog = services->DialogMessageHandler()) dialog->ShowElement("NotConnectedMessage");
        if (auto* loading = services->LoadingScreen()) loading->Hide();
        return false;
    }
    try {
        const auto folder = PathHelper::WorldPath(data.WorldData.WorldName, -1, false);
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        WorldSerializer writer;
        if (FileWriteResult written = writer.Serialize(folder, data, std::nullopt); !written) {
            engine::LogError("NetworkServiceLocator: the new world's header could not be written: {}",
                             written.error);
        }
    } catch (const std::exception& e) {
        engine::LogError("NetworkServiceLocator: the new world cannot be saved: {}", e.what());
    }
    services->GameData() = data;
    services->GetStage().LoadScene("world");
    return true;
}

bool NetworkServiceLocator::LoadWorld(const WorldData& /*world*/) {
    InitTransport(std::make_unique<NetworkTransport>(true));
    Unload();
    auto* services = ServiceLocator::Instance();
    if (!services) return false;
    if (auto* dialog = services->DialogMessageHandler()) dialog->ShowElement("NotConnectedMessage");
    if (auto* loading = services->LoadingScreen()) loading->Hide();
    return false;
}

void NetworkServiceLocator::Unload() {
    _transport.reset();
    LogUtility::Instance().SetMultiplayer(false);
}

void NetworkServiceLocator::DropIdentity() {
    _javaPlayerData.reset();
    _credentials.reset();
}

std::string NetworkServiceLocator::OwnPlayerId() {
    if (_netRoot && _netRoot->IsOrlo())
        return _javaPlayerData ? _javaPlayerData->PlayerPublicKey() : std::string();
    return _netRoot ? _netRoot->UserId() : std::string();
}

void NetworkServiceLocator::SetNetRoot(NetRootSettings settings) {
    if (_netRoot) throw std::logic_error("Root is already set!");
    _netRoot = std::make_unique<NetRoot>(std::move(settings));
}

}  // namespace vm
