/*
 * Keeps a copy of one world's data while its window is open, collects changes as pending values
 * and applies them on closing. Init has to hand over the world before Show, which resets the
 * pending state from it; Hide then compares the pending values with that state. The local window
 * writes changes to disk, the online one sends a changed difficulty to the service. Sharing a
 * local world moves between the main thread and worker tasks, which carry their state in one
 * shared Upload so that they need nothing from the window. Interface updates and network sends go
 * back to the main thread.
 */
#include "ui/worlds/EditWorldWindow.h"

#include "core/helpers/WorldNames.h"
#include "core/io/FileRead.h"
#include "core/services/ServiceLocator.h"
#include "core/threading/ThreadProcessor.h"
#include "engine/base/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Element.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Widgets.h"
#include "net/lan/JavaClient.h"
#include "net/multiplayer/NetRoot.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "online/JavaAdapterClient.h"
#include "online/JavaPlayerData.h"
#include "persistence/PathHelper.h"
#include "persistence/SaveManager.h"
#include "persistence/world/PlayerSerializer.h"
#include "persistence/world/WorldHelper.h"
#include "persistence/world/WorldSerializer.h"
#include "services/GameAnalyticsController.h"
#include "ui/dialogs/DialogMessageHandler.h"
#include "ui/localization/LocalizationController.h"
#include "ui/menu/LoadingScreen.h"
#include "ui/menu/MenuParts.h"
#include "ui/worlds/DeleteWorldWindow.h"
#include "ui/worlds/ManageAccessWindow.h"
#include "ui/worlds/WorldEntry.h"
#include "ui/worlds/WorldUploadFrame.h"

#include <fmt/format.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <system_error>

