#include "gameplay/building/BuildManagerBase.h"

#include "engine/base/Log.h"
#include "entities/core/EntityId.h"
#include "gameplay/building/BuildingTestSupport.h"
#include "physics/bounds/AABBHelper.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vm {
namespace ShapedPlacementCases {
namespace {

constexpr int kGround = test::kFloor;
constexpr int kY = kGround + 1;  // the first free layer

/// Places and digs as a tap would, on a stone floor, with the world's change events delivered at once.
struct ShapeFixture : test::StoneFloor {
    ShapeFixture() {
        player.centre.x = player.centre.z = -6.0f;  // clear of every cell the cases build on
        fixture.threads.StarPool();
    }
    ~ShapeFixture() { fixture.threads.AbortPool(); }

    /// A placement against the top face of the floor (or of whatever is below the cell).
    NetBuildResult PlaceOnTop(const Vector3i& cell, ItemId id, Direction facing = Direction::South) {
        return Place(cell, Vector3i(0, 1, 0), id, facing);
    }
    /// A placement into `cell` against the face of its neighbour that `normal` points away from.
    NetBuildResult Place(const Vector3i& cell, const Vector3i& normal, ItemId id,
                         Direction facing = Direction::South) {
        AABBRaycastResult hit;
        hit.Cell = cell - normal;
        hit.Normal = normal;
        hit.Point = glm::vec3(cell.x, cell.y, cell.z) - glm::vec3(normal.x, normal.y, normal.z) * 0.5f;
        const NetBuildResult result =
            rules.Build(hit, player, facing, facing, id, 0, true, test::HeldStack(id));
        Deliver();
        return result;
    }
    void Dig(const Vector3i& cell) {
        EXPECT_TRUE(rules.Dig(cell, player));
        Deliver();
    }
    void Put(const Vector3i& cell, const BlockData& block) {
        const BlockData old = fixture.world.GetBlock(cell);
        fixture.Write(cell.x, cell.y, cell.z, block);
        fixture.world.RiseOnBlockChanged(*fixture.world.GetChunk(cell.x, cell.z), {cell}, {old}, {block});
        Deliver();
    }
    void Deliver() { fixture.threads.RunMainThreadQueue(0); }
    BlockData At(const Vector3i& cell) const { return fixture.world.GetBlock(cell); }
    int Bits(const Vector3i& cell) const { return At(cell).AdditionalData(); }
};

// Side bits: West 1, North 2, East 4, South 8.

TEST(ShapedPlacementTest, FencesJoinEachOtherAndSolidBlocksButNotChestsAndLetGoWhenANeighbourGoes) {
    ShapeFixture f;
    const Vector3i west(2, kY, 2), middle(3, kY, 2), east(4, kY, 2);
    ASSERT_TRUE(f.PlaceOnTop(west, ItemId::Oak_Fence).Success);
    ASSERT_TRUE(f.PlaceOnTop(middle, ItemId::Oak_Fence).Success);
    ASSERT_TRUE(f.PlaceOnTop(east, ItemId::Oak_Fence).Success);
    EXPECT_EQ(f.Bits(west), 4);
    EXPECT_EQ(f.Bits(middle), 1 | 4);
    EXPECT_EQ(f.Bits(east), 1);

    // Stone put beside a fence is reached to; a chest is not, and is never rewritten.
    ASSERT_TRUE(f.PlaceOnTop(middle + Vector3i(0, 0, 1), ItemId::Stone).Success);
    EXPECT_EQ(f.Bits(middle), 1 | 2 | 4);
    ASSERT_TRUE(f.PlaceOnTop(west + Vector3i(0, 0, -1), ItemId::Chest).Success);
    EXPECT_EQ(f.Bits(west), 4);
    EXPECT_EQ(f.Bits(west + Vector3i(0, 0, -1)), 0);

    f.Dig(middle + Vector3i(0, 0, 1));
    EXPECT_EQ(f.Bits(middle), 1 | 4);
    f.Dig(middle);
    EXPECT_EQ(f.At(middle).GetItemId(), ItemId::Air);
    EXPECT_EQ(f.Bits(west), 0);
    EXPECT_EQ(f.Bits(east) & 1, 0);
}

TEST(ShapedPlacementTest, AGateBetweenFencesJoinsThemAndTheyLetGoWhenItIsDug) {
    ShapeFixture f;
    const Vector3i left(2, kY, 4), gate(3, kY, 4), right(4, kY, 4);
    f.PlaceOnTop(left, ItemId::Oak_Fence);
    f.PlaceOnTop(right, ItemId::Oak_Fence);
    EXPECT_EQ(f.Bits(left), 0);
    ASSERT_TRUE(f.PlaceOnTop(gate, ItemId::Oak_fence_gate, Direction::North).Success);
    EXPECT_EQ(f.At(gate).FaceDirection(), Direction::North);
    EXPECT_EQ(f.Bits(left), 4);
    EXPECT_EQ(f.Bits(right), 1);
    f.Dig(gate);
    EXPECT_EQ(f.Bits(left), 0);
    EXPECT_EQ(f.Bits(right), 0);
    // A gate stands on no fence.
    EXPECT_FALSE(f.PlaceOnTop(left + Vector3i(0, 1, 0), ItemId::Oak_fence_gate).Success);
}

TEST(ShapedPlacementTest, PanesJoinSolidBlocksAndEachOtherAndRedrawWhenABlockBesideThemChanges) {
    ShapeFixture f;
    const Vector3i pane(3, kY, 3);
    f.Put(pane + Vector3i(-1, 0, 0), BlockData(ItemId::Stone, 0));
    f.Put(pane + Vector3i(0, 0, 1), BlockData(ItemId::Glass, 0));  // glass is see-through: no join
    ASSERT_TRUE(f.PlaceOnTop(pane, ItemId::Glass_Pane).Success);
    EXPECT_EQ(f.Bits(pane), 1);
    ASSERT_TRUE(f.PlaceOnTop(pane + Vector3i(1, 0, 0), ItemId::Iron_Bars).Success);
    EXPECT_EQ(f.Bits(pane), 1 | 4);
    EXPECT_EQ(f.Bits(pane + Vector3i(1, 0, 0)), 1);

    // A block that comes or goes beside a pane, however it changed, redraws the pane; one below does not.
    f.Put(pane + Vector3i(0, 0, -1), BlockData(ItemId::Bricks, 0));
    EXPECT_EQ(f.Bits(pane), 1 | 4 | 8);
    f.Put(pane + Vector3i(-1, 0, 0), BlockDatas::AirBlock);
    EXPECT_EQ(f.Bits(pane), 4 | 8);
    f.Put(pane + Vector3i(0, -1, 0), BlockDatas::AirBlock);
    EXPECT_EQ(f.Bits(pane), 4 | 8);

    for (const BlockData& cell : {BlockData(ItemId::Stone, 0), BlockData(ItemId::Glass_Pane, 0),
                                  BlockData(ItemId::Iron_Bars, 0), BlockDatas::VoidBlock})
        EXPECT_TRUE(BuildManagerBase::ChangesPane(cell)) << int(cell.GetItemId());
    for (const BlockData& cell :
         {BlockData(ItemId::Glass, 0), BlockData(ItemId::Ice, 0), BlockData(ItemId::Chest, 0),
          BlockData(ItemId::Cactus, 0), BlockData(ItemId::Oak_Wood_Stairs, 0), BlockDatas::AirBlock})
        EXPECT_FALSE(BuildManagerBase::ChangesPane(cell)) << int(cell.GetItemId());
}

TEST(ShapedPlacementTest, StairsTurnIntoCornersByTheStairsBehindAndAheadAndReshapeWhenOneGoes) {
    ShapeFixture f;
    // Facing South (toward -z): behind is +z, ahead -z; the left turn of South is East, the right West.
    const Vector3i stair(4, kY, 4), behind = stair + Vector3i(0, 0, 1), ahead = stair + Vector3i(0, 0, -1);
    struct Case {
        std::optional<Direction> behindFace, aheadFace;
        int shape;
    } cases[] = {
        {std::nullopt, std::nullopt, 0},         {Direction::East, std::nullopt, 1},
        {Direction::West, std::nullopt, 2},      {std::nullopt, Direction::East, 3},
        {std::nullopt, Direction::West, 4},      {Direction::East, Direction::East, 0},
        {Direction::South, Direction::South, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case shape " << c.shape);
        for (const Vector3i& cell : {stair, behind, ahead}) f.Put(cell, BlockDatas::AirBlock);
        if (c.behindFace) f.Put(behind, BlockData(ItemId::Oak_Wood_Stairs, 0, *c.behindFace, 0));
        if (c.aheadFace) f.Put(ahead, BlockData(ItemId::Oak_Wood_Stairs, 0, *c.aheadFace, 0));
        std::optional<EvolvedBlocks> updated;
        f.rules.BuildStairs(stair, Direction::South, ItemId::Oak_Wood_Stairs, false, false, updated);
        EXPECT_EQ(f.Bits(stair), c.shape);
        // Upside-down stairs match only upside-down ones: these stay straight, shape 5.
        f.rules.BuildStairs(stair, Direction::South, ItemId::Oak_Wood_Stairs, true, false, updated);
        EXPECT_EQ(f.Bits(stair), 5);
    }

    // A tap under a ceiling hangs the stairs upside down; a stair placed or dug beside one reshapes it,
    // and stairs two cells away keep their shape.
    for (const Vector3i& cell : {stair, behind, ahead}) f.Put(cell, BlockDatas::AirBlock);
    const Vector3i ceiling = stair + Vector3i(3, 2, 0);
    f.Put(ceiling, BlockData(ItemId::Stone, 0));
    ASSERT_TRUE(f.Place(ceiling + Vector3i(0, -1, 0), Vector3i(0, -1, 0), ItemId::Oak_Wood_Stairs).Success);
    EXPECT_GE(f.Bits(ceiling + Vector3i(0, -1, 0)), 5);

    ASSERT_TRUE(f.PlaceOnTop(stair, ItemId::Oak_Wood_Stairs, Direction::South).Success);
    f.Put(ahead + Vector3i(0, 0, -1), BlockData(ItemId::Oak_Wood_Stairs, 0, Direction::East, 0));
    ASSERT_TRUE(f.PlaceOnTop(behind, ItemId::Oak_Wood_Stairs, Direction::East).Success);
    EXPECT_EQ(f.Bits(stair), 1);
    EXPECT_EQ(f.Bits(ahead + Vector3i(0, 0, -1)), 0);
    f.Dig(behind);
    EXPECT_EQ(f.Bits(stair), 0);
}

TEST(ShapedPlacementTest, TorchesLaddersAndTrapdoorsHangOnTheFaceThatWasTapped) {
    ShapeFixture f;
    const Vector3i wall(5, kY, 5);
    f.Put(wall, BlockData(ItemId::Stone, 0));

    // On the floor a torch stands; on the wall's west face it hangs on the wall to its east.
    ASSERT_TRUE(f.PlaceOnTop(wall + Vector3i(0, 0, -3), ItemId::Torch).Success);
    EXPECT_EQ(f.At(wall + Vector3i(0, 0, -3)).OverlayDirection(), Direction::None);
    const Vector3i westOfWall = wall + Vector3i(-1, 0, 0);
    ASSERT_TRUE(f.Place(westOfWall, Vector3i(-1, 0, 0), ItemId::Torch).Success);
    EXPECT_EQ(f.At(westOfWall).OverlayDirection(), Direction::East);
    EXPECT_EQ(f.At(westOfWall).DecorId(), 1);

    const Vector3i northOfWall = wall + Vector3i(0, 0, 1);
    ASSERT_TRUE(f.Place(northOfWall, Vector3i(0, 0, 1), ItemId::Ladder).Success);
    EXPECT_EQ(f.At(northOfWall).OverlayDirection(), Direction::South);
    // A ladder needs a solid support: on the side of a fence it does not go.
    const Vector3i fence = wall + Vector3i(3, 0, 0);
    f.PlaceOnTop(fence, ItemId::Oak_Fence);
    EXPECT_FALSE(f.Place(fence + Vector3i(1, 0, 0), Vector3i(1, 0, 0), ItemId::Ladder).Success);
    // No torch on leaves.
    f.Put(wall + Vector3i(-3, 0, 0), BlockData(ItemId::Leaves, 0));
    EXPECT_FALSE(f.Place(wall + Vector3i(-3, 1, 0), Vector3i(0, 1, 0), ItemId::Torch).Success);

    // A trapdoor tapped low on the wall's south face hangs in the cell's lower half, turned away from it.
    const Vector3i southOfWall = wall + Vector3i(0, 0, -1);
    AABBRaycastResult low;
    low.Cell = wall;
    low.Normal = Vector3i(0, 0, -1);
    low.Point = glm::vec3(wall.x, wall.y - 0.3f, wall.z - 0.5f);
    ASSERT_TRUE(f.rules
                    .Build(low, f.player, Direction::South, Direction::South, ItemId::Wooden_Trapdoor, 0,
                           true, test::HeldStack(ItemId::Wooden_Trapdoor))
                    .Success);
    EXPECT_EQ(f.At(southOfWall).FaceDirection(), Direction::South);
    EXPECT_EQ(f.Bits(southOfWall), 2);
}

TEST(ShapedPlacementTest, ALilyPadFloatsAboveStillWaterAndSitsOnIceAndASlabTakesHalfACell) {
    ShapeFixture f;
    const Vector3i water(6, kY, 1), ice(6, kY, 3);
    f.Put(water, BlockDatas::WaterBlock);
    ASSERT_TRUE(f.Place(water, Vector3i(0, 1, 0), ItemId::Lily_Pad).Success);
    EXPECT_EQ(f.At(water + Vector3i(0, 1, 0)).GetItemId(), ItemId::Lily_Pad);
    EXPECT_EQ(f.At(water).GetItemId(), ItemId::Flowing_Water);
    // Aimed at the surface from above, the pad floats on the water it was aimed at.
    const Vector3i pond(6, kY, 7);
    f.Put(pond, BlockDatas::WaterBlock);
    ASSERT_TRUE(f.Place(pond + Vector3i(0, 1, 0), Vector3i(0, 1, 0), ItemId::Lily_Pad).Success);
    EXPECT_EQ(f.At(pond + Vector3i(0, 1, 0)).GetItemId(), ItemId::Lily_Pad);
    f.Put(ice + Vector3i(0, -1, 0), BlockData(ItemId::Ice, 0));
    ASSERT_TRUE(f.PlaceOnTop(ice, ItemId::Lily_Pad).Success);
    EXPECT_EQ(f.At(ice).GetItemId(), ItemId::Lily_Pad);
    // Dug, the ice turns into air, never water, and takes the pad on it along; both cells are
    // announced, so that whoever watches the world (the host's journal) loses the pad too.
    std::vector<Vector3i> announced;
    auto heard = f.fixture.world.BlockChanged.Subscribe(
        [&](Chunk&, const std::vector<Vector3i>& cells, const auto&, const auto&) {
            announced.insert(announced.end(), cells.begin(), cells.end());
        });
    ASSERT_TRUE(f.rules.Dig(ice + Vector3i(0, -1, 0), f.player));
    f.Deliver();
    EXPECT_EQ(f.At(ice + Vector3i(0, -1, 0)).GetItemId(), ItemId::Air);
    EXPECT_EQ(f.At(ice).GetItemId(), ItemId::Air);
    EXPECT_NE(std::find(announced.begin(), announced.end(), ice), announced.end());
    EXPECT_NE(std::find(announced.begin(), announced.end(), ice + Vector3i(0, -1, 0)), announced.end());
    heard.Disconnect();
    // Not on the floor itself.
    EXPECT_FALSE(f.PlaceOnTop(Vector3i(6, kY, 5), ItemId::Lily_Pad).Success);
    // A slab fills the lower half of its cell.
    ASSERT_TRUE(f.PlaceOnTop(Vector3i(6, kY, 5), ItemId::Stone_Slab).Success);
    EXPECT_EQ(f.At(Vector3i(6, kY, 5)).GetHeight(), 7);
}

}  // namespace
}  // namespace ShapedPlacementCases
}  // namespace vm

