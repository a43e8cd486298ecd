/*
 * Scans small generated worlds around a body's feet and checks which cells are listed, in what
 * order, and which of them stop the body. Every call to UpdateSurroundingBlocks replaces the list,
 * so the tests set the boat state or choose new cells first, rescan, and only then read the list
 * and the block underneath.
 */
#include "physics/bounds/SurroundingsController.h"

#include "blocks/BlockDatas.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

const glm::vec3 kPlayerSize{0.6f, 1.8f, 0.6f};

TEST(SurroundingsControllerTest, APlayersScanListsTheCellsAroundItsFeetAndOnlyTheNearOnesStopIt) {
    test::WorldFixture land([](int, int, int) { return test::Stone(); });
    SurroundingsController surroundings(land.world, kPlayerSize);
    EXPECT_EQ(SurroundingsController::SurroundSpaceSize(kPlayerSize), Vector3i(2, 3, 2));
    surroundings.UpdateSurroundingBlocks({0, 20, 0}, {0, 21, 0});
    // A scan size of (2, 3, 2) reaches that far to both sides of the feet cell: 2 * 2 + 1 = 5
    // cells on x and z, 2 * 3 + 1 = 7 on y, here y 17 to 23.
    ASSERT_EQ(surroundings.SurroundingBlocks().size(), 5u * 7u * 5u);
    for (const SurroundingBlock& cell : surroundings.SurroundingBlocks()) {
        // Negative under the feet: y 17 gives -3 and is listed without stopping the body, y 18
        // gives -2 and stops it.
        const int below = cell.Position().y - 20;
        EXPECT_EQ(cell.IsMovementCollider(), below >= -2) << cell.Position().y;
    }
    EXPECT_EQ(surroundings.SurroundingBlocks().front().Position(), Vector3i(-2, 17, -2)) << "x outermost";
    EXPECT_EQ(surroundings.SurroundingBlocks()[1].Position(), Vector3i(-2, 17, -1)) << "then y, z innermost";
    EXPECT_EQ(surroundings.BlockFeetPosition(), Vector3i(0, 20, 0));

    // At the bottom of the world the cells below it are void and left out.
    surroundings.UpdateSurroundingBlocks({0, 1, 0}, {0, 2, 0});
    // Feet at y 1 reach down to y -2; layers -2 and -1 drop out, leaving 0 to 4.
    EXPECT_EQ(surroundings.SurroundingBlocks().size(), 5u * 5u * 5u);
}

TEST(SurroundingsControllerTest, WaterStopsABoatOnlyAndAnUnloadedColumnKeepsTheBodyCells) {
    test::WorldFixture land([](int, int y, int) {
        return y < 10 ? test::Stone()
                      : (y == 10 ? BlockData(ItemId::Flowing_Water, 0) : BlockDatas::AirBlock);
    });
    SurroundingsController surroundings(land.world, kPlayerSize);
    const auto waterStops = [&] {
        surroundings.UpdateSurroundingBlocks({0, 11, 0}, {0, 12, 0});
        for (const SurroundingBlock& cell : surroundings.SurroundingBlocks())
            if (cell.Position() == Vector3i(1, 10, 0)) return cell.IsMovementCollider();
        ADD_FAILURE() << "the water beside the feet is not listed";
        return false;
    };
    EXPECT_FALSE(waterStops());
    surroundings.OnBoatStateChangedEvent(true);
    EXPECT_TRUE(waterStops());
    EXPECT_EQ(surroundings.BlockUnder().GetItemId(), ItemId::Flowing_Water);

    surroundings.UpdateSurroundingBlocks({500, 11, 500}, {500, 12, 500});
    EXPECT_TRUE(surroundings.SurroundingBlocks().empty());
    EXPECT_EQ(surroundings.BlockUnder().GetItemId(), ItemId::Flowing_Water) << "kept from the last scan";
}

}  // namespace
}  // namespace vm
