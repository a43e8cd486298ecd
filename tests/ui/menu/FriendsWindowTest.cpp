// The friends windows against the tests' service: the tabs and their rows, answering requests,
// removing a friend, a friend's worlds and the player search.

#include "engine/ui/Graphics.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Scroll.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "support/AnalyticsFile.h"
#include "support/SignedInClient.h"
#include "support/StoredIdentity.h"
#include "ui/friends/FriendsWindow.h"
#include "ui/localization/LocalizationController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace vm {
namespace {

namespace fs = std::filesystem;

// The store writes through WriteFileAtomically and is handed only the error part of its result.
std::unique_ptr<engine::SettingsStore> SettingsIn(const fs::path& folder) {
    return std::make_unique<engine::SettingsStore>(
        folder / "settings.json",
        [](const fs::path& path, std::string_view text) { return WriteFileAtomically(path, text).error; });
}

/// Another player of the service, with a stored identity and a client of its own.
struct OtherPlayer : test::StoredIdentity {
    // The connect handler is subscribed before the connection starts, so registration cannot miss
    // the event. The nickname is set first as well, so the player has its name by the time it
    // registers.
    OtherPlayer(const test::TestService& service, const std::string& name)
        : StoredIdentity("vellmark-friends-" + name) {
        identity->SetNickName(name);
        client.SetIdentity(identity.get());
        client.Init(service.Url(), false, EncryptionMode::None);
        hook = client.OnConnect.Subscribe([this] { client.SendRegistrationRequest(); });
        client.ConnectOnWorker();
    }
    // The handler captures this object, so it is disconnected before the client closes. The
    // identity sits in the base class and therefore outlives the client, which was given a plain
    // pointer to it.
    ~OtherPlayer() {
        hook.Disconnect();
        client.Close();
    }
    std::string Key() const { return identity->PlayerPublicKey(); }

    JavaAdapterClient client;
    engine::Connection hook;
};

/// The menu's three friends windows over the one dialog, signed in as "Ash", beside other players
/// who sign in with clients of their own.
class FriendsWindowTest : public test::SignedInClient {
  protected:
    FriendsWindowTest() : SignedInClient("vellmark-friends", "Ash") {}

    // A failed ASSERT in the base SetUp only returns from that function, so the failure is checked
    // here before the windows are built on the canvas and client.
    void SetUp() override {
        SignedInClient::SetUp();
        if (HasFatalFailure()) return;
        friends.emplace(LoadMenuLayout(canvas, "friends_window.json"), client);
        info.emplace(LoadMenuLayout(canvas, "friend_info_window.json"), client);
        add.emplace(LoadMenuLayout(canvas, "add_friend_window.json"), client);
    }
    // The other players go first, then the windows in the reverse of the order they were made,
    // while the fixture's client and canvas still exist. The registry is taken down only if a test
    // brought it up: its client closes, the identity is dropped, the main thread queue gets ten
    // rounds to finish what was posted, and only then is the registry reset.
    void BeforeClose() override {
        others.clear();
        add.reset();
        info.reset();
        friends.reset();
        if (_registryOnline) {
            NetworkServiceLocator::I().JavaAdapterClient().Close();
            NetworkServiceLocator::I().DropIdentity();
            for (int i = 0; i < 10; ++i) threads.RunMainThreadQueue(0);
            NetworkServiceLocator::ResetForTest();
        }
    }

    std::string Me() const { return identity->PlayerPublicKey(); }

