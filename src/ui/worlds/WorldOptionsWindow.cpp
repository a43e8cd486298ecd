#include "ui/worlds/WorldOptionsWindow.h"

#include "core/settings/GameSettings.h"
#include "engine/ui/Element.h"
#include "engine/ui/Widgets.h"
#include "services/GameAnalyticsController.h"
#include "ui/localization/LocalizationController.h"
#include "ui/menu/MenuParts.h"

namespace vm {

namespace {
constexpr const char* kMale = "Frame/Character/Genders/MaleToggle";
constexpr const char* kFemale = "Frame/Character/Genders/FemaleToggle";
}  // namespace

WorldOptionsWindow::WorldOptionsWindow(engine::ui::Element* root, GameSettings* settings)
    : BaseWindow(root, root ? root->Find("Frame/BackButton") : nullptr), _settings(settings) {
    if (!root) return;
    Wire(root->Find("Frame/Buttons/MyWorldsButton"),
         [this] { MyWorldsClicked.Raise(_gameTypeFilter, _isMultiplayer, _friends); });
    Wire(root->Find("Frame/Buttons/CreateWorldButton"),
         [this] { CreateWorldClicked.Raise(_gameTypeFilter, _isMultiplayer); });
    Wire(root->Find("Frame/Buttons/SkinsButton"), [this] { SkinsClicked.Raise(); });
    if (auto* male = FindPart<engine::ui::Toggle>(root, kMale)) {
        _hooks.push_back(male->ValueChanged.Subscribe([this](bool on) {
            if (_settings) _settings->SetGender(on ? 1 : 0);
            GameAnalyticsController::Instance().GenderChanged(on);
        }));
    }
    if (auto* female = FindPart<engine::ui::Toggle>(root, kFemale)) {
        _hooks.push_back(female->ValueChanged.Subscribe([this](bool on) {
            if (_settings) _settings->SetGender(on ? 0 : 1);
            GameAnalyticsController::Instance().GenderChanged(!on);
        }));
    }
}

void WorldOptionsWindow::Show(GameTypeFilter filter, bool isMultiplayer, bool friends) {
    _gameTypeFilter = filter;
    _isMultiplayer = isMultiplayer;
    _friends = friends;
    Show();
}

void WorldOptionsWindow::Show() {
    BaseWindow::Show();
    SetLabel(Root(), "Frame/Title",
             LocalizationController::Instance().GetDescription(
                 _gameTypeFilter == GameTypeFilter::Creative ? "CreativeButton" : "SurviveButton"));
    const int gender = _settings ? _settings->Gender() : 1;
    if (auto* toggle = FindPart<engine::ui::Toggle>(Root(), gender == 1 ? kMale : kFemale))
        toggle->SetIsOnWithoutNotify(true);
}

}  // namespace vm
