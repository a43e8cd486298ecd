/*
 * Drives the sharing of a saved world from the edit window to its receiver, which is either a test
 * service on loopback or a local-network host run in the same process, and checks what arrived.
 * The first test covers the upload frame alone; the others use a fixture that writes a world to a
 * temporary folder, connects the game and starts the share. Nothing moves by itself on the game's
 * side: a wait has to poll the network and run the main-thread queue. The outcome is then read
 * from the dialog text, the loading screen's counters, the log lines, the service's records and
 * the files on disk. To show that something did not happen, a test first completes a later round
 * trip, so that a late message would have been counted.
 */
#include "core/io/FileWrite.h"
#include "core/services/SceneComponents.h"
#include "core/services/ServiceLocator.h"
#include "core/threading/ThreadProcessor.h"
#include "engine/base/Log.h"
#include "engine/platform/Paths.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Stage.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Widgets.h"
#include "net/lan/JavaClient.h"
#include "net/lan/JavaServer.h"
#include "net/multiplayer/NetRoot.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/transport/SocketProviders.h"
#include "online/JavaAdapterClient.h"
#include "online/JavaPlayerData.h"
#include "online/ProtectedStore.h"
#include "online/TestService.h"
#include "persistence/PathHelper.h"
#include "persistence/world/PlayerSerializer.h"
#include "persistence/world/WorldSerializer.h"
#include "support/AnalyticsFile.h"
#include "support/LoopbackPort.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"
#include "ui/dialogs/DialogMessageHandler.h"
#include "ui/menu/LoadingScreen.h"
#include "ui/menu/MenuLayouts.h"
#include "ui/menu/MenuParts.h"
#include "ui/windows/WindowFixture.h"
#include "ui/worlds/DeleteWorldWindow.h"
#include "ui/worlds/EditWorldWindow.h"
#include "ui/worlds/WorldUploadFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <mutex>
#include <thread>