namespace vm {

namespace fs = std::filesystem;

namespace {
// Indexed by the slider's value, which Show and Hide also cast from and to LevelDifficulty. The
// order here therefore has to match the numbers of that enum: slider value 2 shows Normal.
constexpr UIElement kEditDifficultyNames[] = {UIElement::Peaceful, UIElement::Easy, UIElement::Normal,
                                              UIElement::Hard};

/// The largest file an upload frame carries.
constexpr std::size_t kMaxUploadFileBytes = std::size_t{256} << 20;

/// The world goes to the online service rather than to a local-network host.
bool PlaysOnline() {
    // Without a NetRoot this is false, so ShareWorld then turns to the local-network client if
    // there is one.
    const NetRoot* root = NetworkServiceLocator::I().NetRoot();
    return root && root->IsOrlo();
}

void OnMainThread(Task task) {
    ThreadProcessor::Instance().AddTask(std::move(task), Priority::MainThread);
}
}  // namespace

EditWorldBaseWindow::EditWorldBaseWindow(engine::ui::Element* root, DeleteWorldWindow* deleteWindow,
                                         bool multiplayer)
    : BaseWindow(root, root ? root->Find("Frame/BackButton") : nullptr),
      _deleteWorldWindow(deleteWindow),
      _isMultiplayerWindow(multiplayer) {
    // Without a root, nothing is looked up or subscribed. The parts keep their null defaults,
    // which is why later methods test each part before using it.
    if (!root) return;
    WorldNameField = FindPart<engine::ui::InputField>(root, "Frame/NameRow/WorldNameField");
    _seedField = FindPart<engine::ui::InputField>(root, "Frame/SeedRow/SeedField");
    _randomWorldName = root->Find("Frame/NameRow/RandomWorldName");
    _deleteWorldButton = root->Find("Frame/DeleteWorldButton");
    _surviveType = FindPart<engine::ui::Toggle>(root, "Frame/GameTypes/SurviveType");
    _creativeType = FindPart<engine::ui::Toggle>(root, "Frame/GameTypes/CreativeType");
    _gameTypeDescription = FindPart<engine::ui::Text>(root, "Frame/GameTypeDescription");
    _wrongWorldName = FindPart<engine::ui::Text>(root, "Frame/WrongWorldName");
    if (_surviveType)
        _typeHooks.push_back(
            _surviveType->ValueChanged.Subscribe([this](bool on) { OnSurviveTypeSelected(on); }));
    // The toggles' connections go into a list of their own, so that DisableGameTypeToggles can
    // clear them and leave the other subscriptions in place.
    if (_creativeType)
        _typeHooks.push_back(
            _creativeType->ValueChanged.Subscribe([this](bool on) { OnCreativeTypeSelected(on); }));
    Wire(_randomWorldName, [this] { SetRandomName(); });
    Wire(_deleteWorldButton, [this] { OnWorldDeleteRequested(); });
    if (WorldNameField) {
        _hooks.push_back(
            WorldNameField->EndEdit.Subscribe([this](const std::string& text) { OnWorldNameEdited(text); }));
        // Typing clears the last refusal. Text the window itself writes goes through
        // SetTextWithoutNotify and does not come here, so an error set by CheckName survives the
        // trimmed name being put back.
        _hooks.push_back(WorldNameField->ValueChanged.Subscribe(
            [this](const std::string&) { SetError(UIElement::None); }));
    }
    if (_deleteWorldWindow)
        _hooks.push_back(_deleteWorldWindow->OnWorldDelete.Subscribe([this] { OnWorldDeleted(); }));
    // A random name is offered in the language the interface now speaks.
    _hooks.push_back(
        LocalizationController::Instance().LanguageChanged.Subscribe([this] { SetRandomName(); }));
}

void EditWorldBaseWindow::OnWorldDeleted() {
    // Only the edit window that asked answers the confirmation.
    if (!_askedDelete) return;
    // Reset before the event goes out, so one request leads to at most one WorldDeleted.
    _askedDelete = false;
    WorldDeleted.Raise(_gameData, _worldDataAccesses);
}

bool EditWorldBaseWindow::IsWorldExist(const std::string& name) {
    return WorldHelper::IsWorldExist(name);
}

void EditWorldBaseWindow::Show() {
    BaseWindow::Show();
    const WorldData& world = _gameData.WorldData;
    // Fields and toggles are filled without notifying, so that opening the window does not count
    // as an edit by the player.
    if (WorldNameField) WorldNameField->SetTextWithoutNotify(world.WorldName);
    // Both names start in folded form, so an untouched name compares equal in TrySaveWorld and
    // causes no rename. A world called "My World" starts with "my world" in both.
    _previousWorldName = world_names::FoldCase(world.WorldName);
    _newWorldName = _previousWorldName;
    _newGameType = world.GameType;
    _askedDelete = false;
    SetError(UIElement::None);
    if (_seedField) _seedField->SetTextWithoutNotify(std::to_string(world.RandomSeed));
    const bool creative = world.GameType == GameType::Creative;
    if (engine::ui::Toggle* toggle = creative ? _creativeType : _surviveType)
        toggle->SetIsOnWithoutNotify(true);
    // The toggle was set silently, so its handler is called by hand to fill in the description and
    // the pending type.
    if (creative) {
        OnCreativeTypeSelected(true);
    } else {
        OnSurviveTypeSelected(true);
    }
}

void EditWorldBaseWindow::Hide() {
    // Saving comes before the base Hide because it depends on the window still being open; a Hide
    // on a window that is not open writes nothing. Online worlds are left out by both conditions.
    if (!_isMultiplayerWindow && !_gameData.WorldData.IsMultiplayer && IsOpen()) TrySaveWorld();
    BaseWindow::Hide();
}

void EditWorldBaseWindow::OnWorldNameEdited(const std::string& text) {
    // The pending name is kept even when CheckName refuses it, so the player can see and correct
    // it. TrySaveWorld checks it again, so a refused name is not applied on closing.
    _newWorldName = text;
    CheckName(_newWorldName);
    if (WorldNameField) WorldNameField->SetTextWithoutNotify(_newWorldName);
}

bool EditWorldBaseWindow::CheckName(std::string& name) {
    // The caller's string is changed even when the answer is false. The later checks and the
    // caller then work with the same trimmed text.
    name = world_names::TrimAndCut(name);
    if (world_names::IsReserved(name)) {
        SetError(UIElement::WorldNameErrorStage);
        return false;
    }
    // The world's own folder counts as taken here too, which is why TrySaveWorld compares with the
    // previous name before it calls this. Success leaves the error text as it is; clearing it is
    // up to the callers and the field's ValueChanged hook.
    if (IsWorldExist(name)) {
        SetError(UIElement::WorldNameError);
        return false;
    }
    return true;
}

void EditWorldBaseWindow::SetError(UIElement reason) {
    if (_wrongWorldName)
        _wrongWorldName->SetText(reason == UIElement::None
                                     ? std::string()
                                     : LocalizationController::Instance().GetDescription(reason));
}

void EditWorldBaseWindow::OnSurviveTypeSelected(bool on) {
    // The toggle that is switched off reports as well; only the one switched on decides the type.
    if (!on) return;
    if (_gameTypeDescription)
        _gameTypeDescription->SetText(LocalizationController::Instance().SurviveDescription());
    _newGameType = GameType::Survival;
}

void EditWorldBaseWindow::OnCreativeTypeSelected(bool on) {
    if (!on) return;
    // Kept as a callable because it runs either at once or later, when the player accepts the
    // warning. Until then the pending type and the description stay as they were.
    auto becomeCreative = [this] {
        if (_gameTypeDescription)
            _gameTypeDescription->SetText(LocalizationController::Instance().CreativeDescription());
        _newGameType = GameType::Creative;
    };
    // The warning is for a local world that has never been creative. An online world's type is
    // merely displayed, so there is nothing to warn about.
    if (_gameData.WorldData.WasCreative || _isMultiplayerWindow) {
        becomeCreative();
        return;
    }
    // On refusal the survival toggle is set with notification, unlike in Show. Its hook then runs
    // OnSurviveTypeSelected, which restores the description and the pending type.
    AskCreativeWarning(becomeCreative, [this] {
        if (_surviveType) _surviveType->SetIsOn(true);
    });
}

void EditWorldBaseWindow::SetRandomName() {
    _newWorldName = LocalizationController::Instance().GetRandomWorldName();
    if (WorldNameField) WorldNameField->SetTextWithoutNotify(_newWorldName);
    // The name was written without notifying, so the hook that clears the error on typing does not
    // run and the error is cleared here.
    SetError(UIElement::None);
}

void EditWorldBaseWindow::DisableGameTypeToggles() {
    // From here on the pending type no longer follows the toggles.
    _typeHooks.clear();
    const bool creative = _gameData.WorldData.GameType == GameType::Creative;
    if (engine::ui::Toggle* other = creative ? _surviveType : _creativeType) other->SetInteractable(false);
    // The window is reused for different worlds, so the matching toggle is enabled again in case
    // an earlier world of the other type had disabled it. For a creative world, survival goes dead
    // and creative stays live.
    if (engine::ui::Toggle* own = creative ? _creativeType : _surviveType) own->SetInteractable(true);
}

void EditWorldBaseWindow::OnWorldDeleteRequested() {
    if (_deleteWorldWindow) _deleteWorldWindow->Init(_gameData);
    // Set before the event is raised, so that a confirmation given while the event is still being
    // handled is already accepted by OnWorldDeleted.
    _askedDelete = true;
    DeleteButtonClicked.Raise();
}

void EditWorldBaseWindow::TrySaveWorld() {
    WorldData& world = _gameData.WorldData;
    // Failures are logged, whether returned or thrown, and go no further, so the window still
    // closes when the disk refuses the write.
    const auto writeHeader = [this] {
        try {
            if (FileWriteResult written = SaveManager::SerializeWorld(_gameData); !written)
                engine::LogError("The world's header could not be written: {}", written.error);
        } catch (const std::exception& e) {
            engine::LogError("The world's header could not be written: {}", e.what());
        }
    };
    if (_newGameType != world.GameType) {
        // Reported before WasCreative is updated, so the report carries the world's history from
        // before this change.
        GameAnalyticsController::Instance().SendGameTypeCahnged(world.WasCreative, _newGameType);
        world.GameType = _newGameType;
        // Nothing here sets this back to false. A world that returns to survival keeps the mark,
        // and choosing creative again later asks no warning.
        if (_newGameType == GameType::Creative) world.WasCreative = true;
        writeHeader();
    }
    if (_newWorldName.empty()) return;
    std::string candidate = _newWorldName;
    // A change of letter case alone does not rename: "MY WORLD" folds to "my world", the same as
    // the previous name. CheckName works on a copy, so the pending name is replaced only once it
    // has been accepted.
    if (world_names::FoldCase(candidate) != _previousWorldName && CheckName(candidate)) {
        _newWorldName = candidate;
        RenameWorld();
        // Written after the rename so that the header carries whichever name RenameWorld settled
        // on. If the move failed, WorldName is still the old one.
        writeHeader();
    }
}

void EditWorldBaseWindow::RenameWorld() {
    const fs::path& root = PathHelper::SavePath();
    std::error_code ec;
    // The folder is searched for by folded name because the previous name is kept in folded form
    // and may differ in case from the folder on disk. If the root cannot be listed, the loop ends
    // and the world keeps its name.
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        // A separate error code keeps an entry whose type cannot be read from ending the search;
        // that entry is skipped.
        std::error_code typeError;
        if (!it->is_directory(typeError)) continue;
        if (world_names::FoldCase(it->path().filename().string()) != _previousWorldName) continue;
        std::error_code moveError;
        fs::rename(it->path(), root / _newWorldName, moveError);
        // The name in memory changes only after the folder has moved, so the two stay in step when
        // the move fails.
        if (moveError) {
            engine::LogError("The world could not be renamed to {}: {}", _newWorldName, moveError.message());
            return;
        }
        _gameData.WorldData.WorldName = _newWorldName;
        return;
    }
}

