#include "gameplay/portals/PortalManager.h"

#include "core/RandomManager.h"
#include "simulation/explosions/ExplosionManager.h"
#include "world/BlockHelper.h"

#include "TileEntityTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace vm {
namespace {

using test::TileWorld;

struct BedWorld : TileWorld {
    const Vector3i foot{5, test::kGround + 1, 5};
    std::vector<Vector3i> hostiles;
    BedWorld() {
        EXPECT_TRUE(tiles.GetBedManager().BuildBed(foot, Direction::North));
        EXPECT_TRUE(tiles.GetBedManager().RegisterEntity(foot));
        tiles.GetBedManager().SetHostileQuery([this](const Vector3i&) { return hostiles; });
    }
    SleepingFail Try(std::int64_t time) {
        stage.SetTime(time);
        return tiles.GetBedManager().TryToLieOnBed(player, foot);
    }
};

TEST(BedTest, ABedFacingNorthHasItsHeadSouthOfNothingAndIsFoundFromEitherHalf) {
    BedWorld w;
    const Vector3i head{5, test::kGround + 1, 6};
    EXPECT_EQ(w.Cell(w.foot).GetItemId(), ItemId::Bed);
    EXPECT_EQ(w.Cell(head).DecorId(), 1);
    EXPECT_EQ(w.Cell(head).FaceDirection(), Direction::South);
    auto bed = w.tiles.GetBed(head);
    ASSERT_TRUE(bed);
    EXPECT_EQ(bed->WorlDirection(), Direction::North);
    // Loading the head cell alone rebuilds the same bed, registered once.
    w.tiles.GetBedManager().UnregisterAllEntity();
    EXPECT_TRUE(w.tiles.GetBedManager().RegisterFromSave(w.fixture.At(0, 0), head));
    EXPECT_FALSE(w.tiles.GetBedManager().RegisterFromSave(w.fixture.At(0, 0), w.foot));
    EXPECT_EQ(w.tiles.GetBed(w.foot)->WorldPosHead(), head);
    w.tiles.GetBedManager().DestroyBed(head);
    w.RunQueue();
    // Full air cells, as every other removal leaves.
    for (const Vector3i& half : {w.foot, head})
        EXPECT_TRUE(w.Cell(half).EqualsBlockData(BlockDatas::AirBlock));
}

TEST(BedTest, EitherHalfOfABedFindsTheOtherWhicheverWayItFaces) {
    const struct {
        Direction facing;
        Vector3i step;  // from the foot to the head
    } cases[] = {{Direction::South, {0, 0, -1}},
                 {Direction::East, {1, 0, 0}},
                 {Direction::North, {0, 0, 1}},
                 {Direction::West, {-1, 0, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.facing));
        TileWorld w;
        const Vector3i foot{5, test::kGround + 1, 5}, head = foot + c.step;
        ASSERT_TRUE(w.tiles.GetBedManager().BuildBed(foot, c.facing));
        EXPECT_EQ(w.Cell(head).DecorId(), 1);
        for (const Vector3i& half : {foot, head}) {
            Vector3i foundHead = half, foundFoot = half;
            BedManager::CorrectPosition(w.Cell(half), foundHead, foundFoot);
            EXPECT_EQ(foundHead, head);
            EXPECT_EQ(foundFoot, foot);
        }
    }
}

TEST(BedTest, ABedGoesDownOnlyWhereBothHalvesAreFreeOfBlocksAndPlantsAndStandOnGround) {
    const Vector3i foot{5, test::kGround + 1, 5}, head{5, test::kGround + 1, 6};
    const struct {
        const char* name;
        Vector3i at;
        BlockData cell;
        bool built;
    } cases[] = {
        {"tall grass at the head", head, BlockData(ItemId::Shrub, 1), true},
        {"a flower at the foot", foot, BlockData(ItemId::Flower, 0), false},
        {"a sunflower at the head", head, BlockData(ItemId::Sunflower, 0), false},
        {"a sapling at the head", head, BlockData(ItemId::Sapling, 0), false},
        {"a block at the head", head, BlockData(ItemId::Stone, 0), false},
        {"no ground under the head", head - Vector3i(0, 1, 0), BlockDatas::AirBlock, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TileWorld w;
        w.Put(c.at, c.cell);
        EXPECT_EQ(w.tiles.GetBedManager().BuildBed(foot, Direction::North), c.built);
        // A refused bed writes neither half.
        EXPECT_EQ(w.Cell(foot).GetItemId() == ItemId::Bed, c.built);
        EXPECT_EQ(w.Cell(head).GetItemId() == ItemId::Bed, c.built);
    }
}

TEST(BedTest, SleepIsRefusedByDayFireSolidsAndHostilesWithinEightBlocks) {
    BedWorld w;
    EXPECT_EQ(w.Try(11999), SleepingFail::Time);
    EXPECT_EQ(w.Try(12000), SleepingFail::None);
    EXPECT_EQ(w.Try(24000 + 23999), SleepingFail::None);
    // Rain makes any hour a time to sleep.
    bool raining = true;
    w.tiles.GetBedManager().SetRainQuery([&] { return raining; });
    EXPECT_EQ(w.Try(11999), SleepingFail::None);
    raining = false;
    EXPECT_EQ(w.Try(11999), SleepingFail::Time);
    // The body stands as a player does: its box bottom on the ground cell's top face, half a cell over
    // the ground's centre, its feet in the cell above. Hostiles count up to five cells above or below
    // the feet and within eight blocks of the bed.
    w.player.centre.y = test::kGround + 0.5f + 0.9f;
    const int feet = test::kGround + 1;
    const struct {
        Vector3i at;
        SleepingFail fail;
    } hostiles[] = {
        {{5 + 8, feet + 5, 5}, SleepingFail::Enemies}, {{5 + 8, feet - 5, 5}, SleepingFail::Enemies},
        {{5, feet, 5 - 8}, SleepingFail::Enemies},     {{5 + 9, feet, 5}, SleepingFail::None},
        {{5 + 8, feet + 6, 5}, SleepingFail::None},    {{5 + 8, feet - 6, 5}, SleepingFail::None},
    };
    for (const auto& h : hostiles) {
        w.hostiles = {h.at};
        EXPECT_EQ(w.Try(18000), h.fail) << h.at.ToString();
    }
    w.hostiles.clear();
    w.player.burning = true;
    EXPECT_EQ(w.Try(18000), SleepingFail::Fire);
    w.player.burning = false;
    w.Put(w.foot + Vector3i{0, 2, 0}, test::Stone());
    EXPECT_EQ(w.Try(18000), SleepingFail::Position);
    w.Put(w.foot + Vector3i{0, 2, 0}, BlockData(ItemId::Fire, 0));
    EXPECT_EQ(w.Try(18000), SleepingFail::Fire);
}

TEST(BedTest, SleepingAt18000MovesTheClockToDawnAfterFiveSeconds) {
    BedWorld w;
    w.stage.SetTime(18000);
    w.tiles.SleepInBed(w.player, w.foot, SleepingFail::None, DimensionType::Upper);
    auto& sleep = w.tiles.GetBedManager().GetSleepManager();
    EXPECT_TRUE(w.stage.Paused());
    EXPECT_EQ(w.tiles.GetBed(w.foot)->InteractPlayer(), &w.player);
    for (int frame = 0; frame < 149; ++frame) sleep.Update(1.0 / 30.0);
    EXPECT_EQ(w.stage.Time(), 18000);
    sleep.Update(1.0 / 30.0 + 1e-6);
    EXPECT_EQ(w.stage.Time(), 24000);
    EXPECT_FALSE(w.stage.Paused());
    EXPECT_EQ(w.player.cancelled, 1);  // every sleeper gets up

    // Cancelled during the wait: the clock stays and the pause lifts at once.
    w.stage.SetTime(30000);
    w.tiles.SleepInBed(w.player, w.foot, SleepingFail::None, DimensionType::Upper);
    w.tiles.GetBedManager().CancelSleep(&w.player);
    for (int frame = 0; frame < 200; ++frame) sleep.Update(1.0 / 30.0);
    EXPECT_EQ(w.stage.Time(), 30000);
    EXPECT_FALSE(w.stage.Paused());
}

// On a host the night waits for every player; one who leaves while the others lie in bed lets them
// sleep, and the players are told each time whether the whole group is in bed.
TEST(BedTest, OnAHostAPlayerWhoLeavesLetsThoseInBedSleep) {
    BedWorld w;
    int connected = 2;
    std::vector<bool> told;
    auto& sleep = w.tiles.GetBedManager().GetSleepManager();
    sleep.SetPeers([&] {
        SleepPeers peers;
        peers.role = SleepPeers::Role::Host;
        peers.playerCount = [&] { return connected; };
        peers.tellReady = [&](bool ready) { told.push_back(ready); };
        return peers;
    });
    w.stage.SetTime(18000);
    w.tiles.SleepInBed(w.player, w.foot, SleepingFail::None, DimensionType::Upper);
    EXPECT_FALSE(sleep.IsSleeping());
    EXPECT_FALSE(w.stage.Paused());
    test::TestPlayer other;
    connected = 1;  // the registry no longer lists the other player
    w.tiles.GetBedManager().ForgetPlayer(&other);
    EXPECT_TRUE(sleep.IsSleeping());
    EXPECT_TRUE(w.stage.Paused());
    EXPECT_EQ(told, (std::vector<bool>{false, true}));
    for (int frame = 0; frame < 151; ++frame) sleep.Update(1.0 / 30.0);
    EXPECT_EQ(w.stage.Time(), 24000);
}

TEST(BedTest, ABedRemovedUnderItsSleeperWakesItAndTheClockStays) {
    BedWorld w;
    w.stage.SetTime(18000);
    w.tiles.SleepInBed(w.player, w.foot, SleepingFail::None, DimensionType::Upper);
    ASSERT_TRUE(w.stage.Paused());
    // As a dig or a blast removes it.
    w.tiles.UnregisterTileEntity(w.Cell(w.foot), w.foot);
    auto& sleep = w.tiles.GetBedManager().GetSleepManager();
    EXPECT_EQ(w.player.cancelled, 1);
    EXPECT_FALSE(w.stage.Paused());
    EXPECT_TRUE(sleep.SleepingPlayers().empty());
    for (int frame = 0; frame < 200; ++frame) sleep.Update(1.0 / 30.0);
    EXPECT_EQ(w.stage.Time(), 18000);
}

TEST(DoorTest, TheHingeFollowsTheBlockBesideAndTogglingWritesBothHalves) {
    TileWorld w;
    const Vector3i pos{10, test::kGround + 1, 10};
    w.Put({9, test::kGround + 1, 10}, test::Stone());
    auto& doors = w.tiles.GetDoorManager();
    ASSERT_TRUE(doors.BuildDoor(ItemId::Wooden_door, pos, Direction::South));
    ASSERT_TRUE(doors.RegisterEntity(pos));
    EXPECT_EQ(w.Cell(pos).DecorId(), 0);
    EXPECT_EQ(w.Cell(pos + Vector3i{0, 1, 0}).DecorId(), 1);
    EXPECT_EQ(w.Cell(pos).OverlayDirection(), Direction::North);
    auto door = w.tiles.GetDoor(pos + Vector3i{0, 1, 0});
    ASSERT_TRUE(door);
    door->TryOpenCloseDoor();
    EXPECT_EQ(w.Cell(pos).DecorId(), 4);
    EXPECT_EQ(w.Cell(pos + Vector3i{0, 1, 0}).DecorId(), 5);
    EXPECT_EQ(w.Cell(pos).OverlayDirection(), Direction::West);
    door->TryOpenCloseDoor();
    EXPECT_EQ(w.Cell(pos).DecorId(), 0);

    const Vector3i right{14, test::kGround + 1, 10};
    ASSERT_TRUE(doors.BuildDoor(ItemId::Wooden_door, right, Direction::South));
    EXPECT_EQ(w.Cell(right).DecorId(), 2);
    // Nothing goes on glass, and the upper half finds the same lower cell.
    w.Put({16, test::kGround, 10}, BlockData(ItemId::Glass, 0));
    EXPECT_FALSE(doors.BuildDoor(ItemId::Wooden_door, {16, test::kGround + 1, 10}, Direction::South));
    doors.DestroyDoor(pos + Vector3i{0, 1, 0});
    EXPECT_EQ(w.Cell(pos).GetItemId(), ItemId::Air);
    EXPECT_FALSE(doors.GetEntity(pos));
    // A facing that is not one of the four sides is an error naming the facing and its value.
    try {
        doors.BuildDoor(ItemId::Wooden_door, {12, test::kGround + 1, 10}, Direction::Up);
        ADD_FAILURE() << "an upward door raised no error";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "faceDirection: 4");
    }
    EXPECT_EQ(w.Cell({12, test::kGround + 1, 10}).GetItemId(), ItemId::Air);
}

TEST(DoorTest, EachToggleAndRemovalIsAnnouncedOnceAndLeavesFullAirCells) {
    TileWorld w;
    const Vector3i pos{10, test::kGround + 1, 10}, above = pos + Vector3i{0, 1, 0};
    auto& doors = w.tiles.GetDoorManager();
    std::vector<std::vector<Vector3i>> announced;
    std::vector<BlockData> written;
    auto hook = w.fixture.world.BlockChanged.Subscribe([&](Chunk&, const std::vector<Vector3i>& at,
                                                           const std::vector<BlockData>&,
                                                           const std::vector<BlockData>& cells) {
        announced.push_back(at);
        written = cells;
    });
    ASSERT_TRUE(doors.BuildDoor(ItemId::Iron_Door, pos, Direction::East));
    ASSERT_TRUE(doors.RegisterEntity(above));
    w.RunQueue();
    EXPECT_EQ(announced.size(), 1u);
    for (int toggle = 1; toggle <= 2; ++toggle) {
        doors.GetDoor(pos)->TryOpenCloseDoor();
        w.RunQueue();
        ASSERT_EQ(announced.size(), 1u + toggle);
        EXPECT_EQ(announced.back(), (std::vector<Vector3i>{pos, above}));
    }
    doors.DestroyDoor(pos);
    w.RunQueue();
    ASSERT_EQ(announced.size(), 4u);
    for (const Vector3i& half : {pos, above}) {
        EXPECT_EQ(w.Cell(half).GetItemId(), ItemId::Air);
        EXPECT_EQ(w.Cell(half).HeightWidth(), BlockDatas::AirBlock.HeightWidth());
    }
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].HeightWidth(), BlockDatas::AirBlock.HeightWidth());
}

