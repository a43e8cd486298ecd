// The online service's refusals reach the player as the one dialog of the game, each with its reason.

#include "windows/WindowFixture.h"

#include "core/io/FileWrite.h"
#include "core/threading/ThreadProcessor.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Element.h"
#include "engine/ui/Widgets.h"
#include "online/JavaAdapterClient.h"
#include "online/JavaPlayerData.h"
#include "online/ProtectedStore.h"
#include "online/TestService.h"
#include "persistence/world/GameData.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"
#include "ui/dialogs/DialogMessageHandler.h"
#include "ui/localization/LocalizationController.h"
#include "ui/menu/MenuParts.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace vm {
namespace {

using test::TestService;

/// One player's game as far as the service sees it: a client with a stored identity of its own.
struct Device {
    // Members are built in dependency order. The folder must exist before anything is stored in
    // it, the settings and credentials stores come next, and the identity is made last because it
    // is constructed on both of them.
    Device(const std::filesystem::path& folder, const std::string& name) {
        std::filesystem::create_directories(folder);
        // The store does its writing through this callback, which hands back the error of the
        // atomic write, so the outcome of a save reaches the store instead of being dropped here.
        settings = std::make_unique<engine::SettingsStore>(
            folder / "settings.json", [](const std::filesystem::path& path, std::string_view text) {
                return WriteFileAtomically(path, text).error;
            });
        credentials = std::make_unique<ProtectedStore>(folder / "credentials");
        identity = std::make_unique<JavaPlayerData>(*settings, *credentials);
        identity->SetNickName(name);
        // The client gets a bare pointer, and the Device stays the owner of the identity. The name
        // is set before this, so the client starts with an identity that already has one.
        client.SetIdentity(identity.get());
        // Registering as a new player and authorizing with stored keys raise different events, but
        // both end in the same flag. A waiting test therefore need not know which of the two
        // SignIn chose.
        hooks.push_back(client.OnPlayerRegister.Subscribe([this](auto&&...) { signedIn = true; }));
        hooks.push_back(client.OnPlayerAuthorization.Subscribe([this](auto&&...) { signedIn = true; }));
        // Refusals are only ever appended here. Tests compare the size before and after a request
        // instead of looking for a non-empty list, since earlier refusals remain.
        hooks.push_back(
            client.OnError.Subscribe([this](const BaseData& answer) { errors.push_back(answer); }));
        hooks.push_back(
            client.OnWorldCreated.Subscribe([this](const InitWorldData& w) { world = w.WorldId; }));
    }
    /// Opens the link and signs in: with the stored keys when it has some, else as a new player.
    /// Without `signIn` the link only opens.
    void SignIn(const TestService& service, bool signIn = true) {
        // The hook has to be in place before the connection is started below, or the event of the
        // link opening could pass unheard. `signIn` is captured by value because the lambda runs
        // after this function has returned.
        hooks.push_back(client.OnConnect.Subscribe([this, signIn] {
            opened = true;
            if (!signIn) return;
            // An empty public key means that this identity has never been registered. Any
            // non-empty key, even one the service does not know, leads to authorization instead.
            if (identity->PlayerPublicKey().empty())
                client.SendRegistrationRequest();
            else
                client.SendAuthorizationRequest();
        }));
        client.Init(service.Url(), false, EncryptionMode::None);
        // The call does not wait for the link. Its outcome shows in `opened`, `signedIn` or
        // `errors`, so a caller has to go on with Pump to see it.
        client.ConnectOnWorker();
    }
    ~Device() {
        // The hooks capture `this` and write to its members. Dropping them first keeps whatever
        // Close may raise from reaching a half-destroyed Device.
        hooks.clear();
        client.Close();
    }

    // The declaration order is also the lifetime order. Members are destroyed from the bottom up,
    // so the client goes before the identity it points to, and the identity goes before the two
    // stores it was built on.
    std::unique_ptr<engine::SettingsStore> settings;
    std::unique_ptr<ProtectedStore> credentials;
    std::unique_ptr<JavaPlayerData> identity;
    JavaAdapterClient client;
    std::vector<engine::Connection> hooks;
    std::vector<BaseData> errors;
    std::optional<std::int32_t> world;
    bool opened = false;
    bool signedIn = false;
};

// Runs a test service, the players' clients and one dialog together in the test's own loop. A test
// calls Start, then Player for each participant, then provokes refusals through Refused and reads
// the dialog with Message and Caption. Nothing advances by itself on the test's side: answers are
// taken in while Pump runs.
class ServiceErrorDialogs : public testing::WindowTest {
  protected:
    ServiceErrorDialogs() : threads(ThreadProcessor::Instance()), folder("vellmark-service-errors") {}