    // Returns once the service has registered the player. The vector holds pointers, so a
    // reference returned earlier stays valid when later players are added. The wait uses EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    OtherPlayer& Join(const std::string& name) {
        others.push_back(std::make_unique<OtherPlayer>(service, name));
        OtherPlayer& other = *others.back();
        EXPECT_TRUE(Pump([&] { return other.identity->PlayerRegistered(); }));
        return other;
    }
    /// The other player asks this one to be friends; the request has reached the service.
    void AskMe(OtherPlayer& other) {
        // Counted first so that earlier requests do not satisfy the wait: when a second player
        // asks, the count has to go from 1 to 2.
        const auto before = Count("AddFriend");
        other.client.SendAddFriend(Me());
        ASSERT_TRUE(Pump([&] { return Count("AddFriend") > before; }));
    }
    /// The other player asks, and this one accepts at the service.
    void BefriendAtTheService(OtherPlayer& other) {
        AskMe(other);
        // Sent straight from the client, not through the window, so tests that only need a friend
        // do not depend on the request rows.
        client.SendAproveFriendRequest(other.Key(), FriendStatus::Accepted);
        ASSERT_TRUE(ServiceHolds(other, FriendStatus::Accepted));
    }
    std::size_t Count(std::string_view action) const {
        const auto actions = service.ReceivedActions();
        return static_cast<std::size_t>(std::count(actions.begin(), actions.end(), action));
    }
    /// The relation the other player has to this one, as the service keeps it.
    std::optional<FriendStatus> StatusAtService(const OtherPlayer& other) const {
        // This is the other player's side of the relation. When this player asks Cedar, Cedar's
        // side holds Request while this player's own list shows Pending.
        return service.FriendOf(other.identity->NickName(), Me());
    }
    /// Waits until the service keeps that relation of the other player to this one.
    bool ServiceHolds(const OtherPlayer& other, std::optional<FriendStatus> status) {
        // An empty status means no relation at all. That already holds before any request, so
        // waiting for it proves a removal only after a relation was seen to exist.
        return Pump([&] { return StatusAtService(other) == status; });
    }
    /// The network registry signs in to the same service on its own, so that joining a world reaches
    /// the service.
    void RegistryOnline() {
        NetworkServiceLocator::SetNetworkServiceLocatorTest();
        // Set before anything that can fail, so BeforeClose also cleans up after a sign-in that
        // stopped halfway.
        _registryOnline = true;
        // The settings are kept in a member because the identity is set up from a reference to
        // them, and they have a folder apart from the fixture's own identity.
        _registrySettings = SettingsIn(_registryFolder.Path());
        NetworkServiceLocatorInstance& network = NetworkServiceLocator::I();
        network.InitIdentity(*_registrySettings, _registryFolder.Path());
        network.JavaPlayerData()->SetNickName("Ash Again");
        NetRootSettings root = NetRootSettings::PlayerGame();
        root.IsOrlo = true;
        root.OrloIp = service.Url();
        root.Encryption = EncryptionMode::None;
        network.SetNetRoot(root);
        // Being registered is the sign that the registry's own client has reached the service. The
        // ASSERT leaves only this helper, so callers check HasFatalFailure afterwards.
        ASSERT_TRUE(Pump([&] { return network.JavaPlayerData()->PlayerRegistered(); }));
    }

    FriendToggle* Tab(FriendStatus status) {
        for (const auto& toggle : friends->Toggles())
            if (toggle->Status() == status) return toggle.get();
        ADD_FAILURE() << "no tab for relation " << static_cast<int>(status);
        return nullptr;
    }
    std::string TabCount(FriendStatus status) {
        FriendToggle* tab = Tab(status);
        auto* count = tab ? FindPart<engine::ui::Text>(&tab->Element(), "Count") : nullptr;
        return count ? count->GetText() : "<none>";
    }
    /// The keys of the rows shown now, in order.
    std::vector<std::string> RowKeys() const {
        std::vector<std::string> keys;
        for (const auto& row : friends->Rows()) keys.push_back(row->Key());
        return keys;
    }
    // The index is checked: a row past the end throws instead of reading beyond the list.
    engine::ui::Element& Row(std::size_t i) { return friends->Rows().at(i)->Element(); }
    // Looks at the part's own flag, not at its parents'. A part that does not exist counts as not
    // shown, so a false result does not prove that the layout has it.
    static bool Shown(engine::ui::Element& root, std::string_view path) {
        engine::ui::Element* part = root.Find(path);
        return part != nullptr && part->ActiveSelf();
    }
    // Raises the click event directly, with no pointer position or hit test, so it does not show
    // that the button is visible or reachable. A missing button ends only this helper, not the
    // test.
    static void Tap(engine::ui::Element* root, std::string_view path) {
        auto* button = FindPart<engine::ui::Button>(root, path);
        ASSERT_NE(button, nullptr) << path;
        button->Clicked.Raise();
    }
    static std::string TextOf(engine::ui::Element* root, std::string_view path) {
        auto* text = FindPart<engine::ui::Text>(root, path);
        return text ? text->GetText() : "<none>";
    }
    // Expected texts are looked up by key, so the checks follow the loaded language instead of
    // fixed wording.
    static std::string Ui(std::string_view key) {
        return LocalizationController::Instance().GetDescription(key);
    }

