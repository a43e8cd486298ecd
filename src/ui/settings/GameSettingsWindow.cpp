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
constexpr const char* kGame = "Frame/GameSettingsPanel";
constexpr const char* kControls = "Frame/ControlSettingsPanel";
constexpr const char* kGraphics = "Frame/GraphicSettingsPanel";
constexpr const char* kNetwork = "Frame/NetworkSettingsPanel";
constexpr const char* kDifficultyNames[] = {"Peaceful", "Easy", "Normal", "Hard"};

int Truncated(float value) {
    return static_cast<int>(std::trunc(value));
}
}  // namespace

GameSettingsWindow::GameSettingsWindow(engine::ui::Element* root, GameSettings& settings)
    : BaseWindow(root, root ? root->Find("Frame/BackButton") : nullptr), _settings(settings) {
    if (!root) return;
    auto tab = [&](const char* path, std::function<void(bool)> handler) {
        if (auto* toggle = FindPart<engine::ui::Toggle>(root, path))
            _hooks.push_back(toggle->ValueChanged.Subscribe(handler));
    };
    tab("Frame/Tabs/GameSettings", [this](bool on) { OnGameTab(on); });
    tab("Frame/Tabs/ControlSettings", [this](bool on) { OnTab(kControls, on); });
    tab("Frame/Tabs/GraphicSettings", [this](bool on) { OnTab(kGraphics, on); });
    tab("Frame/Tabs/NetworkSettings", [this](bool on) { OnNetworkTab(on); });
    SetUpControls();
    if (auto* nick =
            FindPart<engine::ui::InputField>(root, "Frame/NetworkSettingsPanel/NickNameRow/NickName"))
        _hooks.push_back(
            nick->EndEdit.Subscribe([this](const std::string& text) { OnNickNameEdited(text); }));
    if (JavaPlayerData* identity = NetworkServiceLocator::I().JavaPlayerData()) {
        _hooks.push_back(identity->OnNickNameChange.Subscribe([this](const std::string& name) {
            if (auto* nick = FindPart<engine::ui::InputField>(
                    Root(), "Frame/NetworkSettingsPanel/NickNameRow/NickName"))
                nick->SetTextWithoutNotify(name);
            _oldName = name;
        }));
    }
    Wire(root->Find("Frame/GameSettingsPanel/ComicsButton"), [this] { WatchComicsClick.Raise(); });
}

GameSettingsWindow::~GameSettingsWindow() = default;