struct PortalWorld : TileWorld {
    std::vector<PortalData> portals;
    RandomManager random = RandomManager::WithSeed(3);
    ExplosionManager explosions{fixture.world, random, nullptr, false};
    PortalManager manager{fixture.world, &portals, false, &explosions};

    /// A 4 x 5 ring along x with its inside at x 1..2, y from `y`.
    void Ring(int y) {
        for (int x = 0; x <= 3; ++x) {
            for (int dy = -1; dy <= 3; ++dy) {
                const bool edge = x == 0 || x == 3 || dy == -1 || dy == 3;
                if (edge) Put({x, y + dy, 4}, BlockData(ItemId::Obsidian, 0));
            }
        }
    }
    int PortalCells() {
        int n = 0;
        for (int x = -8; x < 24; ++x)
            for (int y = 0; y < 128; ++y)
                for (int z = -8; z < 24; ++z) n += Cell({x, y, z}).GetItemId() == ItemId::Portal;
        return n;
    }
};

// Rings of several insides, along x and along z: each is recognised from every cell of its inside with
// the same corners, or from none of them; the anchor is the middle of the bottom row, even widths
// rounding to the even cell.
TEST(PortalTest, ARingIsFoundFromEveryInsideCellOnlyWithinItsSizes) {
    struct Case {
        bool alongX;
        int width, height;
        bool diagonals;    // the ring's four corner blocks are there
        Vector3i blocker;  // obsidian inside, relative to the bottom-left inside cell; (0, -1, 0) for none
        bool found;
        int anchor;  // along the plane, the inside starting at 1
    };
    const Vector3i none{0, -1, 0};
    const Case cases[] = {
        {true, 2, 3, true, none, true, 2},    {false, 2, 3, false, none, true, 2},
        {true, 3, 3, true, none, true, 2},    {false, 4, 5, true, none, true, 2},
        {true, 23, 23, true, none, true, 12}, {true, 1, 3, true, none, false, 0},
        {true, 2, 2, true, none, false, 0},   {false, 24, 3, true, none, false, 0},
        {true, 2, 24, true, none, false, 0},  {true, 3, 5, true, {0, 2, 0}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.alongX ? "x " : "z ") << c.width << "x" << c.height);
        PortalWorld w;
        const int y0 = test::kGround + 2;
        auto at = [&](int a, int y) { return c.alongX ? Vector3i{a, y, 4} : Vector3i{4, y, a}; };
        for (int a = 0; a <= c.width + 1; ++a) {
            for (int y = y0 - 1; y <= y0 + c.height; ++y) {
                const bool sideA = a == 0 || a == c.width + 1, sideY = y == y0 - 1 || y == y0 + c.height;
                if ((sideA || sideY) && (c.diagonals || !(sideA && sideY)))
                    w.Put(at(a, y), BlockData(ItemId::Obsidian, 0));
            }
        }
        if (c.blocker != none) w.Put(at(1 + c.blocker.x, y0 + c.blocker.y), BlockData(ItemId::Obsidian, 0));
        // Obsidian in front of and behind the plane is never looked at.
        w.Put(at(1, y0) + (c.alongX ? Vector3i::Forward : Vector3i::Right), BlockData(ItemId::Obsidian, 0));
        std::unique_ptr<PortalPatternSettings> made;
        if (c.alongX) {
            made = std::make_unique<PortalPatternSettingsX>();
        } else {
            made = std::make_unique<PortalPatternSettingsZ>();
        }
        PortalPatternSettings& pattern = *made;
        std::optional<std::array<Vector3i, 4>> first;
        for (int a = 1; a <= c.width; ++a) {
            for (int y = y0; y < y0 + c.height; ++y) {
                if (w.Cell(at(a, y)).GetItemId() == ItemId::Obsidian) continue;
                // With obsidian inside, the walk from the bottom-left cell meets a corner that does not hold.
                if (c.blocker != none && (a != 1 || y != y0)) continue;
                pattern.Init();
                const bool found = pattern.FindPortalFrame(w.fixture.world, at(a, y));
                // A cell of a wide inside that touches no obsidian matches no border pattern at all.
                const bool onBorder = a == 1 || a == c.width || y == y0 || y == y0 + c.height - 1;
                EXPECT_EQ(found, c.found && onBorder) << a << "," << y;
                if (!found) continue;
                if (!first) first = pattern.Corners();
                EXPECT_EQ(pattern.Corners(), first);
                EXPECT_EQ(pattern.GetPortalPosition(), at(c.anchor, y0));
                EXPECT_TRUE(pattern.CheckIfEmptyInside(w.fixture.world));
            }
        }
        EXPECT_EQ(first.has_value(), c.found);
    }
}

