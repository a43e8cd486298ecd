// The game's light against the straightforward column-by-column computation, cell for cell in both light
// copies, on generated land lit for the first time and then edited: torches set and dug out (their light
// reaching past the recomputed border), shafts dug (one down to the bottom), roofs laid, glowstone and lava
// set, water poured.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "blocks/BlockDatas.h"
#include "core/threading/ThreadProcessor.h"
#include "generation/GenerationFixture.h"
#include "world/Chunk.h"
#include "world/World.h"
#include "world/WorldFixture.h"
#include "world/light/BlockLightTable.h"
#include "world/light/LightController.h"
#include "world/light/LightRecomputation.h"
#include "world/light/ReferenceLight.h"
#include "world/streaming/GeneratorBase.h"

namespace vm::test {
namespace LightAgainstReferenceCases {
namespace {

/// Nine generated, populated and linked columns, their light never computed.
struct GeneratedArea {
    // Members are constructed in the order declared, and the world is built from the thread
    // processor, so the processor has to stand first.
    ThreadProcessor threads;
    World world{threads};
    std::unique_ptr<gen::WorldGeneration> generation;
    Vector2i centre;

    GeneratedArea(int64_t seed, Vector2i offset) : generation(gen::testing::MakeWorld(seed)) {
        world.SetGeneration(generation.get());
        const Vector3i spawn = generation->FindSpawnColumn();
        // Clearing the low four bits rounds down to a multiple of 16, the column's origin, for
        // negative coordinates too: 37 becomes 32 and -5 becomes -16.
        centre = {(spawn.x + offset.x) & ~15, (spawn.z + offset.z) & ~15};
        GeneratorClientLocal streamer(world, threads);
        for (int dx = -16; dx <= 16; dx += 16) {
            for (int dz = -16; dz <= 16; dz += 16) {
                const Chunk2i pos(centre.x + dx, centre.z + dz, DimensionType::Upper);
                Chunk& chunk = world.TakeChunk(pos);
                chunk.InitializeData(streamer.MapsFor(pos));
                generation->Populate(chunk);
                world.Register(chunk);
            }
        }
        // Links wait until all nine columns are registered; a column linked inside the loop above
        // could not find neighbours that come later in it.
        for (Chunk* chunk : world.GetAllChunks()) chunk->RefreshLinks();
    }