    std::optional<FriendsWindow> friends;
    std::optional<FriendInfoWindow> info;
    std::optional<AddFriendWindow> add;
    std::vector<std::unique_ptr<OtherPlayer>> others;

  private:
    test::TempFolder _registryFolder{"vellmark-friends-registry"};
    std::unique_ptr<engine::SettingsStore> _registrySettings;
    bool _registryOnline = false;
};

TEST_F(FriendsWindowTest, EachRelationHasItsTabAndAnAcceptedRequestMovesItsRowToTheFriends) {
    OtherPlayer& alder = Join("Alder");
    OtherPlayer& birch = Join("Birch");
    OtherPlayer& cedar = Join("Cedar");
    AskMe(alder);
    AskMe(birch);
    client.SendAddFriend(cedar.Key());
    // Cedar's side turning to Request shows that the service has stored this player's request, so
    // the list asked for below already includes it.
    ASSERT_TRUE(ServiceHolds(cedar, FriendStatus::Request));

    test::AnalyticsFile analytics;
    friends->Show();
    // Only the first count needs a wait. The other tabs are filled from the same list, so they can
    // be read at once.
    ASSERT_TRUE(Pump([&] { return TabCount(FriendStatus::Request) == "2"; }));
    EXPECT_EQ(TabCount(FriendStatus::Accepted), "0");
    EXPECT_EQ(TabCount(FriendStatus::Pending), "1");
    EXPECT_EQ(TabCount(FriendStatus::Rejected), "0");
    EXPECT_TRUE(friends->Rows().empty()) << "the friends' tab is chosen, and holds none yet";

    // The requests' tab: each row answers with accept or reject, and has no remove button.
    Tab(FriendStatus::Request)->Select();
    // Both online: in the service's order, which is by key.
    const bool alderFirst = alder.Key() < birch.Key();
    // Keys differ from run to run, so the expected order is worked out from them, and alderRow
    // follows from the same comparison.
    ASSERT_EQ(RowKeys(), alderFirst ? (std::vector<std::string>{alder.Key(), birch.Key()})
                                    : (std::vector<std::string>{birch.Key(), alder.Key()}));
    const std::size_t alderRow = alderFirst ? 0 : 1;
    EXPECT_EQ(TextOf(&Row(alderRow), "PlayerButton/PlayerName"), "Alder (" + alder.Key() + ")");
    EXPECT_EQ(TextOf(&Row(alderRow), "LastOnline"), Ui("LastTimePlayed") + " - " + Ui("Today"));
    EXPECT_TRUE(Shown(Row(alderRow), "AcceptButton"));
    EXPECT_TRUE(Shown(Row(alderRow), "RejectButton"));
    EXPECT_FALSE(Shown(Row(alderRow), "RemoveButton"));
    EXPECT_EQ(FindPart<engine::ui::Image>(&Row(alderRow), "OnlineImage")->SpriteName(), "friend_online");

    // Accepting answers the service and tells the notices which request it was.
    std::vector<std::tuple<NotificationAction, std::int32_t, std::string>> answered;
    auto onAnswer = friends->FriendButtonClicked.Subscribe(
        [&](NotificationAction action, std::int32_t world, const std::string& key) {
            answered.emplace_back(action, world, key);
        });
    Tap(&Row(alderRow), "AcceptButton");
    // The event is raised within the tap itself, before the service has answered, so no wait is
    // needed. A friend request concerns no world, and its world number is 0.
    ASSERT_EQ(answered.size(), 1u);
    EXPECT_EQ(answered[0], std::make_tuple(NotificationAction::FriendRequest, 0, alder.Key()));
    ASSERT_TRUE(Pump([&] { return TabCount(FriendStatus::Accepted) == "1"; }));
    EXPECT_EQ(TabCount(FriendStatus::Request), "1");
    // Accepting does not switch tabs: the requests' tab stays chosen, and Birch is what remains on
    // it.
    EXPECT_EQ(RowKeys(), std::vector<std::string>{birch.Key()}) << "the chosen tab is rebuilt";
    EXPECT_TRUE(ServiceHolds(alder, FriendStatus::Accepted));

    // Rejecting takes the request away at the service.
    Tap(&Row(0), "RejectButton");
    ASSERT_TRUE(Pump([&] { return TabCount(FriendStatus::Request) == "0"; }));
    EXPECT_TRUE(friends->Rows().empty());
    // The relation is gone on Birch's side too, not just from this player's list.
    EXPECT_TRUE(ServiceHolds(birch, std::nullopt));

    // A friend's row offers only removal; a request of this player's own offers nothing.
    Tab(FriendStatus::Accepted)->Select();
    ASSERT_EQ(RowKeys(), std::vector<std::string>{alder.Key()});
    EXPECT_TRUE(Shown(Row(0), "RemoveButton"));
    EXPECT_FALSE(Shown(Row(0), "AcceptButton"));
    EXPECT_FALSE(Shown(Row(0), "RejectButton"));
    Tab(FriendStatus::Pending)->Select();
    ASSERT_EQ(RowKeys(), std::vector<std::string>{cedar.Key()});
    for (const char* button : {"RemoveButton", "AcceptButton", "RejectButton"})
        EXPECT_FALSE(Shown(Row(0), button)) << button;

    // A friend's name leads to the friend.
    Tab(FriendStatus::Accepted)->Select();
    std::vector<std::string> clicked;
    auto onFriend = friends->FriendClicked.Subscribe([&](const std::string& key) { clicked.push_back(key); });
    Tap(&Row(0), "PlayerButton");
    EXPECT_EQ(clicked, std::vector<std::string>{alder.Key()});
    // The whole list is compared, so it also shows that choosing tabs reports no event of its own.
    EXPECT_EQ(analytics.DesignEvents(), (std::vector<std::string>{"Friends: Accept friend : Friends window",
                                                                  "Friends: Reject friend : Friends window",
                                                                  "Friends: Friend info clicked"}));

    // Every opening comes back to the friends' tab and asks again.
    Tab(FriendStatus::Pending)->Select();
    // The count is taken before reopening, so the wait below can only be met by a new request and
    // not by those sent earlier in the test.
    const auto asked = Count("GetFriends");
    friends->Hide();
    friends->Show();
    EXPECT_EQ(friends->SortOption(), FriendStatus::Accepted);
    ASSERT_TRUE(Pump([&] { return Count("GetFriends") > asked; }));
    // The pending tab held Cedar's key, so seeing Alder's alone shows that the rows were rebuilt
    // for the friends' tab.
    ASSERT_TRUE(Pump([&] { return RowKeys() == std::vector<std::string>{alder.Key()}; }));
}

