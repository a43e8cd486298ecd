/*
 * Exercises the host's side of building: whether a build, a dig or a use asked for by a joined
 * player is carried out, and what answer goes back. HostFloor ties together a stone world, the
 * rules under test and one player. PlaceOnFloor turns a floor position into a raycast hit and
 * sends it through Build, while digs and uses call the rules directly. The tests compare the
 * answer with the world read back through Cell, so a refusal that still changed a block would
 * show. Game type, write permission and clock are plain fields of the player, changed between
 * calls to isolate one condition.
 */
#include "gameplay/building/BuildManagerServer.h"
#include "support/PlayerParts.h"

#include "gameplay/building/BuildProtector.h"
#include "gameplay/items/Item.h"
#include "physics/bounds/AABBHelper.h"

#include "BuildingTestSupport.h"

#include <gtest/gtest.h>

namespace vm {
namespace BuildManagerServerCases {
namespace {

using test::kFloor;

/// A joined player as the host holds it: it stands on the floor at the origin and has its own guard.
struct JoinedPlayer final : vm::test::PlayerParts {
    test::PlayerOnFloor body;
    // Read by both IsCreative and the guard's second callback, so one assignment switches the
    // player and its cooldowns together, even halfway through a test.
    GameType type = GameType::Survival;
    // A clock that moves only when a test adds to it, so minutes of cooldown pass without waiting.
    BuildProtector::Clock::time_point now{};
    // The callbacks capture this and read the fields at each call, so later changes to now and
    // type are seen. A copied player would keep callbacks pointing at the original. The vm::
    // prefix is needed because the member function BuildProtector hides the type of that name
    // inside this struct.
    vm::BuildProtector guard{[this] { return now; }, [this] { return type; }};
    bool canWrite = true;

    glm::vec3 Position() const override { return body.Position(); }
    Vector3i CurrentPosWorld() const override { return body.CurrentPosWorld(); }
    glm::vec3 HeadPosition() const override { return body.HeadPosition(); }
    Box BodyBox() const override { return body.BodyBox(); }
    bool IsCanWrite() const override { return canWrite; }
    bool IsCreative() const override { return type == GameType::Creative; }
    vm::BuildProtector* BuildProtector() override { return &guard; }
};

struct HostFloor {
    // Must stay declared before rules, which is constructed from fixture.world; members are
    // initialised in declaration order. The generator fills every cell up to and including kFloor
    // with stone and leaves air above.
    test::WorldFixture fixture{
        [](int, int y, int) { return y <= kFloor ? test::Stone() : BlockDatas::AirBlock; }, 1};
    BuildManagerServer rules{fixture.world};
    JoinedPlayer player;

