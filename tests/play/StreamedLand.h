#pragma once

#include "core/math/Vector2i.h"
#include "core/threading/ThreadProcessor.h"
#include "core/types/DimensionType.h"
#include "meshing/buffers/MeshBuilder.h"
#include "world/World.h"
#include "world/render/WorldObjects.h"
#include "world/streaming/GeneratorBase.h"

#include <chrono>
#include <cstdint>

namespace vm::gen {
class WorldGeneration;
}

namespace play {

class PlayDriver;

/// Generated land of one seed streamed around a column, lit, meshed and drawn through the game's
/// renderer, without the rest of the game: the workers, the streamer and the world of a test that
/// looks at terrain. The generation outlives it. Main thread.
class StreamedLand {
  public:
    StreamedLand(PlayDriver& driver, vm::gen::WorldGeneration& generation);
    ~StreamedLand();
    StreamedLand(const StreamedLand&) = delete;
    StreamedLand& operator=(const StreamedLand&) = delete;

    /// Streams the square window of the render distance around the column and runs frames until every
    /// chunklet of it has been drawn and the workers have nothing left to do; false (and a failure
    /// added) if that does not happen within the limit of wall time.
    bool Load(vm::Vector2i around, vm::DimensionType dimension, int renderDistance = 5,
              std::chrono::seconds limit = std::chrono::minutes(3));
    /// Runs frames until every edit so far is lit, meshed and drawn.
    void Settle();
    /// One tick and one frame of the streamer, the world and the main-thread queue, then a drawn frame.
    void Frame();

    vm::World& world() { return _world; }
    /// The height of the land at a column; 64 where it is not loaded.
    int Ground(int x, int z);

  private:
    bool IsIdle() const;

    PlayDriver& _driver;
    vm::ThreadProcessor _threads;
    vm::WorldObjects _objects;
    vm::World _world{_threads};
    vm::MeshBuilder _builder{_threads};
    vm::GeneratorClientLocal _streamer{_world, _threads};
    std::int64_t _tick = 0;
};

}  // namespace play
