#include "ui/worlds/EditWorldWindow.h"

#include "core/helpers/WorldNames.h"
#include "core/services/ServiceLocator.h"
#include "engine/base/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Element.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Widgets.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "online/JavaAdapterClient.h"
#include "online/JavaPlayerData.h"
#include "persistence/PathHelper.h"
#include "persistence/world/WorldHelper.h"
#include "persistence/world/WorldSerializer.h"
#include "services/GameAnalyticsController.h"
#include "ui/dialogs/DialogMessageHandler.h"
#include "ui/localization/LocalizationController.h"
#include "ui/menu/MenuParts.h"
#include "ui/worlds/DeleteWorldWindow.h"
#include "ui/worlds/ManageAccessWindow.h"
#include "ui/worlds/WorldEntry.h"

#include <fmt/format.h>

#include <cmath>
#include <filesystem>
#include <system_error>

namespace vm {

namespace fs = std::filesystem;

namespace {
constexpr const char* kNameField = "Frame/NameRow/WorldNameField";
constexpr const char* kSurvive = "Frame/GameTypes/SurviveType";
constexpr const char* kCreative = "Frame/GameTypes/CreativeType";
constexpr const char* kIdField = "Frame/IdRow/WorldIdField";
constexpr const char* kSlider = "Frame/DifficultyRow/DifficultySlider";

std::string Ui(std::string_view key) {
    return LocalizationController::Instance().GetDescription(key);
}
}  // namespace

EditWorldBaseWindow::EditWorldBaseWindow(engine::ui::Element* root, DeleteWorldWindow* deleteWindow,
                                         bool multiplayer)
    : BaseWindow(root, root ? root->Find("Frame/BackButton") : nullptr),
      _deleteWindow(deleteWindow),
      _isMultiplayerWindow(multiplayer) {
    if (!root) return;
    if (auto* survive = FindPart<engine::ui::Toggle>(root, kSurvive))
        _typeHooks.push_back(survive->ValueChanged.Subscribe([this](bool on) { OnSurviveTypeSelected(on); }));
    if (auto* creative = FindPart<engine::ui::Toggle>(root, kCreative))
        _typeHooks.push_back(
            creative->ValueChanged.Subscribe([this](bool on) { OnCreativeTypeSelected(on); }));
    Wire(root->Find("Frame/NameRow/RandomWorldName"), [this] { SetRandomName(); });
    Wire(root->Find("Frame/DeleteWorldButton"), [this] { OnWorldDeleteRequested(); });
    if (auto* field = FindPart<engine::ui::InputField>(root, kNameField)) {
        _hooks.push_back(
            field->EndEdit.Subscribe([this](const std::string& text) { OnWorldNameEdited(text); }));
        _hooks.push_back(field->ValueChanged.Subscribe([this](const std::string&) { SetError({}); }));
    }
    if (_deleteWindow) {
        _hooks.push_back(_deleteWindow->OnWorldDelete.Subscribe([this] {
            // Only the edit window that asked answers the confirmation.
            if (!_askedDelete) return;
            _askedDelete = false;
            WorldDeleted.Raise(_gameData, _worldDataAccesses);
        }));
    }
}

void EditWorldBaseWindow::Show() {
    BaseWindow::Show();
    const WorldData& world = _gameData.WorldData;
    if (auto* field = FindPart<engine::ui::InputField>(Root(), kNameField))
        field->SetTextWithoutNotify(world.WorldName);
    _previousWorldName = world_names::FoldCase(world.WorldName);
    _newWorldName = _previousWorldName;
    _newGameType = world.GameType;
    _askedDelete = false;
    SetError({});
    if (auto* seed = FindPart<engine::ui::InputField>(Root(), "Frame/SeedRow/SeedField"))
        seed->SetTextWithoutNotify(std::to_string(world.RandomSeed));
    const bool creative = world.GameType == GameType::Creative;
    if (auto* toggle = FindPart<engine::ui::Toggle>(Root(), creative ? kCreative : kSurvive))
        toggle->SetIsOnWithoutNotify(true);
    if (creative) {
        OnCreativeTypeSelected(true);
    } else {
        OnSurviveTypeSelected(true);
    }
}

void EditWorldBaseWindow::Hide() {
    if (!_isMultiplayerWindow && !_gameData.WorldData.IsMultiplayer && IsOpen()) TrySaveWorld();
    BaseWindow::Hide();
}

void EditWorldBaseWindow::OnWorldNameEdited(const std::string& text) {
    _newWorldName = text;
    CheckName(_newWorldName);
    if (auto* field = FindPart<engine::ui::InputField>(Root(), kNameField))
        field->SetTextWithoutNotify(_newWorldName);
}

bool EditWorldBaseWindow::CheckName(std::string& name) {
    name = world_names::TrimAndCut(name);
    if (world_names::IsReserved(name)) {
        SetError("WorldNameErrorStage");
        return false;
    }
    if (WorldHelper::IsWorldExist(name)) {
        SetError("WorldNameError");
        return false;
    }
    return true;
}

void EditWorldBaseWindow::SetError(const std::string& key) {
    SetLabel(Root(), "Frame/WrongWorldName",
             key.empty() ? std::string() : LocalizationController::Instance().GetDescription(key));
}

void EditWorldBaseWindow::OnSurviveTypeSelected(bool on) {
    if (!on) return;
    SetLabel(Root(), "Frame/GameTypeDescription",
             LocalizationController::Instance().GetDescription("SurviveDescription"));
    _newGameType = GameType::Survival;
}

void EditWorldBaseWindow::OnCreativeTypeSelected(bool on) {
    if (!on) return;
    auto becomeCreative = [this] {
        SetLabel(Root(), "Frame/GameTypeDescription",
                 LocalizationController::Instance().GetDescription("CreativeDescription"));
        _newGameType = GameType::Creative;
    };
    if (_gameData.WorldData.WasCreative || _gameData.WorldData.IsMultiplayer || _isMultiplayerWindow) {
        becomeCreative();
        return;
    }
    AskCreativeWarning(becomeCreative, [this] {
        if (auto* survive = FindPart<engine::ui::Toggle>(Root(), kSurvive)) survive->SetIsOn(true);
    });
}

void EditWorldBaseWindow::SetRandomName() {
    _newWorldName = LocalizationController::Instance().GetRandomWorldName();
    if (auto* field = FindPart<engine::ui::InputField>(Root(), kNameField))
        field->SetTextWithoutNotify(_newWorldName);
    SetError({});
}

void EditWorldBaseWindow::DisableGameTypeToggles() {
    _typeHooks.clear();
    const bool creative = _gameData.WorldData.GameType == GameType::Creative;
    if (auto* other = FindPart<engine::ui::Toggle>(Root(), creative ? kSurvive : kCreative))
        other->SetInteractable(false);
    if (auto* own = FindPart<engine::ui::Toggle>(Root(), creative ? kCreative : kSurvive))
        own->SetInteractable(true);
}

void EditWorldBaseWindow::OnWorldDeleteRequested() {
    if (_deleteWindow) _deleteWindow->Init(_gameData);
    _askedDelete = true;
    DeleteButtonClicked.Raise();
}

void EditWorldBaseWindow::TrySaveWorld() {
    WorldData& world = _gameData.WorldData;
    const auto writeHeader = [this] {
        try {
            WorldSerializer writer;
            const auto folder = PathHelper::WorldPath(_gameData.WorldData.WorldName, -1, false);
            if (FileWriteResult written = writer.Serialize(folder, _gameData, std::nullopt); !written)
                engine::LogError("The world's header could not be written: {}", written.error);
        } catch (const std::exception& e) {
            engine::LogError("The world's header could not be written: {}", e.what());
        }
    };
    if (_newGameType != world.GameType) {
        GameAnalyticsController::Instance().SendGameTypeCahnged(world.WasCreative, _newGameType);
        world.GameType = _newGameType;
        if (_newGameType == GameType::Creative) world.WasCreative = true;
        writeHeader();
    }
    if (_newWorldName.empty()) return;
    std::string candidate = _newWorldName;
    if (world_names::FoldCase(candidate) != _previousWorldName && CheckName(candidate)) {
        _newWorldName = candidate;
        RenameWorld();
        writeHeader();
    }
}

void EditWorldBaseWindow::RenameWorld() {
    const fs::path& root = PathHelper::SavePath();
    std::error_code ec;
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_directory(typeError)) continue;
        if (world_names::FoldCase(it->path().filename().string()) != _previousWorldName) continue;
        std::error_code moveError;
        fs::rename(it->path(), root / _newWorldName, moveError);
        if (moveError) {
            engine::LogError("The world could not be renamed to {}: {}", _newWorldName, moveError.message());
            return;
        }
        _gameData.WorldData.WorldName = _newWorldName;
        return;
    }
}