// A new frame stands on a floor two cells wide either side of its plane; portal blocks go only where
// the condition lets them.
TEST(PortalTest, ALaidOutFrameIsARingOnAFloorAndItsInsideTakesPortalsWhereAllowed) {
    PortalWorld w;
    const int y = test::kGround + 2;
    PortalPatternSettingsX pattern;
    std::optional<EvolvedBlocks> written;
    pattern.PlaceFrame(w.fixture.world, ItemId::Obsidian, {1, y, 4}, written);
    for (int x = -2; x <= 3; ++x) {
        for (int dy = -2; dy <= 4; ++dy) {
            for (int z = 1; z <= 7; ++z) {
                const bool floor = dy == -2 && x >= -1 && x <= 2 && z >= 2 && z <= 6;
                const bool ring = z == 4 && x >= -1 && x <= 2 && dy >= -1 && dy <= 3 &&
                                  (x == -1 || x == 2 || dy == -1 || dy == 3);
                const bool obsidian = w.Cell({x, y + dy, z}).GetItemId() == ItemId::Obsidian;
                EXPECT_EQ(obsidian, floor || ring) << x << "," << dy << "," << z;
            }
        }
    }
    EXPECT_EQ(pattern.GetPortalPosition(), (Vector3i{0, y, 4}));
    EXPECT_EQ(pattern.PlayerPosition(), (Vector3i{0, y - 1, 6}));

    w.Put({0, y + 1, 4}, BlockDatas::FireBlock);
    w.Put({1, y + 2, 4}, BlockData(ItemId::Portal, 0));
    std::optional<EvolvedBlocks> lit;
    pattern.PlaceInnerBlocks(w.fixture.world, ItemId::Portal, lit,
                             [](ItemId id) { return id == ItemId::Air; });
    EXPECT_EQ(w.PortalCells(), 5);
    EXPECT_EQ(w.Cell({0, y + 1, 4}).GetItemId(), ItemId::Fire);
    ASSERT_TRUE(lit);
    std::size_t recorded = 0;
    for (const auto& [column, cells] : lit->Blocks) recorded += cells.WorldPositions.size();
    EXPECT_EQ(recorded, 4u);
    EXPECT_TRUE(pattern.CheckIfEmptyInside(w.fixture.world));
}

