/*
 * Plays the menu end to end on a folder holding two worlds and checks what a tap leaves behind.
 * The fixture writes both saves first and only then starts the driver on that folder. The tests
 * tap widgets by name, step the game until the expected window is up, and compare three views of
 * the outcome: the widgets shown, the save folders on disk, and the events, taken from a live
 * subscription or read back from the log file.
 */
#include "play/PlayDriver.h"

#include "core/services/ServiceLocator.h"
#include "persistence/world/GameData.h"
#include "persistence/world/WorldSerializer.h"
#include "services/GameAnalyticsController.h"
#include "support/AnalyticsFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace play {
namespace {

namespace fs = std::filesystem;

/// The menu on a data folder of its own holding two saved survival worlds.
class WorldListPlayTest : public ::testing::Test {
  protected:
    WorldListPlayTest() {
        // Counts up by one per world, so Green hill gets 1000 and Stone bay 1001, and the two are
        // never tied for the latest.
        std::int64_t played = 1'000;
        for (const char* name : {"Green hill", "Stone bay"}) {
            vm::GameData world;
            world.WorldData.WorldName = name;
            world.WorldData.GameType = vm::GameType::Survival;
            world.WorldData.LastTimePlayed = played++;  // the bay was played last
            fs::create_directories(data / "saves" / name);
            if (!vm::WorldSerializer().Serialize(data / "saves" / name, world, std::nullopt))
                throw std::runtime_error("the world could not be saved");
        }
        // Made only once both saves are on disk, so the game starts with them in place.
        driver = std::make_unique<PlayDriver>(data);
        driver->Step(3);
    }

    bool Shown(const char* name) const { return driver->WidgetCenter(name).has_value(); }
    /// The design events the game wrote to its event log in the data folder.
    std::vector<std::string> Events() const {
        return vm::test::AnalyticsFile::DesignEventsIn(data / "analytics.log");
    }
    // A failed ASSERT leaves only this helper; the test that called it carries on with its next
    // line.
    void Open(const char* button, const char* shows) {
        ASSERT_TRUE(driver->TapWidget(button)) << button;
        ASSERT_TRUE(driver->StepUntil([&] { return Shown(shows); })) << shows << " after " << button;
    }

    // Order matters: the path is taken from the folder object, and as members are destroyed in
    // reverse, the driver goes while that object still exists.
    KeptFolder kept;
    fs::path data = kept.Path();
    std::unique_ptr<PlayDriver> driver;
};

TEST_F(WorldListPlayTest, AWorldDeletedFromItsEditWindowIsGoneFromTheListAndTheDisk) {
    auto left = [&] {
        return static_cast<int>(fs::exists(data / "saves" / "Green hill")) +
               static_cast<int>(fs::exists(data / "saves" / "Stone bay"));
    };
    // Declared before the subscription whose callback fills it, so it is destroyed after it.
    std::vector<std::string> events;
    auto watch = vm::GameAnalyticsController::Instance().DesignEventSent.Subscribe(
        [&](const std::string& text) { events.push_back(text); });
    Open("SurvivalSingleplayerSettingsButton", "WorldOptionsWindow");
    Open("MyWorldsButton", "WorldWindow");
    EXPECT_FALSE(Shown("Empty"));
    // Each pass deletes one world: after the first, one folder and an edit button remain; after
    // the second, neither does, and the empty notice shows.
    for (int remaining : {1, 0}) {
        ASSERT_TRUE(Shown("EditWorld"));
        Open("EditWorld", "EditSingleplayerWorldWindow");
        Open("DeleteWorldButton", "DeleteWorldWindow");
        driver->Screenshot("worlds-delete");
        // The confirmation goes back to the list, which shows the worlds left.
        Open("DeleteButton", "WorldWindow");
        driver->Step(3);
        EXPECT_EQ(left(), remaining);
        EXPECT_EQ(Shown("EditWorld"), remaining > 0);
        EXPECT_EQ(Shown("Empty"), remaining == 0);
    }
    driver->Screenshot("worlds-all-deleted");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // and whatever follows the size is left open.
    const auto deletions = std::count_if(events.begin(), events.end(), [](const std::string& text) {
        return text.rfind(
                   "World (actions) : World deleted: World type - Endless : Game type - Survival : "
                   "World size - 0.",
                   0) == 0;
    });
    EXPECT_EQ(deletions, 2);
    const auto logged = Events();
    EXPECT_NE(std::find(logged.begin(), logged.end(), "Game settings button : Singleplayer : Survival"),
              logged.end());
}

TEST_F(WorldListPlayTest, TheSurvivalButtonEntersTheWorldPlayedLastAndTheEventLogSaysSo) {
    ASSERT_TRUE(driver->TapWidget("SurvivalSingleplayerButton"));
    ASSERT_TRUE(driver->WaitUntil([&] { return driver->Stage().SceneName() == "world"; }));
    ASSERT_TRUE(driver->WaitUntil([&] { return !Shown("LoadingScreen"); }));
    auto logged = Events();
    const auto clicked =
        std::find(logged.begin(), logged.end(), "Big button : Clicked: SingleplayerSurvival");
    ASSERT_NE(clicked, logged.end());
    // The next two entries are read by index from here, so at least three must remain, the click
    // included.
    ASSERT_GE(logged.end() - clicked, 3);
    EXPECT_EQ(
        clicked[1].rfind("World (actions) : World loaded: World type - Endless : Game type - Survival : "
                         "World size - ",
                         0),
        0u)
        << clicked[1];
    EXPECT_EQ(clicked[2], "Big button : Load world: Singleplayer : Survival");
    EXPECT_EQ(
        std::count_if(logged.begin(), logged.end(),
                      [](const std::string& e) { return e.rfind("Big button : Create world", 0) == 0; }),
        0);
    auto* services = vm::ServiceLocator::Instance();
    ASSERT_NE(services, nullptr);
    // Stone bay carries the later play time, 1001 against 1000.
    EXPECT_EQ(services->GameData().WorldData.WorldName, "Stone bay");
}

}  // namespace
}  // namespace play
