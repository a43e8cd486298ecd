/*
 * Checks the rules for world names and the handling of saved worlds on disk. The fixture points
 * the process-wide save path at a temporary folder, and Save writes real headers there, so
 * listing, sorting and numbering run against actual files. Damaged worlds are made by writing
 * plain text where the header belongs. The tests of name rules and of the spawn position are pure
 * calculation and need no folder.
 */
#include "core/helpers/WorldNames.h"
#include "engine/platform/Paths.h"
#include "net/transport/TransportTestSupport.h"
#include "persistence/PathHelper.h"
#include "persistence/world/GameData.h"
#include "persistence/world/WorldHelper.h"
#include "persistence/world/WorldSerializer.h"
#include "support/TempFolder.h"
#include "ui/localization/LocalizationController.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace vm {
namespace {

namespace fs = std::filesystem;

TEST(WorldNames, AreTrimmedCutByCharactersAndRefusedWhenReserved) {
    EXPECT_EQ(world_names::TrimAndCut("  My World  "), "My World");
    const std::string sixty(60, 'a');
    EXPECT_EQ(world_names::TrimAndCut(sixty).size(), 50u);
    // Characters, not bytes: fifty Cyrillic letters are a hundred bytes.
    std::string cyrillic;
    // Each letter takes two bytes in UTF-8, so a cut at 50 bytes would leave only 25 letters.
    for (int i = 0; i < 60; ++i) cyrillic += "ж";
    EXPECT_EQ(world_names::TrimAndCut(cyrillic), cyrillic.substr(0, 100));

    struct Case {
        const char* name;
        bool reserved;
    };
    // The words match in any case but only as a whole: "STAGE" is refused, "stages" is not. An
    // underscore is refused at the start yet allowed inside, as in "Farm 2-b_c", and letters
    // outside ASCII are allowed.
    const Case cases[] = {{"AL", true},        {"Al", true},          {"Stage", true},    {"STAGE", true},
                          {"als", false},      {"stages", false},     {"a.b", true},      {"x/y", true},
                          {"50%", true},       {"x$y", true},         {"me@home", true},  {"_hidden", true},
                          {"tab\there", true}, {"Farm 2-b_c", false}, {"Деревня", false}, {"村庄", false}};
    for (const Case& c : cases) EXPECT_EQ(world_names::IsReserved(c.name), c.reserved) << c.name;
    EXPECT_EQ(world_names::FoldCase("ÄBC Дом"), "äbc дом");
}

class SavedWorldsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        _root = _temp.emplace("vellmark-worlds").Path();
        // The save path is static and outlives the test, so the old one is kept for TearDown.
        _previous = PathHelper::SavePath();
        PathHelper::SetSavePath(_root);
        LocalizationController::Instance().Configure(engine::ExecutableDirectory() / "assets", nullptr);
    }
    void TearDown() override {
        // Put back before the temporary folder is let go, so the path does not go on naming it.
        PathHelper::SetSavePath(_previous);
        _temp.reset();
    }
    // The folder carries the world's own name. A failed ASSERT in this helper ends only the
    // helper; the calling test goes on.
    void Save(const std::string& name, GameType type, std::int64_t lastPlayed, bool multiplayer = false) {
        GameData data;
        data.WorldData.WorldName = name;
        data.WorldData.GameType = type;
        data.WorldData.LastTimePlayed = lastPlayed;
        data.WorldData.IsMultiplayer = multiplayer;
        fs::create_directories(_root / name);
        WorldSerializer writer;
        ASSERT_TRUE(writer.Serialize(_root / name, data, std::nullopt));
    }

    std::optional<test::TempFolder> _temp;
    fs::path _root;
    fs::path _previous;
};