// What one upload needs, held by shared_ptr in its tasks, so that they can finish after the window
// is gone.
struct EditSingleplayerWorldWindow::Upload {
    GameData game;  // the header as written for the upload, its owner in the first player record
    bool online = false;
    std::shared_ptr<std::atomic<bool>> isSharing;
    bool headerWritten = false;  // on the "mid" worker, read after it there
    /// The longest frame the receiver takes (a local-network host's); none known for the service.
    std::optional<std::size_t> largestFrame;

    /// An upload that cannot go on is not verified: the loading screen goes and the player is back at
    /// the window, which may share again. A file too large to send is named to the player.
    void Stop(std::string why, std::string tooLargeFile = {}) const {
        // The flag and the texts are captured rather than the Upload itself, so the queued task
        // does not depend on it staying alive. Clearing the flag lets OnShareStarted accept an
        // answer again.
        OnMainThread([isSharing = isSharing, why = std::move(why), file = std::move(tooLargeFile)] {
            engine::LogError("The world could not be shared: {}", why);
            if (ILoadingScreen* loading = LoadingScreenController::Current()) loading->Hide();
            isSharing->store(false);
            if (file.empty()) return;
            IServiceLocator* services = ServiceLocator::Instance();
            if (DialogMessageHandler* dialog = services ? services->DialogMessageHandler() : nullptr) {
                // The file name replaces the first "{0}", whose three characters are the 3 below:
                // "{0} is too large" with a.bin gives "a.bin is too large". A text without the
                // placeholder is shown unchanged.
                std::string text = UiText("ShareFileTooLarge");
                if (const std::size_t at = text.find("{0}"); at != std::string::npos)
                    text.replace(at, 3, file);
                dialog->Show(text);
            }
        });
    }
};