TEST_F(FriendsWindowTest, ATabListsOfflineFriendsFirstInTheServicesOrderAndEntriesWithoutARelationNowhere) {
    friends->Show();
    ASSERT_TRUE(Pump([&] { return Count("GetFriends") > 0; }));
    const auto entry = [](const std::string& key, std::optional<FriendStatus> status, bool online) {
        FriendData data;
        data.PlayerData.Name = key + "-name";
        data.PlayerData.PublicKey = key;
        data.FriendStatus = status;
        data.IsOnline = online;
        return data;
    };
    FriendsData list;
    // Eight entries, of which six are counted: four accepted, one request and one pending. The
    // entry without a relation and the banned one appear in none of the four counts.
    list.Friends = {entry("on1", FriendStatus::Accepted, true), entry("off1", FriendStatus::Accepted, false),
                    entry("req", FriendStatus::Request, true),  entry("on2", FriendStatus::Accepted, true),
                    entry("none", std::nullopt, false),         entry("off2", FriendStatus::Accepted, false),
                    entry("ban", FriendStatus::Banned, false),  entry("sent", FriendStatus::Pending, true)};
    friends->OnFriendsListReceived(list);
    // The list starts with on1, yet both offline friends come before it. Within each group the
    // given order is kept: off1 before off2, on1 before on2.
    EXPECT_EQ(RowKeys(), (std::vector<std::string>{"off1", "off2", "on1", "on2"}));
    EXPECT_EQ(TabCount(FriendStatus::Accepted), "4");
    EXPECT_EQ(TabCount(FriendStatus::Request), "1");
    EXPECT_EQ(TabCount(FriendStatus::Pending), "1");
    EXPECT_EQ(TabCount(FriendStatus::Rejected), "0");
    EXPECT_EQ(FindPart<engine::ui::Image>(&Row(0), "OnlineImage")->SpriteName(), "friend_offline");
    // A list that comes while the window is hidden still rebuilds it.
    friends->Hide();
    // Keeps only on1, the first entry, so the request's count must fall from 1 to 0 as well.
    list.Friends.resize(1);
    friends->OnFriendsListReceived(list);
    EXPECT_EQ(RowKeys(), std::vector<std::string>{"on1"});
    EXPECT_EQ(TabCount(FriendStatus::Request), "0");
}

