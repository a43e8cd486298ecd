/*
 * Generates columns and inspects their cells to check what population writes: terrain, seas, ores,
 * lava, trees, plants, villages and the spawn point. Most tests build a world from a fixed seed
 * with MakeWorld and then either read columns from GenerateColumn or hand a prepared ColumnBuffer
 * to a single generator, which isolates that generator from the rest. Results depend on the seed
 * and on the scanned positions, so changing either can make a test miss the feature it looks for.
 * Several loops therefore search until they find a suitable place and then assert that they did.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <thread>

#include "GenerationFixture.h"
#include "blocks/BlockDatas.h"
#include "core/log/Profiler.h"
#include "core/threading/ThreadProcessor.h"
#include "engine/base/Log.h"
#include "generation/ColumnBuffer.h"
#include "generation/layers/DensityGenerator.h"
#include "generation/layers/NoiseGenManager.h"
#include "generation/population/Biome.h"
#include "generation/population/BiomeGeneratorManager.h"
#include "generation/population/LavaGenerator.h"
#include "generation/population/ResourcesGenerator.h"
#include "generation/population/features/FeatureGenerators.h"
#include "generation/population/features/PlantGenerators.h"
#include "generation/population/features/Trees.h"
#include "generation/worldmap/SphericalGenerator.h"
#include "generation/worldmap/Tile.h"
#include "world/Chunk.h"
#include "world/World.h"
#include "world/streaming/GeneratorBase.h"

namespace vm::gen {

namespace {

// The starting values lie outside the heights 0..127 on the side that makes the first measured
// cell replace them, so the facts of several columns can be merged with plain min and max.
struct ColumnFacts {
    int minGround = 999, maxGround = -1, maxBedrock = 0, seaCells = 0;
};

// Measures all 256 vertical lines of a column by block id. The ground is the highest cell that is
// not air, so water and leaves count as ground too, and a line of nothing but air reports 0.
ColumnFacts Describe(const ColumnBuffer& c) {
    ColumnFacts f;
    for (int x = 0; x < 16; ++x)
        for (int z = 0; z < 16; ++z) {
            int bedrock = 0;
            while (bedrock < 128 && c.GetBlockId(x, bedrock, z) == ItemId::Bedrock) ++bedrock;
            // The counter stops at the first cell that is not bedrock, so it is one past the top:
            // bedrock at heights 0 to 3 leaves 4 and records 3. A line without bedrock yields -1,
            // which cannot lower the maximum.
            f.maxBedrock = std::max(f.maxBedrock, bedrock - 1);
            int ground = 127;
            while (ground > 0 && c.GetBlockId(x, ground, z) == ItemId::Air) --ground;
            f.minGround = std::min(f.minGround, ground);
            f.maxGround = std::max(f.maxGround, ground);
            // Water at 52 with something else at 53 marks a sea surface. Testing 52 alone would
            // also count water that reaches higher.
            if (c.GetBlockId(x, 52, z) == ItemId::Flowing_Water &&
                c.GetBlockId(x, 53, z) != ItemId::Flowing_Water)
                ++f.seaCells;
        }
    return f;
}

}  // namespace

TEST(Population, EachPopulatedColumnLogsItsOwnProfiledTimeAndBiome) {
    auto generation = testing::MakeWorld(5);
    ThreadProcessor threads;
    World world{threads};
    world.SetGeneration(generation.get());
    GeneratorClientLocal streamer(world, threads);
    std::vector<std::string> lines;
    // The sink writes into a local vector by reference, so it has to be taken off before the
    // vector goes out of scope. The filter on the prefix keeps other log lines out of the count.
    engine::SetLogSink([&](engine::LogLevel, std::string_view line) {
        if (line.starts_with("Generate: ")) lines.emplace_back(line);
    });
    for (const int x : {0, 16}) {
        const Chunk2i pos(x, 32, DimensionType::Upper);
        Chunk& chunk = world.TakeChunk(pos);
        // The chunk needs its maps before it is populated. It is registered with the world after
        // both calls to Populate, and since the second call must do nothing, two chunks give two
        // lines and not four.
        chunk.InitializeData(streamer.MapsFor(pos));
        generation->Populate(chunk);
        generation->Populate(chunk);  // a column is populated once
        world.Register(chunk);
    }
    engine::SetLogSink(nullptr);
    // The samples start afresh for every column, so each line counts exactly one run.
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& line : lines) {
        EXPECT_TRUE(line.starts_with("Generate: time = (Generate) = [time=")) << line;
        EXPECT_NE(line.find(", count=1, avg="), std::string::npos) << line;
        EXPECT_NE(line.find("ms, biome = "), std::string::npos) << line;
    }
    // This has to be an assertion that stops the test, because the next line dereferences the
    // pointer. The count is 1 even after two chunks, which shows that the samples are reset
    // between columns.
    ASSERT_NE(CustomProfiler::I().Find("Generate"), nullptr);
    EXPECT_EQ(CustomProfiler::I().Find("Generate")->Count, 1);
}

TEST(Population, DefaultWorldHasGroundSeaAndBedrockWhereExpected) {
    auto world = testing::MakeWorld(5);
    ColumnFacts all;
    // Both steps are multiples of 16, so each position is a chunk origin. They spread the 24
    // columns from (-1600, 48) to (2448, 2256), and the limits below are checked on the merged
    // facts because a single column need not contain any sea.
    for (int i = 0; i < 24; ++i) {
        auto column = world->GenerateColumn({{i * 176 - 1600, i * 96 + 48}, DimensionType::Upper});
        const ColumnFacts f = Describe(*column);
        all.minGround = std::min(all.minGround, f.minGround);
        all.maxGround = std::max(all.maxGround, f.maxGround);
        all.maxBedrock = std::max(all.maxBedrock, f.maxBedrock);
        all.seaCells += f.seaCells;
        EXPECT_GE(f.maxBedrock, 1);
    }
    EXPECT_GE(all.minGround, 30);  // caves and sea floors dig a little below the surface range
    EXPECT_LE(all.maxGround, 127);
    EXPECT_LE(all.maxBedrock, 5);
    EXPECT_GT(all.seaCells, 0);
}

TEST(Population, OneSeedGivesTheSameCellsAndTheReliefRepeatsEvery2048Blocks) {
    auto a = testing::MakeWorld(77), b = testing::MakeWorld(77);
    for (const Chunk2i pos :
         {Chunk2i{{160, -320}, DimensionType::Upper}, Chunk2i{{-48, 992}, DimensionType::Upper}}) {
        // The two worlds are separate objects with the same seed, so equal words mean that the
        // cells depend on seed and position and not on anything left over in one generator.
        EXPECT_EQ(a->GenerateColumn(pos)->Words(), b->GenerateColumn(pos)->Words());
        const auto& noise = a->Noise();
        // The relief is compared through the terrain noise and not through generated cells. The
        // shift goes up by 2048 along x and down by 2048 along z, so both directions of the repeat
        // are covered.
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(noise.Terrain().GetHeight(pos.Pos.x + x, pos.Pos.z),
                      noise.Terrain().GetHeight(pos.Pos.x + x + 2048, pos.Pos.z - 2048));
    }
}

TEST(Population, FlatWorldIsBedrockDirtAndGrassWithoutOresOrCaves) {
    auto world = testing::MakeWorld(9, GenerationWorldType::Flat);
    auto c = world->GenerateColumn({{32, 32}, DimensionType::Upper});
    std::map<ItemId, int> seen;
    for (int x = 0; x < 16; ++x)
        for (int z = 0; z < 16; ++z) {
            EXPECT_EQ(c->GetBlockId(x, 0, z), ItemId::Bedrock);
            EXPECT_EQ(c->GetBlockId(x, 1, z), ItemId::Bedrock);
            EXPECT_EQ(c->GetBlockId(x, 6, z), ItemId::Grass_Block);
            // Heights 0 to 6 cover the whole built part of the flat world. An absent key in the
            // map means the block did not occur in those layers, which is how missing ore and
            // missing cave air are detected.
            for (int y = 0; y < 7; ++y) ++seen[c->GetBlockId(x, y, z)];
        }
    EXPECT_EQ(seen.count(ItemId::Coal_Ore), 0u);
    EXPECT_EQ(seen.count(ItemId::Air), 0u);
}

TEST(Population, LowerWorldHasALavaSeaAndABedrockCeiling) {
    auto world = testing::MakeWorld(5);
    int lavaAt40 = 0, chunks = 0;
    // The lower world's floor follows the map's relief: its lava sea lies under the map's seas.
    for (int i = 0; i < 4096 && chunks < 6; ++i) {
        // Walks a grid of 64 by 64 positions, 32 blocks apart: i = 65 gives (32, 32). The grid
        // spans 2048 blocks each way, which is one full repeat of the relief.
        const Vector2i pos{(i % 64) * 32, (i / 64) * 32};
        // The height is probed near the middle of the chunk before anything is generated, which
        // makes skipping a chunk on high ground cheap. Such a chunk may hold no lava at height 40
        // and would prove nothing.
        if (world->Noise().Terrain().GetHeight(pos.x + 8, pos.z + 8) >= 39) continue;
        ++chunks;
        auto c = world->GenerateColumn({pos, DimensionType::Nether});
        for (int x = 0; x < 16; ++x)
            for (int z = 0; z < 16; ++z) {
                EXPECT_EQ(c->GetBlockId(x, 126, z), ItemId::Bedrock);
                EXPECT_NE(c->GetBlockId(x, 41, z), ItemId::Flowing_Water);
                // The comparison counts as 0 or 1, so this adds up the lava cells at height 40.
                // The total need only be above zero, because floor may rise through the lava sea
                // in places.
                lavaAt40 += c->GetBlockId(x, 40, z) == ItemId::Flowing_Lava;
            }
    }
    // Guards the search itself: with fewer than six low chunks the checks inside the loop would
    // have run less often than intended, or not at all.
    EXPECT_EQ(chunks, 6);
    EXPECT_GT(lavaAt40, 0);
}

TEST(Population, AFlatWorldsLowerWorldHasTwoCellsOfBedrockAtTheFloorAndTheCeiling) {
    auto world = testing::MakeWorld(5, GenerationWorldType::Flat);
    for (const Vector2i pos : {Vector2i{0, 0}, Vector2i{480, -1008}}) {
        auto c = world->GenerateColumn({pos, DimensionType::Nether});
        for (int x = 0; x < 16; ++x)
            for (int z = 0; z < 16; ++z) {
                // The ceiling's bedrock is at 125 and 126, not at 127. The heights just inside, 2
                // and 124, are checked as well, so a layer that grew by one cell would fail.
                for (int y : {0, 1, 125, 126}) EXPECT_EQ(c->GetBlockId(x, y, z), ItemId::Bedrock) << y;
                for (int y : {2, 124}) EXPECT_NE(c->GetBlockId(x, y, z), ItemId::Bedrock) << y;
            }
    }
}

TEST(Population, ASnowyTaigaShoreGetsSandUnderItsSnowLikeThePlainTaiga) {
    auto world = testing::MakeWorld(5);
    // Half a chunk of low ground under the sea beside half a chunk of high ground, in a cold taiga.
    ColumnBuffer::Map heights{}, temperature{}, humidity{};
    // The step from 45 to 60 lies between x = 7 and x = 8 and crosses the sea surface at 52, so
    // the column contains a shore without any search for one.
    for (int x = 0; x < 16; ++x) heights[x].fill(x < 8 ? 45 : 60);
    for (auto& row : temperature) row.fill(33);
    for (auto& row : humidity) row.fill(50);
    std::array<BiomeId, 256> biomes;
    biomes.fill(BiomeId::Taiga);
    // Each call builds a fresh column from the same maps and differs only in the sub-biome, so
    // sand from the first run cannot be counted in the second. Heights 40 to 59 cover the slope on
    // both sides of the sea surface.
    auto sandIn = [&](SubBiomeId sub) {
        ColumnBuffer column({{4096, 4096}, DimensionType::Upper}, heights, temperature, humidity, biomes);
        world->Biomes().GetBiome(BiomeId::Taiga, sub).Generate(column);
        int sand = 0;
        for (int x = 0; x < 16; ++x)
            for (int y = 40; y < 60; ++y)
                for (int z = 0; z < 16; ++z) sand += column.GetBlockId(x, y, z) == ItemId::Sand;
        return sand;
    };
    EXPECT_GT(sandIn(SubBiomeId::Default), 0);
    EXPECT_GT(sandIn(SubBiomeId::SnowyTaiga), 0);
}

TEST(Population, TheBaseBlocksOfAChunkOfNeitherWorldAreRefusedAtItsDeepLayerKeepingWhatWasWritten) {
    auto world = testing::MakeWorld(5);
    ColumnBuffer::Map heights{}, climate{};
    for (auto& row : heights) row.fill(60);
    for (auto& row : climate) row.fill(50);
    std::array<BiomeId, 256> biomes;
    biomes.fill(BiomeId::Forest);
    // The value 2 is cast in because the test needs a dimension that is neither the upper nor the
    // lower world. The column is otherwise ordinary, so the refusal can be put down to the
    // dimension.
    ColumnBuffer column({{0, 0}, static_cast<DimensionType>(2)}, heights, climate, climate, biomes);
    // A plain try block is used so that the message can be read as well as the type. ADD_FAILURE
    // covers the case where nothing is thrown, which would otherwise pass silently.
    try {
        world->Biomes()
            .GetBiome(BiomeId::Forest, SubBiomeId::Default)
            .MainBiomeGenerator()
            .GenerateBaseBlocks(world->Biomes(), column);
        ADD_FAILURE() << "a chunk of a third world got its base blocks";
    } catch (const std::invalid_argument& error) {
        EXPECT_NE(std::string(error.what()).find("Unexpected argument value"), std::string::npos);
        EXPECT_NE(std::string(error.what()).find("chunk.DimensionType"), std::string::npos);
    }
    // The bedrock under the first column's deep layer was written before the refusal.
    EXPECT_EQ(column.GetBlockId(0, 0, 0), ItemId::Bedrock);
}

TEST(Population, ALavaLakeFillsTheStoneAroundAChestButLeavesTheChest) {
    auto world = testing::MakeWorld(5);
    const auto& lakes = world->Biomes().GetLavaGenerator().Lakes();
    // Stops the test here if the world has no lakes, because front() on an empty container is
    // undefined.
    ASSERT_FALSE(lakes.empty());
    const Vector3i centre = lakes.front().Center;
    // Lake centres are world positions. Masking with 15 gives the cell inside the chunk and
    // masking with ~15 gives the chunk's origin, also for negative values: -3 becomes cell 13 of
    // the chunk at -16, and -16 + 13 = -3.
    const Vector3i local{centre.x & 15, centre.y, centre.z & 15};
    ColumnBuffer::Map heights{}, climate{};
    for (auto& row : heights) row.fill(60);
    for (auto& row : climate) row.fill(50);
    std::array<BiomeId, 256> biomes;
    biomes.fill(BiomeId::Forest);
    ColumnBuffer column({{centre.x & ~15, centre.z & ~15}, DimensionType::Upper}, heights, climate, climate,
                        biomes);
    // Stone fills the column up to height 60, so the lake has solid cells to replace all around
    // the chest. The chest is set afterwards, since this loop would overwrite it.
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y <= 60; ++y)
            for (int z = 0; z < 16; ++z) column.SetBlock(x, y, z, BlockData(ItemId::Stone, 0));
    column.SetBlock(local.x, local.y, local.z, BlockData(ItemId::Chest, 0));
    world->Biomes().GetLavaGenerator().GenerateLava(column);
    // A chest's cell keeps its chest: lava over it would leave the chest's contents registered nowhere.
    EXPECT_EQ(column.GetBlockId(local.x, local.y, local.z), ItemId::Chest);
    // Without this count the chest check would also pass if no lava had been written. Only heights
    // below 25 are searched.
    int lava = 0;
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 25; ++y)
            for (int z = 0; z < 16; ++z) lava += column.GetBlockId(x, y, z) == ItemId::Flowing_Lava;
    EXPECT_GT(lava, 0);
}

namespace {
/// A column of one block from the floor to the top, for what population writes into it.
ColumnBuffer SolidColumn(Chunk2i pos, BlockData fill) {
    ColumnBuffer::Map heights{}, zero{};
    for (auto& row : heights) row.fill(127);
    std::array<BiomeId, 256> biomes{};
    ColumnBuffer column(pos, heights, zero, zero, biomes);
    for (int x = 0; x < 16; ++x)
        for (int z = 0; z < 16; ++z)
            for (int y = 0; y < 128; ++y) column.SetBlock(x, y, z, fill);
    return column;
}
}  // namespace

TEST(Resources, EachWorldTakesItsOwnOresInItsBandsWithinTheExpectedCounts) {
    auto world = testing::MakeWorld(31);
    ResourcesGenerator& resources = world->Biomes().GetResourcesGenerator();
    // One row of the expected table: the block and the lowest and highest count in one column.
    // Rows are matched to the generator's table by index, so their order matters.
    struct Expected {
        ItemId id;
        int min, max;
    };
    // Clay is in the table with a count of 0 to 0. It must keep its row so that the indexes line
    // up, although none of it may appear in a column.
    const std::vector<Expected> upper = {{ItemId::Clay_Block, 0, 0},       {ItemId::Emerald_Ore, 1, 2},
                                         {ItemId::Diamond_Ore, 3, 4},      {ItemId::Gold_Ore, 12, 15},
                                         {ItemId::Lapis_Lazuli_Ore, 4, 5}, {ItemId::Iron_Ore, 66, 80},
                                         {ItemId::Obsidian, 7, 8},         {ItemId::Coal_Ore, 234, 285}};
    const std::vector<Expected> lower = {{ItemId::Gravel, 50, 62},
                                         {ItemId::Soul_Sand_Block, 59, 73},
                                         {ItemId::Nether_Quartz_Ore, 37, 46},
                                         {ItemId::Magma_Block, 106, 130}};
    // Runs one world's table against six solid columns. An ASSERT inside the lambda leaves the
    // lambda alone, so a failure in the upper world does not keep the lower world from being
    // checked.
    auto check = [&](const auto& table, const std::vector<Expected>& want, DimensionType dimension,
                     BlockData fill, const std::vector<Expected>& absent) {
        ASSERT_EQ(table.size(), want.size());
        std::map<ItemId, int> placed;
        for (int i = 0; i < 6; ++i) {
            // The six positions run from (-96, 160) to (144, -240), so negative and positive chunk
            // coordinates both occur on each axis.
            ColumnBuffer column = SolidColumn({{i * 48 - 96, 160 - i * 80}, dimension}, fill);
            resources.GenerateResources(column);
            for (int x = 0; x < 16; ++x)
                for (int z = 0; z < 16; ++z)
                    for (int y = 0; y < 128; ++y) {
                        const ItemId id = column.GetBlockId(x, y, z);
                        if (id == fill.GetItemId()) continue;
                        // Whatever differs from the fill must belong to the table of this world.
                        // The assertion is needed before the entry is used, because end() must not
                        // be dereferenced.
                        auto entry = std::find_if(table.begin(), table.end(),
                                                  [&](const auto& s) { return s.RecourceId == id; });
                        ASSERT_NE(entry, table.end()) << static_cast<int>(id);
                        // A cluster grows one cell up or down from a position drawn inside the band.
                        EXPECT_GE(y, entry->LowBorder - 1) << static_cast<int>(id);
                        EXPECT_LE(y, entry->HighBorder + 1) << static_cast<int>(id);
                        ++placed[id];
                    }
            // Each cluster uses up its whole length of the count, and the last may run past it.
            for (size_t c = 0; c < table.size(); ++c) {
                const int length = table[c].SequenceLength;
                // Rounds the largest count up to whole clusters: a maximum of 15 with a length of
                // 4 gives (15 + 3) / 4 * 4 = 16. A maximum of 0 stays 0, so not one clay cell is
                // allowed. The division requires a length of at least 1.
                const int most = (want[c].max + length - 1) / length * length;
                // The map adds up over the columns, so the limit grows with i + 1. One column may
                // exceed its share if earlier ones stayed below theirs.
                EXPECT_LE(placed[table[c].RecourceId], most * (i + 1))
                    << static_cast<int>(table[c].RecourceId);
            }
        }
        for (size_t c = 0; c < table.size(); ++c) {
            EXPECT_EQ(table[c].RecourceId, want[c].id);
            EXPECT_TRUE(table[c].BlockData.EqualsBlockData(BlockData(want[c].id, 0)));
            EXPECT_EQ(table[c].ExpectedCountMin, want[c].min) << static_cast<int>(want[c].id);
            EXPECT_EQ(table[c].ExpectedCountMax, want[c].max) << static_cast<int>(want[c].id);
            // A row that expects nothing, such as clay, is skipped here because it would fail a
            // check for presence.
            if (want[c].min > 0) {
                EXPECT_GT(placed[want[c].id], 0) << static_cast<int>(want[c].id);
            }
        }
        for (const Expected& other : absent) EXPECT_EQ(placed[other.id], 0) << static_cast<int>(other.id);
    };
    // Each world is given the other's table as the list of blocks that must be absent, so an ore
    // that strays into the wrong world is reported by name.
    check(resources.Upper(), upper, DimensionType::Upper, BlockData(ItemId::Stone, 0), lower);
    check(resources.Lower(), lower, DimensionType::Nether, BlockData(ItemId::Netherrack, 0), upper);

    // Nothing but stone and netherrack is replaced.
    ColumnBuffer air = SolidColumn({{0, 0}, DimensionType::Upper}, BlockDatas::AirBlock);
    const auto before = air.Words();
    resources.GenerateResources(air);
    EXPECT_EQ(air.Words(), before);

    // A chunk of neither world is refused before a cell is written.
    ColumnBuffer stray = SolidColumn({{0, 0}, static_cast<DimensionType>(2)}, BlockData(ItemId::Stone, 0));
    const auto stone = stray.Words();
    try {
        resources.GenerateResources(stray);
        ADD_FAILURE() << "a third world was populated";
    } catch (const std::invalid_argument& error) {
        EXPECT_NE(std::string(error.what()).find("Unexpected argument value"), std::string::npos);
        EXPECT_NE(std::string(error.what()).find("chunk.DimensionType"), std::string::npos);
    }
    EXPECT_EQ(stray.Words(), stone);
}

TEST(TreeTemplates, EveryTemplateHasItsTrunkAnchorAndCounts) {
    using S = SurfaceDecorativeItems;
    struct Expect {
        S kind;
        int templates;
    };
    for (const Expect e : {Expect{S::StandardTree, 5}, Expect{S::BirchTree, 5}, Expect{S::DarkOakTree, 5},
                           Expect{S::SavannaTree, 5}, Expect{S::NormalSpruceTree, 8},
                           Expect{S::JungleTree, 3}, Expect{S::SmallJungleTree, 3}}) {
        const TreeKindTemplates& kind = TreeTemplatesOf(e.kind);
        ASSERT_EQ(static_cast<int>(kind.trees.size()), e.templates);
        // Checks what placing relies on: at least one wood cell in the bottom layer, and turns
        // that lose no cells. Four quarter turns, or one followed by three, must bring back
        // exactly the same cell array.
        for (const TreeTemplate& t : kind.trees) {
            bool trunk = false;
            for (int x = 0; x < t.sizeX; ++x)
                for (int z = 0; z < t.sizeZ; ++z)
                    trunk = trunk || t.At(x, 0, z) == static_cast<uint8_t>(ItemId::Wood);
            EXPECT_TRUE(trunk);
            EXPECT_EQ(t.Rotated(4).cells, t.cells);
            EXPECT_EQ(t.Rotated(1).Rotated(3).cells, t.cells);
        }
    }
    // Index 1 is the second dark oak; its 54 wood and 234 leaf cells are the same numbers that its
    // row in the broadleaf table expects.
    const TreeTemplate& dark = TreeTemplatesOf(S::DarkOakTree).trees[1];
    EXPECT_EQ(dark.Count(static_cast<uint8_t>(ItemId::Wood)), 54);
    EXPECT_EQ(dark.Count(static_cast<uint8_t>(ItemId::Leaves)), 234);
    const TreeTemplate& jungle = TreeTemplatesOf(S::JungleTree).trees[1];
    EXPECT_EQ(jungle.Count(static_cast<uint8_t>(ItemId::Vines)), 35);
    EXPECT_EQ(jungle.At(7, 0, 4), static_cast<uint8_t>(ItemId::Wood));
}

TEST(TreeTemplates, BroadleafTemplatesHaveTheirSizesCountsAndTurns) {
    using S = SurfaceDecorativeItems;
    // The numbers of a row are the index, the sizes along x, y and z, then wood and leaves.
    // {BirchTree, 3, 3, 6, 3, 4, 18} is the fourth birch, 3 by 6 by 3 cells with 4 wood and 18
    // leaves.
    struct Expect {
        S kind;
        int index, x, y, z, wood, leaves;
    };
    // The first template of each kind is drawn cell by cell; its counts are those of the drawing.
    const Expect table[] = {
        {S::StandardTree, 0, 5, 8, 5, 6, 58}, {S::StandardTree, 1, 7, 9, 7, 9, 103},
        {S::StandardTree, 2, 5, 8, 5, 7, 61}, {S::StandardTree, 3, 5, 9, 5, 9, 61},
        {S::StandardTree, 4, 4, 7, 6, 7, 38}, {S::BirchTree, 0, 5, 7, 5, 5, 62},
        {S::BirchTree, 1, 5, 8, 5, 5, 35},    {S::BirchTree, 2, 7, 12, 7, 8, 108},
        {S::BirchTree, 3, 3, 6, 3, 4, 18},    {S::BirchTree, 4, 5, 9, 5, 5, 64},
        {S::DarkOakTree, 0, 6, 6, 6, 8, 92},  {S::DarkOakTree, 1, 12, 12, 11, 54, 234},
        {S::DarkOakTree, 2, 7, 8, 6, 4, 83},  {S::DarkOakTree, 3, 9, 14, 11, 43, 247},
        {S::DarkOakTree, 4, 5, 8, 5, 6, 71},  {S::SavannaTree, 0, 5, 8, 7, 9, 38},
        {S::SavannaTree, 1, 6, 7, 9, 9, 52},  {S::SavannaTree, 2, 12, 8, 7, 17, 60},
        {S::SavannaTree, 3, 7, 8, 7, 6, 42},  {S::SavannaTree, 4, 12, 8, 15, 31, 127},
    };
    for (const Expect& e : table) {
        // at() throws for a missing index where [] would read past the end. The name, for instance
        // \"kind/3\" with the kind as a number, tells the rows apart in a failure message.
        const TreeTemplate& t = TreeTemplatesOf(e.kind).trees.at(e.index);
        const std::string name = std::to_string(static_cast<int>(e.kind)) + "/" + std::to_string(e.index);
        EXPECT_EQ(t.sizeX, e.x) << name;
        EXPECT_EQ(t.sizeY, e.y) << name;
        EXPECT_EQ(t.sizeZ, e.z) << name;
        EXPECT_EQ(t.Count(static_cast<uint8_t>(ItemId::Wood)), e.wood) << name;
        EXPECT_EQ(t.Count(static_cast<uint8_t>(ItemId::Leaves)), e.leaves) << name;
    }
    // Birches never turn, the first dark oak does not, every other template does.
    EXPECT_EQ(TreeTemplatesOf(S::BirchTree).rotatable, std::vector<bool>(5, false));
    // The flags run parallel to the list of trees, so flag 0 belongs to template 0. Inserting a
    // template without its flag would shift the meaning of those that follow.
    EXPECT_EQ(TreeTemplatesOf(S::DarkOakTree).rotatable, (std::vector<bool>{false, true, true, true, true}));
    for (S kind : {S::StandardTree, S::SavannaTree, S::NormalSpruceTree, S::JungleTree, S::SmallJungleTree})
        for (bool turned : TreeTemplatesOf(kind).rotatable) EXPECT_TRUE(turned) << static_cast<int>(kind);
}

TEST(TreeTemplates, SpruceAndJungleTemplatesHaveTheirSizesCountsVineAnchorsAndFirstTrunkCell) {
    using S = SurfaceDecorativeItems;
    // Adds vines and the position of the first trunk cell to the sizes and counts. Index 0 of each
    // kind has no row here; its trunk position is checked after the loop.
    struct Expect {
        S kind;
        int index, x, y, z, wood, leaves, vines, trunkX, trunkZ;
    };
    // The first template of each kind is drawn cell by cell; its counts are those of the drawing.
    const Expect table[] = {
        {S::NormalSpruceTree, 1, 9, 10, 9, 6, 100, 0, 4, 4},
        {S::NormalSpruceTree, 2, 12, 15, 12, 40, 276, 0, 5, 5},
        {S::NormalSpruceTree, 3, 10, 10, 9, 9, 196, 0, 5, 4},
        {S::NormalSpruceTree, 4, 7, 9, 7, 6, 95, 0, 3, 3},
        {S::NormalSpruceTree, 5, 5, 14, 5, 13, 48, 0, 2, 2},
        {S::NormalSpruceTree, 6, 5, 7, 5, 6, 41, 0, 2, 2},
        {S::NormalSpruceTree, 7, 7, 14, 7, 11, 71, 0, 3, 3},
        {S::JungleTree, 1, 15, 14, 10, 56, 185, 35, 7, 4},
        {S::JungleTree, 2, 12, 11, 10, 38, 116, 32, 4, 4},
        {S::SmallJungleTree, 1, 9, 8, 12, 20, 73, 28, 4, 6},
        {S::SmallJungleTree, 2, 7, 8, 9, 11, 41, 20, 3, 4},
    };
    // Scans the bottom layer with x as the outer loop, so of a trunk several cells wide it returns
    // the cell with the lowest x and, among those, the lowest z. A template without wood at the
    // bottom gives (-1, -1), which matches no row.
    const auto firstTrunk = [](const TreeTemplate& t) {
        for (int x = 0; x < t.sizeX; ++x)
            for (int z = 0; z < t.sizeZ; ++z)
                if (t.At(x, 0, z) == static_cast<uint8_t>(ItemId::Wood)) return std::pair(x, z);
        return std::pair(-1, -1);
    };
    for (const Expect& e : table) {
        const TreeTemplate& t = TreeTemplatesOf(e.kind).trees.at(e.index);
        const std::string name = std::to_string(static_cast<int>(e.kind)) + "/" + std::to_string(e.index);
        EXPECT_EQ(t.sizeX, e.x) << name;
        EXPECT_EQ(t.sizeY, e.y) << name;
        EXPECT_EQ(t.sizeZ, e.z) << name;
        EXPECT_EQ(t.Count(static_cast<uint8_t>(ItemId::Wood)), e.wood) << name;
        EXPECT_EQ(t.Count(static_cast<uint8_t>(ItemId::Leaves)), e.leaves) << name;
        EXPECT_EQ(t.Count(static_cast<uint8_t>(ItemId::Vines)), e.vines) << name;
        EXPECT_EQ(firstTrunk(t), std::pair(e.trunkX, e.trunkZ)) << name;
    }
    // The drawn first templates start their trunks where their titles say.
    EXPECT_EQ(firstTrunk(TreeTemplatesOf(S::NormalSpruceTree).trees[0]), std::pair(2, 2));
    EXPECT_EQ(firstTrunk(TreeTemplatesOf(S::JungleTree).trees[0]), std::pair(4, 5));
    EXPECT_EQ(firstTrunk(TreeTemplatesOf(S::SmallJungleTree).trees[0]), std::pair(5, 4));
}

TEST(Population, ForestChunksGrowTreesThatStayInsideTheirChunk) {
    auto world = testing::MakeWorld(5);
    int wood = 0;
    // The search ends after the first column with wood, so the full 40 columns are generated only
    // when the test is about to fail. The steps are multiples of 16, which keeps each position a
    // chunk origin.
    for (int i = 0; i < 40 && wood == 0; ++i) {
        auto c = world->GenerateColumn({{i * 208 + 16, i * 144 + 32}, DimensionType::Upper});
        for (int x = 0; x < 16; ++x)
            for (int z = 0; z < 16; ++z)
                for (int y = 0; y < 128; ++y) wood += c->GetBlockId(x, y, z) == ItemId::Wood;
    }
    EXPECT_GT(wood, 0);
}

TEST(SpawnColumn, EveryNewWorldSpawnsOnDryLand) {
    for (int64_t seed = 0; seed < 100; ++seed) {
        // The factor spreads the world seeds, and the offset makes the first one negative: -300,
        // then 7619, then 15538.
        auto world = testing::MakeWorld(seed * 7919 - 300);
        const Vector3i spawn = world->FindSpawnColumn();
        EXPECT_GT(spawn.x, 0);
        EXPECT_GT(spawn.z, 0);
        EXPECT_FALSE(world->Noise().Terrain().IsWater({spawn.x, spawn.z})) << seed;
        // The sea surface lies at height 52, so the spawn has to stand above it in addition to not
        // being marked as water.
        EXPECT_GT(world->Noise().Terrain().GetHeight(spawn.x, spawn.z), 52) << seed;
    }
}

// The top collider of a populated column, and whether anything but air and low plants lies above it.
struct Surface {
    ItemId top = ItemId::Air;
    // -1 means that no collider has been found yet. SurfaceAt also uses it as the condition that
    // keeps its loop going.
    int height = -1;
    bool coveredOrWet = false;
};
// Generates the chunk that holds the block and walks down from 127 to the first collider. Because
// it takes world coordinates and finds the chunk by masking, a caller can step over a chunk border
// without special care.
Surface SurfaceAt(WorldGeneration& world, int bx, int bz) {
    const auto column = world.GenerateColumn({{bx & ~15, bz & ~15}, DimensionType::Upper});
    const int x = bx & 15, z = bz & 15;
    Surface s;
    for (int y = 127; y >= 0 && s.height < 0; --y) {
        const BlockData cell = column->GetBlock(x, y, z);
        const ItemId id = cell.GetItemId();
        // This test comes before the collider test so that leaves or wood that are themselves the
        // top collider still set the flag. In the other order, a spawn on a tree would end the
        // loop before being marked.
        if (id == ItemId::Leaves || id == ItemId::Wood || id == ItemId::Flowing_Water ||
            id == ItemId::Flowing_Lava)
            s.coveredOrWet = true;
        if (column->IsCollider(cell)) {
            s.top = id;
            s.height = y;
        }
    }
    return s;
}

TEST(SpawnColumn, ANewWorldsSpawnIsOpenGroundWithNoCanopyOverItOrBesideItAndNoVillageRound) {
    // Lists natural ground only. Planks, paths or leaves as the top block would mean that the
    // spawn is on a building or a tree.
    const std::set<ItemId> ground{ItemId::Grass_Block, ItemId::Dirt,       ItemId::Sand,
                                  ItemId::Gravel,      ItemId::Stone,      ItemId::Snow_Block,
                                  ItemId::Sandstone,   ItemId::Clay_Block, ItemId::Hardened_Clay,
                                  ItemId::Stained_Clay};
    for (int64_t seed = 0; seed < 40; ++seed) {
        auto world = testing::MakeWorld(seed * 104729 + 11);
        const Vector3i spawn = world->FindSpawnColumn();
        // Adds the seed and the spawn to every failure reported in this round of the loop, which
        // is needed to repeat it alone.
        SCOPED_TRACE("seed " + std::to_string(seed) + " spawn " + spawn.ToString());
        // Nor does a village house go up over it once the village's columns are in the world.
        for (int dx = -16; dx <= 16; ++dx)
            for (int dz = -16; dz <= 16; ++dz)
                ASSERT_FALSE(world->Noise().Terrain().IsVillage({spawn.x + dx, spawn.z + dz}))
                    << dx << " " << dz;
        const Surface here = SurfaceAt(*world, spawn.x, spawn.z);
        EXPECT_TRUE(ground.count(here.top)) << static_cast<int>(here.top);
        EXPECT_FALSE(here.coveredOrWet);
        // The first step in any direction stays on the ground, a step up or down at most.
        for (const auto& [dx, dz] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
            // Each side is looked up in its own chunk, so a spawn at cell 15 is compared with cell
            // 0 of the next chunk. A tree standing over there is noticed as well.
            const Surface side = SurfaceAt(*world, spawn.x + dx, spawn.z + dz);
            EXPECT_TRUE(ground.count(side.top)) << dx << " " << dz;
            EXPECT_FALSE(side.coveredOrWet) << dx << " " << dz;
            // Spawning at height 64 accepts neighbours at 63, 64 and 65; a drop or wall of two
            // cells fails.
            EXPECT_LE(std::abs(side.height - here.height), 1) << dx << " " << dz;
        }
    }
}

}  // namespace vm::gen

namespace vm::gen {

// One fixed column of one seed, hashed: any change of arithmetic (fused multiply-add, another sine, a
// different build) that moves a single cell changes the hash.
TEST(Population, AFixedSeedGivesTheSameCellsInEveryBuild) {
    auto world = testing::MakeWorld(1234567);
    uint64_t h = 1469598103934665603ull;
    for (const Chunk2i pos :
         {Chunk2i{{1040, 1040}, DimensionType::Upper}, Chunk2i{{-336, 720}, DimensionType::Upper},
          Chunk2i{{96, 96}, DimensionType::Nether}}) {
        const auto column = world->GenerateColumn(pos);
        // Takes in one word at a time: xor first, then multiply, with unsigned arithmetic wrapping
        // modulo 2^64. The multiplication makes the order count, so swapping two columns in the
        // list, or two words, changes the result.
        for (uint64_t w : column->Words()) h = (h ^ w) * 1099511628211ull;
    }
    // Any intended change to generation that touches these three columns needs a new constant. The
    // actual hash is printed in hex when the comparison fails, so it can be read from the message.
    EXPECT_EQ(h, 0x25fbbe7853ad87ecull) << std::hex << h;
}

}  // namespace vm::gen

namespace vm::gen {

TEST(Villages, TheMapsVillageIsBuiltWithHousesWaysAndOneGate) {
    auto world = testing::MakeWorld(5);
    const SphericalGenerator& map = world->Noise().SphericalGenerator();
    // The chunks of the village: one per layout cell, found through the tiles that name their cell.
    std::map<std::pair<int, int>, Vector2i> cells;
    // A tile covers 8 blocks and a chunk 2 tiles, so steps of 2 visit each chunk corner once. The
    // 256 tiles span 256 * 8 = 2048 blocks, one full repeat of the map.
    for (int x = 0; x < 256; x += 2)
        for (int y = 0; y < 256; y += 2) {
            const Tile& t = map.GetTile(x, y);  // the tile at a chunk's corner names the chunk's cell
            // Id 0 names a real village, so it must not be read as \"no village\". emplace keeps
            // the first chunk found for a cell and ignores later ones with the same cell.
            if (t.VillageId == 0)
                cells.emplace(std::pair{t.PositionInVillage.x, t.PositionInVillage.z},
                              Vector2i{x * 8, y * 8});
        }
    ASSERT_FALSE(cells.empty());
    std::map<ItemId, int> seen;
    std::set<int> heights, gateHeights;
    int doors = 0;
    for (const auto& [cell, pos] : cells) {
        auto column = world->GenerateColumn({pos, DimensionType::Upper});
        for (int x = 0; x < 16; ++x)
            for (int z = 0; z < 16; ++z)
                for (int y = 0; y < 128; ++y) {
                    const ItemId id = column->GetBlockId(x, y, z);
                    ++seen[id];
                    const BlockData here = column->GetBlock(x, y, z);
                    // A door takes two cells but is to be checked once. Testing the low decor bit
                    // leaves one cell per door, which is why at least 10 door cells go with a
                    // count of 5.
                    if (id == ItemId::Wooden_door && (here.DecorId() & 1) == 0) {
                        // A door opens from the room onto open ground, whichever way its house was turned.
                        ++doors;
                        // One step in x and z for each of the four facings, indexed by the
                        // facing's number: 1 steps to +x and 3 to -x. The mask keeps the index
                        // within the table.
                        static constexpr int kStep[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
                        const auto* s = kStep[static_cast<int>(here.FaceDirection()) & 3];
                        // The cell one step ahead and the cell one step behind must both be air,
                        // so a house that was turned without turning its door along with it would
                        // show a wall on one side.
                        EXPECT_EQ(column->GetBlockId(x + s[0], y, z + s[1]), ItemId::Air)
                            << x << " " << y << " " << z;
                        EXPECT_EQ(column->GetBlockId(x - s[0], y, z - s[1]), ItemId::Air)
                            << x << " " << y << " " << z;
                    }
                    // A set keeps each height once. Level paths throughout the village therefore
                    // leave a single entry, and the gates must be exactly one above it.
                    if (id == ItemId::Grass_Path) heights.insert(y);
                    if (id == ItemId::Oak_fence_gate) gateHeights.insert(y);
                }
    }
    EXPECT_EQ(cells.size(), 12u);  // layout 4, 4 x 3 chunks
    EXPECT_EQ(seen[ItemId::Oak_fence_gate], 2);
    EXPECT_GE(seen[ItemId::Wooden_door], 10);
    EXPECT_EQ(doors, 5);  // one door in each of the five houses
    EXPECT_GT(seen[ItemId::Grass_Path], 100);
    EXPECT_GT(seen[ItemId::Oak_Fence], 40);
    EXPECT_GT(seen[ItemId::Farmland], 0);
    EXPECT_EQ(heights.size(), 1u);                                // level ways: one village height
    EXPECT_EQ(gateHeights, std::set<int>{*heights.begin() + 1});  // the gate stands on the ground
    EXPECT_LE(seen[ItemId::Leaves], 1);  // no tree grows in a village; the garden house has one hedge cell
    // The map repeats every 2048 blocks, and so does its village.
    const Vector2i gate = cells.at({1, 2});
    auto here = world->GenerateColumn({gate, DimensionType::Upper});
    // Moves by one repeat along each axis, in opposite directions. The gate cells found there must
    // have a gate at the same local position here, and the count of 2 makes sure the comparison
    // happened.
    auto there = world->GenerateColumn({{gate.x + 2048, gate.z - 2048}, DimensionType::Upper});
    int gates = 0;
    for (int x = 0; x < 16; ++x)
        for (int z = 0; z < 16; ++z)
            for (int y = 0; y < 128; ++y)
                if (there->GetBlockId(x, y, z) == ItemId::Oak_fence_gate) {
                    ++gates;
                    EXPECT_EQ(here->GetBlockId(x, y, z), ItemId::Oak_fence_gate);
                }
    EXPECT_EQ(gates, 2);
}

}  // namespace vm::gen

namespace vm::gen::SphericalWorld::Morrowgen {

TEST(DensityGenerator, BuildsStoneWaterAndAirTheSameForOneSeed) {
    // Two separate generators with one seed are compared, so equal cells cannot come from a shared
    // cache inside one object.
    DensityChunkGenerator a(42), b(42);
    const auto first = a.BuildColumn(3, -2);
    const auto second = b.BuildColumn(3, -2);
    std::map<ItemId, int> seen;
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].ToWord(), second[i].ToWord());
        ++seen[first[i].GetItemId()];
        // Cells are stored in vertical runs of 256, so the remainder is the height: index 600 is 2
        // * 256 + 88, height 88 in the third run.
        const int y = static_cast<int>(i % 256);
        if (first[i].GetItemId() == ItemId::Flowing_Water) {
            EXPECT_LT(y, 63);
        }
    }
    EXPECT_GT(seen[ItemId::Stone], 0);
    EXPECT_GT(seen[ItemId::Air], 0);
    // Water and lava are optional, and count() on a map is 0 or 1. With stone, air and water the
    // sum is 3 - 1 - 0 = 2; a further kind of block would make it 3.
    EXPECT_EQ(seen.size() - seen.count(ItemId::Flowing_Water) - seen.count(ItemId::Flowing_Lava), 2u);
}

}  // namespace vm::gen::SphericalWorld::Morrowgen

namespace vm::gen {

// Workers may ask for chunk maps while another populates; population itself goes one chunk at a time.
TEST(Population, SeveralWorkersGenerateAtOnceWithTheSameSurface) {
    auto world = testing::MakeWorld(31);
    std::vector<std::thread> workers;
    // Sized before the threads start, so that each worker appends to its own inner vector and the
    // outer one is not resized meanwhile. That is why no lock is needed here.
    std::vector<std::vector<int>> heights(4);
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < 6; ++i) {
                // The workers take distinct chunks in one row: worker 2 in round 3 gets chunk 2 *
                // 6 + 3 = 15 at x = 240. The index t is captured by value because the loop changes
                // it while the threads run.
                const Chunk2i pos{{(t * 6 + i) * 16, 512}, DimensionType::Upper};
                const auto maps = world->CreateChunkMaps(pos);
                auto column = world->GenerateColumn(pos);
                heights[t].push_back(maps.height[7][7]);
            }
        });
    // All workers must be joined before the heights are read, and a std::thread that is destroyed
    // while still joinable ends the program.
    for (auto& w : workers) w.join();
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(heights[t][i], world->Noise().Terrain().GetHeight((t * 6 + i) * 16 + 7, 512 + 7));
}

}  // namespace vm::gen

namespace vm::gen {

TEST(TreeGrowth, ASaplingTreeMayReachIntoItsNeighbourAndReportsEveryCell) {
    auto world = testing::MakeWorld(5);
    ColumnBuffer::Map heights{}, climate{};
    for (auto& row : heights) row.fill(60);
    for (auto& row : climate) row.fill(50);
    std::array<BiomeId, 256> biomes;
    biomes.fill(BiomeId::Forest);
    // Two grass columns far from the village, side by side along x.
    ColumnBuffer left({{-4096 + 320, 640}, DimensionType::Upper}, heights, climate, climate, biomes);
    ColumnBuffer right({{-4096 + 336, 640}, DimensionType::Upper}, heights, climate, climate, biomes);
    for (ColumnBuffer* c : {&left, &right})
        for (int x = 0; x < 16; ++x)
            for (int z = 0; z < 16; ++z)
                for (int y = 0; y <= 60; ++y)
                    c->SetBlock(x, y, z, y == 60 ? BlockDatas::GrassBlock : BlockDatas::DirtBlock);
    // Links the columns in one direction: left can reach right at +1 along x. The sapling at x =
    // 15 stands on that border.
    left.SetNeighbour(1, 0, &right);
    const BaseFeatureGenerator& oak = world->Biomes().Features().TreeForSapling(0);
    std::optional<EvolvedBlocks> changes;
    // During population a tree beside the border does not fit; a growing one does, across it. The
    // record of each call is new, and a success only while the tree grows.
    EXPECT_FALSE(oak.GenerateFeature(left, {15, 61, 8}, false, &changes));
    ASSERT_TRUE(changes.has_value());
    EXPECT_FALSE(changes->Success);
    ASSERT_TRUE(oak.GenerateFeature(left, {15, 61, 8}, true, &changes));
    ASSERT_TRUE(changes->Success);
    // Columns of no world are kept by origin, each cell with air as its old cell.
    EXPECT_TRUE(changes->Chunks.empty());
    const Vector2i r = right.WorldPos().Pos;
    // at() throws if the tree left no cells in the right column, which would mean that it did not
    // cross the border.
    const UpdatedBlocks& inRight = changes->Blocks.at({r.x, r.z});
    ASSERT_EQ(inRight.WorldPositions.size(), inRight.NewBlocks.size());
    ASSERT_FALSE(inRight.WorldPositions.empty());
    for (size_t i = 0; i < inRight.WorldPositions.size(); ++i) {
        const Vector3i p = inRight.WorldPositions[i];
        // Positions in the record are world positions, so the column's origin is subtracted: x =
        // -3758 in the column at -3760 is cell 2. The lists of positions, new blocks and old
        // blocks share one index.
        EXPECT_EQ(right.GetBlock(p.x - r.x, p.y, p.z - r.z).ToWord(), inRight.NewBlocks[i].ToWord());
        EXPECT_EQ(inRight.OldBlocks[i].ToWord(), BlockDatas::AirBlock.ToWord());
    }
    EXPECT_TRUE(changes->Blocks.contains({left.WorldPos().Pos.x, left.WorldPos().Pos.z}));
}

}  // namespace vm::gen

namespace vm::gen {

TEST(TreeGrowth, ASaplingTreeReachingTheTopLayerKeepsItsTopCells) {
    auto world = testing::MakeWorld(5);
    ColumnBuffer::Map heights{}, climate{};
    for (auto& row : climate) row.fill(50);
    std::array<BiomeId, 256> biomes;
    biomes.fill(BiomeId::Forest);
    const TreeKindTemplates& oaks = TreeTemplatesOf(SurfaceDecorativeItems::StandardTree);
    const BaseFeatureGenerator& oak = world->Biomes().Features().TreeForSapling(0);
    int reachingTop = 0;
    // Saplings ever higher up grass columns; each tree that grows must stand whole.
    for (int cx = -4096 + 320; cx < -4096 + 320 + 16 * 8 && reachingTop == 0; cx += 16) {
        // Raises the ground one cell at a time so that some tree ends exactly at the top: one 9
        // cells high that stands on 119 reaches 119 + 8 = 127. Each height gets a fresh column, so
        // no earlier tree is counted.
        for (int y = 110; y <= 126; ++y) {
            for (auto& row : heights) row.fill(y - 1);
            ColumnBuffer column({{cx, 640}, DimensionType::Upper}, heights, climate, climate, biomes);
            for (int x = 0; x < 16; ++x)
                for (int z = 0; z < 16; ++z)
                    for (int h = 0; h < y; ++h)
                        column.SetBlock(x, h, z, h == y - 1 ? BlockDatas::GrassBlock : BlockDatas::DirtBlock);
            std::optional<EvolvedBlocks> changes;
            // A tree that does not fit is skipped, not failed. The check after the loops makes
            // sure that at least one of those that grew reached the top layer.
            if (!oak.GenerateFeature(column, {8, y, 8}, true, &changes)) continue;
            const Vector3i w{cx + 8, y, 640 + 8};
            // Finds out which template was grown by drawing from the same noise at the same world
            // position. This works only while the generator makes its choice with the same
            // position and number of trees.
            const TreeTemplate& tree =
                oaks.trees[world->Noise().Tree().GetTreeType(w, int(oaks.trees.size()))];
            int standing = 0;
            for (int x = 0; x < 16; ++x)
                for (int z = 0; z < 16; ++z)
                    for (int h = y; h < 128; ++h) {
                        const ItemId id = column.GetBlock(x, h, z).GetItemId();
                        standing += id == ItemId::Wood || id == ItemId::Leaves;
                        reachingTop += h == 127 && id != ItemId::Air;
                    }
            // A tree cut off at the top would have fewer cells standing than its template has.
            // Counting from y upward is enough because the ground below holds neither wood nor
            // leaves.
            EXPECT_EQ(standing, tree.Count(uint8_t(ItemId::Wood)) + tree.Count(uint8_t(ItemId::Leaves)))
                << cx << " " << y;
            // The record must hold one entry per standing cell, so a cell that was reported twice
            // or left out is noticed here.
            EXPECT_EQ(int(changes->Blocks.at({cx, 640}).WorldPositions.size()), standing) << cx << " " << y;
        }
    }
    EXPECT_GT(reachingTop, 0);
}

TEST(PlantFeatures, EachKindHasItsOwnGeneratorWithItsMainBlockAndGround) {
    auto world = testing::MakeWorld(5);
    const FeatureGeneratorManager& features = world->Biomes().Features();
    using S = SurfaceDecorativeItems;
    struct Case {
        S kind;
        ItemId main;
        uint8_t decor;
    } cases[] = {{S::Cactus, ItemId::Cactus, 0},
                 {S::StandardTree, ItemId::Wood, 0},
                 {S::DarkOakTree, ItemId::Wood, 5},
                 {S::MossStones, ItemId::Moss_Stone, 0},
                 {S::SpruceSapling, ItemId::Sapling, 1},
                 {S::TallGrassWarm, ItemId::Shrub, 4},
                 {S::DoubleFern, ItemId::Sunflower, 3},
                 {S::Flowers, ItemId::Flower, 0},
                 {S::DeadBush, ItemId::Dead_Bush, 0},
                 {S::SugarCanes, ItemId::Sugar_Canes, 0},
                 {S::Melons, ItemId::Melon_block, 0},
                 {S::Pumpkins, ItemId::Pumpkin, 1},
                 {S::Mushroom, ItemId::Brown_Mushroom, 0},
                 {S::ExtendedFlowers, ItemId::Sunflower, 0},
                 {S::Fire, ItemId::Fire, 0}};
    for (const Case& c : cases) {
        const BaseFeatureGenerator& g = features.GetFeatureGenerator(c.kind);
        EXPECT_EQ(g.MainBlockId, c.main) << static_cast<int>(c.kind);
        EXPECT_EQ(g.MainDecorId, c.decor) << static_cast<int>(c.kind);
        // Asking twice must return the same object, not an equal copy, so references to a
        // generator can be compared by address.
        EXPECT_EQ(&g, &features.GetFeatureGenerator(c.kind));
    }
    // The count of kinds is one past the last valid value, which makes it the smallest kind that
    // has to be refused.
    EXPECT_THROW(features.GetFeatureGenerator(static_cast<S>(kSurfaceItemCount)), std::out_of_range);

    // The ground rules of the single-block family, and the cell each places.
    auto single = [&](S kind) {
        // The cast to a pointer gives null when the generator is of another family. The lambda
        // reports that but still returns the null pointer, so the assertions below have to come
        // before the first use.
        auto* g = dynamic_cast<const SingleBlockFeatureGenerator*>(&features.GetFeatureGenerator(kind));
        EXPECT_NE(g, nullptr) << static_cast<int>(kind);
        return g;
    };
    ASSERT_TRUE(single(S::SpruceSapling) && single(S::OakSapling) && single(S::Cactus) &&
                single(S::DeadBush));
    // Saplings do not share one ground rule: spruce accepts snow where oak refuses it. Cactus and
    // dead bush take sand and refuse grass.
    EXPECT_TRUE(single(S::SpruceSapling)->CheckGround(ItemId::Snow_Block));
    EXPECT_FALSE(single(S::OakSapling)->CheckGround(ItemId::Snow_Block));
    EXPECT_TRUE(single(S::OakSapling)->CheckGround(ItemId::Dirt));
    EXPECT_TRUE(single(S::Cactus)->CheckGround(ItemId::Sand));
    EXPECT_FALSE(single(S::Cactus)->CheckGround(ItemId::Grass_Block));
    EXPECT_TRUE(single(S::DeadBush)->CheckGround(ItemId::Sand));
    EXPECT_FALSE(single(S::DeadBush)->CheckGround(ItemId::Grass_Block));
    ASSERT_TRUE(single(S::Fern));
    EXPECT_EQ(single(S::Fern)->Block.ToWord(), BlockData(ItemId::Shrub, 2, static_cast<uint8_t>(8)).ToWord());
    EXPECT_NE(dynamic_cast<const CactusGenerator*>(&features.GetFeatureGenerator(S::Cactus)), nullptr);
    EXPECT_NE(dynamic_cast<const FlowersGenerator*>(&features.GetFeatureGenerator(S::Flowers)), nullptr);
    EXPECT_NE(
        dynamic_cast<const ExtendedFlowersGenerator*>(&features.GetFeatureGenerator(S::ExtendedFlowers)),
        nullptr);

    // Inside the chunk up to y 126; beyond a side only toward a loaded neighbour.
    EXPECT_TRUE(BaseFeatureGenerator::IsPointInChunk(15, 126, 0, false, nullptr));
    EXPECT_FALSE(BaseFeatureGenerator::IsPointInChunk(15, 127, 0, false, nullptr));
    // Growing alone does not open the border. Without a column there is no neighbour to ask for,
    // so the point is refused.
    EXPECT_FALSE(BaseFeatureGenerator::IsPointInChunk(-1, 10, 0, true, nullptr));
    ColumnBuffer::Map heights{}, climate{};
    std::array<BiomeId, 256> biomes;
    biomes.fill(BiomeId::Desert);
    ColumnBuffer column({{0, 0}, DimensionType::Upper}, heights, climate, climate, biomes);
    ColumnBuffer east({{16, 0}, DimensionType::Upper}, heights, climate, climate, biomes);
    EXPECT_FALSE(BaseFeatureGenerator::IsPointInChunk(16, 10, 3, true, &column));
    column.SetNeighbour(1, 0, &east);
    // The same side was refused before the neighbour was linked. Height 200 passes here, so the
    // limit of 126 from the checks above does not apply to this call.
    EXPECT_TRUE(BaseFeatureGenerator::IsPointInChunk(16, 200, 3, true, &column));
    EXPECT_FALSE(BaseFeatureGenerator::IsPointInChunk(16, 10, 3, false, &column));
    // Past a corner the east chunk's own neighbour along z is needed.
    EXPECT_FALSE(BaseFeatureGenerator::IsPointInChunk(16, 10, -1, true, &column));
}

TEST(PlantFeatures, ACactusReachingAboveTheTopIsPlacedAndTheRefusedCellIsLogged) {
    auto world = testing::MakeWorld(5);
    // A column where the cactus is drawn three high, looked for along a row of chunks.
    int wx = 0;
    while (wx < 4096 && world->Noise().Tree().GetTreeHeight(wx, 126, 640, 1, 3) != 3) ++wx;
    // If no height of 3 was found, wx has reached 4096 and the rest of the test would run with a
    // shorter cactus. The search uses the same height, 126, and the same z, 640, as the planting
    // below.
    ASSERT_LT(wx, 4096);
    const int x = wx & 15, z = 0;
    ColumnBuffer::Map heights{}, climate{};
    for (auto& row : heights) row.fill(125);
    for (auto& row : climate) row.fill(50);
    std::array<BiomeId, 256> biomes;
    biomes.fill(BiomeId::Desert);
    ColumnBuffer column({{wx - x, 640}, DimensionType::Upper}, heights, climate, climate, biomes);
    // A cactus needs sand under it. With the ground at 125, its three cells fall on 126, 127 and
    // 128, and the last is just past the top.
    column.SetBlock(x, 125, z, BlockDatas::SandBlock);

    std::vector<std::string> errors;
    engine::SetLogSink([&](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Error) errors.emplace_back(line);
    });
    const bool placed = world->Biomes()
                            .Features()
                            .GetFeatureGenerator(SurfaceDecorativeItems::Cactus)
                            .GenerateFeature(column, {x, 126, z});
    engine::SetLogSink(nullptr);
    // Placing reports success although the third cell was refused; the two cells that fit stay in
    // the column.
    EXPECT_TRUE(placed);
    EXPECT_EQ(column.GetBlockId(x, 126, z), ItemId::Cactus);
    EXPECT_EQ(column.GetBlockId(x, 127, z), ItemId::Cactus);
    // The number is the cell's index, y * 256 + x * 16 + z. For x = 5 it is 32768 + 80 + 0 =
    // 32848. Comparing the whole list also proves that the refused cell was logged once and that
    // no other error appeared.
    EXPECT_EQ(errors, std::vector<std::string>{
                          fmt::format("!!! Block is out of range [0, 65535] - {}", 128 * 256 + x * 16 + z)});
    // Above the top the cell reads as void: nothing fits there.
    EXPECT_FALSE(world->Biomes()
                     .Features()
                     .GetFeatureGenerator(SurfaceDecorativeItems::Cactus)
                     .GenerateFeature(column, {x, 128, z}));
}

}  // namespace vm::gen
