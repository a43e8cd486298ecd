#include "play/PlayDriver.h"

#include "blocks/BlockDatas.h"
#include "core/io/FileRead.h"
#include "core/io/FileWrite.h"
#include "core/services/ServiceLocator.h"
#include "core/settings/GameSettings.h"
#include "core/stage/StageEvents.h"
#include "core/threading/ThreadProcessor.h"
#include "engine/ui/Graphics.h"
#include "gameplay/items/ItemSet.h"
#include "native/StoreCoder.h"
#include "persistence/SaveManager.h"
#include "persistence/chunks/ChunkSerializer.h"
#include "persistence/nbt/Nbt.h"
#include "persistence/world/WorldHelper.h"
#include "players/PlayerClient.h"
#include "support/WaitFor.h"
#include "ui/menu/LoadingScreen.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <regex>
#include <set>

namespace play {
namespace {

using namespace vm;

constexpr Vector3i kCell{3, 120, 5};  // high in the air of the column, where no terrain reaches

/// A populated column of the world being played: only populated columns are saved.
Chunk* PopulatedColumn(PlayDriver& driver) {
    Chunk* found = nullptr;
    driver.WaitUntil([&] {
        World* world = LiveWorld();
        if (world == nullptr) return false;
        for (Chunk* chunk : world->GetAllChunks()) {
            if (chunk->IsBiomeInited()) found = chunk;
        }
        return found != nullptr;
    });
    return found;
}

TEST(PersistencePlayTest, AnEditedWorldIsBackAfterLeavingAndEnteringAgain) {
    PlayDriver driver;
    driver.App().EnterWorld();
    Chunk* chunk = PopulatedColumn(driver);
    ASSERT_NE(chunk, nullptr);
    const Vector2i origin = chunk->Origin();
    chunk->SetBlock(kCell, BlockDatas::BedrockBlock, true);

    ASSERT_TRUE(driver.LeaveWorld());
    const auto store = driver.DataFolder() / "saves" / "World" /
                       ("c." + std::to_string(origin.x) + "." + std::to_string(origin.z) + ".rcs");
    EXPECT_TRUE(std::filesystem::exists(store)) << store;
    // The new world's header was written on entering, and again with its backup on leaving.
    EXPECT_TRUE(std::filesystem::exists(store.parent_path() / "level"));
    EXPECT_TRUE(std::filesystem::exists(store.parent_path() / "level_buff"));

    driver.App().EnterWorld();
    ASSERT_TRUE(driver.WaitUntil([&] {
        World* world = LiveWorld();
        return world != nullptr && world->GetChunk(origin) != nullptr;
    }));
    EXPECT_EQ(LiveWorld()->GetChunk(origin)->GetBlock(kCell).GetItemId(), ItemId::Bedrock);
}

nbt::File ReadHeader(const std::filesystem::path& path) {
    const auto bytes = ReadFileBytes(path, 1 << 20);
    EXPECT_TRUE(bytes.has_value()) << path;
    return bytes ? nbt::Read(*bytes) : nbt::File{};
}

std::int64_t LongTag(const nbt::File& file, const char* name) {
    const nbt::Tag* tag = file.root.AsCompound()->Find(name);
    return tag != nullptr ? std::get<std::int64_t>(tag->value) : -1;
}

std::int64_t LiveTick() {
    IServiceLocator* services = ServiceLocator::Instance();
    StageEvents* stage = services ? services->StageEvents() : nullptr;
    return stage ? stage->Time() : -1;
}

TEST(PersistencePlayTest, ANewWorldStartsAtTick600AndItsDayGoesOnAfterARestart) {
    PlayDriver driver;
    driver.App().EnterWorld();
    ASSERT_TRUE(driver.WaitUntil([] { return LiveTick() >= 600; }));
    const auto folder = driver.DataFolder() / "saves" / "World";
    // The first header write, on entering: the main file only, plain NBT.
    EXPECT_FALSE(std::filesystem::exists(folder / "level_buff"));
    const nbt::File first = ReadHeader(folder / "level");
    EXPECT_EQ(first.rootName, "WorldData");
    EXPECT_EQ(first.root.AsCompound()->entries.size(), 20u);
    EXPECT_EQ(*first.root.AsCompound()->Find("DataVersion")->AsInt(), 3);
    EXPECT_EQ(LongTag(first, "Time"), 600);
    EXPECT_EQ(LongTag(first, "DayTime"), 600);

    Chunk* chunk = PopulatedColumn(driver);
    ASSERT_NE(chunk, nullptr);
    chunk->SetBlock(kCell, BlockDatas::BedrockBlock, true);
    // Two periodic passes: the second write of the header renews its backup too.
    ASSERT_TRUE(driver.WaitUntil(
        [&] { return LiveTick() > 1100 && std::filesystem::exists(folder / "level_buff"); }));
    std::set<std::string> populated;
    for (Chunk* column : LiveWorld()->GetAllChunks()) {
        if (column->IsBiomeInited())
            populated.insert(ChunkSerializer::ChunkName(column->WorldPos()) + ".rcs");
    }
    ASSERT_TRUE(driver.LeaveWorld());
    const nbt::File last = ReadHeader(folder / "level_buff");
    const std::int64_t stopped = LongTag(last, "Time");
    EXPECT_GT(stopped, 1100);
    EXPECT_EQ(LongTag(last, "DayTime"), stopped % 24000);
    EXPECT_EQ(ReadFileBytes(folder / "level", 1 << 20), ReadFileBytes(folder / "level_buff", 1 << 20));

    // Every populated column has its store, named by its origin, and no region file was needed.
    const std::regex storeName(R"(^cn?\.(-?\d+)\.(-?\d+)\.rcs$)");
    int stores = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        EXPECT_FALSE(name.starts_with("r.")) << name;
        std::smatch m;
        if (!std::regex_match(name, m, storeName)) continue;
        ++stores;
        populated.erase(name);
        EXPECT_EQ(std::stoi(m[1]) % 16, 0) << name;
        EXPECT_EQ(std::stoi(m[2]) % 16, 0) << name;
        EXPECT_LE(entry.file_size(), store::kMaxStoreBytes) << name;
    }
    EXPECT_GT(stores, 0);
    EXPECT_TRUE(populated.empty()) << populated.size() << " populated columns have no store, e.g. "
                                   << (populated.empty() ? "" : *populated.begin());

