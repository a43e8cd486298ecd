/*
 * Lets the player pick a gender and go on to the saved worlds, a new world or the skins. Show
 * stores the game type, multiplayer and friends choice it was opened with, and the buttons pass
 * that choice on in their events. The two gender toggles write one shared setting, 1 for male and
 * 0 for female, and switch the matching avatar model. The avatar preview is borrowed: Show moves
 * it into this window's container, and the frame tick draws it while it stays there.
 */
#include "ui/worlds/WorldOptionsWindow.h"

#include "core/settings/GameSettings.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Element.h"
#include "engine/ui/Widgets.h"
#include "meta/coins/CoinViews.h"
#include "meta/skins/SkinsWindow.h"
#include "services/GameAnalyticsController.h"
#include "ui/localization/LocalizationController.h"
#include "ui/menu/MenuParts.h"

namespace vm {

namespace {
constexpr const char* kMale = "Frame/Character/Genders/MaleToggle";
constexpr const char* kFemale = "Frame/Character/Genders/FemaleToggle";
}  // namespace

// A null root gives null parts, and a toggle is subscribed to only when it was found.
WorldOptionsWindow::WorldOptionsWindow(engine::ui::Element* root, GameSettings* settings)
    : BaseWindow(root, root ? root->Find("Frame/BackButton") : nullptr),
      _settings(settings),
      _myWorldsButton(root ? root->Find("Frame/Buttons/MyWorldsButton") : nullptr),
      _createWorldButton(root ? root->Find("Frame/Buttons/CreateWorldButton") : nullptr),
      _skinsButton(root ? root->Find("Frame/Buttons/SkinsButton") : nullptr),
      _maleToggle(FindPart<engine::ui::Toggle>(root, kMale)),
      _femaleToggle(FindPart<engine::ui::Toggle>(root, kFemale)),
      _modelContainer(root ? root->Find("Frame/ModelContainer") : nullptr) {
    Wire(_myWorldsButton, [this] { MyWorldsClicked.Raise(_gameTypeFilter, _isMultiplayer, _friends); });
    Wire(_createWorldButton, [this] { CreateWorldClicked.Raise(_gameTypeFilter, _isMultiplayer); });
    Wire(_skinsButton, [this] { SkinsClicked.Raise(); });
    if (_maleToggle)
        _hooks.push_back(_maleToggle->ValueChanged.Subscribe([this](bool on) { OnMaleChanged(on); }));
    if (_femaleToggle)
        _hooks.push_back(_femaleToggle->ValueChanged.Subscribe([this](bool on) { OnFemaleChanged(on); }));
    // The preview is drawn afresh each frame while this window shows it.
    if (root)
        FrameTicker::Attach(*root, _life, [this](float) {
            // Another window may have moved the preview into its own container; the last test
            // keeps this window from drawing it then.
            if (IsOpen() && _skinModelSelector && _skinModelSelector->Container() == _modelContainer)
                _skinModelSelector->Render();
        });
}

void WorldOptionsWindow::Show(GameTypeFilter filter, bool isMultiplayer, bool friends) {
    BaseWindow::Show();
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
    // Without settings the male choice is shown.
    const int gender = _settings ? _settings->Gender() : 1;
    // A toggle that already agrees with the stored gender is left alone, so the models cannot rely
    // on its handler and are set directly below.
    if (_maleToggle && !_maleToggle->IsOn() && gender == 1) _maleToggle->SetIsOn(true);
    if (_femaleToggle && !_femaleToggle->IsOn() && gender == 0) _femaleToggle->SetIsOn(true);
    if (_skinModelSelector && _modelContainer) {
        _skinModelSelector->ParentTo(_modelContainer);
        if (engine::SceneObject* man = _skinModelSelector->ManModel()) man->SetActive(gender == 1);
        if (engine::SceneObject* woman = _skinModelSelector->WomanModel()) woman->SetActive(gender == 0);
        _skinModelSelector->SetCamParameters(_camSize);
    }
}

// Both handlers store the same answer for one choice: picking female writes 0 when the female
// toggle goes on and 0 when the male toggle goes off, in whichever order they run.
void WorldOptionsWindow::OnMaleChanged(bool on) {
    if (_skinModelSelector)
        if (engine::SceneObject* man = _skinModelSelector->ManModel()) man->SetActive(on);
    if (_settings) _settings->SetGender(on ? 1 : 0);
    GameAnalyticsController::Instance().GenderChanged(on);
}

void WorldOptionsWindow::OnFemaleChanged(bool on) {
    if (_skinModelSelector)
        if (engine::SceneObject* woman = _skinModelSelector->WomanModel()) woman->SetActive(on);
    if (_settings) _settings->SetGender(on ? 0 : 1);
    GameAnalyticsController::Instance().GenderChanged(!on);
}

}  // namespace vm
