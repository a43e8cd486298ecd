/*
 * Checks the menu's online side: the play window, the online world list, notifications, nicknames
 * and news, mostly without a connection to the service. The fixture resets the shared
 * NetworkServiceLocator and gives it an identity over a settings file in a temporary folder. The
 * tests then raise the client's events by hand, as if the service had answered, and read the
 * windows. NotificationsTest adds a notification manager, which is destroyed and rebuilt to play
 * the change between menu and world. Reopening the settings over the same file plays a restart of
 * the game.
 */
#include "core/settings/GameSettings.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Scroll.h"
#include "engine/ui/Widgets.h"
#include "net/lan/WorldHolder.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/multiplayer/PlayerManager.h"
#include "online/JavaAdapterClient.h"
#include "online/JavaPlayerData.h"
#include "online/TestService.h"
#include "services/GameAnalyticsController.h"
#include "support/PlayerParts.h"
#include "support/TempFolder.h"
#include "ui/menu/MenuLayouts.h"
#include "ui/menu/MenuParts.h"
#include "ui/menu/NewsController.h"
#include "ui/menu/NickNameWindow.h"
#include "ui/menu/NotificationManager.h"
#include "ui/menu/PlayWindow.h"
#include "ui/windows/WindowFixture.h"
#include "ui/worlds/MultiplayerWorldWindow.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace vm {
namespace {

namespace fs = std::filesystem;

/// The menu's online windows with a stored identity whose public key is "me", and no connection.
class OnlineMenuTest : public testing::WindowTest {
  protected:
    // The order matters: the locator is emptied first so that nothing is left from an earlier
    // test, the store has to exist before the identity is built on it, and the key can be set once
    // there is an identity.
    void SetUp() override {
        WindowTest::SetUp();
        _root = _temp.emplace("vellmark-online-menu").Path();
        NetworkServiceLocator::ResetForTest();
        OpenSettings();
        NetworkServiceLocator::I().InitIdentity(*_settings, _root);
        Identity().SetPlayerPublicKey("me");
    }
    // The identity is dropped while the store it was given still exists, since _settings goes
    // later, with the fixture. The folder is removed last, when the identity can no longer use its
    // path.
    void TearDown() override {
        NetworkServiceLocator::I().DropIdentity();
        NetworkServiceLocator::ResetForTest();
        _temp.reset();
    }
    // Puts a new store in place of the current one, over the same file. What it knows can then
    // come from nowhere but the disk, which is how a restart is played.
    void OpenSettings() {
        _settings = std::make_unique<engine::SettingsStore>(_root / "settings.json",
                                                            [](const fs::path& file, std::string_view text) {
                                                                std::ofstream(file) << text;
                                                                return std::string();
                                                            });
    }
    // Dereferences without a check, so it may be called only between InitIdentity and
    // DropIdentity.
    JavaPlayerData& Identity() { return *NetworkServiceLocator::I().JavaPlayerData(); }
    JavaAdapterClient& Client() { return NetworkServiceLocator::I().JavaAdapterClient(); }

    // Sets the three fields the tests sort and choose by and leaves the rest at their defaults.
    // Owner, access and status are added by the test that needs them.
    static InitWorldData World(std::int32_t id, std::string name, GameType type) {
        InitWorldData world;
        world.WorldId = id;
        world.WorldName = std::move(name);
        world.GameType = type;
        return world;
    }
    // The player's name is made from the key, so the two differ. Code that compared names where it
    // should compare keys would not find "me".
    static WorldDataAccess Access(const std::string& key, AccessMode mode) {
        return {{key + "-name", key}, mode};
    }