    driver.App().EnterWorld();
    ASSERT_TRUE(driver.WaitUntil([] { return LiveTick() >= 0; }));
    EXPECT_GE(LiveTick(), stopped);  // the day goes on where it stopped
}

PlayerClient* SpawnedPlayer(PlayDriver& driver) {
    PlayerClient* player = nullptr;
    driver.WaitUntil([&] {
        player = driver.Stage().FindByType<PlayerClient>();
        return player && player->IsSpawned();
    });
    return player;
}

void Leave(PlayDriver& driver) {
    // Leaving saves the whole window: on a busy machine that takes a while.
    ASSERT_TRUE(driver.LeaveWorld(std::chrono::seconds(600)));
}

std::map<std::string, std::vector<std::uint8_t>> FolderBytes(const std::filesystem::path& folder) {
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files[entry.path().filename().string()] = *ReadFileBytes(entry.path(), 1 << 24);
    return files;
}

void Cut(const std::filesystem::path& path) {
    auto bytes = *ReadFileBytes(path, 1 << 20);
    bytes.resize(10);
    ASSERT_TRUE(WriteFileAtomically(path, bytes));
}

TEST(PersistencePlayTest, ACutBackupFallsBackToTheMainHeaderAndTwoCutHeadersAreToldAndLeaveTheWorldAsItWas) {
    PlayDriver driver;
    driver.App().EnterWorld();
    PlayerClient* player = SpawnedPlayer(driver);
    ASSERT_NE(player, nullptr);
    ItemPtr bricks = ItemSet::GetItemClone(ItemId::Bricks, 0);
    bricks->SetStackCount(30);
    player->GetBackpack().AddItem(bricks, -1, true);
    const std::int64_t seed = ServiceLocator::Instance()->SaveManager()->Game().WorldData.RandomSeed;
    ASSERT_NO_FATAL_FAILURE(Leave(driver));
    const auto folder = driver.DataFolder() / "saves" / "World";

    ASSERT_NO_FATAL_FAILURE(Cut(folder / "level_buff"));
    driver.App().EnterWorld();
    player = SpawnedPlayer(driver);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(ServiceLocator::Instance()->SaveManager(), nullptr);
    EXPECT_EQ(ServiceLocator::Instance()->SaveManager()->Game().WorldData.RandomSeed, seed);
    // On a loaded machine the stored record may reach the player a few frames after it stands.
    EXPECT_TRUE(driver.WaitUntil([&] { return player->GetBackpack().ItemAvailable(ItemId::Bricks) == 30; }));
    ASSERT_NO_FATAL_FAILURE(Leave(driver));
    EXPECT_EQ(WorldHelper::GetSavedWorlds(true, true, false).size(), 1u);

    ASSERT_NO_FATAL_FAILURE(Cut(folder / "level_buff"));
    ASSERT_NO_FATAL_FAILURE(Cut(folder / "level"));
    const auto before = FolderBytes(folder);
    EXPECT_TRUE(WorldHelper::GetSavedWorlds(true, true, false).empty());  // not offered in the list
    // Entered all the same (straight from the menu, as --play does): the player is told, and no fresh
    // world of another seed is made or played in its place.
    driver.App().EnterWorld();
    ASSERT_TRUE(driver.WaitUntil([] { return LiveWorld() != nullptr; }));
    EXPECT_EQ(ServiceLocator::Instance()->SaveManager(), nullptr);
    ASSERT_TRUE(driver.WaitUntil([&] { return driver.WidgetCenter("ExitButton").has_value(); }));
    auto* loading = dynamic_cast<LoadingScreenController*>(LoadingScreenController::Current());
    ASSERT_NE(loading, nullptr);
    const engine::ui::Element* caption = loading->GetElement().Find("Caption");
    const auto* text = caption ? caption->GetComponent<engine::ui::Text>() : nullptr;
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), "This world cannot be read. Its files are kept as they are.");
    driver.Step(60);
    EXPECT_TRUE(LiveWorld()->GetAllChunks().empty()) << "a world was made in its place";
    EXPECT_TRUE(driver.Player() == nullptr || !driver.Player()->IsSpawned());
    ASSERT_TRUE(driver.TapWidget("ExitButton"));
    ASSERT_TRUE(driver.WaitUntil([] { return LiveWorld() == nullptr; }));
    EXPECT_EQ(FolderBytes(folder), before);
}