EditSingleplayerWorldWindow::EditSingleplayerWorldWindow(engine::ui::Element* root,
                                                         DeleteWorldWindow* deleteWindow)
    : EditWorldBaseWindow(root, deleteWindow, false) {
    if (root) {
        _shareWorld = root->Find("Frame/ShareWorld");
        if (_shareWorld) _shareWorld->SetActive(false);
        Wire(_shareWorld, [this] { ShareWorld(); });
    }
    NetworkServiceLocatorInstance& network = NetworkServiceLocator::I();
    // The online service and the local-network host answer through different clients, but both
    // answers lead into the same OnShareStarted, which works out the route again with PlaysOnline.
    _shareHooks.push_back(network.JavaAdapterClient().OnShareWorld.Subscribe([this] { OnShareStarted(); }));
    if (vm::JavaClient* lan = network.JavaClient())
        _shareHooks.push_back(lan->OnShareWorld.Subscribe([this] { OnShareStarted(); }));
    _shareHooks.push_back(
        network.JavaAdapterClient().ShareWorldVerified.Subscribe([this] { OnShareVerified(); }));
}

EditSingleplayerWorldWindow::~EditSingleplayerWorldWindow() {
    // The handlers capture this window, so they are disconnected before its members go.
    for (engine::Connection& hook : _shareHooks) hook.Disconnect();
}

