#pragma once

#include "core/io/FileWrite.h"
#include "core/math/Chunk2i.h"
#include "persistence/chunks/ChunkSerializer.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace vm {

class Chunk;
class World;

/// The one entry through which the game saves and loads a world's chunks, and the schedule of the
/// periodic save. Owned by the service registry for the life of one world scene. Chunk saves and
/// loads run on the calling thread (the workers); `OnTick` runs on the main thread and queues the
/// periodic pass on the "hi" worker.
class SaveManager {
  public:
    /// Ticks between two periodic saves of the changed chunks (20 ticks a second).
    static constexpr std::int64_t kSavePeriodTicks = 200;

    explicit SaveManager(std::filesystem::path worldFolder);
    ~SaveManager() { *_alive = false; }
    SaveManager(const SaveManager&) = delete;
    SaveManager& operator=(const SaveManager&) = delete;

    ChunkSerializer& Chunks() { return _chunks; }

    bool IsChunkSaved(const Chunk2i& pos) const { return _chunks.IsChunkSaved(pos); }
    /// Writes a chunk now; false (logged) when the write failed.
    bool SerializeChunk(Chunk& chunk, std::int64_t tick);
    bool DeserializeChunk(Chunk& chunk, const std::vector<std::uint8_t>* received = nullptr) {
        return _chunks.Deserialize(chunk, received);
    }

    /// Saves a chunk whose change flag is set and which is populated. The flag is cleared before the
    /// cells are copied, so an edit during the save marks it again, and set again when the write fails
    /// so the next pass retries. Any thread.
    void SaveIfChanged(Chunk& chunk, std::int64_t tick);
    /// Saves every changed chunk of the world; returns how many writes failed. Any thread.
    int SaveChangedChunks(World& world);

    /// Main thread, every tick: every kSavePeriodTicks queues one periodic pass, never two at once.
    void OnTick(World& world, std::int64_t tick);

  private:
    ChunkSerializer _chunks;
    std::atomic<bool> _passQueued{false};
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace vm
