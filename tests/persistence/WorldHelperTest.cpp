/*
 * Checks how saved worlds are listed, sorted, found by name and created, against real header files
 * in a temporary save folder. The fixture points PathHelper at that folder, and World fills it
 * through WorldSerializer, so WorldHelper reads what the serializer wrote. The save path and the
 * log sink live outside the fixture object and have to be put back when a test ends.
 */
#include <gtest/gtest.h>

#include "core/RandomManager.h"
#include "core/io/FileRead.h"
#include "engine/base/Log.h"
#include "persistence/PathHelper.h"
#include "persistence/world/WorldHelper.h"
#include "persistence/world/WorldSerializer.h"
#include "ui/localization/LocalizationController.h"

#include <filesystem>
#include <string>

namespace vm::test {
namespace {

namespace fs = std::filesystem;

class WorldHelperTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The running test's name makes the folder its own; the removal below clears what an
        // aborted run may have left.
        root = fs::temp_directory_path() /
               ("vellmark-worlds-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root);
        fs::create_directories(root);
        PathHelper::SetSavePath(root);
        engine::SetLogSink(
            [this](engine::LogLevel, std::string_view line) { log += std::string(line) + "\n"; });
    }
    void TearDown() override {
        engine::SetLogSink(nullptr);
        PathHelper::SetSavePath({});
        fs::remove_all(root);
    }
    /// A world folder with a header of that mode and last-played time.
    void World(const std::string& name, GameType type, bool multiplayer = false,
               std::int64_t lastPlayed = 0) {
        GameData game;
        game.WorldData.WorldName = name;
        game.WorldData.GameType = type;
        game.WorldData.IsMultiplayer = multiplayer;
        game.WorldData.LastTimePlayed = lastPlayed;
        game.WorldData.RandomSeed = 77;
        // One write makes `level` alone; the next one adds `level_buff`.
        ASSERT_TRUE(serializer.Serialize(root / name, game, std::nullopt));
        ASSERT_TRUE(serializer.Serialize(root / name, game, std::nullopt));  // with its backup
    }
    static std::vector<std::string> Names(const std::vector<GameData>& worlds) {
        std::vector<std::string> names;
        for (const GameData& g : worlds) names.push_back(g.WorldData.WorldName);
        return names;
    }

