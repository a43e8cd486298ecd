/*
 * Gathers the choices for a new world, checks its name and hands the filled world data to the
 * network registry. Toggle handlers write the chosen game type and world type into fields, and
 * they also turn each other's toggles on to keep survival with endless and flat with creative.
 * CreateWorld reads those fields, the seed and the difficulty slider only once the name has
 * passed. Show has to set the multiplayer flag before it touches the toggles, since their handlers
 * read it. When a local-network host must answer, a waiting flag decides whether a refusal or a
 * lost connection concerns this window.
 */
#include "ui/worlds/CreateWindow.h"

#include "core/helpers/WorldNames.h"
#include "core/services/ServiceLocator.h"
#include "core/settings/GameSettings.h"
#include "engine/base/Log.h"
#include "engine/ui/Element.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Widgets.h"
#include "net/lan/JavaClient.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "persistence/world/GameData.h"
#include "persistence/world/WorldHelper.h"
#include "ui/localization/LocalizationController.h"
#include "ui/menu/LoadingScreen.h"
#include "ui/menu/MenuParts.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

namespace vm {

namespace {
// ShowDifficulty indexes this with the slider's whole value, so the entries must stay in the order
// of levels 0 to 3.
constexpr UIElement kDifficultyNames[] = {UIElement::Peaceful, UIElement::Easy, UIElement::Normal,
                                          UIElement::Hard};

// A toggle missing from the layout is passed over; otherwise the connection is kept in the given
// list, which ties the handler to the window's lifetime.
void Subscribe(std::vector<engine::Connection>& hooks, engine::ui::Toggle* toggle,
               std::function<void(bool)> handler) {
    if (toggle) hooks.push_back(toggle->ValueChanged.Subscribe(std::move(handler)));
}

void TurnOn(engine::ui::Toggle* toggle) {
    if (toggle) toggle->SetIsOn(true);
}
}  // namespace

// Without a root nothing is looked up or connected, and the seed is drawn later, when RandomSeed
// is first called. The parts of the extra settings are searched under their own panel, so they
// stay null when that panel is absent, and the code below checks for it.
CreateWindow::CreateWindow(engine::ui::Element* root, JavaClient* lan)
    : BaseWindow(root, root ? root->Find("Frame/BackButton") : nullptr) {
    if (!root) return;
    _createButton = root->Find("Frame/CreateButton");
    _inputField = FindPart<engine::ui::InputField>(root, "Frame/NameRow/InputField");
    _gameTypeDescription = FindPart<engine::ui::Text>(root, "Frame/GameTypeDescription");
    _wrongWorldName = FindPart<engine::ui::Text>(root, "Frame/WrongWorldName");
    _additionalSettings = FindPart<engine::ui::Toggle>(root, "Frame/AdditionalSettings");
    _surviveType = FindPart<engine::ui::Toggle>(root, "Frame/GameTypes/SurviveType");
    _creativeType = FindPart<engine::ui::Toggle>(root, "Frame/GameTypes/CreativeType");
    _randomWorldName = root->Find("Frame/NameRow/RandomWorldName");
    _additionalSettingsWindow = root->Find("Frame/AdditionalSettingsWindow");
    if (_additionalSettingsWindow) {
        _endlessType = FindPart<engine::ui::Toggle>(_additionalSettingsWindow, "WorldTypes/EndlessType");
        _flatType = FindPart<engine::ui::Toggle>(_additionalSettingsWindow, "WorldTypes/FlatType");
        _seedField = FindPart<engine::ui::InputField>(_additionalSettingsWindow, "SeedRow/SeedField");
        _difficultyContainer = _additionalSettingsWindow->Find("DifficultyContainer");
    }
    if (_difficultyContainer) {
        _difficultyText = FindPart<engine::ui::Text>(_difficultyContainer, "DifficultyText");
        _difficulty = FindPart<engine::ui::Slider>(_difficultyContainer, "Difficulty");
    }

    if (lan) {
        _hooks.push_back(lan->OnRefused.Subscribe([this](const BaseData& answer) { OnHostRefused(answer); }));
        // Losing the host matters only while an answer is due; at other times the window shows no
        // reason.
        _hooks.push_back(lan->JavaClientDisconnected.Subscribe([this](const JavaConnection&) {
            if (_waitingForHost) StopWaiting(UIElement::HostLost);
        }));
    }
    Subscribe(_hooks, _endlessType, [this](bool on) { OnEndless(on); });
    Subscribe(_hooks, _flatType, [this](bool on) { OnFlat(on); });
    Subscribe(_hooks, _surviveType, [this](bool on) { OnSurvivalChosen(on); });
    Subscribe(_hooks, _creativeType, [this](bool on) { OnCreativeChosen(on); });
    Subscribe(_hooks, _additionalSettings, [this](bool on) { OnAdditionalSettings(on); });
    if (_seedField)
        _hooks.push_back(
            _seedField->EndEdit.Subscribe([this](const std::string& text) { OnSeedEdited(text); }));
    if (_inputField)
        _hooks.push_back(
            _inputField->ValueChanged.Subscribe([this](const std::string&) { SetError(UIElement::None); }));
    if (_difficulty)
        _hooks.push_back(_difficulty->ValueChanged.Subscribe([this](float value) { ShowDifficulty(value); }));
    Wire(_createButton, [this] { CreateWorld(_inputField ? _inputField->GetText() : std::string()); });
    Wire(_randomWorldName, [this] { SetRandomName(); });
    RandomSeed();  // one seed for every world this window makes, unless the player types one
}

// The flag, not the value, tells whether a seed exists, because 0 is a valid seed. A typed seed
// sets the same flag, so a draw never replaces it.
std::int32_t CreateWindow::RandomSeed() {
    if (!_seedGenerated) {
        _seed = DrawWorldSeed();
        _seedGenerated = true;
    }
    return _seed;
}

// Any filter but Creative starts as survival. The game type and the multiplayer flag are set
// before the toggles change, because OnCreativeChosen uses the flag to decide whether to ask its
// warning. The description is set again after the toggles, so it matches the filter even if a
// toggle did not change and its handler did not run.
void CreateWindow::Show(GameTypeFilter filter, bool isMultiplayer) {
    BaseWindow::Show();
    _gameType = filter == GameTypeFilter::Creative ? GameType::Creative : GameType::Survival;
    _isMultiplayer = isMultiplayer;
    _waitingForHost = false;
    if (_difficultyContainer) _difficultyContainer->SetActive(isMultiplayer);
    // Setting a toggle runs its handler when it changes: a creative filter can ask the warning now.
    if (_surviveType) _surviveType->SetIsOn(filter == GameTypeFilter::Survival);
    if (_creativeType) _creativeType->SetIsOn(filter == GameTypeFilter::Creative);
    if (_difficulty) {
        IServiceLocator* services = ServiceLocator::Instance();
        const auto stored = services && services->GameSettings() ? services->GameSettings()->Difficulty()
                                                                 : LevelDifficulty::Easy;
        _difficulty->SetValue(static_cast<float>(stored));
        ShowDifficulty(_difficulty->Value());
    }
    SetDescription(_gameType);
    SetError(UIElement::None);
    SetRandomName();
}

// An empty name, also one that is empty after trimming, is replaced by a free numbered default and
// sent through this same method, so it meets the same checks as a typed one.
bool CreateWindow::CreateWorld(const std::string& typedName) {
    std::string name = world_names::TrimAndCut(typedName);
    IServiceLocator* services = ServiceLocator::Instance();
    ILoadingScreen* loading = services ? services->LoadingScreen() : nullptr;
    if (name.empty()) {
        if (loading) loading->Show(1, "", ExitButton::Off, FirstWorldTip::Off);
        return CreateWorld(WorldHelper::FreeNumberedName(
            LocalizationController::Instance().GetDescription(UIElement::MyWorld)));
    }
    if (world_names::IsReserved(name)) {
        SetError(UIElement::WorldNameErrorStage);
        return false;
    }
    // Only a single-player name is compared with the worlds stored here. For a multiplayer world
    // on a local-network host, a taken name comes back as the host's AlreadyExist refusal, handled
    // in OnHostRefused.
    if (!_isMultiplayer && WorldHelper::IsWorldExist(name)) {
        SetError(UIElement::WorldNameError);
        return false;
    }
    if (!services) return false;
    if (loading) loading->Show(1, "", ExitButton::Off, FirstWorldTip::Off);
    // Set before the world is asked for below, since OnHostRefused ignores a refusal that arrives
    // while this is false.
    _waitingForHost = _isMultiplayer && NetworkServiceLocator::I().IsLanClient();
    OnWorldCreate.Raise(name);

    // This is the shared game data, not a copy. It is reset first so no value of the previously
    // loaded world carries over into fields not set below. Listeners of OnWorldCreate have already
    // run by now, so they see the old data.
    GameData& data = services->GameData();
    data = GameData{};
    WorldData& world = data.WorldData;
    world.IsMultiplayer = _isMultiplayer;
    world.Time = 600;
    world.DataVersion = 3;
    world.WorldName = name;
    world.IsNew = true;
    world.BiomeMapVersion = 3;
    // Level 1 stands when the layout has no slider. For a single-player world the slider is hidden
    // but still read, so the world gets the value Show put there from the settings.
    float difficulty = 1;
    if (_difficulty) difficulty = _difficulty->Value();
    world.LevelDifficulty = static_cast<LevelDifficulty>(static_cast<int>(std::trunc(difficulty)));
    world.GameType = _gameType;
    world.WasCreative = _gameType == GameType::Creative;
    world.WorldType = _worldType;
    world.RandomSeed = RandomSeed();
    // The seed must already be in the data, as this call works from it; the registry comes last,
    // when the data is filled in.
    WorldHelper::NativeInit(world.RandomSeed, world.WorldSpawnPosition);
    NetworkServiceLocator::I().CreateWorld(data, _isMultiplayer);
    return true;
}

// "12345678901" is cut to 1234567890 and accepted, while "9999999999" does not fit 32 bits and
// leaves the seed as it was. Empty text is refused the same way.
void CreateWindow::OnSeedEdited(const std::string& text) {
    // Ten digits, the sign not counted: -1234567890 stays whole.
    const std::size_t sign = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    const std::string cut = text.substr(0, std::min(text.size(), sign + 10));
    std::int32_t value = 0;
    // std::from_chars reads a minus sign but not a plus, so a leading plus is stepped over: "+42"
    // is read from the 4. The pointer looks into cut, which must therefore stay alive until the
    // parse is done.
    const char* begin = cut.data() + (sign && cut[0] == '+' ? 1 : 0);
    const auto [end, error] = std::from_chars(begin, cut.data() + cut.size(), value);
    if (error != std::errc() || end != cut.data() + cut.size() || begin == end) {
        engine::LogWarning("Wrong seed");
        return;
    }
    _seed = value;
    _seedGenerated = true;
}

// The off signal is ignored because the toggle being turned on reports the new choice. Turning
// endless on here replaces a flat type chosen earlier.
void CreateWindow::OnSurvivalChosen(bool on) {
    if (!on) return;
    SetDescription(GameType::Survival);
    TurnOn(_endlessType);  // a survival world is endless
    _gameType = GameType::Survival;
}

// In single-player the first choice of creative asks for confirmation, and the game type is not
// changed here until the first callback runs. The second callback turns the survival toggle on,
// whose handler restores the rest. The callbacks may run after this method has returned, so they
// capture the window and no locals.
void CreateWindow::OnCreativeChosen(bool on) {
    if (!on) return;
    auto becomeCreative = [this] {
        SetDescription(GameType::Creative);
        _gameType = GameType::Creative;
    };
    if (_isMultiplayer || _creativeWarningShowed) {
        becomeCreative();
        return;
    }
    // Marked before the question is asked, so a player who declines is not asked again by this
    // window.
    _creativeWarningShowed = true;
    AskCreativeWarning(becomeCreative, [this] { TurnOn(_surviveType); });
}

// The panel and the description take turns being visible. Endless is turned on both when the panel
// opens and when it closes, so a flat choice does not survive closing it; the creative type that
// flat brought along stays.
void CreateWindow::OnAdditionalSettings(bool on) {
    if (_additionalSettingsWindow) _additionalSettingsWindow->SetActive(on);
    if (_gameTypeDescription) _gameTypeDescription->GetElement().SetActive(!on);
    if (on && _difficulty) ShowDifficulty(_difficulty->Value());
    TurnOn(_endlessType);
}

void CreateWindow::OnEndless(bool on) {
    if (on) _worldType = WorldType::Endless;
}

// In single-player this can raise the creative warning. If the player declines, the survival
// toggle goes on, its handler turns endless on, and OnEndless undoes the flat type set here, so a
// flat survival world does not result.
void CreateWindow::OnFlat(bool on) {
    if (!on) return;
    _worldType = WorldType::Flat;
    TurnOn(_creativeType);  // a flat world is creative
}

// The error is cleared explicitly, so it goes even when the layout has no name field whose change
// would clear it.
void CreateWindow::SetRandomName() {
    if (_inputField) _inputField->SetText(LocalizationController::Instance().GetRandomWorldName());
    SetError(UIElement::None);
}

// The value is cut, not rounded, just as CreateWorld does it, so the label names the level the
// world will get: 2.9 becomes 2 and shows Normal. A value outside 0 to 3 shows Easy instead of
// reading past the table.
void CreateWindow::ShowDifficulty(float value) {
    const int level = static_cast<int>(std::trunc(value));
    const UIElement name = level >= 0 && level <= 3 ? kDifficultyNames[level] : UIElement::Easy;
    auto& texts = LocalizationController::Instance();
    if (_difficultyText)
        _difficultyText->SetText(
            fmt::format("{}: {}", texts.GetDescription(UIElement::Difficulty), texts.GetDescription(name)));
}

void CreateWindow::SetDescription(GameType type) {
    auto& texts = LocalizationController::Instance();
    if (_gameTypeDescription)
        _gameTypeDescription->SetText(type == GameType::Creative ? texts.CreativeDescription()
                                                                 : texts.SurviveDescription());
}

void CreateWindow::SetError(UIElement reason) {
    if (_wrongWorldName)
        _wrongWorldName->SetText(reason == UIElement::None
                                     ? std::string()
                                     : LocalizationController::Instance().GetDescription(reason));
}

// Refusals of other actions, or ones that come when nothing is awaited, are left alone. An answer
// without an error code counts as None and falls to the general message, so the wait ends in every
// case.
void CreateWindow::OnHostRefused(const BaseData& answer) {
    if (!_waitingForHost || answer.Action != Actions::CreateNewWorld) return;
    engine::LogInfo("The host made no world: {}", answer.Description);
    switch (answer.Error.value_or(Error::None)) {
        case Error::AlreadyExist:
            StopWaiting(UIElement::WorldNameError);
            break;
        case Error::InvalidName:
            StopWaiting(UIElement::WorldNameErrorStage);
            break;
        case Error::ServerIsBusy:
            StopWaiting(UIElement::HostRunsAnotherWorld);
            break;
        default:
            StopWaiting(UIElement::HostMadeNoWorld);
            break;
    }
}

// The flag is cleared first, so only the first cause counts: if the host refuses a taken name and
// then disconnects, the name error stays on screen. The loading screen is hidden because it would
// cover the reason.
void CreateWindow::StopWaiting(UIElement reason) {
    _waitingForHost = false;
    IServiceLocator* services = ServiceLocator::Instance();
    if (ILoadingScreen* loading = services ? services->LoadingScreen() : nullptr) loading->Hide();
    SetError(reason);
}

}  // namespace vm