    void SetUp() override {
        WindowTest::SetUp();
        // The pool is started before a test body can make a Device, whose connection is opened on
        // a worker.
        threads.StarPool();
        dialog.emplace(canvas);
    }
    void TearDown() override {
        // Devices go first, which closes their clients while the dialog listening to them still
        // exists. The workers are then drained, and only after that is the dialog removed, so a
        // late task run by Pump still finds it. With no devices left, Pump merely runs the
        // main-thread queue.
        devices.clear();
        // What the workers still had in hand has come back to the main thread and run.
        Pump([&] { return threads.AllThreadsIsClear() && threads.GetTaskCount(Priority::MainThread) == 0; });
        dialog.reset();
    }

    // Has to come before the first Player call, which signs in to this service through the
    // optional without checking it. Options are read here, so a test fills them in beforehand.
    void Start(TestService::Options options = {}) { service.emplace(options); }
    /// A signed-in player (or one whose link is only open); the first one made is the player whose
    /// game shows the dialogs.
    Device& Player(const std::string& name, bool signIn = true) {
        // Growing the vector moves the owning pointers, not the Devices, so references returned
        // for earlier players stay valid when later ones join. The folder is named after the
        // player, which keeps each identity apart as long as the names differ.
        auto& device = *devices.emplace_back(std::make_unique<Device>(folder.Path() / name, name));
        // The new device is already in the list, so a size of 1 means the first. The dialog is
        // attached before signing in and thus also hears refusals that arrive during it.
        if (devices.size() == 1) Watch(device);
        device.SignIn(*service, signIn);
        EXPECT_TRUE(Pump([&] { return signIn ? device.signedIn : device.opened; })) << name << " is not in";
        return device;
    }
    void Watch(Device& device) {
        // The dialog's three ways out are replaced by counters, so a test can tell which one a tap
        // took. Nothing really signs in, quits or opens a page. Tests call Watch again to have the
        // dialog follow another device.
        dialog->ListenTo(device.client, {.signInAgain = [&] { ++signInAgain; },
                                         .quit = [&] { ++quits; },
                                         .openStorePage = [&] { ++storePages; }});
    }
    std::int32_t CreateWorld(Device& owner, const std::string& name) {
        WorldData world;
        world.WorldName = name;
        // An id left from an earlier world would satisfy the wait at once, so it is cleared before
        // the request goes out. On a timeout the expectation fails and -1 is returned.
        owner.world.reset();
        owner.client.SendCreateWorld(world);
        EXPECT_TRUE(Pump([&] { return owner.world.has_value(); })) << "no world made";
        return owner.world.value_or(-1);
    }

    // Repeats rounds until `done` holds or the limit runs out, and returns whether it held. The
    // condition is tested before each round's work, so one that is already true runs nothing. It
    // is not tested inside a callback, so when it turns true the other listeners of the same event
    // have had their turn too. A callback must not add a Device, because the round is iterating
    // over the list.
    template <class Condition>
    bool Pump(Condition done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        return vm::test::WaitFor(
            [&] {
                if (done()) return true;
                threads.RunMainThreadQueue(100);
                for (auto& device : devices) device->client.Update(100);
                return false;
            },
            limit, std::chrono::milliseconds(1));
    }
    /// Sends a request and waits for the service's refusal of it.
    void Refused(Device& device, const std::function<void()>& request) {
        // The count is taken before the request, so only a refusal that arrives afterwards ends
        // the wait: with 3 errors stored, it waits for a fourth. The request may send several
        // messages, of which the accepted ones add nothing to the count. A failed ASSERT leaves
        // only this helper, so a caller that must stop has to check for it.
        const std::size_t before = device.errors.size();
        request();
        ASSERT_TRUE(Pump([&] { return device.errors.size() > before; })) << "the service did not refuse";
    }
    std::string Message() {
        if (!dialog->IsOpen()) return "";
        auto* text = FindPart<engine::ui::Text>(&canvas.Root(), "Dialog/AdvancedDialogWindow/Message");
        return text ? text->GetText() : "<none>";
    }
    /// The caption of a shown button of the dialog ("" when the button is hidden).
    std::string Caption(const char* button) {
        engine::ui::Element* element =
            canvas.Root().Find(std::string("Dialog/AdvancedDialogWindow/Buttons/") + button);
        // A button that is absent from the layout counts as hidden too. Only the button's own
        // active flag is looked at, not whether the dialog around it is open.
        if (!element || !element->ActiveSelf()) return "";
        auto* text = element->GetComponentInChildren<engine::ui::Text>();
        return text ? text->GetText() : "<none>";
    }
    void Tap(const char* button) {
        auto* part = FindPart<engine::ui::Button>(
            &canvas.Root(), (std::string("Dialog/AdvancedDialogWindow/Buttons/") + button).c_str());
        ASSERT_NE(part, nullptr) << button;
        // The click is raised on the button directly, without a touch on the screen, so these
        // tests do not depend on where the button lies or what covers it.
        part->Clicked.Raise();
    }
    static std::string Text(std::string_view key) {
        std::string text = LocalizationController::Instance().GetDescription(key);
        // Without this check a key that has no text would compare equal to the empty string
        // Message returns for a closed dialog, and the test would pass with nothing shown.
        EXPECT_FALSE(text.empty()) << key;
        return text;
    }

