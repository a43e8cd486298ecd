#include <gtest/gtest.h>

#include "../gameplay/tileentities/TileEntityTestSupport.h"
#include "GenerationFixture.h"
#include "generation/ChunkPopulation.h"
#include "generation/ColumnBuffer.h"
#include "generation/villages/StructureTemplate.h"
#include "generation/villages/VillageGenerator.h"

namespace vm::gen {

// The turning steps that serve the generators' choices, opened up for the cases below.
struct Turning : BaseGenerator {
    using BaseGenerator::GetDegrees;
    using BaseGenerator::GetRotatedDir;
    using BaseGenerator::RotateAndProcessBlock;
    using BaseGenerator::RotateFenceData;
    using BaseGenerator::RotateToMinus90Degrees;
    using BaseGenerator::RotateToPlus90Degrees;
};

TEST(VillageLayouts, TheLargestLayoutThatFitsAnAreaIsChosenFromTheLast) {
    const struct {
        Vector2i area;
        Vector3i pattern;  // cells along x, layout number, cells along z
    } cases[] = {{{4, 3}, {4, 4, 3}},
                 {{3, 3}, {3, 2, 3}},
                 {{3, 2}, {3, 1, 2}},
                 {{2, 5}, {2, 0, 2}},
                 {{1, 1}, {2, 0, 2}}};
    for (const auto& c : cases)
        EXPECT_EQ(VillageGenerator::GetPatternData(c.area), c.pattern) << c.area.x << "x" << c.area.z;
}

TEST(StructureTurning, BoxesAndCellsTurnTogether) {
    Data box{2, 3, 4, std::vector<BlockData>(24)};
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 3; ++y)
            for (int z = 0; z < 4; ++z)
                box.At(x, y, z) = BlockData(ItemId::Stone, static_cast<uint8_t>(x * 16 + z));
    const Data plus = Turning::RotateToPlus90Degrees(box);
    EXPECT_EQ(plus.sizeX, 4);
    EXPECT_EQ(plus.sizeZ, 2);
    EXPECT_EQ(plus.At(0, 1, 0).DecorId(), box.At(1, 1, 0).DecorId());
    EXPECT_EQ(plus.At(0, 1, 1).DecorId(), box.At(0, 1, 0).DecorId());
    const Data minus = Turning::RotateToMinus90Degrees(box);
    EXPECT_EQ(minus.At(0, 0, 0).DecorId(), box.At(0, 0, 3).DecorId());
    EXPECT_EQ(minus.At(3, 0, 1).DecorId(), box.At(1, 0, 0).DecorId());

    const BlockData torch(ItemId::Torch, 1, Direction::South, 15, 1, Direction::South, 0);
    const BlockData turned = Turning::RotateAndProcessBlock(torch, RotationType::Minus90Degrees);
    EXPECT_EQ(turned.FaceDirection(), Direction::East);
    EXPECT_EQ(turned.OverlayDirection(), Direction::East);
    // A door's overlay turns with it; vertical and unset values stay as they are under a half turn.
    const BlockData door(ItemId::Wooden_door, 0, Direction::West, 15, 6, Direction::East, 0);
    EXPECT_EQ(Turning::RotateAndProcessBlock(door, RotationType::Degrees180).OverlayDirection(),
              Direction::West);
    EXPECT_EQ(Turning::GetRotatedDir(Direction::Up, RotationType::Degrees180), Direction::Up);
    EXPECT_EQ(Turning::GetRotatedDir(Direction::None, RotationType::Degrees180), Direction::None);
    EXPECT_EQ(Turning::RotateFenceData(9, RotationType::Plus90Degrees), 3);
    EXPECT_EQ(Turning::RotateFenceData(0xF9, RotationType::Degrees0), 0xF9);
    EXPECT_EQ(Turning::GetDegrees(Direction::South, Direction::East), RotationType::Minus90Degrees);
    EXPECT_EQ(Turning::GetDegrees(Direction::West, Direction::North), RotationType::Plus90Degrees);
}

