/*
 * Runs the game's online client against a service in the same process and checks both ends: what
 * the service received and which events the client raised. A `Player` bundles a stored identity
 * with a client that signs in whenever its link opens. Everything on the main thread happens
 * inside a pump, which runs frames until a condition holds, while engine time moves only when a
 * test says so. Most cases run over each transport, plain and sealed. The `KeptService` tests stop
 * the service and start it again on the same folder.
 */
#include "core/io/FileWrite.h"
#include "core/records/WorldData.h"
#include "core/threading/ThreadProcessor.h"
#include "engine/platform/SettingsStore.h"
#include "online/JavaAdapterClient.h"
#include "online/JavaErrorHandler.h"
#include "online/JavaPlayerData.h"
#include "online/ProtectedStore.h"
#include "online/TestService.h"
#include "support/AnalyticsFile.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace vm {
namespace ServiceClientCases {
namespace {

using test::TestService;

struct Link {
    TestService::Transport transport;
    EncryptionMode encryption;
    const char* name;
};

constexpr std::string_view kPass = "a test pass 123";

/// One player's game as far as the service sees it: a stored identity in a folder of its own and the
/// client, signing in whenever its link opens, as the network registry does.
struct Player {
    // The stores and the identity are made once here; only the part in `Start` is made again when
    // a test restarts the game.
    Player(const Link& link, const TestService& service, const std::string& name)
        : folder("vellmark-online") {
        settings = std::make_unique<engine::SettingsStore>(
            folder.Path() / "settings.json", [](const std::filesystem::path& path, std::string_view text) {
                return WriteFileAtomically(path, text).error;
            });
        credentials = std::make_unique<ProtectedStore>(folder.Path() / "credentials");
        identity = std::make_unique<JavaPlayerData>(*settings, *credentials);
        // Without a name the identity stays as on a first start, with none stored.
        if (!name.empty()) identity->SetNickName(name);
        Start(link, service);
    }
    // Makes a new client on the identity that is already there, so calling it after `Stop` is a
    // restart of the game with its keys kept. The counters are not reset: the first sign-in after
    // a restart brings `signedIn` to 2.
    void Start(const Link& link, const TestService& service) {
        client = std::make_unique<JavaAdapterClient>();
        client->SetIdentity(identity.get());
        client->SetPassPhrase(std::string(kPass));
        errors = std::make_unique<JavaErrorHandler>(*client);
        if (link.transport == TestService::Transport::WebSocket)
            client->Init(service.Url(), false, link.encryption);
        else
            client->Init("127.0.0.1", service.Port(), link.encryption);
        hooks.clear();
        hooks.push_back(client->OnConnect.Subscribe([this] {
            // Counted when the link opens, before any sign-in. A try that is refused raises
            // `closed` but not this.
            ++opened;
            if (identity->PlayerRegistered())
                client->SendAuthorizationRequest();
            else
                client->SendRegistrationRequest();
        }));
        hooks.push_back(client->Disconected.Subscribe([this] { ++closed; }));
        hooks.push_back(client->OnPlayerRegister.Subscribe([this](auto&&...) { ++signedIn; }));
        hooks.push_back(client->OnPlayerAuthorization.Subscribe([this](auto&&...) { ++signedIn; }));
        hooks.push_back(client->OnNotificationReceive.Subscribe(
            [this](const NotificationData& n) { notices.push_back(n); }));
        // The hooks above have to be in place first, or the opening of the link could pass
        // unnoticed and nobody would sign in.
        client->ConnectOnWorker();
    }
    // Hooks and error handler hang on the client and go before it. The identity and its stores
    // remain, so `Start` may follow. Until then `client` is null, which is why the frame loops
    // test for it.
    void Stop() {
        hooks.clear();
        errors.reset();
        client.reset();
    }

    test::TempFolder folder;
    std::unique_ptr<engine::SettingsStore> settings;
    std::unique_ptr<ProtectedStore> credentials;
    std::unique_ptr<JavaPlayerData> identity;
    std::unique_ptr<JavaAdapterClient> client;
    std::unique_ptr<JavaErrorHandler> errors;
    std::vector<engine::Connection> hooks;
    // Kept in order of arrival and never cleared, so tests refer to notices by index.
    std::vector<NotificationData> notices;
    int opened = 0;
    int closed = 0;
    int signedIn = 0;
};

// The fixture for one kind of link. Its service starts before any player, and players join when a
// test asks for them, so a test can first stop the service from listening.
class ServiceClient : public ::testing::TestWithParam<Link> {
  protected:
    ServiceClient()
        : threads(ThreadProcessor::Instance()),
          service({GetParam().transport, GetParam().encryption, std::string(kPass), true}) {
        threads.StarPool();
    }
    ~ServiceClient() override {
        // The thread processor is one shared instance that outlives the fixture. The clients go
        // first, and the pump below then empties the queues, so that no leftover task runs in the
        // middle of the next test.
        for (auto& player : players) player->Stop();
        // What the workers still had in hand has come back to the main thread and run.
        Pump([&] {
            threads.RunMainThreadQueue(now);
            return threads.AllThreadsIsClear() && threads.GetTaskCount(Priority::MainThread) == 0;
        });
    }

