#include "ui/menu/PlayWindow.h"

#include "core/services/ServiceLocator.h"
#include "engine/ui/Element.h"
#include "engine/ui/Graphics.h"
#include "net/NetworkServiceLocator.h"
#include "persistence/world/GameData.h"
#include "persistence/world/WorldHelper.h"
#include "ui/dialogs/DialogMessageHandler.h"
#include "ui/menu/LoadingScreen.h"

namespace vm {

PlayWindow::PlayWindow(engine::ui::Element* root) : BaseWindow(root) {
    if (!root) return;
    Wire(root->Find("SettingsButton"), [this] { SettingsClicked.Raise(); });
    Wire(root->Find("LanguageButton"), [this] { LanguageButtonClicked.Raise(); });
    Wire(root->Find("SingleplayerContainer/SurvivalColumn/SurvivalSingleplayerButton"),
         [this] { PlaySingleplayer(GameType::Survival); });
    Wire(root->Find("SingleplayerContainer/CreativeColumn/CreativeSingleplayerButton"),
         [this] { PlaySingleplayer(GameType::Creative); });
    Wire(root->Find("SingleplayerContainer/SurvivalColumn/SurvivalSingleplayerSettingsButton"),
         [this] { GameTypeSettingsClicked.Raise(GameTypeFilter::Survival, false, false); });
    Wire(root->Find("SingleplayerContainer/CreativeColumn/CreativeSingleplayerSettingsButton"),
         [this] { GameTypeSettingsClicked.Raise(GameTypeFilter::Creative, false, false); });
    Wire(root->Find("MultiplayerButton"), [this] { ShowNotConnected(); });
}

void PlayWindow::PlaySingleplayer(GameType gameType) {
    ServiceLocatorInstance* services = ServiceLocator::Instance();
    if (!services) return;
    if (ILoadingScreen* loading = services->LoadingScreen()) loading->Show(1, "", false, false);
    std::vector<GameData> worlds =
        WorldHelper::GetSavedWorlds(gameType == GameType::Survival, gameType == GameType::Creative, false);
    if (worlds.empty()) {
        GameData& fresh = services->GameData();
        fresh = GameData{};
        WorldHelper::CreateRandomWorld(fresh, gameType, false);
        NetworkServiceLocator::I().CreateWorld(fresh, false);
        return;
    }
    WorldHelper::SortWorldsByLastPlayedTime(worlds);
    EnterSavedWorld(worlds.front().WorldData.WorldName);
}

void PlayWindow::ShowNotConnected() {
    ServiceLocatorInstance* services = ServiceLocator::Instance();
    if (auto* dialog = services ? services->DialogMessageHandler() : nullptr)
        dialog->ShowElement("NotConnectedMessage");
}

}  // namespace vm