TEST(PortalTest, ALitRingHoldsSixPortalCellsAndOneRecordThatDiggingRemoves) {
    PortalWorld w;
    const int y = test::kGround + 2;
    w.Ring(y);
    w.manager.CreateNetherPortal({1, y, 4});
    EXPECT_EQ(w.PortalCells(), 6);
    ASSERT_EQ(w.portals.size(), 1u);
    EXPECT_TRUE(w.portals[0].IsDirectionX);
    EXPECT_EQ(w.portals[0].Position, (Vector3i{2, y, 4}));  // the even one of the two middle cells
    w.manager.CreateNetherPortal({2, y + 2, 4});            // lit again: rewritten, no second record
    EXPECT_EQ(w.portals.size(), 1u);

    w.Put({1, y, 4}, BlockDatas::AirBlock);
    w.manager.RemovePortal({1, y, 4});
    EXPECT_EQ(w.PortalCells(), 0);
    EXPECT_TRUE(w.portals.empty());
}

TEST(PortalTest, ARingThatIsNotEmptyOrTooNarrowStaysUnlit) {
    PortalWorld w;
    const int y = test::kGround + 2;
    w.Ring(y);
    w.Put({2, y + 1, 4}, BlockData(ItemId::Torch, 0));
    w.manager.CreateNetherPortal({1, y, 4});
    EXPECT_EQ(w.PortalCells(), 0);
    PortalManager multiplayer{w.fixture.world, &w.portals, true};
    w.Put({2, y + 1, 4}, BlockDatas::AirBlock);
    multiplayer.CreateNetherPortal({1, y, 4});
    EXPECT_EQ(w.PortalCells(), 0);
    EXPECT_TRUE(w.portals.empty());
}