EditMultiplayerWorldWindow::EditMultiplayerWorldWindow(engine::ui::Element* root,
                                                       DeleteWorldWindow* deleteWindow,
                                                       ManageAccessWindow* manageAccessWindow)
    : EditWorldBaseWindow(root, deleteWindow, true), _manageAccessWindow(manageAccessWindow) {
    if (!root) return;
    Wire(root->Find("Frame/ManageAccess"), [this] {
        if (_manageAccessWindow) _manageAccessWindow->Init(_gameData, _worldDataAccesses);
        ManageAccessesOpened.Raise();
    });
    if (auto* id = FindPart<engine::ui::InputField>(root, kIdField))
        _hooks.push_back(id->EndEdit.Subscribe([this](const std::string&) { OnWorldIdeEdited(); }));
    Wire(root->Find("Frame/IdRow/CopyButton"), [this] { OnCopyClicked(); });
    if (auto* slider = FindPart<engine::ui::Slider>(root, kSlider)) {
        slider->SetRange(0, 3);
        slider->SetWholeNumbers(true);
    }
}

const WorldDataAccess* EditMultiplayerWorldWindow::OwnAccess() const {
    if (!_worldDataAccesses) return nullptr;
    JavaPlayerData* identity = NetworkServiceLocator::I().JavaPlayerData();
    const std::string me = identity ? identity->PlayerPublicKey() : std::string();
    if (me.empty()) return nullptr;
    for (const WorldDataAccess& access : *_worldDataAccesses)
        if (access.Player.PublicKey == me) return &access;
    return nullptr;
}

