#include "persistence/SaveManager.h"

#include "core/log/LogUtility.h"
#include "core/threading/ThreadProcessor.h"
#include "engine/base/Log.h"
#include "gameplay/drops/ItemEntitySerializer.h"
#include "net/INetworkBehaviour.h"
#include "net/NetworkServiceLocator.h"
#include "players/IPlayer.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <fmt/format.h>

#include <chrono>

namespace vm {

SaveManager::SaveManager(std::filesystem::path worldFolder) : _chunks(std::move(worldFolder)) {}

HeaderRead SaveManager::OpenWorld(const std::string& worldName, std::int64_t newSeed,
                                  const GameData* chosen) {
    // A write cut short by a crash leaves its temporary file; the files it was to replace are whole.
    if (const int removed = RemoveInterruptedWrites(WorldFolder()); removed > 0)
        engine::LogInfo("SaveManager: removed {} files of writes cut short", removed);
    HeaderRead read = _header.Deserialize(WorldFolder(), worldName, _game);
    if (read.status != HeaderRead::Status::Missing) return read;
    if (chosen) _game = *chosen;
    WorldData& world = _game.WorldData;
    world.WorldName = worldName;
    world.DataVersion = ChunkSerializer::kDataVersion;
    if (!chosen) world.RandomSeed = newSeed;
    world.Time = kNewWorldTime;
    world.IsNew = true;
    if (FileWriteResult written = SaveHeader(std::nullopt); !written)
        engine::LogError("SaveManager: the new world's header could not be written: {}", written.error);
    return read;
}

bool SaveManager::SerializeChunk(Chunk& chunk, std::int64_t tick) {
    return static_cast<bool>(_chunks.Serialize(chunk, tick));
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
        std::optional<EncodedColumn> column = _chunks.Encode(*chunk, tick, &error);
        if (column) {
            sources.push_back(chunk);
            columns.push_back(std::move(*column));
        } else if (!error.empty()) {
            chunk->MarkAsChanged(true);
            ++failed;
        }
    }
    (void)_chunks.RetryOwed();
    const std::vector<FileWriteResult> results = _chunks.CommitAll(columns);
    for (std::size_t i = 0; i < results.size(); ++i) {
        if (results[i]) continue;
        OweAgain(*sources[i], columns[i]);
        ++failed;
    }
    return failed;
}

void SaveManager::SendChunk(const Chunk2i& pos, std::optional<std::string> playerId, int worldSize) {
    if (!NetworkServiceLocator::I().IsServer()) return;
    ThreadProcessor::Instance().AddTask(
        [this, pos, playerId = std::move(playerId), worldSize, alive = std::weak_ptr<bool>(_alive)] {
            if (auto a = alive.lock(); !a || !*a) return;
            auto stored = _chunks.StoredBytes(pos);
            if (!stored) return;  // not saved yet, or kept only in an older form
            engine::LogInfo("original RCS size = {}", stored->size());
            auto bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(*stored));
            ThreadProcessor::Instance().AddTask(
                [pos, playerId, worldSize, bytes] {
                    auto& players = NetworkServiceLocator::I().GetPlayerManager();
                    auto send = [&](INetworkBehaviour& to, std::string_view line) {
                        to.SendChunk(pos, bytes);
                        LogUtility::Instance().Log(
                            "Send chunk", fmt::format("Pos {}, Size {}", pos.ToString(), bytes->size()));
                        engine::LogInfo("{} {}, Length {}", line, pos.ToString(), bytes->size());
                    };
                    if (playerId) {
                        const NetPlayer* record = players.GetNetPlayer(*playerId);
                        if (record != nullptr && record->NetworkPlayer != nullptr)
                            send(*record->NetworkPlayer, "Send chunk single");
                        return;
                    }
                    for (const NetPlayer& record : players.GetNetPlayers()) {
                        if (record.NetworkPlayer == nullptr || !record.Player) continue;
                        const Vector3i at = record.Player->CurrentPosWorld();
                        const Vector2i centre(at.x & ~15, at.z & ~15);
                        if (PlayerManager::IsInWindow(centre, worldSize, pos.Pos))
                            send(*record.NetworkPlayer, "Send chunk");
                    }
                },
                Priority::MainThread);
        },
        Priority::High);
}

