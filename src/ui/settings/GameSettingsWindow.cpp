/*
 * Fills the settings window's controls from the stored settings and writes each change straight
 * back, so there is no separate save step. SetUpControls gives every slider and toggle its range,
 * value and handler once, at construction; the render distance alone is stored on release and not
 * while dragging. Value names are looked up in the current language and therefore rewritten
 * whenever the window is shown. The nickname follows its own path: an edit goes to the online
 * client, and changes announced by the player data come back into the field.
 */
#include "ui/settings/GameSettingsWindow.h"

#include "core/helpers/WorldNames.h"
#include "core/services/ServiceLocator.h"
#include "core/settings/GameSettings.h"
#include "engine/ui/Element.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Widgets.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "online/JavaAdapterClient.h"
#include "online/JavaPlayerData.h"
#include "persistence/world/GameData.h"
#include "services/GameAnalyticsController.h"
#include "ui/localization/LocalizationController.h"
#include "ui/menu/MenuParts.h"
#include "ui/settings/AdvancedSlider.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace vm {

namespace {
constexpr int kMaxNickNameLength = 25;
constexpr UIElement kDifficultyNames[] = {UIElement::Peaceful, UIElement::Easy, UIElement::Normal,
                                          UIElement::Hard};

// Drops the fraction toward zero, so 6.9 gives 6 and -0.5 gives 0. Slider values pass through here
// before they become settings, indices or labels.
int Truncated(float value) {
    return static_cast<int>(std::trunc(value));
}
}  // namespace

// The root is tested in the initializer as well because that runs before the null check in the
// body.
GameSettingsWindow::GameSettingsWindow(engine::ui::Element* root, GameSettings& settings)
    : BaseWindow(root, root ? root->Find("Frame/BackButton") : nullptr), _settings(settings) {
    if (!root) return;
    _gameSettings = FindPart<engine::ui::Toggle>(root, "Frame/Tabs/GameSettings");
    _gameSettingsPanel = root->Find("Frame/GameSettingsPanel");
    _controlSettings = FindPart<engine::ui::Toggle>(root, "Frame/Tabs/ControlSettings");
    _controlSettingsPanel = root->Find("Frame/ControlSettingsPanel");
    _graphicSettings = FindPart<engine::ui::Toggle>(root, "Frame/Tabs/GraphicSettings");
    _graphicSettingsPanel = root->Find("Frame/GraphicSettingsPanel");
    _networkSettings = FindPart<engine::ui::Toggle>(root, "Frame/Tabs/NetworkSettings");
    _networkSettingsPanel = root->Find("Frame/NetworkSettingsPanel");
    _nickName = FindPart<engine::ui::InputField>(root, "Frame/NetworkSettingsPanel/NickNameRow/NickName");
    _publicKey = FindPart<engine::ui::Text>(root, "Frame/NetworkSettingsPanel/PublicKeyRow/PublicKey");
    _comicsButton = root->Find("Frame/GameSettingsPanel/ComicsButton");
    // Skips tabs missing from the layout. The connections are kept in _hooks for as long as the
    // window holds them.
    auto tab = [&](engine::ui::Toggle* toggle, std::function<void(bool)> handler) {
        if (toggle) _hooks.push_back(toggle->ValueChanged.Subscribe(std::move(handler)));
    };
    // The game and network tabs have handlers of their own because they refresh their contents as
    // well as showing a panel; the other two only show or hide one.
    tab(_gameSettings, [this](bool on) { OnGameTab(on); });
    tab(_controlSettings, [this](bool on) { OnTab(_controlSettingsPanel, on); });
    tab(_graphicSettings, [this](bool on) { OnTab(_graphicSettingsPanel, on); });
    tab(_networkSettings, [this](bool on) { OnNetworkTab(on); });
    // Must stay behind the null check above, since SetUpControls dereferences the root directly.
    SetUpControls();
    if (_nickName)
        _hooks.push_back(
            _nickName->EndEdit.Subscribe([this](const std::string& text) { OnNickNameEdited(text); }));
    if (JavaPlayerData* identity = NetworkServiceLocator::I().JavaPlayerData()) {
        // Covers a name that changes outside this field. It is written without notification, and
        // _oldName follows so that a later blank edit restores the new name and not the previous
        // one.
        _hooks.push_back(identity->OnNickNameChange.Subscribe([this](const std::string& name) {
            if (_nickName) _nickName->SetTextWithoutNotify(name);
            _oldName = name;
        }));
    }
    Wire(_comicsButton, [this] { WatchComicsClick.Raise(); });
}

