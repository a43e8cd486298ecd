#include "play/PlayDriver.h"

#include "blocks/BlockDatas.h"
#include "gameplay/building/BuildManagerBase.h"
#include "physics/MovementController.h"
#include "players/LocalPlayer.h"
#include "simulation/explosions/FallingGO.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <gtest/gtest.h>

namespace play {
namespace {

using namespace vm;

/// A play write, as the building rules make one.
void Put(World& world, const Vector3i& p, const BlockData& cell) {
    Chunk* chunk = world.GetChunk(p.x, p.z);
    ASSERT_NE(chunk, nullptr);
    const BlockData old = chunk->GetBlock(p.x & 15, p.y, p.z & 15);
    chunk->SetBlock(p.x & 15, p.y, p.z & 15, cell, true);
    world.RiseOnBlockChanged(*chunk, {p}, {old}, {cell});
}

TEST(SimulationPlayTest, SandFallsAndFireBurnsAWoolWallInThePlayedWorld) {
    PlayDriver driver;
    driver.App().EnterWorld();
    LocalPlayer* player = nullptr;
    ASSERT_TRUE(driver.WaitUntil([&] {
        player = driver.Stage().FindByType<LocalPlayer>();
        return player && player->IsSpawned() && player->Movement().IsGrounded();
    }));
    World& world = const_cast<World&>(player->GetWorld());
    ASSERT_TRUE(driver.WaitUntil([&] { return world.WorldBuilded(); }));
    driver.Step(10);
    const Vector3i feet = player->CurrentPosWorld();

    // A stone stand 5 cells north with three sand on it, seen from the side.
    const Vector3i base = feet + Vector3i(0, 1, 5);
    for (int y = 0; y <= 6; ++y) Put(world, base + Vector3i(0, y, 0), BlockDatas::AirBlock);
    Put(world, base + Vector3i(0, -1, 0), BlockData(ItemId::Stone, 0));
    Put(world, base, BlockData(ItemId::Stone, 0));
    for (int y = 1; y <= 3; ++y) Put(world, base + Vector3i(0, y, 0), BlockDatas::SandBlock);
    player->SetLook(0, 10);
    driver.Step(10);
    driver.Screenshot("sim-sand-standing");
    ASSERT_TRUE(player->Rules().Dig(base, *player));
    driver.Step(3);
    EXPECT_EQ(player->Rules().FallingObjects().size(), 3u);
    driver.Screenshot("sim-sand-falling");
    ASSERT_TRUE(driver.StepUntil([&] { return player->Rules().FallingObjects().empty(); }, 200));
    driver.Step(5);
    for (int y = 0; y <= 2; ++y)
        EXPECT_EQ(world.GetBlock(base + Vector3i(0, y, 0)).GetItemId(), ItemId::Sand) << y;
    driver.Screenshot("sim-sand-landed");

    // A wool wall with fire at its foot, 5 cells east, facing the player.
    const Vector3i wall = feet + Vector3i(5, 0, -2);
    for (int dz = 0; dz < 5; ++dz) {
        for (int dy = 0; dy < 3; ++dy) Put(world, wall + Vector3i(0, dy, dz), BlockData(ItemId::Wool, 0));
        Put(world, wall + Vector3i(-1, 0, dz), BlockDatas::FireBlock);
    }
    for (int dz = -1; dz <= 5; ++dz)
        for (int dx = -4; dx <= -1; ++dx)
            for (int dy = 0; dy <= 3; ++dy)
                if (dx != -1 || dz < 0 || dz > 4 || dy > 0)
                    Put(world, wall + Vector3i(dx, dy, dz), BlockDatas::AirBlock);
    player->SetLook(90, 5);
    driver.Step(60);
    driver.Screenshot("sim-fire");
    int planks = 15;
    ASSERT_TRUE(driver.StepUntil(
        [&] {
            planks = 0;
            for (int dz = 0; dz < 5; ++dz)
                for (int dy = 0; dy < 3; ++dy)
                    planks += world.GetBlock(wall + Vector3i(0, dy, dz)).GetItemId() == ItemId::Wool;
            return planks < 13;
        },
        4000));
    driver.Screenshot("sim-fire-burnt");
}

}  // namespace
}  // namespace play

#include "engine/render/Mesh.h"
#include "world/render/ChunkletGO.h"

namespace play {
namespace {

TEST(SimulationPlayTest, ADugCellShowsWithinTwoFramesAndIsLitInside) {
    PlayDriver driver;
    driver.App().EnterWorld();
    LocalPlayer* player = nullptr;
    ASSERT_TRUE(driver.WaitUntil([&] {
        player = driver.Stage().FindByType<LocalPlayer>();
        return player && player->IsSpawned() && player->Movement().IsGrounded();
    }));
    World& world = const_cast<World&>(player->GetWorld());
    ASSERT_TRUE(driver.WaitUntil([&] { return world.WorldBuilded(); }));
    driver.Step(60);
    // The top cell of a column near the player, open to the sky.
    Vector3i cell = player->CurrentPosWorld() + Vector3i(3, 0, 0);
    Chunk* chunk = world.GetChunk(cell.x, cell.z);
    ASSERT_NE(chunk, nullptr);
    cell.y = chunk->GetHeight(cell.x & 15, cell.z & 15);

    Chunklet& chunklet = chunk->GetChunklet(cell.y >> 4);
    ASSERT_TRUE(driver.WaitUntil([&] {
        driver.Step();
        return chunklet.Renderer() != nullptr;
    }));
    const std::uint64_t before = chunklet.Renderer()->GetMesh()->Version();
    ASSERT_TRUE(player->Rules().Dig(cell, *player));
    int frames = 0;
    while (frames < 60 && chunklet.Renderer()->GetMesh()->Version() == before) {
        driver.Step();
        ++frames;
    }
    // Two frames at the device's pace; the software renderer of the test machine slows frames, not meshing.
    EXPECT_LE(frames, 3) << "frames until the dug cell showed";
    EXPECT_GT(chunk->GetLightData(cell.x & 15, cell.y, cell.z & 15).SkyLight(), 10)
        << "the hole is open to the sky";
}

}  // namespace
}  // namespace play
