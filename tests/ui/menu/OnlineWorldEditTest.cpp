#include "core/io/FileWrite.h"
#include "core/threading/ThreadProcessor.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Scroll.h"
#include "engine/ui/Widgets.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "online/JavaAdapterClient.h"
#include "online/JavaPlayerData.h"
#include "online/ProtectedStore.h"
#include "online/TestService.h"
#include "support/TempFolder.h"
#include "ui/menu/MenuLayouts.h"
#include "ui/menu/MenuParts.h"
#include "ui/windows/WindowFixture.h"
#include "ui/worlds/DeleteWorldWindow.h"
#include "ui/worlds/EditWorldWindow.h"
#include "ui/worlds/MultiplayerWorldWindow.h"
#include "ui/worlds/WorldWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace vm {
namespace {

namespace fs = std::filesystem;
using test::TestService;

fs::path SettingsWriter(const fs::path& folder, std::unique_ptr<engine::SettingsStore>& store) {
    store = std::make_unique<engine::SettingsStore>(
        folder / "settings.json",
        [](const fs::path& path, std::string_view text) { return WriteFileAtomically(path, text).error; });
    return folder;
}

/// The menu's world window and online edit window, signed in to a test service on loopback, beside
/// a second player who signs in with a client of its own.
class OnlineWorldEditTest : public testing::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        ThreadProcessor::Instance().StarPool();
        SettingsWriter(_folder.Path(), _settings);
        NetworkServiceLocator::SetNetworkServiceLocatorTest();
        NetworkServiceLocator& network = NetworkServiceLocator::I();
        network.InitIdentity(*_settings, _folder.Path());
        NetRootSettings settings = NetRootSettings::PlayerGame();
        settings.IsOrlo = true;
        settings.OrloIp = _service.Url();
        settings.Encryption = EncryptionMode::None;
        network.SetNetRoot(settings);
        ASSERT_TRUE(Pump([&] { return network.JavaPlayerData()->PlayerRegistered(); }));

        SettingsWriter(_otherFolder.Path(), _otherSettings);
        _otherCredentials = std::make_unique<ProtectedStore>(_otherFolder.Path() / "credentials");
        _otherIdentity = std::make_unique<JavaPlayerData>(*_otherSettings, *_otherCredentials);
        _otherIdentity->SetNickName("Other");
        _other.SetIdentity(_otherIdentity.get());
        _other.Init(_service.Url(), false, EncryptionMode::None);
        _otherHook = _other.OnConnect.Subscribe([this] { _other.SendRegistrationRequest(); });
        _other.ConnectOnWorker();
        ASSERT_TRUE(Pump([&] { return _otherIdentity->PlayerRegistered(); }));

