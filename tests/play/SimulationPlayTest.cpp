#include "play/PlayDriver.h"

#include "blocks/BlockDatas.h"
#include "core/services/ServiceLocator.h"
#include "engine/render/Mesh.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/Stage.h"
#include "gameplay/building/BuildManagerBase.h"
#include "physics/bodies/MovementController.h"
#include "players/PlayerClient.h"
#include "simulation/explosions/FallingGO.h"
#include "world/Chunk.h"
#include "world/World.h"
#include "world/render/WorldObjects.h"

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
    PlayerClient* player = driver.EnterWorld();
    ASSERT_NE(player, nullptr);
    World& world = const_cast<World&>(player->GetWorld());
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
    ASSERT_TRUE(ServiceLocator::Instance()->GeneralBuildManager()->Dig(base, *player));
    driver.Step(3);
    EXPECT_EQ(ServiceLocator::Instance()->GeneralBuildManager()->FallingObjects().size(), 3u);
    // Each block in flight shows through its own copy of the world's falling-block template, hung under
    // the falling items' container and drawing the cell it carries.
    {
        engine::Stage& stage = ServiceLocator::Instance()->GetStage();
        const engine::SceneObject* container = stage.Resolve(world.Materials().FallingItemsContainer());
        ASSERT_NE(container, nullptr);
        EXPECT_EQ(container->Name(), "FallingItemsContainer");
        for (const auto& falling : ServiceLocator::Instance()->GeneralBuildManager()->FallingObjects()) {
            const engine::SceneObject* object = stage.Resolve(falling->SceneObjectId());
            ASSERT_NE(object, nullptr);
            EXPECT_EQ(object->Parent(), container);
            EXPECT_TRUE(object->ActiveInHierarchy());
            const auto* renderer = object->GetComponent<engine::MeshRenderer>();
            ASSERT_NE(renderer, nullptr);
            ASSERT_NE(renderer->Drawable().GetMesh(), nullptr);
            EXPECT_GT(renderer->Drawable().GetMesh()->VertexCount(), 0u);
        }
    }
    driver.Screenshot("sim-sand-falling");
    ASSERT_TRUE(driver.StepUntil(
        [&] { return ServiceLocator::Instance()->GeneralBuildManager()->FallingObjects().empty(); }, 200));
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
    // Random ticks run on a worker and a tick adds none while the last is queued, so a loaded machine
    // burns fewer cells a frame: the wait is by the clock, long enough for a sanitizer build on a busy
    // machine.
    ASSERT_TRUE(driver.WaitUntil(
        [&] {
            planks = 0;
            for (int dz = 0; dz < 5; ++dz)
                for (int dy = 0; dy < 3; ++dy)
                    planks += world.GetBlock(wall + Vector3i(0, dy, dz)).GetItemId() == ItemId::Wool;
            return planks < 13;
        },
        std::chrono::seconds(900)));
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
    PlayerClient* player = driver.EnterWorld();
    ASSERT_NE(player, nullptr);
    World& world = const_cast<World&>(player->GetWorld());
    driver.Step(60);
    // The top cell of a column near the player, open to the sky.
    Vector3i cell = player->CurrentPosWorld() + Vector3i(3, 0, 0);
    Chunk* chunk = world.GetChunk(cell.x, cell.z);
    ASSERT_NE(chunk, nullptr);
    cell.y = chunk->GetHeight(cell.x & 15, cell.z & 15);

    Chunklet& chunklet = chunk->GetChunklet(cell.y >> 4);
    ASSERT_TRUE(driver.WaitUntil([&] {
        driver.Step();
        return chunklet.ChunkletGo() != nullptr;
    }));
    const std::uint64_t before = chunklet.ChunkletGo()->GetMesh()->Version();
    ASSERT_TRUE(ServiceLocator::Instance()->GeneralBuildManager()->Dig(cell, *player));
    int frames = 0;
    while (frames < 60 && chunklet.ChunkletGo()->GetMesh()->Version() == before) {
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

#include "core/services/ServiceLocator.h"
#include "core/stage/StageEvents.h"
#include "engine/render/Mesh.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/Stage.h"
#include "entities/core/Entity.h"
#include "entities/spawning/SpawnManagerBase.h"
#include "gameplay/drops/DropManager.h"
#include "gameplay/drops/DropableItem.h"
#include "gameplay/items/ItemSet.h"
#include "gameplay/tileentities/Sign.h"
#include "gameplay/tileentities/TileEntityManager.h"
#include "players/model/PlayerStats.h"
#include "simulation/explosions/ExplosionManager.h"
#include "simulation/liquids/FlowControllers.h"

#include <glm/geometric.hpp>

#include <map>
#include <tuple>

namespace play {
namespace {

/// A site built in the open sky over the spawn, so that nothing of the terrain takes part: the player
/// stands on its west end and looks east over it.
struct Site {
    PlayDriver driver;
    PlayerClient* player = nullptr;
    World* world = nullptr;
    StageEvents* stage = nullptr;
    Vector3i origin;  // the first cell above the floor, where the player stands

    static constexpr int kFloor = 99;

    bool Enter() {
        player = driver.EnterWorld();
        if (player == nullptr) return false;
        world = const_cast<World*>(&player->GetWorld());
        // The site reaches a column further east and south than the player's own neighbours.
        const bool ready = driver.WaitUntil([&] {
            const Vector3i at = player->CurrentPosWorld();
            for (int dx = -16; dx <= 32; dx += 16)
                for (int dz = -32; dz <= 16; dz += 16) {
                    Chunk* column = world->GetChunk(at.x + dx, at.z + dz);
                    if (column == nullptr || !column->IsBiomeInited()) return false;
                }
            return true;
        });
        if (!ready) return false;
        stage = driver.Stage().FindByType<StageEvents>();
        const Vector3i at = player->CurrentPosWorld();
        origin = {at.x, kFloor + 1, at.z};
        return stage != nullptr;
    }
    /// Fills a box (inclusive corners, relative to the origin) with one cell: one write and one block
    /// change per column.
    void Fill(Vector3i from, Vector3i to, const BlockData& cell) {
        from = from + origin;
        to = to + origin;
        std::map<std::pair<int, int>, std::tuple<Chunk*, std::vector<Vector3i>, std::vector<Vector3i>>>
            byChunk;
        for (int x = from.x; x <= to.x; ++x)
            for (int z = from.z; z <= to.z; ++z)
                for (int y = from.y; y <= to.y; ++y) {
                    Chunk* chunk = world->GetChunk(x, z);
                    ASSERT_NE(chunk, nullptr);
                    auto& [c, local, positions] = byChunk[{x & ~15, z & ~15}];
                    c = chunk;
                    local.emplace_back(x & 15, y, z & 15);
                    positions.emplace_back(x, y, z);
                }
        for (auto& [key, entry] : byChunk) {
            auto& [chunk, local, positions] = entry;
            std::vector<BlockData> oldCells, newCells(local.size(), cell);
            for (const Vector3i& p : positions) oldCells.push_back(world->GetBlock(p));
            chunk->SetBlock(local, newCells, true);
            world->RiseOnBlockChanged(*chunk, positions, oldCells, newCells);
        }
    }
    void Put(const Vector3i& at, const BlockData& cell) { Fill(at, at, cell); }
    ItemId At(const Vector3i& at) const { return world->GetBlock(origin + at).GetItemId(); }
    BlockData Cell(const Vector3i& at) const { return world->GetBlock(origin + at); }
    /// Stands the player on the floor at a cell of the site, looking along yaw (90: east) and pitch.
    void Stand(const Vector3i& at, float yaw, float pitch) {
        const Vector3i feet = origin + at;
        player->Teleport(glm::vec3(feet.x, static_cast<float>(feet.y) - 0.5f + 0.9f + 0.01f, feet.z));
        player->SetLook(yaw, pitch);
    }
    std::int64_t Tick() const { return stage->Time(); }
    /// The cells of one liquid on the floor's layer within a square around `centre`.
    int CountOnFloor(ItemId id, const Vector3i& centre, int radius) const {
        int count = 0;
        for (int dx = -radius; dx <= radius; ++dx)
            for (int dz = -radius; dz <= radius; ++dz) count += At(centre + Vector3i(dx, 0, dz)) == id;
        return count;
    }
};

TEST(SimulationPlayTest, WaterThatWashesAFrameAwayDropsTheFrameAndTheItemItHeld) {
    Site site;
    ASSERT_TRUE(site.Enter());
    site.Fill({-3, -2, -8}, {8, -1, 8}, BlockData(ItemId::Stone, 0));
    site.Fill({-3, 0, -8}, {8, 3, 8}, BlockDatas::AirBlock);
    site.Stand({0, 0, -4}, 70, -18);
    site.driver.Step(10);
    auto* registry = ServiceLocator::Instance();
    TileEntityManager& tiles = *registry->TileEntityManager();
    // A frame holding a diamond on a wall, two cells from where the water starts.
    const Vector3i frame{4, 0, 0};
    const Vector3i at = site.origin + frame;
    site.Put(frame + Vector3i(0, 0, 1), BlockData(ItemId::Stone, 0));
    site.Put(frame, BlockData(ItemId::Item_Frame, 0));
    ASSERT_TRUE(tiles.RegisterTileEntity(ItemId::Item_Frame, at, site.Cell(frame)));
    const std::size_t frames = tiles.GetItemFrameManager().Count();
    auto held = tiles.GetItemFrame(at);
    ASSERT_TRUE(held);
    held->SetItem(ItemSet::GetItemClone(ItemId::Diamond, 0));
    site.Put(frame + Vector3i(-2, 0, 0), registry->WaterFlow()->LiquidBlock(0, 0));
    ASSERT_TRUE(site.driver.StepUntil([&] { return site.At(frame) == ItemId::Flowing_Water; }, 30 * 10));
    auto dropped = [&](ItemId id) {
        for (const auto& item : registry->DropManager()->Items())
            if (item->ItemId() == id && glm::distance(item->ItemPosition(), glm::vec3(at.x, at.y, at.z)) < 4)
                return true;
        return false;
    };
    EXPECT_TRUE(site.driver.StepUntil(
        [&] { return dropped(ItemId::Diamond) && tiles.GetItemFrameManager().Count() == frames - 1; }, 30));
}

/// Primed TNT in the world (a new one is listed from the frame after it was lit).
int PrimedTntCount() {
    int count = 0;
    for (const auto& entity : ServiceLocator::Instance()->SpawnManager()->Entities())
        count += entity->Id() == EntityId::PrimedTNT && !entity->IsCached();
    return count;
}

TEST(SimulationPlayTest,
     WaterCoversAHundredAndThirteenCellsARingPerTenTicksLavaTwentyFiveAndAHoleDrawsTheWater) {
    Site site;
    ASSERT_TRUE(site.Enter());
    // A stone floor two cells thick, 33 x 41, with a one-cell pit at the end of the third run.
    site.Fill({-3, -2, -28}, {30, -1, 12}, BlockData(ItemId::Stone, 0));
    site.Fill({-3, 0, -28}, {30, 3, 12}, BlockDatas::AirBlock);
    const Vector3i water{10, 0, 0}, lava{25, 0, 0}, drawn{10, 0, -20}, pit{14, -1, -20};
    site.Put(pit, BlockDatas::AirBlock);
    site.Stand({0, 0, -4}, 70, -18);
    site.driver.Step(10);

    auto* registry = ServiceLocator::Instance();
    ASSERT_NE(registry->WaterFlow(), nullptr);
    site.Put(water, registry->WaterFlow()->LiquidBlock(0, 0));
    site.Put(lava, registry->LavaFlow()->LiquidBlock(0, 0));
    site.Put(drawn, registry->WaterFlow()->LiquidBlock(0, 0));
    std::vector<std::pair<std::int64_t, int>> waterRings{{site.Tick(), 1}}, lavaRings{{site.Tick(), 1}};
    bool shot = false;
    ASSERT_TRUE(site.driver.StepUntil(
        [&] {
            const int w = site.CountOnFloor(ItemId::Flowing_Water, water, 8);
            const int l = site.CountOnFloor(ItemId::Flowing_Lava, lava, 4);
            if (w != waterRings.back().second) waterRings.emplace_back(site.Tick(), w);
            if (l != lavaRings.back().second) lavaRings.emplace_back(site.Tick(), l);
            if (w == 61 && !shot) shot = site.driver.Screenshot("sim-water-flowing").has_value() || true;
            return w == 113 && l == 25 && registry->WaterFlow()->QueuedCount() == 0 &&
                   registry->LavaFlow()->QueuedCount() == 0;
        },
        30 * 20));
    site.driver.Step(5);
    site.driver.Screenshot("sim-water-and-lava-at-rest");

    const std::vector<int> waterCounts{1, 5, 13, 25, 41, 61, 85, 113}, lavaCounts{1, 5, 13, 25};
    ASSERT_EQ(waterRings.size(), waterCounts.size());
    ASSERT_EQ(lavaRings.size(), lavaCounts.size());
    for (size_t i = 0; i < waterRings.size(); ++i) {
        EXPECT_EQ(waterRings[i].second, waterCounts[i]);
        if (i > 1) {
            EXPECT_EQ(waterRings[i].first - waterRings[i - 1].first, 10) << "ring " << i;
        }
        if (i > 0) {
            EXPECT_EQ(waterRings[i].first % 10, 0);
        }
    }
    for (size_t i = 0; i < lavaRings.size(); ++i) {
        EXPECT_EQ(lavaRings[i].second, lavaCounts[i]);
        if (i > 1) {
            EXPECT_EQ(lavaRings[i].first - lavaRings[i - 1].first, 30) << "ring " << i;
        }
    }
    // Each step out is one level thinner: height codes 15, 13 ... 1, and 15, 11, 7, 3 for lava.
    for (int dx = -7; dx <= 7; ++dx)
        for (int dz = -7; dz <= 7; ++dz) {
            const int level = std::abs(dx) + std::abs(dz);
            if (level > 7) continue;
            EXPECT_EQ(site.Cell(water + Vector3i(dx, 0, dz)).GetHeight(), 15 - 2 * level) << dx << "," << dz;
            if (level <= 3) {
                EXPECT_EQ(site.Cell(lava + Vector3i(dx, 0, dz)).GetHeight(), 15 - 4 * level)
                    << dx << "," << dz;
            }
        }
    // The pit four columns away draws all of the third water: a straight run and the pit filled.
    EXPECT_EQ(site.CountOnFloor(ItemId::Flowing_Water, drawn, 7), 5);
    for (int dx = 0; dx <= 4; ++dx)
        EXPECT_EQ(site.At(drawn + Vector3i(dx, 0, 0)), ItemId::Flowing_Water) << dx;
    EXPECT_EQ(site.At(pit), ItemId::Flowing_Water);
}

TEST(SimulationPlayTest, TntBurstsAfterEightyTicksSetsOffTheNextAndSparesObsidianAndAPlayerBeyondEight) {
    Site site;
    ASSERT_TRUE(site.Enter());
    // Dirt four cells thick: a crater shows in it.
    site.Fill({-3, -4, -10}, {26, -1, 10}, BlockDatas::DirtBlock);
    site.Fill({-3, 0, -10}, {26, 4, 10}, BlockDatas::AirBlock);
    const Vector3i first{12, 0, 0}, second{14, 0, 0}, obsidian{12, -1, 1};
    site.Put(first, BlockDatas::TNTBlock);
    site.Put(second, BlockDatas::TNTBlock);
    site.Put(obsidian, BlockData(ItemId::Obsidian, 0));
    site.Stand({0, 0, 0}, 90, 12);
    site.driver.Step(10);
    auto& stats = site.player->PlayerStats();
    const int health = stats.Health();

    auto* registry = ServiceLocator::Instance();
    registry->ExplosionManager()->IgniteTNT(site.origin + first, site.player);
    const std::int64_t lit = site.Tick();
    EXPECT_EQ(site.At(first), ItemId::Air);
    site.driver.Step(20);
    EXPECT_EQ(PrimedTntCount(), 1);
    site.driver.Screenshot("sim-tnt-primed");

    ASSERT_TRUE(site.driver.StepUntil([&] { return site.At(second) == ItemId::Air; }, 30 * 8));
    const std::int64_t burst = site.Tick();
    EXPECT_GE(burst - lit, 80);
    EXPECT_LE(burst - lit, 82);
    site.driver.Step(6);
    site.driver.Screenshot("sim-tnt-bursting");
    EXPECT_EQ(PrimedTntCount(), 1) << "the second TNT is primed by the blast";

    ASSERT_TRUE(site.driver.StepUntil([&] { return PrimedTntCount() == 0; }, 30 * 4));
    const std::int64_t chained = site.Tick();
    EXPECT_GE(chained - burst, 10);
    EXPECT_LE(chained - burst, 31);
    site.driver.Step(4);
    site.driver.Screenshot("sim-tnt-chained");
    EXPECT_EQ(site.At(obsidian), ItemId::Obsidian);
    EXPECT_EQ(site.At(first + Vector3i(0, -1, 0)), ItemId::Air) << "the blast digs a crater";
    EXPECT_EQ(stats.Health(), health) << "12 cells away is beyond a blast of power 4";
    EXPECT_EQ(registry->ExplosionManager()->BusyCount(), 0);
    site.driver.Step(30 * 3);
    site.driver.Screenshot("sim-tnt-crater");
}

TEST(SimulationPlayTest, AChainOfAHundredTntRunsToItsEndWithAFewControllersAndNoQueueLeft) {
    Site site;
    ASSERT_TRUE(site.Enter());
    site.Fill({-3, -6, -16}, {34, -1, 16}, BlockDatas::DirtBlock);
    site.Fill({-3, 0, -16}, {34, 5, 16}, BlockDatas::AirBlock);
    // Ten by ten, every other cell, east of the player and beyond a blast's reach of it.
    for (int i = 0; i < 100; ++i) site.Put({10 + (i % 10) * 2, 0, -9 + (i / 10) * 2}, BlockDatas::TNTBlock);
    site.Stand({-2, 0, 0}, 90, -8);
    site.driver.Step(10);
    auto* explosions = ServiceLocator::Instance()->ExplosionManager();
    explosions->IgniteTNT(site.origin + Vector3i(10, 0, -9), site.player);
    int left = 100;
    bool shot = false;
    ASSERT_TRUE(site.driver.StepUntil(
        [&] {
            left = 0;
            for (int i = 0; i < 100; ++i)
                left += site.At({10 + (i % 10) * 2, 0, -9 + (i / 10) * 2}) == ItemId::TNT;
            if (!shot && left < 70) shot = site.driver.Screenshot("sim-tnt-chain").has_value() || true;
            return left == 0 && PrimedTntCount() == 0 && explosions->BusyCount() == 0;
        },
        30 * 120));
    // How many bursts overlap depends on how fast the workers run; a hundred bursts from a score of
    // controllers at most shows that finished ones are taken again.
    EXPECT_LE(explosions->ControllerCount(), 20u) << "finished controllers are reused";
    site.driver.Step(30);
    site.driver.Screenshot("sim-tnt-chain-crater");
}

}  // namespace
}  // namespace play
