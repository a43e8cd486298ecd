/*
 * Checks how game settings are read, limited, stored and announced. Each test opens a settings
 * store on a file in a temporary folder and builds the settings on it together with a device of a
 * chosen performance tier, which decides the defaults and the largest world size. Setters are
 * followed through their change events and through a second store opened on the same file. The
 * network locator and the analytics controller are shared by the whole process, so tests reset the
 * first and compare the second with its earlier value.
 */
#include "core/settings/GameSettings.h"

#include "core/io/FileWrite.h"
#include "engine/platform/SettingsStore.h"
#include "meta/analytics/GATimeManager.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "services/GameAnalyticsController.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

namespace vm {
namespace {

class StoredSettings : public ::testing::Test {
  protected:
    // A transport left in the shared locator would limit the render distance of the next test.
    StoredSettings() { NetworkServiceLocator::ResetForTest(); }

    std::unique_ptr<engine::SettingsStore> OpenStore() {
        // The store writes through the function it is given; the error of the atomic write is
        // handed back as the result.
        return std::make_unique<engine::SettingsStore>(
            folder / "settings.json", [](const std::filesystem::path& path, std::string_view text) {
                return WriteFileAtomically(path, text).error;
            });
    }
    // Only the first number differs between the tiers: 256 gives Low, 512 Medium and 1024 High,
    // which the default branch covers.
    static DeviceAnalyzer Device(DevicePerformance tier) {
        switch (tier) {
            case DevicePerformance::Low:
                return DeviceAnalyzer(DeviceInfo{256, 4096, 8});
            case DevicePerformance::Medium:
                return DeviceAnalyzer(DeviceInfo{512, 4096, 8});
            default:
                return DeviceAnalyzer(DeviceInfo{1024, 4096, 8});
        }
    }