TEST_F(FriendsWindowTest, RemovingAFriendAsksFirstAndNothingIsSentWithoutYesOrAConnection) {
    OtherPlayer& alder = Join("Alder");
    BefriendAtTheService(alder);
    friends->Show();
    ASSERT_TRUE(Pump([&] { return RowKeys() == std::vector<std::string>{alder.Key()}; }));

    test::AnalyticsFile analytics;
    const auto removals = Count("RemoveFriend");
    Tap(&Row(0), "RemoveButton");
    EXPECT_EQ(Message(), "Remove Alder (" + alder.Key() + ") from your friends?");
    EXPECT_EQ(Caption("LeftButton"), Ui("No"));
    EXPECT_EQ(Caption("RightButton"), Ui("Yes"));
    // Answering no closes the dialog. That it sends nothing is proved further down, where the
    // count has risen by exactly one after both answers.
    Press("LeftButton");
    EXPECT_FALSE(dialog->IsOpen());
    Tap(&Row(0), "RemoveButton");
    Press("RightButton");
    EXPECT_FALSE(dialog->IsOpen());
    // The row goes away only after the service has been asked, so this is waited for and not read
    // straight after the press.
    ASSERT_TRUE(Pump([&] { return friends->Rows().empty(); }));
    EXPECT_EQ(Count("RemoveFriend"), removals + 1);
    EXPECT_TRUE(ServiceHolds(alder, std::nullopt));
    EXPECT_EQ(analytics.DesignEvents(), std::vector<std::string>{"Friends: Remove friend"});

    // Without a connection the window says so and asks nothing.
    FriendsData list;
    // Alder is no longer a friend, so a made-up one is handed to the window directly to have a row
    // to tap. It need not exist at the service, because nothing is to be sent.
    list.Friends.emplace_back();
    list.Friends[0].PlayerData.Name = "Birch";
    list.Friends[0].PlayerData.PublicKey = "birch-key";
    list.Friends[0].FriendStatus = FriendStatus::Accepted;
    friends->OnFriendsListReceived(list);
    client.Close();
    // The tap must come after the client itself reports the loss; until then the window could
    // still ask its usual question.
    ASSERT_TRUE(Pump([&] { return !client.IsConnected(); }));
    Tap(&Row(0), "RemoveButton");
    EXPECT_TRUE(dialog->IsOpen());
    EXPECT_EQ(Message(), Ui("NotConnectedMessage"));
}