void EditSingleplayerWorldWindow::ShareWorld() {
    // Pending changes are applied first because the upload reads the header and the files from
    // disk, and the request should describe the same world.
    TrySaveWorld();
    NetworkServiceLocatorInstance& network = NetworkServiceLocator::I();
    if (PlaysOnline()) {
        network.JavaAdapterClient().SendShareWorld(_gameData.WorldData);
    } else if (vm::JavaClient* lan = network.JavaClient()) {
        lan->SendShareWorld();
    }
}

void EditSingleplayerWorldWindow::OnShareStarted() {
    if (_isSharing->load()) return;
    // The main-thread task may run after the window has been destroyed. The token expires together
    // with the window, and the task tests it before touching any member.
    std::weak_ptr<int> alive = _life;
    OnMainThread([this, alive] {
        if (alive.expired()) return;
        const std::string name = _gameData.WorldData.WorldName;
        IServiceLocator* services = ServiceLocator::Instance();
        GameData own;
        // With services present, the header is loaded into the game data they hold; the local
        // object stands in when there are none.
        GameData& shared = services ? services->GameData() : own;
        const bool online = PlaysOnline();
        // Called for the exception it may throw, and its result is discarded. A world that cannot
        // be located ends the share before the shared game data is overwritten. The sharing flag
        // is not set yet, so returning needs no cleanup.
        try {
            (void)PathHelper::WorldPath(name, _gameData.WorldData.WorldId, false);
        } catch (const std::exception& e) {
            engine::LogError("The world to share cannot be found: {}", e.what());
            return;
        }
        try {
            SaveManager::DeserializeWorld(name, _gameData.WorldData.WorldId, shared, [] {});
        } catch (const std::exception& e) {
            engine::LogError("The header of the world \"{}\" to share could not be read: {}", name, e.what());
            return;
        }
        NetworkServiceLocatorInstance& network = NetworkServiceLocator::I();
        std::string owner;
        // The owner is identified by public key online and by user id on the local network. It
        // stays empty when no identity is available.
        if (online) {
            if (JavaPlayerData* identity = network.JavaPlayerData()) owner = identity->PlayerPublicKey();
        } else if (NetRoot* root = network.NetRoot()) {
            owner = root->UserId();
        }
        shared.UpdateWorldOwner(owner);
        // The sharer arrives in the shared world where they would come back to life, in the upper world.
        if (auto player = PlayerSerializer::GetPlayerData(shared, owner, false)) {
            player->DimensionType = DimensionType::Upper;
            player->SpawnPosition = player->RespawnPosition;
            shared.SetPlayerData(std::move(*player), false, owner);
        }
        // The Upload takes the game data by value, after the owner and the player record are in
        // place, so the worker serializes its own object while the main thread goes on using the
        // shared one.
        auto upload = std::make_shared<Upload>(Upload{shared, online, _isSharing});
        // For an online upload the limit stays unset, and the frame size checks in
        // OnStartWorldSharing are skipped.
        if (!online)
            if (vm::JavaClient* lan = network.JavaClient()) upload->largestFrame = lan->LargestBinaryData();
        // Two stages: the first callback writes the header, the follow-up starts the upload. The
        // files are read from disk, so the header with the new owner has to be written before the
        // folder is read.
        ThreadProcessor::Instance().AddTask(
            [upload] {
                if (FileWriteResult written = SaveManager::SerializeWorld(upload->game); !written) {
                    upload->Stop("its header could not be written: " + written.error);
                    return;
                }
                upload->headerWritten = true;
            },
            [upload] {
                // The follow-up tests this flag because a failed write has already been reported
                // by Stop and must not lead to an upload.
                if (!upload->headerWritten) return;
                ThreadProcessor::Instance().AddTask(
                    [upload] {
                        // Set just before the work starts, and cleared again by Stop on failure or
                        // by OnShareVerified at the end.
                        upload->isSharing->store(true);
                        OnStartWorldSharing(upload);
                    },
                    Priority::High);
            },
            Priority::Medium);
    });
}

