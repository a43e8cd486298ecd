/*
 * Writes and reads world headers in a temporary folder and checks what survives when files are
 * cut, altered, missing or stopped halfway. A header is kept twice, as `level` and `level_buff`,
 * each with a check file of its own; reading tries `level_buff` first and falls back to `level`.
 * Writing also reads the stored headers, to carry over the creative mark and readable player
 * records. Some tests alter a file and leave its check stale; others use Put to give the altered
 * bytes a matching check, so that the content itself is judged.
 */
#include <gtest/gtest.h>

#include "core/io/FileRead.h"
#include "engine/base/Log.h"
#include "persistence/FullDisk.h"
#include "persistence/GZipHelper.h"
#include "persistence/files/Encryptor.h"
#include "persistence/world/PlayerSerializer.h"
#include "persistence/world/WorldSerializer.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

namespace vm::test {
namespace {

namespace fs = std::filesystem;

class WorldSerializerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::SetLogSink(
            [this](engine::LogLevel, std::string_view line) { log += std::string(line) + "\n"; });
        // The tests compare against these values. The seed needs more than 32 bits, so a value cut
        // down to an int on the way would show.
        data.WorldData.WorldName = "Castle";
        data.WorldData.DataVersion = 3;
        data.WorldData.RandomSeed = 987654321012345;
        data.WorldData.Time = 600;
        data.WorldData.WorldSpawnPosition = Vector3i(12, 70, -40);
        data.WorldData.WeatherData.WeatherType = WeatherType::Rain;
        data.WorldData.WeatherData.TimeWhenEndWeatherEvent = 9000;
        data.WorldData.Portals.push_back({DimensionType::Nether, Vector3i(1, 2, 3), true});
        nbt::Tag player = nbt::Tag::MakeCompound();
        player.AsCompound()->Set("Id", nbt::Tag{std::string("player-one")});
        data._playersData.push_back(player);
    }
    // Removes the sink, which captures `this` and would otherwise point at a destroyed fixture.
    void TearDown() override { engine::SetLogSink(nullptr); }
    std::vector<std::uint8_t> Bytes(const char* name) { return *ReadFileBytes(folder / name, 1 << 24); }
    /// Puts a header file in place as the game writes one, with its check: content as written.
    ::testing::AssertionResult Put(const char* name, const std::vector<std::uint8_t>& bytes) {
        if (!WriteFileAtomically(folder / name, bytes)) return ::testing::AssertionFailure() << name;
        // The digest covers the bytes as stored, compressed or not. Without a fresh check file the
        // old one would no longer match, and the reader would refuse the header whatever its
        // content.
        const std::string digest = Encryptor::SHA256Hash(std::string_view(
                                       reinterpret_cast<const char*>(bytes.data()), bytes.size())) +
                                   "\n";
        if (!WriteFileAtomically(WorldSerializer::CheckPath(folder / name), digest))
            return ::testing::AssertionFailure() << name << " check";
        return ::testing::AssertionSuccess();
    }
    // The check file is left alone, so a cut header is both too short and at odds with its check.
    void Cut(const char* name, std::size_t size) {
        auto bytes = Bytes(name);
        bytes.resize(size);
        ASSERT_TRUE(WriteFileAtomically(folder / name, bytes));
    }

    TempFolder temp{"vellmark-header"};
    const fs::path folder = temp.Path();
    std::string log;
    GameData data;
    WorldSerializer serializer;
};