    Player& Join(const std::string& name = "") {
        players.push_back(std::make_unique<Player>(GetParam(), service, name));
        // The players are held by pointer, so this reference stays good when a later `Join` makes
        // the vector grow.
        return *players.back();
    }
    /// Runs frames (engine time standing still) until the condition holds.
    template <class Condition>
    bool Pump(Condition done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        return vm::test::WaitFor(
            [&] {
                // Tested before the frame, so nothing more is handled once the condition holds.
                if (done()) return true;
                Frame();
                return false;
            },
            limit, std::chrono::milliseconds(1));
    }
    void Frame() {
        // The queue runs before the clients' updates, so work the other threads handed back is
        // done by the time a client looks at the clock.
        threads.RunMainThreadQueue(now);
        for (auto& player : players)
            if (player->client) player->client->Update(static_cast<float>(now));
    }
    /// Engine time jumps ahead; one frame runs at the new time.
    void Advance(double seconds) {
        now += seconds;
        Frame();
    }
    std::size_t Count(std::string_view action) {
        // Works on what the service has received so far. A request just sent may still be on its
        // way, so tests wait for a count to be reached rather than reading it once.
        const auto actions = service.ReceivedActions();
        return static_cast<std::size_t>(std::count(actions.begin(), actions.end(), action));
    }
    online_json::Json Last(std::string_view action) {
        const auto received = service.Received();
        // Searches from the newest message back, so a repeated request gives its latest form. With
        // no such message the result is a null value.
        for (auto it = received.rbegin(); it != received.rend(); ++it)
            if ((*it)["Action"] == action) return *it;
        return {};
    }

