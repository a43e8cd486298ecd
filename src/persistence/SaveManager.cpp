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

int SaveManager::SaveChangedChunks(World& world) {
    int failed = 0;
    const std::int64_t tick = world.GameTick();
    for (Chunk* chunk : world.GetAllChunks()) {
        if (chunk->IsCached() || !chunk->IsBiomeInited() || !chunk->TakeChanged()) continue;
        if (!SerializeChunk(*chunk, tick)) {
            chunk->MarkAsChanged(true);
            ++failed;
        }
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

void SaveManager::SavePassStep(World& world, std::shared_ptr<const std::vector<Chunk*>> chunks,
                               std::size_t next) {
    const std::int64_t tick = world.GameTick();
    while (next < chunks->size()) {
        Chunk& chunk = *(*chunks)[next++];
        if (chunk.IsCached() || !chunk.IsBiomeInited() || !chunk.IsChanged()) continue;
        SaveIfChanged(chunk, tick);
        break;
    }
    if (next >= chunks->size()) {
        _passQueued.store(false);
        return;
    }
    ThreadProcessor::Instance().AddTask(
        [this, &world, chunks = std::move(chunks), next, alive = std::weak_ptr<bool>(_alive)]() mutable {
            if (auto a = alive.lock(); !a || !*a) return;
            SavePassStep(world, std::move(chunks), next);
        },
        Priority::High);
}

void SaveManager::OnTick(World& world, std::int64_t tick) {
    if (tick <= 0 || tick % kSavePeriodTicks != 0 || _passQueued.exchange(true)) return;
    // The pass runs on the worker of chunk creation, one column per task, so a creation queued during
    // the pass waits for one save at most, and a frame never waits for the disk.
    ThreadProcessor::Instance().AddTask(
        [this, &world, alive = std::weak_ptr<bool>(_alive)] {
            if (auto a = alive.lock(); !a || !*a) return;
            SavePassStep(world, std::make_shared<const std::vector<Chunk*>>(world.GetAllChunks()), 0);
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
