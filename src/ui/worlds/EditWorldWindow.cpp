#include "ui/worlds/EditWorldWindow.h"

#include "core/helpers/WorldNames.h"
#include "engine/base/Log.h"
#include "engine/ui/Element.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Widgets.h"
#include "persistence/PathHelper.h"
#include "persistence/world/WorldHelper.h"
#include "persistence/world/WorldSerializer.h"
#include "ui/localization/LocalizationController.h"
#include "ui/menu/MenuParts.h"
#include "ui/worlds/DeleteWorldWindow.h"
#include "ui/worlds/WorldEntry.h"

#include <filesystem>
#include <system_error>

namespace vm {

namespace fs = std::filesystem;

namespace {
constexpr const char* kNameField = "Frame/NameRow/WorldNameField";
constexpr const char* kSurvive = "Frame/GameTypes/SurviveType";
constexpr const char* kCreative = "Frame/GameTypes/CreativeType";
}  // namespace

EditWorldBaseWindow::EditWorldBaseWindow(engine::ui::Element* root, DeleteWorldWindow* deleteWindow)
    : BaseWindow(root, root ? root->Find("Frame/BackButton") : nullptr), _deleteWindow(deleteWindow) {
    if (!root) return;
    if (auto* survive = FindPart<engine::ui::Toggle>(root, kSurvive))
        _hooks.push_back(survive->ValueChanged.Subscribe([this](bool on) { OnSurviveTypeSelected(on); }));
    if (auto* creative = FindPart<engine::ui::Toggle>(root, kCreative))
        _hooks.push_back(creative->ValueChanged.Subscribe([this](bool on) { OnCreativeTypeSelected(on); }));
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
            WorldDeleted.Raise(_gameData);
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
    if (!_gameData.WorldData.IsMultiplayer && IsOpen()) TrySaveWorld();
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
    if (_gameData.WorldData.WasCreative || _gameData.WorldData.IsMultiplayer) {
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

}  // namespace vm