namespace vm {
namespace ShapedPlacementCases {
namespace {

TEST(ShapedPlacementTest, EachKindGoesOnlyWhereItCanStandAndTakesItsOwnShape) {
    struct Case {
        ItemId under;
        ItemId item;
        bool placed;
        int height;  // of the placed cell
    } cases[] = {
        {ItemId::Stone, ItemId::Sapling, false, 0},
        {ItemId::Dirt, ItemId::Sapling, true, 15},
        {ItemId::Grass_Block, ItemId::Flower, true, 15},
        {ItemId::Sand, ItemId::Dandelion, false, 0},
        {ItemId::Sand, ItemId::Sugar_Canes, true, 15},
        {ItemId::Stone, ItemId::Sugar_Canes, false, 0},
        {ItemId::Sand, ItemId::Dead_Bush, true, 15},
        {ItemId::Stone, ItemId::Dead_Bush, false, 0},
        {ItemId::Sand, ItemId::Cactus, true, 15},
        {ItemId::Dirt, ItemId::Cactus, false, 0},
        {ItemId::Stone, ItemId::Flower_Pot_Block, true, 6},
        {ItemId::Glass, ItemId::Flower_Pot_Block, false, 0},
        {ItemId::Stone, ItemId::Snow, true, 2},
        {ItemId::Glass, ItemId::Snow, false, 0},
        {ItemId::Stone, ItemId::Cake_Block, true, 10},
        {ItemId::Chest, ItemId::Cake_Block, false, 0},
        {ItemId::Stone, ItemId::Carpet, true, 1},
        {ItemId::Leaves, ItemId::Pumpkin, false, 0},
        {ItemId::Cake_Block, ItemId::Stone, false, 0},
        {ItemId::Oak_fence_gate, ItemId::Oak_fence_gate, true, 15},
        {ItemId::Oak_Fence, ItemId::Birch_fence_gate, false, 0},
        {ItemId::Cobblestone_Wall, ItemId::Oak_fence_gate, false, 0},
    };
    int x = 0;
    for (const Case& c : cases) {
        ShapeFixture f;
        const Vector3i cell(x++ % 12, kY + 1, 4);
        f.Put(cell - Vector3i(0, 1, 0), BlockData(c.under, 0));
        const NetBuildResult result = f.PlaceOnTop(cell, c.item);
        const std::string label =
            std::to_string(static_cast<int>(c.item)) + " on " + std::to_string(static_cast<int>(c.under));
        EXPECT_EQ(result.Success, c.placed) << label;
        EXPECT_EQ(f.At(cell).GetItemId(), c.placed ? c.item : ItemId::Air) << label;
        if (c.placed) {
            EXPECT_EQ(f.At(cell).GetHeight(), c.height) << label;
        }
    }
}

TEST(ShapedPlacementTest, WhatDoesNotStopBodiesGivesWayToAPlacedBlockButFixturesAndSolidsDoNot) {
    BlockData snowLayer(ItemId::Snow, 0, 2);
    struct Case {
        BlockData current;
        bool placed;
        bool logged;  // the refusal of a cell that holds something that stays
    } cases[] = {
        {snowLayer, true, false},
        {BlockData(ItemId::Fire, 0), true, false},
        {BlockData(ItemId::Shrub, 1), true, false},
        {BlockData(ItemId::Torch, 0), false, true},
        {BlockData(ItemId::Sapling, 0), false, true},
        {BlockData(ItemId::Standing_Sign, 0), false, false},
        {BlockData(ItemId::Cobblestone, 0), false, true},
    };
    std::string log;
    engine::SetLogSink([&log](engine::LogLevel, std::string_view line) { log += std::string(line) + "\n"; });
    int x = 0;
    for (const Case& c : cases) {
        ShapeFixture f;
        const Vector3i cell(x++, kY, 4);
        f.Put(cell, c.current);
        log.clear();
        const NetBuildResult result = f.PlaceOnTop(cell, ItemId::Stone);
        const std::string label = std::to_string(static_cast<int>(c.current.GetItemId()));
        EXPECT_EQ(result.Success, c.placed) << label;
        EXPECT_EQ(f.At(cell).GetItemId(), c.placed ? ItemId::Stone : c.current.GetItemId()) << label;
        EXPECT_EQ(log.find("return buildRes;") != std::string::npos, c.logged) << label;
    }
    engine::SetLogSink(nullptr);
}

TEST(ShapedPlacementTest, ABlockNeverGoesWhereThePlayersBodyReachesIntoTheCell) {
    ShapeFixture f;
    f.player.centre.z = -6.3f;  // the body reaches 0.1 into the cells at z -7
    EXPECT_FALSE(f.PlaceOnTop({-6, kY, -7}, ItemId::Stone).Success);
    EXPECT_EQ(f.At({-6, kY, -7}).GetItemId(), ItemId::Air);
    EXPECT_TRUE(f.PlaceOnTop({-6, kY, -8}, ItemId::Stone).Success);
}

TEST(ShapedPlacementTest, AFullBucketTakesThePlaceOfAPlantButNeverOfASign) {
    ShapeFixture f;
    f.Put({1, kY, 4}, BlockData(ItemId::Flower, 2));
    f.Put({2, kY, 4}, BlockData(ItemId::Standing_Sign, 0));
    EXPECT_TRUE(f.PlaceOnTop({1, kY, 4}, ItemId::Water_Bucket).Success);
    EXPECT_EQ(f.At({1, kY, 4}).GetItemId(), ItemId::Flowing_Water);
    EXPECT_FALSE(f.PlaceOnTop({2, kY, 4}, ItemId::Water_Bucket).Success);
    EXPECT_EQ(f.At({2, kY, 4}).GetItemId(), ItemId::Standing_Sign);
}

TEST(ShapedPlacementTest, AGhostIsNeverBuiltAroundTheBuilderAndAPlayerWhoMayNotWriteIsTold) {
    ShapeFixture f;
    f.player.creative = true;
    std::vector<std::string> told;
    auto connection = f.rules.Refused.Subscribe(
        [&](const IPlayer&, std::string_view key, ItemId, std::uint8_t) { told.emplace_back(key); });
    BlockData ghost(ItemId::Cobblestone, 0);
    ghost.SetIsBlueprint(true);
    ghost.SetIsVisible(true);
    const Vector3i head = f.player.CurrentPosWorld() + Vector3i(0, 1, 0);
    f.Put(head, ghost);
    f.Put({2, kY, 2}, ghost);
    AABBRaycastResult hit;
    hit.Normal = Vector3i(0, 1, 0);
    hit.Cell = head;
    EXPECT_FALSE(
        f.rules.Build(hit, f.player, Direction::South, Direction::North, ItemId::Void, 0, false, nullptr)
            .Success);
    EXPECT_TRUE(f.At(head).IsBlueprint());
    hit.Cell = {2, kY, 2};
    f.player.canWrite = false;
    EXPECT_FALSE(
        f.rules.Build(hit, f.player, Direction::South, Direction::North, ItemId::Void, 0, false, nullptr)
            .Success);
    EXPECT_EQ(told, (std::vector<std::string>{"CanNotMurePlayer", "CanNotEdit"}));
    f.player.canWrite = true;
    EXPECT_TRUE(
        f.rules.Build(hit, f.player, Direction::South, Direction::North, ItemId::Void, 0, false, nullptr)
            .Success);
    EXPECT_EQ(f.At({2, kY, 2}).GetItemId(), ItemId::Cobblestone);
}

TEST(ShapedPlacementTest, OnlyTheHeldKindIsPlacedAndARefusalNamesTheCellItWasFor) {
    ShapeFixture f;
    const Vector3i cell(2, kY, 2);
    AABBRaycastResult hit;
    hit.Cell = cell - Vector3i(0, 1, 0);
    hit.Normal = Vector3i(0, 1, 0);
    hit.Point = glm::vec3(cell.x, kY - 0.5f, cell.z);
    for (const ItemPtr& held : {ItemPtr{}, test::HeldStack(ItemId::Dirt)}) {
        const NetBuildResult result =
            f.rules.Build(hit, f.player, Direction::South, Direction::North, ItemId::Stone, 0, true, held);
        EXPECT_FALSE(result.Success);
        EXPECT_EQ(result.WorldPos, cell);
        EXPECT_TRUE(result.Block.EqualsBlockData(BlockData{}));
        EXPECT_EQ(f.At(cell).GetItemId(), ItemId::Air);
    }
    // A bed is an item, not a block, and is placed all the same.
    EXPECT_TRUE(f.rules
                    .Build(hit, f.player, Direction::South, Direction::North, ItemId::Bed, 0, false,
                           test::HeldStack(ItemId::Bed, false))
                    .Success);
    EXPECT_EQ(f.At(cell).GetItemId(), ItemId::Bed);
}

TEST(ShapedPlacementTest, TheProtectedGroundRoundASharedSpawnRefusesBlocksAndGhostsWithTheBuildAlert) {
    ShapeFixture f;
    f.fixture.world.SetProtectedSpawn([] { return Vector3i(3, kY, 3); });
    std::vector<std::string> told;
    auto connection = f.rules.Refused.Subscribe(
        [&](const IPlayer&, std::string_view key, ItemId, std::uint8_t) { told.emplace_back(key); });
    EXPECT_FALSE(f.PlaceOnTop({4, kY, 4}, ItemId::Stone).Success);
    EXPECT_EQ(f.At({4, kY, 4}).GetItemId(), ItemId::Air);
    BlockData ghost(ItemId::Cobblestone, 0);
    ghost.SetIsBlueprint(true);
    ghost.SetIsVisible(true);
    f.Put({2, kY, 2}, ghost);
    AABBRaycastResult hit;
    hit.Normal = Vector3i(0, 1, 0);
    hit.Cell = {2, kY, 2};
    EXPECT_FALSE(
        f.rules.Build(hit, f.player, Direction::South, Direction::North, ItemId::Void, 0, false, nullptr)
            .Success);
    EXPECT_TRUE(f.At({2, kY, 2}).IsBlueprint());
    EXPECT_EQ(told, (std::vector<std::string>{"CanNotBuild", "CanNotBuild"}));
    // Seven cells off the spawn the ground is free again.
    EXPECT_TRUE(f.PlaceOnTop({10, kY, 3}, ItemId::Stone).Success);
}

TEST(ShapedPlacementTest, APlacementEndsWithFallsPoppedLilyPadsAndBrokenCactuses) {
    ShapeFixture f;
    // Sand against the side of a pillar, over air, comes down at once; planks stay.
    for (int y = kY; y <= kY + 2; ++y) f.Put({2, y, 2}, BlockData(ItemId::Stone, 0));
    ASSERT_TRUE(f.Place({3, kY + 2, 2}, Vector3i(1, 0, 0), ItemId::Sand).Success);
    EXPECT_EQ(f.At({3, kY + 2, 2}).GetItemId(), ItemId::Air);
    EXPECT_EQ(f.rules.FallingObjects().size(), 1u);
    ASSERT_TRUE(f.Place({2, kY + 2, 3}, Vector3i(0, 0, 1), ItemId::Wooden_Planks).Success);
    EXPECT_EQ(f.At({2, kY + 2, 3}).GetItemId(), ItemId::Wooden_Planks);

    // A block put on top of a block keeps the trapdoor hinged on that block's side.
    const Vector3i hinge(2, kY, 6);
    f.Put(hinge, BlockData(ItemId::Stone, 0));
    ASSERT_TRUE(f.Place(hinge + Vector3i(1, 0, 0), Vector3i(1, 0, 0), ItemId::Wooden_Trapdoor).Success);
    ASSERT_TRUE(f.PlaceOnTop(hinge + Vector3i(0, 1, 0), ItemId::Sand).Success);
    EXPECT_EQ(f.At(hinge + Vector3i(1, 0, 0)).GetItemId(), ItemId::Wooden_Trapdoor);

    // A block put into the water under a lily pad pops the pad off.
    const Vector3i pond(8, kY, 8);
    f.Put(pond, BlockDatas::WaterBlock);
    f.Put(pond + Vector3i(0, 1, 0), BlockData(ItemId::Lily_Pad, 0));
    ASSERT_TRUE(f.Place(pond, Vector3i(1, 0, 0), ItemId::Stone).Success);
    EXPECT_EQ(f.At(pond + Vector3i(0, 1, 0)).GetItemId(), ItemId::Air);

    // A solid block beside a cactus breaks it; a cactus beside a solid block is refused.
    const Vector3i cactus(10, kY + 1, 2);
    f.Put(cactus - Vector3i(0, 1, 0), BlockData(ItemId::Sand, 0));
    f.Put(cactus, BlockData(ItemId::Cactus, 0));
    ASSERT_TRUE(f.PlaceOnTop(cactus + Vector3i(1, 0, 0), ItemId::Stone).Success);
    EXPECT_EQ(f.At(cactus).GetItemId(), ItemId::Air);
    EXPECT_FALSE(f.PlaceOnTop(cactus, ItemId::Cactus).Success);
}

TEST(ShapedPlacementTest, ASignOnACactusBreaksItAndSpawnersHoldNoCreeper) {
    ShapeFixture f;
    // A sign hung on a cactus breaks the cactus and stays an item.
    const Vector3i cactus(9, kY + 1, 6);
    f.Put(cactus - Vector3i(0, 1, 0), BlockData(ItemId::Sand, 0));
    f.Put(cactus, BlockData(ItemId::Cactus, 0));
    EXPECT_TRUE(f.Place(cactus + Vector3i(0, 0, 1), Vector3i(0, 0, 1), ItemId::Sign_item).Success);
    EXPECT_EQ(f.At(cactus).GetItemId(), ItemId::Air);
    EXPECT_EQ(f.At(cactus + Vector3i(0, 0, 1)).GetItemId(), ItemId::Air);

    for (int i = 0; i < 40; ++i) {
        const Vector3i cell(i % 12, kY + 1 + i / 12, 9);
        ASSERT_TRUE(f.PlaceOnTop(cell, ItemId::Monster_Spawner).Success);
        EXPECT_NE(static_cast<EntityId>(f.At(cell).AdditionalData()), EntityId::Creeper);
    }
}

}  // namespace
}  // namespace ShapedPlacementCases
}  // namespace vm
