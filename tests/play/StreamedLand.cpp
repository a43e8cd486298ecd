/*
 * Drives terrain streaming by hand: Load hands the streamer one view, then it and Settle pump
 * Frame until the workers and mesh builder report idle. Frame advances a single tick counter
 * shared by streamer, world and main-thread queue, so worker results progress only while frames
 * are being run. Construction starts the pool and builder before the streamer; both waits add a
 * test failure when their limit passes.
 */
#include "play/StreamedLand.h"

#include "engine/platform/Paths.h"
#include "play/PlayDriver.h"
#include "support/WaitFor.h"
#include "world/Chunk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace play {

using namespace vm;

StreamedLand::StreamedLand(PlayDriver& driver, gen::WorldGeneration& generation)
    : _driver(driver), _objects(engine::ExecutableDirectory() / "assets" / "textures") {
    _threads.StarPool();
    _builder.Initialize();
    _world.SetGeneration(&generation);
    _world.SetMeshBuilder(&_builder);
    _world.SetRenderer(&driver.Engine().GetRenderScene(), &_objects);
    _streamer.Init();
}

StreamedLand::~StreamedLand() {
    // The builder was constructed on this pool, so it is finalized while the pool still runs.
    _builder.Finalize();
    _threads.AbortPool();
}

bool StreamedLand::Load(Vector2i around, DimensionType dimension, int renderDistance,
                        std::chrono::seconds limit) {
    // Clearing the low four bits rounds down to a multiple of 16, negatives included: 37 becomes
    // 32 and -1 becomes -16.
    StreamingView view{{around.x & ~15, around.z & ~15}, renderDistance, dimension};
    _world.SetRenderDistance(renderDistance);
    _streamer.OnWorldPreGenerationFinished({view});
    // A distance of 5 expects exactly 25 columns; one more or fewer keeps the wait going.
    const std::size_t expected = static_cast<std::size_t>(renderDistance * renderDistance);
    // Frames with nothing to draw take microseconds, and a busy machine slows the workers, not the
    // frames: the bound, against a hang only, is wall time.
    std::size_t loaded = 0;
    const bool drawn = vm::test::WaitFor(
        [&] {
            Frame();
            const std::vector<Chunk*> chunks = _world.GetAllChunks();
            loaded = chunks.size();
            return loaded == expected &&
                   std::all_of(chunks.begin(), chunks.end(),
                               [](const Chunk* c) { return c->RenderedCount() >= Chunk::CHUNKLET_COUNT; }) &&
                   IsIdle();
        },
        limit, std::chrono::microseconds(0));
    if (!drawn)
        ADD_FAILURE() << "the land around " << around.x << " " << around.z << " was never drawn: " << loaded
                      << " columns of " << expected << ", idle " << IsIdle();
    return drawn;
}

bool StreamedLand::IsIdle() const {
    return _streamer.PendingBuilds() == 0 && _threads.AllThreadsIsClear() && _builder.IsIdle();
}

void StreamedLand::Settle() {
    int frame = 0;
    const bool idle = vm::test::WaitFor(
        [&] {
            Frame();
            // Idle counts only from the 32nd frame on, and unlike IsIdle this ignores the
            // streamer's pending builds.
            return ++frame > 31 && _threads.AllThreadsIsClear() && _builder.IsIdle();
        },
        std::chrono::minutes(2), std::chrono::microseconds(0));
    if (!idle) ADD_FAILURE() << "the land's workers never went idle";
    for (frame = 0; frame < 30; ++frame) Frame();
}

void StreamedLand::Frame() {
    ++_tick;
    _streamer.OnTick(_tick);
    _world.OnTick(_tick);
    // Time derives from ticks, 20 to the second: tick 40 passes 2.0, however long frames really
    // take.
    _threads.RunMainThreadQueue(_tick * 0.05);
    _world.OnUpdate();
    _world.OnLateUpdate();
    _driver.Step();
    std::this_thread::yield();
}

int StreamedLand::Ground(int x, int z) {
    Chunk* chunk = _world.GetChunk(x, z);
    return chunk ? chunk->GetHeight(x & 15, z & 15) : 64;
}

}  // namespace play