TEST(PortalTest, ATravellerFindsTheEarliestNearPortalOrGetsOneBuiltInItsColumn) {
    PortalWorld w;
    const Vector3i desired{4, 50, -12};
    const PortalResult built = w.manager.FindOrCreatePortal(desired, DimensionType::Nether);
    EXPECT_FALSE(built.PortalIsFound);
    EXPECT_EQ(BlockHelper::WorldToChunkPosition(built.PortalPosition),
              BlockHelper::WorldToChunkPosition(desired));
    EXPECT_EQ(w.PortalCells(), 6);
    ASSERT_EQ(w.portals.size(), 1u);
    EXPECT_EQ(w.portals[0].DimensionType, DimensionType::Nether);
    EXPECT_EQ(w.Cell(built.PlayerPosition).GetItemId(), ItemId::Air);

    const PortalResult again =
        w.manager.FindOrCreatePortal(desired + Vector3i{100, 0, 0}, DimensionType::Nether);
    EXPECT_TRUE(again.PortalIsFound);
    EXPECT_EQ(again.PortalPosition, built.PortalPosition);
    EXPECT_EQ(w.portals.size(), 1u);
    EXPECT_FALSE(w.manager.Find(desired, DimensionType::Upper).PortalIsFound);
    // Exactly 128 away is too far; squares of far-off positions do not wrap into range.
    EXPECT_FALSE(
        w.manager.Find(built.PortalPosition + Vector3i{128, 0, 0}, DimensionType::Nether).PortalIsFound);
    EXPECT_FALSE(
        w.manager.Find(built.PortalPosition + Vector3i{65536, 0, 0}, DimensionType::Nether).PortalIsFound);
}

