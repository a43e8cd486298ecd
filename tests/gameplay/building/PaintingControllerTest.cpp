#include "gameplay/building/PaintingController.h"

#include "blocks/BlockDatas.h"
#include "core/RandomManager.h"
#include "engine/base/Log.h"
#include "world/World.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

namespace vm {
namespace {

constexpr int kWallZ = 5;  // a stone wall fills z = 5; pictures hang on its south face, at z = 4

/// A stone wall along x from -8 to 8 and from y 10 to 13 (four high), on a stone floor at y 9.
struct Wall {
    test::WorldFixture fixture{[](int x, int y, int z) {
        if (y <= 9) return test::Stone();
        if (z == kWallZ && x >= -8 && x <= 8 && y <= 13) return test::Stone();
        return BlockDatas::AirBlock;
    }};
    RandomManager random = RandomManager::WithSeed(3);

    ItemId At(int x, int y) const { return fixture.world.GetBlock({x, y, kWallZ - 1}).GetItemId(); }
    int Count() const {
        int n = 0;
        for (int x = -10; x <= 10; ++x) {
            for (int y = 9; y <= 16; ++y) n += At(x, y) == ItemId::Painting;
        }
        return n;
    }
};

/// Hangs a picture and announces its cells as the building rules do.
bool Hang(Wall& wall, const Vector3i& cell, Direction towardWall) {
    std::optional<EvolvedBlocks> updated;
    if (!PaintingController(wall.fixture.world).Build(cell, towardWall, wall.random, updated)) return false;
    World::RaiseUpdatedBlockEvents(updated);
    return true;
}

TEST(PaintingControllerTest, AFreeWallOffersEverySizeAndNoPictureHangsOnAFloorOrAChest) {
    Wall wall;
    std::set<std::pair<int, int>> seen;
    std::string log;
    engine::SetLogSink([&log](engine::LogLevel, std::string_view line) { log += std::string(line) + "\n"; });
    for (int i = 0; i < 200; ++i) {
        std::uint8_t picture = 99;
        const auto extent = PaintingController::GetPaintingSize(wall.fixture.world, Direction::South,
                                                                {0, 10, kWallZ - 1}, picture, wall.random);
        ASSERT_NE(extent, Vector2i(-1, -1));
        EXPECT_EQ(PaintingController::GetSize(picture), extent);
        seen.insert({extent.x, extent.z});
    }
    engine::SetLogSink(nullptr);
    // Each choice is logged with its size and picture: the only 4 x 2 picture is number 11.
    EXPECT_NE(log.find("Painting size [3,1], number 11"), std::string::npos);
    // A south-facing picture runs toward +x from its start cell; the wall is four high there, so all
    // seven sizes fit.
    EXPECT_EQ(seen.size(), 7u);

    EXPECT_FALSE(Hang(wall, {0, 10, kWallZ - 1}, Direction::Down));
    wall.fixture.Write(0, 10, kWallZ, BlockData(ItemId::Chest, 0));
    EXPECT_FALSE(Hang(wall, {0, 10, kWallZ - 1}, Direction::North));
    // Nothing behind: no wall to hang on.
    EXPECT_FALSE(Hang(wall, {0, 10, kWallZ + 3}, Direction::North));
}

TEST(PaintingControllerTest, APictureReachesOverAnyColliderBesideItsWallButNotOverAGap) {
    // Only the block the player hangs the picture on must be a wall that takes pictures; the cells the
    // picture reaches over need a collider behind them, a chest as well as stone.
    auto sizes = [](Wall& wall) {
        std::set<std::pair<int, int>> seen;
        for (int i = 0; i < 200; ++i) {
            std::uint8_t picture = 0;
            const Vector2i extent = PaintingController::GetPaintingSize(
                wall.fixture.world, Direction::South, {0, 10, kWallZ - 1}, picture, wall.random);
            if (extent != Vector2i(-1, -1)) seen.insert({extent.x, extent.z});
        }
        return seen;
    };
    Wall chest;
    chest.fixture.Write(1, 10, kWallZ, BlockData(ItemId::Chest, 0));
    EXPECT_EQ(sizes(chest).size(), 7u);

    Wall gap;
    gap.fixture.Write(1, 10, kWallZ, BlockDatas::AirBlock);
    const std::set<std::pair<int, int>> narrow{{0, 0}, {0, 1}};
    EXPECT_EQ(sizes(gap), narrow);
}

TEST(PaintingControllerTest, APictureIsAnnouncedOnceForItsColumnWithAllItsCells) {
    Wall wall;
    wall.fixture.threads.StarPool();
    // A free space one cell wide and two high: the picture is 1 x 1 or 1 x 2.
    for (const Vector3i& p :
         {Vector3i(-1, 10, kWallZ - 1), Vector3i(1, 10, kWallZ - 1), Vector3i(-1, 11, kWallZ - 1),
          Vector3i(1, 11, kWallZ - 1), Vector3i(0, 12, kWallZ - 1)})
        wall.fixture.Write(p.x, p.y, p.z, BlockData(ItemId::Wooden_Planks, 0));
    std::vector<std::size_t> announced;
    auto hook = wall.fixture.world.BlockChanged.Subscribe([&](Chunk&, const std::vector<Vector3i>& cells,
                                                              const std::vector<BlockData>&,
                                                              const std::vector<BlockData>& news) {
        // Only the hanging counts here; a removal announces its cells one by one.
        if (!news.empty() && news.front().GetItemId() == ItemId::Painting) announced.push_back(cells.size());
    });
    const Vector3i start(0, 10, kWallZ - 1);
    for (int trial = 0; trial < 100 && wall.Count() < 2; ++trial) {
        if (wall.Count() > 0)
            PaintingController(wall.fixture.world).Remove(start, wall.fixture.world.GetBlock(start));
        wall.fixture.threads.RunMainThreadQueue(0.0);
        announced.clear();
        ASSERT_TRUE(Hang(wall, start, Direction::North));
        wall.fixture.threads.RunMainThreadQueue(0.0);
    }
    ASSERT_EQ(wall.Count(), 2);
    EXPECT_EQ(announced, std::vector<std::size_t>{2});
    wall.fixture.threads.AbortPool();
}

TEST(PaintingControllerTest, TheOnlyFreeCellGivesASmallPictureAndRemovingAPartTakesTheWholePicture) {
    Wall wall;
    // Blocks on both sides and above leave one free cell.
    for (const Vector3i& p :
         {Vector3i(-1, 10, kWallZ - 1), Vector3i(1, 10, kWallZ - 1), Vector3i(0, 11, kWallZ - 1)})
        wall.fixture.Write(p.x, p.y, p.z, BlockData(ItemId::Wooden_Planks, 0));
    ASSERT_TRUE(Hang(wall, {0, 10, kWallZ - 1}, Direction::North));
    const BlockData small = wall.fixture.world.GetBlock({0, 10, kWallZ - 1});
    EXPECT_LT(small.DecorId(), 3);
    EXPECT_EQ(wall.Count(), 1);
    // A one-cell picture goes by its own cell, whatever part number it carries.
    const Vector3i lone(0, 10, kWallZ - 1);
    wall.fixture.Write(lone.x, lone.y, lone.z,
                       BlockData(ItemId::Painting, small.DecorId(), small.FaceDirection(), 1, 1,
                                 small.OverlayDirection(), 5));
    PaintingController(wall.fixture.world).Remove(lone, wall.fixture.world.GetBlock(lone));
    EXPECT_EQ(wall.Count(), 0);

    // Hang pictures until a 4 x 3 one appears, then break a middle part of it.
    Wall open;
    const Vector3i start(4, 10, kWallZ - 1);
    for (int trial = 0; trial < 200; ++trial) {
        ASSERT_TRUE(Hang(open, start, Direction::North));
        const BlockData first = open.fixture.world.GetBlock(start);
        if (PaintingController::GetSize(first.DecorId()) != Vector2i(3, 2)) {
            PaintingController(open.fixture.world).Remove(start, first);
            ASSERT_EQ(open.Count(), 0);
            continue;
        }
        EXPECT_EQ(open.Count(), 12);
        // Part (1, 1) of a south-facing picture lies one cell toward +x and one up.
        const Vector3i middle = PaintingController::GetPaintingPartPosition(Direction::South, start, 1, 1);
        EXPECT_EQ(middle, Vector3i(5, 11, kWallZ - 1));
        const BlockData part = open.fixture.world.GetBlock(middle);
        EXPECT_EQ(part.AdditionalData(), 1 * 3 + 1);
        // A block that stands where a part would be is no part of the picture, and stays.
        open.fixture.Write(7, 10, kWallZ - 1, test::Stone());
        PaintingController(open.fixture.world).Remove(middle, part);
        EXPECT_EQ(open.Count(), 0);
        EXPECT_EQ(open.At(7, 10), ItemId::Stone);
        return;
    }
    FAIL() << "no 4 x 3 picture in 200 placements";
}

}  // namespace
}  // namespace vm