    std::optional<test::TempFolder> _temp;
    fs::path _root;
    std::unique_ptr<engine::SettingsStore> _settings;
};

TEST_F(OnlineMenuTest, ThePlayWindowKeepsOneCandidatePerRoadFromTheServicesLists) {
    PlayWindow window(LoadMenuLayout(canvas, "play_window.json"));
    // -1 stands for no world played so far. The id goes through the identity's stored data and not
    // through the window, which is why it can be asked statically.
    EXPECT_EQ(PlayWindow::LastPlayedId(), -1);

    // Five worlds, each meant for a different question: one merely asked for, one the player may
    // read, two open Survival worlds, and one owned by the key "me".
    InitWorldData asked = World(5, "Asked", GameType::Creative);
    asked.WorldAccesses = std::vector{Access("me", AccessMode::Request)};
    InitWorldData visited = World(6, "Visited", GameType::Creative);
    visited.WorldAccesses = std::vector{Access("other", AccessMode::Owner), Access("me", AccessMode::Read)};
    InitWorldData openA = World(7, "Open A", GameType::Survival);
    openA.WorldAccessLevel = WorldAccessLevel::BadWorld;
    InitWorldData openB = World(8, "Open B", GameType::Survival);
    openB.WorldAccessLevel = WorldAccessLevel::BadWorld;
    openB.OnlineCount = 3;
    InitWorldData mine = World(9, "Mine", GameType::Creative);
    mine.Owner = JavaPlayer{"Me", "me"};

    // No world was played yet: none becomes the last played, and -1 stays stored.
    window.OnWorldsFound({asked, visited, openA, openB, mine});
    EXPECT_FALSE(window.LastPlayedWorld());
    EXPECT_EQ(_settings->GetInt(JavaPlayerData::LAST_ID, -1), -1);
    ASSERT_TRUE(window.PublicWorld(GameType::Survival));
    // 7 and 8 are both open Survival worlds, and the later one in the list replaces the earlier.
    // The three Creative worlds are not open, so that road stays without a candidate, and the
    // owned one fills the private road.
    EXPECT_EQ(window.PublicWorld(GameType::Survival)->WorldData.WorldId, 8) << "the later open world wins";
    EXPECT_EQ(window.PublicWorld(GameType::Survival)->WorldData.OnlineCount, 3);
    EXPECT_FALSE(window.PublicWorld(GameType::Creative));
    ASSERT_TRUE(window.PrivateWorld());
    EXPECT_EQ(window.PrivateWorld()->WorldData.WorldName, "Mine");

    // A request alone does not let the player back in; a request with a right does.
    PlayWindow::SetLastPlayedId(5);
    window.OnWorldsFound({asked});
    EXPECT_FALSE(window.LastPlayedWorld());
    // The default is 0 here, so a result of -1 proves that the value was written and that the key
    // is not merely missing.
    EXPECT_EQ(_settings->GetInt(JavaPlayerData::LAST_ID, 0), -1)
        << "a world no longer open to the player is forgotten";
    asked.WorldAccesses = std::vector{Access("me", static_cast<AccessMode>(24))};
    // The previous answer reset the stored id to -1, so it has to be set again. Without this the
    // check would fail for want of an id and not because of the access right.
    PlayWindow::SetLastPlayedId(5);
    window.OnWorldsFound({asked});
    ASSERT_TRUE(window.LastPlayedWorld());
    EXPECT_EQ(window.LastPlayedWorld()->WorldData.WorldId, 5);
    EXPECT_TRUE(window.LastPlayedWorld()->WorldData.IsMultiplayer);
    // The latest two lists held just the world "Asked". An answer can replace a public candidate
    // but does not clear one by leaving it out.
    EXPECT_TRUE(window.PublicWorld(GameType::Survival)) << "a list without open worlds keeps the earlier one";

    // Friends' worlds add up across answers.
    window.OnWorldsWithFriendsFound({World(20, "A", GameType::Creative)});
    window.OnWorldsWithFriendsFound({World(21, "B", GameType::Creative)});
    // The second answer adds to the first, unlike the single candidates above. Replacing the list
    // would leave one friend's world here.
    EXPECT_EQ(window.FriendsWorlds().size(), 2u);

    // Of the worlds heard nearby the first is the candidate; an empty list keeps it.
    EXPECT_FALSE(window.NearbyWorld());
    // Raised through the locator's list of local worlds, which the window listens to. Here the
    // first entry wins, the reverse of the open worlds, where the later one does.
    NetworkServiceLocator::I().LanWorlds().LanWorldsUpdated.Raise(
        {World(30, "Near", GameType::Survival), World(31, "Nearer", GameType::Survival)});
    ASSERT_TRUE(window.NearbyWorld());
    EXPECT_EQ(window.NearbyWorld()->WorldData.WorldId, 30);
    NetworkServiceLocator::I().LanWorlds().LanWorldsUpdated.Raise({});
    ASSERT_TRUE(window.NearbyWorld());
    EXPECT_EQ(window.NearbyWorld()->WorldData.WorldName, "Near");
}

TEST_F(OnlineMenuTest, TheLastPlayedWorldIsStoredWhenItsServerIsReachedAndReadBackAfterARestart) {
    Identity().SetLastPlayedId(42);
    // The identity goes before its store is replaced, so it cannot keep using the old one. After
    // this the 42 exists in the settings file alone, and reading it back proves that it was saved.
    NetworkServiceLocator::I().DropIdentity();
    OpenSettings();
    NetworkServiceLocator::I().InitIdentity(*_settings, _root);
    EXPECT_EQ(PlayWindow::LastPlayedId(), 42);
}

TEST_F(OnlineMenuTest, WithoutTheServiceTheMultiplayerRoadsGoNowhere) {
    PlayWindow window(LoadMenuLayout(canvas, "play_window.json"));
    int asked = 0;
    auto hook = window.MultiplayerClicked.Subscribe([&](const std::function<void()>&) { ++asked; });
    window.PlayMultiplayer(GameType::Creative);
    // The click event would lead to the nickname question. Without a connection the method has to
    // stop before raising it.
    EXPECT_EQ(asked, 0) << "not connected: no nickname is asked for";
}

TEST_F(OnlineMenuTest, ThePublicAndFriendsRoadsAreOfferedOnlyToAGameThatPlaysThroughTheService) {
    // Where the roads are hidden, a banner names the multiplayer level in their place.
    const auto roadsShown = [&] {
        // A new window for each question, because the net root changes between the two calls and a
        // window made earlier could still show the old answer.
        PlayWindow window(LoadMenuLayout(canvas, "play_window.json"));
        window.Show();
        engine::ui::Element* roads = window.Root()->Find("MultiplayerLevel/RoadsPanel");
        engine::ui::Element* banner = window.Root()->Find("MultiplayerLevel/ModeBanner");
        EXPECT_NE(roads, nullptr);
        EXPECT_NE(banner, nullptr);
        if (roads && banner) {
            // Exactly one of the two is visible. Both at once would overlap, and neither would
            // leave a gap in the level.
            EXPECT_NE(roads->ActiveSelf(), banner->ActiveSelf());
        }
        return roads && roads->ActiveSelf();
    };
    NetworkServiceLocator::I().SetNetRoot(NetRootSettings::PlayerGame());  // alone or on a local host
    EXPECT_FALSE(roadsShown());

    // A service inside this process that picks its own port, so the settings below have to ask it
    // for the number. It is destroyed at the end of the test, and the client is closed before
    // that.
    test::TestService service{test::TestService::Options{}};
    NetRootSettings online = NetRootSettings::PlayerGame();
    online.IsOrlo = true;
    online.OrloIp = "127.0.0.1:" + std::to_string(service.Port());
    online.Encryption = EncryptionMode::None;
    NetworkServiceLocator::ResetForTest();  // a process's root is set once
    // The reset also discarded the identity that SetUp made, so it has to be built again before
    // the online root is set.
    NetworkServiceLocator::I().InitIdentity(*_settings, _root);
    NetworkServiceLocator::I().SetNetRoot(online);
    EXPECT_TRUE(roadsShown());
    Client().Close();
}

// Fixed ids in a mixed input order make the rules visible: ownership outranks a running server,
// and a running server outranks the id.
TEST_F(OnlineMenuTest, OnlineRowsPutOwnWorldsFirstThenRunningServersThenIdsAndFilterByGameType) {
    InitWorldData a = World(4, "a", GameType::Creative);
    InitWorldData b = World(2, "b", GameType::Survival);
    b.WorldStatus = WorldStatus::Online;
    InitWorldData c = World(3, "c", GameType::Creative);
    c.WorldStatus = WorldStatus::Loading;
    InitWorldData own = World(9, "own", GameType::Creative);
    own.Owner = JavaPlayer{"Me", "me"};
    InitWorldData unknown = World(1, "unknown", GameType::Creative);
    // World() fills in a type, so it has to be taken out again to get a world whose kind is not
    // known.
    unknown.GameType.reset();
    auto ids = [](const std::vector<InitWorldData>& worlds) {
        std::vector<std::int32_t> out;
        for (const auto& w : worlds) out.push_back(w.WorldId);
        return out;
    };
    // Own world 9 comes first despite the highest id. Then 2 and 3 follow, online and loading,
    // which both count as running, and then 1 and 4 by id. The Creative filter takes out 2 alone.
    EXPECT_EQ(ids(MultiplayerWorldWindow::SortWorlds({a, b, c, own, unknown}, GameTypeFilter::Both, "me")),
              (std::vector<std::int32_t>{9, 2, 3, 1, 4}));
    EXPECT_EQ(
        ids(MultiplayerWorldWindow::SortWorlds({a, b, c, own, unknown}, GameTypeFilter::Creative, "me")),
        (std::vector<std::int32_t>{9, 3, 1, 4}))
        << "a world of no known kind stays in every list";
    // Of these three, b is the one Survival world. The other two have a known and different type,
    // so they are dropped.
    EXPECT_EQ(ids(MultiplayerWorldWindow::SortWorlds({a, b, own}, GameTypeFilter::Survival, "")),
              (std::vector<std::int32_t>{2}));
}

// Adds a manager with the menu's notification list to the online fixture. Tests replace _manager
// freely, so the helpers look the window up through it on each call and keep no pointer.
class NotificationsTest : public OnlineMenuTest {
  protected:
    void SetUp() override {
        OnlineMenuTest::SetUp();
        _manager =
            std::make_unique<NotificationManager>(LoadMenuLayout(canvas, "notifications.json"), Client());
    }
    // The manager goes before the service's client it tells, as the menu goes before it in the game.
    void TearDown() override {
        _manager.reset();
        OnlineMenuTest::TearDown();
    }
    NotificationWindow& Window() { return *_manager->GetNotificationWindow(); }
    // One level above the list window, because the button with its red dot is a sibling of the
    // window and not part of it.
    engine::ui::Element* Root() { return Window().Root()->Parent(); }
    std::string Count() {
        return FindPart<engine::ui::Text>(Root(), "ButtonContainer/RedDot/MessagesCount")->GetText();
    }
    bool DotShown() { return Root()->Find("ButtonContainer/RedDot")->ActiveSelf(); }
    /// The banners under the list, in order.
    std::vector<engine::ui::Element*> Banners() {
        // Rows that are hidden or already destroyed can still stand among the children, so both
        // are left out. The order is that of the elements, which lets a test compare it with the
        // order of the messages.
        std::vector<engine::ui::Element*> shown;
        auto* scroll = FindPart<engine::ui::ScrollRect>(Window().Root(), "Frame/Banners");
        for (const auto& row : scroll->Content()->Children())
            if (row->ActiveSelf() && !row->IsDestroyed()) shown.push_back(row.get());
        return shown;
    }
    // Defaults that make two calls with the same action equal notices. A test that wants a second
    // banner of one kind has to pass another player key.
    static NotificationData Notice(NotificationAction action, std::string player = "Ann",
                                   std::string key = "k1") {
        NotificationData n;
        n.NotificationAction = action;
        n.WorldId = 12;
        n.WorldName = "Pine";
        n.PlayerName = std::move(player);
        n.PlayerPublicKey = std::move(key);
        n.AccessMode = AccessMode::Write;
        return n;
    }