TEST_F(WorldSerializerTest, TheFirstWriteMakesLevelOnlyAndLaterOnesTheBackupToo) {
    // Asking whether a world exists creates its folder, yet a folder without a header is still no
    // world.
    EXPECT_FALSE(WorldSerializer::WorldExists(folder / "New"));
    EXPECT_TRUE(fs::is_directory(folder / "New"));  // the world's folder is made for its header
    EXPECT_FALSE(WorldSerializer::WorldExists(folder));
    ASSERT_TRUE(serializer.Serialize(folder, data, 48123));
    EXPECT_TRUE(WorldSerializer::WorldExists(folder));
    EXPECT_TRUE(fs::exists(folder / "level"));
    EXPECT_FALSE(fs::exists(folder / "level_buff"));

    const auto bytes = Bytes("level");
    EXPECT_EQ(bytes.front(), 10);  // plain NBT, no compression
    const nbt::File file = nbt::Read(bytes);
    EXPECT_EQ(file.rootName, "WorldData");
    const nbt::Compound& root = *file.root.AsCompound();
    EXPECT_EQ(root.entries.size(), 20u);
    // The time given to Serialize is what lands in the file, not data.WorldData.Time. DayTime is
    // what remains after whole days: 48000 of the 48123 are full days, which leaves 123.
    EXPECT_EQ(std::get<std::int64_t>(root.Find("Time")->value), 48123);
    EXPECT_EQ(std::get<std::int64_t>(root.Find("DayTime")->value), 123);
    EXPECT_EQ(data.WorldData.Time, 600);  // the record itself is unchanged

    ASSERT_TRUE(serializer.Serialize(folder, data, 48200));
    // After the second write both files hold the new header; the backup is not the state before
    // it.
    EXPECT_EQ(Bytes("level_buff"), Bytes("level"));
}

TEST_F(WorldSerializerTest, EveryFieldComesBackAndFlagsAreTrueOnlyForOne) {
    data.WorldData.GameType = GameType::Creative;
    ASSERT_TRUE(serializer.Serialize(folder, data, std::nullopt));
    GameData read;
    ASSERT_EQ(serializer.Deserialize(folder, "Castle", read).status, HeaderRead::Status::Read);
    const WorldData& w = read.WorldData;
    EXPECT_EQ(w.WorldName, "Castle");
    EXPECT_EQ(w.RandomSeed, 987654321012345);
    EXPECT_EQ(w.Time, 600);
    EXPECT_EQ(w.WorldSpawnPosition, Vector3i(12, 70, -40));
    EXPECT_EQ(w.WeatherData.WeatherType, WeatherType::Rain);
    EXPECT_EQ(w.WeatherData.TimeWhenEndWeatherEvent, 9000);
    ASSERT_EQ(w.Portals.size(), 1u);
    EXPECT_TRUE(w.Portals[0].IsDirectionX);
    EXPECT_EQ(w.Portals[0].DimensionType, DimensionType::Nether);
    EXPECT_TRUE(w.WasCreative);
    ASSERT_EQ(read._playersData.size(), 1u);

    // Switched to survival, the world keeps its creative mark.
    data.WorldData.GameType = GameType::Survival;
    // Cleared in the record to show that the mark then comes from the header already stored, which
    // Serialize reads before it writes.
    data.WorldData.WasCreative = false;
    ASSERT_TRUE(serializer.Serialize(folder, data, std::nullopt));
    GameData again;
    serializer.Deserialize(folder, "Castle", again);
    EXPECT_TRUE(again.WorldData.WasCreative);

    nbt::File file = nbt::Read(Bytes("level"));
    // A flag counts as true for the value 1 alone, so 2 reads as false; a header with no
    // BiomeMapVersion reads as version 2.
    file.root.AsCompound()->Set("IsNew", nbt::Tag{std::int8_t{2}});
    file.root.AsCompound()->Erase("BiomeMapVersion");
    ASSERT_TRUE(Put("level", nbt::Write(file)));
    // Reading prefers `level_buff`, so it has to go, or the edited `level` would not be used.
    fs::remove(folder / "level_buff");
    GameData edited;
    serializer.Deserialize(folder, "Castle", edited);
    EXPECT_FALSE(edited.WorldData.IsNew);
    EXPECT_EQ(edited.WorldData.BiomeMapVersion, 2);
}