void EditSingleplayerWorldWindow::OnStartWorldSharing(const std::shared_ptr<Upload>& upload) {
    const std::string& name = upload->game.WorldData.WorldName;
    std::filesystem::path folder;
    try {
        folder = PathHelper::WorldPath(name, -1, false);
    } catch (const std::exception& e) {
        upload->Stop(e.what());
        return;
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        upload->Stop("its folder " + folder.string() + " is missing");
        return;
    }
    // The whole list is gathered before anything is sent, since the size check and the loading
    // screen both need it. Subfolders are passed over.
    std::vector<std::filesystem::path> files;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        // The headers' checks stay here: they are this device's own, and a host or service that gives
        // the header the world's id would leave them wrong beside it.
        if (it->is_regular_file(typeError) && !it->path().string().ends_with(WorldSerializer::kCheckSuffix))
            files.push_back(it->path());
    }
    // A listing error ends the loop just as the last entry does. Without this check, a partly
    // listed folder would go up as if it were complete.
    if (ec) {
        upload->Stop("its folder cannot be listed: " + ec.message());
        return;
    }
    if (files.empty()) {
        upload->Stop("its folder holds no file");
        return;
    }
    // The host's service drops a frame longer than it takes, so a world with such a file goes nowhere:
    // nothing is sent, rather than a world that lacks the file.
    if (upload->largestFrame) {
        // Every file is measured before the first one is sent, so an oversized file stops the
        // share while the receiver still has nothing. The comparison is for the whole frame, which
        // is why both names go into FrameSize along with the byte count.
        for (const std::filesystem::path& file : files) {
            const std::string fileName = file.filename().string();
            std::error_code sizeError;
            const std::uintmax_t size = std::filesystem::file_size(file, sizeError);
            if (sizeError) {
                upload->Stop("its file " + fileName + " could not be read: " + sizeError.message());
                return;
            }
            if (world_upload::FrameSize(name, fileName, size) > *upload->largestFrame) {
                upload->Stop(fmt::format("its file {} of {} bytes is longer than a frame to the host carries",
                                         fileName, size),
                             fileName);
                return;
            }
        }
    }
    // The loading screen's total. Each frame handed over below advances it by 1, so three files
    // take three steps.
    const int count = static_cast<int>(files.size());
    // Queued ahead of the frames, and the verification request after them. The sequence relies on
    // main-thread tasks of equal priority running in the order they were added.
    OnMainThread([count] {
        if (ILoadingScreen* loading = LoadingScreenController::Current())
            loading->Show(count, UiText("FileTransfer"), ExitButton::Off, FirstWorldTip::Off);
    });
    const auto order = upload->online ? world_upload::ByteOrder::BigEndian : world_upload::ByteOrder::Native;
    for (const std::filesystem::path& file : files) {
        std::string error;
        // Files are read one at a time here on the worker, with a cap of 256 << 20, or 268,435,456
        // bytes.
        auto content = ReadFileBytes(file, kMaxUploadFileBytes, &error);
        if (!content) {
            // Earlier frames may already be queued or sent by now. Returning here also leaves out
            // the verification request that follows the loop.
            upload->Stop("its file " + file.filename().string() + " could not be read: " + error);
            return;
        }
        // One that grew since it was measured: the host makes no world without the verification.
        if (upload->largestFrame && world_upload::FrameSize(name, file.filename().string(), content->size()) >
                                        *upload->largestFrame) {
            upload->Stop(
                "its file " + file.filename().string() + " grew past what a frame to the host carries",
                file.filename().string());
            return;
        }
        // Held by shared_ptr so that copying the task does not copy the bytes, and so that they
        // live until the main thread has sent them.
        auto frame = std::make_shared<std::vector<std::uint8_t>>(
            world_upload::MakeFrame(name, file.filename().string(), *content, order));
        OnMainThread([frame, online = upload->online] {
            NetworkServiceLocatorInstance& network = NetworkServiceLocator::I();
            if (online) {
                network.JavaAdapterClient().SendBinaryData(*frame);
            } else if (vm::JavaClient* lan = network.JavaClient()) {
                lan->SendBinaryData(*frame);
            }
            if (ILoadingScreen* loading = LoadingScreenController::Current()) loading->OnAmountChanged(1, {});
        });
    }
    // Queued after the last frame, since verification concerns the complete world. The sharing
    // flag stays set after this, until the answer arrives.
    OnMainThread([upload] {
        NetworkServiceLocatorInstance& network = NetworkServiceLocator::I();
        if (upload->online) {
            network.JavaAdapterClient().SendVerifySharedWorld(upload->game.WorldData);
        } else if (vm::JavaClient* lan = network.JavaClient()) {
            lan->SendVerifySharedWorld(upload->game.WorldData);
        }
    });
}

