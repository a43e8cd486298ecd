#include "persistence/SaveManager.h"

#include "core/threading/ThreadProcessor.h"
#include "world/Chunk.h"
#include "world/World.h"

namespace vm {

SaveManager::SaveManager(std::filesystem::path worldFolder) : _chunks(std::move(worldFolder)) {}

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
    if (tick % kSavePeriodTicks != 0 || _passQueued.exchange(true)) return;
    // The pass runs behind chunk creation on the same worker, so streaming never waits for a save
    // and a frame never waits for the disk.
    ThreadProcessor::Instance().AddTask(
        [this, &world, alive = std::weak_ptr<bool>(_alive)] {
            if (auto a = alive.lock(); !a || !*a) return;
            SaveChangedChunks(world);
            _passQueued.store(false);
        },
        Priority::High);
}

}  // namespace vm