TEST_F(WorldSerializerTest, ADamagedBackupFallsBackToTheMainFile) {
    ASSERT_TRUE(serializer.Serialize(folder, data, 700));
    ASSERT_TRUE(serializer.Serialize(folder, data, 800));
    struct Case {
        const char* what;
        std::function<void()> damage;
    };
    // Three ways to lose the backup. The cut one no longer matches its check; the wrong tag type
    // goes through Put, so its check matches and the header is turned down for the type of Seed;
    // the missing one leaves nothing to read.
    const Case cases[] = {
        {"cut to ten bytes", [&] { Cut("level_buff", 10); }},
        {"wrong tag type",
         [&] {
             nbt::File file = nbt::Read(Bytes("level"));
             file.root.AsCompound()->Set("Seed", nbt::Tag{std::string("not a number")});
             ASSERT_TRUE(Put("level_buff", nbt::Write(file)));
         }},
        {"missing", [&] { fs::remove(folder / "level_buff"); }},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(serializer.Serialize(folder, data, 800));
        c.damage();
        GameData read;
        EXPECT_EQ(serializer.Deserialize(folder, "Castle", read).status, HeaderRead::Status::Read) << c.what;
        EXPECT_EQ(read.WorldData.RandomSeed, 987654321012345) << c.what;
        EXPECT_EQ(read._playersData.size(), 1u) << c.what;
    }
}

TEST_F(WorldSerializerTest, TwoDamagedFilesAreReportedAndLeftAsTheyAre) {
    ASSERT_TRUE(serializer.Serialize(folder, data, 700));
    ASSERT_TRUE(serializer.Serialize(folder, data, 800));
    Cut("level_buff", 10);
    Cut("level", 10);
    const auto buff = Bytes("level_buff");
    const auto level = Bytes("level");

    GameData read;
    // A value of its own shows that a failed read leaves the caller's record untouched.
    read.WorldData.RandomSeed = 5;
    const HeaderRead result = serializer.Deserialize(folder, "Castle", read);
    EXPECT_EQ(result.status, HeaderRead::Status::Corrupted);
    EXPECT_NE(log.find("World is corrupted"), std::string::npos) << log;
    EXPECT_EQ(read.WorldData.RandomSeed, 5);
    EXPECT_EQ(Bytes("level_buff"), buff);
    EXPECT_EQ(Bytes("level"), level);
}

/// The offset of the first byte of a long tag's value in a header file (its name found in the bytes).
std::size_t HeaderValueOffset(const std::vector<std::uint8_t>& bytes, const std::string& name) {
    // In NBT a tag's value follows its name directly, so the end of the name is where the value
    // starts. The name must occur in the bytes, else the result lies past their end.
    const auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
    return static_cast<std::size_t>(at - bytes.begin()) + name.size();
}

TEST_F(WorldSerializerTest, AByteChangedInAHeaderFailsItsCheckAndIsNeverBelievedNorCopied) {
    ASSERT_TRUE(serializer.Serialize(folder, data, 700));
    ASSERT_TRUE(serializer.Serialize(folder, data, 800));
    EXPECT_TRUE(fs::exists(folder / "level.sha256"));
    EXPECT_TRUE(fs::exists(folder / "level_buff.sha256"));
    // One byte in the middle of the backup, where it still reads as a header: another seed.
    auto changed = Bytes("level_buff");
    // NBT stores a long with its highest byte first, so byte 4 of the eight counts in steps of
    // 2^24. Flipping 0x10 there moves the seed by 2^28, or 268435456: still a valid number, just
    // another seed.
    changed[HeaderValueOffset(changed, "Seed") + 4] ^= 0x10;
    ASSERT_TRUE(WriteFileAtomically(folder / "level_buff", changed));
    {
        GameData plain;
        // FromNbt works on parsed tags without looking at a check file. This shows that the
        // altered header is well formed, so parsing alone would not give it away.
        WorldSerializer::FromNbt(nbt::Read(changed), plain);
        ASSERT_NE(plain.WorldData.RandomSeed, 987654321012345) << "the change must still parse";
    }
    GameData read;
    ASSERT_EQ(serializer.Deserialize(folder, "Castle", read).status, HeaderRead::Status::Read);
    EXPECT_EQ(read.WorldData.RandomSeed, 987654321012345);
    EXPECT_NE(log.find("do not match their check level_buff.sha256"), std::string::npos) << log;

    // The next write copies the good header into both files.
    ASSERT_TRUE(serializer.Serialize(folder, read, 900));
    for (const char* name : {"level_buff", "level"}) {
        GameData one;
        WorldSerializer::FromNbt(nbt::Read(Bytes(name)), one);
        EXPECT_EQ(one.WorldData.RandomSeed, 987654321012345) << name;
    }

    // Both changed: the world is damaged, and neither file is touched.
    for (const char* name : {"level_buff", "level"}) {
        auto bytes = Bytes(name);
        bytes[HeaderValueOffset(bytes, "Seed") + 4] ^= 0x10;
        ASSERT_TRUE(WriteFileAtomically(folder / name, bytes));
    }
    const auto buff = Bytes("level_buff");
    GameData none;
    EXPECT_EQ(serializer.Deserialize(folder, "Castle", none).status, HeaderRead::Status::Corrupted);
    EXPECT_EQ(Bytes("level_buff"), buff);

    // A header written before checks were kept is read as it is.
    fs::remove(folder / "level.sha256");
    fs::remove(folder / "level_buff.sha256");
    GameData older;
    EXPECT_EQ(serializer.Deserialize(folder, "Castle", older).status, HeaderRead::Status::Read);
}