GameSettingsWindow::~GameSettingsWindow() = default;

void GameSettingsWindow::SetUpControls() {
    engine::ui::Element* root = Root();
    auto slider = [&](const char* path, float min, float max, bool whole, float value,
                      std::function<void(float)> changed, bool valueFirst = false) {
        auto* s = FindPart<engine::ui::Slider>(root, path);
        if (!s) return static_cast<engine::ui::Slider*>(nullptr);
        // The range is set before the handler is attached, so a value shifted by the new range
        // does not reach the handler and overwrite the stored setting.
        InitializeSlider(*s, min, max, whole);
        // Two ways to fill the control. By default the handler is attached first and SetValue can
        // run it; with valueFirst the value goes in silently beforehand, so filling the control
        // stores nothing.
        if (valueFirst) s->SetValueWithoutNotify(value);
        if (changed) _hooks.push_back(s->ValueChanged.Subscribe(changed));
        if (!valueFirst) s->SetValue(value);
        return s;
    };
    auto toggle = [&](const char* path, bool value, std::function<void(bool)> changed) {
        auto* t = FindPart<engine::ui::Toggle>(root, path);
        if (!t) return t;
        // The handler is attached before the value is set, so it must tolerate being called with
        // the value already stored.
        _hooks.push_back(t->ValueChanged.Subscribe(std::move(changed)));
        t->SetIsOn(value);
        return t;
    };
    slider("Frame/GameSettingsPanel/VolumeRow/Volume", 0, 1, false, _settings.Volume(),
           [this](float v) { _settings.SetVolume(v); });
    _camType = slider("Frame/ControlSettingsPanel/CameraRow/CamType", 0, 2, true,
                      static_cast<float>(_settings.CamType()), [this](float v) {
                          _settings.SetCamType(Truncated(v));
                          ShowCamTypeName(v);
                      });
    // Writes the label directly, so it is right whether or not filling the slider raised a change.
    ShowCamTypeName(static_cast<float>(_settings.CamType()));
    slider("Frame/ControlSettingsPanel/SensitivityRow/Sensivity", 0, 1, false, _settings.Sensivity(),
           [this](float v) { _settings.SetSensivity(v); });

    int maximum = _settings.MaxWorldSize();
    // In multiplayer the slider's top is the smaller of the player's own maximum and the
    // multiplayer limit.
    if (NetworkServiceLocator::I().IsMultiplayer()) maximum = std::min(maximum, MAX_MULTIPLAYER_RENDER_VALUE);
    if (auto* distance = slider(
            "Frame/GraphicSettingsPanel/RenderDistanceRow/RenderDistance", 3, static_cast<float>(maximum),
            false, static_cast<float>(_settings.RenderDistance()), [this](float v) {
                // While the finger moves only the number beside the slider changes, not the
                // setting. Dragging to 8.6 shows 8; lifting there snaps to 9, if the maximum
                // allows it, and that is what gets stored.
                ShowValue("Frame/GraphicSettingsPanel/RenderDistanceRow/RenderDistanceValue", Truncated(v));
            })) {
        // Created after the slider has its stored value, because AdvancedSlider takes the value at
        // construction as the one last reported and stays silent if the finger lifts there.
        _renderDistance = std::make_unique<AdvancedSlider>(*distance);
        _hooks.push_back(_renderDistance->OnAdvancedValueChanged.Subscribe([this](float v) {
            // The label is read back from the settings and not from v, so it shows what was
            // actually kept.
            _settings.SetRenderDistanceUI(Truncated(v));
            ShowValue("Frame/GraphicSettingsPanel/RenderDistanceRow/RenderDistanceValue",
                      _settings.RenderDistanceUI());
        }));
        ShowValue("Frame/GraphicSettingsPanel/RenderDistanceRow/RenderDistanceValue",
                  _settings.RenderDistanceUI());
        // The scale under the slider that fits its maximum; the others stay as laid out.
        const char* marks[] = {"Max7", "Max9", "MaxOther"};
        for (int i = 0; i < 3; ++i)
            _renderDistanceMarks[i] =
                root->Find(std::string("Frame/GraphicSettingsPanel/RenderDistanceMarks/Scale/") + marks[i]);
        // A maximum of 7 picks Max7, 9 picks Max9, and anything else, such as 12, picks MaxOther.
        // The mark may be missing from the layout, hence the test.
        if (engine::ui::Element* shown = _renderDistanceMarks[maximum == 7 ? 0 : maximum == 9 ? 1 : 2])
            shown->SetActive(true);
    }
    toggle("Frame/GraphicSettingsPanel/Bobbing", _settings.Bobbing(),
           [this](bool on) { _settings.SetBobbing(on); });
    toggle("Frame/GraphicSettingsPanel/Fps", _settings.FPS(), [this](bool on) { _settings.SetFPS(on); });
    // The only control filled with valueFirst: opening the settings must not send the stored
    // difficulty through its own setter.
    _levelsDifficulty = slider(
        "Frame/GameSettingsPanel/DifficultyRow/LevelsDifficulty", 0, 3, true,
        static_cast<float>(_settings.Difficulty()),
        [this](float v) {
            _settings.SetDifficulty(static_cast<LevelDifficulty>(Truncated(v)));
            ShowDifficultyName(v);
        },
        true);
    ShowDifficultyName(static_cast<float>(_settings.Difficulty()));
    // The slider counts in tens: a stored field of view of 70 puts it at 7. The setter receives
    // the slider's number, while the label shows the value the settings then return.
    slider("Frame/GraphicSettingsPanel/FieldOfViewRow/FieldOfView", 3, 10, true, _settings.FieldOfView() / 10,
           [this](float v) {
               _settings.SetFieldOfView(v);
               ShowValue("Frame/GraphicSettingsPanel/FieldOfViewRow/FieldOfViewValue",
                         static_cast<int>(_settings.FieldOfView()));
           });
    ShowValue("Frame/GraphicSettingsPanel/FieldOfViewRow/FieldOfViewValue",
              static_cast<int>(_settings.FieldOfView()));
    toggle("Frame/ControlSettingsPanel/InversionY", _settings.InversionY(),
           [this](bool on) { _settings.SetInversionY(on); });
    toggle("Frame/ControlSettingsPanel/LeftHand", _settings.LeftHand(),
           [this](bool on) { _settings.SetLeftHand(on); });
    toggle("Frame/ControlSettingsPanel/AutoJump", _settings.AutoJump(),
           [this](bool on) { _settings.SetAutoJump(on); });
    // The setting is a number and the control a switch: 1 is on, and any other value shows as off.
    _gender = toggle("Frame/GameSettingsPanel/Gender", _settings.Gender() == 1, [this](bool on) {
        _settings.SetGender(on ? 1 : 0);
        GameAnalyticsController::Instance().GenderChanged(on);
    });
    _performance = slider("Frame/GraphicSettingsPanel/PerformanceRow/Performance", 0, 2, true,
                          static_cast<float>(_settings.Performance()), [this](float v) {
                              _settings.SetPerformance(static_cast<DevicePerformance>(Truncated(v)));
                              ShowPerformanceName(v);
                          });
    ShowPerformanceName(static_cast<float>(_settings.Performance()));

    // The camera mode also changes in the game (a head inside a block turns to first person).
    if (engine::ui::Slider* camera = _camType) {
        _hooks.push_back(_settings.OnCamTypeChange.Subscribe([this, camera](int mode) {
            // When the change came from this slider, its value already matches and is left alone.
            // Otherwise it is moved without notification, so the mode is not written back to the
            // settings it came from.
            if (Truncated(camera->Value()) != mode) camera->SetValueWithoutNotify(static_cast<float>(mode));
            ShowCamTypeName(static_cast<float>(mode));
        }));
    }
}