namespace vm {
namespace {

namespace fs = std::filesystem;
using test::TestService;
using Files = std::map<std::string, std::vector<std::uint8_t>>;

// Copies the characters as they are, with no terminator, so "abc" gives three bytes and adds three
// to a frame's length.
std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// A frame opens with four 32-bit lengths: the whole frame, the action, the world name and the file
// name. The file's own length is not carried but follows from the rest: 38 - 16 - 10 - 4 - 5 = 3
// bytes for "abc".
TEST(WorldUploadFrame, CarriesItsFourLengthsInTheOrderOfItsReceiverThenTheNamesAndTheFile) {
    // The parts follow one another without separators: "ShareWorld" (10), "Home" (4), "level" (5)
    // and "abc" (3) make 22 bytes, which with the 16 bytes of lengths gives 38.
    const auto body = Bytes("ShareWorldHomelevelabc");
    const struct {
        world_upload::ByteOrder order;
        std::vector<std::uint8_t> lengths;
    } cases[] = {
        {world_upload::ByteOrder::BigEndian, {0, 0, 0, 38, 0, 0, 0, 10, 0, 0, 0, 4, 0, 0, 0, 5}},
        {world_upload::ByteOrder::Native, {38, 0, 0, 0, 10, 0, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0}},
    };
    // Both orders are checked against the same body, since the byte order touches just the
    // lengths. The Native row is written low byte first, as a little-endian machine stores it.
    for (const auto& c : cases) {
        const auto frame = world_upload::MakeFrame("Home", "level", Bytes("abc"), c.order);
        ASSERT_EQ(frame.size(), 38u);
        EXPECT_EQ(std::vector<std::uint8_t>(frame.begin(), frame.begin() + 16), c.lengths);
        EXPECT_EQ(std::vector<std::uint8_t>(frame.begin() + 16, frame.end()), body);
    }
    // Names count in bytes, not characters; an empty file still makes a frame.
    const auto wide =
        world_upload::MakeFrame("Lichtung \xC3\xBC", "r.0.0", {}, world_upload::ByteOrder::BigEndian);
    // "Lichtung " is 9 bytes and the last letter takes 2 in UTF-8, so the name counts 11 although
    // it shows 10 characters. The total is 16 + 10 + 11 + 5 = 42.
    EXPECT_EQ(wide.size(), 16u + 10 + 11 + 5);
    // Bytes 8 to 11 hold the world name's length; in big-endian order its low byte is the last of
    // them.
    EXPECT_EQ(wide[11], 11);
}

/// A saved local world beside the menu's local edit window, and a test service on loopback that the
/// game plays through.
class WorldShareTest : public testing::WindowTest {
  protected:
    // The order matters: the sink is set first so that it hears the setup too, the settings store
    // exists before the identity that is built on it, and the world is written last because that
    // step also fills the edit window.
    void SetUp() override {
        WindowTest::SetUp();
        // The sink captures the fixture, so TearDown has to clear it before the members go. The
        // lock keeps the list whole when a line is logged from another thread while a test counts.
        engine::SetLogSink([this](engine::LogLevel, std::string_view line) {
            std::lock_guard guard(_logLock);
            _logged.emplace_back(line);
        });
        // The menu gets the temporary folder and plain pointers to the fixture's dialog and
        // loading screen. The fixture keeps ownership, which is why TearDown drops the locator
        // while both still exist.
        ServiceLocator::CreateServiceLocatorMenu(_stage).RegisterMenuComponents(
            true,
            MenuComponents{engine::ExecutableDirectory() / "assets", _folder.Path(), nullptr, &_dialog,
                           &_loading},
            false);
        ThreadProcessor::Instance().StarPool();
        _settings = std::make_unique<engine::SettingsStore>(_folder.Path() / "settings.json",
                                                            [](const fs::path& path, std::string_view text) {
                                                                return WriteFileAtomically(path, text).error;
                                                            });
        NetworkServiceLocator::I().InitIdentity(*_settings, _folder.Path());
        _dialog.ListenTo(Client(), {});
        WriteWorld();
    }
    // Both connections and the host are shut down before the identity is dropped, and the queue is
    // emptied after that, so tasks left by the closing still find the service locator and the
    // fixture in place.
    void TearDown() override {
        NetworkServiceLocator::I().JavaClient()->Disconnect({});
        _host.reset();
        NetworkServiceLocator::I().JavaAdapterClient().Close();
        NetworkServiceLocator::I().DropIdentity();
        // A task may queue another one, so a single pass could leave work behind; the repeated
        // passes give such follow-ups their turn.
        for (int i = 0; i < 10; ++i) ThreadProcessor::Instance().RunMainThreadQueue(0);
        ServiceLocator::Drop();
        engine::SetLogSink(nullptr);
    }

    /// Plays through the service at `url`; waits until signed in when `signIn`.
    void PlayThrough(const std::string& url, bool signIn) {
        // Selects the online service rather than a direct host. Encryption is off to match the way
        // the fixture's own service is set up.
        NetRootSettings settings = NetRootSettings::PlayerGame();
        settings.IsOrlo = true;
        settings.OrloIp = url;
        settings.Encryption = EncryptionMode::None;
        // No separate connect call follows: after this the tests just pump until the client is
        // connected or the player is registered.
        NetworkServiceLocator::I().SetNetRoot(settings);
        if (signIn) {
            // A failed ASSERT leaves this helper, not the test that called it. Pass false for
            // signIn when the service is down or holds back its answer, as registration would
            // never complete and the wait would run to its limit.
            ASSERT_TRUE(
                Pump([&] { return NetworkServiceLocator::I().JavaPlayerData()->PlayerRegistered(); }));
        }
    }