    const test::TempFolder made{"vellmark-settings"};
    // Refers into made, so it has to be declared after it: members are initialised in the order of
    // their declaration.
    const std::filesystem::path& folder = made.Path();
};

TEST_F(StoredSettings, AFreshMediumDeviceStartsWithItsTiersDefaults) {
    auto store = OpenStore();
    GameSettings settings(*store, Device(DevicePerformance::Medium));
    EXPECT_EQ(settings.RenderDistanceUI(), 5);
    EXPECT_EQ(settings.MaxWorldSize(), 9);
    EXPECT_EQ(settings.Performance(), DevicePerformance::Medium);
    EXPECT_EQ(settings.Volume(), 1.0f);
    EXPECT_EQ(settings.Sensivity(), 0.5f);
    EXPECT_EQ(settings.FieldOfView(), 60.0f);
    EXPECT_EQ(settings.Difficulty(), LevelDifficulty::Easy);
    EXPECT_TRUE(settings.AutoJump());
    EXPECT_TRUE(settings.Bobbing());
    EXPECT_FALSE(settings.FPS());
    EXPECT_EQ(settings.Gender(), 1);
}

TEST_F(StoredSettings, SettersClampStoreAtOnceAndAnnounce) {
    auto store = OpenStore();
    GameSettings settings(*store, Device(DevicePerformance::Medium));
    std::vector<std::pair<int, int>> distances;
    auto distance =
        settings.OnRenderDistanceChange.Subscribe([&](int a, int b) { distances.emplace_back(a, b); });
    float announcedVolume = 0;
    auto volume = settings.OnVolumeChange.Subscribe([&](float, float v) { announcedVolume = v; });
    // Lies outside the range of 0 to 2 that the setter announces, so it cannot be mistaken for an
    // event.
    int announcedCam = -9;
    auto cam = settings.OnCamTypeChange.Subscribe([&](int v) { announcedCam = v; });

    // The value 4 is stored as 5, which is already in force, so no event follows. Then 2 becomes
    // 3, and 15 is cut to the Medium device's maximum of 9, which gives the two announced pairs 5
    // to 3 and 3 to 9.
    settings.SetRenderDistanceUI(4);
    EXPECT_EQ(settings.RenderDistanceUI(), 5);
    settings.SetRenderDistanceUI(2);
    EXPECT_EQ(settings.RenderDistanceUI(), 3);
    settings.SetRenderDistanceUI(15);
    EXPECT_EQ(settings.RenderDistanceUI(), 9);
    settings.SetRenderDistanceUI(9);  // the value in force: stored again, not announced
    EXPECT_EQ(distances, (std::vector<std::pair<int, int>>{{5, 3}, {3, 9}}));
    // The event carries the 1.5 as given, yet the later run below reads the volume as 1.0.
    settings.SetVolume(1.5f);
    EXPECT_EQ(announcedVolume, 1.5f);
    // The camera type is held to 0 to 2 before it is announced: 3 becomes 2, and -1 becomes 0.
    settings.SetCamType(3);
    EXPECT_EQ(announcedCam, 2);
    settings.SetCamType(-1);
    EXPECT_EQ(announcedCam, 0);
    // The setter takes tens of degrees: 7 gives 70, and 12 would give 120 but is cut to 100.
    settings.SetFieldOfView(7);
    EXPECT_EQ(settings.FieldOfView(), 70.0f);
    settings.SetFieldOfView(12);
    EXPECT_EQ(settings.FieldOfView(), 100.0f);
    // A chosen difficulty moves the play time being counted to it before it is announced; it sends no
    // event of its own.
    std::vector<std::string> reported;
    auto analytics = GameAnalyticsController::Instance().DesignEventSent.Subscribe(
        [&](const std::string& text) { reported.push_back(text); });
    GATimeManager& tracker = GameAnalyticsController::Instance().TimeManager();
    tracker.SetStartGameTime(LevelDifficulty::Easy);
    // The tracker belongs to a shared controller and may already hold time from elsewhere, so the
    // test compares with this value and not with zero.
    const float hardBefore = tracker.DifficultyTime(LevelDifficulty::Hard);
    int announcedDifficulty = -1;
    auto difficulty = settings.OnDifficultyChanged.Subscribe([&](int v) { announcedDifficulty = v; });
    settings.SetDifficulty(LevelDifficulty::Hard);
    // Closes the running count, which by now belongs to Hard; afterwards the tracker reports no
    // game.
    tracker.SetEndGameTime();
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(announcedDifficulty, 3);
    EXPECT_GE(tracker.DifficultyTime(LevelDifficulty::Hard), hardBefore);
    EXPECT_FALSE(tracker.IsGame());

    // Another run reads what this one saved, straight from the file.
    auto reopened = OpenStore();
    // The first store is still open and was never told to save, so these values are in the file
    // only because each setter wrote at once.
    GameSettings again(*reopened, Device(DevicePerformance::Medium));
    EXPECT_EQ(again.RenderDistanceUI(), 9);
    EXPECT_EQ(again.Volume(), 1.0f);
    EXPECT_EQ(again.CamType(), 0);
    EXPECT_EQ(again.FieldOfView(), 100.0f);
}

TEST_F(StoredSettings, StoredValuesAreReadAsStored) {
    auto store = OpenStore();
    // Stored before the settings are built, because it is their reading of existing values that is
    // tested.
    store->SetInt("InversionY", 2);
    store->SetInt("CamType", 5);
    store->SetInt("MaxWorldSize", 13);
    GameSettings settings(*store, Device(DevicePerformance::Low));
    EXPECT_FALSE(settings.InversionY());  // only exactly 1 reads true
    // Outside the setter's range of 0 to 2: the limit applies when a value is set, not when it is
    // read.
    EXPECT_EQ(settings.CamType(), 5);
    EXPECT_EQ(settings.MaxWorldSize(), 7);  // this device's value replaces another device's
}

TEST_F(StoredSettings, MultiplayerLimitsTheDistanceInForce) {
    auto store = OpenStore();
    GameSettings settings(*store, Device(DevicePerformance::High));
    settings.SetRenderDistanceUI(11);
    NetworkServiceLocator::I().InitTransport(std::make_unique<NetworkTransport>(true));
    // The chosen distance stays 11, while the one in force is held to 9 in multiplayer.
    EXPECT_EQ(settings.RenderDistance(), 9);
    int events = 0;
    auto changed = settings.OnRenderDistanceChange.Subscribe([&](int, int) { ++events; });
    settings.SetRenderDistanceUI(13);
    // Both 11 and 13 give 9 in force, so nothing changes for listeners although the chosen value
    // is stored.
    EXPECT_EQ(events, 0);
    EXPECT_EQ(settings.RenderDistanceUI(), 13);
    NetworkServiceLocator::ResetForTest();
}

}  // namespace
}  // namespace vm