void GameSettingsWindow::InitializeSlider(engine::ui::Slider& slider, float min, float max,
                                          bool wholeNumbers) {
    slider.SetRange(min, max);
    slider.SetWholeNumbers(wholeNumbers);
}

void GameSettingsWindow::Show() {
    BaseWindow::Show();
    if (_gameSettings) _gameSettings->SetIsOn(true);
    // Called directly as well, because a toggle that is already on may report no change, and the
    // panel and the multiplayer difficulty must still be brought up to date.
    OnGameTab(true);
    // Set silently: the toggle's handler would otherwise report a gender change to analytics on
    // opening.
    if (_gender) _gender->SetIsOnWithoutNotify(_settings.Gender() == 1);
    // The level names are no fixed labels, so they follow a change of language only when shown again.
    if (_levelsDifficulty) ShowDifficultyName(_levelsDifficulty->Value());
    if (_performance) ShowPerformanceName(_performance->Value());
    if (_camType) ShowCamTypeName(_camType->Value());
}

void GameSettingsWindow::OnTab(engine::ui::Element* panel, bool on) {
    if (panel) panel->SetActive(on);
}

void GameSettingsWindow::OnGameTab(bool on) {
    OnTab(_gameSettingsPanel, on);
    IServiceLocator* services = ServiceLocator::Instance();
    // Outside a multiplayer world the difficulty slider is left as it is.
    if (!services || !services->GameData().WorldData.IsMultiplayer) return;
    // A multiplayer world's difficulty is its host's; the player's stored one follows it.
    if (_levelsDifficulty) {
        // Uses the notifying SetValue on purpose: the slider's handler is what stores the host's
        // difficulty and updates its name. The slider is then locked against the player.
        _levelsDifficulty->SetValue(static_cast<float>(services->GameData().WorldData.LevelDifficulty));
        _levelsDifficulty->SetInteractable(false);
    }
}