    /// "Meadow": a header with one player record far from its bed, in the nether, two more files
    /// and a folder of its own, which is no part of the upload.
    void WriteWorld() {
        // The three player values are chosen to differ from what sharing should produce, so the
        // reset shows: position (100, 30, -7) in the nether must become the bed's (4, 70, 5) in
        // the upper world.
        GameData game;
        game.WorldData.WorldName = "Meadow";
        game.WorldData.RandomSeed = 4242;
        game.WorldData.GameType = GameType::Survival;
        PlayerData player;
        player.PlayerId = "0";
        player.SpawnPosition = {100, 30, -7};
        player.RespawnPosition = {4, 70, 5};
        player.DimensionType = DimensionType::Nether;
        game._playersData.push_back(PlayerSerializer::Serialize(player));
        // Besides "level" this leaves "level_buff" and a .sha256 check for each of the two, so
        // with the two files written below the folder holds six files, of which four are uploaded.
        ASSERT_TRUE(WorldSerializer().Serialize(World(), game, std::nullopt));
        std::ofstream(World() / "r.0.0", std::ios::binary) << std::string(5000, '\x07');
        std::ofstream(World() / "world_map") << "heights";
        fs::create_directories(World() / "blueprints");
        std::ofstream(World() / "blueprints" / "hut") << "not shared";
        // The window is given the same data that was just saved, so what it shares agrees with the
        // header on disk.
        _edit.Init(game);
    }
    // Has to name the folder the game itself uses for this world under the registered path, or the
    // tests would change files that the share never reads.
    fs::path World() const { return _folder.Path() / "saves" / "Meadow"; }
    /// The files directly in the world's folder as they are now.
    Files OnDisk() const {
        // Maps each file name to its content, so comparing two results checks the set of names as
        // well as every byte. The iterator does not descend, which leaves "blueprints" out.
        Files files;
        for (const auto& entry : fs::directory_iterator(World()))
            if (entry.is_regular_file()) {
                std::ifstream in(entry.path(), std::ios::binary);
                files[entry.path().filename().string()] =
                    std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
            }
        return files;
    }

    /// The world header among uploaded files.
    GameData HeaderOf(const Files& files) {
        // The serializer reads from a folder, so the bytes go to a scratch folder first. It lies
        // outside World(), so OnDisk() does not see it, and truncating lets a second call replace
        // the first header.
        const auto copy = _folder.Path() / "uploaded";
        fs::create_directories(copy);
        std::ofstream(copy / "level", std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(files.at("level").data()),
                   static_cast<std::streamsize>(files.at("level").size()));
        GameData game;
        // An unreadable header marks the test as failed but still returns, and the caller then
        // compares against whatever was filled in. A missing "level" throws from at() before this
        // point.
        EXPECT_EQ(WorldSerializer().Deserialize(copy, "Meadow", game).status, HeaderRead::Status::Read);
        return game;
    }

    /// Shares with a local-network host's world service in this process, on a loopback port; it keeps
    /// its worlds in the same save folder. The game is that host's local-network player.
    void ShareWithHost() {
        // The port is picked first because the server and the game's settings both need the same
        // number.
        const int port = test::FreeLoopbackPort();
        _host = std::make_unique<JavaServer>("127.0.0.1", port,
                                             TransportLayerProviderFactory::GetSocketServerProvider(
                                                 TransportLayerProviderType::Tcp, "127.0.0.1"));
        ASSERT_TRUE(_host->Start());
        NetRootSettings settings = NetRootSettings::PlayerGame();
        settings.IsOrlo = false;
        settings.Ip = "127.0.0.1";
        settings.ServicePort = port;
        NetworkServiceLocator::I().SetNetRoot(settings);
        // Pump polls the host as well as the client, since both live on this thread; waiting
        // without polling the host would never see the connection arrive.
        ASSERT_TRUE(Pump([&] { return !_host->Connections().empty(); }));
    }
    /// The host's multiplayer worlds, once every request before this one has been handled.
    std::vector<std::string> HostWorlds() {
        // Stays unset unless the event fires. An empty list raises no event, so an unset value
        // after the answer has been logged means no worlds, and the function returns an empty
        // list.
        std::optional<std::vector<std::string>> names;
        auto hook = NetworkServiceLocator::I().JavaClient()->OnWorldsFind.Subscribe(
            [&](const std::vector<InitWorldData>& worlds) {
                names.emplace();
                for (const InitWorldData& world : worlds) names->push_back(world.WorldName);
            });
        // An empty list raises nothing: the game's own line of the host's answer tells that it came.
        const std::size_t answers = Logged(kListAnswer);
        // The answers were counted before this request goes out, so the wait needs one more than
        // before and cannot be satisfied by the answer to an earlier request.
        NetworkServiceLocator::I().JavaClient()->SendWorldRequest();
        EXPECT_TRUE(Pump([&] { return Logged(kListAnswer) > answers; }));
        return names.value_or(std::vector<std::string>{});
    }
    /// How many lines the game has logged so far that hold the text.
    std::size_t Logged(std::string_view text) {
        // Counts lines, not occurrences, over the whole test so far. Callers that want what is new
        // take the count beforehand and compare.
        std::lock_guard guard(_logLock);
        return static_cast<std::size_t>(
            std::count_if(_logged.begin(), _logged.end(),
                          [&](const std::string& line) { return line.find(text) != std::string::npos; }));
    }
    // This must match the logged text character for character, including the place of "Action" at
    // the start of the message; if either changes, HostWorlds() waits until its limit and fails.
    static constexpr std::string_view kListAnswer = R"(Message from server: {"Action":"FindAllWorlds")";