TEST(PortalTest, APortalBuiltWhereNoColumnHasRoomCarvesADomeAboveItsFloorThatSparesTheFrame) {
    PortalWorld w;
    // Torches on every column of the chunk: no column offers three free cells in front of a portal.
    const int top = test::kGround + 1;
    for (int x = 0; x < 16; ++x)
        for (int z = 0; z < 16; ++z) w.Put({x, top, z}, BlockData(ItemId::Torch, 0));
    const Vector3i desired{4, 50, 4};
    const PortalResult built = w.manager.FindOrCreatePortal(desired, DimensionType::Nether);
    EXPECT_FALSE(built.PortalIsFound);
    EXPECT_EQ(w.PortalCells(), 6);
    // Built on the desired column's ground, the player standing in the room two cells in front.
    EXPECT_EQ(w.Cell({4, test::kGround, 4}).GetItemId(), ItemId::Obsidian);
    EXPECT_EQ(built.PlayerPosition, (Vector3i{built.PortalPosition.x, top, 6}));
    EXPECT_EQ(w.Cell(built.PlayerPosition).GetItemId(), ItemId::Air);
    for (const Vector3i near : {Vector3i{6, top, 4}, Vector3i{4, top, 8}, Vector3i{1, top, 2}})
        EXPECT_EQ(w.Cell(near).GetItemId(), ItemId::Air) << near.x << " " << near.z;
    // Only the upper half and only within the blast's reach: the ground and far torches stay.
    EXPECT_EQ(w.Cell({6, test::kGround, 4}).GetItemId(), ItemId::Stone);
    EXPECT_EQ(w.Cell({15, top, 15}).GetItemId(), ItemId::Torch);
    EXPECT_EQ(w.explosions.BusyCount(), 0);
}

}  // namespace
}  // namespace vm