TEST_F(WorldSerializerTest, TwoWritesStoppedAtAnyStepEachLeaveAHeaderThatReads) {
    // A stop (a kill, a power cut) at a step of a write: that step and all after it never happen.
    auto stopAt = [](int step) {
        // The counter is shared so that the fault keeps it after stopAt returns. Step 5 lets calls
        // 0 to 4 through, one whole file, and fails from the sixth call on; step 20 lets the whole
        // write through.
        auto seen = std::make_shared<int>(0);
        SetFileWriteFault([seen, step](FileWriteStep, const fs::path&) { return (*seen)++ >= step; });
    };
    // A write is four files of five steps each (the two headers and their checks); a stop anywhere
    // within a file leaves it as it was, so these are all the states a stop can leave.
    const int stops[] = {0, 5, 10, 15, 20};
    for (const int first : stops) {
        for (const int second : stops) {
            SCOPED_TRACE(std::to_string(first) + " then " + std::to_string(second));
            // Each of the 25 pairs starts from two whole headers with seed 1, so nothing carries
            // over from one pair to the next.
            fs::remove_all(folder);
            data.WorldData.RandomSeed = 1;
            ASSERT_TRUE(serializer.Serialize(folder, data, 700));
            ASSERT_TRUE(serializer.Serialize(folder, data, 800));
            for (const int stop : {first, second}) {
                data.WorldData.RandomSeed += 1;
                stopAt(stop);
                (void)serializer.Serialize(folder, data, 900);
                SetFileWriteFault(nullptr);
                GameData read;
                ASSERT_EQ(serializer.Deserialize(folder, "Castle", read).status, HeaderRead::Status::Read);
                // The two stopped writes carry seeds 2 and 3. If both stop at step 0, seed 1 is
                // still the stored one after the second, and 1 >= 3 - 2 holds.
                EXPECT_GE(read.WorldData.RandomSeed, data.WorldData.RandomSeed - 2);
            }
        }
    }
}

