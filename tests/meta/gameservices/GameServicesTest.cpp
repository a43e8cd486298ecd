/*
 * Tests the leaderboard, achievement and sign-in controllers against a plugin that only records
 * requests, then the file-backed local services and the reminder scheduler. Controllers call the
 * plugin's methods and hear back through its events, which the tests raise by hand, so a test can
 * stop between a request and its answer. A score goes from a counted happening to memory, and from
 * there to a submission and an encoded copy in the settings. The sign-in controller holds the
 * other two and remembers in the same settings whether the player was signed in. Counting before
 * the records are loaded has no effect, so the order of Init, answer and update matters
 * throughout.
 */
#include "core/io/FileWrite.h"
#include "engine/platform/SettingsStore.h"
#include "meta/gameservices/AchievementsController.h"
#include "meta/gameservices/GooglePlayController.h"
#include "meta/gameservices/LeaderboardController.h"
#include "meta/gameservices/LocalGameServices.h"
#include "meta/notifications/NotificationController.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>

namespace vm {
namespace {

/// Game services that record every request and answer only when told to.
class RecordingServices final : public IGameServicesPlugin {
  public:
    // Only counts and raises no event, so a controller stays waiting until the test raises the
    // answer.
    void Connect() override { ++connects; }
    void SignOut() override { ++signOuts; }
    std::string PlayerId() const override { return "player-7"; }
    void LoadLeaderboards() override { ++boardLoads; }
    // The request is recorded before the throw, so a failed submission still shows up in the list.
    void SubmitScore(const std::string& boardId, std::int64_t score) override {
        submitted.emplace_back(boardId, score);
        if (failSubmissions) throw std::runtime_error("offline");
    }
    void ShowLeaderboards(const std::optional<std::string>&) override {}
    void LoadAchievements() override { ++achievementLoads; }
    void UnlockAchievement(const std::string& id) override { unlocked.push_back(id); }
    // The plus sign keeps increments apart from plain unlocks in the shared list.
    void IncrementAchievement(const std::string& id, int) override { unlocked.push_back("+" + id); }
    void ShowAchievements() override {}

    /// The services report the player connected and both kinds of record loaded.
    void AnswerConnected(std::map<std::string, std::int64_t> scores = {}) {
        // The connection is reported first and the two load results last. Tests look at the
        // outcome as soon as this returns, so they rely on the handlers running inside Raise. With
        // no scores given, the boards load successfully but empty.
        ConnectionResultReceived.Raise(true, 0);
        PlayerConnected.Raise();
        LeaderboardsLoaded.Raise({true, "", std::move(scores)});
        AchievementsLoaded.Raise(true, "");
    }