TEST_F(FriendsWindowTest, AFriendsInfoShowsTheWorldTheFriendIsInAboveTheOthersAndARowLoadsItsWorldOnce) {
    OtherPlayer& alder = Join("Alder");
    BefriendAtTheService(alder);
    // Five worlds of the friend's; the friend plays in the one made last.
    std::vector<std::int32_t> ids;
    // Ids are gathered as the service confirms each world. The last one is the world the friend
    // counts as being in, and it is compared with the joined world at the end.
    auto created =
        alder.client.OnWorldCreated.Subscribe([&](const InitWorldData& w) { ids.push_back(w.WorldId); });
    for (const char* name : {"Oak Hollow", "Elm Reach", "Fir Point", "Yew Gate", "Pine Shelf"}) {
        WorldData header;
        header.WorldName = name;
        alder.client.SendCreateWorld(header);
    }
    ASSERT_TRUE(Pump([&] { return ids.size() == 5; }));
    // Joining a world goes through the network registry and not through the fixture's client, so
    // the registry needs its own sign-in before the tap.
    RegistryOnline();
    if (HasFatalFailure()) return;

    engine::ui::Element* container = info->Root()->Find("Frame/Body/Worlds");
    engine::ui::Element* online = info->Root()->Find("Frame/Body/OnlineWorld");
    ASSERT_NE(container, nullptr);
    ASSERT_NE(online, nullptr);
    info->Show(alder.Key());
    // Both parts stay hidden until the friend's data arrives, so the container becoming active is
    // the sign that the answer was handled.
    EXPECT_FALSE(online->ActiveSelf());
    EXPECT_FALSE(container->ActiveSelf());
    ASSERT_TRUE(Pump([&] { return container->ActiveSelf(); }));
    EXPECT_EQ(info->WorldRows(), 4u) << "the world the friend is in stands apart from the other four";
    EXPECT_TRUE(online->ActiveSelf());
    // With the friend's current world shown above, the list starts 100 lower and is 200 shorter.
    // Without one the values are 50 and 100, as the next test checks.
    EXPECT_EQ(container->AnchoredPosition(), glm::vec2(0, -100));
    EXPECT_EQ(container->SizeDelta(), glm::vec2(0, -200));
    EXPECT_EQ(TextOf(info->Root(), "Frame/Body/FriendBanner/PlayerButton/PlayerName"),
              "Alder (" + alder.Key() + ")");
    // Nothing here that would do nothing: the friend is removed from the list, its world joined.
    for (const char* button : {"AcceptButton", "RejectButton", "RemoveButton"})
        EXPECT_FALSE(Shown(*info->Root()->Find("Frame/Body/FriendBanner"), button)) << button;
    EXPECT_FALSE(Shown(*online, "EditWorld"));

    // Opened twice, one tap on the friend's world asks the service to load it once.
    test::AnalyticsFile analytics;
    // The service leaves the load request unanswered, so the join goes no further, but the request
    // is still counted.
    service.Ignore(Actions::LoadWorld);
    // A second opening fills the same row again. If its click handler were added a second time,
    // one tap would send two requests.
    info->Show(alder.Key());
    ASSERT_TRUE(Pump([&] { return online->ActiveSelf(); }));
    Tap(info->Root(), "Frame/Body/OnlineWorld/Button");
    ASSERT_TRUE(Pump([&] { return Count("LoadWorld") >= 1; }));
    // The wait above ends at the first request, so the exact count is read only after this step; a
    // second request might arrive a little later.
    ASSERT_TRUE(Passed());
    EXPECT_EQ(Count("LoadWorld"), 1u);
    ASSERT_NE(ServiceLocator::Instance(), nullptr);
    EXPECT_EQ(ServiceLocator::Instance()->GameData().WorldData.WorldId, ids.back());
    EXPECT_EQ(analytics.DesignEvents(), std::vector<std::string>{"Friends: Friend world clicked: Online"});
}

TEST_F(FriendsWindowTest, AFriendWithNoWorldNowShowsTheOthersHigherAndFewerRowsGoBackToThePool) {
    // Only the id and a name made from it are set. The data is handed to the window directly, so
    // no friend or world has to exist at the service.
    const auto world = [](std::int32_t id) {
        InitWorldData w;
        w.WorldId = id;
        w.WorldName = "World " + std::to_string(id);
        return w;
    };
    FriendData five;
    five.PlayerData.Name = "Alder";
    five.PlayerData.PublicKey = "alder-key";
    five.FriendStatus = FriendStatus::Accepted;
    five.WorldsData = std::vector<InitWorldData>{world(1), world(2), world(3), world(4), world(5)};
    // The window is opened for the same key that the data below carries.
    info->Show("alder-key");
    info->OnFriendInfoReceived(five);
    EXPECT_EQ(info->WorldRows(), 5u);
    FriendData two = five;
    two.WorldsData = std::vector<InitWorldData>{world(6), world(7)};
    info->OnFriendInfoReceived(two);
    EXPECT_EQ(info->WorldRows(), 2u);
    engine::ui::Element* grid =
        FindPart<engine::ui::ScrollRect>(info->Root(), "Frame/Body/Worlds")->Content();
    std::size_t shown = 0;
    // Rows no longer needed may stay in the grid switched off, so the active ones are counted and
    // not the children.
    for (const auto& row : grid->Children()) shown += row->ActiveSelf() ? 1 : 0;
    EXPECT_EQ(shown, 2u);
    engine::ui::Element* container = info->Root()->Find("Frame/Body/Worlds");
    EXPECT_TRUE(container->ActiveSelf());
    EXPECT_EQ(container->AnchoredPosition(), glm::vec2(0, -50));
    EXPECT_EQ(container->SizeDelta(), glm::vec2(0, -100));
    EXPECT_FALSE(info->Root()->Find("Frame/Body/OnlineWorld")->ActiveSelf());

    // Any other world of the friend's is joined from its row, reported as not the world the friend is in.
    test::AnalyticsFile analytics;
    engine::ui::Element* first = nullptr;
    for (const auto& row : grid->Children())
        if (row->ActiveSelf()) {
            first = row.get();
            break;
        }
    ASSERT_NE(first, nullptr);
    Tap(first, "Button");
    // World 6 is first in the second answer. The row may have shown world 1 before, so this proves
    // that a reused row joins the world it shows now.
    EXPECT_EQ(ServiceLocator::Instance()->GameData().WorldData.WorldId, 6);
    EXPECT_EQ(analytics.DesignEvents(), std::vector<std::string>{"Friends: Friend world clicked: Offline"});
}