    std::unique_ptr<NotificationManager> _manager;
};

TEST_F(NotificationsTest, EachKindGetsItsTextAndTheSameNoticeAgainMovesItsBannerToTheEnd) {
    EXPECT_FALSE(DotShown());
    Client().RaiseNotificationReceived(Notice(NotificationAction::AccessRequest));
    Client().RaiseNotificationReceived(Notice(NotificationAction::AccessGranted, "Me", "me"));
    // The same action as the line before, but for another player. The key "me" is the stored
    // identity's, so that notice is worded to the player as "You may now enter", and this one
    // tells of somebody else.
    Client().RaiseNotificationReceived(Notice(NotificationAction::AccessGranted));
    Client().RaiseNotificationReceived(Notice(NotificationAction::FriendRequest, "Bo", "k2"));
    Client().RaiseNotificationReceived(Notice(NotificationAction::PlayerJoined));
    // A number cast to the enumeration, as a newer service might send it. It must be dropped
    // without an empty banner, so six notices make five.
    Client().RaiseNotificationReceived(Notice(static_cast<NotificationAction>(13)));
    ASSERT_EQ(Window().GetMessagesCount(), 5u) << "a kind this game does not know builds nothing";
    EXPECT_EQ(Count(), "5");
    EXPECT_TRUE(DotShown());
    EXPECT_EQ(Window().MessageAt(0), "Ann (k1) asks to join \"Pine\" (12).");
    EXPECT_EQ(Window().MessageAt(1), "You may now enter \"Pine\" (12) as: Build.");
    EXPECT_EQ(Window().MessageAt(2), "Ann (k1) now has \"Build\" in \"Pine\" (12).");
    EXPECT_EQ(Window().MessageAt(3), "Bo(k2) wants to be your friend.");

    // The same request again: still one banner, now the last one.
    Client().RaiseNotificationReceived(Notice(NotificationAction::AccessRequest));
    // The repeated request was first and is now at index 4; the others moved up by one. A plain
    // append would count six.
    EXPECT_EQ(Window().GetMessagesCount(), 5u);
    EXPECT_EQ(Window().MessageAt(4), "Ann (k1) asks to join \"Pine\" (12).");
    EXPECT_EQ(Window().Notifications().back().NotificationAction, NotificationAction::AccessRequest);
    EXPECT_EQ(FindPart<engine::ui::Text>(Banners().back(), "Message")->GetText(), Window().MessageAt(4))
        << "the banner's element moved with it";

    // The friends window answered Bo: the banner goes, and only that one, and the list is back at its top.
    for (int i = 0; i < 6; ++i)
        Client().RaiseNotificationReceived(Notice(NotificationAction::FriendRemoved, "F", std::to_string(i)));
    _manager->GetNotificationWindow()->Show();
    Run(0.1f);
    auto* scroll = FindPart<engine::ui::ScrollRect>(Window().Root(), "Frame/Banners");
    scroll->SetVerticalNormalizedPosition(0);
    // At 0 the list stands at its lower end and at 1 at its top. If the list were too short to
    // scroll, the jump back to the top checked below would prove nothing.
    ASSERT_LT(scroll->VerticalNormalizedPosition(), 0.5f) << "the list is long enough to scroll";
    Window().RemoveBanner(NotificationAction::FriendRequest, 0, "k2");
    EXPECT_EQ(scroll->VerticalNormalizedPosition(), 1.0f);
    Window().RemoveBanner(NotificationAction::AccessRequest, 12, "k1");
    // Five banners and six more with keys of their own make eleven. After both calls ten are left,
    // so just one of the two took a banner away, and the red dot's count follows.
    EXPECT_EQ(Window().GetMessagesCount(), 10u);
    EXPECT_EQ(Count(), "10");
}

// The owner plays in its world when a player asks to join it: no list is there to show it, and the menu's
// list, made again when the owner leaves the world, shows it with its count, once.
TEST_F(NotificationsTest, ANoticeThatCameWhileThePlayerWasInAWorldIsShownWhenTheMenuOpensAgain) {
    Client().RaiseNotificationReceived(Notice(NotificationAction::FriendRequest, "Bo", "k2"));
    ASSERT_EQ(Window().GetMessagesCount(), 1u);
    // With no manager alive, the two notices that follow have no list to go to. The client has to
    // keep them, and in order, until a new manager is built.
    _manager.reset();  // into a world: the menu goes
    Client().RaiseNotificationReceived(Notice(NotificationAction::AccessRequest));
    Client().RaiseNotificationReceived(Notice(NotificationAction::WorldDeleted));
    // Building the manager is what fetches the kept notices. The friend request was shown by the
    // earlier list and is not among them, so two banners appear and not three.
    _manager = std::make_unique<NotificationManager>(LoadMenuLayout(canvas, "notifications.json"), Client());
    ASSERT_EQ(Window().GetMessagesCount(), 2u) << "what the menu showed before is not shown again";
    EXPECT_EQ(Window().MessageAt(0), "Ann (k1) asks to join \"Pine\" (12).");
    EXPECT_EQ(Window().Notifications()[1].NotificationAction, NotificationAction::WorldDeleted);
    EXPECT_EQ(Count(), "2");
    EXPECT_TRUE(DotShown());
    // Heard while the list is open, a notice is shown at once and not kept for a later list.
    Client().RaiseNotificationReceived(Notice(NotificationAction::PlayerJoined));
    EXPECT_EQ(Count(), "3");
}

// Leaving a world takes a while on a busy device (the world is saved and closed under the loading
// cover): a request that comes meanwhile is not shown in the world's list, which goes unseen, but in
// the menu's.
TEST_F(NotificationsTest, ANoticeThatComesWhileAWorldIsLeftWaitsForTheMenusList) {
    // The menu's manager has to be gone first, or it would take the notice meant for the world's
    // list.
    _manager.reset();
    GameSettings settings(*_settings);
    _manager = std::make_unique<NotificationManager>(LoadMenuLayout(canvas, "notifications.json"), Client(),
                                                     NotificationScene::World, &settings);
    Client().RaiseNotificationReceived(Notice(NotificationAction::PlayerJoined));
    ASSERT_EQ(Window().GetMessagesCount(), 1u);
    // From here the manager still exists and shows what it has, but new notices stay with the
    // client as if there were no list.
    _manager->StopTaking();
    Client().RaiseNotificationReceived(Notice(NotificationAction::AccessRequest));
    EXPECT_EQ(Window().GetMessagesCount(), 1u) << "the world's list is being left";
    // The new manager is built before the old one is destroyed, so for a moment both exist. It
    // must receive the waiting request and not the notice the world's list has already shown.
    _manager = std::make_unique<NotificationManager>(LoadMenuLayout(canvas, "notifications.json"), Client());
    ASSERT_EQ(Window().GetMessagesCount(), 1u);
    EXPECT_EQ(Window().Notifications()[0].NotificationAction, NotificationAction::AccessRequest);
    EXPECT_EQ(Count(), "1");
    // Sent after the old manager is gone. Its destruction must not cut off the new one, which
    // started to listen before that.
    Client().RaiseNotificationReceived(Notice(NotificationAction::WorldDeleted));
    EXPECT_EQ(Count(), "2") << "the menu's list takes what comes while it stands";
}

TEST_F(NotificationsTest, AnAccessRequestOffersVisitBuildAndDeclineAndATapRemovesItsBanner) {
    Client().RaiseNotificationReceived(Notice(NotificationAction::AccessRequest));
    Client().RaiseNotificationReceived(Notice(NotificationAction::WorldDeleted));
    _manager->GetNotificationWindow()->Show();
    // Taken once and used across the first removal: banners[1] is tapped further down, so removing
    // one banner must leave the other's element in place. banners[0] must not be used after its
    // tap.
    std::vector<engine::ui::Element*> banners = Banners();
    ASSERT_EQ(banners.size(), 2u);
    auto caption = [](engine::ui::Element* button) {
        return button->GetComponentInChildren<engine::ui::Text>()->GetText();
    };
    EXPECT_EQ(caption(banners[0]->Find("Buttons/LeftButton")), "Visit");
    EXPECT_EQ(caption(banners[0]->Find("Buttons/MiddleButton")), "Build");
    EXPECT_EQ(caption(banners[0]->Find("Buttons/RightButton")), "Decline");
    EXPECT_EQ(Window().MessageAt(1), "The world \"Pine\" (12) was deleted.");

    // Not connected: the grant is not sent, and the banner goes all the same; the choice is counted.
    std::vector<std::string> events;
    auto counted = GameAnalyticsController::Instance().DesignEventSent.Subscribe(
        [&](const std::string& text) { events.push_back(text); });
    FindPart<engine::ui::Button>(banners[0], "Buttons/MiddleButton")->Clicked.Raise();
    // The caption "Build" stands for the access right Write, and the event names the right. The
    // choice is counted although there is no connection to send the grant over.
    EXPECT_EQ(events,
              std::vector<std::string>{"Multiplayer: Grant access : Notification : Access type Write"});
    EXPECT_EQ(Window().GetMessagesCount(), 1u);
    EXPECT_TRUE(Window().IsOpen());
    // While notices wait the button breathes; once the list closes it stands still at full alpha.
    auto* picture = FindPart<engine::ui::Image>(Root(), "ButtonContainer/NotificationButton");
    EXPECT_TRUE(_manager->Animator()->GetBool("Fade"));
    // Half a period into the breathing, where the picture has to be less than opaque. The step is
    // taken from the animator's own constant, so a changed speed does not break the check.
    Run(NotificationButtonAnimator::kPeriod / 2);
    EXPECT_LT(picture->GetColor().a, 255);
    // This notice asks nothing, so its banner has one button directly under it and not a row of
    // choices. Tapping it empties the list, and that closes the window.
    FindPart<engine::ui::Button>(banners[1], "Button")->Clicked.Raise();
    EXPECT_EQ(Window().GetMessagesCount(), 0u);
    EXPECT_FALSE(Window().IsOpen()) << "the last banner closes the window";
    EXPECT_FALSE(_manager->Animator()->GetBool("Fade"));
    EXPECT_EQ(picture->GetColor().a, 255);
    EXPECT_FALSE(DotShown());
    auto* backdrop = Window().Root()->GetComponent<engine::ui::Image>();
    EXPECT_FALSE(backdrop->IsRaycastTarget()) << "a closed list lets taps through";
    Client().RaiseNotificationReceived(Notice(NotificationAction::WorldDeleted));
    // The closed list had stopped catching taps, so opening it again has to switch that back on.
    // Closing and reopening are both checked because either could leave the backdrop in the wrong
    // state.
    FindPart<engine::ui::Button>(Root(), "ButtonContainer/NotificationButton")->Clicked.Raise();
    EXPECT_TRUE(Window().IsOpen());
    EXPECT_TRUE(backdrop->IsRaycastTarget()) << "an open list keeps taps from the menu under it";
}

// Over a world the button stands by the hand that moves, and a change of hand moves it and closes an
// open list; a friend's other world is joined from there by leaving this one through the local player.
TEST_F(NotificationsTest, InAWorldTheButtonFollowsTheHandAndAFriendsWorldIsJoinedByLeavingThisOne) {
    _manager.reset();
    GameSettings settings(*_settings);
    // The starting hand is set explicitly, before the manager is built, so that the position read
    // below belongs to a known side.
    settings.SetLeftHand(false);
    _manager = std::make_unique<NotificationManager>(LoadMenuLayout(canvas, "notifications.json"), Client(),
                                                     NotificationScene::World, &settings);
    engine::ui::Element* button = _manager->ButtonContainer();
    ASSERT_NE(button, nullptr);
    const float x = button->AnchoredPosition().x;
    const float y = button->AnchoredPosition().y;
    // With an offset of 0 the mirrored position would equal the original, and the comparison with
    // -x would hold without any mirroring.
    ASSERT_GT(x, 0.0f);
    EXPECT_EQ(button->AnchorMin(), glm::vec2(0, 0));

    Client().RaiseNotificationReceived(Notice(NotificationAction::FriendInWorld));
    ASSERT_EQ(Window().GetMessagesCount(), 1u);
    engine::ui::Element* join = Banners()[0]->Find("Buttons/RightButton");
    ASSERT_NE(join, nullptr) << "a dialog banner, with Join";
    // Overrides the one call that Join is expected to make. -1 is no world's id in this test, so
    // it shows whether the call came at all.
    struct LeavingPlayer : test::IdlePlayer {
        int reloadedInto = -1;
        void ReloadWorld(int worldId) override { reloadedInto = worldId; }
    };
    // The test keeps a share of the player, so the recorded id can still be read after the player
    // manager has been cleared. Clearing it keeps the local player out of the steps that follow.
    auto local = std::make_shared<LeavingPlayer>();
    NetPlayer record;
    record.Id = "local";
    record.Player = local;
    record.IsConnected = true;
    NetworkServiceLocator::I().PlayerManager().AddPlayer(record);
    join->GetComponent<engine::ui::Button>()->Clicked.Raise();
    NetworkServiceLocator::I().PlayerManager().ClearPlayers();
    EXPECT_EQ(local->reloadedInto, 12) << "Join leaves this world for the friend's";
    Window().Show();
    // The settings tell the manager of the change, and it reacts without being called. The list
    // was opened just before, so that its closing can be seen.
    settings.SetLeftHand(true);
    EXPECT_FALSE(Window().IsOpen());
    EXPECT_EQ(button->AnchorMin(), glm::vec2(1, 0));
    EXPECT_EQ(button->AnchorMax(), glm::vec2(1, 0));
    // Anchor, pivot and offset have to change together. With an offset of 20, the button's left
    // edge stands 20 from the left side; mirrored, its right edge stands 20 from the right. With
    // the old pivot, part of the button could hang over the edge.
    EXPECT_EQ(button->Pivot().x, 1.0f) << "measured from the right edge, it stays on the screen";
    EXPECT_EQ(button->AnchoredPosition(), glm::vec2(-x, y));
    settings.SetLeftHand(false);
    EXPECT_EQ(button->AnchorMin(), glm::vec2(0, 0));
    EXPECT_EQ(button->Pivot().x, 0.0f);
    // Back to exactly the first position, so repeated changes of hand do not let the button drift.
    EXPECT_EQ(button->AnchoredPosition(), glm::vec2(x, y));

    // The menu's list offers the way in.
    _manager = std::make_unique<NotificationManager>(LoadMenuLayout(canvas, "notifications.json"), Client());
    Client().RaiseNotificationReceived(Notice(NotificationAction::FriendInWorld));
    ASSERT_EQ(Window().GetMessagesCount(), 1u);
    EXPECT_TRUE(Banners()[0]->Find("Buttons/RightButton")->ActiveSelf());
}

TEST_F(OnlineMenuTest, TheNicknameWindowOffersTheServicesNamesAndRestoresABlankField) {
    NickNameWindow window(LoadMenuLayout(canvas, "nick_name_window.json"), Client(), &Identity());
    // Stores a name without marking it as entered by the player. The difference is what the checks
    // on NickNameEntered rely on.
    Identity().SetNickName("guest_12");
    auto& field = *FindPart<engine::ui::InputField>(window.Root(), "Frame/Name/InputField");
    int joined = 0, other = 0;
    window.Show([&] { ++other; });
    // A second opening replaces the action of the first. Two separate counters are needed to see
    // that the older one is dropped and not run as well.
    window.Show([&] { ++joined; });
    EXPECT_EQ(field.GetText(), "");
    window.PickRandomName();
    EXPECT_EQ(field.GetText(), "") << "no suggestion before the service's answer";

    // The answer brings suggestions, but the field gets the name the identity already has. A
    // suggestion is used when the player asks for a random one.
    Client().NickNameReceived.Raise(NickNameData{{"Brisk Otter", "Quiet Fern"}});
    EXPECT_EQ(field.GetText(), "guest_12");
    window.OnNickNameEdited("   ");
    EXPECT_EQ(field.GetText(), "guest_12");
    EXPECT_FALSE(Identity().NickNameEntered()) << "a blank name is no choice";

    window.PickRandomName();
    // The pick is random, so either name is right. The field held "guest_12" before, which makes
    // both outcomes a visible change.
    EXPECT_TRUE(field.GetText() == "Brisk Otter" || field.GetText() == "Quiet Fern") << field.GetText();
    EXPECT_TRUE(Identity().NickNameEntered()) << "a picked name is chosen, even when it cannot be sent";
    // An empty answer must not wipe the two names already received, or asking for a random one
    // again would find nothing to choose from.
    Client().NickNameReceived.Raise(NickNameData{});
    EXPECT_EQ(window.Names().size(), 2u) << "an answer without names changes nothing";

    window.Confirm();
    EXPECT_EQ(joined, 1);
    EXPECT_EQ(other, 0) << "OK runs only the action of the last opening";
}

TEST_F(OnlineMenuTest, TheKeyOfTheLastNewsShownIsKeptAcrossARestart) {
    NewsController news(Client(), *_settings);
    EXPECT_EQ(news.Key(), -1);
    news.OnNewsReceived(NewsData{7, "en", "The bridge is open"});
    EXPECT_EQ(news.Key(), 7);
    // The key is kept as text, although Key() gives a number. -1 is its answer when nothing is
    // stored.
    EXPECT_EQ(_settings->GetString(NewsController::KEY), "7");
    OpenSettings();
    NewsController again(Client(), *_settings);
    EXPECT_EQ(again.Key(), 7);
    _settings->SetString(NewsController::KEY, "not a number");
    // The same controller gives another answer after the store changed, so Key() reads the setting
    // on each call and keeps no copy. Text that is not a number counts as no news shown yet.
    EXPECT_EQ(again.Key(), -1);
}

}  // namespace
}  // namespace vm
