/*
 * Streams generated land around a spawn point, changes blocks in it and takes pictures by day and
 * by torchlight. WorldView builds the generator, finds the spawn from it and hands both to the
 * streamed land; its Load must succeed before any chunk is looked up. Each test then places
 * blocks, lets frames run, sets the render scene's shared shader values and takes a screenshot.
 * Those values stay as set until changed, so the night half of a test alters only what differs
 * from the day.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "blocks/BlockDatas.h"
#include "blocks/BlockSet.h"
#include "core/threading/ThreadProcessor.h"
#include "engine/platform/Paths.h"
#include "engine/render/Renderer.h"
#include "engine/scene/CameraView.h"
#include "generation/WorldGeneration.h"
#include "meshing/buffers/MeshBuilder.h"
#include "native/SpawnFinder.h"
#include "play/PlayDriver.h"
#include "play/StreamedLand.h"
#include "world/Chunk.h"
#include "world/World.h"
#include "world/render/WorldObjects.h"
#include "world/streaming/GeneratorBase.h"

namespace play {
namespace {

using namespace vm;

/// Generated land of one seed streamed around its spawn, meshed and drawn through the game's renderer.
class WorldView {
  public:
    explicit WorldView(PlayDriver& driver)
        : _generation(MakeGeneration()),
          _land(driver, *_generation),
          spawn(NewWorldSpawnPosition(*_generation)) {}

    /// Streams a window of the given render distance around the spawn and waits until all of it is drawn.
    bool Load(int renderDistance) {
        return _land.Load({spawn.x, spawn.z}, DimensionType::Upper, renderDistance, std::chrono::minutes(2));
    }
    void Settle() { _land.Settle(); }
    void Frame() { _land.Frame(); }
    World& world() { return _land.world(); }

  private:
    // The seed is fixed, so every run asks for the same land. LoadMap is called before the
    // generator is handed out, because the constructor uses it at once for the land and the spawn.
    static std::unique_ptr<gen::WorldGeneration> MakeGeneration() {
        gen::WorldGeneration::Settings settings;
        settings.seed = 20240611;
        settings.assetsFolder = engine::ExecutableDirectory() / "assets";
        auto generation = std::make_unique<gen::WorldGeneration>(settings);
        generation->LoadMap();
        return generation;
    }

    // Members are initialised in declaration order: the land refers to the generator and the spawn
    // is computed from it, so the generator must stay first.
    std::unique_ptr<gen::WorldGeneration> _generation;
    StreamedLand _land;

  public:
    const Vector3i spawn;
};

// Each call adds a new camera object to the stage. The view direction is target minus position, so
// the two points must differ.
engine::CameraView& Eye(PlayDriver& driver, glm::vec3 at, glm::vec3 target) {
    engine::SceneObject& eye = driver.Stage().CreateObject("Eye");
    eye.GetTransform().SetPosition(at);
    eye.GetTransform().SetRotation(engine::LookRotation(target - at));
    engine::CameraView& camera = eye.AddComponent<engine::CameraView>(driver.Engine().GetRenderScene());
    camera.View().SetBackground({0.55f, 0.72f, 0.92f, 1});
    camera.View().SetFieldOfView(60);
    camera.View().SetClipPlanes(0.1f, 400);
    return camera;
}

TEST(WorldPlayTest, GeneratedLandIsDrawnByDayAndByTorchlight) {
    PlayDriver driver;
    // The world alone: the menu's interface is not drawn over it.
    driver.Engine().SetOverlaySource([]() -> const engine::DrawList2D* { return nullptr; });
    WorldView land(driver);
    ASSERT_TRUE(land.Load(7));
    Chunk* centre = land.world().GetChunk(land.spawn.x, land.spawn.z);
    ASSERT_NE(centre, nullptr);
    // A render distance of 7 is the full width of the window in chunks: 7 * 7 = 49.
    EXPECT_EQ(land.world().GetAllChunks().size(), 49u);
    EXPECT_GE(centre->RenderedCount(), 8);
    // Masking with 15 gives a place from 0 to 15 inside the chunk for negative coordinates too: -1
    // becomes 15, where a remainder would give -1.
    const int ground = centre->GetHeight(land.spawn.x & 15, land.spawn.z & 15);
    const glm::vec3 feet(land.spawn.x, ground + 1, land.spawn.z);

    engine::GlobalShaderValues& globals = driver.Engine().GetRenderScene().Globals();
    globals.SetFloat("_GlobalSkyLight", 1.0f);
    globals.fogEnabled = true;
    globals.fogStart = 40;
    // Seven chunks of 16 blocks are 112 across, so the fog closes at 56, half the width of the
    // loaded window.
    globals.fogEnd = 56;
    globals.fogColor = {0.55f, 0.72f, 0.92f, 1};
    Eye(driver, feet + glm::vec3(-14, 12, -14), feet);
    driver.Step(2);
    ASSERT_TRUE(driver.Screenshot("world-day"));
    const auto image = driver.Engine().GetRenderer().ReadScreen();
    ASSERT_TRUE(image);
    // The lower middle of the picture is ground, not sky.
    const engine::Color32 ground_pixel = image->At(image->width / 2, image->height / 3);
    // The background colour comes to about 140, 184, 235 in bytes, which passes all three limits,
    // so a pixel showing bare sky fails here.
    EXPECT_FALSE(ground_pixel.b > 200 && ground_pixel.g > 160 && ground_pixel.r > 120);

    // Night: the sky light counts for little, torches ring the spawn.
    for (int i = 0; i < 8; ++i) {
        // Two rows of four: x offsets -4, -1, 2 and 5, z offsets -3 and 3. They may cross a chunk
        // border, so the chunk is looked up for each torch.
        const int x = land.spawn.x + (i % 4) * 3 - 4;
        const int z = land.spawn.z + (i / 4) * 6 - 3;
        Chunk* chunk = land.world().GetChunk(x, z);
        ASSERT_NE(chunk, nullptr);
        const int y = chunk->GetHeight(x & 15, z & 15) + 1;
        chunk->SetBlock(x & 15, y, z & 15, BlockData(ItemId::Torch, 0, Direction::Up), true);
    }
    for (int i = 0; i < 120; ++i) land.Frame();
    globals.SetFloat("_GlobalSkyLight", 0.15f);
    globals.fogColor = {0.05f, 0.06f, 0.12f, 1};
    driver.Step(2);
    ASSERT_TRUE(driver.Screenshot("world-night-torches"));
}

TEST(WorldPlayTest, EveryBlockKindIsDrawnOnAShelfByDayAndByTorchlight) {
    PlayDriver driver;
    driver.Engine().SetOverlaySource([]() -> const engine::DrawList2D* { return nullptr; });
    WorldView land(driver);
    ASSERT_TRUE(land.Load(5));
    World& world = land.world();

    // One cell of every kind, two apart, twelve a row, on a stone shelf above the land around the spawn.
    std::vector<ItemId> kinds;
    // An id whose block is the very same object as the Void block has no kind of its own and is
    // skipped; addresses are compared, not contents.
    const Block& voidKind = BlockSet::GetBlock(ItemId::Void);
    for (int id = 1; id < 256; ++id) {
        const auto item = static_cast<ItemId>(id);
        if (&BlockSet::GetBlock(item) != &voidKind || item == ItemId::Void) kinds.push_back(item);
    }
    ASSERT_GE(kinds.size(), 100u);
    // Clearing the low four bits rounds down to a chunk border, below zero as well: -5 gives -16,
    // and the shelf then starts at -24.
    const int x0 = (land.spawn.x & ~15) - 8, z0 = (land.spawn.z & ~15) - 8;
    // Rounds up, so a part-filled last row counts: 100 kinds give 111 / 12 = 9 rows.
    const int rows = static_cast<int>(kinds.size() + 11) / 12;
    int top = 0;
    // Covers the shelf with a margin around the kinds, finding its highest ground. It also proves
    // that every chunk exists which the unchecked lookup in put will use.
    for (int x = x0 - 1; x < x0 + 25; ++x) {
        for (int z = z0 - 1; z < z0 + 2 * rows + 1; ++z) {
            Chunk* chunk = world.GetChunk(x, z);
            ASSERT_NE(chunk, nullptr);
            top = std::max(top, chunk->GetHeight(x & 15, z & 15));
        }
    }
    // Two above the highest column, so a top of 70 gives 72; from a top of 119 upwards the limit
    // of 120 holds instead.
    const int shelf = std::min(top + 2, 120);
    auto put = [&](int x, int y, int z, const BlockData& cell) {
        world.GetChunk(x, z)->SetBlock(x & 15, y, z & 15, cell, true);
    };
    for (int x = x0 - 1; x < x0 + 25; ++x) {
        for (int z = z0 - 1; z < z0 + 2 * rows + 1; ++z) put(x, shelf, z, BlockData(ItemId::Stone, 0));
    }
    for (size_t i = 0; i < kinds.size(); ++i)
        put(x0 + 2 * static_cast<int>(i % 12), shelf + 1, z0 + 2 * static_cast<int>(i / 12),
            BlockData(kinds[i], 0));
    land.Settle();

    engine::GlobalShaderValues& globals = driver.Engine().GetRenderScene().Globals();
    globals.SetFloat("_GlobalSkyLight", 1.0f);
    const glm::vec3 middle(x0 + 11, shelf + 1, z0 + rows);
    // The camera moves back as rows are added: nine rows put it 23 blocks behind the middle.
    engine::CameraView& eye = Eye(driver, middle + glm::vec3(0, 16, -rows - 14), middle);
    driver.Step(2);
    ASSERT_TRUE(driver.Screenshot("block-kinds-day"));

    // Night: torches between the rows, far enough apart that their light is seen to fall off.
    for (int x = x0 + 1; x < x0 + 24; x += 8) {
        // Torches stand at odd offsets (1, 9 and 17 along x) and the kinds at even ones, so no
        // kind is overwritten.
        for (int z = z0 + 1; z < z0 + 2 * rows; z += 8) put(x, shelf + 1, z, BlockData(ItemId::Torch, 0));
    }
    land.Settle();
    globals.SetFloat("_GlobalSkyLight", 0.1f);
    eye.View().SetBackground({0.03f, 0.04f, 0.08f, 1});
    driver.Step(2);
    ASSERT_TRUE(driver.Screenshot("block-kinds-torchlight"));
}

}  // namespace
}  // namespace play