/// Holds the first column store written after it is set up at one step of its write, as a disk that
/// does not answer would, until let go (or a long while has passed).
class DiskGate {
  public:
    explicit DiskGate(FileWriteStep step) : _step(step) {
        SetFileWriteFault([this](FileWriteStep at, const std::filesystem::path& path) {
            if (at != _step || path.extension() != ".rcs") return false;
            std::unique_lock lock(_lock);
            if (_opened) return false;
            _held = true;
            _changed.wait_for(lock, std::chrono::seconds(900), [this] { return _opened; });
            _opened = true;
            return false;
        });
    }
    ~DiskGate() {
        Open();
        SetFileWriteFault(nullptr);
    }
    bool Held() {
        std::lock_guard lock(_lock);
        return _held && !_opened;
    }
    void Open() {
        std::lock_guard lock(_lock);
        _opened = true;
        _changed.notify_all();
    }

  private:
    FileWriteStep _step;
    std::mutex _lock;
    std::condition_variable _changed;
    bool _held = false;
    bool _opened = false;
};

TEST(PersistencePlayTest, APeriodicSaveOf169ColumnsStallsNeitherAFrameNorStreaming) {
    using Clock = std::chrono::steady_clock;
    PlayDriver driver;
    ServiceLocator::Instance()->GameSettings()->SetRenderDistanceUI(13);
    driver.App().EnterWorld();
    std::vector<Chunk*> marked;
    ASSERT_TRUE(driver.WaitUntil(
        [&] {
            World* world = LiveWorld();
            if (world == nullptr) return false;
            marked.clear();
            for (Chunk* chunk : world->GetAllChunks()) {
                if (chunk->IsBiomeInited()) marked.push_back(chunk);
            }
            return marked.size() >= 169;
        },
        std::chrono::seconds(600)))
        << marked.size() << " columns populated";
    // Streaming settles first, so that the pass is measured on its own and not behind the window's
    // first load.
    int idleFrames = 0;
    ASSERT_TRUE(driver.WaitUntil(
        [&] {
            idleFrames = ThreadProcessor::Instance().GetTaskCount(Priority::High) == 0 ? idleFrames + 1 : 0;
            return idleFrames >= 60;
        },
        std::chrono::seconds(600)));
    // Frames before the pass, for comparison.
    double before = 0;
    for (int i = 0; i < 30; ++i) {
        const auto start = Clock::now();
        driver.Step();
        before = std::max(before, std::chrono::duration<double>(Clock::now() - start).count());
    }
    for (Chunk* chunk : marked) chunk->MarkAsChanged(true);
    // Owed: still marked, or copied by the pass and not yet on disk.
    ChunkSerializer& chunks = ServiceLocator::Instance()->SaveManager()->Chunks();
    auto owed = [&] {
        return static_cast<long>(std::count_if(marked.begin(), marked.end(),
                                               [](Chunk* c) { return c->IsChanged() && !c->IsCached(); })) +
               static_cast<long>(chunks.OwedColumns());
    };
    const auto total = owed();
    std::atomic<double> probeWait{-1};
    Clock::time_point passStart{}, passEnd{};
    bool probing = false;
    std::atomic<long> owedWhenProbed{-1};
    double during = 0;
    // Each look runs a frame until nothing is owed: no pause between them.
    const bool finished = vm::test::WaitFor(
        [&] {
            if (owed() == 0) return true;
            const auto start = Clock::now();
            driver.Step();
            const auto now = Clock::now();
            if (!probing && owed() < total) {
                // The pass has begun: a column creation queued now must not wait for the whole pass.
                passStart = start;
                probing = true;
                ThreadProcessor::Instance().AddTask(
                    [&, queued = Clock::now()] {
                        probeWait = std::chrono::duration<double>(Clock::now() - queued).count();
                        owedWhenProbed = static_cast<long>(owed());
                    },
                    Priority::High);
            }
            // The frame in which the pass began counts too.
            if (probing) during = std::max(during, std::chrono::duration<double>(now - start).count());
            return false;
        },
        std::chrono::seconds(300), std::chrono::microseconds(0));
    passEnd = Clock::now();
    ASSERT_TRUE(finished) << owed() << " columns still owed: the pass did not finish";
    ASSERT_TRUE(driver.WaitUntil([&] { return probeWait.load() >= 0; }));
    const double pass = std::chrono::duration<double>(passEnd - passStart).count();
    std::printf(
        "periodic save of %ld columns: %.3f s on the worker; a creation queued meanwhile waited %.4f s "
        "(%ld columns still owed); longest frame %.4f s during, %.4f s before\n",
        static_cast<long>(total), pass, probeWait.load(), owedWhenProbed.load(), during, before);
    ::testing::Test::RecordProperty("save_pass_seconds", std::to_string(pass));
    ::testing::Test::RecordProperty("creation_wait_seconds", std::to_string(probeWait.load()));
    ::testing::Test::RecordProperty("longest_frame_seconds", std::to_string(during));
    // Streaming goes on between the pass's saves, and no frame waits for the disk. On a slow machine the
    // pass takes seconds and the creation runs while columns are still owed; on a fast one the whole pass
    // may be over within a frame, and then the creation must simply not have waited for it.
    EXPECT_TRUE(owedWhenProbed.load() > 0 || probeWait.load() < 0.05)
        << owedWhenProbed.load() << " columns owed when a creation queued during the pass ran, after "
        << probeWait.load() << " s";

    // Frame times here are mostly drawing, which the software rasteriser makes slow on a busy machine;
    // what shows a wait for the disk is a disk that does not answer. The pass is held at its flush and
    // then at its renames: meanwhile frames go on, and a column creation learns whether its column is
    // stored, which every creation asks first.
    const Chunk2i unsaved(1 << 20, 1 << 20, DimensionType::Upper);
    for (const FileWriteStep step : {FileWriteStep::Flush, FileWriteStep::Rename}) {
        SCOPED_TRACE(step == FileWriteStep::Flush ? "held at the flush" : "held at the renames");
        DiskGate gate(step);
        for (Chunk* chunk : marked) chunk->MarkAsChanged(true);
        ASSERT_TRUE(driver.WaitUntil([&] { return gate.Held(); }, std::chrono::seconds(600)));
        int frames = 0;
        for (; frames < 30 && gate.Held(); ++frames) driver.Step();
        std::atomic<bool> asked{false};
        ThreadProcessor::Instance().AddTask(
            [&] {
                (void)ServiceLocator::Instance()->SaveManager()->IsChunkSaved(unsaved);
                asked = true;
            },
            Priority::High);
        driver.WaitUntil([&] { return asked.load() || !gate.Held(); }, std::chrono::seconds(600));
        const bool askedWhileHeld = asked.load() && gate.Held();
        gate.Open();
        ASSERT_TRUE(driver.WaitUntil([&] { return asked.load() && owed() == 0; }, std::chrono::seconds(600)));
        EXPECT_EQ(frames, 30) << "frames waited for the disk";
        EXPECT_TRUE(askedWhileHeld) << "a column creation waited for the disk";
    }
}

}  // namespace
}  // namespace play