void EditMultiplayerWorldWindow::Show() {
    EditWorldBaseWindow::Show();
    const WorldData& world = _gameData.WorldData;
    if (auto* id = FindPart<engine::ui::InputField>(Root(), kIdField))
        id->SetTextWithoutNotify(std::to_string(world.WorldId));
    const WorldDataAccess* own = OwnAccess();
    const int difficulty = static_cast<int>(world.LevelDifficulty);
    if (auto* slider = FindPart<engine::ui::Slider>(Root(), kSlider)) {
        slider->GetElement().SetActive(true);
        _sliderHook = slider->ValueChanged.Subscribe([this](float value) { OnDifficultyChanged(value); });
        slider->SetValueWithoutNotify(static_cast<float>(difficulty));
        slider->SetInteractable(
            own && (own->AccessMode == AccessMode::Owner || own->AccessMode == AccessMode::Admin));
    }
    DisableGameTypeToggles();
    OnDifficultyChanged(static_cast<float>(difficulty));
    // The owner deletes the world; anyone else may only leave it.
    SetLabel(Root(), "Frame/DeleteWorldButton/Text",
             Ui(own && own->AccessMode != AccessMode::Owner ? "RemoveYourself" : "DeleteButton"));
}

void EditMultiplayerWorldWindow::OnDifficultyChanged(float value) {
    const char* name = "Easy";
    switch (static_cast<int>(value)) {
        case 0:
            name = "Peaceful";
            break;
        case 2:
            name = "Normal";
            break;
        case 3:
            name = "Hard";
            break;
        default:
            break;
    }
    SetLabel(Root(), "Frame/DifficultyRow/DifficultyText", fmt::format("{}: {}", Ui("Difficulty"), Ui(name)));
}

void EditMultiplayerWorldWindow::Hide() {
    _sliderHook.Disconnect();
    if (auto* slider = FindPart<engine::ui::Slider>(Root(), kSlider); slider && IsOpen()) {
        const int chosen = static_cast<int>(slider->Value());
        WorldData& world = _gameData.WorldData;
        if (chosen != static_cast<int>(world.LevelDifficulty) && chosen >= 0 && chosen <= 3) {
            world.LevelDifficulty = static_cast<LevelDifficulty>(chosen);
            NetworkServiceLocator::I().JavaAdapterClient().SendChangeWorldData(world);
        }
    }
    EditWorldBaseWindow::Hide();
}

void EditMultiplayerWorldWindow::OnWorldNameEdited(const std::string&) {
    if (auto* field = FindPart<engine::ui::InputField>(Root(), kNameField))
        field->SetTextWithoutNotify(_gameData.WorldData.WorldName);
}

void EditMultiplayerWorldWindow::OnWorldIdeEdited() {
    if (auto* id = FindPart<engine::ui::InputField>(Root(), kIdField))
        id->SetTextWithoutNotify(std::to_string(_gameData.WorldData.WorldId));
}

void EditMultiplayerWorldWindow::OnCopyClicked() {
    if (!Root()) return;
    if (auto& copy = Root()->GetCanvas().GetHooks().setClipboard)
        copy(std::to_string(_gameData.WorldData.WorldId));
}

void EditMultiplayerWorldWindow::OnWorldDeleteRequested() {
    const WorldDataAccess* own = OwnAccess();
    if (!own) return;
    if (own->AccessMode == AccessMode::Owner) {
        EditWorldBaseWindow::OnWorldDeleteRequested();
        return;
    }
    ServiceLocatorInstance* services = ServiceLocator::Instance();
    DialogMessageHandler* dialog = services ? services->DialogMessageHandler() : nullptr;
    if (!dialog) return;
    const std::int32_t worldId = _gameData.WorldData.WorldId;
    const std::string key = own->Player.PublicKey;
    dialog->Show(
        Ui("RemoveYourself"), Ui("No"), [] {}, Ui("Yes"),
        [this, worldId, key] {
            NetworkServiceLocator::I().JavaAdapterClient().SendPermissions(Actions::RemovePermission, worldId,
                                                                           key, AccessMode::None);
            RaiseSystemBackButtonClicked();
        });
}

}  // namespace vm