TEST_F(WorldSerializerTest, ALaterRecordOfAPlayerReplacesTheEarlierOne) {
    ASSERT_TRUE(serializer.Serialize(folder, data, 700));
    auto record = [](const char* id, int mark) {
        nbt::Tag tag = nbt::Tag::MakeCompound();
        tag.AsCompound()->Set("Id", nbt::Tag{std::string(id)});
        tag.AsCompound()->Set("Mark", nbt::Tag{std::int32_t{mark}});
        return tag;
    };
    auto list = std::make_shared<nbt::List>();
    // An NBT list stores one type for all its items, so it is set by hand to match the records.
    list->elementType = nbt::TagType::Compound;
    // The marks tell the records apart. The second "p" takes the place of the first, so 2 becomes
    // 4, still in front of 3. Records with an empty id are not matched with each other, so 5 and 6
    // both stay, and the single Player record with mark 1 gives way to the list.
    list->items = {record("p", 2), record("q", 3), record("p", 4), record("", 5), record("", 6)};
    nbt::File file = nbt::Read(Bytes("level"));
    file.root.AsCompound()->Set("Players", nbt::Tag{list});
    file.root.AsCompound()->Set("Player", record("p", 1));
    ASSERT_TRUE(Put("level", nbt::Write(file)));

    auto marks = [](const GameData& game) {
        std::vector<std::int32_t> out;
        for (const nbt::Tag& r : game._playersData) out.push_back(*r.AsCompound()->Find("Mark")->AsInt());
        return out;
    };
    GameData read;
    ASSERT_EQ(serializer.Deserialize(folder, "Castle", read).status, HeaderRead::Status::Read);
    EXPECT_EQ(marks(read), (std::vector<std::int32_t>{4, 3, 5, 6}));

    // The older single record of another player is kept, after the list.
    file.root.AsCompound()->Set("Player", record("r", 1));
    ASSERT_TRUE(Put("level", nbt::Write(file)));
    GameData again;
    serializer.Deserialize(folder, "Castle", again);
    EXPECT_EQ(marks(again), (std::vector<std::int32_t>{4, 3, 5, 6, 1}));
}

TEST_F(WorldSerializerTest, CompressedHeadersAreRead) {
    ASSERT_TRUE(serializer.Serialize(folder, data, 700));
    // The check covers the compressed bytes, so reading has to compare it with the file as stored,
    // not with the unpacked NBT.
    ASSERT_TRUE(Put("level", GZipHelper::Compress(Bytes("level"))));
    GameData read;
    EXPECT_EQ(serializer.Deserialize(folder, "Castle", read).status, HeaderRead::Status::Read);
    EXPECT_EQ(read.WorldData.RandomSeed, 987654321012345);
}

TEST_F(WorldSerializerTest, AFailingWriteKeepsTheOldHeaderAndTheNextOneSucceeds) {
    ASSERT_TRUE(serializer.Serialize(folder, data, 700));
    ASSERT_TRUE(serializer.Serialize(folder, data, 800));
    // After two writes `level` and `level_buff` are equal, so one copy of the bytes serves to
    // check both.
    const auto before = Bytes("level");
    data.WorldData.RandomSeed = 42;
    {
        FullDisk full;
        EXPECT_FALSE(serializer.Serialize(folder, data, 900));
    }
    EXPECT_NE(log.find("Cant save primary"), std::string::npos) << log;
    EXPECT_EQ(Bytes("level"), before);
    EXPECT_EQ(Bytes("level_buff"), before);  // both old files stay whole
    GameData read;
    serializer.Deserialize(folder, "Castle", read);
    EXPECT_EQ(read.WorldData.RandomSeed, 987654321012345);

    ASSERT_TRUE(serializer.Serialize(folder, data, 1000));
    GameData after;
    serializer.Deserialize(folder, "Castle", after);
    EXPECT_EQ(after.WorldData.RandomSeed, 42);
}

TEST_F(WorldSerializerTest, ABackupThatFailsAtAnyStepNeverHidesTheNewerHeader) {
    for (const FileWriteStep step : {FileWriteStep::Create, FileWriteStep::Write, FileWriteStep::Flush,
                                     FileWriteStep::Close, FileWriteStep::Rename}) {
        SCOPED_TRACE(static_cast<int>(step));
        fs::remove_all(folder);
        data.WorldData.RandomSeed = 1;
        ASSERT_TRUE(serializer.Serialize(folder, data, 700));
        ASSERT_TRUE(serializer.Serialize(folder, data, 800));
        data.WorldData.RandomSeed = 2;
        // The filter matches the backup's own name, so `level` and both check files are not made
        // to fail. The loop gives each step its turn.
        SetFileWriteFault([&](FileWriteStep at, const fs::path& path) {
            return at == step && path.filename() == "level_buff";
        });
        const FileWriteResult written = serializer.Serialize(folder, data, 900);
        SetFileWriteFault(nullptr);
        EXPECT_TRUE(written);  // the main file holds the new header
        EXPECT_NE(log.find("Cant save secondary"), std::string::npos) << log;
        GameData read;
        ASSERT_EQ(serializer.Deserialize(folder, "Castle", read).status, HeaderRead::Status::Read);
        EXPECT_EQ(read.WorldData.RandomSeed, 2);
        // Reading tries the backup first, so an old `level_buff` with seed 1 would hide seed 2. It
        // therefore has to go together with its check, and no half-written file may stay either.
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "level" || name == "level.sha256") << "left behind: " << entry.path();
        }
    }
}

}  // namespace
}  // namespace vm::test