    // Offsets are in blocks from the centre column's origin. The pointer is dereferenced
    // unchecked, so -16, 0 and 16 are the steps to use.
    Chunk& At(int dx, int dz) { return *world.GetChunk(centre.x + dx, centre.z + dz); }
};

// One column's light in both copies, indexed by the same cell number.
struct Copies {
    std::vector<uint8_t> working;
    std::vector<uint8_t> published;
};

// Snapshots carry no column position: entries follow the order of GetAllChunks, so no column may
// be added or removed between taking one and restoring or comparing it.
std::vector<Copies> Take(World& world) {
    std::vector<Copies> all;
    for (Chunk* chunk : world.GetAllChunks()) {
        Copies c;
        for (int i = 0; i < Chunk::BLOCKS_COUNT; ++i) {
            c.working.push_back(chunk->LightProcessor().Working(i));
            c.published.push_back(chunk->LightProcessor().Published(i));
        }
        all.push_back(std::move(c));
    }
    return all;
}

void Restore(World& world, const std::vector<Copies>& all) {
    std::size_t n = 0;
    for (Chunk* chunk : world.GetAllChunks()) {
        LightProcessor5& light = chunk->LightProcessor();
        for (int i = 0; i < Chunk::BLOCKS_COUNT; ++i) {
            // The call with the flag has to come first: it is relied on to leave the published
            // value in both copies, after which the working copy alone is rewritten where it
            // differed.
            light.SetLightDataInner(i, all[n].published[i], true);
            if (all[n].working[i] != all[n].published[i]) light.SetLightDataInner(i, all[n].working[i]);
        }
        ++n;
    }
}

/// Runs one request for `chunk` both ways from the same light and expects the same light after each.
void ExpectSameLight(World& world, Chunk& chunk, const std::vector<RemovedLight>& removed, const char* what) {
    SCOPED_TRACE(what);
    const std::vector<Copies> before = Take(world);
    // Both computations get the same number, taken before either starts.
    const int32_t inc = chunk.LightProcessor().Increment();
    ASSERT_TRUE(ReferenceLight(chunk, inc, removed));
    const std::vector<Copies> expected = Take(world);
    // Only light is put back, not blocks. The second run therefore starts where the first did, and
    // its result is the light the next step begins with.
    Restore(world, before);
    // A failed ASSERT leaves this helper only; the test that called it carries on with its next
    // step.
    ASSERT_TRUE(LightRecomputation::Run(chunk.LightProcessor(), inc, removed));
    const std::vector<Copies> got = Take(world);
    int differences = 0;
    std::size_t n = 0;
    for (Chunk* c : world.GetAllChunks()) {
        for (int i = 0; i < Chunk::BLOCKS_COUNT; ++i) {
            const bool same = got[n].working[i] == expected[n].working[i] &&
                              got[n].published[i] == expected[n].published[i];
            // The short circuit counts mismatches alone, and counting goes on past the fifth, so
            // the final check reports the full number while at most five are printed.
            if (!same && ++differences <= 5) {
                // A cell number holds y above bit 8, x in bits 4 to 7 and z in the low four: 17977
                // is x 3, y 70, z 9.
                ADD_FAILURE() << "column " << c->Origin().x << "," << c->Origin().z << " cell x "
                              << ((i >> 4) & 15) << " y " << (i >> 8) << " z " << (i & 15) << ": working "
                              << int(got[n].working[i]) << " published " << int(got[n].published[i])
                              << ", expected " << int(expected[n].working[i]) << " and "
                              << int(expected[n].published[i]);
            }
        }
        ++n;
    }
    EXPECT_EQ(differences, 0);
}

/// A write that asks for no light, and the request the chunk would make for it.
std::vector<RemovedLight> Edit(Chunk& chunk, int x, int y, int z, const BlockData& cell) {
    // The old block's level must be read before the write replaces it. Digging out a torch gives a
    // request with its level; replacing air gives an empty list.
    const uint8_t level = BlockLightTable::Instance()[chunk.GetKindId(x, y, z)].lightLevel;
    chunk.SetBlock(x, y, z, cell, false);
    if (level == 0) return {};
    return {{{x, y, z}, level}};
}

class LightAgainstReference : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override { LightController::SetPerformance(GetParam()); }
    // The setting is global, so it is put back for the tests that run afterwards.
    void TearDown() override { LightController::SetPerformance(LightController::PerformanceHigh); }
};

TEST_P(LightAgainstReference, GeneratedLandLitAndEditedMatchesCellForCell) {
    struct Site {
        int64_t seed;
        Vector2i offset;
    };
    for (const Site site : {Site{20240611, {0, 0}}, Site{77, {0, 0}}, Site{424242, {512, -384}}}) {
        SCOPED_TRACE(::testing::Message() << "seed " << site.seed);
        // Each site gets a fresh area, but within a site the steps build on each other's blocks
        // and light, so their order matters.
        GeneratedArea area(site.seed, site.offset);
        // First light, the outer columns first: theirs run with neighbours missing.
        for (const auto& [dx, dz] : std::vector<std::pair<int, int>>{
                 {-16, -16}, {16, -16}, {-16, 16}, {16, 16}, {0, -16}, {-16, 0}, {16, 0}, {0, 16}, {0, 0}}) {
            ExpectSameLight(area.world, area.At(dx, dz), {}, "first light");
        }
        ExpectSameLight(area.world, area.At(0, 0), {}, "the same light again");

        Chunk& c = area.At(0, 0);
        // The height is read anew at each call, so an earlier edit in the same column can change
        // the answer.
        auto ground = [&](int x, int z) { return c.GetHeight(x, z) + 1; };
        // The edit is an argument and so is finished before the helper takes its first snapshot;
        // both computations see the new block.
        ExpectSameLight(area.world, c, Edit(c, 8, ground(8, 8), 8, Torch()), "a torch in the middle");
        ExpectSameLight(area.world, c, Edit(c, 15, ground(15, 0), 0, Torch()), "a torch on the corner");
        // Fixed before the loop, since digging can lower the height it comes from.
        const int shaftTop = ground(5, 5) - 1;
        // At most eight cells, stopping above y 1: a top of 66 digs 66 to 59, a top of 5 digs 5 to
        // 2.
        for (int y = shaftTop; y > shaftTop - 8 && y > 1; --y)
            c.SetBlock(5, y, 5, BlockDatas::AirBlock, false);
        ExpectSameLight(area.world, c, {}, "a shaft dug");
        // Air all the way down, here and in a column next door that is relit as part of the border.
        Chunk& westOf = area.At(-16, 0);
        for (int y = 0; y < Chunk::SIZE_Y; ++y) {
            c.SetBlock(10, y, 3, BlockDatas::AirBlock, false);
            westOf.SetBlock(13, y, 7, BlockDatas::AirBlock, false);
        }
        ExpectSameLight(area.world, c, {}, "a shaft to the bottom");
        for (int x = 2; x <= 12; ++x) {
            // The roof follows the land: at height 64 it lies at y 68, with 65 to 67 open beneath.
            // The minimum keeps it within the top layer, y 127.
            for (int z = 9; z <= 14; ++z) c.SetBlock(x, std::min(ground(x, z) + 3, 127), z, Stone(), false);
        }
        ExpectSameLight(area.world, c, {}, "a roof laid");
        ExpectSameLight(area.world, c, Edit(c, 3, 12, 11, BlockDatas::Glowstone), "glowstone underground");
        ExpectSameLight(area.world, c, Edit(c, 12, ground(12, 3), 3, BlockDatas::LavaBlock), "lava");
        ExpectSameLight(area.world, c, Edit(c, 6, ground(6, 12), 12, BlockDatas::WaterBlock), "water");
        ExpectSameLight(area.world, c, Edit(c, 15, ground(15, 0), 0, BlockDatas::AirBlock),
                        "a torch dug out");
        ExpectSameLight(area.world, c, Edit(c, 8, ground(8, 8) - 1, 8, BlockDatas::AirBlock), "another");
        // The same cell that took the glowstone, so the request carries the level of the light
        // being taken away.
        ExpectSameLight(area.world, c, Edit(c, 3, 12, 11, BlockDatas::AirBlock), "glowstone dug out");

        // An edit next door, relit from its own column.
        Chunk& west = area.At(-16, 0);
        // Row 14 is one cell short of the border with the centre column, so the torch's light
        // crosses into it.
        ExpectSameLight(area.world, west, Edit(west, 14, west.GetHeight(14, 7) + 1, 7, Torch()), "next door");
        ExpectSameLight(area.world, c, {}, "the middle again");
    }
}

// Both settings lose one level of block light per cell, but sky light falls by four at medium and
// two at high, so the whole sequence runs under each.
INSTANTIATE_TEST_SUITE_P(Performance, LightAgainstReference,
                         ::testing::Values(LightController::PerformanceMedium,
                                           LightController::PerformanceHigh));

}  // namespace
}  // namespace LightAgainstReferenceCases
}  // namespace vm::test