TEST_F(FriendsWindowTest, AFoundPlayerIsAskedToBeAFriendOnceAndAFriendAlreadyIsNotAskedAgain) {
    OtherPlayer& alder = Join("Alder");
    OtherPlayer& birch = Join("Birch");
    BefriendAtTheService(birch);

    engine::ui::Element* grid = FindPart<engine::ui::ScrollRect>(add->Root(), "Frame/Players")->Content();
    // The row of the player named `name`, found by the start of the name.
    const auto search = [&](const std::string& name) -> engine::ui::Element* {
        FindPart<engine::ui::InputField>(add->Root(), "Frame/SearchRow/SearchField")
            ->SetText(name.substr(0, 4));
        Tap(add->Root(), "Frame/SearchRow/SearchButton");
        const auto found = [&]() -> engine::ui::Element* {
            // Rows switched off or marked as destroyed may be left from an earlier search, so they
            // are passed over. Otherwise an old row could be taken for a fresh result.
            for (const auto& row : grid->Children())
                if (row->ActiveSelf() && !row->IsDestroyed() &&
                    TextOf(row.get(), "PlayerName").find(name) != std::string::npos)
                    return row.get();
            return nullptr;
        };
        EXPECT_TRUE(Pump([&] { return found() != nullptr; })) << name;
        return found();
    };
    add->Show();
    engine::ui::Element* row = search("Alder");
    ASSERT_NE(row, nullptr);
    Tap(row, "AddButton");
    ASSERT_TRUE(Pump([&] { return dialog->IsOpen(); }));
    EXPECT_EQ(Message(), Ui("SendFriendRequest"));
    // The dialog's message is not taken as proof: Alder's side at the service must hold the
    // request too.
    EXPECT_TRUE(ServiceHolds(alder, FriendStatus::Request));
    // Closes the dialog, so the later wait for an open one can only be met by the answer about
    // Birch.
    Press("MiddleButton");

    // Already friends: the service refuses, and the dialog says why instead of a request sent.
    std::optional<Error> refused;
    auto onError = client.OnError.Subscribe([&](const BaseData& answer) {
        // Other errors are ignored, so the wait below ends only with the refusal of the friend
        // request.
        if (answer.Action == Actions::AddFriend) refused = answer.Error;
    });
    row = search("Birch");
    ASSERT_NE(row, nullptr);
    Tap(row, "AddButton");
    ASSERT_TRUE(Pump([&] { return refused.has_value(); }));
    EXPECT_EQ(refused, Error::AlreadyExist);
    ASSERT_TRUE(Pump([&] { return dialog->IsOpen(); }));
    EXPECT_EQ(Message(), Ui("AlreadyInFriendList"));
    Press("MiddleButton");

    // A new opening starts empty.
    add->Hide();
    add->Show();
    // The search for Birch left text in the field and a row in the grid, so both checks fail if
    // reopening keeps the old state.
    EXPECT_EQ(FindPart<engine::ui::InputField>(add->Root(), "Frame/SearchRow/SearchField")->GetText(), "");
    EXPECT_TRUE(std::none_of(grid->Children().begin(), grid->Children().end(),
                             [](const auto& r) { return r->ActiveSelf() && !r->IsDestroyed(); }));
}

}  // namespace
}  // namespace vm
