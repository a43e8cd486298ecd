#include "ui/worlds/MultiplayerWorldWindow.h"

#include "core/services/ServiceLocator.h"
#include "engine/ui/Element.h"
#include "engine/ui/Scroll.h"
#include "net/lan/JavaClient.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "online/JavaAdapterClient.h"
#include "ui/menu/LoadingScreen.h"
#include "ui/menu/MenuParts.h"
#include "ui/worlds/AddWorldWindow.h"

namespace vm {

MultiplayerWorldWindow::MultiplayerWorldWindow(engine::ui::Element* root, JavaClient* lan)
    : WorldWindowBase(root, nullptr), _lan(lan) {
    if (_lan)
        _found = _lan->OnWorldsFind.Subscribe(
            [this](const std::vector<InitWorldData>& worlds) { OnWorldsFound(worlds); });
    _onlineFound = NetworkServiceLocator::I().JavaAdapterClient().OnAllWorldsFind.Subscribe(
        [this](const std::vector<InitWorldData>& worlds) {
            if (NetworkServiceLocator::I().IsOnlineClient()) OnWorldsFound(worlds);
        });
}

void MultiplayerWorldWindow::Show(GameTypeFilter filter) {
    WorldWindowBase::Show();
    _filter = filter;
    Clear(_worldBanerViews);
    Worlds.clear();
    if (_lan && _lan->IsConnected()) _lan->SendWorldRequest();
    vm::JavaAdapterClient& online = NetworkServiceLocator::I().JavaAdapterClient();
    if (NetworkServiceLocator::I().IsOnlineClient() && online.IsConnected()) online.SendWorldRequest();
    ShowState();
}

void MultiplayerWorldWindow::ShowState() {
    // A device that plays on a local-network host lists that host's worlds, one that plays through the
    // online service the player's worlds there; a single-player game reaches neither.
    const bool lan = NetworkServiceLocator::I().IsLanClient();
    const bool online = NetworkServiceLocator::I().IsOnlineClient();
    const bool connected = (lan && _lan && _lan->IsConnected()) ||
                           (online && NetworkServiceLocator::I().JavaAdapterClient().IsConnected());
    if (engine::ui::Element* offline = Root() ? Root()->Find("Offline") : nullptr)
        offline->SetActive(!lan && !connected);
    if (engine::ui::Element* host = Root() ? Root()->Find("HostOffline") : nullptr)
        host->SetActive(lan && !connected);
    if (engine::ui::Element* empty = Root() ? Root()->Find("Empty") : nullptr)
        empty->SetActive(lan && connected && _worldBanerViews.empty());
    if (engine::ui::Element* empty = Root() ? Root()->Find("EmptyOnline") : nullptr)
        empty->SetActive(online && connected && _worldBanerViews.empty());
}

void MultiplayerWorldWindow::OnWorldsFound(const std::vector<InitWorldData>& worlds) {
    if (!IsOpen()) return;
    Clear(_worldBanerViews);
    Worlds.clear();
    for (const InitWorldData& record : worlds) {
        GameData data = AddWorldWindow::ToGameData(record);
        const GameType type = data.WorldData.GameType;
        if ((_filter == GameTypeFilter::Survival && type != GameType::Survival) ||
            (_filter == GameTypeFilter::Creative && type != GameType::Creative))
            continue;
        Worlds.push_back(data);
    }
    ShowWorlds(Worlds);
    if (auto* scroll = FindPart<engine::ui::ScrollRect>(Root(), "Worlds"))
        scroll->SetVerticalNormalizedPosition(1);
    ShowState();
}

WorldBanerView* MultiplayerWorldWindow::InitBanner(const GameData& data) {
    WorldBanerView* row = WorldWindowBase::InitBanner(data);
    if (!row) return nullptr;
    row->DisableEditButton();
    row->HookList([this](const GameData& world) { OnWorldClicked(world); }, [](const GameData&) {});
    if (auto it = _worldBanerViews.find(data.WorldData.WorldName); it != _worldBanerViews.end())
        _pool.Put(it->second);
    _worldBanerViews[data.WorldData.WorldName] = row;
    return row;
}

void MultiplayerWorldWindow::OnWorldClicked(const GameData& data) {
    ServiceLocatorInstance* services = ServiceLocator::Instance();
    if (!services) return;
    const GameData chosen = data;  // the row may be reused before this returns
    if (ILoadingScreen* loading = services->LoadingScreen()) loading->Show(1, "", true, false);
    services->GameData() = chosen;
    NetworkServiceLocator::I().LoadWorld(chosen.WorldData);
}

}  // namespace vm