namespace vm::test {
namespace {

/// A whole player record, as the game writes one.
nbt::Tag Player(const char* id, int health) {
    PlayerData d;
    d.PlayerId = id;
    d.SpawnPosition = Vector3i(5, 70, 5);
    d.HealthLevel = health;
    d.FoodLevel = 20;
    d.OxygenLevel = 20;
    return PlayerSerializer::Serialize(d);
}

// Starts with both headers holding the players "me", health 17, and "you", health 9; the tests
// then damage the first record in one header or in both.
class PlayerRecordsInHeadersTest : public WorldSerializerTest {
  protected:
    void SetUp() override {
        // The base has to run first: it fills `data` and sets the log sink, and the players here
        // replace its single record.
        WorldSerializerTest::SetUp();
        data._playersData = {Player("me", 17), Player("you", 9)};
        ASSERT_TRUE(serializer.Serialize(folder, data, 700));
        ASSERT_TRUE(serializer.Serialize(folder, data, 800));
    }
    static nbt::Tag& First(nbt::File& file) {
        // Returns a reference into the list that `file` holds, so a change through it is there
        // when `file` is written. The list must have at least one record.
        return std::get<std::shared_ptr<nbt::List>>(file.root.AsCompound()->Find("Players")->value)->items[0];
    }
    nbt::Tag FirstPlayer(const char* name) {
        nbt::File file = nbt::Read(Bytes(name));
        return First(file);
    }
    /// Gives one tag of the first player record in the file the wrong type.
    void DamageFirstPlayer(const char* name) {
        nbt::File file = nbt::Read(Bytes(name));
        // The health becomes a string while the file stays valid NBT, and Put gives it a matching
        // check. So the header is accepted and the record alone is found damaged.
        First(file).AsCompound()->Set("HealthLevel", nbt::Tag{std::string("seventeen")});
        ASSERT_TRUE(Put(name, nbt::Write(file)));
    }
    int Health(const GameData& game, const char* id) {
        auto record = PlayerSerializer::GetPlayerData(game, id, true);
        // -1 stands for no readable record, a health that no test writes.
        return record ? record->HealthLevel : -1;
    }
};

TEST_F(PlayerRecordsInHeadersTest, ARecordDamagedInTheBackupIsTakenFromTheMainHeaderAndNeverOverwritten) {
    DamageFirstPlayer("level_buff");
    GameData read;
    // Records are mended one by one: the header counts as read although one of its records is
    // damaged, and the record of "me" is taken from `level`.
    ASSERT_EQ(serializer.Deserialize(folder, "Castle", read).status, HeaderRead::Status::Read);
    EXPECT_EQ(Health(read, "me"), 17);
    EXPECT_EQ(Health(read, "you"), 9);
    EXPECT_NE(log.find("the record of player \"me\" is damaged; the one in"), std::string::npos) << log;

    // A copy of the header taken before the mend, written back, keeps the readable record in both files.
    GameData stale = data;
    stale._playersData[0] = FirstPlayer("level_buff");
    // Makes sure the stale copy really holds the damaged record; otherwise the write below would
    // prove nothing.
    ASSERT_FALSE(PlayerSerializer::IsReadable(stale._playersData[0]));
    ASSERT_TRUE(serializer.Serialize(folder, stale, 900));
    for (const char* name : {"level_buff", "level"}) {
        GameData one;
        WorldSerializer::FromNbt(nbt::Read(Bytes(name)), one);
        EXPECT_EQ(Health(one, "me"), 17) << name;
    }
    EXPECT_FALSE(fs::exists(folder / "level.damaged"));
}

TEST_F(PlayerRecordsInHeadersTest, ARecordUnreadableInBothHeadersIsSetAsideBeforeItsFilesAreReplaced) {
    DamageFirstPlayer("level_buff");
    DamageFirstPlayer("level");
    GameData read;
    // An unreadable record does not make the header corrupted; the other player loads as usual.
    ASSERT_EQ(serializer.Deserialize(folder, "Castle", read).status, HeaderRead::Status::Read);
    EXPECT_EQ(Health(read, "me"), -1);
    EXPECT_EQ(Health(read, "you"), 9);

    // Written back unchanged, the damaged record is only carried along.
    ASSERT_TRUE(serializer.Serialize(folder, read, 900));
    EXPECT_FALSE(fs::exists(folder / "level_buff.damaged"));

    // The player starts afresh: before the fresh record replaces the damaged one, both files are kept.
    const auto buffNow = Bytes("level_buff");
    const auto levelNow = Bytes("level");
    read._playersData[0] = Player("me", 20);
    ASSERT_TRUE(serializer.Serialize(folder, read, 1000));
    EXPECT_NE(log.find("cannot be read in any header"), std::string::npos) << log;
    ASSERT_TRUE(fs::exists(folder / "level_buff.damaged"));
    ASSERT_TRUE(fs::exists(folder / "level.damaged"));
    EXPECT_EQ(Bytes("level_buff.damaged"), buffNow);
    EXPECT_EQ(Bytes("level.damaged"), levelNow);
    GameData after;
    serializer.Deserialize(folder, "Castle", after);
    EXPECT_EQ(Health(after, "me"), 20);

    // Later writes find nothing damaged and keep nothing more.
    ASSERT_TRUE(serializer.Serialize(folder, read, 1100));
    EXPECT_FALSE(fs::exists(folder / "level.damaged1"));
}

TEST_F(WorldSerializerTest, ADamagedHeaderReplacedAndBytesAfterTheRootAreLogged) {
    ASSERT_TRUE(serializer.Serialize(folder, data, 700));
    ASSERT_TRUE(serializer.Serialize(folder, data, 800));
    Cut("level", 10);
    ASSERT_TRUE(serializer.Serialize(folder, data, 900));
    EXPECT_NE(log.find("level is damaged"), std::string::npos) << log;
    EXPECT_NE(log.find("and is replaced"), std::string::npos) << log;

    auto bytes = Bytes("level_buff");
    bytes.insert(bytes.end(), {1, 2, 3});
    // Put makes the check match the longer file, so the three extra bytes do not fail it; they are
    // skipped and logged, and the header is still read.
    ASSERT_TRUE(Put("level_buff", bytes));
    GameData read;
    ASSERT_EQ(serializer.Deserialize(folder, "Castle", read).status, HeaderRead::Status::Read);
    EXPECT_NE(log.find("3 bytes after the root compound \"WorldData\" ignored"), std::string::npos) << log;
    EXPECT_NE(log.find("level_buff"), std::string::npos) << log;
}

TEST_F(WorldSerializerTest, WithoutAReadableStoredHeaderOnlyCreativePlayMarksTheWorld) {
    // The first write of a world reads no stored header: the record's own mark is not taken.
    data.WorldData.WasCreative = true;
    ASSERT_TRUE(serializer.Serialize(folder, data, 700));
    GameData read;
    serializer.Deserialize(folder, "Castle", read);
    EXPECT_FALSE(read.WorldData.WasCreative);

    // Without this, the next write would find the header stored above, and the case would no
    // longer be a first write.
    fs::remove_all(folder);
    data.WorldData.GameType = GameType::Creative;
    ASSERT_TRUE(serializer.Serialize(folder, data, 700));
    GameData creative;
    serializer.Deserialize(folder, "Castle", creative);
    EXPECT_TRUE(creative.WorldData.WasCreative);
}

}  // namespace
}  // namespace vm::test