TEST(StructureTemplates, BuiltInStructuresAndHousesHaveTheirShapes) {
    WellGenerator well;
    auto w = well.GetData(0, std::vector<Direction>{Direction::East});
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->DoorDirection, Direction::None);  // never turned
    EXPECT_EQ(w->At(3, 0, 3).GetItemId(), ItemId::Flowing_Water);
    EXPECT_EQ(w->At(3, 2, 3).GetItemId(), ItemId::Air);
    // A number outside the list gives the default template, which builds nothing.
    for (int index : {-1, 1}) {
        const auto none = well.GetData(index, std::vector<Direction>{Direction::East});
        ASSERT_NE(none, nullptr);
        EXPECT_TRUE(none->Empty());
        EXPECT_EQ(none->DoorDirection, Direction::South);
    }
    FieldGenerator fields;
    EXPECT_EQ(fields.GetData(std::vector<Direction>{}, 1.0f)->sizeX, 10);  // the 19-long field never fits
    GardenHouseGenerator garden;
    EXPECT_EQ(garden.GetData(0, {})->sizeX * garden.GetData(0, {})->sizeY * garden.GetData(0, {})->sizeZ,
              693);
    HouseGenerator houses(testing::BuiltInAssets());
    ASSERT_EQ(houses.Count(), 6u);
    for (int i = 0; i < 6; ++i) {
        auto h = houses.GetData(i, {});
        EXPECT_EQ(h->DoorDirection, Direction::West);
        EXPECT_LE(h->sizeX, 14);
        EXPECT_LE(h->sizeZ, 14);
        EXPECT_LE(h->sizeY, 20);
        // Round trip through the house file, and a file shorter than its sizes is refused.
        const auto bytes = HouseGenerator::Write(*h);
        const auto back = HouseGenerator::Load(bytes);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(HouseGenerator::Write(*back), bytes);
        EXPECT_FALSE(HouseGenerator::Load(std::span(bytes).first(bytes.size() - 8)).has_value());
    }
}

// A village's border line: fences joined to their neighbours, two gates in its middle that face along
// the line, a wall already standing left alone, and the joint with the line of the next chunk.
TEST(StructureBuilding, AFenceLineJoinsItsNeighboursAcrossTheChunkAndGatesStandInItsMiddle) {
    ColumnBuffer::Map heights{}, climate{};
    std::array<BiomeId, 256> biomes;
    biomes.fill(BiomeId::Default);
    ColumnBuffer south({{0, 0}, DimensionType::Upper}, heights, climate, climate, biomes);
    ColumnBuffer north({{0, 16}, DimensionType::Upper}, heights, climate, climate, biomes);
    south.SetNeighbour(0, 1, &north);
    north.SetNeighbour(0, -1, &south);
    const int y = 70;
    south.SetBlock(0, y, 3, BlockData(ItemId::Stone, 0));
    BuilderTool::BuildFence(south, y, 0, 0, 1, 16, true);
    struct Cell {
        int z;
        ItemId id;
        int bits;
    };
    // Each cell joins the one laid before it (South, 8) and gets North (2) from the next; the gates
    // keep their bits as laid, and the stone breaks the line.
    const Cell cells[] = {
        {0, ItemId::Oak_Fence, 2},      {2, ItemId::Oak_Fence, 8},  {3, ItemId::Stone, 0},
        {4, ItemId::Oak_Fence, 2},      {6, ItemId::Oak_Fence, 10}, {7, ItemId::Oak_fence_gate, 8},
        {8, ItemId::Oak_fence_gate, 8}, {9, ItemId::Oak_Fence, 10}, {15, ItemId::Oak_Fence, 8}};
    for (const Cell& c : cells) {
        const BlockData cell = south.GetBlock(0, y, c.z);
        EXPECT_EQ(cell.GetItemId(), c.id) << c.z;
        if (c.id == ItemId::Stone) continue;
        EXPECT_EQ(cell.AdditionalData(), c.bits) << c.z;
    }
    // A gate whose last joined neighbour lies toward South faces West; a rewritten neighbour is a
    // full cell again.
    EXPECT_EQ(south.GetBlock(0, y, 7).FaceDirection(), Direction::West);
    EXPECT_EQ(south.GetBlock(0, y, 6).GetHeight(), 15);
    EXPECT_EQ(south.GetBlock(0, y, 2).GetHeight(), 1);

    // The next chunk's line joins this one's last post, which gains its arm toward it.
    BuilderTool::BuildFence(north, y, 0, 0, 1, 16, false);
    EXPECT_EQ(north.GetBlock(0, y, 0).AdditionalData(), 8 | 2);
    EXPECT_EQ(south.GetBlock(0, y, 15).AdditionalData(), 8 | 2);
    EXPECT_EQ(north.GetBlock(0, y, 7).GetItemId(), ItemId::Oak_Fence);  // no gates asked for
}