    int connects = 0, signOuts = 0, boardLoads = 0, achievementLoads = 0;
    bool failSubmissions = false;
    std::vector<std::pair<std::string, std::int64_t>> submitted;
    std::vector<std::string> unlocked;
};

/// A settings file in a fresh folder that counts its writes.
struct Settings {
    // The order of the members matters: the store's initializer uses the folder's path, and its
    // callback changes writes. The callback also holds this object's address, so the object must
    // stay where it was made.
    test::TempFolder folder{"vellmark-gameservices"};
    int writes = 0;
    engine::SettingsStore store{folder.Path() / "settings.json",
                                [this](const std::filesystem::path& path, std::string_view text) {
                                    // Counted before the write is tried, so a write that fails is
                                    // counted too.
                                    ++writes;
                                    return WriteFileAtomically(path, text).error;
                                }};
};

// Eleven matches the Base64 length of eight bytes without padding: 64 bits at 6 per character are
// 10.67, rounded up to 11. The values include a negative number and the largest one, to show that
// all 64 bits survive the way there and back.
TEST(Leaderboards, AStoredScoreIsElevenCharactersAndReadsBack) {
    for (const std::int64_t score : {std::int64_t{0}, std::int64_t{1}, std::int64_t{-1}, std::int64_t{150},
                                     std::numeric_limits<std::int64_t>::max()}) {
        const std::string text = LeaderboardController::Encrypt(score);
        EXPECT_EQ(text.size(), 11u) << score;
        EXPECT_EQ(text.find('='), std::string::npos) << score;
        EXPECT_EQ(LeaderboardController::Decrypt(text), score) << text;
    }
    // Neighbouring scores must give different texts.
    EXPECT_NE(LeaderboardController::Encrypt(150), LeaderboardController::Encrypt(151));
    // Missing, empty or damaged copies read as nothing.
    for (const char* broken : {"", "!!!!!!!!!!!", "AAAA", "AAAAAAAAAA=A"})
        EXPECT_EQ(LeaderboardController::Decrypt(broken), 0) << broken;
}

TEST(Leaderboards, CountsOnlyOnceLoadedAndTheLargerOfKeptAndReportedWins) {
    Settings settings;
    RecordingServices services;
    bool creative = false;
    // The lambda captures the flag by reference, so the test can turn the world creative later
    // without building a new controller.
    LeaderboardController boards(services, &settings.store, [&] { return creative; });
    // The kept copy has to be in the store before the boards load, because loading is when it is
    // compared with the reported score.
    settings.store.SetString(LeaderboardController::DIG_SCORE, LeaderboardController::Encrypt(150));
    boards.UpdateDigScore();  // before the boards load: lost
    boards.Init();
    EXPECT_EQ(services.boardLoads, 1);
    boards.UpdateDigScore();  // still loading: lost too
    EXPECT_FALSE(boards.Changed(LeaderboardId::TopDigger));

    // The digger's kept 150 beats the reported 120. The hunter has no kept copy, so the reported 9
    // stands. A result of exactly 150 also proves that the two early dig updates were dropped and
    // not queued.
    services.LeaderboardsLoaded.Raise({true, "", {{"board_top_digger", 120}, {"board_top_hunter", 9}}});
    ASSERT_TRUE(boards.Initialized());
    boards.Init();  // loaded: nothing more until the next connection
    EXPECT_EQ(services.boardLoads, 1);
    EXPECT_EQ(boards.Score(LeaderboardId::TopDigger), 150);
    EXPECT_EQ(boards.Score(LeaderboardId::TopHunter), 9);

    // Nothing changed: nothing submitted, nothing saved.
    const int writes = settings.writes;
    boards.UpdateChangedScores();
    EXPECT_TRUE(services.submitted.empty());
    EXPECT_EQ(settings.writes, writes);

    // Digging and killing each add one, giving 151 and 10. Experience is a level to beat, not a
    // sum: 12, 16 and 15 leave 16.
    boards.UpdateDigScore();
    boards.UpdateKillScore();
    boards.UpdateExpirience(12);
    boards.UpdateExpirience(16);
    boards.UpdateExpirience(15);  // below the best: kept at 16
    boards.UpdateChangedScores();
    // The builder board is absent because nothing changed it; only changed boards are submitted.
    const std::vector<std::pair<std::string, std::int64_t>> expected = {
        {"board_top_digger", 151}, {"board_top_hunter", 10}, {"board_top_experience", 16}};
    EXPECT_EQ(services.submitted, expected);
    // The keys are spelled out here, so a change to the stored names shows up as a failure; scores
    // kept under the old names would no longer be found. The builder board did not change and
    // therefore has no key at all.
    EXPECT_EQ(LeaderboardController::Decrypt(settings.store.GetString("DLS")), 151);
    EXPECT_EQ(LeaderboardController::Decrypt(settings.store.GetString("ELS")), 16);
    EXPECT_FALSE(settings.store.HasKey("BLS"));
    // Submitting clears the changed mark, so the same score does not go out twice.
    EXPECT_FALSE(boards.Changed(LeaderboardId::TopDigger));

    // A world that was ever creative counts nothing, even played in survival again.
    creative = true;
    // The controller asks for the flag at each update, so turning it on takes effect at once on
    // boards that are already loaded.
    boards.UpdateDigScore();
    boards.UpdateBuildScore();
    boards.UpdateExpirience(99);
    EXPECT_EQ(boards.Score(LeaderboardId::TopDigger), 151);
    EXPECT_EQ(boards.Score(LeaderboardId::TopExperience), 16);
    EXPECT_FALSE(boards.Changed(LeaderboardId::TopBuilder));
}

TEST(Leaderboards, AFailedLoadOrSubmissionLeavesTheKeptCopyToWin) {
    Settings settings;
    RecordingServices services;
    LeaderboardController boards(services, &settings.store, [] { return false; });
    boards.Init();
    // A failed answer leaves the controller uninitialized, so the next update is dropped and the
    // score stays 0.
    services.LeaderboardsLoaded.Raise({false, "no network", {}});
    EXPECT_FALSE(boards.Initialized());
    boards.UpdateBuildScore();
    EXPECT_EQ(boards.Score(LeaderboardId::TopBuilder), 0);

    boards.Init();  // the next connection loads again
    services.LeaderboardsLoaded.Raise({true, "", {}});
    // The plugin now throws on each submission. The exception must not leave UpdateChangedScores,
    // and the score must still be kept.
    services.failSubmissions = true;
    boards.UpdateBuildScore();
    boards.UpdateChangedScores();
    // One attempt was made and the kept copy is 1. A value of 2 would mean that the update after
    // the failed load had been counted as well.
    EXPECT_EQ(services.submitted.size(), 1u);
    EXPECT_EQ(LeaderboardController::Decrypt(settings.store.GetString("BLS")), 1);
}

TEST(Achievements, OneRequestPerHappeningOnlyWhileLoadedAndNeverInACreativeWorld) {
    RecordingServices services;
    bool creative = false;
    AchievementsController achievements(services, [&] { return creative; });
    // Requests made before loading are not queued: the list is still empty after the answer
    // arrives below.
    achievements.UnlockAchievement(AchievementId::CollectWood, 0);  // not loaded yet: lost
    achievements.Init();
    services.AchievementsLoaded.Raise(true, "");
    EXPECT_TRUE(services.unlocked.empty());

    // Dereferencing the optional is valid because a golden pickaxe earns an achievement; a sword
    // would give an empty one.
    achievements.UnlockAchievement(*AchievementForCrafting(ItemId::Golden_Pickaxe), 0);
    EXPECT_EQ(services.unlocked, std::vector<std::string>{"achievement_pickaxe"});
    creative = true;
    achievements.UnlockAchievement(AchievementId::CreatePickaxe, 0);
    EXPECT_EQ(services.unlocked.size(), 1u);
    creative = false;
    // The cast makes a value with no achievement behind it; it must send no request and must not
    // stop the game.
    achievements.UnlockAchievement(static_cast<AchievementId>(9), 0);  // no such record: logged
    EXPECT_EQ(services.unlocked.size(), 1u);
    // Reset takes the controller back to the state before loading, so the unlock that follows is
    // dropped.
    achievements.Reset();
    achievements.UnlockAchievement(AchievementId::DigDiamond, 0);
    EXPECT_EQ(services.unlocked.size(), 1u);
}

// Different grades of a tool lead to the same achievement, and items that earn none give an empty
// optional, which callers must test before use.
TEST(Achievements, CraftingEarnsTheTableAxeAndPickaxe) {
    const std::pair<ItemId, std::optional<AchievementId>> cases[] = {
        {ItemId::Crafting_Table, AchievementId::CreateCraftTable},
        {ItemId::Wooden_Axe, AchievementId::CreateAxe},
        {ItemId::Diamon_Axe, AchievementId::CreateAxe},
        {ItemId::Stone_Pickaxe, AchievementId::CreatePickaxe},
        {ItemId::Diamon_Pickaxe, AchievementId::CreatePickaxe},
        {ItemId::Stone_Sword, std::nullopt},
        {ItemId::Furnace, std::nullopt},
    };
    for (const auto& [item, earned] : cases)
        EXPECT_EQ(AchievementForCrafting(item), earned) << ToString(item);
}

TEST(GameServicesSignIn, AFirstSignInBindsTheAccountOnceTheServiceLetsThePlayerIn) {
    Settings settings;
    RecordingServices services;
    bool authorized = false;
    std::vector<std::string> credentials;
    std::vector<bool> connections;
    {
        // The first callback tells whether the online service has let the player in, the second
        // receives the id to bind. The block ends the controller's life, so only the settings
        // carry the sign-in over to the next one.
        GooglePlayController controller(
            services, &settings.store,
            {[&] { return authorized; }, [&](const std::string& id) { credentials.push_back(id); }});
        auto watch = controller.OnConnect.Subscribe([&](bool on) { connections.push_back(on); });
        EXPECT_EQ(services.connects, 0);  // a first start does not sign in by itself
        controller.Connect();
        services.AnswerConnected();
        EXPECT_EQ(connections, std::vector<bool>{true});
        EXPECT_EQ(services.boardLoads, 1);
        EXPECT_EQ(services.achievementLoads, 1);
        for (int frame = 0; frame < 5; ++frame) controller.Frame();
        EXPECT_TRUE(credentials.empty());  // waits, however long, for the online service
        EXPECT_FALSE(controller.PlayerSigned());
        authorized = true;
        // The first frame after authorization sends the id and the second must not send it again,
        // hence exactly one entry.
        controller.Frame();
        controller.Frame();
        EXPECT_EQ(credentials, std::vector<std::string>{"player-7"});
        EXPECT_EQ(settings.store.GetInt(GooglePlayController::kIsSigned), 1);
    }
    // The next start signs in by itself and binds nothing again.
    GooglePlayController again(
        services, &settings.store,
        {[] { return true; }, [&](const std::string& id) { credentials.push_back(id); }});
    // One connection came from the explicit Connect above, the other from this constructor, which
    // found the stored 1.
    EXPECT_EQ(services.connects, 2);
    services.AnswerConnected({{"board_top_digger", 3}});
    again.Frame();
    EXPECT_EQ(credentials.size(), 1u);

    // Sign-out: the pending score goes first, then the interface hears of it and nothing counts.
    again.LeaderboardController().UpdateDigScore();
    std::vector<bool> heard;
    // The check sits inside the handler because the order is the point: by the time the interface
    // hears of the sign-out, the score must already have gone out.
    auto watch = again.OnConnect.Subscribe([&](bool on) {
        heard.push_back(on);
        EXPECT_EQ(services.submitted.size(), 1u) << "the score was submitted before";
    });
    // Disconnect only asks for the sign-out. The controller's state changes when the services
    // report it, which the test does two lines below.
    again.Disconnect();
    EXPECT_EQ(services.signOuts, 1);
    services.PlayerDisconnected.Raise();
    EXPECT_EQ(heard, std::vector<bool>{false});
    EXPECT_EQ(settings.store.GetInt(GooglePlayController::kIsSigned), 0);
    again.LeaderboardController().UpdateDigScore();
    EXPECT_FALSE(again.LeaderboardController().Changed(LeaderboardId::TopDigger));
    EXPECT_FALSE(again.AchievementsController().Initialized());
}

TEST(GameServicesSignIn, OnlyAStoredOneCountsAsSignedIn) {
    Settings settings;
    RecordingServices services;
    // A stored 2 does not count although it is not zero. Of the three controllers only the one
    // that reads 1 connects by itself, so the total is 1.
    for (const auto& [stored, signed_] : {std::pair{2, false}, {0, false}, {1, true}}) {
        settings.store.SetInt(GooglePlayController::kIsSigned, stored);
        GooglePlayController controller(services, &settings.store,
                                        {[] { return false; }, [](const std::string&) {}});
        EXPECT_EQ(controller.PlayerSigned(), signed_) << stored;
    }
    EXPECT_EQ(services.connects, 1);
}

TEST(GameServicesSignIn, SigningOutBeforeTheServiceLetsThePlayerInBindsNothing) {
    Settings settings;
    RecordingServices services;
    bool authorized = false;
    int sent = 0;
    GooglePlayController controller(services, &settings.store,
                                    {[&] { return authorized; }, [&](const std::string&) { ++sent; }});
    controller.Connect();
    services.AnswerConnected();
    EXPECT_TRUE(controller.WaitingForAuthorization());
    // The disconnection has to end the wait for authorization. If it did not, the frame after
    // authorized turns true would bind an account that has already signed out.
    services.PlayerDisconnected.Raise();
    authorized = true;
    controller.Frame();
    EXPECT_EQ(sent, 0);
    EXPECT_FALSE(controller.PlayerSigned());
}

TEST(LocalGameServicesStore, TheBestScoresAndUnlockedAchievementsOutliveTheRun) {
    test::TempFolder folder("vellmark-localservices");
    const std::filesystem::path file = folder.Path() / LocalGameServices::kFileName;
    std::string id;
    {
        // The block closes the first instance before the file is opened again, as the end of a run
        // would.
        LocalGameServices services(file);
        // Before signing in a submission is refused with an exception, the kind of failure the
        // leaderboard controller has to absorb.
        EXPECT_THROW(services.SubmitScore("board_top_digger", 5), std::runtime_error);
        int connected = 0;
        auto watch = services.PlayerConnected.Subscribe([&] { ++connected; });
        services.Connect();
        EXPECT_EQ(connected, 0);  // answers come with the next frame
        // Connect only queues its answer and Pump delivers it, so handlers never run inside the
        // call that made the request.
        services.Pump();
        EXPECT_EQ(connected, 1);
        id = services.PlayerId();
        EXPECT_FALSE(id.empty());
        // The lower 12 must not replace 40; the file keeps the best score, not the latest.
        services.SubmitScore("board_top_digger", 40);
        services.SubmitScore("board_top_digger", 12);
        services.UnlockAchievement("achievement_dig_diamond");
    }
    LocalGameServices reopened(file);
    EXPECT_TRUE(reopened.SignedIn());
    EXPECT_EQ(reopened.PlayerId(), id);
    EXPECT_EQ(reopened.Scores().at("board_top_digger"), 40);
    EXPECT_TRUE(reopened.Achievements().at("achievement_dig_diamond").Unlocked);
    std::optional<LeaderboardsLoadResult> loaded;
    auto watch = reopened.LeaderboardsLoaded.Subscribe([&](const LeaderboardsLoadResult& r) { loaded = r; });
    reopened.LoadLeaderboards();
    reopened.Pump();
    // The first half guards the second: if no answer arrived, the optional is empty and must not
    // be read.
    ASSERT_TRUE(loaded && loaded->Success);
    EXPECT_EQ(loaded->PlayerScores.at("board_top_digger"), 40);
    reopened.SignOut();
    EXPECT_TRUE(reopened.PlayerId().empty());

    // A damaged file is set aside, never overwritten, and the services start empty.
    std::ofstream(file) << "{ not json";
    // The temporary stream that wrote the bad text was closed at the end of its statement, so this
    // constructor reads the complete damaged file.
    LocalGameServices damaged(file);
    EXPECT_FALSE(damaged.SignedIn());
    // The suffix is added after the whole name, extension included, so the set-aside copy sits
    // beside the original path.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(file).concat(".unreadable")));
}

TEST(LocalNotifications, TheDailyRewardReminderCarriesItsDayAndNothingComesForNow) {
    LoggedNotifications device;
    // The text lookup returns the key in angle brackets, so the checks show which key was asked
    // for without depending on a language.
    NotificationController notifications(device, [](const std::string& key) { return "<" + key + ">"; });
    notifications.ScheduleNotification(NotificationType::DailyReward, 3600, 3);
    notifications.ScheduleNotification(NotificationType::DailyReward, 0, 2);
    notifications.ScheduleNotification(NotificationType::DailyReward, -5, 2);
    notifications.ScheduleNotification(NotificationType::DailyReward, 60, 4);
    // Four calls leave two reminders, because the delays 0 and -5 are dropped.
    ASSERT_EQ(device.Scheduled().size(), 2u);
    const ScheduledNotification& first = device.Scheduled()[0];
    EXPECT_EQ(first.Id, 0);
    EXPECT_EQ(first.Delay, 3600);
    EXPECT_EQ(first.Title, "<DailyRewardTitle>");
    // The day is appended to the looked-up text, so day 3 ends the message with 3.
    EXPECT_EQ(first.Message, "<DailyRewardMessage>3");
    // Both reminders carry the same id, as the id follows the type of reminder and not its day.
    EXPECT_EQ(device.Scheduled()[1].Id, 0);
    EXPECT_EQ(device.Scheduled()[1].Message, "<DailyRewardMessage>4");
}

}  // namespace
}  // namespace vm
