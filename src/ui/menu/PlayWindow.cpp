#include "ui/menu/PlayWindow.h"

#include "core/services/ServiceLocator.h"
#include "engine/ui/Element.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Widgets.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "online/JavaAdapterClient.h"
#include "persistence/world/GameData.h"
#include "persistence/world/WorldHelper.h"
#include "services/GameAnalyticsController.h"
#include "ui/dialogs/DialogMessageHandler.h"
#include "ui/menu/LoadingScreen.h"
#include "ui/menu/MenuParts.h"
#include "ui/widgets/MenuTierController.h"

namespace vm {

using BigButtonType = GameAnalyticsController::BigButtonType;

PlayWindow::PlayWindow(engine::ui::Element* root) : BaseWindow(root) {
    if (!root) return;
    Wire(root->Find("SettingsButton"), [this] { SettingsClicked.Raise(); });
    Wire(root->Find("LanguageButton"), [this] { LanguageButtonClicked.Raise(); });
    Wire(root->Find("SingleplayerLevel/SingleplayerContainer/SurvivalColumn/SurvivalSingleplayerButton"),
         [this] { PlaySingleplayer(GameType::Survival); });
    Wire(root->Find("SingleplayerLevel/SingleplayerContainer/CreativeColumn/CreativeSingleplayerButton"),
         [this] { PlaySingleplayer(GameType::Creative); });
    Wire(root->Find(
             "SingleplayerLevel/SingleplayerContainer/SurvivalColumn/SurvivalSingleplayerSettingsButton"),
         [this] { GameTypeSettingsClicked.Raise(GameTypeFilter::Survival, false, false); });
    Wire(root->Find(
             "SingleplayerLevel/SingleplayerContainer/CreativeColumn/CreativeSingleplayerSettingsButton"),
         [this] { GameTypeSettingsClicked.Raise(GameTypeFilter::Creative, false, false); });
    Wire(root->Find("MultiplayerLevel/MultiplayerContainer/SurvivalColumn/SurvivalMultiplayerButton"),
         [this] { PlayMultiplayer(GameType::Survival); });
    Wire(root->Find("MultiplayerLevel/MultiplayerContainer/CreativeColumn/CreativeMultiplayerButton"),
         [this] { PlayMultiplayer(GameType::Creative); });
    Wire(root->Find("MultiplayerLevel/MultiplayerContainer/SurvivalColumn/SurvivalMultiplayerSettingsButton"),
         [this] { GameTypeSettingsClicked.Raise(GameTypeFilter::Survival, true, _friends); });
    Wire(root->Find("MultiplayerLevel/MultiplayerContainer/CreativeColumn/CreativeMultiplayerSettingsButton"),
         [this] { GameTypeSettingsClicked.Raise(GameTypeFilter::Creative, true, _friends); });
    if (auto* pub =
            FindPart<engine::ui::Toggle>(root, "MultiplayerLevel/RoadsPanel/Roads/PublicMultiplayerButton"))
        _roads.push_back(pub->ValueChanged.Subscribe([this](bool on) {
            if (on) _friends = false;
        }));
    if (auto* friends =
            FindPart<engine::ui::Toggle>(root, "MultiplayerLevel/RoadsPanel/Roads/FriendMultiplayerButton"))
        _roads.push_back(friends->ValueChanged.Subscribe([this](bool on) {
            if (on) _friends = true;
        }));

    // The two levels of big buttons: each one's switch hides it and shows the other.
    engine::ui::Element* single = root->Find("SingleplayerLevel");
    engine::ui::Element* multi = root->Find("MultiplayerLevel");
    if (single && multi) {
        _singleplayerLevel = std::make_unique<MenuTierController>(
            *single, nullptr,
            std::vector<TiereLement>{{single->Find("MultiplayerButton"), multi, BigButtonType::Multiplayer}});
        _multiplayerLevel = std::make_unique<MenuTierController>(
            *multi, nullptr,
            std::vector<TiereLement>{
                {multi->Find("SingleplayerButton"), single, BigButtonType::Singleplayer}});
    }
}

PlayWindow::~PlayWindow() = default;

void PlayWindow::PlayMultiplayer(GameType gameType) {
    const bool creative = gameType == GameType::Creative;
    GameAnalyticsController& analytics = GameAnalyticsController::Instance();
    if (_friends) {
        analytics.SengBigButtonClicked(creative ? BigButtonType::MultiplayerFriendsCreative
                                                : BigButtonType::MultiplayerFriendsSurvival);
    } else {
        analytics.SengBigButtonClicked(creative ? BigButtonType::MultiplayerPublicCreative
                                                : BigButtonType::MultiplayerPublicSurvival);
    }
    // Both roads start at the online service; its worlds and the friends' are chosen from its answers.
    if (!NetworkServiceLocator::I().JavaAdapterClient().IsConnected()) {
        ShowNotConnected();
        return;
    }
    analytics.SengBigButtonClicked(_friends ? BigButtonType::MultiplayerFriendsWorld
                                            : BigButtonType::MultiplayerPublicWorlds);
    ShowNotConnected();  // the service's roads into a world are not part of this build
}

void PlayWindow::PlaySingleplayer(GameType gameType) {
    ServiceLocatorInstance* services = ServiceLocator::Instance();
    if (!services) return;
    if (ILoadingScreen* loading = services->LoadingScreen()) loading->Show(1, "", false, false);
    GameAnalyticsController::Instance().SengBigButtonClicked(gameType == GameType::Creative
                                                                 ? BigButtonType::SingleplayerCreative
                                                                 : BigButtonType::SingleplayerSurvival);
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