    /// A tap on the top of the floor cell at (x, z): the block goes into the cell above it.
    NetBuildResult PlaceOnFloor(int x, int z, ItemId id, const ItemPtr& held) {
        AABBRaycastResult hit;
        hit.Cell = Vector3i(x, kFloor, z);
        hit.Normal = Vector3i(0, 1, 0);
        // Cells are centred on whole coordinates, so the top face lies half a unit above kFloor.
        hit.Point = glm::vec3(x, kFloor + 0.5f, z);
        // Stays 2 however far away x and z are, so the refusals in the reach test cannot come from
        // this number.
        hit.Distance = 2;
        return rules.Build(hit, player, Direction::North, Direction::South, id, 0, true, held);
    }
    BlockData Cell(int x, int y, int z) const { return fixture.world.GetBlock({x, y, z}); }
};

// Makes a stack of variant 0. The count comes before the id in Item's constructor.
ItemPtr Stack(ItemId id, int count) {
    return std::make_shared<Item>(count, id, 0, id != ItemId::Water_Bucket);
}

TEST(BuildManagerServerTest, TheBuildersOwnCellsAndKindsItDoesNotHoldAreRefusedNamingTheHostsCell) {
    HostFloor f;
    f.player.type = GameType::Creative;
    // The feet cell and the head cell: refused before the guard is asked.
    for (int y : {kFloor + 1, kFloor + 2}) {
        AABBRaycastResult hit;
        // The tapped cell is the neighbour at x 1 and its normal points to -x, so the block would
        // go to x 0, inside the player. The touched face is therefore at x 0.5.
        hit.Cell = Vector3i(1, y, 0);
        hit.Normal = Vector3i(-1, 0, 0);
        hit.Point = glm::vec3(0.5f, y, 0);
        const NetBuildResult result = f.rules.Build(hit, f.player, Direction::East, Direction::West,
                                                    ItemId::TNT, 0, true, Stack(ItemId::TNT, 1));
        EXPECT_FALSE(result.Success);
        EXPECT_EQ(result.WorldPos, Vector3i(0, y, 0));
        EXPECT_EQ(result.Block.GetItemId(), ItemId::Air);
    }
    // TNT in creative does start a cooldown when placed, as the next test shows, so an empty list
    // here means the refusal came before the guard recorded anything.
    EXPECT_TRUE(f.player.guard.ProtectedBlocks().empty()) << "no cooldown started";

    // The host places only what the player holds there, in creative too; in survival the stack pays.
    struct Case {
        const char* what;
        ItemPtr held;
        bool placedInSurvival, placedInCreative;
    };
    // Every row asks for planks of variant 0; only the held item differs. The empty stack
    // separates the two modes: creative ignores the count but still compares kind and variant,
    // while survival needs at least one item.
    const Case cases[] = {
        {"an empty hand", nullptr, false, false},
        {"another kind", Stack(ItemId::Glass, 5), false, false},
        {"another variant", std::make_shared<Item>(3, ItemId::Wooden_Planks, 2, true), false, false},
        {"an empty stack", Stack(ItemId::Wooden_Planks, 0), false, true},
        {"the kind itself", Stack(ItemId::Wooden_Planks, 3), true, true}};
    int z = 0;  // a row of cells within reach for each game type
    for (const GameType type : {GameType::Survival, GameType::Creative}) {
        f.player.type = type;
        // Five cases take x 2 to 6, in row z 0 for survival and z 2 for creative. Each attempt
        // gets an untouched cell, so an Air reading means this attempt placed nothing.
        int x = 2;
        for (const Case& c : cases) {
            const bool placed = type == GameType::Creative ? c.placedInCreative : c.placedInSurvival;
            const NetBuildResult result = f.PlaceOnFloor(x, z, ItemId::Wooden_Planks, c.held);
            EXPECT_EQ(result.Success, placed) << c.what << " in " << ToString(type);
            EXPECT_EQ(result.WorldPos, Vector3i(x, kFloor + 1, z)) << c.what;
            EXPECT_EQ(f.Cell(x, kFloor + 1, z).GetItemId(), placed ? ItemId::Wooden_Planks : ItemId::Air)
                << c.what << " in " << ToString(type);
            ++x;
        }
        z += 2;
    }
}

TEST(BuildManagerServerTest, InCreativeACooledDownKindIsRefusedWithItsNoticeAndInSurvivalNever) {
    HostFloor f;
    f.player.type = GameType::Creative;
    std::vector<std::pair<ItemId, int>> notices;
    auto hook = f.rules.CooldownRefused.Subscribe(
        [&](IPlayer&, ItemId id, std::uint8_t decor) { notices.emplace_back(id, decor); });
    EXPECT_TRUE(f.PlaceOnFloor(3, 3, ItemId::TNT, Stack(ItemId::TNT, 1)).Success);
    // Ten seconds on, TNT is still cooling. The target is a fresh cell, so the block already
    // placed at x 3 is not what stops it.
    f.player.now += std::chrono::seconds(10);
    const NetBuildResult second = f.PlaceOnFloor(4, 3, ItemId::TNT, Stack(ItemId::TNT, 1));
    EXPECT_FALSE(second.Success);
    EXPECT_EQ(second.WorldPos, Vector3i(4, kFloor + 1, 3));
    EXPECT_EQ(f.Cell(4, kFloor + 1, 3).GetItemId(), ItemId::Air);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], std::make_pair(ItemId::TNT, 0));
    // Holding something that has no cooldown does not build the cooled kind past it, nor pour one.
    for (const ItemId named : {ItemId::TNT, ItemId::Water_Bucket}) {
        EXPECT_FALSE(f.PlaceOnFloor(6, 3, named, Stack(ItemId::Stone, 1)).Success) << ToString(named);
        EXPECT_EQ(f.Cell(6, kFloor + 1, 3).GetItemId(), ItemId::Air) << ToString(named);
    }
    // The same cell accepts the bucket once it is really in hand, so the refusals in the loop were
    // about the held item and not the place.
    EXPECT_TRUE(f.PlaceOnFloor(6, 3, ItemId::Water_Bucket, Stack(ItemId::Water_Bucket, 1)).Success);
    EXPECT_FALSE(f.PlaceOnFloor(14, 3, ItemId::Water_Bucket, Stack(ItemId::Stone, 1)).Success);
    EXPECT_FALSE(f.PlaceOnFloor(14, 3, ItemId::Water_Bucket, Stack(ItemId::Water_Bucket, 1)).Success);
    EXPECT_EQ(f.Cell(14, kFloor + 1, 3).GetItemId(), ItemId::Air);
    // 10 + 291 puts the clock 301 seconds after the first TNT, by which time the kind is free
    // again.
    f.player.now += std::chrono::seconds(291);
    EXPECT_TRUE(f.PlaceOnFloor(5, 3, ItemId::TNT, Stack(ItemId::TNT, 1)).Success);