        _worlds = std::make_unique<WorldWindow>(LoadMenuLayout(canvas, "world_window.json"), nullptr, &_edit);
    }
    void TearDown() override {
        _worlds.reset();
        _otherHook.Disconnect();
        _other.Close();
        NetworkServiceLocator::I().JavaAdapterClient().Close();
        NetworkServiceLocator::I().DropIdentity();
        NetworkServiceLocator::ResetForTest();
        for (int i = 0; i < 10; ++i) ThreadProcessor::Instance().RunMainThreadQueue(0);
    }

    template <class Condition>
    bool Pump(Condition done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            ThreadProcessor::Instance().RunMainThreadQueue(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    JavaAdapterClient& Client() { return NetworkServiceLocator::I().JavaAdapterClient(); }
    std::string Me() { return NetworkServiceLocator::I().JavaPlayerData()->PlayerPublicKey(); }

    /// Creates a world at the service for `client`; its id.
    std::int32_t Create(JavaAdapterClient& client, const std::string& name) {
        std::int32_t id = -1;
        auto created = client.OnWorldCreated.Subscribe([&](const InitWorldData& w) { id = w.WorldId; });
        WorldData header;
        header.WorldName = name;
        header.GameType = GameType::Survival;
        header.LevelDifficulty = LevelDifficulty::Easy;
        client.SendCreateWorld(header);
        EXPECT_TRUE(Pump([&] { return id != -1; }));
        return id;
    }
    std::optional<AccessMode> ModeAtService(std::int32_t world, const std::string& key) {
        const auto record = _service.World(world);
        if (!record || !record->WorldAccesses) return std::nullopt;
        for (const WorldDataAccess& access : *record->WorldAccesses)
            if (access.Player.PublicKey == key) return access.AccessMode;
        return std::nullopt;
    }
    std::vector<engine::ui::Element*> Rows() {
        std::vector<engine::ui::Element*> shown;
        auto* scroll = FindPart<engine::ui::ScrollRect>(_worlds->Multiplayer().Root(), "Worlds");
        for (const auto& row : scroll->Content()->Children())
            if (row->ActiveSelf() && !row->IsDestroyed()) shown.push_back(row.get());
        return shown;
    }
    static std::string Icon(engine::ui::Element* row) {
        return FindPart<engine::ui::Image>(row, "EditWorld/Icon")->SpriteName();
    }
    static void Tap(engine::ui::Element* root, std::string_view path) {
        FindPart<engine::ui::Button>(root, path)->Clicked.Raise();
    }
    std::string Label(std::string_view path) {
        return FindPart<engine::ui::Text>(_edit.Root(), path)->GetText();
    }
    engine::ui::Slider& Slider() {
        return *FindPart<engine::ui::Slider>(_edit.Root(), "Frame/DifficultyRow/DifficultySlider");
    }

    test::TempFolder _folder{"vellmark-online-edit"};
    test::TempFolder _otherFolder{"vellmark-online-edit-other"};
    std::unique_ptr<engine::SettingsStore> _settings, _otherSettings;
    TestService _service{{TestService::Transport::WebSocket, EncryptionMode::None, "", true}};
    std::unique_ptr<ProtectedStore> _otherCredentials;
    std::unique_ptr<JavaPlayerData> _otherIdentity;
    JavaAdapterClient _other;
    engine::Connection _otherHook;
    DeleteWorldWindow _confirm{LoadMenuLayout(canvas, "delete_world_window.json")};
    EditMultiplayerWorldWindow _edit{LoadMenuLayout(canvas, "online_edit_world_window.json"), &_confirm};
    std::unique_ptr<WorldWindow> _worlds;
};

TEST_F(OnlineWorldEditTest, TheOwnerEditsFromTheRowSetsTheDifficultyAtTheServiceAndDeletesTheWorld) {
    const std::int32_t mine = Create(Client(), "Pine Ridge");
    const std::int32_t theirs = Create(_other, "Cold Bay");
    _other.SendPermissions(Actions::AddPermission, theirs, Me(), AccessMode::Write);
    ASSERT_TRUE(Pump([&] { return ModeAtService(theirs, Me()) == AccessMode::Write; }));

    int opened = 0;
    auto onOpened = _worlds->Multiplayer().EditWindowOpened.Subscribe([&](bool online) { opened += online; });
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
    ASSERT_TRUE(_edit.WorldDataAccesses());
    EXPECT_EQ(_edit.WorldDataAccesses()->size(), 2u);
    _edit.Show();
    EXPECT_FALSE(Slider().Interactable());
    EXPECT_EQ(Label("Frame/DifficultyRow/DifficultyText"), "Difficulty: Easy");
    EXPECT_EQ(Label("Frame/DeleteWorldButton/Text"), "Leave this world");
    int deleteAsked = 0;
    auto onDelete = _edit.DeleteButtonClicked.Subscribe([&] { ++deleteAsked; });
    Tap(_edit.Root(), "Frame/DeleteWorldButton");
    EXPECT_EQ(deleteAsked, 0) << "only the owner deletes";
    _edit.Hide();

    // The owner's view: name and id stay as the service has them; the difficulty goes to the service.
    Tap(rows[0], "EditWorld");
    ASSERT_EQ(_edit.Data().WorldData.WorldId, mine);
    _edit.Show();
    auto* name = FindPart<engine::ui::InputField>(_edit.Root(), "Frame/NameRow/WorldNameField");
    name->EndEdit.Raise("Elsewhere");
    EXPECT_EQ(name->GetText(), "Pine Ridge");
    EXPECT_EQ(FindPart<engine::ui::InputField>(_edit.Root(), "Frame/IdRow/WorldIdField")->GetText(),
              std::to_string(mine));
    EXPECT_TRUE(Slider().Interactable());
    EXPECT_EQ(Label("Frame/DeleteWorldButton/Text"), "Delete");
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
    _confirm.OnWorldDelete.Raise();
    ASSERT_TRUE(Pump([&] { return !_service.World(mine); }));
    ASSERT_TRUE(Pump([&] { return Rows().size() == 1; })) << "the list comes again without it";
    const auto actions = _service.ReceivedActions();
    EXPECT_EQ(std::count(actions.begin(), actions.end(), "ChangeWorldData"), 1);
    EXPECT_EQ(ModeAtService(theirs, Me()), AccessMode::Write) << "the other world is untouched";
}

TEST_F(OnlineWorldEditTest, OnlyTheOwnerAndAdminsMaySetTheDifficultyAndEachValueHasItsName) {
    const std::string me = Me();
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
        EXPECT_EQ(Slider().Interactable(), role.canSet) << (role.mode ? int(*role.mode) : -1);
        EXPECT_EQ(Slider().Value(), 2);
        EXPECT_EQ(Label("Frame/DifficultyRow/DifficultyText"), "Difficulty: Normal");
        EXPECT_FALSE(
            FindPart<engine::ui::Toggle>(_edit.Root(), "Frame/GameTypes/SurviveType")->Interactable())
            << "a creative world cannot be made a survival one";
        _edit.Hide();
    }
    const std::pair<float, const char*> names[] = {
        {0, "Peaceful"}, {1, "Easy"}, {2, "Normal"}, {3, "Hard"}, {7, "Easy"}};
    for (const auto& [value, text] : names) {
        _edit.OnDifficultyChanged(value);
        EXPECT_EQ(Label("Frame/DifficultyRow/DifficultyText"), std::string("Difficulty: ") + text);
    }
    const auto actions = _service.ReceivedActions();
    EXPECT_EQ(std::count(actions.begin(), actions.end(), "ChangeWorldData"), 0);
}

}  // namespace
}  // namespace vm
