#include "persistence/SaveManager.h"

#include "core/config/Constants.h"
#include "core/config/DebugPerf.h"
#include "core/services/LoadingScreen.h"
#include "core/services/NetworkRole.h"
#include "core/services/Texts.h"
#include "core/threading/ThreadProcessor.h"
#include "engine/base/Log.h"
#include "gameplay/drops/ItemEntitySerializer.h"
#include "gameplay/items/DataMapper.h"
#include "gameplay/items/ItemSerializer.h"
#include "generation/worldmap/WorldMapFile.h"
#include "persistence/PathHelper.h"
#include "persistence/world/PlayerSerializer.h"
#include "players/IPlayer.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <fmt/format.h>

#include <chrono>
#include <ctime>
#include <stdexcept>

namespace vm {

/// One periodic pass: the columns it visits, when it was asked for, and the tick it stamps; then the
/// header as it stood when the pass was asked for, numbered like every header copy.
struct SaveManager::Pass {
    std::vector<Chunk*> chunks;
    std::int64_t tick = 0;
    GameData game;
    std::uint64_t headerCopy = 0;
    std::uint64_t columnsBefore = 0;  // snapshots below this were taken before the pass was asked for
    bool showLoadingScreen = false;
    // Run on the main thread once the pass is over, its own and those of a pass it took the place of.
    std::vector<std::function<void()>> completions;
};

SaveManager::SaveManager() = default;

SaveManager::SaveManager(std::filesystem::path worldFolder) {
    BindWorld(std::move(worldFolder));
}

void SaveManager::BindWorld(std::filesystem::path worldFolder) {
    if (_chunkSerializer) throw std::logic_error("SaveManager: a world is already bound");
    _chunkSerializer.emplace(std::move(worldFolder));
}

const std::filesystem::path& SaveManager::WorldFolder() const {
    static const std::filesystem::path kNone;
    return _chunkSerializer ? _chunkSerializer->WorldFolder() : kNone;
}

SaveManager::~SaveManager() {
    *_alive = false;
    StopSaving();
}

void SaveManager::StopSaving() {
    {
        std::lock_guard lock(_saverLock);
        _stopSaver = true;
        _pending.reset();
    }
    _saverWake.notify_all();
    if (_saver.joinable()) _saver.join();
}

HeaderRead SaveManager::OpenWorld(const std::string& worldName, std::int64_t newSeed,
                                  const GameData* chosen) {
    if (!_chunkSerializer) throw std::logic_error("SaveManager: no world is bound to open");
    // A write cut short by a crash leaves its temporary file; the files it was to replace are whole.
    if (const int removed = RemoveInterruptedWrites(WorldFolder()); removed > 0)
        engine::LogInfo("SaveManager: removed {} files of writes cut short", removed);
    HeaderRead read = DeserializeWorld(worldName);
    if (read.status != HeaderRead::Status::Missing) return read;
    if (chosen) _game = *chosen;
    WorldData& world = _game.WorldData;
    world.WorldName = worldName;
    world.DataVersion = ChunkSerializer::kDataVersion;
    if (!chosen) {
        world.RandomSeed = newSeed;
        world.BiomeMapVersion = Constants::BiomeMapVersion;
    }
    world.Time = kNewWorldTime;
    world.IsNew = true;
    if (FileWriteResult written = SerializeWorld(std::nullopt); !written)
        engine::LogError("SaveManager: the new world's header could not be written: {}", written.error);
    return read;
}

FileWriteResult SaveManager::WriteHeader(const GameData& game, std::optional<std::int64_t> liveTick,
                                         std::uint64_t copy) {
    if (!_chunkSerializer) return {"SaveManager: no world is bound"};
    std::lock_guard lock(_headerLock);
    if (copy < _headerWritten) return {};
    FileWriteResult written = _worldSerializer.Serialize(WorldFolder(), game, liveTick);
    if (written) _headerWritten = copy;
    Note(SaveTrouble::Writes::Header, written);
    return written;
}

void SaveManager::Note(SaveTrouble::Writes writes, const FileWriteResult& result) {
    if (!_trouble.Report(writes, result)) return;
    if (const SaveTrouble::State now = _trouble.Now())
        engine::LogError("SaveManager: the world is not being saved: {}", now.detail);
    else
        engine::LogInfo("SaveManager: the world is being saved again");
}

int SaveManager::NotePass(const std::vector<FileWriteResult>& results, int failedToEncode) {
    int failed = failedToEncode;
    const FileWriteResult* first = nullptr;
    for (const FileWriteResult& result : results) {
        if (result) continue;
        if (first == nullptr) first = &result;
        ++failed;
    }
    if (first != nullptr) {
        engine::LogError("SaveManager: {} of {} columns could not be saved: {}", failed,
                         results.size() + static_cast<std::size_t>(failedToEncode), first->error);
        Note(SaveTrouble::Writes::Columns, *first);
    } else if (const std::size_t owed = _chunkSerializer->FailedColumns(); owed > 0) {
        engine::LogError("SaveManager: {} columns are still not saved", owed);
    } else {
        // Columns that could not be encoded are not a disk's trouble; every write owed is on disk.
        Note(SaveTrouble::Writes::Columns, {});
    }
    return failed;
}

bool SaveManager::SerializeChunk(Chunk& chunk, std::int64_t tick, const std::function<void()>& onComplete) {
    const FileWriteResult written = _chunkSerializer->Serialize(chunk, tick);
    // Only a failure is told here: one column on disk does not mean the others the passes owe are.
    if (!written) {
        Note(SaveTrouble::Writes::Columns, written);
        return false;
    }
    if (onComplete) onComplete();
    return true;
}

void SaveManager::SaveIfChanged(Chunk& chunk, std::int64_t tick) {
    if (chunk.IsCached() || !chunk.IsBiomeInited() || !chunk.TakeChanged()) return;
    if (!SerializeChunk(chunk, tick)) chunk.MarkAsChanged(true);
}

void SaveManager::OweAgain(Chunk& chunk, const EncodedColumn& column) {
    if (!chunk.IsCached() && chunk.Generation() == column.generation && chunk.WorldPos() == column.pos)
        chunk.MarkAsChanged(true);
}

int SaveManager::SaveChangedChunks(World& world) {
    const std::int64_t tick = world.GameTick();
    std::vector<Chunk*> sources;
    std::vector<EncodedColumn> columns;
    int failed = 0;
    for (Chunk* chunk : world.GetAllChunks()) {
        if (chunk->IsCached() || !chunk->IsBiomeInited() || !chunk->TakeChanged()) continue;
        std::string error;
        std::optional<EncodedColumn> column = _chunkSerializer->Encode(*chunk, tick, &error);
        if (column) {
            sources.push_back(chunk);
            columns.push_back(std::move(*column));
        } else if (!error.empty()) {
            chunk->MarkAsChanged(true);
            ++failed;
        }
    }
    (void)_chunkSerializer->RetryOwed();
    const std::vector<FileWriteResult> results = _chunkSerializer->CommitAll(columns);
    for (std::size_t i = 0; i < results.size(); ++i) {
        if (!results[i]) OweAgain(*sources[i], columns[i]);
    }
    return NotePass(results, failed);
}

void SaveManager::SendChunk(const Chunk2i& pos, const std::string& playerId) {
    if (!NetworkRole().IsServer()) return;
    // The column is stored before it is asked for, and reading it back takes moments: the read goes ahead
    // of the work waiting on the worker. Behind it, it would wait for every population queued since,
    // which take seconds each on a busy host: a joining player would get no column for as long as the
    // whole window takes, and give up on a host that is only slow.
    ThreadProcessor::Instance().AddUrgentTask(
        [this, pos, playerId, alive = std::weak_ptr<bool>(_alive)] {
            if (auto a = alive.lock(); !a || !*a) return;
            _chunkSerializer->SendChunk(pos, playerId);
        },
        Priority::High);
}

void SaveManager::SendChunk(const Chunk2i& pos, const IPlayer* player) {
    SendChunk(pos, player != nullptr ? player->PlayerId() : std::string());
}

void SaveManager::UnloadRegions(Vector2i playerChunkPosition) {
    ThreadProcessor::Instance().AddTask(
        [this, playerChunkPosition, alive = std::weak_ptr<bool>(_alive)] {
            if (auto a = alive.lock(); !a || !*a) return;
            _chunkSerializer->UnloadRegions(playerChunkPosition);
        },
        Priority::Low);
}

void SaveManager::SerializeWorld(GameData& game, std::function<void()> callback, bool onMainThread) {
    // The write's outcome travels to the completion callback: a failure must not throw on the main
    // thread, whose queue catches nothing.
    auto written = std::make_shared<bool>(false);
    ThreadProcessor::Instance().AddTask(
        [this, &game, written, alive = std::weak_ptr<bool>(_alive)] {
            if (auto a = alive.lock(); !a || !*a) return;
            *written = static_cast<bool>(WriteHeader(game, std::nullopt, _headerCopies.fetch_add(1) + 1));
        },
        [written, callback = std::move(callback)] {
            if (*written && callback) callback();
        },
        onMainThread ? Priority::MainThread : Priority::Medium);
}

FileWriteResult SaveManager::SerializeWorld(const GameData& game) {
    const auto folder = PathHelper::WorldPath(game.WorldData.WorldName, game.WorldData.WorldId, false);
    return WorldSerializer().Serialize(folder, game, std::nullopt);
}

void SaveManager::DeserializeWorld(const std::string& worldName, int worldId, GameData& data,
                                   const std::function<void()>& callback) {
    const HeaderRead read =
        WorldSerializer().Deserialize(PathHelper::WorldPath(worldName, worldId, false), worldName, data);
    if (read.status != HeaderRead::Status::Read)
        throw DataError(read.error.empty() ? "no header" : read.error);
    callback();
}

void SaveManager::RebuildRegions() {
    ThreadProcessor::Instance().AddTask(
        [] {
            // Each column written advances the loading screen by one, on the main thread.
            ChunkSerializer::RebuildRegions(PathHelper::SavePath(), [] {
                ThreadProcessor::Instance().AddTask(
                    [] {
                        if (ILoadingScreen* loading = CurrentLoadingScreen()) loading->OnAmountChanged(1, {});
                    },
                    Priority::MainThread);
            });
        },
        Priority::High);
}

int SaveManager::GetWorldsCount() {
    return ChunkSerializer::GetWorldsCount(PathHelper::SavePath());
}

void SaveManager::SaverLoop() {
    for (;;) {
        std::unique_ptr<Pass> pass;
        {
            std::unique_lock lock(_saverLock);
            _saverWake.wait(lock, [&] { return _stopSaver || _pending; });
            if (_stopSaver) return;
            pass = std::move(_pending);
        }
        try {
            RunPass(*pass);
        } catch (const std::exception& error) {
            engine::LogError("SaveManager: a periodic save failed: {}", error.what());
        }
        _passQueued.store(false);
        for (std::function<void()>& done : pass->completions)
            ThreadProcessor::Instance().AddTask(std::move(done), Priority::MainThread);
    }
}

void SaveManager::RunPass(Pass& pass) {
    const auto start = std::chrono::steady_clock::now();
    const bool counted = pass.showLoadingScreen && !pass.chunks.empty();
    if (counted) {
        ThreadProcessor::Instance().AddTask(
            [max = static_cast<int>(pass.chunks.size()) + 1] {
                if (ILoadingScreen* loading = CurrentLoadingScreen())
                    loading->Show(max, UiText("LoadingSave"), ExitButton::Off, FirstWorldTip::Off);
            },
            Priority::MainThread);
    }
    std::vector<Chunk*> sources;
    std::vector<EncodedColumn> columns;
    for (Chunk* chunk : pass.chunks) {
        if (counted) {
            ThreadProcessor::Instance().AddTask(
                [] {
                    if (ILoadingScreen* loading = CurrentLoadingScreen()) loading->OnAmountChanged(1, {});
                },
                Priority::MainThread);
        }
        if (chunk->IsCached() || !chunk->IsBiomeInited() || !chunk->TakeChanged()) continue;
        std::string error;
        if (std::optional<EncodedColumn> column = _chunkSerializer->Encode(*chunk, pass.tick, &error)) {
            sources.push_back(chunk);
            columns.push_back(std::move(*column));
        } else if (!error.empty()) {
            chunk->MarkAsChanged(true);
        }
    }
    if (!columns.empty()) {
        engine::LogInfo("SaveManager: {} columns encoded in {:.3f} s", columns.size(),
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    (void)_chunkSerializer->RetryOwed();
    const std::vector<FileWriteResult> results = _chunkSerializer->CommitAll(columns);
    for (std::size_t i = 0; i < results.size(); ++i) {
        if (!results[i]) OweAgain(*sources[i], columns[i]);
    }
    // Told once a pass, whatever failed.
    if (NotePass(results, 0) > 0) {
        // The stored header stays with the land it was saved with: a header ahead of its columns would
        // put the player where the stored land is still solid, or hold dug blocks the land still shows.
        engine::LogError("SaveManager: the header waits for the columns that could not be saved");
        return;
    }
    if (!ColumnsOnDiskBefore(pass.columnsBefore)) return;
    // Only now that every column of the pass is on disk. A failure is logged; the next pass retries.
    (void)WriteHeader(pass.game, pass.tick, pass.headerCopy);
}

bool SaveManager::ColumnsOnDiskBefore(std::uint64_t sequence) {
    // Columns saved on their own (a column leaving the window) may still be on their way to the disk on
    // another thread, which takes moments; one whose write failed is owed until a later save writes it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    bool failed = false;
    while (!_chunkSerializer->WrittenBefore(sequence, &failed) && !failed &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (_chunkSerializer->WrittenBefore(sequence)) return true;
    engine::LogError("SaveManager: columns saved before are not on disk; the header waits for them");
    return false;
}

SaveManager::LeavingSave SaveManager::SaveOnLeaving(World& world) {
    LeavingSave save;
    if (!_chunkSerializer) return save;
    save.unsavedColumns = SaveChangedChunks(world);
    if (save.unsavedColumns == 0) save.unsavedColumns = static_cast<int>(_chunkSerializer->FailedColumns());
    // As after a pass: a column whose write failed, or is still under way, keeps the header back; one
    // that could not be encoded at all (it is logged) never reaches the disk and holds nothing back.
    if (!ColumnsOnDiskBefore(_chunkSerializer->NextSequence())) return save;
    // A failure is logged by the writer; the previous header stays whole.
    save.headerSaved = static_cast<bool>(SerializeWorld(world.GameTick()));
    return save;
}

void SaveManager::SavePeriodically(World& world, std::int64_t tick) {
    _game.WorldData.IsNew = false;  // it has been played: its first save ends its first generation
    if (_passQueued.exchange(true)) return;
    QueuePass(world, tick);
}

void SaveManager::SaveNow(World& world, std::int64_t tick, std::function<void()> onComplete,
                          bool showLoadingScreen) {
    // A pass already running took its copies before now: this one follows it.
    _passQueued.store(true);
    QueuePass(world, tick, std::move(onComplete), showLoadingScreen);
}

void SaveManager::QueuePass(World& world, std::int64_t tick, std::function<void()> onComplete,
                            bool showLoadingScreen) {
    if (!_chunkSerializer) return;
    {
        std::lock_guard lock(_saverLock);
        if (_stopSaver) return;
        auto pass = std::make_unique<Pass>();
        pass->chunks = world.GetAllChunks();
        pass->tick = tick;
        pass->game = _game;
        pass->headerCopy = _headerCopies.fetch_add(1) + 1;
        pass->columnsBefore = _chunkSerializer->NextSequence();
        pass->showLoadingScreen = showLoadingScreen;
        // The pass this one replaces never runs: whoever waits for it waits for this one.
        if (_pending) {
            pass->completions = std::move(_pending->completions);
            pass->showLoadingScreen |= _pending->showLoadingScreen;
        }
        if (onComplete) pass->completions.push_back(std::move(onComplete));
        _pending = std::move(pass);
        if (!_saver.joinable()) _saver = std::thread([this] { SaverLoop(); });
    }
    _saverWake.notify_all();
}

gen::LoadedWorldMap SaveManager::DeserializeSphericalWorld(const gen::WorldMapSource& source, int64_t seed) {
    return gen::ReadWorldMap(source, seed);
}

void SaveManager::SerializeSphericalWorld(const gen::WorldMapSource& source, gen::TileGrid& tiles,
                                          int32_t dataVersion) {
    gen::KeepGeneratedMap(source, tiles, dataVersion);
}

nbt::Tag SaveManager::SerializePlayer(const PlayerData& data) {
    return _playerSerializer.Serialize(data);
}

PlayerData SaveManager::DeserializePlayer(const nbt::Tag& compound, bool multiplayer,
                                          const std::string& localId) {
    return _playerSerializer.Deserialize(compound, multiplayer, localId);
}

nbt::Tag SaveManager::SerializeItem(const Item& stack) {
    return _itemSerializer.Serialize(stack);
}

nbt::Tag SaveManager::SerializeItem(const ItemData& data) {
    // A record the catalogue cannot make again (a damaged or foreign one) is kept as the empty record.
    if (ItemPtr item = DataMapper::Convert(data)) return SerializeItem(*item);
    return SerializeItem(Item(-1, ItemId::Void, 0));
}

std::shared_ptr<Item> SaveManager::DeserializeItem(const nbt::Tag& compound) {
    return _itemSerializer.Deserialize(compound);
}

nbt::Tag SaveManager::SerializeEnchantmentTable(const EnchantmentTable& table) {
    return _enchantmentTableSerializer.Serialize(table);
}

std::shared_ptr<EnchantmentTable> SaveManager::DeserializeEnchantmentTable(const nbt::Tag& compound,
                                                                           TileEntityManager& tiles) {
    return _enchantmentTableSerializer.Deserialize(compound, tiles);
}

nbt::Tag SaveManager::SerializeEnchantmentTableRecords(const EnchantmentTableRecords& records) {
    return _enchantmentTableSerializer.Serialize(records);
}

EnchantmentTableRecords SaveManager::DeserializeEnchantmentTableRecords(const nbt::Tag& compound) {
    return _enchantmentTableSerializer.DeserializeEnchantmentTableRecords(compound);
}

nbt::Tag SaveManager::SerializeItemEntity(const DropableItem& item) {
    std::lock_guard hold(_itemEntitySerializer.lock);
    return _itemEntitySerializer.codec.Serialize(item);
}

std::shared_ptr<DropableItem> SaveManager::DeserializeItemEntity(const nbt::Tag& compound) {
    return ItemEntitySerializer::Deserialize(compound);
}

}  // namespace vm