void SaveManager::UnloadRegions(Vector2i position) {
    ThreadProcessor::Instance().AddTask(
        [this, position, alive = std::weak_ptr<bool>(_alive)] {
            if (auto a = alive.lock(); !a || !*a) return;
            _chunks.UnloadRegions(position);
        },
        Priority::Low);
}

/// One periodic pass: the columns it visits and what it has encoded so far.
struct SaveManager::Pass {
    std::vector<Chunk*> chunks;
    std::size_t next = 0;
    std::vector<Chunk*> sources;
    std::vector<EncodedColumn> columns;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    double encoding = 0;  // seconds spent copying and encoding, of the time since start
};

void SaveManager::SavePassStep(World& world, std::shared_ptr<Pass> pass) {
    const std::int64_t tick = world.GameTick();
    while (pass->next < pass->chunks.size()) {
        Chunk& chunk = *pass->chunks[pass->next++];
        if (chunk.IsCached() || !chunk.IsBiomeInited() || !chunk.TakeChanged()) continue;
        std::string error;
        const auto started = std::chrono::steady_clock::now();
        std::optional<EncodedColumn> column = _chunks.Encode(chunk, tick, &error);
        pass->encoding += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        if (column) {
            pass->sources.push_back(&chunk);
            pass->columns.push_back(std::move(*column));
        } else if (!error.empty()) {
            chunk.MarkAsChanged(true);
        }
        break;
    }
    const bool encoded = pass->next >= pass->chunks.size();
    // Each step is one quick encoding, so column creation queued on this worker meanwhile waits for
    // one at most; the writing of all of them, with its single flush, is the last step. It stays on
    // this worker: the others queue column generation and lighting, behind which a save would wait
    // for longer than its period.
    ThreadProcessor::Instance().AddTask(
        [this, &world, pass = std::move(pass), encoded, alive = std::weak_ptr<bool>(_alive)]() mutable {
            if (auto a = alive.lock(); !a || !*a) return;
            if (encoded) {
                WritePass(*pass);
            } else {
                SavePassStep(world, std::move(pass));
            }
        },
        Priority::High);
}

void SaveManager::WritePass(Pass& pass) {
    if (!pass.columns.empty()) {
        engine::LogInfo("SaveManager: {} columns encoded in {:.3f} s of work over {:.3f} s",
                        pass.columns.size(), pass.encoding,
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - pass.start).count());
    }
    (void)_chunks.RetryOwed();
    const std::vector<FileWriteResult> results = _chunks.CommitAll(pass.columns);
    int failed = 0;
    for (std::size_t i = 0; i < results.size(); ++i) {
        if (results[i]) continue;
        OweAgain(*pass.sources[i], pass.columns[i]);
        ++failed;
    }
    if (failed > 0)
        engine::LogError("SaveManager: {} of {} columns could not be saved", failed, results.size());
    _passQueued.store(false);
}

void SaveManager::OnTick(World& world, std::int64_t tick) {
    if (tick <= 0 || tick % kSavePeriodTicks != 0 || _passQueued.exchange(true)) return;
    // The pass encodes on the worker of chunk creation, one column per task, so a creation queued
    // during the pass waits for one encoding at most, and a frame never waits for the disk.
    ThreadProcessor::Instance().AddTask(
        [this, &world, alive = std::weak_ptr<bool>(_alive)] {
            if (auto a = alive.lock(); !a || !*a) return;
            auto pass = std::make_shared<Pass>();
            pass->chunks = world.GetAllChunks();
            SavePassStep(world, std::move(pass));
        },
        Priority::High);
    ThreadProcessor::Instance().AddTask(
        [this, game = _game, tick, alive = std::weak_ptr<bool>(_alive)] {
            if (auto a = alive.lock(); !a || !*a) return;
            (void)_header.Serialize(WorldFolder(), game, tick);  // a failure is logged; the next pass retries
        },
        Priority::Medium);
}

nbt::Tag SaveManager::SerializeItemEntity(const DropableItem& item) {
    return ItemEntitySerializer::Serialize(item);
}

std::shared_ptr<DropableItem> SaveManager::DeserializeItemEntity(const nbt::Tag& compound) {
    return ItemEntitySerializer::Deserialize(compound);
}

}  // namespace vm
