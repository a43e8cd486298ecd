/*
 * Drives the online world windows against a test service, checking both what the widgets show and
 * what the service has recorded. The fixture signs in one player through the shared network
 * locator and a second through a client of its own, so either can own a world or ask to enter the
 * other's. Tests raise widget events directly, then pump the main-thread queue until the service
 * or a window reaches the expected state. The windows share one access list per world, so a change
 * made in the access window is also checked through the edit window. One test needs no service and
 * checks a single access row against a table of modes.
 */
#include "core/io/FileWrite.h"
#include "core/services/SceneComponents.h"
#include "core/services/ServiceLocator.h"
#include "core/threading/ThreadProcessor.h"
#include "engine/platform/Paths.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Stage.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Scroll.h"
#include "engine/ui/Widgets.h"
#include "net/lan/WorldHolder.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "online/JavaAdapterClient.h"
#include "online/JavaPlayerData.h"
#include "online/ProtectedStore.h"
#include "online/TestService.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"
#include "ui/dialogs/DialogMessageHandler.h"
#include "ui/menu/MenuLayouts.h"
#include "ui/menu/MenuParts.h"
#include "ui/windows/WindowFixture.h"
#include "ui/worlds/DeleteWorldWindow.h"
#include "ui/worlds/EditWorldWindow.h"
#include "ui/worlds/ManageAccessWindow.h"
#include "ui/worlds/MultiplayerWorldWindow.h"
#include "ui/worlds/WorldWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace vm {
namespace {

namespace fs = std::filesystem;
using test::TestService;

// Creates the settings store through the out parameter, replacing whatever the pointer held, and
// hands the folder back unchanged. The store saves with an atomic write and is given only the
// error part of that write's result.
fs::path SettingsWriter(const fs::path& folder, std::unique_ptr<engine::SettingsStore>& store) {
    store = std::make_unique<engine::SettingsStore>(
        folder / "settings.json",
        [](const fs::path& path, std::string_view text) { return WriteFileAtomically(path, text).error; });
    return folder;
}

/// The menu's world window, online edit window and access windows with the one dialog, signed in to
/// a test service on loopback, beside a second player who signs in with a client of its own.
class OnlineWorldEditTest : public testing::WindowTest {
  protected:
    // The order matters: the identity needs the settings store, and the connection needs the
    // identity. A failed assertion returns from here at once, and googletest then skips the test
    // body but still runs TearDown, which therefore has to cope with a world window that was never
    // made.
    void SetUp() override {
        WindowTest::SetUp();
        ServiceLocator::CreateServiceLocatorMenu(_stage).RegisterMenuComponents(
            true, MenuComponents{engine::ExecutableDirectory() / "assets", {}, nullptr, &_dialog, nullptr},
            false);
        ThreadProcessor::Instance().StarPool();
        SettingsWriter(_folder.Path(), _settings);
        NetworkServiceLocatorInstance& network = NetworkServiceLocator::I();
        network.InitIdentity(*_settings, _folder.Path());
        // Starts from the player preset and overrides just the address and the encryption. The
        // encryption mode has to agree in three places: here, in the second client's Init and in
        // the construction of the test service.
        NetRootSettings settings = NetRootSettings::PlayerGame();
        settings.IsOrlo = true;
        settings.OrloIp = _service.Url();
        settings.Encryption = EncryptionMode::None;
        network.SetNetRoot(settings);
        // Registration finishes asynchronously. The tests compare this player's public key with
        // entries at the service, so nothing may go on until the service has accepted the player.
        ASSERT_TRUE(Pump([&] { return network.JavaPlayerData()->PlayerRegistered(); }));

        // The second player gets a folder, settings and credentials of its own; sharing the first
        // player's would give both the same stored identity.
        SettingsWriter(_otherFolder.Path(), _otherSettings);
        _otherCredentials = std::make_unique<ProtectedStore>(_otherFolder.Path() / "credentials");
        _otherIdentity = std::make_unique<JavaPlayerData>(*_otherSettings, *_otherCredentials);
        _otherIdentity->SetNickName("Other");
        _other.SetIdentity(_otherIdentity.get());
        _other.Init(_service.Url(), false, EncryptionMode::None);
        // Subscribed before the connection is started, because the connect event may come from the
        // worker at any time afterwards and registration is sent only from this handler.
        _otherHook = _other.OnConnect.Subscribe([this] { _other.SendRegistrationRequest(); });
        _other.ConnectOnWorker();
        ASSERT_TRUE(Pump([&] { return _otherIdentity->PlayerRegistered(); }));

        // Made last, once the locators and both players are ready. It keeps a pointer to the edit
        // window, so it must be destroyed before that member.
        _worlds = std::make_unique<WorldWindow>(LoadMenuLayout(canvas, "world_window.json"), nullptr, &_edit);
    }
    // Takes things down from the user's side inwards: the world window first, then both
    // connections, then the identity. The service locator is dropped only after the queue has been
    // drained.
    void TearDown() override {
        _worlds.reset();
        _otherHook.Disconnect();
        _other.Close();
        NetworkServiceLocator::I().JavaAdapterClient().Close();
        NetworkServiceLocator::I().DropIdentity();
        // Closing can leave callbacks in the main-thread queue, and a callback may queue another.
        // Several passes run them now, while the fixture's members still exist, since those are
        // destroyed after TearDown returns.
        for (int i = 0; i < 10; ++i) ThreadProcessor::Instance().RunMainThreadQueue(0);
        ServiceLocator::Drop();
    }