void EditSingleplayerWorldWindow::OnShareVerified() {
    // Ends the sharing period, so a later answer to a share request can start another upload.
    _isSharing->store(false);
}

EditMultiplayerWorldWindow::EditMultiplayerWorldWindow(engine::ui::Element* root,
                                                       DeleteWorldWindow* deleteWindow,
                                                       ManageAccessWindow* manageAccessWindow)
    : EditWorldBaseWindow(root, deleteWindow, true), _manageAccessWindow(manageAccessWindow) {
    if (!root) return;
    _manageAccess = root->Find("Frame/ManageAccess");
    _worldIdField = FindPart<engine::ui::InputField>(root, "Frame/IdRow/WorldIdField");
    _difficultyText = FindPart<engine::ui::Text>(root, "Frame/DifficultyRow/DifficultyText");
    _difficultySlider = FindPart<engine::ui::Slider>(root, "Frame/DifficultyRow/DifficultySlider");
    Wire(_manageAccess, [this] {
        // The access window is filled before the event is raised, so whoever opens it finds this
        // world's list already there.
        if (_manageAccessWindow) _manageAccessWindow->Init(_gameData, _worldDataAccesses);
        ManageAccessesOpened.Raise();
    });
    if (_worldIdField)
        _hooks.push_back(
            _worldIdField->EndEdit.Subscribe([this](const std::string&) { OnWorldIdeEdited(); }));
    Wire(root->Find("Frame/IdRow/CopyButton"), [this] { OnCopyClicked(); });
    if (_difficultySlider) {
        // Whole steps from 0 to 3, the valid indexes of the difficulty name table.
        _difficultySlider->SetRange(0, 3);
        _difficultySlider->SetWholeNumbers(true);
    }
}

const WorldDataAccess* EditMultiplayerWorldWindow::OwnAccess() const {
    if (!_worldDataAccesses) return nullptr;
    JavaPlayerData* identity = NetworkServiceLocator::I().JavaPlayerData();
    const std::string me = identity ? identity->PlayerPublicKey() : std::string();
    // An unknown identity must not match an entry whose key happens to be empty.
    if (me.empty()) return nullptr;
    // The result points into the access list, so it is good only while that list is kept; code
    // that runs later has to copy what it needs.
    for (const WorldDataAccess& access : *_worldDataAccesses)
        if (access.Player.PublicKey == me) return &access;
    return nullptr;
}

void EditMultiplayerWorldWindow::Show() {
    EditWorldBaseWindow::Show();
    const WorldData& world = _gameData.WorldData;
    if (_worldIdField) _worldIdField->SetTextWithoutNotify(std::to_string(world.WorldId));
    // Null when the player is not on the list. The slider is then locked, and the delete button
    // keeps its usual label but does nothing when pressed.
    const WorldDataAccess* own = OwnAccess();
    const int difficulty = static_cast<int>(world.LevelDifficulty);
    if (engine::ui::Slider* slider = _difficultySlider) {
        slider->GetElement().SetActive(true);
        // Subscribed on each opening and disconnected in Hide. The start value is set without
        // notifying, so the caption is filled by the direct OnDifficultyChanged call below.
        _sliderHook = slider->ValueChanged.Subscribe([this](float value) { OnDifficultyChanged(value); });
        slider->SetValueWithoutNotify(static_cast<float>(difficulty));
        slider->SetInteractable(
            own && (own->AccessMode == AccessMode::Owner || own->AccessMode == AccessMode::Admin));
    }
    DisableGameTypeToggles();
    OnDifficultyChanged(static_cast<float>(difficulty));
    // The owner deletes the world; anyone else may only leave it.
    SetLabel(Root(), "Frame/DeleteWorldButton/Text",
             UiText(own && own->AccessMode != AccessMode::Owner ? "RemoveYourself" : "DeleteButton"));
}