void GameSettingsWindow::OnNetworkTab(bool on) {
    OnTab(_networkSettingsPanel, on);
    JavaPlayerData* identity = NetworkServiceLocator::I().JavaPlayerData();
    if (!identity) return;
    // Runs when the tab is switched on or off, taking the name and key afresh from the player
    // data. The name also becomes the one a blank edit falls back to.
    _oldName = identity->NickName();
    if (_nickName) _nickName->SetTextWithoutNotify(_oldName);
    if (_publicKey) _publicKey->SetText(identity->PlayerPublicKey());
}

void GameSettingsWindow::OnNickNameEdited(const std::string& text) {
    // The trimmed text is used only to detect a blank name; the limit of 1 << 20, or 1048576, is
    // there to keep the length from mattering. A name of nothing but spaces puts the previous one
    // back.
    if (world_names::TrimAndCut(text, 1 << 20).empty()) {
        if (_nickName) _nickName->SetTextWithoutNotify(_oldName);
        return;
    }
    // Without a connection the client says so and sends nothing; the field keeps the text.
    _oldName = world_names::Cut(text, kMaxNickNameLength);
    NetworkServiceLocator::I().JavaAdapterClient().SendRenamePlayer(_oldName);
    // Marks the nickname as chosen on the same player data that PlayWindow::NickNameEntered asks.
    if (JavaPlayerData* identity = NetworkServiceLocator::I().JavaPlayerData())
        identity->SetNickNameEntered(true);
}

void GameSettingsWindow::ShowDifficultyName(float value) {
    const int level = Truncated(value);
    SetLabel(Root(), "Frame/GameSettingsPanel/DifficultyRow/DifficultyName",
             LocalizationController::Instance().GetDescription(
                 level >= 0 && level <= 3 ? kDifficultyNames[level] : UIElement::Easy));
}

void GameSettingsWindow::ShowPerformanceName(float value) {
    static constexpr const char* kNames[] = {"Low", "Medium", "High"};
    // Values beyond the ends take the nearest name: 5 is clamped to 2 and reads as High.
    const int level = std::clamp(Truncated(value), 0, 2);
    SetLabel(Root(), "Frame/GraphicSettingsPanel/PerformanceRow/PerformanceName",
             LocalizationController::Instance().GetDescription(kNames[level]));
}

void GameSettingsWindow::ShowCamTypeName(float value) {
    static constexpr const char* kNames[] = {"CamFirstPerson", "CamThirdPerson", "CamFacing"};
    // The clamp keeps a mode from outside the slider, such as one announced by OnCamTypeChange,
    // within the three names.
    const int mode = std::clamp(Truncated(value), 0, 2);
    SetLabel(Root(), "Frame/ControlSettingsPanel/CameraRow/CamTypeName",
             LocalizationController::Instance().GetDescription(kNames[mode]));
}

void GameSettingsWindow::ShowValue(const char* label, int value) {
    SetLabel(Root(), label, std::to_string(value));
}

}  // namespace vm