TEST_F(SavedWorldsTest, ListByGameTypeSkipTheHiddenAndCorruptAndSortNewestFirst) {
    Save("Five", GameType::Survival, 5);
    Save("AlsoFive", GameType::Survival, 5);
    Save("Seven", GameType::Survival, 7);
    Save("Never", GameType::Survival, 0);
    Save("Sandbox", GameType::Creative, 9);
    Save("Online", GameType::Survival, 9, true);
    Save("_hidden", GameType::Survival, 9);
    fs::create_directories(_root / "Empty");
    fs::create_directories(_root / "Broken");
    // The temporary stream is closed at the end of the statement, so the text is in the file
    // before the listing reads it.
    std::ofstream(_root / "Broken" / "level") << "not a header";

    // Four of the nine folders remain. Sandbox drops out by game type, Online as multiplayer,
    // _hidden by its name, Empty for having no header and Broken for an unreadable one.
    std::vector<GameData> survival = WorldHelper::GetSavedWorlds(true, false, false);
    ASSERT_EQ(survival.size(), 4u);
    WorldHelper::SortWorldsByLastPlayedTime(survival);
    EXPECT_EQ(survival[0].WorldData.WorldName, "Seven");
    // Two worlds share the time 5 and their order is left open, so these places are checked by
    // time, not by name.
    EXPECT_EQ(survival[1].WorldData.LastTimePlayed, 5);
    EXPECT_EQ(survival[2].WorldData.LastTimePlayed, 5);
    EXPECT_EQ(survival[3].WorldData.WorldName, "Never") << "a world never played comes last";
    const auto creative = WorldHelper::GetSavedWorlds(false, true, false);
    ASSERT_EQ(creative.size(), 1u);
    EXPECT_EQ(creative[0].WorldData.WorldName, "Sandbox");
    // Save leaves Size unset, so the listing's value does not come from the test's data.
    EXPECT_GT(creative[0].WorldData.Size, 0.0);
    EXPECT_TRUE(fs::exists(_root / "Broken" / "level")) << "a damaged world's files stay";
}

TEST_F(SavedWorldsTest, ADamagedWorldIsToldOnceAndAgainOnlyWhenItsHeaderChanges) {
    Save("Good", GameType::Survival, 5);
    fs::create_directories(_root / "Broken");
    std::ofstream(_root / "Broken" / "level") << "not a header";
    test::LogCapture log;
    for (int list = 0; list < 3; ++list) EXPECT_EQ(WorldHelper::GetSavedWorlds(true, true, false).size(), 1u);
    // Three listings, one message: the verdict on an unchanged header is remembered.
    EXPECT_EQ(log.Count("World is corrupted: Broken"), 1) << log.All();

    // Written again (damaged still, or mended), it is read again.
    std::ofstream(_root / "Broken" / "level") << "still not a header, and longer";
    EXPECT_EQ(WorldHelper::GetSavedWorlds(true, true, false).size(), 1u);
    // The log is captured across the whole test, so this is the earlier message plus one new one.
    EXPECT_EQ(log.Count("World is corrupted: Broken"), 2);
    fs::remove(_root / "Broken" / "level");
    Save("Broken", GameType::Survival, 6);
    EXPECT_EQ(WorldHelper::GetSavedWorlds(true, true, false).size(), 2u) << "a mended header is listed";
}

TEST_F(SavedWorldsTest, NewWorldsTakeTheFirstFreeNumberedNameOnAClash) {
    fs::create_directories(_root / "MyWorld_0");
    fs::create_directories(_root / "myworld_1");
    EXPECT_TRUE(WorldHelper::IsWorldExist("MYWORLD_0"));
    // "myworld_1" takes the number 1 although its case differs, so the first free number is 2.
    EXPECT_EQ(WorldHelper::FreeNumberedName("MyWorld"), "MyWorld_2");

    GameData data;
    // Trimmed and compared without case, this name clashes with the folder MyWorld_0.
    WorldHelper::CreateRandomWorld(data, GameType::Creative, false, "  myworld_0  ");
    // Worked out after the call, which matches only because CreateRandomWorld fills in the data
    // without making the folder; otherwise the next number would come back.
    const std::string expected =
        WorldHelper::FreeNumberedName(LocalizationController::Instance().GetDescription("MyWorld"));
    EXPECT_EQ(data.WorldData.WorldName, expected) << "a clash takes the numbered default";
    EXPECT_EQ(data.WorldData.Time, 600);
    EXPECT_EQ(data.WorldData.DataVersion, 3);
    EXPECT_TRUE(data.WorldData.IsNew);
    EXPECT_TRUE(data.WorldData.WasCreative);
    EXPECT_EQ(data.WorldData.WorldSpawnPosition, WorldHelper::SeedSpawnPosition(data.WorldData.RandomSeed));
}

TEST(WorldSpawn, ComesFromTheLowBitsOfTheSeedWithANonNegativeRemainder) {
    // All bits of -1 are set, so its low eleven give 2047; a signed -1 % 2048 would be -1 in C++.
    EXPECT_EQ(WorldHelper::SeedSpawnPosition(-1).x, 2047);
    EXPECT_EQ(WorldHelper::SeedSpawnPosition(-1).y, 126);
    // The remainder is 490, the spawn z for a seed of 0.
    EXPECT_EQ(WorldHelper::SeedSpawnPosition(0).z, 0x107559EA % 2048);
}

}  // namespace
}  // namespace vm
