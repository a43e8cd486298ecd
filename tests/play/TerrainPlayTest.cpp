/*
 * Drives the game through a play driver to check generated terrain, both as pictures and as block
 * and save data. The first test searches a generator's map for places of interest, streams land
 * around each and photographs it. The second enters a real world, checks its village, changes a
 * door and a chest, then leaves and enters again to compare. The third enters a flat world and
 * checks its layers. Searches come before loading, and block checks wait until the chunks
 * concerned are populated.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "blocks/Block.h"
#include "blocks/BlockDatas.h"
#include "core/io/FileRead.h"
#include "core/services/ServiceLocator.h"
#include "core/settings/GameSettings.h"
#include "core/threading/ThreadProcessor.h"
#include "engine/platform/Paths.h"
#include "engine/scene/CameraView.h"
#include "gameplay/items/ItemSet.h"
#include "gameplay/tileentities/TileEntityManager.h"
#include "generation/ColumnBuffer.h"
#include "generation/WorldGeneration.h"
#include "generation/layers/NoiseGenManager.h"
#include "generation/layers/NoiseLayers.h"
#include "generation/population/BiomeGeneratorManager.h"
#include "generation/worldmap/SphericalGenerator.h"
#include "generation/worldmap/Tile.h"
#include "generation/worldmap/WorldMapFile.h"
#include "meshing/buffers/MeshBuilder.h"
#include "persistence/GZipHelper.h"
#include "persistence/SaveManager.h"
#include "persistence/nbt/Nbt.h"
#include "physics/bodies/MovementController.h"
#include "play/PlayDriver.h"
#include "play/StreamedLand.h"
#include "players/PlayerClient.h"
#include "world/Chunk.h"
#include "world/World.h"
#include "world/render/WorldObjects.h"
#include "world/streaming/GeneratorBase.h"

namespace play {
namespace TerrainPlayCases {
namespace {

using namespace vm;

// Fixed, so the searches of the first test find the same places on each run. The second test reads
// its seed from the save instead.
constexpr int64_t kSeed = 20240611;

// Places a temporary camera at the eye, runs two steps, takes the picture and removes the camera
// again. A sky light above 0.5 gets a pale blue background, a lower one a nearly black red. The
// sky light and the disabled fog stay set afterwards, so each call sets its own light.
void Shoot(PlayDriver& driver, const std::string& name, glm::vec3 eye, glm::vec3 target,
           float skyLight = 1.0f) {
    engine::SceneObject& object = driver.Stage().CreateObject("Eye");
    object.GetTransform().SetPosition(eye);
    object.GetTransform().SetRotation(engine::LookRotation(target - eye));
    engine::CameraView& camera = object.AddComponent<engine::CameraView>(driver.Engine().GetRenderScene());
    camera.View().SetBackground(skyLight > 0.5f ? engine::Color{0.55f, 0.72f, 0.92f, 1}
                                                : engine::Color{0.08f, 0.02f, 0.02f, 1});
    camera.View().SetFieldOfView(65);
    camera.View().SetClipPlanes(0.1f, 300);
    engine::GlobalShaderValues& globals = driver.Engine().GetRenderScene().Globals();
    globals.SetFloat("_GlobalSkyLight", skyLight);
    globals.fogEnabled = false;
    driver.Step(2);
    // A failed picture is recorded without ending the function, so the camera below is still
    // destroyed and cannot linger into the next shot.
    EXPECT_TRUE(driver.Screenshot(name)) << name;
    driver.Stage().Destroy(object);
    driver.Step();
}

/// The first column on a coarse walk over the map's first period whose chunk takes the biome, on land.
std::optional<Vector2i> FindBiome(gen::WorldGeneration& generation, gen::BiomeId biome) {
    // Samples every third chunk: 64, 112 and so on to 2032, which is 42 steps each way and at most
    // 1764 chunks.
    for (int x = 64; x < 2048; x += 48)
        for (int z = 64; z < 2048; z += 48) {
            const Chunk2i chunk{{x & ~15, z & ~15}, DimensionType::Upper};
            const auto maps = generation.CreateChunkMaps(chunk);
            // Low and wet places are dropped before the biome is chosen. The height is taken at
            // the chunk's middle, the water and village tests at its sampled corner.
            if (maps.height[8][8] < 56 || generation.Noise().Terrain().IsWater({x, z})) continue;
            if (generation.Noise().Terrain().IsVillage({x, z})) continue;
            const auto choice =
                generation.Biomes().ChooseBiomes(chunk, maps.height, maps.temperature, maps.humidity);
            // Answers with the middle of the chunk rather than its corner: a hit at x 112 gives
            // 120.
            if (choice.biome == biome) return Vector2i{(x & ~15) + 8, (z & ~15) + 8};
        }
    return std::nullopt;
}

// One generator serves all the scenes, while each land lives in its own scope and is gone before
// the next is made. A failed ASSERT ends the whole test, so later scenes are then not drawn.
TEST(TerrainPlayTest, EveryBiomeACaveARiverTheVillageAndTheLowerWorldAreDrawn) {
    PlayDriver driver;
    driver.Engine().SetOverlaySource([]() -> const engine::DrawList2D* { return nullptr; });
    gen::WorldGeneration::Settings settings;
    settings.seed = kSeed;
    settings.assetsFolder = engine::ExecutableDirectory() / "assets";
    gen::WorldGeneration generation(settings);
    // The map is loaded before any search, because the biome, river, village and cave searches all
    // depend on the generator's terrain.
    generation.LoadMap();

    using B = gen::BiomeId;
    for (B biome : {B::Tundra, B::Desert, B::Taiga, B::Savanna, B::RainForest, B::GrassDesert,
                    B::HotGrassDesert, B::Forest, B::Swamp}) {
        const std::string name = std::string(gen::ToString(biome));
        const auto at = FindBiome(generation, biome);
        // Must stop the test here, since the position is dereferenced just below.
        ASSERT_TRUE(at) << "no land of " << name;
        StreamedLand land(driver, generation);
        ASSERT_TRUE(land.Load(*at, DimensionType::Upper));
        const glm::vec3 middle(at->x, land.Ground(at->x, at->z), at->z);
        // The eye is 22 blocks back on both axes, about 31 along the ground, and 18 up, so it
        // looks down at roughly 30 degrees.
        Shoot(driver, "terrain-biome-" + name, middle + glm::vec3(-22, 18, -22), middle);
    }

    const gen::SphericalGenerator& map = generation.Noise().SphericalGenerator();
    // A river: a river tile between land tiles, well inside the period.
    std::optional<Vector2i> river, village;
    // Starting at 20 and ending at 235 keeps the neighbours three tiles away within 17 to 238.
    // Only the x direction is tested for land. A tile is 8 blocks wide and the 4 picks its middle:
    // tile 20 becomes block 164.
    for (int x = 20; x < 236 && !river; ++x)
        for (int y = 20; y < 236 && !river; ++y)
            if (map.GetTile(x, y).HeightType == gen::HeightType::River && !map.GetTile(x + 3, y).IsWater() &&
                !map.GetTile(x - 3, y).IsWater())
                river = Vector2i{x * 8 + 4, y * 8 + 4};
    // Looks for the first tile of village 0 over all 256 by 256 tiles. The result is the tile's
    // corner, without the 4 used for the river, because the village's chunks are measured from
    // there: tile 40 becomes block 320.
    for (int x = 0; x < 256 && !village; ++x)
        for (int y = 0; y < 256 && !village; ++y)
            if (map.GetTile(x, y).VillageId == 0 && map.GetTile(x, y).PositionInVillage.x == 0 &&
                map.GetTile(x, y).PositionInVillage.z == 0)
                village = Vector2i{x * 8, y * 8};
    ASSERT_TRUE(river);
    ASSERT_TRUE(village);
    {
        StreamedLand land(driver, generation);
        ASSERT_TRUE(land.Load(*river, DimensionType::Upper));
        const glm::vec3 middle(river->x, land.Ground(river->x, river->z), river->z);
        // Above the river's bank, whichever side is higher.
        glm::vec3 eye = middle + glm::vec3(-16, 20, -16);
        // With ground at 60 the eye starts at 80; if the ground under the eye is at 75, it is
        // raised to 87. The casts round down, as the river search yields no x or z below 164 and
        // the offset takes away only 16.
        eye.y = std::max(eye.y, land.Ground(static_cast<int>(eye.x), static_cast<int>(eye.z)) + 12.0f);
        Shoot(driver, "terrain-river", eye, middle);
    }
    {
        // The largest layout covers four by three chunks from its first cell.
        const Vector2i middle2{village->x + 32, village->z + 24};
        // The 32 and 24 are half of the layout's 64 by 48 blocks, so the land is loaded around the
        // village's centre and not its corner.
        StreamedLand land(driver, generation);
        ASSERT_TRUE(land.Load(middle2, DimensionType::Upper, 7));
        const glm::vec3 middle(middle2.x, land.Ground(middle2.x, middle2.z), middle2.z);
        Shoot(driver, "terrain-village", middle + glm::vec3(-40, 34, -34), middle);
        // The second view is only 6 blocks above the ground at the centre, to show the houses from
        // the side.
        Shoot(driver, "terrain-village-street", middle + glm::vec3(-26, 6, -2), middle + glm::vec3(0, 1, 0));
    }

    // A cave: the first chest found underground, lit by torches placed around it.
    std::optional<Vector3i> chest;
    // Tries up to 1600 columns from block 512 on. The conditions on the chest in every loop end
    // the whole search at the first hit.
    for (int i = 0; i < 40 && !chest; ++i)
        for (int j = 0; j < 40 && !chest; ++j) {
            const Chunk2i pos{{512 + i * 16, 512 + j * 16}, DimensionType::Upper};
            // The column comes straight from the generator, without a world, so nothing has to be
            // streamed for the chunks that hold no chest. Cells 2 to 13 keep the chest at least
            // two cells from the chunk's border.
            auto column = generation.GenerateColumn(pos);
            for (int x = 2; x < 14 && !chest; ++x)
                for (int y = 8; y < 50 && !chest; ++y)
                    for (int z = 2; z < 14 && !chest; ++z)
                        if (column->GetBlockId(x, y, z) == ItemId::Chest)
                            chest = Vector3i{pos.Pos.x + x, y, pos.Pos.z + z};
        }
    ASSERT_TRUE(chest);
    {
        StreamedLand land(driver, generation);
        ASSERT_TRUE(land.Load({chest->x, chest->z}, DimensionType::Upper, 3));
        World& world = land.world();
        // The streamed world must hold the same chest that the lone column showed, so both ways of
        // generating have to agree.
        EXPECT_EQ(world.GetBlock(*chest).GetItemId(), ItemId::Chest);
        // Torches on the cave floor around the chest, where there is floor to stand on.
        int torches = 0;
        // Visits a grid of 7 by 7 places, two blocks apart, and tries five heights at each from
        // the lowest up.
        for (int dx = -6; dx <= 6; dx += 2)
            for (int dz = -6; dz <= 6; dz += 2)
                for (int dy = -2; dy <= 2; ++dy) {
                    const Vector3i p{chest->x + dx, chest->y + dy, chest->z + dz};
                    Chunk* chunk = world.GetChunk(p.x, p.z);
                    // The chunk is looked up for each cell because a place six blocks from the
                    // chest can lie in a neighbouring chunk.
                    if (!chunk || world.GetBlock(p).GetItemId() != ItemId::Air) continue;
                    if (!world.GetBlock(p + Vector3i{0, -1, 0}).GetBlock().IsCollider()) continue;
                    // The chunk takes local coordinates: the mask turns world x 530 into 2.
                    chunk->SetBlock(p.x & 15, p.y, p.z & 15, BlockData(ItemId::Torch, 0, Direction::Up),
                                    true);
                    ++torches;
                    // Leaves the height loop only, so each place gets at most one torch.
                    break;
                }
        EXPECT_GT(torches, 2);
        // The torches change land that was already loaded, so frames are run and the land is
        // settled again before the picture.
        for (int i = 0; i < 150; ++i) land.Frame();
        land.Settle();
        // From the most open air cell near the chest.
        glm::vec3 eye(chest->x + 0.5f, chest->y + 1.5f, chest->z + 0.5f);
        // The first candidate with two air cells above each other wins, diagonals before straight
        // sides. If none fits, the eye stays right above the chest.
        for (const Vector3i d :
             {Vector3i{3, 1, 3}, Vector3i{-3, 1, 3}, Vector3i{3, 1, -3}, Vector3i{-3, 1, -3},
              Vector3i{2, 1, 0}, Vector3i{-2, 1, 0}, Vector3i{0, 1, 2}, Vector3i{0, 1, -2}})
            if (world.GetBlock(*chest + d).GetItemId() == ItemId::Air &&
                world.GetBlock(*chest + d + Vector3i{0, 1, 0}).GetItemId() == ItemId::Air) {
                eye = glm::vec3(chest->x + d.x + 0.5f, chest->y + d.y + 0.6f, chest->z + d.z + 0.5f);
                break;
            }
        Shoot(driver, "terrain-cave", eye, glm::vec3(chest->x + 0.5f, chest->y + 0.3f, chest->z + 0.5f),
              0.05f);
    }
    {
        // The lower world: a lava sea under a bedrock roof.
        StreamedLand land(driver, generation);
        ASSERT_TRUE(land.Load({1024, 1024}, DimensionType::Nether));
        World& world = land.world();
        Chunk* chunk = world.GetChunk(1024, 1024);
        ASSERT_NE(chunk, nullptr);
        // Block 1024 is a chunk corner, so local 8 is world 1032 on both axes.
        EXPECT_EQ(chunk->GetBlock(8, 126, 8).GetItemId(), ItemId::Bedrock);
        Shoot(driver, "terrain-lower-world", glm::vec3(1010, 60, 1010), glm::vec3(1040, 44, 1040), 0.05f);
    }
}

// Holds one entry per block cell, not per object: a door or a bed counts twice. The heights are a
// set, so level ways leave a single value however many cells they have.
struct Furniture {
    std::vector<Vector3i> doors, beds, chests;
    std::set<int> wayHeights;
};

/// The cells of the village's chunks that carry a tile entity, and the heights of its ways.
Furniture FindFurniture(World& world, Vector2i first, int sizeX, int sizeZ) {
    Furniture f;
    // Reads 16 cells per chunk from the corner given, so the chunks must be populated first.
    // Heights run innermost and upwards, which lists a door's lower half before its upper one.
    for (int x = first.x; x < first.x + sizeX * 16; ++x)
        for (int z = first.z; z < first.z + sizeZ * 16; ++z)
            for (int y = 30; y < 120; ++y) {
                const ItemId id = world.GetBlock({x, y, z}).GetItemId();
                if (id == ItemId::Wooden_door) f.doors.push_back({x, y, z});
                if (id == ItemId::Bed) f.beds.push_back({x, y, z});
                if (id == ItemId::Chest) f.chests.push_back({x, y, z});
                if (id == ItemId::Grass_Path) f.wayHeights.insert(y);
            }
    return f;
}

// Keeps one driver across leaving and entering again. The player pointer is looked up anew on each
// entry.
struct Game {
    PlayDriver driver;
    PlayerClient* player = nullptr;

    // Sets the render distance before entering, then waits until the player has spawned, the
    // loading screen is gone and the tile entity manager exists. The second test uses that manager
    // right after the village visit.
    bool Enter() {
        // Wide enough that the village beside the spawn is populated whole.
        ServiceLocator::Instance()->GameSettings()->SetRenderDistanceUI(11);
        driver.App().EnterWorld();
        return driver.WaitUntil([&] {
            // Asked again on every poll, as the player may not exist yet; the checks after it rely
            // on the null test coming first.
            player = driver.Stage().FindByType<PlayerClient>();
            return player && player->IsSpawned() && !driver.WidgetCenter("LoadingScreen") &&
                   ServiceLocator::Instance()->TileEntityManager() != nullptr;
        });
    }

    /// Stands the player in the middle of the village and waits for all of its chunks to be populated.
    bool VisitVillage(Vector2i first, int sizeX, int sizeZ) {
        const bool done = WaitForVillage(first, sizeX, sizeZ);
        // On failure, reports the state of each village chunk and the player's position, so a
        // timeout shows which chunk held it up. The world is tested because the wait can also fail
        // for lack of one.
        if (!done && LiveWorld()) {
            for (int x = first.x; x < first.x + sizeX * 16; x += 16)
                for (int z = first.z; z < first.z + sizeZ * 16; z += 16) {
                    Chunk* chunk = LiveWorld()->GetChunk(x, z);
                    ADD_FAILURE() << x << " " << z << ": "
                                  << (chunk ? (chunk->IsBiomeInited() ? "populated" : "loaded") : "missing");
                }
            const Vector3i at = player->CurrentPosWorld();
            ADD_FAILURE() << "player at " << at.x << " " << at.y << " " << at.z;
        }
        return done;
    }
    // The condition also moves the player: he is held above the village's middle until that chunk
    // is populated, and after that the wait covers every chunk of the village.
    bool WaitForVillage(Vector2i first, int sizeX, int sizeZ) {
        return driver.WaitUntil([&] {
            World* world = LiveWorld();
            if (!world) return false;
            const int cx = first.x + sizeX * 8, cz = first.z + sizeZ * 8;
            Chunk* middle = world->GetChunk(cx, cz);
            if (middle && middle->IsBiomeInited()) {
                // Walks down to the highest block that is not air and puts the player's position
                // 1.5 above it: a top at 64 gives 65.5.
                int top = Chunk::SIZE_Y - 2;
                while (top > 0 && world->GetBlock({cx, top, cz}).GetItemId() == ItemId::Air) --top;
                // A player whose block x already matches is left where he is, so he is not
                // teleported again on every poll.
                if (player->CurrentPosWorld().x != cx) player->Teleport({cx + 0.5f, top + 1.5f, cz + 0.5f});
            } else {
                // Setting the height back to 110 on each poll stops him from falling far while
                // there may be no land below.
                player->Teleport({cx + 0.5f, 110.0f, cz + 0.5f});
                return false;
            }
            for (int x = first.x; x < first.x + sizeX * 16; x += 16)
                for (int z = first.z; z < first.z + sizeZ * 16; z += 16) {
                    Chunk* chunk = world->GetChunk(x, z);
                    if (!chunk || !chunk->IsBiomeInited()) return false;
                }
            return true;
        });
    }
};

// Positions found in the first session are used again in the second, which works only because the
// village must come back at the same cells. Pointers to tile entities are not carried over but
// fetched again.
TEST(TerrainPlayTest, ANewWorldKeepsItsMapAndBiomeTableAndItsVillageIsFurnishedAcrossARestart) {
    Game game;
    ASSERT_TRUE(game.Enter());
    gen::WorldGeneration* generation = ServiceLocator::Instance()->Generation();
    ASSERT_NE(generation, nullptr);
    // The seed decides which built-in map the world was given, so it is needed to pick the file to
    // compare with.
    const std::int64_t seed = ServiceLocator::Instance()->SaveManager()->Game().WorldData.RandomSeed;

    // The world keeps its built-in map, byte for byte, and the save root the biome table.
    const auto saves = game.driver.DataFolder() / "saves";
    const auto stored = ReadFileBytes(saves / "World" / "sw_data.gz", 1 << 24);
    const auto builtIn =
        ReadFileBytes(engine::ExecutableDirectory() / "assets" /
                          ("sw_data_" + std::to_string(gen::SphericalWorldSerializer::BuiltInMapIndex(seed))),
                      1 << 24);
    ASSERT_TRUE(stored && builtIn);
    EXPECT_EQ(builtIn->size(), 3276982u);
    // The stored copy is compressed and the built-in one is not, so it is unpacked before the
    // comparison.
    EXPECT_TRUE(GZipHelper::Decompress(*stored, 1 << 24) == *builtIn);
    const auto table = ReadFileBytes(saves / "Biome_v3", 1 << 20);
    ASSERT_TRUE(table);
    const nbt::File biomes = nbt::Read(*table);
    const nbt::Tag* entries = biomes.root.AsCompound()->Find("Biome_v3");
    ASSERT_TRUE(entries && entries->AsByteArray());
    EXPECT_EQ(entries->AsByteArray()->size(), 10201u);

    // The village of the map, at its site: its first cell is the chunk whose corner tile is the village's
    // first tile.
    const gen::NoiseTerrainGen& terrain = generation->Noise().Terrain();
    std::optional<Vector2i> first;
    int pattern = -1;
    // This lookup takes block coordinates, unlike the tile coordinates in the first test. Steps of
    // 16 visit only chunk corners, which is enough because the village starts on one.
    for (int x = 0; x < 2048 && !first; x += 16)
        for (int z = 0; z < 2048 && !first; z += 16) {
            const gen::Tile& t = terrain.GetTile(x, z);
            if (t.VillageId == 0 && t.PositionInVillage.x == 0 && t.PositionInVillage.z == 0) {
                first = Vector2i{x, z};
                pattern = t.VillagePatternIndex;
            }
        }
    ASSERT_TRUE(first);
    // The 4 by 3 chunks passed below hold for this layout only, so another pattern has to stop the
    // test.
    ASSERT_EQ(pattern, 4);  // every built-in map holds the largest layout
    ASSERT_TRUE(game.VisitVillage(*first, 4, 3));
    TileEntityManager* tiles = ServiceLocator::Instance()->TileEntityManager();
    Furniture f = FindFurniture(*LiveWorld(), *first, 4, 3);
    EXPECT_EQ(f.wayHeights.size(), 1u) << "the ways are level";
    EXPECT_GE(f.doors.size(), 10u);  // a door of two halves in each of the five houses
    // Ten cells are five beds of two cells each.
    EXPECT_GE(f.beds.size(), 10u);
    EXPECT_GE(f.chests.size(), 5u);
    for (const Vector3i& p : f.doors)
        EXPECT_TRUE(tiles->GetDoorManager().GetEntity(p)) << p.x << " " << p.y << " " << p.z;
    // Either cell of a bed must lead to its entity, whose two positions must then be the foot,
    // decor 0, and the head, decor 1.
    for (const Vector3i& p : f.beds) {
        auto bed = std::dynamic_pointer_cast<Bed>(tiles->GetBedManager().GetEntity(p));
        ASSERT_TRUE(bed) << p.x << " " << p.y << " " << p.z;
        EXPECT_EQ(LiveWorld()->GetBlock(bed->WorldPos()).GetItemId(), ItemId::Bed);
        EXPECT_EQ(LiveWorld()->GetBlock(bed->WorldPosHead()).GetItemId(), ItemId::Bed);
        EXPECT_EQ(LiveWorld()->GetBlock(bed->WorldPos()).DecorId(), 0);
        EXPECT_EQ(LiveWorld()->GetBlock(bed->WorldPosHead()).DecorId(), 1);
    }
    for (const Vector3i& p : f.chests)
        EXPECT_TRUE(tiles->GetChestManager().GetEntity(p)) << p.x << " " << p.y << " " << p.z;
    // The counts above do not stop the test when they fail, but the first door and chest are taken
    // from these lists later.
    ASSERT_FALSE(f.doors.empty());
    ASSERT_FALSE(f.chests.empty());

    // Every chest the terrain made in the loaded land is the world's. Villages' chests start empty; the
    // caves' hold loot, though a single one may draw nothing from its ten chances.
    int caveChests = 0, filled = 0;
    for (Chunk* chunk : LiveWorld()->GetAllChunks()) {
        if (!chunk->IsBiomeInited()) continue;
        const Vector2i o = chunk->Origin();
        for (int x = 0; x < 16; ++x)
            for (int y = 1; y < 60; ++y)
                for (int z = 0; z < 16; ++z) {
                    if (chunk->GetBlock(x, y, z).GetItemId() != ItemId::Chest) continue;
                    const Vector3i p{o.x + x, y, o.z + z};
                    auto found = std::dynamic_pointer_cast<Chest>(tiles->GetChestManager().GetEntity(p));
                    EXPECT_TRUE(found) << p.x << " " << p.y << " " << p.z;
                    // Village chests are skipped only after the entity check, so they too must
                    // belong to the world but do not count towards the loot.
                    if (terrain.GetTile(p.x, p.z).VillageId >= 0) continue;
                    ++caveChests;
                    // Adds one for a chest that exists and holds something; the null test has to
                    // come first.
                    filled += found && !found->GetItems().empty();
                }
    }
    EXPECT_GT(caveChests, 0);
    // With one or two chests, all being empty could be chance, so loot is demanded from three on.
    if (caveChests >= 3) {
        EXPECT_GT(filled, 0) << caveChests << " cave chests, all empty";
    }

    // One door opened and one chest given a stack: both are there after a restart.
    Vector3i doorPos = f.doors.front();
    // The lowest decor bit marks the upper half, so a door found there at height 65 is followed
    // down to 64.
    if (LiveWorld()->GetBlock(doorPos).DecorId() & 1) doorPos.y -= 1;
    auto door = std::dynamic_pointer_cast<Door>(tiles->GetDoorManager().GetEntity(doorPos));
    ASSERT_TRUE(door);
    EXPECT_EQ(door->WorldPos(), doorPos) << "the door is kept by its lower half";
    // The call below toggles the door, so it must start closed for the later checks to mean open.
    ASSERT_TRUE(door->IsClosed());
    door->TryOpenCloseDoor();
    game.driver.Step(5);
    // Bit 4 of the lower half's decor is set while the door is open.
    EXPECT_NE(LiveWorld()->GetBlock(doorPos).DecorId() & 4, 0);
    auto chest = tiles->GetChest(f.chests.front());
    ASSERT_TRUE(chest);
    EXPECT_TRUE(chest->GetItems().empty()) << "village chests start empty";
    auto torches = ItemSet::GetItemClone(ItemId::Torch, 0);
    torches->SetStackCount(7);
    chest->AddItem(torches, -1, false);
    game.driver.Step(5);

    ASSERT_TRUE(game.driver.LeaveWorld());
    ASSERT_TRUE(game.Enter());
    ASSERT_TRUE(game.VisitVillage(*first, 4, 3));
    // The manager is fetched again, since the earlier pointer was taken before the world was left.
    tiles = ServiceLocator::Instance()->TileEntityManager();
    const Furniture again = FindFurniture(*LiveWorld(), *first, 4, 3);
    EXPECT_EQ(again.doors.size(), f.doors.size());
    EXPECT_EQ(again.beds.size(), f.beds.size());
    EXPECT_EQ(again.chests.size(), f.chests.size());
    EXPECT_EQ(again.wayHeights, f.wayHeights);
    for (const Vector3i& p : again.beds) EXPECT_TRUE(tiles->GetBedManager().GetEntity(p));
    auto reopened = std::dynamic_pointer_cast<Door>(tiles->GetDoorManager().GetEntity(doorPos));
    ASSERT_TRUE(reopened);
    EXPECT_FALSE(reopened->IsClosed());
    // Uses the position from the first scan, so the stack has to be in the very chest that
    // received it.
    auto kept = std::dynamic_pointer_cast<Chest>(tiles->GetChestManager().GetEntity(f.chests.front()));
    ASSERT_TRUE(kept);
    // Exactly one stack is required before the first item is read.
    ASSERT_EQ(kept->GetItems().size(), 1u);
    EXPECT_EQ(kept->GetItems().front()->ItemId(), ItemId::Torch);
    EXPECT_EQ(kept->GetItems().front()->StackCount(), 7);
}

// The expected layers are bedrock at 0 and 1, plain ground from 2 to 5, grass at 6 and air at 7.
TEST(TerrainPlayTest, AFlatWorldIsBedrockUnderGroundWithGrassAt6) {
    PlayDriver driver;
    // The world is described before it is entered, because entering takes no arguments of its own.
    WorldData& world = ServiceLocator::Instance()->GameData().WorldData;
    world.WorldName = "Flatland";
    world.WorldType = WorldType::Flat;
    world.DataVersion = 3;
    world.BiomeMapVersion = 3;
    world.RandomSeed = 5;
    world.Time = 600;
    world.IsNew = true;
    driver.App().EnterWorld();
    Chunk* column = nullptr;
    ASSERT_TRUE(driver.WaitUntil([&] {
        World* live = LiveWorld();
        if (!live || driver.WidgetCenter("LoadingScreen")) return false;
        // Keeps the last populated chunk of the list; any will do, as a flat world should look the
        // same everywhere.
        for (Chunk* chunk : live->GetAllChunks())
            if (chunk->IsBiomeInited()) column = chunk;
        return column != nullptr;
    }));
    // Steps of 5 test 0, 5, 10 and 15, which gives 16 columns including the chunk's edges.
    for (int x = 0; x < 16; x += 5)
        for (int z = 0; z < 16; z += 5) {
            EXPECT_EQ(column->GetBlock(x, 0, z).GetItemId(), ItemId::Bedrock);
            EXPECT_EQ(column->GetBlock(x, 1, z).GetItemId(), ItemId::Bedrock);
            EXPECT_EQ(column->GetBlock(x, 6, z).GetItemId(), ItemId::Grass_Block);
            EXPECT_EQ(column->GetBlock(x, 7, z).GetItemId(), ItemId::Air);
            for (int y = 2; y < 6; ++y) {
                const ItemId id = column->GetBlock(x, y, z).GetItemId();
                // Ground without caves or ores.
                EXPECT_NE(id, ItemId::Air) << y;
                // Ores are recognised by name, so no list of them has to be kept here.
                EXPECT_EQ(std::string(ToString(id)).find("Ore"), std::string::npos)
                    << y << " " << ToString(id);
            }
        }
    // A flat world has no map to store, unlike the world of the previous test, where this file
    // must exist.
    EXPECT_FALSE(std::filesystem::exists(driver.DataFolder() / "saves" / "Flatland" / "sw_data.gz"));
}

}  // namespace
}  // namespace TerrainPlayCases
}  // namespace play