void EditMultiplayerWorldWindow::OnDifficultyChanged(float value) {
    const int level = static_cast<int>(value);
    // A level outside the table falls back to the Easy caption, so 5 reads as Easy. This changes
    // just the text; Hide decides what is stored.
    const UIElement name = level >= 0 && level <= 3 ? kEditDifficultyNames[level] : UIElement::Easy;
    auto& texts = LocalizationController::Instance();
    if (_difficultyText)
        _difficultyText->SetText(
            fmt::format("{}: {}", texts.GetDescription(UIElement::Difficulty), texts.GetDescription(name)));
}

void EditMultiplayerWorldWindow::Hide() {
    _sliderHook.Disconnect();
    // Read before the base Hide, while the window still counts as open. A world opened at 1 and
    // left at 1 sends nothing; moved to 2, it is updated here first and then sent as a whole.
    if (_difficultySlider && IsOpen()) {
        const int chosen = static_cast<int>(_difficultySlider->Value());
        WorldData& world = _gameData.WorldData;
        if (chosen != static_cast<int>(world.LevelDifficulty) && chosen >= 0 && chosen <= 3) {
            world.LevelDifficulty = static_cast<LevelDifficulty>(chosen);
            NetworkServiceLocator::I().JavaAdapterClient().SendChangeWorldData(world);
        }
    }
    EditWorldBaseWindow::Hide();
}

void EditMultiplayerWorldWindow::OnWorldNameEdited(const std::string&) {
    // The name cannot be changed here, so whatever was typed is replaced by the world's own name
    // and no pending name is stored.
    if (WorldNameField) WorldNameField->SetTextWithoutNotify(_gameData.WorldData.WorldName);
}

void EditMultiplayerWorldWindow::OnWorldIdeEdited() {
    // The id is likewise put back after an edit, since the field is there for reading and copying.
    if (_worldIdField) _worldIdField->SetTextWithoutNotify(std::to_string(_gameData.WorldData.WorldId));
}

void EditMultiplayerWorldWindow::OnCopyClicked() {
    if (!Root()) return;
    // The canvas may have no clipboard hook set; copying then does nothing.
    if (auto& copy = Root()->GetCanvas().GetHooks().setClipboard)
        copy(std::to_string(_gameData.WorldData.WorldId));
}

void EditMultiplayerWorldWindow::OnWorldDeleteRequested() {
    const WorldDataAccess* own = OwnAccess();
    if (!own) return;
    // The owner goes through the shared confirmation window, whose answer raises WorldDeleted.
    // Other members get a dialog about leaving instead.
    if (own->AccessMode == AccessMode::Owner) {
        EditWorldBaseWindow::OnWorldDeleteRequested();
        return;
    }
    IServiceLocator* services = ServiceLocator::Instance();
    DialogMessageHandler* dialog = services ? services->DialogMessageHandler() : nullptr;
    if (!dialog) return;
    // Id and key are copied because the player may answer much later, when Init could have
    // replaced the list that own points into.
    const std::int32_t worldId = _gameData.WorldData.WorldId;
    const std::string key = own->Player.PublicKey;
    dialog->Show(
        UiText("RemoveYourself"), UiText("No"), [] {}, UiText("Yes"),
        [this, worldId, key] {
            NetworkServiceLocator::I().JavaAdapterClient().SendPermissions(Actions::RemovePermission, worldId,
                                                                           key, AccessMode::None);
            // Leaves the window the same way as the back button, once the removal request has been
            // sent.
            RaiseSystemBackButtonClicked();
        });
}

}  // namespace vm