    fs::path root;
    std::string log;
    WorldSerializer serializer;
};

TEST_F(WorldHelperTest, OnlyReadableWorldsOfTheAskedModesAreListed) {
    World("Farm", GameType::Survival);
    World("Sandbox", GameType::Creative);
    // `al`, `STAGE` and `_Blueprints` are readable survival worlds, yet no list below contains
    // them: these names are left out. `Castle$7` is listed, so a dollar sign does not hide a
    // world.
    World("al", GameType::Survival);
    World("STAGE", GameType::Survival);
    World("_Blueprints", GameType::Survival);
    World("Castle$7", GameType::Survival, true);
    World("Party", GameType::Survival, true);
    World("Backup", GameType::Survival);
    fs::remove(root / "Backup" / "level");  // the backup alone is a world
    fs::create_directories(root / "Empty");
    ASSERT_TRUE(WriteFileAtomically(root / "Notes" / "readme", std::string_view("not a world")));
    World("Broken", GameType::Survival);
    // Both files are cut, since either one left whole would keep the world listed.
    for (const char* file : {"level", "level_buff"}) {
        auto bytes = *ReadFileBytes(root / "Broken" / file, 1 << 20);
        bytes.resize(10);
        ASSERT_TRUE(WriteFileAtomically(root / "Broken" / file, bytes));
    }
    // Listing must leave a damaged header as it is, so its bytes are compared with these
    // afterwards.
    const auto brokenBefore = *ReadFileBytes(root / "Broken" / "level", 1 << 20);

    // The first two flags admit survival and creative; the third swaps single-player worlds for
    // multiplayer ones. Names come out sorted, which makes farm.back() below the Farm world.
    EXPECT_EQ(Names(WorldHelper::GetSavedWorlds(true, true, false)),
              (std::vector<std::string>{"Backup", "Farm", "Sandbox"}));
    EXPECT_EQ(Names(WorldHelper::GetSavedWorlds(false, true, false)), (std::vector<std::string>{"Sandbox"}));
    EXPECT_EQ(Names(WorldHelper::GetSavedWorlds(true, true, true)),
              (std::vector<std::string>{"Castle$7", "Party"}));
    EXPECT_NE(log.find("World is corrupted: Broken"), std::string::npos) << log;
    EXPECT_EQ(*ReadFileBytes(root / "Broken" / "level", 1 << 20), brokenBefore);
    const auto farm = WorldHelper::GetSavedWorlds(true, false, false);
    ASSERT_FALSE(farm.empty());
    EXPECT_GT(farm.back().WorldData.Size, 0.0);
    EXPECT_EQ(farm.back().WorldData.RandomSeed, 77);
}

TEST_F(WorldHelperTest, TheNewestWorldComesFirstAndNamesAreFoundInAnyCase) {
    World("A", GameType::Survival, false, 5);
    World("B", GameType::Survival, false, 5);
    World("C", GameType::Survival, false, 7);
    auto worlds = WorldHelper::GetSavedWorlds(true, true, false);
    WorldHelper::SortWorldsByLastPlayedTime(worlds);
    // C has the latest time, 7. A and B tie at 5 and come out with B first.
    EXPECT_EQ(Names(worlds), (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_TRUE(WorldHelper::IsWorldExist("c"));
    EXPECT_FALSE(WorldHelper::IsWorldExist("D"));
}

TEST_F(WorldHelperTest, ANewWorldGetsAFreeTrimmedNameATimeOf600AndASeedSpawn) {
    RandomManager random(3);
    GameData game;
    WorldHelper::CreateRandomWorld(game, GameType::Creative, false, "  Island  ", random,
                                   LevelDifficulty::Hard);
    const WorldData& w = game.WorldData;
    EXPECT_EQ(w.WorldName, "Island");
    EXPECT_EQ(w.Time, 600);
    EXPECT_EQ(w.DataVersion, 3);
    EXPECT_EQ(w.BiomeMapVersion, 3);
    EXPECT_TRUE(w.IsNew);
    EXPECT_TRUE(w.WasCreative);
    EXPECT_EQ(w.LevelDifficulty, LevelDifficulty::Hard);
    EXPECT_NE(w.RandomSeed, 2147483647);
    EXPECT_EQ(w.WorldSpawnPosition, WorldHelper::PresetSpawn(w.RandomSeed));
    // A seed of -1 has every bit set, so z is the complement of the constant in eleven bits: 0x7FF
    // minus 0x1EA is 0x615, or 1557. The mask keeps z from going negative for a negative seed.
    EXPECT_EQ(WorldHelper::PresetSpawn(-1), Vector3i(2047, 126, static_cast<int>((-1 ^ 0x107559EA) & 2047)));

    // Names are cut at 50 characters, not bytes.
    std::string longName;
    // An é takes two bytes in UTF-8, so 60 make 120 bytes; cutting at 50 characters leaves 100
    // bytes, where a cut by bytes would leave 50.
    for (int i = 0; i < 60; ++i) longName += "é";
    WorldHelper::CreateRandomWorld(game, GameType::Survival, false, longName, random, LevelDifficulty::Easy);
    EXPECT_EQ(game.WorldData.WorldName.size(), 100u);

    // A taken name gives way to the first free numbered one.
    fs::create_directories(root / "ISLAND");
    std::string stem = LocalizationController::Instance().GetDescription("MyWorld");
    if (stem.empty()) stem = "World";
    fs::create_directories(root / (stem + "_0"));
    fs::create_directories(root / (stem + "_1"));
    WorldHelper::CreateRandomWorld(game, GameType::Survival, false, "island", random, LevelDifficulty::Easy);
    EXPECT_EQ(game.WorldData.WorldName, stem + "_2");
}

}  // namespace
}  // namespace vm::test