    ThreadProcessor& threads;
    test::TempFolder folder;
    std::optional<TestService> service;
    std::optional<DialogMessageHandler> dialog;
    std::vector<std::unique_ptr<Device>> devices;
    int signInAgain = 0, quits = 0, storePages = 0;
};

TEST_F(ServiceErrorDialogs, EachRefusalOfAWorldAccessOrFriendRequestNamesItsReasonAndTheRestShowNothing) {
    Start();
    // The guest is made first, which makes the guest's client the one the dialog follows. The
    // owner only supplies a world and a key that the guest has no rights over.
    Device& guest = Player("Guest Finch");
    Device& owner = Player("Owner Wren");
    const std::int32_t world = CreateWorld(owner, "Wren's Keep");
    const std::string ownerKey = owner.identity->PlayerPublicKey();
    constexpr std::int32_t kNoWorld = 424242;
    // A row holds one request with the action and error the service must answer and the
    // localization key the dialog must show. Keys are spelled out because they do not follow from
    // action and error by a fixed pattern: SearchPlayer, for one, uses "FindPlayerById".
    struct Case {
        const char* what;
        std::function<void()> request;
        Actions action;
        Error error;
        const char* text;  // nullptr: the player is told nothing
    };
    // The rows run in order against one service and share its state. The refused deletion leaves
    // the world standing for the later rows, and the guest must not have asked into it before the
    // row that asks twice.
    const Case cases[] = {
        {"joining a world the player may not enter",
         [&] { guest.client.SendLoadWorld(world, GameType::Creative); }, Actions::LoadWorld,
         Error::AccessDenied, "LoadWorldAccessDenied"},
        {"joining a world that is gone (its row does not name that)",
         [&] { guest.client.SendLoadWorld(kNoWorld, GameType::Creative); }, Actions::LoadWorld,
         Error::NoDataFound, nullptr},
        {"deleting another player's world", [&] { guest.client.SendDeleteWorld(world); },
         Actions::DeleteWorld, Error::AccessDenied, "DeleteWorldAccessDenied"},
        {"deleting a world that is gone", [&] { guest.client.SendDeleteWorld(kNoWorld); },
         Actions::DeleteWorld, Error::NoDataFound, "DeleteWorldNoDataFound"},
        {"letting a player into a world one does not manage",
         [&] { guest.client.SendPermissions(Actions::AddPermission, world, ownerKey, AccessMode::Write); },
         Actions::AddPermission, Error::AccessDenied, "AddPermissionAccessDenied"},
        {"changing a right in a world that is gone",
         [&] {
             // A missing world gives InvalidParameter here, not NoDataFound as it does when
             // deleting. The text belongs to the error alone, with no action in its key.
             guest.client.SendPermissions(Actions::ChangePermission, kNoWorld, ownerKey, AccessMode::Read);
         },
         Actions::ChangePermission, Error::InvalidParameter, "InvalidParameter"},
        {"taking the owner off the list",
         [&] { guest.client.SendPermissions(Actions::RemovePermission, world, ownerKey, AccessMode::None); },
         Actions::RemovePermission, Error::AccessDenied, "RemovePermissionAccessDenied"},
        {"searching a name no world has", [&] { guest.client.SendFindWorldsByName("Nowhere Heights"); },
         Actions::FindWorldsByName, Error::NoDataFound, "FindWorldByNameNoDataFound"},
        {"searching an id no world has", [&] { guest.client.SendFindWorldById(kNoWorld); },
         Actions::FindWorldById, Error::NoDataFound, "FindWorldByIdNoDataFound"},
        {"searching a player nobody is", [&] { guest.client.SearchPlayers("Nobody Atall"); },
         Actions::SearchPlayer, Error::NoDataFound, "FindPlayerById"},
        {"asking into a world that is gone",
         [&] { guest.client.SendRequestPermission(kNoWorld, false, AccessMode::Write); },
         Actions::RequestPermission, Error::NoDataFound, "RequestPermissionNoDataFound"},
        {"asking again into a world already asked into",
         [&] {
             // The first request is accepted and raises no error, so the refusal that Refused
             // waits for is the second one's.
             guest.client.SendRequestPermission(world, false, AccessMode::Write);
             guest.client.SendRequestPermission(world, false, AccessMode::Write);
         },
         Actions::RequestPermission, Error::AlreadyExist, "RequestPermissionAlredyExist"},
        {"asking the same friend twice",
         [&] {
             // Same pattern as above with a friend request. The error differs, AlreadySent instead
             // of AlreadyExist, but both lead to the same text.
             guest.client.SendAddFriend(ownerKey);
             guest.client.SendAddFriend(ownerKey);
         },
         Actions::AddFriend, Error::AlreadySent, "RequestPermissionAlredyExist"},
        {"befriending oneself (its row does not name that)",
         [&] { guest.client.SendAddFriend(guest.identity->PlayerPublicKey()); }, Actions::AddFriend,
         Error::InvalidParameter, nullptr},
        {"the worlds of a player who is no friend (a failure the player caused is not named)",
         [&] { guest.client.SendGetFriendInfo(guest.identity->PlayerPublicKey()); }, Actions::GetFriendInfo,
         Error::NoDataFound, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each row with a closed dialog. Otherwise a message left by the row before could
        // be taken for this row's, above all where no text is expected.
        dialog->Close();
        // Ends the test if no refusal came, because the checks below read `errors.back()`, which
        // is undefined on an empty list.
        ASSERT_NO_FATAL_FAILURE(Refused(guest, c.request));
        EXPECT_EQ(guest.errors.back().Action, c.action);
        EXPECT_EQ(guest.errors.back().Error, c.error);
        EXPECT_EQ(Message(), c.text ? Text(c.text) : "");
        if (c.text) {
            // A plain refusal offers only the middle button. The two-button form, with left and
            // right in use, belongs to errors that leave the player a choice.
            EXPECT_EQ(Caption("MiddleButton"), Text("Close"));
            EXPECT_EQ(Caption("LeftButton"), "");
            Tap("MiddleButton");
            EXPECT_FALSE(dialog->IsOpen());
        }
    }
    // The owner's refusals are the owner's game's to show, not this one's.
    dialog->Close();
    Refused(owner, [&] { owner.client.SendLoadWorld(kNoWorld, GameType::Creative); });
    EXPECT_FALSE(dialog->IsOpen());
}

TEST_F(ServiceErrorDialogs, AFullWorldTheServicesOwnFailuresAndKeysItDoesNotKnowAreNamed) {
    TestService::Options options;
    options.playersPerWorld = 0;  // a world takes no one once it runs
    Start(options);
    Device& player = Player("Full Lark");
    const std::int32_t world = CreateWorld(player, "Crowded Vale");  // made and started
    // The owner is the one refused, so the reason is the limit of 0 players and not a missing
    // right. Creating the world is not affected by that limit.
    Refused(player, [&] { player.client.SendLoadWorld(world, GameType::Creative); });
    EXPECT_EQ(player.errors.back().Error, Error::ServerFull);
    EXPECT_EQ(Message(), Text("LoadWorldServerFull"));

    // A request before signing in fails for a reason of the service's own, named for any action.
    dialog->Close();
    // Only the link is opened, so the wait ends on `opened`. As the second device it is not
    // watched automatically, hence the explicit Watch.
    Device& stranger = Player("Early Swift", false);
    Watch(stranger);
    Refused(stranger, [&] { stranger.client.SendWorldRequest(); });
    EXPECT_EQ(stranger.errors.back().Action, Actions::FindAllWorlds);
    EXPECT_EQ(stranger.errors.back().Error, Error::UnauthorizedException);
    // The action has no part in this key, unlike the failed authorization further down, where the
    // same error gets a text of its own.
    EXPECT_EQ(Message(), Text("UnauthorizedException"));

    // Keys the service no longer knows: the player keeps them and is told that signing in failed.
    dialog->Close();
    Watch(player);
    // The new key is not empty but belongs to no registered player. The request goes out over the
    // link that is already open, so no new connection is involved.
    player.identity->SetPlayerPublicKey("forgotten");
    Refused(player, [&] { player.client.SendAuthorizationRequest(); });
    EXPECT_EQ(player.errors.back().Action, Actions::Authorization);
    EXPECT_EQ(player.errors.back().Error, Error::UnauthorizedException);
    EXPECT_EQ(Message(), Text("AuthorizationUnauthorizedException"));
}

TEST_F(ServiceErrorDialogs, AnOutdatedGameIsSentToTheStoreWhateverItAskedFor) {
    TestService::Options options;
    // Set far above the client's version. Signing in still succeeds, as Player expects it to, and
    // only the requests below are turned down.
    options.oldestClientVersion = "99.0";
    Start(options);
    Device& player = Player("Old Heron");
    struct Case {
        const char* what;
        std::function<void()> request;
    };
    const Case cases[] = {
        {"the multiplayer version check", [&] { player.client.SendCheckMultiplayerVersion(); }},
        {"joining a world (the update, not a refusal of the world)",
         [&] { player.client.SendLoadWorld(1000, GameType::Creative); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialog->Close();
        Refused(player, c.request);
        EXPECT_EQ(player.errors.back().Error, Error::OldVersion);
        EXPECT_EQ(Message(), Text("OldVersion"));
        EXPECT_EQ(Caption("LeftButton"), Text("Update"));
        EXPECT_EQ(Caption("RightButton"), Text("Close"));
        EXPECT_EQ(Caption("MiddleButton"), "");
    }
    // The dialog is still open from the last row of the loop, and this tap answers it. The next
    // tap needs a fresh refusal, because Update closes the dialog as well.
    Tap("LeftButton");
    EXPECT_EQ(storePages, 1);
    EXPECT_FALSE(dialog->IsOpen());
    Refused(player, [&] { player.client.SendCheckMultiplayerVersion(); });
    Tap("RightButton");
    // Still 1 from the earlier tap: Close only puts the dialog away and leads neither to the store
    // nor out of the game.
    EXPECT_EQ(storePages, 1);
    EXPECT_FALSE(dialog->IsOpen());
    EXPECT_EQ(quits, 0);
}

TEST_F(ServiceErrorDialogs, AnAccountTakenOverByAnotherDeviceOffersToSignInAgainOrEndsTheGame) {
    TestService::Options options;
    options.oneDevicePerAccount = true;
    Start(options);
    Device& first = Player("Twin Plover");
    // The same account on a second device: the same stored keys.
    Device& second = *devices.emplace_back(std::make_unique<Device>(folder.Path() / "second", "Twin Plover"));
    // With a public key present, SignIn authorizes instead of registering. Without it the service
    // would make a second account and nobody would be displaced.
    second.identity->SetPlayerPublicKey(first.identity->PlayerPublicKey());
    second.identity->SetPlayerPrivateKey(first.identity->PlayerPrivateKey());
    const std::size_t before = first.errors.size();
    second.SignIn(*service);
    // Waits for both sides, since the second device's success and the first one's notice travel
    // over separate links and may arrive in either order.
    ASSERT_TRUE(Pump([&] { return second.signedIn && first.errors.size() > before; }));
    EXPECT_EQ(first.errors.back().Action, Actions::Authorization);
    EXPECT_EQ(first.errors.back().Error, Error::OnlineFromAnotherDevice);
    EXPECT_EQ(Message(), Text("OnlineFromAnotherDevice"));
    EXPECT_EQ(Caption("LeftButton"), Text("Reconnect"));
    EXPECT_EQ(Caption("RightButton"), Text("Close"));
    // Its Close ends the game.
    Tap("RightButton");
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(signInAgain, 0);
    EXPECT_FALSE(dialog->IsOpen());

    // Signing in again takes the account back; then the other device is the one told.
    second.signedIn = false;
    first.signedIn = false;
    const std::size_t secondBefore = second.errors.size();
    first.client.SendAuthorizationRequest();
    ASSERT_TRUE(Pump([&] { return first.signedIn && second.errors.size() > secondBefore; }));
    // The sender and the one refused differ on purpose: the second device signs in, and the error
    // is awaited on the first, which the dialog follows.
    Refused(first, [&] { second.client.SendAuthorizationRequest(); });
    EXPECT_EQ(Message(), Text("OnlineFromAnotherDevice"));
    Tap("LeftButton");
    // The callback only counts, so the first device does not really sign in again. `quits` keeps
    // the 1 from the earlier Close, which shows that Reconnect did not end the game.
    EXPECT_EQ(signInAgain, 1);
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(dialog->IsOpen());
}

}  // namespace
}  // namespace vm