TEST(StructureBuilding, EveryDoorBedAndChestOfATemplateIsRegisteredWithItsFinishedCells) {
    test::TileWorld land;
    // A bed whose head comes first in building order (a turned house's), a door of two halves and a
    // chest facing away from the default side.
    Data t{3, 2, 3, std::vector<BlockData>(18, BlockDatas::AirBlock)};
    t.At(0, 0, 0) = BlockData(ItemId::Bed, 1, Direction::East);
    t.At(1, 0, 0) = BlockData(ItemId::Bed, 0, Direction::East);
    t.At(2, 0, 2) = BlockData(ItemId::Wooden_door, 0, Direction::West, 15, 6, Direction::East, 0);
    t.At(2, 1, 2) = BlockData(ItemId::Wooden_door, 1, Direction::West, 15, 6, Direction::East, 0);
    t.At(0, 0, 2) = BlockData(ItemId::Chest, 0, Direction::North);
    ChunkPopulationTarget chunk(land.fixture.At(0, 0), {&land.tiles, nullptr});
    const int y = test::kGround + 1;
    std::vector<BuildResult> reports;
    ASSERT_EQ(BuilderTool().ProccessBuilingBlocks(t, chunk, y, [&](BuildResult r) { reports.push_back(r); }),
              BuildResult::SuccessfulyBuilded);
    EXPECT_EQ(reports, std::vector<BuildResult>{BuildResult::SuccessfulyBuilded});
    // The template's middle stands on the chunk's middle column: x 7 to 9, z 7 to 9.
    const Vector3i head{7, y, 7}, foot{8, y, 7}, door{9, y, 9}, chest{7, y, 9};

    auto bed = std::dynamic_pointer_cast<Bed>(land.tiles.GetBedManager().GetEntity(head));
    ASSERT_TRUE(bed);
    EXPECT_EQ(bed->WorldPos(), foot);
    EXPECT_EQ(bed->WorldPosHead(), head);
    EXPECT_EQ(land.tiles.GetBedManager().GetEntity(foot), bed);
    EXPECT_EQ(land.tiles.GetBedManager().Count(), 1u);

    // One door, kept by its lower half and found from either, that opens its own two cells.
    EXPECT_EQ(land.tiles.GetDoorManager().Count(), 1u);
    auto d = std::dynamic_pointer_cast<Door>(land.tiles.GetDoorManager().GetEntity(door + Vector3i{0, 1, 0}));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->WorldPos(), door);
    EXPECT_TRUE(d->IsClosed());
    EXPECT_TRUE(d->IsLeftHinge());
    d->TryOpenCloseDoor();
    EXPECT_EQ(land.Cell(door).DecorId(), 4);
    EXPECT_EQ(land.Cell(door + Vector3i{0, 1, 0}).DecorId(), 5);
    EXPECT_EQ(land.Cell(door + Vector3i{0, 2, 0}).GetItemId(), ItemId::Air);

    auto c = std::dynamic_pointer_cast<Chest>(land.tiles.GetChestManager().GetEntity(chest));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->FaceDirection(), Direction::North);
    EXPECT_TRUE(c->GetItems().empty());

    // Built again over itself nothing changes: cells of the same kind are left, and so are their entities.
    ASSERT_EQ(BuilderTool().ProccessBuilingBlocks(t, chunk, y), BuildResult::SuccessfulyBuilded);
    EXPECT_EQ(land.tiles.Count(), 3u);

    // A template wider than a chunk is refused once, and writes nothing.
    Data wide{17, 1, 1, std::vector<BlockData>(17, BlockData(ItemId::Stone, 0))};
    reports.clear();
    EXPECT_EQ(
        BuilderTool().ProccessBuilingBlocks(wide, chunk, y + 4, [&](BuildResult r) { reports.push_back(r); }),
        BuildResult::GivenDataIsNull);
    EXPECT_EQ(reports, std::vector<BuildResult>{BuildResult::GivenDataIsNull});
    for (int x = 0; x < 16; ++x) EXPECT_EQ(land.Cell({x, y + 4, 8}).GetItemId(), ItemId::Air);
    // So is a template without cells, as a generator gives for a number it does not have.
    EXPECT_EQ(BuilderTool().ProccessBuilingBlocks(Data{}, chunk, y + 4), BuildResult::GivenDataIsNull);
}

}  // namespace vm::gen
