/*
 * Pins down device grading, the native switches, the default build settings and the empty state of
 * the shared records. Grading works on values passed in, so its cases don't depend on the machine,
 * while the switches and build settings are reached through static calls and shared by the whole
 * process. A test that changes a switch must therefore put it back.
 */
#include "core/config/Constants.h"
#include "core/config/DeviceAnalyzer.h"
#include "core/config/Edition.h"
#include "core/records/PlayerData.h"
#include "core/records/WorldData.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

TEST(DeviceAnalyzer, GradesTheTierFromGraphicsMemoryAndProcessors) {
    struct Case {
        std::optional<int> graphics;
        int memory, processors;
        DevicePerformance total;
    };
    // Rows sit on both sides of a limit: 2 processors give Low where 3 give Medium, and 2048 of
    // memory gives Medium where 2049 reaches High. The 256 graphics row stays Low despite ample
    // memory and processors, so strong parts don't make up for a weak one.
    const Case kCases[] = {
        {512, 3072, 8, DevicePerformance::Medium},         {1024, 4096, 3, DevicePerformance::Medium},
        {1024, 4096, 2, DevicePerformance::Low},           {256, 8192, 8, DevicePerformance::Low},
        {1024, 2048, 8, DevicePerformance::Medium},        {1024, 2049, 4, DevicePerformance::High},
        {std::nullopt, 16384, 8, DevicePerformance::High},  // a desktop driver that does not say
    };
    for (const auto& c : kCases) {
        DeviceAnalyzer device(DeviceInfo{c.graphics, c.memory, c.processors});
        EXPECT_EQ(device.TotalPerformance(), c.total)
            << c.graphics.value_or(-1) << " " << c.memory << " " << c.processors;
    }
    DeviceAnalyzer low(DeviceInfo{256, 4096, 3});
    EXPECT_EQ(low.GraphicsPerformance(), DevicePerformance::Low);
    EXPECT_EQ(low.ProcessorPerformance(), DevicePerformance::Medium);
    // The real count varies by machine, so only a positive value can be expected.
    EXPECT_GT(DeviceInfo::Measure().ProcessorCount, 0);
}

TEST(Constants, KeepTheNativeSwitchesOnByDefault) {
    EXPECT_TRUE(DebugPerf::IsCpp());
    EXPECT_TRUE(DebugPerf::IsCppLight());
    EXPECT_TRUE(DebugPerf::IsCppMeshBuilder());
    EXPECT_FALSE(DebugPerf::IsTcp());
    EXPECT_FALSE(Constants::GZipEnabled());
    EXPECT_TRUE(Constants::RegionsEnabled());

    // The one native switch off turns every native path off and the game's own chunk files gzipped
    // and regionless.
    DebugPerf::SetCpp(false);
    // Results are copied while the switch is off, and it goes back on before any check, so later
    // tests in the process see the defaults.
    const bool light = DebugPerf::IsCppLight(), mesher = DebugPerf::IsCppMeshBuilder();
    const bool gzip = Constants::GZipEnabled(), regions = Constants::RegionsEnabled();
    DebugPerf::SetCpp(true);
    EXPECT_FALSE(light);
    EXPECT_FALSE(mesher);
    EXPECT_TRUE(gzip);
    EXPECT_FALSE(regions);
}

TEST(BuildSettings, WithNoStoredAssetGivesTheSettingsOfANewOne) {
    const BuildSettings& settings = BuildSettings::Instance();
    EXPECT_EQ(&settings, &BuildSettings::Instance());
    EXPECT_TRUE(settings.ItemsToShow.empty());
    // A wrong size must stop the test here, because the next line indexes the vector unchecked.
    ASSERT_EQ(settings.TextureArray.size(), 4u);
    EXPECT_EQ(settings.TextureArray[1], "Assets/Resources/Art/Atlases/ItemsAtlas2.png");
    EXPECT_EQ(settings.CloneMap.at(CloneId::Gorvanmark), "GORVAN_MARK");
    EXPECT_EQ(settings.EntityMap.at(CloneId::Zornikmark), "Zornik");
    for (CloneId last : {CloneId::Pellumark, CloneId::Brackovmark, CloneId::Gorvanmark})
        EXPECT_EQ(settings.AppleIdList.at(last), "--");
    EXPECT_EQ(settings.ServerOrloIpList.size(), 5u);
}

TEST(SharedRecords, StartEmptyAndPlaceArmourBySlot) {
    PlayerData player;
    EXPECT_EQ(player.HotbarIds, std::vector<int>(8, -1));
    ASSERT_EQ(player.ArmorItems.size(), 4u);
    EXPECT_EQ(player.ArmorItems[0].ItemId, ItemId::Void);
    EXPECT_EQ(player.ArmorItems[0].StackCount, -1);
    EXPECT_EQ(player.ArmorItems[0].BackpackId, -1);
    ItemData helmet;
    helmet.ItemId = ItemId::Stone;
    // None matches no slot, so index 3 stays Void until the Helmet call fills it.
    player.AddArmor(helmet, ArmorType::None);
    EXPECT_EQ(player.ArmorItems[3].ItemId, ItemId::Void);
    player.AddArmor(helmet, ArmorType::Helmet);
    EXPECT_EQ(player.ArmorItems[3].ItemId, ItemId::Stone);
    // With 2 armour slots, the helmet's index 3 is out of range and must throw rather than grow
    // the list.
    PlayerData small(8, 2);
    EXPECT_THROW(small.AddArmor(helmet, ArmorType::Helmet), std::out_of_range);
    WorldData world;
    EXPECT_TRUE(world.Portals.empty());
    EXPECT_EQ(world.LevelDifficulty, LevelDifficulty::Peaceful);
}

}  // namespace
}  // namespace vm