    ThreadProcessor& threads;
    TestService service;
    std::vector<std::unique_ptr<Player>> players;
    double now = 100;
};

TEST_P(ServiceClient, AFirstStartRegistersAndTheNextSignsInWithTheIssuedKeys) {
    Player& player = Join("Brisk Otter");
    ASSERT_TRUE(Pump([&] { return player.signedIn == 1; }));
    const auto registration = Last("Registration");
    // A new player has no keys to show and sends both empty; the service issues them, and the
    // check further down finds the issued public key in the stored identity.
    EXPECT_EQ(registration["PublicKey"], "");
    EXPECT_EQ(registration["PrivateKey"], "");
    EXPECT_EQ(registration["Version"], "2.3");
    EXPECT_EQ(registration["GameType"], "Vellmark");
    EXPECT_EQ(registration["Provider"], "Google");
    EXPECT_EQ(registration["Name"], "Brisk Otter");
    EXPECT_FALSE(registration.contains("Error"));
    EXPECT_TRUE(player.client->IsAuthorized());
    EXPECT_TRUE(player.identity->PlayerRegistered());
    EXPECT_EQ(player.identity->PlayerPublicKey(), service.PublicKeyOf("Brisk Otter"));

    // A restart: the client is new but the identity holds the keys, so the link sends
    // `Authorization`. The count of registrations stays at one.
    player.Stop();
    player.Start(GetParam(), service);
    ASSERT_TRUE(Pump([&] { return player.signedIn == 2; }));
    EXPECT_EQ(Count("Registration"), 1u);
    EXPECT_EQ(Last("Authorization")["PublicKey"], player.identity->PlayerPublicKey());

    // News is asked for in the language the device is set to, by its name.
    const char* language = std::getenv("LANG");
    // Copied, because the pointer from `getenv` may no longer be good once `setenv` has changed
    // the variable.
    const std::string kept = language ? language : "";
    setenv("LANG", "ru_RU.UTF-8", 1);
    player.client->SendGetNews(7);
    // An unset variable is removed again rather than set to an empty text, so later code finds the
    // environment as it was.
    if (language)
        setenv("LANG", kept.c_str(), 1);
    else
        unsetenv("LANG");
    ASSERT_TRUE(Pump([&] { return Count("News") == 1; }));
    EXPECT_EQ(Last("News")["Language"], "Russian");
    EXPECT_EQ(Last("News")["Key"], 7);
}

TEST(ServiceLanguages, ADevicesLanguageIsNamedAsTheServiceKnowsIt) {
    // A code that is not known and an empty one both give `Unknown`, so the service is always sent
    // some name.
    for (const auto& [code, name] :
         {std::pair{"en", "English"}, std::pair{"zh", "ChineseSimplified"}, std::pair{"pt", "Portuguese"},
          std::pair{"tr", "Turkish"}, std::pair{"xx", "Unknown"}, std::pair{"", "Unknown"}})
        EXPECT_EQ(JavaAdapterClient::LanguageName(code), name) << code;
}

TEST_P(ServiceClient, KeysTheServiceDoesNotKnowAreKeptAndSignInAgainOnTheNextLink) {
    Player& player = Join("Quiet Fern");
    // With both keys stored the identity counts as registered, so the link asks for
    // `Authorization` and not for `Registration`.
    player.identity->SetPlayerPublicKey("stale-public");
    player.identity->SetPlayerPrivateKey("stale-private");
    std::vector<BaseData> errors;
    auto onError = player.client->OnError.Subscribe([&](const BaseData& d) { errors.push_back(d); });
    ASSERT_TRUE(Pump([&] { return !errors.empty(); }));
    EXPECT_EQ(errors[0].Action, Actions::Authorization);
    EXPECT_EQ(errors[0].Error, Error::UnauthorizedException);
    // No new player is made in its place: the stored keys stay as they were (the registration that
    // would follow is looked for once the next link has signed in, below).
    EXPECT_EQ(player.signedIn, 0);
    EXPECT_EQ(player.identity->PlayerPublicKey(), "stale-public");
    EXPECT_EQ(player.identity->PlayerPrivateKey(), "stale-private");
    // The next link signs in with them again.
    service.DropAll();
    ASSERT_TRUE(Pump([&] { return player.closed == 1; }));
    // The retry comes five seconds of engine time after the loss, and only `Advance` moves that
    // clock.
    Advance(5);
    ASSERT_TRUE(Pump([&] { return Count("Authorization") == 2; }));
    EXPECT_EQ(Count("Registration"), 0u) << "no player was registered before the next link";
    EXPECT_EQ(Last("Authorization")["PublicKey"], "stale-public");
    // A game that holds no keys yet registers, as on a first start.
    Player& fresh = Join("Amber Wren");
    ASSERT_TRUE(Pump([&] { return fresh.signedIn == 1; }));
    // The one registration belongs to the second player. Had the first one fallen back to
    // registering, there would be two.
    EXPECT_EQ(Count("Registration"), 1u);
}

TEST_P(ServiceClient, PingsWhenTheLinkOpensAndEveryThirtySeconds) {
    Player& player = Join();
    ASSERT_TRUE(Pump([&] { return player.signedIn == 1 && Count("Ping") == 1; }));
    // The ping is the very first message on a new link, ahead of the registration.
    EXPECT_EQ(service.Received().front().dump(), R"({"Action":"Ping"})");
    // From 100 to 129, one second short of the next ping. The jump of 1.5 after it reaches 130.5
    // and is past the mark.
    Advance(29);
    // A request sent after that frame reaches the service after any ping the frame sent.
    player.client->SendCheckMultiplayerVersion();
    ASSERT_TRUE(Pump([&] { return Count("CheckMultiplayerVersion") == 1; }));
    EXPECT_EQ(Count("Ping"), 1u);
    Advance(1.5);
    ASSERT_TRUE(Pump([&] { return Count("Ping") == 2; }));
}

TEST_P(ServiceClient, ASilentServiceIsLeftForAFreshLink) {
    // A service of its own with the last option off: it still signs the player in, but then leaves
    // the client in silence. `Join` would link the player to the fixture's service, so this one is
    // added by hand.
    TestService quiet({GetParam().transport, GetParam().encryption, std::string(kPass), false});
    players.push_back(std::make_unique<Player>(GetParam(), quiet, "Amber Wren"));
    Player& player = *players.back();
    ASSERT_TRUE(Pump([&] { return player.signedIn == 1; }));
    now += 30;  // the check finds 30 s of silence: still alive
    Frame();
    // That frame's ping, the second, comes over the link the frame kept (or over a new one).
    ASSERT_TRUE(Pump([&] {
        const auto actions = quiet.ReceivedActions();
        return std::count(actions.begin(), actions.end(), "Ping") >= 2;
    }));
    // Still the first session: half a minute without a word is not yet taken for a dead link.
    EXPECT_EQ(quiet.SessionsEverOpened(), 1u);
    now += 30;  // 60 s: dead
    Frame();
    ASSERT_TRUE(Pump([&] { return player.opened == 2 && player.signedIn == 2; }));
    // The client gave up the first link by itself and opened another. The check after it makes
    // sure the old session was closed and not left standing beside the new one.
    EXPECT_EQ(quiet.SessionsEverOpened(), 2u);
    EXPECT_TRUE(Pump([&] { return quiet.OpenSessions() == 1; }));
}

TEST_P(ServiceClient, ALinkTheServiceDropsOrRefusesIsTriedAgainEveryFiveSeconds) {
    Player& player = Join();
    ASSERT_TRUE(Pump([&] { return player.signedIn == 1; }));
    // Listening ends before the sessions are dropped, so that the next try is sure to be refused.
    service.StopListening();
    service.DropAll();
    ASSERT_TRUE(Pump([&] { return player.closed == 1; }));
    EXPECT_FALSE(player.client->IsConnected());
    Advance(5);  // refused: another close
    ASSERT_TRUE(Pump([&] { return player.closed == 2; }));
    service.Listen();
    Advance(5);
    ASSERT_TRUE(Pump([&] { return player.signedIn == 2; }));
    // Two links opened in all; the refused try between them never did. The one `Authorization`
    // shows that the second link used the keys from the first.
    EXPECT_EQ(player.opened, 2);
    EXPECT_EQ(Count("Authorization"), 1u);
}

TEST_P(ServiceClient, MessagesThatDoNotReadAreDroppedAndTheLinkStays) {
    Player& player = Join();
    int ready = 0;
    auto hook = player.client->OnServerInitialize.Subscribe([&] { ++ready; });
    ASSERT_TRUE(Pump([&] { return player.signedIn == 1; }));
    // These differ in how far they get: some are no JSON at all, some are JSON but no object, some
    // name an unknown action, and the rest have a known action with a member that does not fit.
    for (const char* bad :
         {"not json", "[1,2]", R"("text")", R"({"Action":"Pong"})",
          R"({"Action":"Game","WorldStatus":"Sideways"})", R"({"Action":"GetFriends","Friends":7})",
          R"({"Action":"ServerReady","Error":"Oops"})"})
        service.SendRaw(bad);
    // Sent last on the same link, so once it is read the others have been dealt with. The count
    // must be exactly one: the earlier `ServerReady` with the error `Oops` must not have raised
    // the event.
    service.SendRaw(R"({"Action":"ServerReady","Error":"None"})");
    ASSERT_TRUE(Pump([&] { return ready == 1; }));
    EXPECT_TRUE(player.client->IsConnected());
}

TEST_P(ServiceClient, AnErrorAnswerIsReportedAndNeverDispatched) {
    Player& player = Join();
    std::vector<BaseData> errors;
    int listed = 0;
    auto onError = player.client->OnError.Subscribe([&](const BaseData& data) { errors.push_back(data); });
    auto onWorlds = player.client->OnAllWorldsFind.Subscribe([&](auto&&) { ++listed; });
    ASSERT_TRUE(Pump([&] { return player.signedIn == 1; }));
    // The service has no world of this number and answers with an error under the same action,
    // which reaches `OnError`.
    player.client->SendLoadWorld(424242, GameType::Creative);
    ASSERT_TRUE(Pump([&] { return !errors.empty(); }));
    EXPECT_EQ(errors[0].Action, Actions::LoadWorld);
    EXPECT_EQ(errors[0].Error, Error::NoDataFound);
    // The description is empty here, which leaves the gap before the second comma.
    EXPECT_EQ(JavaErrorHandler::GetErrorString(errors[0]),
              "Error NoDataFound, Description , Action LoadWorld");
    EXPECT_EQ(listed, 0);
}

TEST_P(ServiceClient, RequestsWithoutALinkAreNotSent) {
    // Before the player joins, so that this client never has a link. The close that is waited for
    // next marks the refused try.
    service.StopListening();
    Player& player = Join();
    ASSERT_TRUE(Pump([&] { return player.closed == 1; }));
    const test::AnalyticsFile analytics;
    player.client->SendWorldRequest();
    player.client->SendGetFriends();
    player.client->SendRenamePlayer("Nobody");
    player.client->SendCreateWorld(WorldData{});
    player.client->SearchPlayers("Somebody");
    // Lets the workers finish and the main queue run dry, so that a request on its way out would
    // have arrived before the service's list is found empty.
    Pump([&] { return threads.AllThreadsIsClear() && threads.GetTaskCount(Priority::MainThread) == 0; });
    EXPECT_TRUE(service.Received().empty());
    EXPECT_TRUE(analytics.DesignEvents().empty()) << "what was not sent is not reported";
}

/// Two players meet through the service: a world is made, found, asked for and granted; friends ask
/// and accept.
TEST_P(ServiceClient, PlayersShareAWorldAndBecomeFriends) {
    Player& owner = Join("Owner One");
    Player& guest = Join("Guest Two");
    ASSERT_TRUE(Pump([&] { return owner.signedIn == 1 && guest.signedIn == 1; }));
    // Created after both have signed in, so it gathers the events of the requests below.
    const test::AnalyticsFile analytics;

    std::optional<InitWorldData> created;
    std::vector<std::int32_t> connected;
    int ready = 0;
    auto onCreated = owner.client->OnWorldCreated.Subscribe([&](const InitWorldData& w) { created = w; });
    auto onConnected = owner.client->OnServerConnected.Subscribe([&](std::int32_t id, const WorldAddress& a) {
        connected.push_back(id);
        EXPECT_EQ(a.Host, "127.0.0.1");
    });
    auto onReady = owner.client->OnServerInitialize.Subscribe([&] { ++ready; });
    WorldData header;
    header.WorldName = "Cedar Hollow";
    header.GameType = GameType::Survival;
    header.RandomSeed = 1234;
    header.DataVersion = 3;
    header.BiomeMapVersion = 3;
    owner.client->SendCreateWorld(header);
    // Ready is the last of the three answers to a new world, so the checks below can read
    // `created` and `connected` without waiting again.
    ASSERT_TRUE(Pump([&] { return ready == 1; }));
    ASSERT_TRUE(created);
    EXPECT_EQ(connected, std::vector<std::int32_t>{created->WorldId});
    EXPECT_EQ(created->WorldName, "Cedar Hollow");
    const auto request = Last("CreateNewWorld");
    EXPECT_EQ(request["WorldAccessLevel"], "Private");
    EXPECT_EQ(request["IsNew"], true);
    EXPECT_EQ(request["Owner"]["PublicKey"], owner.identity->PlayerPublicKey());

    std::vector<InitWorldData> found;
    auto onFound =
        guest.client->OnNameWorldsFind.Subscribe([&](const std::vector<InitWorldData>& w) { found = w; });
    // A piece of the name in lower case is enough to find `Cedar Hollow`.
    guest.client->SendFindWorldsByName("cedar");
    ASSERT_TRUE(Pump([&] { return !found.empty(); }));
    EXPECT_EQ(found[0].WorldId, created->WorldId);
    EXPECT_EQ(found[0].WorldStatus, WorldStatus::Online);

    std::vector<BaseData> guestErrors;
    auto onGuestError = guest.client->OnError.Subscribe([&](const BaseData& d) { guestErrors.push_back(d); });
    // The world was made private, so it can be found by name but not entered. The same call
    // succeeds further down, once the owner has granted access.
    guest.client->SendLoadWorld(created->WorldId, GameType::Survival);
    ASSERT_TRUE(Pump([&] { return !guestErrors.empty(); }));
    EXPECT_EQ(guestErrors[0].Error, Error::AccessDenied);

    guest.client->SendRequestPermission(created->WorldId, false, AccessMode::Request);
    ASSERT_TRUE(Pump([&] { return !owner.notices.empty(); }));
    EXPECT_EQ(owner.notices[0].NotificationAction, NotificationAction::AccessRequest);
    EXPECT_EQ(owner.notices[0].PlayerName, "Guest Two");

    std::optional<AccessMode> changed;
    auto onChanged = owner.client->OnPermissionsChanged.Subscribe(
        [&](Actions, std::int32_t, const JavaPlayer&, AccessMode mode) { changed = mode; });
    // The guest tries to hand out rights in a world of the owner's. The errors are collected, so
    // this refusal is the second one.
    guest.client->SendPermissions(Actions::AddPermission, created->WorldId, owner.identity->PlayerPublicKey(),
                                  AccessMode::Admin);
    ASSERT_TRUE(Pump([&] { return guestErrors.size() == 2; }));
    EXPECT_EQ(guestErrors[1].Error, Error::AccessDenied);  // only the owner grants
    // World and player are taken from the notice itself, which shows that a request for access
    // carries all the owner needs to answer it.
    owner.client->SendPermissions(Actions::AddPermission, owner.notices[0].WorldId,
                                  owner.notices[0].PlayerPublicKey, AccessMode::Write);
    // Both sides are told: the owner that the rights have changed, the guest through a notice.
    // They arrive over different links in either order, so both are awaited together.
    ASSERT_TRUE(Pump([&] { return changed && !guest.notices.empty(); }));
    EXPECT_EQ(*changed, AccessMode::Write);
    EXPECT_EQ(guest.notices[0].NotificationAction, NotificationAction::AccessGranted);

    int guestReady = 0;
    auto onGuestReady = guest.client->OnServerInitialize.Subscribe([&] { ++guestReady; });
    guest.client->SendLoadWorld(created->WorldId, GameType::Survival);
    ASSERT_TRUE(Pump([&] { return guestReady == 1; }));

    std::vector<FriendsData> ownerLists;
    auto onOwnerFriends =
        owner.client->FriendsListReceived.Subscribe([&](const FriendsData& f) { ownerLists.push_back(f); });
    guest.client->SendAddFriend(owner.identity->PlayerPublicKey());
    ASSERT_TRUE(Pump([&] { return owner.notices.size() == 2; }));
    EXPECT_EQ(owner.notices[1].NotificationAction, NotificationAction::FriendRequest);
    // The friend request is the owner's second notice, after the request for access. Its sender's
    // key is all that is needed to accept it.
    owner.client->SendAproveFriendRequest(owner.notices[1].PlayerPublicKey, FriendStatus::Accepted);
    ASSERT_TRUE(Pump([&] { return !ownerLists.empty(); }));
    ASSERT_EQ(ownerLists[0].Friends.size(), 1u);
    EXPECT_EQ(ownerLists[0].Friends[0].FriendStatus, FriendStatus::Accepted);
    EXPECT_EQ(ownerLists[0].Friends[0].PlayerData.Name, "Guest Two");

    std::vector<InitWorldData> friendsWorlds;
    auto onFriendsWorlds = guest.client->WorldsWithFriendFound.Subscribe(
        [&](const std::vector<InitWorldData>& w) { friendsWorlds = w; });
    // The guest now finds the world through the friendship, with no name given.
    guest.client->SendGetWorldsWithFriends();
    ASSERT_TRUE(Pump([&] { return !friendsWorlds.empty(); }));
    EXPECT_EQ(friendsWorlds[0].WorldName, "Cedar Hollow");

    // The world and player searches and a shared world's confirmation are reported as they are sent.
    guest.client->SearchPlayers("Owner");
    header.GameType = GameType::Creative;
    owner.client->SendVerifySharedWorld(header);
    ASSERT_TRUE(Pump([&] { return Count("VerifySharedWorld") == 1; }));
    std::vector<std::string> reported;
    // Other events may be reported as well, so only those with these two beginnings are kept.
    // Owner and guest write to the same record, and the expected order is the order in which they
    // sent.
    for (const std::string& event : analytics.DesignEvents())
        if (event.rfind("Multiplayer: World", 0) == 0 || event.rfind("Multiplayer: Find", 0) == 0)
            reported.push_back(event);
    EXPECT_EQ(reported,
              (std::vector<std::string>{"Multiplayer: World created : Game type - Survival",
                                        "Multiplayer: Find world :  by name", "Multiplayer: Find player",
                                        "Multiplayer: World shared : Game type - Creative"}));
}

// Both transports, each plain and sealed, so every case of the suite runs four times.
INSTANTIATE_TEST_SUITE_P(
    Links, ServiceClient,
    ::testing::Values(Link{TestService::Transport::WebSocket, EncryptionMode::None, "WebSocketPlain"},
                      Link{TestService::Transport::WebSocket, EncryptionMode::All, "WebSocketSealed"},
                      Link{TestService::Transport::Tcp, EncryptionMode::None, "TcpPlain"},
                      Link{TestService::Transport::Tcp, EncryptionMode::All, "TcpSealed"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ServiceClientCases
}  // namespace vm

namespace vm {
namespace ServiceClientCases {
namespace {

/// Runs the main thread's queue and the players' frames until the condition holds.
template <class Condition>
bool PumpPlayers(ThreadProcessor& threads, const std::vector<Player*>& players, Condition done,
                 std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    // For tests that run without the fixture. Engine time stays at 100 throughout, so neither the
    // next ping nor a retry comes due. With no players given it only works off the main thread's
    // queue.
    return vm::test::WaitFor(
        [&] {
            if (done()) return true;
            threads.RunMainThreadQueue(100);
            for (Player* player : players)
                if (player->client) player->client->Update(100);
            return false;
        },
        limit, std::chrono::milliseconds(1));
}

TEST(KeptService, StartedAgainOnItsFolderTheServiceKnowsItsPlayersCoinsLooksRewardsAndWorlds) {
    ThreadProcessor& threads = ThreadProcessor::Instance();
    threads.StarPool();
    // Declared before the service, so the folder is still there when the service is destroyed.
    const test::TempFolder data("vellmark-service-kept");
    const Link link{TestService::Transport::WebSocket, EncryptionMode::None, "WebSocketPlain"};
    TestService::Options options{link.transport, link.encryption, std::string(kPass), true};
    options.dataFolder = data.Path();
    // Optional, so that the service can be ended and made again in the same place during the test.
    std::optional<TestService> service(std::in_place, options);
    Player owner(link, *service, "Amber Wren"), guest(link, *service, "Brisk Otter");
    const std::vector<Player*> players{&owner, &guest};
    const auto pump = [&](auto done) { return PumpPlayers(threads, players, done); };
    ASSERT_TRUE(pump([&] { return owner.signedIn == 1 && guest.signedIn == 1; }));

    // The owner buys a look, claims the day's reward, makes a world and lets the guest build in it.
    bool bought = false, claimed = false;
    std::optional<InitWorldData> created;
    std::optional<AccessMode> granted;
    std::vector<engine::Connection> hooks;
    hooks.push_back(owner.client->OnProductBought.Subscribe([&](const PurchaseData&) { bought = true; }));
    hooks.push_back(owner.client->OnDailyRewardClaimed.Subscribe([&] { claimed = true; }));
    hooks.push_back(owner.client->OnWorldCreated.Subscribe([&](const InitWorldData& w) { created = w; }));
    hooks.push_back(owner.client->OnPermissionsChanged.Subscribe(
        [&](Actions, std::int32_t, const JavaPlayer&, AccessMode mode) { granted = mode; }));
    // A woman's look with index 2, which the service keeps under the name `Girl2`.
    PurchaseData look;
    look.ShopSkinData.emplace();
    look.ShopSkinData->IsWoman = true;
    look.ShopSkinData->SkinIndex = 2;
    ASSERT_TRUE(owner.client->SendBuyItem(look));
    owner.client->SendClaimRewardRequest();
    WorldData header;
    header.WorldName = "Cedar Hollow";
    header.GameType = GameType::Survival;
    owner.client->SendCreateWorld(header);
    ASSERT_TRUE(pump([&] { return bought && claimed && created.has_value(); }));
    // Can only follow once the world exists, since the request needs the id the service gave it.
    owner.client->SendPermissions(Actions::AddPermission, created->WorldId, guest.identity->PlayerPublicKey(),
                                  AccessMode::Write);
    ASSERT_TRUE(pump([&] { return granted.has_value(); }));
    const std::optional<std::int32_t> coins = service->CoinsOf("Amber Wren");
    ASSERT_TRUE(coins);
    EXPECT_NE(*coins, 500);  // the look cost, the reward paid
    // One more answer: the service has dealt with every request before it.
    std::optional<std::uint32_t> balance;
    hooks.push_back(
        owner.client->OnCoinsAmountReceived.Subscribe([&](const CoinsData& c) { balance = c.CoinsCount; }));
    owner.client->SendRequestForCoinsData();
    ASSERT_TRUE(pump([&] { return balance.has_value(); }));

    // As after a kill: a service started on the folder while the first still runs knows what it knew.
    {
        // Uses the same folder without the first service having been shut down, so it can only
        // know what had already been written.
        const TestService killed(options);
        EXPECT_EQ(killed.CoinsOf("Amber Wren"), coins);
        EXPECT_EQ(killed.SkinsOf("Amber Wren"), std::vector<std::string>{"Girl2"});
        EXPECT_EQ(killed.PublicKeyOf("Brisk Otter"), guest.identity->PlayerPublicKey());
    }
    // The stored accounts hold no key a player signs in with.
    std::ifstream stored(data.Path() / "service.json");
    // The file is searched as raw text, so the key would be found under whatever member it stood.
    const std::string kept{std::istreambuf_iterator<char>(stored), {}};
    EXPECT_EQ(kept.find(owner.identity->PlayerPrivateKey()), std::string::npos);

    // Stopped and started again: both players sign in with their keys and find everything as it was.
    hooks.clear();
    // The players leave before their service does. Their stored identities stay, and `Start` then
    // takes the address from the new service.
    owner.Stop();
    guest.Stop();
    service.reset();
    service.emplace(options);
    owner.Start(link, *service);
    guest.Start(link, *service);
    ASSERT_TRUE(pump([&] { return owner.signedIn == 2 && guest.signedIn == 2; }));
    const auto actions = service->ReceivedActions();
    // The new service's list of actions begins empty, so no registration in it means that both
    // players were known by their keys.
    EXPECT_EQ(std::count(actions.begin(), actions.end(), "Registration"), 0);
    // Still holds the answer from before the restart; without clearing it the wait below would
    // accept the old balance.
    balance.reset();
    std::optional<DailyRewardData> daily;
    std::vector<InitWorldData> mine;
    int guestReady = 0;
    hooks.push_back(
        owner.client->OnCoinsAmountReceived.Subscribe([&](const CoinsData& c) { balance = c.CoinsCount; }));
    hooks.push_back(
        owner.client->OnDailyRewardReceived.Subscribe([&](const DailyRewardData& d) { daily = d; }));
    hooks.push_back(
        owner.client->OnAllWorldsFind.Subscribe([&](const std::vector<InitWorldData>& w) { mine = w; }));
    hooks.push_back(guest.client->OnServerInitialize.Subscribe([&] { ++guestReady; }));
    owner.client->SendRequestForCoinsData();
    owner.client->SendRequestDailyReward();
    owner.client->SendWorldRequest();
    // The guest's right to enter was granted before the restart, so a world that gets ready shows
    // that the grant was kept.
    guest.client->SendLoadWorld(created->WorldId, GameType::Survival);
    ASSERT_TRUE(pump([&] { return balance && daily && !mine.empty() && guestReady == 1; }));
    EXPECT_EQ(static_cast<std::int32_t>(*balance), *coins);
    EXPECT_FALSE(daily->CanClaim);  // today's reward was claimed before the restart
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine[0].WorldId, created->WorldId);
    EXPECT_EQ(mine[0].WorldName, "Cedar Hollow");
    EXPECT_EQ(service->SkinsOf("Amber Wren"), std::vector<std::string>{"Girl2"});
    // The connections hang on the clients' events and go before the clients do.
    hooks.clear();
    owner.Stop();
    guest.Stop();
    // What the workers still had in hand for the two has come back to the main thread and run.
    ASSERT_TRUE(PumpPlayers(threads, {}, [&] {
        return threads.AllThreadsIsClear() && threads.GetTaskCount(Priority::MainThread) == 0;
    }));
}

TEST(KeptService, EveryServerOfAWorldRunsInTheFolderOfItsFirstAlsoAfterARestart) {
    ThreadProcessor& threads = ThreadProcessor::Instance();
    threads.StarPool();
    const test::TempFolder data("vellmark-service-home");
    const Link link{TestService::Transport::WebSocket, EncryptionMode::None, "WebSocketPlain"};
    TestService::Options options{link.transport, link.encryption, std::string(kPass), true};
    options.dataFolder = data.Path();
    // The launcher may be called on a thread of the service, so the list is guarded. Both are
    // declared before the service and so outlive it.
    std::mutex mutex;
    std::vector<std::string> launched;  // the instance id each server was started with
    // Only notes the id and reports success; no server is started here. That is why the test waits
    // for launches and not for the world to be ready.
    const auto record = [&](const std::string& uuid, const std::vector<int>&,
                            const TestService::SharedSave*) {
        std::lock_guard lock(mutex);
        launched.push_back(uuid);
        return true;
    };
    // Takes the lock itself and must not be called with it held, as the mutex cannot be locked
    // twice by one thread.
    const auto launches = [&] {
        std::lock_guard lock(mutex);
        return launched.size();
    };
    std::optional<TestService> service(std::in_place, options);
    // Set before any player joins, so that the first world already goes through it.
    service->SetLauncher(record);
    Player owner(link, *service, "Amber Wren");
    ASSERT_TRUE(PumpPlayers(threads, {&owner}, [&] { return owner.signedIn == 1; }));
    WorldData header;
    header.WorldName = "Cedar Hollow";
    header.GameType = GameType::Survival;
    owner.client->SendCreateWorld(header);
    ASSERT_TRUE(PumpPlayers(threads, {&owner}, [&] { return launches() == 1; }));
    std::optional<std::int32_t> worldId;
    std::vector<engine::Connection> hooks;
    // The id is asked for through the world list, since the new service must be told which world
    // to load after the restart.
    hooks.push_back(owner.client->OnAllWorldsFind.Subscribe([&](const std::vector<InitWorldData>& worlds) {
        if (!worlds.empty()) worldId = worlds[0].WorldId;
    }));
    owner.client->SendWorldRequest();
    ASSERT_TRUE(PumpPlayers(threads, {&owner}, [&] { return worldId.has_value(); }));

    // Stopped with its server and started again, the service starts the world's next server where the
    // first one saved it.
    hooks.clear();
    owner.Stop();
    service.reset();
    service.emplace(options);
    // The launcher belongs to the service object, not to the folder, so the new one has to be
    // given it again.
    service->SetLauncher(record);
    owner.Start(link, *service);
    ASSERT_TRUE(PumpPlayers(threads, {&owner}, [&] { return owner.signedIn == 2; }));
    owner.client->SendLoadWorld(*worldId, GameType::Survival);
    ASSERT_TRUE(PumpPlayers(threads, {&owner}, [&] { return launches() == 2; }));
    {
        std::lock_guard lock(mutex);
        // The same instance id for both launches: the second server, started by a new service, is
        // sent to where the first one worked.
        EXPECT_EQ(launched[1], launched[0]);
    }
    owner.Stop();
}

}  // namespace
}  // namespace ServiceClientCases
}  // namespace vm