    template <class Condition>
    bool Pump(Condition done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        return vm::test::WaitFor(
            [&] {
                // The condition is tested before anything is polled, so one that already holds
                // returns at once and leaves waiting messages untouched. Use Settle() when those
                // messages matter.
                if (done()) return true;
                // The host exists just in tests that called ShareWithHost(). The service is not
                // polled here, and neither is a client that a test made for itself, which needs
                // its own Update calls.
                if (_host) _host->Poll();
                NetworkServiceLocator::I().JavaClient()->Poll();
                ThreadProcessor::Instance().RunMainThreadQueue(0);
                return false;
            },
            limit, std::chrono::milliseconds(2));
    }
    /// Waits until the share the case started is over and all it sent has arrived: the answer to a later
    /// request of whoever the world went to (the host, or the service while linked) comes after all else.
    void Settle() {
        // The end of sharing alone is not enough, since messages may still be on their way; the
        // round trip below flushes them. With neither a host nor a connected client there is
        // nothing to flush, and this wait is all.
        ASSERT_TRUE(Pump([&] { return !_edit.IsSharing(); }));
        if (_host) {
            HostWorlds();  // a request the host answers in turn
        } else if (Client().IsConnected()) {
            bool answered = false;
            auto hook = Client().CheckMultiplayerVersionReceived.Subscribe([&](bool) { answered = true; });
            Client().SendCheckMultiplayerVersion();
            ASSERT_TRUE(Pump([&] { return answered; }));
        }
    }
    JavaAdapterClient& Client() { return NetworkServiceLocator::I().JavaAdapterClient(); }
    std::string Me() { return NetworkServiceLocator::I().JavaPlayerData()->PlayerPublicKey(); }
    std::size_t Count(std::string_view action) {
        const auto actions = _service.ReceivedActions();
        return static_cast<std::size_t>(std::count(actions.begin(), actions.end(), action));
    }
    // Gives an empty string when no dialog is open, so comparing with an expected message also
    // checks that the dialog is showing.
    std::string DialogText() {
        if (!_dialog.IsOpen()) return {};
        return FindPart<engine::ui::Text>(canvas.Root().Find("Dialog"), "AdvancedDialogWindow/Message")
            ->GetText();
    }
    // Looks the text up by key, so the tests hold whatever wording the localization files carry.
    std::string Text(std::string_view key) { return LocalizationController::Instance().GetDescription(key); }
    /// The service's worlds owned by `key`.
    std::vector<InitWorldData> WorldsOf(JavaAdapterClient& client) {
        // The optional tells an empty answer from one that has not come yet; here, unlike with the
        // host's client, an empty list raises the event too. The client passed in must be one that
        // Pump drives.
        std::optional<std::vector<InitWorldData>> found;
        auto hook = client.OnAllWorldsFind.Subscribe([&](const std::vector<InitWorldData>& w) { found = w; });
        client.SendWorldRequest();
        EXPECT_TRUE(Pump([&] { return found.has_value(); }));
        return found.value_or(std::vector<InitWorldData>{});
    }