    // Waits for a condition while running queued main-thread work on the test's own thread.
    // Without this the windows would not see work queued for them, as no game loop runs here.
    template <class Condition>
    bool Pump(Condition done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        return vm::test::WaitFor(
            [&] {
                // The condition is tested before the queue is run, so a condition that already
                // holds returns at once and leaves queued work untouched.
                if (done()) return true;
                ThreadProcessor::Instance().RunMainThreadQueue(0);
                return false;
            },
            limit, std::chrono::milliseconds(2));
    }
    JavaAdapterClient& Client() { return NetworkServiceLocator::I().JavaAdapterClient(); }
    std::string Me() { return NetworkServiceLocator::I().JavaPlayerData()->PlayerPublicKey(); }

    /// Creates a world at the service for `client`; its id.
    std::int32_t Create(JavaAdapterClient& client, const std::string& name) {
        // Stands for "no answer yet". On a timeout it is also what the caller gets, because a
        // function that returns a value can use EXPECT but not ASSERT.
        std::int32_t id = -1;
        // Subscribed before the request is sent so that the answer cannot be missed. It accepts
        // whichever created world this client reports, so only one creation per client may be
        // under way.
        auto created = client.OnWorldCreated.Subscribe([&](const InitWorldData& w) { id = w.WorldId; });
        WorldData header;
        header.WorldName = name;
        header.GameType = GameType::Survival;
        header.LevelDifficulty = LevelDifficulty::Easy;
        client.SendCreateWorld(header);
        EXPECT_TRUE(Pump([&] { return id != -1; }));
        return id;
    }
    // Reads the player's mode from the service's record, not from the windows. The result is empty
    // when the world does not exist, when it has no access list, or when the list has no entry for
    // the key, so an empty result alone does not tell a removed player from a deleted world.
    std::optional<AccessMode> ModeAtService(std::int32_t world, const std::string& key) {
        const auto record = _service.World(world);
        if (!record || !record->WorldAccesses) return std::nullopt;
        for (const WorldDataAccess& access : *record->WorldAccesses)
            if (access.Player.PublicKey == key) return access.AccessMode;
        return std::nullopt;
    }
    // Collects the visible rows in list order, skipping children that are hidden or marked
    // destroyed but still held by the scroll content. The pointers are not owned and last only as
    // long as the rows themselves.
    std::vector<engine::ui::Element*> Rows() {
        std::vector<engine::ui::Element*> shown;
        auto* scroll = FindPart<engine::ui::ScrollRect>(_worlds->MultiplayerWorldWindow().Root(), "Worlds");
        for (const auto& row : scroll->Content()->Children())
            if (row->ActiveSelf() && !row->IsDestroyed()) shown.push_back(row.get());
        return shown;
    }
    // The sprite on the row's button shows which action the row offers: edit, info or add.
    static std::string Icon(engine::ui::Element* row) {
        return FindPart<engine::ui::Image>(row, "EditWorld/Icon")->SpriteName();
    }
    // Raises the click event itself instead of sending pointer input, so it does not depend on
    // whether the button is visible or interactable. Tests that care about those states check them
    // separately.
    static void Tap(engine::ui::Element* root, std::string_view path) {
        FindPart<engine::ui::Button>(root, path)->Clicked.Raise();
    }
    std::string Label(std::string_view path) {
        return FindPart<engine::ui::Text>(_edit.Root(), path)->GetText();
    }
    engine::ui::Slider& Slider() {
        return *FindPart<engine::ui::Slider>(_edit.Root(), "Frame/DifficultyRow/DifficultySlider");
    }