    // A separate host in the default survival type. Its clock never moves, so the second TNT comes
    // at the very instant of the first and would be refused if a cooldown applied.
    HostFloor survival;
    EXPECT_TRUE(survival.PlaceOnFloor(3, 3, ItemId::TNT, Stack(ItemId::TNT, 2)).Success);
    EXPECT_TRUE(survival.PlaceOnFloor(4, 3, ItemId::TNT, Stack(ItemId::TNT, 2)).Success);
}

TEST(BuildManagerServerTest, AUseNeedsTheRightToWriteAFaceNormalAndACellOutsideTheProtectedSpawn) {
    HostFloor f;
    const Vector3i gate(3, kFloor + 1, 3);
    f.fixture.Write(gate.x, gate.y, gate.z, BlockData(ItemId::Oak_fence_gate, 0, Direction::South));
    auto opened = [&] { return f.Cell(gate.x, gate.y, gate.z).AdditionalData(); };
    struct Case {
        const char* what;
        glm::vec3 normal;
        bool canWrite;
        bool used;
    };
    // The normal must have length one and lie along an axis. The slanted one has length 1, since
    // 0.36 + 0.64 = 1, so a length check alone would let it through; the two-unit one is on an
    // axis but too long.
    const Case cases[] = {
        {"no right to write", {0, 1, 0}, false, false},
        {"no normal (a tap that placed)", {0, 0, 0}, true, false},
        {"a slanted normal", {0.6f, 0.8f, 0}, true, false},
        {"a normal of two units", {0, 2, 0}, true, false},
        {"a face", {0, 0, -1}, true, true},
    };
    for (const Case& c : cases) {
        f.player.canWrite = c.canWrite;
        // Compared before and after each call, because a successful use changes the gate's data
        // and a refused one must leave it as it was.
        const int before = opened();
        EXPECT_EQ(f.rules.Use(gate, f.player, c.normal), c.used) << c.what;
        EXPECT_EQ(opened() != before, c.used) << c.what;
    }
    // The last case left canWrite true and the normal below is a proper face, so the spawn near
    // the gate is the only new reason to refuse.
    f.fixture.world.SetProtectedSpawn([] { return Vector3i(0, 70, 0); });
    EXPECT_FALSE(f.rules.Use(gate, f.player, {0, 1, 0}));
    EXPECT_FALSE(f.rules.Use(Vector3i(9, kFloor + 1, 9), f.player, {0, 1, 0})) << "air takes no tap";
}

TEST(BuildManagerServerTest, NothingIsDugBuiltOnOrUsedBeyondThePlayersReachFromTheHostsCopyOfIt) {
    // The player stands at the origin; a survival reach is 5 and a creative one 8, with the slack the
    // host allows for reports in flight on top.
    for (const GameType type : {GameType::Survival, GameType::Creative}) {
        // A new world for each type, so cells dug or built in survival do not affect creative.
        HostFloor f;
        f.player.type = type;
        // One past the nominal reach, so it passes only through the slack; farX is four past and
        // must fail. The x 9 refused in survival is the x accepted in creative.
        const int nearX = type == GameType::Creative ? 9 : 6;
        const int farX = type == GameType::Creative ? 12 : 9;
        const std::string name(ToString(type));

        const NetBuildResult far = f.rules.DigFor({farX, kFloor, 0}, f.player);
        EXPECT_FALSE(far.Success) << name;
        EXPECT_EQ(far.WorldPos, Vector3i(farX, kFloor, 0)) << name;
        EXPECT_EQ(far.Block.GetItemId(), ItemId::Stone) << "the host's cell goes back to the device";
        EXPECT_EQ(f.Cell(farX, kFloor, 0).GetItemId(), ItemId::Stone) << name;
        EXPECT_TRUE(f.rules.DigFor({nearX, kFloor, 0}, f.player).Success) << name;

        EXPECT_FALSE(f.PlaceOnFloor(farX, 2, ItemId::Wooden_Planks, Stack(ItemId::Wooden_Planks, 3)).Success);
        EXPECT_EQ(f.Cell(farX, kFloor + 1, 2).GetItemId(), ItemId::Air) << name;
        EXPECT_TRUE(f.PlaceOnFloor(nearX, 2, ItemId::Wooden_Planks, Stack(ItemId::Wooden_Planks, 3)).Success);

        // Row z 4 lengthens the distance: across the floor the gates are about 7.2 and 9.8 away in
        // survival, 9.8 and 12.6 in creative. Digging used row 0 and building row 2, so the steps
        // do not disturb each other.
        for (const int x : {farX, nearX}) {
            const Vector3i gate(x, kFloor + 1, 4);
            f.fixture.Write(gate.x, gate.y, gate.z, BlockData(ItemId::Oak_fence_gate, 0, Direction::South));
            EXPECT_EQ(f.rules.Use(gate, f.player, {0, 0, -1}), x == nearX) << name << " gate at x " << x;
        }
    }
}

// The same dig is asked twice with only canWrite changed, so the refusal cannot be due to the cell
// or its distance.
TEST(BuildManagerServerTest, ARefusedDigAnswersTheHostsCellAndADoneOneAir) {
    HostFloor f;
    const Vector3i cell(4, kFloor, 4);
    f.player.canWrite = false;
    NetBuildResult result = f.rules.DigFor(cell, f.player);
    EXPECT_FALSE(result.Success);
    EXPECT_EQ(result.WorldPos, cell);
    EXPECT_EQ(result.Block.GetItemId(), ItemId::Stone);
    EXPECT_EQ(f.Cell(4, kFloor, 4).GetItemId(), ItemId::Stone);
    f.player.canWrite = true;
    result = f.rules.DigFor(cell, f.player);
    EXPECT_TRUE(result.Success);
    EXPECT_EQ(f.Cell(4, kFloor, 4).GetItemId(), ItemId::Air);
}

}  // namespace
}  // namespace BuildManagerServerCases
}  // namespace vm
