#include "persistence/SaveManager.h"

#include "gameplay/drops/ItemEntitySerializer.h"

#include "core/threading/ThreadProcessor.h"
#include "engine/base/Log.h"
#include "world/Chunk.h"
#include "world/World.h"

namespace vm {

SaveManager::SaveManager(std::filesystem::path worldFolder) : _chunks(std::move(worldFolder)) {}

HeaderRead SaveManager::OpenWorld(const std::string& worldName, std::int64_t newSeed,
                                  const GameData* chosen) {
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

void SaveManager::OnTick(World& world, std::int64_t tick) {
    if (tick <= 0 || tick % kSavePeriodTicks != 0 || _passQueued.exchange(true)) return;
    // The pass runs behind chunk creation on the same worker, so streaming never waits for a save
    // and a frame never waits for the disk.
    ThreadProcessor::Instance().AddTask(
        [this, &world, alive = std::weak_ptr<bool>(_alive)] {
            if (auto a = alive.lock(); !a || !*a) return;
            SaveChangedChunks(world);
            _passQueued.store(false);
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