    /// Answers the dialog now shown with its right-hand button.
    void AnswerRight() {
        // A failed assertion here leaves only this helper; the calling test carries on with its
        // next statement.
        ASSERT_TRUE(_dialog.IsOpen());
        Tap(canvas.Root().Find("Dialog"), "AdvancedDialogWindow/Buttons/RightButton");
    }
    std::string DialogText() {
        return FindPart<engine::ui::Text>(canvas.Root().Find("Dialog"), "AdvancedDialogWindow/Message")
            ->GetText();
    }
    // Counts over the whole life of the test's service and is never reset. A test that expects a
    // second request therefore compares with 2, not with 1 again.
    std::size_t Count(std::string_view action) {
        const auto actions = _service.ReceivedActions();
        return static_cast<std::size_t>(std::count(actions.begin(), actions.end(), action));
    }
    /// Opens the edit window of the listed world with that id, then its access window.
    void OpenAccess(std::int32_t world) {
        _worlds->Show(GameTypeFilter::Both, true, false);
        // Waits for the world itself and not for a number of rows, since the list arrives
        // asynchronously after Show.
        ASSERT_TRUE(Pump([&] {
            return std::any_of(_worlds->MultiplayerWorldWindow().Worlds.begin(),
                               _worlds->MultiplayerWorldWindow().Worlds.end(),
                               [&](const GameData& g) { return g.WorldData.WorldId == world; });
        }));
        // The index into the listed worlds is used as the index into the visible rows, which
        // relies on both having the same order and no hidden row in between. If the world is third
        // in the list, the third visible row is tapped.
        const auto& listed = _worlds->MultiplayerWorldWindow().Worlds;
        for (std::size_t i = 0; i < listed.size(); ++i)
            if (listed[i].WorldData.WorldId == world) Tap(Rows()[i], "EditWorld");
        ASSERT_EQ(_edit.Data().WorldData.WorldId, world);
        // The test shows and hides each window itself. Tapping the row fills the edit window, and
        // tapping its access button fills the access window, so both taps must come before the
        // access window is shown.
        _edit.Show();
        Tap(_edit.Root(), "Frame/ManageAccess");
        _edit.Hide();
        _access.Show();
    }

