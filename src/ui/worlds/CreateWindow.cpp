#include "ui/worlds/CreateWindow.h"

#include "core/RandomManager.h"
#include "core/helpers/WorldNames.h"
#include "core/services/ServiceLocator.h"
#include "core/settings/GameSettings.h"
#include "engine/base/Log.h"
#include "engine/ui/Element.h"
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
#include <limits>

namespace vm {

namespace {
constexpr const char* kName = "Frame/NameRow/InputField";
constexpr const char* kSurvive = "Frame/GameTypes/SurviveType";
constexpr const char* kCreative = "Frame/GameTypes/CreativeType";
constexpr const char* kAdditional = "Frame/AdditionalSettings";
constexpr const char* kPanel = "Frame/AdditionalSettingsWindow";
constexpr const char* kEndless = "Frame/AdditionalSettingsWindow/WorldTypes/EndlessType";
constexpr const char* kFlat = "Frame/AdditionalSettingsWindow/WorldTypes/FlatType";
constexpr const char* kSeed = "Frame/AdditionalSettingsWindow/SeedRow/SeedField";
constexpr const char* kDifficultyRow = "Frame/AdditionalSettingsWindow/DifficultyContainer";
constexpr const char* kDifficulty = "Frame/AdditionalSettingsWindow/DifficultyContainer/Difficulty";
constexpr const char* kDifficultyNames[] = {"Peaceful", "Easy", "Normal", "Hard"};

template <class T>
void Subscribe(std::vector<engine::Connection>& hooks, engine::ui::Element* root, const char* path,
               std::function<void(bool)> handler) {
    if (auto* toggle = FindPart<T>(root, path))
        hooks.push_back(toggle->ValueChanged.Subscribe(std::move(handler)));
}

void TurnOn(engine::ui::Element* root, const char* path) {
    if (auto* toggle = FindPart<engine::ui::Toggle>(root, path)) toggle->SetIsOn(true);
}
}  // namespace

CreateWindow::CreateWindow(engine::ui::Element* root, JavaClient* lan)
    : BaseWindow(root, root ? root->Find("Frame/BackButton") : nullptr) {
    if (!root) return;
    if (lan) {
        _hooks.push_back(lan->OnRefused.Subscribe([this](const BaseData& answer) { OnHostRefused(answer); }));
        _hooks.push_back(lan->JavaClientDisconnected.Subscribe([this](const JavaConnection&) {
            if (_waitingForHost) StopWaiting("HostLost");
        }));
    }
    Subscribe<engine::ui::Toggle>(_hooks, root, kEndless, [this](bool on) { OnEndless(on); });
    Subscribe<engine::ui::Toggle>(_hooks, root, kFlat, [this](bool on) { OnFlat(on); });
    Subscribe<engine::ui::Toggle>(_hooks, root, kSurvive, [this](bool on) { OnSurvivalChosen(on); });
    Subscribe<engine::ui::Toggle>(_hooks, root, kCreative, [this](bool on) { OnCreativeChosen(on); });
    Subscribe<engine::ui::Toggle>(_hooks, root, kAdditional, [this](bool on) { OnAdditionalSettings(on); });
    if (auto* seed = FindPart<engine::ui::InputField>(root, kSeed))
        _hooks.push_back(seed->EndEdit.Subscribe([this](const std::string& text) { OnSeedEdited(text); }));
    if (auto* name = FindPart<engine::ui::InputField>(root, kName)) {
        _hooks.push_back(name->ValueChanged.Subscribe([this](const std::string&) { SetError({}); }));
    }
    if (auto* difficulty = FindPart<engine::ui::Slider>(root, kDifficulty))
        _hooks.push_back(difficulty->ValueChanged.Subscribe([this](float value) { ShowDifficulty(value); }));
    Wire(root->Find("Frame/CreateButton"), [this] {
        auto* name = FindPart<engine::ui::InputField>(Root(), kName);
        CreateWorld(name ? name->GetText() : std::string());
    });
    Wire(root->Find("Frame/NameRow/RandomWorldName"), [this] { SetRandomName(); });
    RandomSeed();  // one seed for every world this window makes, unless the player types one
}

std::int32_t CreateWindow::RandomSeed() {
    if (!_seed) {
        ServiceLocatorInstance* services = ServiceLocator::Instance();
        RandomManager fallback;
        RandomManager& random = services && services->RandomManager() ? *services->RandomManager() : fallback;
        _seed =
            random.Next(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
    }
    return *_seed;
}

void CreateWindow::Show(GameTypeFilter filter, bool isMultiplayer) {
    BaseWindow::Show();
    _gameType = filter == GameTypeFilter::Creative ? GameType::Creative : GameType::Survival;
    _isMultiplayer = isMultiplayer;
    _waitingForHost = false;
    if (engine::ui::Element* row = Root() ? Root()->Find(kDifficultyRow) : nullptr)
        row->SetActive(isMultiplayer);
    // Setting a toggle runs its handler when it changes: a creative filter can ask the warning now.
    if (auto* survive = FindPart<engine::ui::Toggle>(Root(), kSurvive))
        survive->SetIsOn(filter == GameTypeFilter::Survival);
    if (auto* creative = FindPart<engine::ui::Toggle>(Root(), kCreative))
        creative->SetIsOn(filter == GameTypeFilter::Creative);
    if (auto* difficulty = FindPart<engine::ui::Slider>(Root(), kDifficulty)) {
        ServiceLocatorInstance* services = ServiceLocator::Instance();
        const auto stored = services && services->GameSettings() ? services->GameSettings()->Difficulty()
                                                                 : LevelDifficulty::Easy;
        difficulty->SetValue(static_cast<float>(stored));
        ShowDifficulty(difficulty->Value());
    }
    SetDescription(_gameType);
    SetError({});
    SetRandomName();
}

bool CreateWindow::CreateWorld(const std::string& typedName) {
    std::string name = world_names::TrimAndCut(typedName);
    ServiceLocatorInstance* services = ServiceLocator::Instance();
    ILoadingScreen* loading = services ? services->LoadingScreen() : nullptr;
    if (name.empty()) {
        if (loading) loading->Show(1, "", false, false);
        return CreateWorld(WorldHelper::FreeNumberedName(UiText("MyWorld")));
    }
    if (world_names::IsReserved(name)) {
        SetError("WorldNameErrorStage");
        return false;
    }
    if (!_isMultiplayer && WorldHelper::IsWorldExist(name)) {
        SetError("WorldNameError");
        return false;
    }
    if (!services) return false;
    if (loading) loading->Show(1, "", false, false);
    _waitingForHost = _isMultiplayer && NetworkServiceLocator::I().IsLanClient();
    OnWorldCreate.Raise(name);

    GameData& data = services->GameData();
    data = GameData{};
    WorldData& world = data.WorldData;
    world.IsMultiplayer = _isMultiplayer;
    world.Time = 600;
    world.DataVersion = 3;
    world.WorldName = name;
    world.IsNew = true;
    world.BiomeMapVersion = 3;
    float difficulty = 1;
    if (auto* slider = FindPart<engine::ui::Slider>(Root(), kDifficulty)) difficulty = slider->Value();
    world.LevelDifficulty = static_cast<LevelDifficulty>(static_cast<int>(std::trunc(difficulty)));
    world.GameType = _gameType;
    world.WasCreative = _gameType == GameType::Creative;
    world.WorldType = _worldType;
    world.RandomSeed = RandomSeed();
    world.WorldSpawnPosition = WorldHelper::SeedSpawnPosition(world.RandomSeed);
    NetworkServiceLocator::I().CreateWorld(data, _isMultiplayer);
    return true;
}

void CreateWindow::OnSeedEdited(const std::string& text) {
    // Ten digits, the sign not counted: -1234567890 stays whole.
    const std::size_t sign = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    const std::string cut = text.substr(0, std::min(text.size(), sign + 10));
    std::int32_t value = 0;
    const char* begin = cut.data() + (sign && cut[0] == '+' ? 1 : 0);
    const auto [end, error] = std::from_chars(begin, cut.data() + cut.size(), value);
    if (error != std::errc() || end != cut.data() + cut.size() || begin == end) {
        engine::LogWarning("Wrong seed");
        return;
    }
    _seed = value;
}

void CreateWindow::OnSurvivalChosen(bool on) {
    if (!on) return;
    SetDescription(GameType::Survival);
    TurnOn(Root(), kEndless);  // a survival world is endless
    _gameType = GameType::Survival;
}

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
    _creativeWarningShowed = true;
    AskCreativeWarning(becomeCreative, [this] { TurnOn(Root(), kSurvive); });
}

void CreateWindow::OnAdditionalSettings(bool on) {
    if (engine::ui::Element* panel = Root() ? Root()->Find(kPanel) : nullptr) panel->SetActive(on);
    if (engine::ui::Element* description = Root() ? Root()->Find("Frame/GameTypeDescription") : nullptr)
        description->SetActive(!on);
    if (on) {
        if (auto* slider = FindPart<engine::ui::Slider>(Root(), kDifficulty)) ShowDifficulty(slider->Value());
    }
    TurnOn(Root(), kEndless);
}

void CreateWindow::OnEndless(bool on) {
    if (on) _worldType = WorldType::Endless;
}

void CreateWindow::OnFlat(bool on) {
    if (!on) return;
    _worldType = WorldType::Flat;
    TurnOn(Root(), kCreative);  // a flat world is creative
}

void CreateWindow::SetRandomName() {
    if (auto* name = FindPart<engine::ui::InputField>(Root(), kName))
        name->SetText(LocalizationController::Instance().GetRandomWorldName());
    SetError({});
}

void CreateWindow::ShowDifficulty(float value) {
    const int level = static_cast<int>(std::trunc(value));
    const char* name = level >= 0 && level <= 3 ? kDifficultyNames[level] : "Easy";
    SetLabel(Root(), "Frame/AdditionalSettingsWindow/DifficultyContainer/DifficultyText",
             fmt::format("{}: {}", UiText("Difficulty"), UiText(name)));
}

void CreateWindow::SetDescription(GameType type) {
    SetLabel(Root(), "Frame/GameTypeDescription",
             UiText(type == GameType::Creative ? "CreativeDescription" : "SurviveDescription"));
}

void CreateWindow::SetError(const std::string& key) {
    SetLabel(Root(), "Frame/WrongWorldName", key.empty() ? std::string() : UiText(key));
}

void CreateWindow::OnHostRefused(const BaseData& answer) {
    if (!_waitingForHost || answer.Action != Actions::CreateNewWorld) return;
    engine::LogInfo("The host made no world: {}", answer.Description);
    switch (answer.Error.value_or(Error::None)) {
        case Error::AlreadyExist:
            StopWaiting("WorldNameError");
            break;
        case Error::InvalidName:
            StopWaiting("WorldNameErrorStage");
            break;
        case Error::ServerIsBusy:
            StopWaiting("HostRunsAnotherWorld");
            break;
        default:
            StopWaiting("HostMadeNoWorld");
            break;
    }
}

void CreateWindow::StopWaiting(const std::string& reason) {
    _waitingForHost = false;
    ServiceLocatorInstance* services = ServiceLocator::Instance();
    if (ILoadingScreen* loading = services ? services->LoadingScreen() : nullptr) loading->Hide();
    SetError(reason);
}

}  // namespace vm