void GameSettingsWindow::SetUpControls() {
    engine::ui::Element* root = Root();
    auto slider = [&](const char* path, float min, float max, bool whole, float value,
                      std::function<void(float)> changed, bool valueFirst = false) {
        auto* s = FindPart<engine::ui::Slider>(root, path);
        if (!s) return static_cast<engine::ui::Slider*>(nullptr);
        InitializeSlider(*s, min, max, whole);
        if (valueFirst) s->SetValueWithoutNotify(value);
        if (changed) _hooks.push_back(s->ValueChanged.Subscribe(changed));
        if (!valueFirst) s->SetValue(value);
        return s;
    };
    auto toggle = [&](const char* path, bool value, std::function<void(bool)> changed) {
        auto* t = FindPart<engine::ui::Toggle>(root, path);
        if (!t) return;
        _hooks.push_back(t->ValueChanged.Subscribe(std::move(changed)));
        t->SetIsOn(value);
    };
    slider("Frame/GameSettingsPanel/VolumeRow/Volume", 0, 1, false, _settings.Volume(),
           [this](float v) { _settings.SetVolume(v); });
    engine::ui::Slider* camera = slider("Frame/ControlSettingsPanel/CameraRow/CamType", 0, 2, true,
                                        static_cast<float>(_settings.CamType()), [this](float v) {
                                            _settings.SetCamType(Truncated(v));
                                            ShowCamTypeName(v);
                                        });
    ShowCamTypeName(static_cast<float>(_settings.CamType()));
    slider("Frame/ControlSettingsPanel/SensitivityRow/Sensivity", 0, 1, false, _settings.Sensivity(),
           [this](float v) { _settings.SetSensivity(v); });

    int maximum = _settings.MaxWorldSize();
    if (NetworkServiceLocator::I().IsMultiplayer()) maximum = std::min(maximum, MAX_MULTIPLAYER_RENDER_VALUE);
    if (auto* distance = slider(
            "Frame/GraphicSettingsPanel/RenderDistanceRow/RenderDistance", 3, static_cast<float>(maximum),
            false, static_cast<float>(_settings.RenderDistance()), [this](float v) {
                ShowValue("Frame/GraphicSettingsPanel/RenderDistanceRow/RenderDistanceValue", Truncated(v));
            })) {
        _renderDistance = std::make_unique<AdvancedSlider>(*distance);
        _hooks.push_back(_renderDistance->OnAdvancedValueChanged.Subscribe([this](float v) {
            _settings.SetRenderDistanceUI(Truncated(v));
            ShowValue("Frame/GraphicSettingsPanel/RenderDistanceRow/RenderDistanceValue",
                      _settings.RenderDistanceUI());
        }));
        ShowValue("Frame/GraphicSettingsPanel/RenderDistanceRow/RenderDistanceValue",
                  _settings.RenderDistanceUI());
        // The scale under the slider that fits its maximum; the others stay as laid out.
        const char* marks = maximum == 7   ? "Frame/GraphicSettingsPanel/RenderDistanceMarks/Scale/Max7"
                            : maximum == 9 ? "Frame/GraphicSettingsPanel/RenderDistanceMarks/Scale/Max9"
                                           : "Frame/GraphicSettingsPanel/RenderDistanceMarks/Scale/MaxOther";
        if (engine::ui::Element* shown = root->Find(marks)) shown->SetActive(true);
    }
    toggle("Frame/GraphicSettingsPanel/Bobbing", _settings.Bobbing(),
           [this](bool on) { _settings.SetBobbing(on); });
    toggle("Frame/GraphicSettingsPanel/Fps", _settings.FPS(), [this](bool on) { _settings.SetFPS(on); });
    slider(
        "Frame/GameSettingsPanel/DifficultyRow/LevelsDifficulty", 0, 3, true,
        static_cast<float>(_settings.Difficulty()),
        [this](float v) {
            _settings.SetDifficulty(static_cast<LevelDifficulty>(Truncated(v)));
            ShowDifficultyName(v);
        },
        true);
    ShowDifficultyName(static_cast<float>(_settings.Difficulty()));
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
    toggle("Frame/GameSettingsPanel/Gender", _settings.Gender() == 1, [this](bool on) {
        _settings.SetGender(on ? 1 : 0);
        GameAnalyticsController::Instance().GenderChanged(on);
    });
    slider("Frame/GraphicSettingsPanel/PerformanceRow/Performance", 0, 2, true,
           static_cast<float>(_settings.Performance()), [this](float v) {
               _settings.SetPerformance(static_cast<DevicePerformance>(Truncated(v)));
               ShowPerformanceName(v);
           });
    ShowPerformanceName(static_cast<float>(_settings.Performance()));

    // The camera mode also changes in the game (a head inside a block turns to first person).
    if (camera) {
        _hooks.push_back(_settings.OnCamTypeChange.Subscribe([this, camera](int mode) {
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
    if (auto* gameTab = FindPart<engine::ui::Toggle>(Root(), "Frame/Tabs/GameSettings"))
        gameTab->SetIsOn(true);
    OnGameTab(true);
    if (auto* gender = FindPart<engine::ui::Toggle>(Root(), "Frame/GameSettingsPanel/Gender"))
        gender->SetIsOnWithoutNotify(_settings.Gender() == 1);
    // The level names are no fixed labels, so they follow a change of language only when shown again.
    if (auto* difficulty =
            FindPart<engine::ui::Slider>(Root(), "Frame/GameSettingsPanel/DifficultyRow/LevelsDifficulty"))
        ShowDifficultyName(difficulty->Value());
    if (auto* performance =
            FindPart<engine::ui::Slider>(Root(), "Frame/GraphicSettingsPanel/PerformanceRow/Performance"))
        ShowPerformanceName(performance->Value());
    if (auto* camera = FindPart<engine::ui::Slider>(Root(), "Frame/ControlSettingsPanel/CameraRow/CamType"))
        ShowCamTypeName(camera->Value());
}

void GameSettingsWindow::OnTab(const char* panel, bool on) {
    if (engine::ui::Element* element = Root() ? Root()->Find(panel) : nullptr) element->SetActive(on);
}

void GameSettingsWindow::OnGameTab(bool on) {
    OnTab(kGame, on);
    ServiceLocatorInstance* services = ServiceLocator::Instance();
    if (!services || !services->GameData().WorldData.IsMultiplayer) return;
    // A multiplayer world's difficulty is its host's; the player's stored one follows it.
    if (auto* difficulty =
            FindPart<engine::ui::Slider>(Root(), "Frame/GameSettingsPanel/DifficultyRow/LevelsDifficulty")) {
        difficulty->SetValue(static_cast<float>(services->GameData().WorldData.LevelDifficulty));
        difficulty->SetInteractable(false);
    }
}

void GameSettingsWindow::OnNetworkTab(bool on) {
    OnTab(kNetwork, on);
    JavaPlayerData* identity = NetworkServiceLocator::I().JavaPlayerData();
    if (!identity) return;
    _oldName = identity->NickName();
    if (auto* nick =
            FindPart<engine::ui::InputField>(Root(), "Frame/NetworkSettingsPanel/NickNameRow/NickName"))
        nick->SetTextWithoutNotify(_oldName);
    SetLabel(Root(), "Frame/NetworkSettingsPanel/PublicKeyRow/PublicKey", identity->PlayerPublicKey());
}

void GameSettingsWindow::OnNickNameEdited(const std::string& text) {
    auto* nick = FindPart<engine::ui::InputField>(Root(), "Frame/NetworkSettingsPanel/NickNameRow/NickName");
    if (world_names::TrimAndCut(text, 1 << 20).empty()) {
        if (nick) nick->SetTextWithoutNotify(_oldName);
        return;
    }
    // Without a connection the client says so and sends nothing; the field keeps the text.
    _oldName = world_names::Cut(text, kMaxNickNameLength);
    NetworkServiceLocator::I().JavaAdapterClient().SendRenamePlayer(_oldName);
    if (JavaPlayerData* identity = NetworkServiceLocator::I().JavaPlayerData())
        identity->SetNickNameEntered(true);
}

void GameSettingsWindow::ShowDifficultyName(float value) {
    const int level = Truncated(value);
    SetLabel(Root(), "Frame/GameSettingsPanel/DifficultyRow/DifficultyName",
             LocalizationController::Instance().GetDescription(
                 level >= 0 && level <= 3 ? kDifficultyNames[level] : "Easy"));
}

void GameSettingsWindow::ShowPerformanceName(float value) {
    static constexpr const char* kNames[] = {"Low", "Medium", "High"};
    const int level = std::clamp(Truncated(value), 0, 2);
    SetLabel(Root(), "Frame/GraphicSettingsPanel/PerformanceRow/PerformanceName",
             LocalizationController::Instance().GetDescription(kNames[level]));
}

void GameSettingsWindow::ShowCamTypeName(float value) {
    static constexpr const char* kNames[] = {"CamFirstPerson", "CamThirdPerson", "CamFacing"};
    const int mode = std::clamp(Truncated(value), 0, 2);
    SetLabel(Root(), "Frame/ControlSettingsPanel/CameraRow/CamTypeName",
             LocalizationController::Instance().GetDescription(kNames[mode]));
}

void GameSettingsWindow::ShowValue(const char* label, int value) {
    SetLabel(Root(), label, std::to_string(value));
}

}  // namespace vm