    /// The windows below load their layouts and take the service client as they are made, before
    /// SetUp runs; the registry they hold goes after them.
    struct Before {
        // Must stay the first data member: members are built in declaration order, and the window
        // initialisers below already load layouts and ask the locator for its client.
        Before() {
            const auto assets = engine::ExecutableDirectory() / "assets";
            SetLayoutDirectory((assets / "ui" / "layouts").string());
            LocalizationController::Instance().Configure(assets, nullptr);
            NetworkServiceLocator::SetNetworkServiceLocatorTest();
        }
        // Members are destroyed in reverse order, so this runs after the windows and clients have
        // gone and no longer refer to the locator's client.
        ~Before() { NetworkServiceLocator::ResetForTest(); }
    } _before;
    engine::Stage _stage;
    DialogMessageHandler _dialog{canvas};
    test::TempFolder _folder{"vellmark-online-edit"};
    test::TempFolder _otherFolder{"vellmark-online-edit-other"};
    std::unique_ptr<engine::SettingsStore> _settings, _otherSettings;
    // Declared before the second client, so the service outlives it.
    TestService _service{{TestService::Transport::WebSocket, EncryptionMode::None, "", true}};
    // The credentials and identity come before the client because the identity is built on the
    // credentials and the client is handed a raw pointer to the identity. Reverse destruction then
    // removes the client first.
    std::unique_ptr<ProtectedStore> _otherCredentials;
    std::unique_ptr<JavaPlayerData> _otherIdentity;
    JavaAdapterClient _other;
    engine::Connection _otherHook;
    // The windows are declared so that each one exists before its address is passed on: the delete
    // and access windows go to the edit window, and the add-player window goes to the access
    // window.
    DeleteWorldWindow _confirm{LoadMenuLayout(canvas, "delete_world_window.json")};
    AddPlayerWindow _addPlayer{LoadMenuLayout(canvas, "add_player_window.json"),
                               NetworkServiceLocator::I().JavaAdapterClient()};
    ManageAccessWindow _access{LoadMenuLayout(canvas, "manage_access_window.json"),
                               NetworkServiceLocator::I().JavaAdapterClient(), &_addPlayer};
    EditMultiplayerWorldWindow _edit{LoadMenuLayout(canvas, "online_edit_world_window.json"), &_confirm,
                                     &_access};
    std::unique_ptr<WorldWindow> _worlds;
};

TEST_F(OnlineWorldEditTest, TheOwnerEditsFromTheRowSetsTheDifficultyAtTheServiceAndDeletesTheWorld) {
    const std::int32_t mine = Create(Client(), "Pine Ridge");
    const std::int32_t theirs = Create(_other, "Cold Bay");
    // The second player owns Cold Bay and lets the first one build in it. Waiting for the
    // service's record before listing keeps the list request from overtaking the permission.
    _other.SendPermissions(Actions::AddPermission, theirs, Me(), AccessMode::Write);
    ASSERT_TRUE(Pump([&] { return ModeAtService(theirs, Me()) == AccessMode::Write; }));

    int opened = 0;
    // Adding the flag counts only the openings reported as online, so a wrong flag would leave the
    // count at 0.
    auto onOpened =
        _worlds->MultiplayerWorldWindow().EditWindowOpened.Subscribe([&](bool online) { opened += online; });
    _worlds->Show(GameTypeFilter::Both, true, false);
    ASSERT_TRUE(Pump([&] { return Rows().size() == 2; }));
    std::vector<engine::ui::Element*> rows = Rows();
    EXPECT_EQ(Icon(rows[0]), "icon_edit") << "the player's own world comes first, to be edited";
    EXPECT_EQ(Icon(rows[1]), "icon_info") << "a world the player only builds in is shown, not managed";

    // A member's view: the same access list as the row's, no say over the difficulty, and leaving
    // goes through a question (none can be asked here, so nothing is sent).
    Tap(rows[1], "EditWorld");
    EXPECT_EQ(opened, 1);
    ASSERT_EQ(_edit.Data().WorldData.WorldId, theirs);
    // The list is held by pointer, so it is checked before it is read. It has two entries: the
    // owner and the invited player.
    ASSERT_TRUE(_edit.WorldDataAccesses());
    EXPECT_EQ(_edit.WorldDataAccesses()->size(), 2u);
    _edit.Show();
    EXPECT_FALSE(Slider().Interactable());
    EXPECT_EQ(Label("Frame/DifficultyRow/DifficultyText"), "Difficulty: Easy");
    EXPECT_EQ(Label("Frame/DeleteWorldButton/Text"), "Leave this world");
    int deleteAsked = 0;
    auto onDelete = _edit.DeleteButtonClicked.Subscribe([&] { ++deleteAsked; });
    int backs = 0;
    auto onBack = _edit.BackClicked.Subscribe([&](BaseWindow&) { ++backs; });
    // For a member this button raises no delete event. It opens a question, and only the
    // right-hand answer leads to the player's entry being removed at the service and to one
    // BackClicked.
    Tap(_edit.Root(), "Frame/DeleteWorldButton");
    EXPECT_EQ(deleteAsked, 0) << "only the owner deletes";
    EXPECT_EQ(DialogText(), "Leave this world");
    AnswerRight();
    ASSERT_TRUE(Pump([&] { return !ModeAtService(theirs, Me()); })) << "the player left the world's list";
    EXPECT_EQ(backs, 1) << "and the window went back";
    _edit.Hide();

    // The owner's view: name and id stay as the service has them; the difficulty goes to the service.
    Tap(rows[0], "EditWorld");
    ASSERT_EQ(_edit.Data().WorldData.WorldId, mine);
    _edit.Show();
    auto* name = FindPart<engine::ui::InputField>(_edit.Root(), "Frame/NameRow/WorldNameField");
    // Raising EndEdit acts as if the user had finished typing another name; the field has to
    // return to the name the service holds.
    name->EndEdit.Raise("Elsewhere");
    EXPECT_EQ(name->GetText(), "Pine Ridge");
    EXPECT_EQ(FindPart<engine::ui::InputField>(_edit.Root(), "Frame/IdRow/WorldIdField")->GetText(),
              std::to_string(mine));
    EXPECT_TRUE(Slider().Interactable());
    EXPECT_EQ(Label("Frame/DeleteWorldButton/Text"), "Delete");
    // Position 3 is Hard. The label follows the slider at once, while the service's value is
    // awaited only after the window is hidden.
    Slider().SetValue(3);
    EXPECT_EQ(Label("Frame/DifficultyRow/DifficultyText"), "Difficulty: Hard");
    _edit.Hide();
    ASSERT_TRUE(Pump([&] { return _service.World(mine)->LevelDifficulty == LevelDifficulty::Hard; }));
    _edit.Show();
    _edit.Hide();  // unchanged: nothing more is sent

    // Deleting: the delete window confirms, the list deletes the world at the service and asks again.
    _edit.Show();
    Tap(_edit.Root(), "Frame/DeleteWorldButton");
    EXPECT_EQ(deleteAsked, 1);
    // Raises the delete window's confirmation directly in place of pressing its button. The edit
    // window has only asked for the deletion up to this point.
    _confirm.OnWorldDelete.Raise();
    ASSERT_TRUE(Pump([&] { return !_service.World(mine); }));
    // Both rows have to be gone: Pine Ridge because it was deleted, and Cold Bay because the
    // player left it.
    ASSERT_TRUE(Pump([&] { return Rows().empty(); })) << "the list comes again without either";
    // The window was shown and hidden several times, yet just the change from Easy to Hard was
    // sent. This is what proves that hiding an unchanged window sends nothing.
    EXPECT_EQ(Count("ChangeWorldData"), 1u);
    EXPECT_TRUE(_service.World(theirs)) << "leaving a world deletes nothing";
}

TEST_F(OnlineWorldEditTest, OnlyTheOwnerAndAdminsMaySetTheDifficultyAndEachValueHasItsName) {
    const std::string me = Me();
    // Each role is written into a hand-made access list under the signed-in player's key, so the
    // window has to find the viewer's rights by looking itself up. Ann is there in each case,
    // which also covers a list with no entry for the viewer.
    const struct {
        std::optional<AccessMode> mode;  // none: no entry of the player's own
        bool canSet;
    } roles[] = {{AccessMode::Owner, true}, {AccessMode::Admin, true},    {AccessMode::Write, false},
                 {AccessMode::Read, false}, {AccessMode::Request, false}, {std::nullopt, false}};
    for (const auto& role : roles) {
        auto list = std::make_shared<std::vector<WorldDataAccess>>();
        list->push_back({{"Ann", "ann"}, AccessMode::Owner});
        if (role.mode) list->push_back({{"Me", me}, *role.mode});
        GameData data;
        data.WorldData.WorldId = 7;
        data.WorldData.IsMultiplayer = true;
        data.WorldData.GameType = GameType::Creative;
        data.WorldData.LevelDifficulty = LevelDifficulty::Normal;
        _edit.Init(data, list);
        _edit.Show();
        // On failure the message gives the mode as a number, with -1 for the case without an
        // entry.
        EXPECT_EQ(Slider().Interactable(), role.canSet) << (role.mode ? int(*role.mode) : -1);
        EXPECT_EQ(Slider().Value(), 2);
        EXPECT_EQ(Label("Frame/DifficultyRow/DifficultyText"), "Difficulty: Normal");
        EXPECT_FALSE(
            FindPart<engine::ui::Toggle>(_edit.Root(), "Frame/GameTypes/SurviveType")->Interactable())
            << "a creative world cannot be made a survival one";
        _edit.Hide();
    }
    // Values 0 to 3 map to the four names in order, and a value outside that range falls back to
    // Easy, as 7 does here.
    const std::pair<float, const char*> names[] = {
        {0, "Peaceful"}, {1, "Easy"}, {2, "Normal"}, {3, "Hard"}, {7, "Easy"}};
    for (const auto& [value, text] : names) {
        // Calls the slider's handler directly, so a value such as 7 reaches it without passing
        // through the slider. The window stays hidden throughout this loop.
        _edit.OnDifficultyChanged(value);
        EXPECT_EQ(Label("Frame/DifficultyRow/DifficultyText"), std::string("Difficulty: ") + text);
    }
    const auto actions = _service.ReceivedActions();
    EXPECT_EQ(std::count(actions.begin(), actions.end(), "ChangeWorldData"), 0);
}

TEST_F(OnlineWorldEditTest, TheOwnerAddsAFoundPlayerChangesTheirModeAndRemovesThemAsTheServiceConfirms) {
    const std::int32_t mine = Create(Client(), "Pine Ridge");
    const std::string other = _otherIdentity->PlayerPublicKey();
    OpenAccess(mine);
    ASSERT_TRUE(_access.IsOpen());
    EXPECT_EQ(FindPart<engine::ui::InputField>(_access.Root(), "Frame/WorldNameField")->GetText(),
              "Pine Ridge");
    EXPECT_TRUE(_access.Root()->Find("Frame/AddPlayerButton")->ActiveSelf()) << "the owner manages the list";
    ASSERT_EQ(_access.Rows().size(), 1u);
    auto dropdown = [](PlayerAccessBannerView& row) {
        return FindPart<engine::ui::Dropdown>(&row.Element(), "AccessPanel/Dropdown");
    };
    auto removable = [](PlayerAccessBannerView& row) {
        return FindPart<engine::ui::Button>(&row.Element(), "DeleteButton")->Interactable();
    };
    // The owner's row offers Owner as its single choice and is locked, whereas other rows offer
    // the three modes that can be given.
    EXPECT_EQ(dropdown(*_access.Rows()[0])->Options(), std::vector<std::string>{"Owner"});
    EXPECT_FALSE(dropdown(*_access.Rows()[0])->Interactable());
    EXPECT_FALSE(removable(*_access.Rows()[0])) << "the owner's row stays";

    // The add button readies the search; an empty text asks nothing, a part of a name finds the player.
    int searches = 0;
    auto onSearch = _access.SearchPlayersClicked.Subscribe([&] { ++searches; });
    Tap(_access.Root(), "Frame/AddPlayerButton");
    EXPECT_EQ(searches, 1);
    _addPlayer.Show();
    auto* field = FindPart<engine::ui::InputField>(_addPlayer.Root(), "Frame/SearchRow/SearchField");
    // The first tap is made with an empty field and the second with "oth", which matches "Other"
    // despite the capital. The single SearchPlayer counted below must therefore come from the
    // second tap.
    Tap(_addPlayer.Root(), "Frame/SearchRow/SearchButton");
    field->SetText("oth");
    Tap(_addPlayer.Root(), "Frame/SearchRow/SearchButton");
    ASSERT_TRUE(Pump([&] { return _addPlayer.Rows().size() == 1; }));
    EXPECT_EQ(Count("SearchPlayer"), 1u) << "the empty search was not sent";
    EXPECT_EQ(FindPart<engine::ui::Text>(&_addPlayer.Rows()[0]->Element(), "PlayerName")->GetText(),
              "Other (" + other + ")");

    // Added with read access, once the service has it; the list is the one the row and edit window hold.
    Tap(&_addPlayer.Rows()[0]->Element(), "AddButton");
    ASSERT_TRUE(Pump([&] { return _access.Rows().size() == 2; }));
    EXPECT_EQ(ModeAtService(mine, other), AccessMode::Read);
    // The edit window was not touched since the access window opened, so its second entry shows
    // that both windows work on the same list.
    EXPECT_EQ(_edit.WorldDataAccesses()->size(), 2u);
    // This reference is used until the player is removed, so the row object has to survive a
    // change of mode. It must not be used once the row is gone.
    PlayerAccessBannerView& added = *_access.Rows()[1];
    EXPECT_EQ(added.Key(), other);
    EXPECT_TRUE(dropdown(added)->Interactable());
    // The dropdown index follows the option order: 0 is Admin, 1 is Build (write) and 2 is Visit
    // (read). A new player with read access therefore starts at 2, and choosing 0 below asks for
    // Admin.
    EXPECT_EQ(dropdown(added)->Value(), 2);
    EXPECT_EQ(dropdown(added)->Options(), (std::vector<std::string>{"Admin", "Build", "Visit"}));
    EXPECT_TRUE(removable(added));

    // A new mode is asked for; the row shows it when the service answers.
    dropdown(added)->SetValue(0);
    ASSERT_TRUE(Pump([&] { return ModeAtService(mine, other) == AccessMode::Admin; }));
    // Two waits are needed, because the service changes its record before its answer has updated
    // the list here. Index 1 is the added player, who comes after the owner.
    ASSERT_TRUE(Pump([&] { return (*_edit.WorldDataAccesses())[1].AccessMode == AccessMode::Admin; }));
    EXPECT_EQ(dropdown(added)->Value(), 0);
    // An added player who is an admin stays one; an answer for another world changes nothing.
    _access.OnPermissionsChanged(Actions::AddPermission, mine, {"Other", other}, AccessMode::Read);
    _access.OnPermissionsChanged(Actions::RemovePermission, mine + 1, {"Other", other}, AccessMode::None);
    EXPECT_EQ((*_edit.WorldDataAccesses())[1].AccessMode, AccessMode::Admin);
    EXPECT_EQ(_access.Rows().size(), 2u);

    // Removing asks first; the row goes with the service's answer.
    Tap(&added.Element(), "DeleteButton");
    EXPECT_EQ(DialogText(), "Remove player");
    AnswerRight();
    ASSERT_TRUE(Pump([&] { return _access.Rows().size() == 1; }));
    EXPECT_FALSE(ModeAtService(mine, other));
    // The removal handed to the handler above never went through the service, so the one counted
    // here comes from the confirmed question.
    EXPECT_EQ(Count("RemovePermission"), 1u);
}

TEST_F(OnlineWorldEditTest, AWaitingRequestIsGrantedReadAccessByItsButton) {
    const std::int32_t mine = Create(Client(), "Pine Ridge");
    const std::string other = _otherIdentity->PlayerPublicKey();
    _other.SendRequestPermission(mine, false, AccessMode::Request);
    // The request has to be in the service's record before the window is opened, so that the list
    // fetched for it already contains the waiting player.
    ASSERT_TRUE(Pump([&] { return ModeAtService(mine, other) == AccessMode::Request; }));
    OpenAccess(mine);
    ASSERT_EQ(_access.Rows().size(), 2u);
    engine::ui::Element& row = _access.Rows()[1]->Element();
    EXPECT_FALSE(row.Find("AccessPanel")->ActiveSelf()) << "a request has no mode yet";
    ASSERT_TRUE(row.Find("GrantAccessButton")->ActiveSelf());
    Tap(&row, "GrantAccessButton");
    ASSERT_TRUE(Pump([&] { return ModeAtService(mine, other) == AccessMode::Read; }));
    // The service grants the access first and the row follows when the answer arrives, so the
    // button is waited for separately. The same row element is kept and switches from the button
    // to the mode panel.
    ASSERT_TRUE(Pump([&] { return !row.Find("GrantAccessButton")->ActiveSelf(); }));
    EXPECT_TRUE(row.Find("AccessPanel")->ActiveSelf());
}

TEST(PlayerAccessRow, WhatARowOffersDependsOnTheModeShownAndTheViewersOwnMode) {
    engine::ui::Canvas canvas;
    SetLayoutDirectory((engine::ExecutableDirectory() / "assets" / "ui" / "layouts").string());
    LocalizationController::Instance().Configure(engine::ExecutableDirectory() / "assets", nullptr);
    engine::ui::Element* root = LoadMenuLayout(canvas, "manage_access_window.json");
    // The layout contains one banner as a template. A clone is placed under the same root, and the
    // row view works on that clone.
    engine::ui::Element& copy = root->Find("PlayerAccessBanner")->Clone(*root);
    PlayerAccessBannerView row(copy);
    // The rights depend on both modes. An admin may change another admin but not the owner; a
    // request shows the grant button to an owner, while a viewer with write access sees neither
    // button nor panel. A viewer whose own mode is Request sees the panel, but can change nothing.
    const struct {
        AccessMode shown, viewer;
        bool panel, grant, editable, removable;
    } cases[] = {
        {AccessMode::Write, AccessMode::Owner, true, false, true, true},
        {AccessMode::Admin, AccessMode::Admin, true, false, true, true},
        {AccessMode::Owner, AccessMode::Admin, true, false, false, false},
        {AccessMode::Request, AccessMode::Owner, false, true, true, true},
        {AccessMode::Request, AccessMode::Write, false, false, false, false},
        {AccessMode::Request, AccessMode::Request, true, false, false, false},
        {AccessMode::Read, AccessMode::Write, true, false, false, false},
        {AccessMode::Write, AccessMode::None, true, false, false, false},
    };
    // One row is initialised again for each case, so leftovers from the previous case would show.
    // For example, the panel hidden for a request seen by the owner has to reappear two cases
    // later.
    for (const auto& c : cases) {
        row.Init({"Bo", "bo"}, c.shown, c.viewer);
        const std::string at = std::to_string(int(c.shown)) + " seen by " + std::to_string(int(c.viewer));
        EXPECT_EQ(copy.Find("AccessPanel")->ActiveSelf(), c.panel) << at;
        EXPECT_EQ(copy.Find("GrantAccessButton")->ActiveSelf(), c.grant) << at;
        auto* dropdown = FindPart<engine::ui::Dropdown>(&copy, "AccessPanel/Dropdown");
        EXPECT_EQ(dropdown->Interactable(), c.editable) << at;
        EXPECT_EQ(dropdown->GetElement().Find("Arrow")->ActiveSelf(), c.editable) << at;
        EXPECT_EQ(FindPart<engine::ui::Button>(&copy, "DeleteButton")->Interactable(), c.removable) << at;
    }
    std::vector<AccessMode> changes;
    // A wrong key is recorded as None, so the single comparison at the end checks the key, the
    // mode and the order of the changes together.
    auto changed = row.OnPlayerAccessChange.Subscribe([&](const std::string& key, AccessMode mode) {
        changes.push_back(key == "bo" ? mode : AccessMode::None);
    });
    // Starts from Read, which neither later choice selects, so each SetValue is a real change: 1
    // gives Write and 0 gives Admin.
    row.Init({"Bo", "bo"}, AccessMode::Read, AccessMode::Owner);
    EXPECT_TRUE(changes.empty()) << "building the row changes nothing";
    auto* dropdown = FindPart<engine::ui::Dropdown>(&copy, "AccessPanel/Dropdown");
    dropdown->SetValue(1);
    dropdown->SetValue(0);
    EXPECT_EQ(changes, (std::vector<AccessMode>{AccessMode::Write, AccessMode::Admin}));
}

TEST_F(OnlineWorldEditTest, TheNearbyTabListsAdvertisedWorldsWhoseAddButtonAsksTheOwnerToLetThePlayerIn) {
    const std::int32_t theirs = Create(_other, "Cold Bay");
    // The advert is built from the service's own record, so its world id is one the service will
    // recognise when access is asked for.
    const std::vector<InitWorldData> advert{*_service.World(theirs)};
    WorldHolder& nearby = NetworkServiceLocator::I().LanWorlds();
    _worlds->Show(GameTypeFilter::Both, true, false);
    engine::ui::Element* tabs = _worlds->MultiplayerWorldWindow().Root()->Find("Tabs");
    ASSERT_TRUE(tabs->ActiveSelf());
    // The first list request has to be counted before the tabs are switched, so that the second
    // one at the end can be put down to returning to the online tab.
    ASSERT_TRUE(Pump([&] { return Count("FindAllWorlds") == 1; }));
    // Raised by hand in place of a broadcast from the local network. With the online tab active,
    // the advert must add no rows.
    nearby.LanWorldsUpdated.Raise(advert);
    EXPECT_TRUE(Rows().empty()) << "adverts wait for their tab";

    FindPart<engine::ui::Toggle>(tabs, "BroadcastWorldsToggle")->SetIsOn(true);
    // Raised again after the switch, so the test does not depend on the earlier advert having been
    // remembered.
    nearby.LanWorldsUpdated.Raise(advert);
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_EQ(Icon(Rows()[0]), "icon_add") << "someone else's world nearby is asked for";
    EXPECT_FALSE(Rows()[0]->Find("OnlineViewer")->ActiveSelf()) << "the player count is the online tab's";
    // The dialog shows the client's refusals only after it has been told to listen to that client,
    // so this has to come before the tap.
    _dialog.ListenTo(Client(), {});
    std::vector<BaseData> refusals;
    // The handler writes to a local vector, but the client outlives this test body, which is why
    // the connection is cut explicitly further down.
    auto refused = Client().OnError.Subscribe([&](const BaseData& answer) { refusals.push_back(answer); });
    Tap(Rows()[0], "EditWorld");
    ASSERT_TRUE(Pump([&] { return ModeAtService(theirs, Me()) == AccessMode::Request; }));
    // Tapping the button also makes this the current world in the service locator, marked as
    // multiplayer and carrying the advertised id.
    EXPECT_TRUE(ServiceLocator::Instance()->GameData().WorldData.IsMultiplayer);
    EXPECT_EQ(ServiceLocator::Instance()->GameData().WorldData.WorldId, theirs);
    // The join that goes with the request is refused until the owner answers; the player is told that
    // the request went to the owner, not that the world is closed to it.
    ASSERT_TRUE(Pump([&] { return !refusals.empty(); }));
    EXPECT_EQ(refusals.back().Action, Actions::LoadWorld);
    EXPECT_EQ(refusals.back().Error, Error::AccessDenied);
    ASSERT_TRUE(_dialog.IsOpen());
    EXPECT_EQ(DialogText(), LocalizationController::Instance().GetDescription("RequestPermissionToWorld"));
    // Asked into once, the world is still closed to a join that comes on its own.
    _dialog.Close();
    // Sent directly, without a request for access beside it. The refusal has the same cause as
    // before, but the dialog must now give the plain access-denied text.
    Client().SendLoadWorld(theirs, GameType::Survival);
    ASSERT_TRUE(Pump([&] { return refusals.size() == 2; }));
    ASSERT_TRUE(_dialog.IsOpen());
    EXPECT_EQ(DialogText(), LocalizationController::Instance().GetDescription("LoadWorldAccessDenied"));
    refused.Disconnect();

    // The online tab lists the service's worlds again; friends' worlds have no tabs.
    FindPart<engine::ui::Toggle>(tabs, "AllWorldsToggle")->SetIsOn(true);
    EXPECT_TRUE(Pump([&] { return Count("FindAllWorlds") == 2; }));
    // The last argument is what differs from the first Show, and it alone has to hide the tabs.
    _worlds->Show(GameTypeFilter::Both, true, true);
    EXPECT_FALSE(tabs->ActiveSelf());
}

}  // namespace
}  // namespace vm
