#include "gameplay/building/BuildManager.h"

#include "engine/base/Log.h"
#include "gameplay/building/BuildingTestSupport.h"
#include "physics/bounds/AABBHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace vm {
namespace BuildManagerCases {
namespace {

constexpr int kGround = test::kFloor;

struct BuildFixture : test::StoneFloor {
    BuildManager builder{fixture.world, &rules};
    double now = 0;

    ViewRay At(const Vector3i& cell) const {
        const glm::vec3 target(cell.x, cell.y + 0.5f, cell.z);  // the middle of its top face
        return {player.HeadPosition(), target - player.HeadPosition()};
    }
    /// Frames of a resting finger on the cell until it is dug; -1 if it is not within `limit`.
    int FramesToDig(const Vector3i& cell, const HeldItem& held, int limit = 400) {
        for (int frame = 1; frame <= limit; ++frame) {
            now += 1.0 / 30.0;
            builder.ProcessHold(At(cell), player, held, now);
            builder.Update(player, now);
            if (fixture.world.GetBlock(cell).GetItemId() == ItemId::Air) return frame;
        }
        return -1;
    }
};

TEST(BuildManagerTest, DigTimesFollowTheBlockAndTheToolInNineWholeFrameStages) {
    struct Case {
        ItemId block;
        HeldItem held;
        int frames;
    } cases[] = {
        {ItemId::Dirt, {}, 27},    // 0.9 s
        {ItemId::Stone, {}, 225},  // 7.49 s: nine stages of 25 frames
        {ItemId::Stone,
         {ItemId::Wooden_Pickaxe, 0, false, ToolType::Pickaxe, WeaponType::None, ItemMaterial::Wooden},
         36},  // 1.125 s: nine stages of 4 frames
    };
    for (const Case& c : cases) {
        BuildFixture f;
        const Vector3i cell(1, kGround, 1);
        f.fixture.Write(cell.x, cell.y, cell.z, BlockData(c.block, 0));
        EXPECT_EQ(f.FramesToDig(cell, c.held), c.frames + 1) << static_cast<int>(c.block);
    }
}

TEST(BuildManagerTest, TheCrackAdvancesThroughNineStagesAndStopsWhenTheAimLeaves) {
    BuildFixture f;
    const Vector3i cell(1, kGround, 0);
    f.fixture.Write(cell.x, cell.y, cell.z, BlockData(ItemId::Dirt, 0));
    int highest = -1;
    for (int frame = 0; frame < 20; ++frame) {
        f.now += 1.0 / 30.0;
        f.builder.ProcessHold(f.At(cell), f.player, {}, f.now);
        f.builder.Update(f.player, f.now);
        highest = std::max(highest, f.builder.CrackStage());
    }
    EXPECT_GE(highest, 5);
    const ViewRay sky{f.player.HeadPosition(), {0, 1, 0}};
    f.builder.ProcessHold(sky, f.player, {}, f.now);
    EXPECT_EQ(f.builder.CrackStage(), -1);
    EXPECT_FALSE(f.builder.CursorCell());
    EXPECT_EQ(f.fixture.world.GetBlock(cell).GetItemId(), ItemId::Dirt);
}

TEST(BuildManagerTest, BedrockShowsTheCursorButIsNeverDugAndAirIsNeverAimed) {
    for (const bool creative : {false, true}) {
        BuildFixture f;
        f.player.creative = creative;
        const Vector3i cell(1, kGround, 1);
        f.fixture.Write(cell.x, cell.y, cell.z, BlockData(ItemId::Bedrock, 0));
        EXPECT_EQ(f.FramesToDig(cell, {}, 300), -1);
        EXPECT_EQ(f.builder.CursorCell(), cell);
        // The finger works at it all the while (arm, particles, sound), with no crack.
        EXPECT_TRUE(f.builder.IsDigging());
        EXPECT_EQ(f.builder.CrackStage(), -1);
        f.builder.ProcessShowCursor(f.At(cell), f.player, false);
        EXPECT_FALSE(f.builder.IsDigging()) << "lifting the finger ends it";
        // A refused dig is play, not a fault of the game: it is noted, never logged as an error.
        std::vector<std::string> errors, notes;
        engine::SetLogSink([&](engine::LogLevel level, std::string_view line) {
            (level == engine::LogLevel::Error ? errors : notes).emplace_back(line);
        });
        EXPECT_FALSE(f.rules.Dig(cell, f.player));
        engine::SetLogSink(nullptr);
        EXPECT_EQ(errors, std::vector<std::string>{});
        EXPECT_EQ(notes, std::vector<std::string>{
                             "Attempt to dig bedrock. Game type Survival, Tool type None, Weapon type None"});
        EXPECT_EQ(f.fixture.world.GetBlock(cell).GetItemId(), ItemId::Bedrock);
    }
}

TEST(BuildManagerTest, ACrackRunningWhenTheAimMovesToBedrockFinishesOnItsOwnCell) {
    BuildFixture f;
    const Vector3i dirt(1, kGround, 0), bedrock(2, kGround, 0);
    f.fixture.Write(dirt.x, dirt.y, dirt.z, BlockData(ItemId::Dirt, 0));
    f.fixture.Write(bedrock.x, bedrock.y, bedrock.z, BlockData(ItemId::Bedrock, 0));
    for (int frame = 0; frame < 5; ++frame) {
        f.now += 1.0 / 30.0;
        f.builder.ProcessHold(f.At(dirt), f.player, {}, f.now);
        f.builder.Update(f.player, f.now);
    }
    ASSERT_GE(f.builder.CrackStage(), 0);
    std::vector<Vector3i> finished;
    auto connection = f.builder.DigFinished.Subscribe(
        [&](const Vector3i& cell, const BlockData&) { finished.push_back(cell); });
    for (int frame = 0; frame < 60; ++frame) {
        f.now += 1.0 / 30.0;
        f.builder.ProcessHold(f.At(bedrock), f.player, {}, f.now);
        f.builder.Update(f.player, f.now);
    }
    EXPECT_EQ(finished, std::vector<Vector3i>{dirt});
    EXPECT_EQ(f.fixture.world.GetBlock(dirt).GetItemId(), ItemId::Air);
    EXPECT_EQ(f.fixture.world.GetBlock(bedrock).GetItemId(), ItemId::Bedrock);
}

TEST(BuildManagerTest, ADigThatCannotStartRunsNoCrackAndTellsWhyForAsLongAsTheFingerRests) {
    struct Case {
        const char* name;
        Vector3i cell;
        bool canWrite;
        std::optional<Vector3i> spawn;  // a shared world's spawn, round which nothing changes
        const char* refusal;            // none: the block is dug
    };
    for (const Case& c :
         {Case{"in reach", {2, kGround, 0}, true, std::nullopt, nullptr},
          Case{"beyond reach", {7, kGround, 0}, true, std::nullopt, "DigTooFar"},
          Case{"by a looker", {2, kGround, 0}, false, std::nullopt, "CanNotEdit"},
          Case{"by a shared spawn", {2, kGround, 0}, true, Vector3i{0, 70, 0}, "CanNotDig"},
          Case{"by a looker at a shared spawn", {2, kGround, 0}, false, Vector3i{0, 70, 0}, "CanNotDig"}}) {
        SCOPED_TRACE(c.name);
        BuildFixture f;
        f.fixture.Write(c.cell.x, c.cell.y, c.cell.z, BlockData(ItemId::Dirt, 0));
        if (c.spawn) f.fixture.world.SetProtectedSpawn([spawn = *c.spawn] { return spawn; });
        f.player.canWrite = c.canWrite;
        std::vector<std::string> refusals;
        auto refused = f.rules.Refused.Subscribe(
            [&](const IPlayer&, std::string_view key, ItemId, std::uint8_t) { refusals.emplace_back(key); });
        int highest = -1;
        const auto hold = [&](int frames) {
            for (int frame = 0; frame < frames; ++frame) {
                f.now += 1.0 / 30.0;
                f.builder.ProcessHold(f.At(c.cell), f.player, {}, f.now);
                f.builder.Update(f.player, f.now);
                highest = std::max(highest, f.builder.CrackStage());
            }
        };
        hold(45);  // 1.5 s, past the 0.9 s of dirt
        EXPECT_EQ(f.fixture.world.GetBlock(c.cell).GetItemId() == ItemId::Air, c.refusal == nullptr);
        EXPECT_EQ(highest >= 0, c.refusal == nullptr) << "a refused dig shows no crack";
        EXPECT_EQ(refusals, c.refusal ? std::vector<std::string>{c.refusal} : std::vector<std::string>{});
        if (!c.refusal) continue;
        // The finger rests on past the notice's two seconds: the reason is told again, and no crack runs.
        hold(30);
        EXPECT_EQ(refusals, std::vector<std::string>(2, c.refusal));
        EXPECT_EQ(highest, -1);
        // The finger lifts and rests again: the player is told again at once.
        f.builder.ProcessShowCursor(f.At(c.cell), f.player, false);
        hold(3);
        EXPECT_EQ(refusals, std::vector<std::string>(3, c.refusal));
    }
}

TEST(BuildManagerTest, ATapPlacesAgainstTheAimedFaceButNotIntoThePlayerTheTopOrOutOfReach) {
    BuildFixture f;
    const HeldItem planks = test::Holding(ItemId::Wooden_Planks);
    bool placed = false;
    auto connection = f.builder.Placed.Subscribe([&](const Vector3i&, const BlockData&) { placed = true; });

    f.builder.ProcessUp(f.At({0, kGround, 0}), f.player, planks, Direction::North);  // the feet cell
    f.builder.ProcessUp(f.At({6, kGround, 0}), f.player, planks, Direction::North);  // beyond 5 blocks
    f.builder.ProcessUp(f.At({2, kGround, 0}), f.player, {}, Direction::North);      // nothing in hand
    EXPECT_FALSE(placed);

    f.builder.ProcessUp(f.At({2, kGround, 0}), f.player, planks, Direction::North);
    EXPECT_TRUE(placed);
    EXPECT_EQ(f.fixture.world.GetBlock({2, kGround + 1, 0}).GetItemId(), ItemId::Wooden_Planks);

    placed = false;
    // Against the top of a pillar reaching y 126 nothing goes into y 127.
    for (int y = kGround + 1; y <= 126; ++y) f.fixture.Write(3, y, 3, test::Stone());
    f.player.centre = {3, 126.5f + 0.9f + 0.001f, 2};
    f.builder.ProcessUp({f.player.HeadPosition(), {0.0f, -1.0f, 0.9f}}, f.player, planks, Direction::North);
    EXPECT_FALSE(placed);
    EXPECT_EQ(f.fixture.world.GetBlock({3, 127, 3}).GetItemId(), ItemId::Air);
}

// A tap on a bed out of reach says why nothing happens; one on any other block out of reach says nothing,
// and so does one at a bed too far to be meant.
TEST(BuildManagerTest, ATapOnABedBeyondReachSaysItIsTooFar) {
    struct Case {
        ItemId block;
        int x;
        bool told;
    };
    for (const Case& c : {Case{ItemId::Bed, 7, true}, Case{ItemId::Bed, 10, true},
                          Case{ItemId::Stone, 7, false}, Case{ItemId::Bed, 14, false}}) {
        BuildFixture f;
        const Vector3i cell(c.x, kGround + 1, 0);
        f.fixture.Write(cell.x, cell.y, cell.z, BlockData(c.block, 0));
        std::vector<std::string> refusals;
        auto heard = f.rules.Refused.Subscribe(
            [&](const IPlayer&, std::string_view key, ItemId, std::uint8_t) { refusals.emplace_back(key); });
        const glm::vec3 middle(cell.x, cell.y - 0.3f, cell.z);
        f.builder.ProcessUp({f.player.HeadPosition(), middle - f.player.HeadPosition()}, f.player, {},
                            Direction::East);
        EXPECT_EQ(refusals,
                  c.told ? std::vector<std::string>{"CantSleepPosition"} : std::vector<std::string>{})
            << static_cast<int>(c.block) << " at " << c.x;
    }
}

TEST(BuildManagerTest, GrassBeforeABlockIsDugFirstAndATapPutsTheBlockInItsPlaceThroughFire) {
    BuildFixture f;
    const Vector3i grass(2, kGround + 1, 0), fire(2, kGround + 1, 1);
    f.fixture.Write(grass.x, grass.y, grass.z, BlockData(ItemId::Shrub, 1));
    // A resting finger on the grass digs the grass (at once), not the ground it stands on.
    const ViewRay atGrass{f.player.HeadPosition(),  // low on the grass, where it meets the ground
                          glm::vec3(grass.x, grass.y - 0.45f, grass.z) - f.player.HeadPosition()};
    std::optional<Vector3i> dug;
    auto onDug = f.builder.Dug.Subscribe([&](const Vector3i& cell, const BlockData&) { dug = cell; });
    f.builder.ProcessHold(atGrass, f.player, {}, 0);
    EXPECT_EQ(dug, grass);
    EXPECT_EQ(f.fixture.world.GetBlock(grass + Vector3i(0, -1, 0)).GetItemId(), ItemId::Stone);

    f.fixture.Write(grass.x, grass.y, grass.z, BlockData(ItemId::Shrub, 1));
    // A tap on it puts the block into the grass's cell, against the ground below.
    const HeldItem planks = test::Holding(ItemId::Wooden_Planks);
    f.builder.ProcessUp(atGrass, f.player, planks, Direction::North);
    EXPECT_EQ(f.fixture.world.GetBlock(grass).GetItemId(), ItemId::Wooden_Planks);

    // Fire is aimed through: the finger rests on the ground under it.
    f.fixture.Write(fire.x, fire.y, fire.z, BlockDatas::FireBlock);
    const ViewRay atFire{f.player.HeadPosition(),
                         glm::vec3(fire.x, fire.y - 0.4f, fire.z) - f.player.HeadPosition()};
    f.builder.ProcessHold(atFire, f.player, {}, 1);
    ASSERT_TRUE(f.builder.CursorCell().has_value());
    EXPECT_NE(*f.builder.CursorCell(), fire);
}

TEST(BuildManagerTest, ATapThroughGrassUsesTheTableBehindItAndPlacesNothing) {
    BuildFixture f;
    const Vector3i table(2, kGround + 1, 0), grass(1, kGround + 1, 0);
    f.fixture.Write(table.x, table.y, table.z, BlockData(ItemId::Crafting_Table, 0));
    f.fixture.Write(grass.x, grass.y, grass.z, BlockData(ItemId::Shrub, 1));
    std::optional<Vector3i> used;
    f.builder.SetBlockUse([&](const Vector3i& cell, const BlockData& block) {
        if (block.GetItemId() != ItemId::Crafting_Table) return false;
        used = cell;
        return true;
    });
    bool placed = false;
    auto connection = f.builder.Placed.Subscribe([&](const Vector3i&, const BlockData&) { placed = true; });
    const ViewRay ray{f.player.HeadPosition(),
                      glm::vec3(table.x, table.y, table.z) - f.player.HeadPosition()};
    f.builder.ProcessUp(ray, f.player, test::Holding(ItemId::Wooden_Planks), Direction::North);
    EXPECT_EQ(used, table);
    EXPECT_FALSE(placed);
}

TEST(BuildManagerTest, ATapOnABlockRoundAProtectedSpawnOrByALookerIsRefusedWithItsReason) {
    struct Case {
        Vector3i spawn;  // the shared world's spawn; the cells within six of it are kept
        bool canWrite;
        const char* refusal;  // none: the table is used
    };
    const Vector3i table(2, kGround + 1, 0);
    for (const Case& c : {Case{{40, 70, 40}, true, nullptr}, Case{{0, 70, 0}, true, "CanNotUse"},
                          Case{{40, 70, 40}, false, "CanNotEdit"}, Case{{0, 70, 0}, false, "CanNotUse"}}) {
        SCOPED_TRACE(c.refusal ? c.refusal : "used");
        BuildFixture f;
        f.fixture.world.SetProtectedSpawn([spawn = c.spawn] { return spawn; });
        f.player.canWrite = c.canWrite;
        f.fixture.Write(table.x, table.y, table.z, BlockData(ItemId::Crafting_Table, 0));
        bool used = false, placed = false;
        f.builder.SetBlockUse([&](const Vector3i&, const BlockData&) { return used = true; });
        std::vector<std::string> refusals;
        auto refused = f.rules.Refused.Subscribe(
            [&](const IPlayer&, std::string_view key, ItemId, std::uint8_t) { refusals.emplace_back(key); });
        auto onPlaced = f.builder.Placed.Subscribe([&](const Vector3i&, const BlockData&) { placed = true; });
        f.builder.ProcessUp(f.At(table), f.player, test::Holding(ItemId::Wooden_Planks), Direction::North);
        EXPECT_EQ(used, c.refusal == nullptr);
        EXPECT_EQ(refusals, c.refusal ? std::vector<std::string>{c.refusal} : std::vector<std::string>{});
        EXPECT_FALSE(placed);
    }
}

TEST(BuildManagerTest, FromBehindTheHeadOnlyWhatTheHeadSeesInFrontOfTheBodyIsAimed) {
    BuildFixture f;
    const HeldItem planks = test::Holding(ItemId::Wooden_Planks);
    int placed = 0;
    auto connection = f.builder.Placed.Subscribe([&](const Vector3i&, const BlockData&) { ++placed; });
    // The body faces +z; the camera hangs 4 behind the head and 2 above it.
    const glm::vec3 camera = f.player.HeadPosition() + glm::vec3(0, 2, -4);
    auto from = [&](const Vector3i& cell) {
        ViewRay ray{camera, glm::vec3(cell.x, cell.y + 0.5f, cell.z) - camera};
        ray.ThirdPerson = true;
        return ray;
    };
    f.builder.ProcessUp(from({0, kGround, -2}), f.player, planks, Direction::North);  // behind the body
    EXPECT_EQ(placed, 0);
    // A wall between the head and the ground beyond it: the camera sees over it, the head does not.
    for (int y = kGround + 1; y <= kGround + 3; ++y) f.fixture.Write(0, y, 1, test::Stone());
    f.builder.ProcessUp(from({0, kGround, 3}), f.player, planks, Direction::North);
    EXPECT_EQ(placed, 0);
    EXPECT_EQ(f.fixture.world.GetBlock({0, kGround + 1, 3}).GetItemId(), ItemId::Air);
    f.builder.ProcessUp(from({1, kGround, 0}), f.player, planks, Direction::North);  // in sight, ahead
    EXPECT_EQ(placed, 1);
}

TEST(BuildManagerTest, ARayThatStopsAtLiquidsHitsTheWaterAndOthersPassThroughIt) {
    BuildFixture f;
    const Vector3i pool(1, kGround, 1);
    f.fixture.Write(pool.x, pool.y, pool.z, BlockData(ItemId::Flowing_Water, 0));
    ViewRay ray = f.At(pool);
    auto through = AABBHelper::AABBGetNearestHit(f.fixture.world, ray.Origin, ray.Direction, 5);
    ASSERT_TRUE(through);
    EXPECT_NE(through->Cell, pool);  // the stone beyond the water
    auto scoop = AABBHelper::AABBGetNearestHit(f.fixture.world, ray.Origin, ray.Direction, 5, true);
    ASSERT_TRUE(scoop);
    EXPECT_EQ(scoop->Cell, pool);
    // A tap from above stops at the surface, but the cursor shows what a resting finger digs.
    ray.Liquids = true;
    f.builder.ProcessShowCursor(ray, f.player, true);
    EXPECT_EQ(f.builder.CursorCell(), through->Cell);
}

TEST(BuildManagerTest, AFullBucketPoursItsLiquidSourceAgainstTheAimedFaceButNeverIntoTheFeet) {
    BuildFixture f;
    bool placed = false;
    auto connection = f.builder.Placed.Subscribe([&](const Vector3i&, const BlockData&) { placed = true; });
    const HeldItem water = test::Holding(ItemId::Water_Bucket, false);
    f.builder.ProcessUp(f.At({2, kGround, 0}), f.player, water, Direction::North);
    EXPECT_TRUE(placed);
    const BlockData poured = f.fixture.world.GetBlock({2, kGround + 1, 0});
    EXPECT_EQ(poured.GetItemId(), ItemId::Flowing_Water);
    EXPECT_EQ(poured.GetHeight(), 15);  // a full source, which then flows
    const HeldItem lava = test::Holding(ItemId::Lava_Bucket, false);
    placed = false;
    f.builder.ProcessUp(f.At({0, kGround, 0}), f.player, lava, Direction::North);  // the feet cell
    EXPECT_FALSE(placed);
    EXPECT_EQ(f.fixture.world.GetBlock({0, kGround + 1, 0}).GetItemId(), ItemId::Air);
}

}  // namespace
}  // namespace BuildManagerCases
}  // namespace vm