    // Stands in for the real loading screen and records what it was told. Since max is 0 until
    // Show runs, the tests read a max of 0 as proof that no upload began.
    class CountingLoadingScreen final : public ILoadingScreen {
      public:
        void Show(int maxProgress, const std::string& text, bool exitButton, bool) override {
            max = maxProgress;
            steps = 0;
            caption = text;
            shown = true;
            exitOffered = exitButton;
        }
        void Hide() override { shown = false; }
        // Amounts are increments, not totals. The screen closes itself once they reach the
        // maximum, for example at 4 of 4, so a finished upload is hidden even without a call to
        // Hide.
        void OnAmountChanged(int count, const std::string&) override {
            steps += count;
            if (steps >= max) shown = false;
        }
        bool IsShown() const override { return shown; }
        void OfferExit(const std::string&) override { exitOffered = true; }
        int max = 0, steps = 0;
        std::string caption;
        bool shown = false, exitOffered = false;
    };

    // Declared as the first member because members are built in order: the layout folder and
    // localization must be set before the windows below load their layouts, and the test locator
    // is reset after all other members are gone.
    struct Before {
        Before() {
            const auto assets = engine::ExecutableDirectory() / "assets";
            SetLayoutDirectory((assets / "ui" / "layouts").string());
            LocalizationController::Instance().Configure(assets, nullptr);
            NetworkServiceLocator::SetNetworkServiceLocatorTest();
        }
        ~Before() { NetworkServiceLocator::ResetForTest(); }
    } _before;
    std::mutex _logLock;
    std::vector<std::string> _logged;  // what the game logged, line by line
    engine::Stage _stage;
    DialogMessageHandler _dialog{canvas};
    CountingLoadingScreen _loading;
    test::TempFolder _folder{"vellmark-world-share"};
    std::unique_ptr<engine::SettingsStore> _settings;
    std::unique_ptr<JavaServer> _host;
    TestService _service{{TestService::Transport::WebSocket, EncryptionMode::None, "", true}};
    // Must stay above the edit window, which takes its address.
    DeleteWorldWindow _confirm{LoadMenuLayout(canvas, "delete_world_window.json")};
    EditSingleplayerWorldWindow _edit{LoadMenuLayout(canvas, "edit_world_window.json"), &_confirm};
};

// Follows one successful share from the window to the service's stored files, then repeats it to
// check the refusal.
TEST_F(WorldShareTest, ASharedWorldBecomesThePlayersOnlineWorldHoldingEveryFileOfItsFolder) {
    PlayThrough(_service.Url(), true);
    const test::AnalyticsFile analytics;
    EXPECT_FALSE(_edit.Root()->Find("Frame/ShareWorld")->ActiveSelf()) << "nothing offers sharing yet";
    _edit.Show();
    _edit.ShareWorld();
    // Waits for both signs, as the service receiving the last request and the player seeing the
    // result are separate moments.
    ASSERT_TRUE(Pump([&] { return Count("VerifySharedWorld") == 1 && _dialog.IsOpen(); }));
    EXPECT_FALSE(_edit.IsSharing());
    EXPECT_EQ(DialogText(), Text("VerifySuccess"));
    EXPECT_EQ(_loading.caption, Text("FileTransfer"));
    EXPECT_FALSE(_loading.exitOffered);
    EXPECT_EQ(_loading.max, 4) << "level, level_buff, r.0.0 and world_map";
    EXPECT_EQ(_loading.steps, 4);
    EXPECT_FALSE(_loading.IsShown());
    EXPECT_EQ(analytics.DesignEvents(),
              std::vector<std::string>{"Multiplayer: World shared : Game type - Survival"});

    const auto worlds = WorldsOf(Client());
    ASSERT_EQ(worlds.size(), 1u);
    const InitWorldData& shared = worlds[0];
    EXPECT_EQ(shared.WorldName, "Meadow");
    EXPECT_EQ(shared.Seed, 4242);
    ASSERT_TRUE(shared.Owner);
    EXPECT_EQ(shared.Owner->PublicKey, Me());
    EXPECT_EQ(_service.RefusedUploads(), 0);
    // The service holds the folder's files as they stand; the header, which the service gave the
    // world's id, has the player as its owner.
    Files files = _service.SharedFiles(shared.WorldId);
    const GameData uploaded = HeaderOf(files);
    EXPECT_EQ(uploaded.WorldData.WorldId, shared.WorldId);
    EXPECT_TRUE(uploaded.WorldData.IsMultiplayer);
    Files local = OnDisk();
    // Both headers are taken out of the comparison because the service wrote the world's id into
    // them, so they can no longer equal the local ones.
    for (const char* header : {"level", "level_buff"}) {
        EXPECT_TRUE(files.erase(header)) << header;
        local.erase(header);
    }
    // The headers' checks are the device's own: a service that gives the header its id would leave
    // them wrong beside it.
    for (const char* check : {"level.sha256", "level_buff.sha256"}) {
        EXPECT_FALSE(files.contains(check)) << check;
        EXPECT_TRUE(local.erase(check)) << check;
    }
    EXPECT_EQ(files, local) << "the other files byte for byte, and nothing from the world's subfolders";
    // Locally the record was saved under the id "0"; in the uploaded header it is found under the
    // player's public key.
    const auto player = PlayerSerializer::GetPlayerData(uploaded, Me(), true);
    ASSERT_TRUE(player) << "the first player record is the sharer's";
    EXPECT_EQ(player->DimensionType, DimensionType::Upper);
    EXPECT_EQ(player->SpawnPosition, (Vector3i{4, 70, 5})) << "the sharer starts at their bed";

    // A second share of the same world is refused by the service, which the player is told; nothing is
    // uploaded again.
    _dialog.Close();
    // The earlier dialog was closed first, otherwise the wait for an open dialog would succeed at
    // once on the old message.
    _edit.ShareWorld();
    ASSERT_TRUE(Pump([&] { return _dialog.IsOpen(); }));
    EXPECT_EQ(DialogText(), Text("ShareWorldAlreadyExist"));
    // Lets late messages arrive before counting: two share requests but still one verification
    // show that the second attempt stopped at the refusal.
    Settle();
    EXPECT_EQ(Count("ShareWorld"), 2u);
    EXPECT_EQ(Count("VerifySharedWorld"), 1u);
    EXPECT_EQ(WorldsOf(Client()).size(), 1u);
    EXPECT_FALSE(_edit.IsSharing());
}

TEST_F(WorldShareTest, WithNoServiceTheShareSaysSoAndLeavesTheWorldAsItWas) {
    const Files before = OnDisk();
    // Must come before the game is pointed at the service, so that the connection never succeeds.
    _service.StopListening();
    PlayThrough(_service.Url(), false);
    _edit.Show();
    _edit.ShareWorld();
    ASSERT_TRUE(Pump([&] { return _dialog.IsOpen(); }));
    Settle();
    EXPECT_EQ(DialogText(), Text("NotConnectedMessage"));
    EXPECT_TRUE(_service.ReceivedActions().empty());
    EXPECT_EQ(_loading.max, 0);
    EXPECT_FALSE(_edit.IsSharing());
    EXPECT_EQ(OnDisk(), before) << "the header keeps its owner";
}

TEST_F(WorldShareTest, AShareFromAPlayerNotSignedInIsRefusedAndUploadsNothing) {
    const Files before = OnDisk();
    // Registration is left unanswered, so the client is connected while the player stays
    // unregistered, a state that would otherwise pass too quickly to test.
    _service.HoldAnswers(Actions::Registration);
    PlayThrough(_service.Url(), false);
    ASSERT_TRUE(Pump([&] { return Client().IsConnected(); }));
    std::vector<BaseData> refusals;
    // Subscribed before the share starts so that the refusal cannot be missed.
    auto hook = Client().OnError.Subscribe([&](const BaseData& d) { refusals.push_back(d); });
    _edit.Show();
    _edit.ShareWorld();
    ASSERT_TRUE(Pump([&] { return !refusals.empty(); }));
    EXPECT_EQ(refusals[0].Action, Actions::ShareWorld);
    EXPECT_EQ(refusals[0].Error, Error::UnauthorizedException);
    Settle();
    EXPECT_EQ(Count("VerifySharedWorld"), 0u);
    EXPECT_EQ(_loading.max, 0);
    EXPECT_FALSE(_edit.IsSharing());
    EXPECT_EQ(OnDisk(), before);
}

TEST_F(WorldShareTest, OnlyThePlayerWhoOpenedAShareMayUploadIntoItOrMakeItAWorld) {
    PlayThrough(_service.Url(), true);
    // Another player opens a share of a world of the same name with a client of its own.
    test::TempFolder otherFolder{"vellmark-world-share-other"};
    // The writer discards its text, so these settings are never stored. The separate folder gives
    // the second player credentials of their own, and thus a different public key.
    engine::SettingsStore otherSettings(otherFolder.Path() / "settings.json",
                                        [](const fs::path&, std::string_view) { return std::string(); });
    ProtectedStore otherKeys(otherFolder.Path() / "credentials");
    JavaPlayerData otherIdentity(otherSettings, otherKeys);
    JavaAdapterClient other;
    other.SetIdentity(&otherIdentity);
    other.Init(_service.Url(), false, EncryptionMode::None);
    bool opened = false, verified = false;
    std::vector<BaseData> refusals;
    auto hooks = std::vector<engine::Connection>{};
    // A client made by hand has to ask for registration itself once it is connected.
    hooks.push_back(other.OnConnect.Subscribe([&] { other.SendRegistrationRequest(); }));
    hooks.push_back(other.OnShareWorld.Subscribe([&] { opened = true; }));
    hooks.push_back(other.ShareWorldVerified.Subscribe([&] { verified = true; }));
    hooks.push_back(Client().OnError.Subscribe([&](const BaseData& d) { refusals.push_back(d); }));
    other.ConnectOnWorker();
    // Wraps Pump so that the second client is updated in each round too; a plain Pump would leave
    // its answers unhandled.
    const auto pump = [&](const std::function<bool()>& done) {
        return Pump([&] {
            other.Update(ThreadProcessor::Instance().CurrentTime());
            return done();
        });
    };
    ASSERT_TRUE(pump([&] { return otherIdentity.PlayerRegistered(); }));
    WorldData header;
    header.WorldName = "Meadow";
    other.SendShareWorld(header);
    ASSERT_TRUE(pump([&] { return opened; }));

    // This player uploads into it and asks for it to be made a world: both are refused.
    Client().SendBinaryData(
        world_upload::MakeFrame("Meadow", "level", Bytes("forged"), world_upload::ByteOrder::BigEndian));
    // The refused upload is read from the service's own counter, and waiting for it here keeps it
    // apart from the refusal of the verification that follows.
    ASSERT_TRUE(Pump([&] { return _service.RefusedUploads() == 1; }));
    Client().SendVerifySharedWorld(header);
    ASSERT_TRUE(Pump([&] { return !refusals.empty(); }));
    EXPECT_EQ(refusals[0].Action, Actions::VerifySharedWorld);
    EXPECT_EQ(refusals[0].Error, Error::AccessDenied);
    EXPECT_EQ(DialogText(), Text("VerifySharedWorldAccessDenied"));
    EXPECT_TRUE(WorldsOf(Client()).empty());

    // The sharer's own upload makes it theirs, with only the header they sent.
    other.SendBinaryData(
        world_upload::MakeFrame("Meadow", "level", OnDisk().at("level"), world_upload::ByteOrder::BigEndian));
    other.SendVerifySharedWorld(header);
    ASSERT_TRUE(pump([&] { return verified; }));
    std::vector<InitWorldData> theirs;
    auto found = other.OnAllWorldsFind.Subscribe([&](const std::vector<InitWorldData>& w) { theirs = w; });
    other.SendWorldRequest();
    ASSERT_TRUE(pump([&] { return !theirs.empty(); }));
    const Files files = _service.SharedFiles(theirs[0].WorldId);
    EXPECT_EQ(files.size(), 2u) << "level and the backup the service wrote beside it";
    EXPECT_EQ(HeaderOf(files).WorldData.WorldId, theirs[0].WorldId);
    ASSERT_TRUE(theirs[0].Owner);
    EXPECT_EQ(theirs[0].Owner->PublicKey, otherIdentity.PlayerPublicKey());
    other.Close();
}

TEST_F(WorldShareTest, AWorldWhoseHeaderCannotBeReadIsNotUploadedAndMayBeSharedOnceMended) {
    PlayThrough(_service.Url(), true);
    const Files good = OnDisk();
    std::ofstream(World() / "level", std::ios::trunc) << "not a header";
    // The backup goes as well, so that no readable header is left in the folder.
    fs::remove(World() / "level_buff");
    _edit.Show();
    _edit.ShareWorld();
    // The request still reaches the service, so the share is opened there and then abandoned. The
    // second half shows that such a leftover does not block a later attempt.
    ASSERT_TRUE(Pump([&] { return Count("ShareWorld") == 1; }));
    Settle();
    EXPECT_EQ(_loading.max, 0) << "no upload started";
    EXPECT_EQ(Count("VerifySharedWorld"), 0u);
    EXPECT_FALSE(_edit.IsSharing());

    std::ofstream(World() / "level", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(good.at("level").data()),
               static_cast<std::streamsize>(good.at("level").size()));
    // Restoring "level" is enough; the backup is still absent at this point.
    _edit.ShareWorld();
    ASSERT_TRUE(Pump([&] { return Count("VerifySharedWorld") == 1 && !_edit.IsSharing(); }));
    EXPECT_EQ(WorldsOf(Client()).size(), 1u);
}

TEST_F(WorldShareTest, AWorldWithAFileTooLargeForTheHostIsNotSentAndThePlayerIsToldWhichFile) {
    ShareWithHost();
    // The host uses the same save folder, where "Meadow" already lies, yet lists nothing, because
    // that world is not a multiplayer one.
    ASSERT_TRUE(HostWorlds().empty());
    const std::size_t uploadsBefore = Logged("Binary message from user");
    // The log just grows, so the difference cannot go below zero. Each file travels as one binary
    // message, which makes this the number of files the host has heard.
    const auto heard = [&] { return Logged("Binary message from user") - uploadsBefore; };
    // The largest file whose frame the host still takes, and one byte more.
    const std::size_t largest = NetworkServiceLocator::I().JavaClient()->LargestBinaryData() -
                                world_upload::FrameSize("Meadow", "r.1.0", 0);
    std::ofstream(World() / "r.1.0", std::ios::binary) << "x";
    // Resizing needs an existing file, hence the single byte written first. An empty file's frame
    // takes 16 + 10 + 6 + 5 = 37 bytes, so the largest file is the limit less 37, and this size
    // passes the limit by one byte.
    fs::resize_file(World() / "r.1.0", largest + 1);

    _edit.Show();
    _edit.ShareWorld();
    ASSERT_TRUE(Pump([&] { return _dialog.IsOpen(); }));
    EXPECT_NE(DialogText().find("\"r.1.0\""), std::string::npos) << DialogText();
    Settle();
    EXPECT_EQ(heard(), 0u) << "not one file went";
    EXPECT_FALSE(_loading.IsShown());
    EXPECT_FALSE(_edit.IsSharing()) << "the world may be shared again";
    EXPECT_TRUE(HostWorlds().empty()) << "the host made no world of it";

    // At the limit the file goes, with every other one. This host keeps its worlds in the player's
    // own save folder, where a world of that name is stored already: it takes no upload into it.
    _dialog.Close();
    fs::resize_file(World() / "r.1.0", largest);
    _edit.ShareWorld();
    // Five messages stand for five files. The longer limit leaves time for the one at the size
    // limit.
    ASSERT_TRUE(Pump([&] { return heard() == 5; }, std::chrono::seconds(60)))
        << "level, level_buff, r.0.0, r.1.0 and world_map";
    EXPECT_TRUE(HostWorlds().empty());
    // Host and player share the folder, so an accepted upload would have written over this very
    // file; its unchanged size goes with the empty world list above.
    EXPECT_EQ(fs::file_size(World() / "r.1.0"), largest);
    EXPECT_FALSE(_dialog.IsOpen());
}

}  // namespace
}  // namespace vm
