#include "core/RandomManager.h"
#include "gameplay/building/BuildManagerBase.h"
#include "gameplay/building/PaintingController.h"
#include "gameplay/drops/DropManager.h"
#include "gameplay/items/Item.h"
#include "players/IPlayer.h"
#include "simulation/explosions/FallingGO.h"
#include "support/JoinedDevice.h"
#include "support/PlayerParts.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace vm {
namespace FallingBlocksCases {
namespace {

constexpr int kGround = 10;  // the top stone layer

struct Hands final : vm::test::PlayerParts {
    glm::vec3 Position() const override { return {100, 100, 100}; }
    Vector3i CurrentPosWorld() const override { return {100, 100, 100}; }
    glm::vec3 HeadPosition() const override { return {100, 101, 100}; }
    Box BodyBox() const override { return Box::Around({100, 100, 100}, {0.6f, 1.8f, 0.6f}); }
    bool IsCanWrite() const override { return true; }
    bool IsCreative() const override { return false; }
};

/// Records what would be dropped.
struct Drops final : DropManagerBase {
    struct Drop {
        Vector3i at;
        ItemId id;
    };
    std::vector<Drop> drops;
    explicit Drops(World& world) : DropManagerBase(world, nullptr, DropSet()) {}
    void DropItem(const Vector3i& at, const ItemPtr& item) override { drops.push_back({at, item->ItemId()}); }
    void DropItem(const Vector3i& at, ItemId id, std::uint8_t, bool, bool, const IPlayer*,
                  std::uint8_t) override {
        drops.push_back({at, id});
    }
};

struct Changes {
    std::vector<std::vector<Vector3i>> events;
    std::vector<BlockData> old;
};

struct FallFixture {
    test::WorldFixture fixture{
        [](int, int y, int) { return y <= kGround ? test::Stone() : BlockDatas::AirBlock; }, 1};
    BuildManagerBase rules{fixture.world};
    Drops drops{fixture.world};
    Hands hands;
    Changes changes;
    engine::Connection watch = fixture.world.BlockChanged.Subscribe(
        [this](Chunk&, const std::vector<Vector3i>& p, const std::vector<BlockData>& o,
               const std::vector<BlockData>&) {
            changes.events.push_back(p);
            changes.old.insert(changes.old.end(), o.begin(), o.end());
        });

    FallFixture() {
        fixture.threads.StarPool();
        rules.SetDropManager(&drops);
    }

    void Put(int x, int y, int z, const BlockData& cell) { fixture.Write(x, y, z, cell); }
    ItemId At(int x, int y, int z) { return fixture.world.GetBlock({x, y, z}).GetItemId(); }
    void RunEvents() { fixture.threads.RunMainThreadQueue(0); }
    /// Frames until nothing falls; -1 past the limit.
    int FallToRest(int limit = 200) {
        for (int frame = 0; frame < limit; ++frame) {
            if (rules.FallingObjects().empty()) return frame;
            std::vector<FallingGO*> now;
            for (const auto& go : rules.FallingObjects()) now.push_back(go.get());
            for (FallingGO* go : now) go->OnUpdated();
        }
        return -1;
    }
};

TEST(FallingBlocksTest, DiggingUnderThreeSandLowersAllThreeInOneChange) {
    FallFixture f;
    for (int y = 1; y <= 3; ++y) f.Put(3, kGround + y, 3, BlockDatas::SandBlock);
    f.RunEvents();
    f.changes = {};
    ASSERT_TRUE(f.rules.Dig({3, kGround, 3}, f.hands));
    EXPECT_EQ(f.rules.FallingObjects().size(), 3u);
    for (int y = 1; y <= 3; ++y) EXPECT_EQ(f.At(3, kGround + y, 3), ItemId::Air);
    f.RunEvents();
    // The falling column as its falls start, then the dug cell with what its rules wrote.
    ASSERT_EQ(f.changes.events.size(), 2u);
    EXPECT_EQ(f.changes.events[0].size(), 3u);
    EXPECT_EQ(f.changes.events[1], (std::vector<Vector3i>{{3, kGround, 3}}));
    ASSERT_EQ(f.changes.old.size(), 4u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(f.changes.old[i].GetItemId(), ItemId::Sand);
        EXPECT_TRUE(f.changes.old[i].IsFalling());
    }
    // 0.2 cells a frame: one cell down takes a handful of frames, not one.
    const int frames = f.FallToRest();
    EXPECT_GE(frames, 3);
    EXPECT_LT(frames, 20);
    for (int y = 0; y <= 2; ++y) {
        const BlockData cell = f.fixture.world.GetBlock({3, kGround + y, 3});
        EXPECT_EQ(cell.GetItemId(), ItemId::Sand) << y;
        EXPECT_FALSE(cell.IsFalling());
    }
    EXPECT_EQ(f.At(3, kGround + 3, 3), ItemId::Air);
}

TEST(FallingBlocksTest, SandFallingIntoATorchBreaksIntoLootAndLeavesTheTorch) {
    FallFixture f;
    f.Put(5, kGround + 1, 5, BlockData(ItemId::Torch, 0, 15, Direction::None));
    f.Put(5, kGround + 4, 5, BlockDatas::SandBlock);
    ASSERT_TRUE(f.rules.CheckFallingBlock(f.fixture.At(5, 5), {5, kGround + 4, 5}, true));
    EXPECT_GE(f.FallToRest(), 0);
    EXPECT_EQ(f.At(5, kGround + 1, 5), ItemId::Torch);
    EXPECT_EQ(f.At(5, kGround + 2, 5), ItemId::Air);
    ASSERT_EQ(f.drops.drops.size(), 1u);
    EXPECT_EQ(f.drops.drops[0].id, ItemId::Sand);
    EXPECT_EQ(f.drops.drops[0].at, Vector3i(5, kGround + 1, 5));
}

TEST(FallingBlocksTest, SandLandingInAPicturesCellTakesTheWholePictureDown) {
    FallFixture f;
    // A stone wall at z 6 with a picture of more than one cell hung on its face at z 5.
    for (int x = 0; x <= 10; ++x)
        for (int y = kGround + 1; y <= kGround + 4; ++y) f.Put(x, y, 6, test::Stone());
    RandomManager random = RandomManager::WithSeed(5);
    const Vector3i start(5, kGround + 1, 5);
    const auto pictureCells = [&] {
        int n = 0;
        for (int x = 0; x <= 10; ++x)
            for (int y = kGround + 1; y <= kGround + 4; ++y) n += f.At(x, y, 5) == ItemId::Painting;
        return n;
    };
    for (int trial = 0; trial < 100 && pictureCells() < 2; ++trial) {
        if (pictureCells() > 0)
            PaintingController(f.fixture.world).Remove(start, f.fixture.world.GetBlock(start));
        std::optional<EvolvedBlocks> updated;
        ASSERT_TRUE(PaintingController(f.fixture.world).Build(start, Direction::North, random, updated));
        World::RaiseUpdatedBlockEvents(updated);
    }
    ASSERT_GE(pictureCells(), 2);
    ASSERT_EQ(f.At(start.x, start.y, start.z), ItemId::Painting);
    f.Put(start.x, kGround + 8, start.z, BlockDatas::SandBlock);
    ASSERT_TRUE(
        f.rules.CheckFallingBlock(f.fixture.At(start.x, start.z), {start.x, kGround + 8, start.z}, true));
    EXPECT_GE(f.FallToRest(), 0);
    EXPECT_EQ(f.At(start.x, start.y, start.z), ItemId::Sand);
    EXPECT_EQ(pictureCells(), 0);
}

TEST(FallingBlocksTest, SandOnATorchOrVinesStays) {
    FallFixture f;
    f.Put(1, kGround + 1, 1, BlockData(ItemId::Torch, 0, 15, Direction::None));
    f.Put(1, kGround + 2, 1, BlockDatas::SandBlock);
    EXPECT_FALSE(f.rules.CheckFallingBlock(f.fixture.At(1, 1), {1, kGround + 2, 1}, false));
    EXPECT_EQ(f.At(1, kGround + 2, 1), ItemId::Sand);
}

TEST(FallingBlocksTest, SavingLandsEveryBlockInFlightOnTheFirstSupport) {
    FallFixture f;
    f.Put(7, kGround + 8, 7, BlockDatas::GravelBlock);
    ASSERT_TRUE(f.rules.CheckFallingBlock(f.fixture.At(7, 7), {7, kGround + 8, 7}, true));
    f.rules.FallingObjects().front()->OnUpdated();
    f.rules.FinishFalling();
    EXPECT_TRUE(f.rules.FallingObjects().empty());
    EXPECT_EQ(f.At(7, kGround + 1, 7), ItemId::Gravel);
}

TEST(FallingBlocksTest, DiggingTheBlockUnderAStandingTorchBreaksTheTorchWithItsLoot) {
    FallFixture f;
    f.Put(9, kGround + 1, 9, test::Stone());
    f.Put(9, kGround + 2, 9, BlockData(ItemId::Torch, 0, 15, Direction::None));
    ASSERT_TRUE(f.rules.Dig({9, kGround + 1, 9}, f.hands));
    EXPECT_EQ(f.At(9, kGround + 2, 9), ItemId::Air);
    ASSERT_EQ(f.drops.drops.size(), 1u);
    EXPECT_EQ(f.drops.drops[0].id, ItemId::Torch);
}

// What hangs on a dug block comes down with it: a ladder and a wall torch with their loot, a trapdoor
// hinged on it; what hangs on another block stays.
TEST(FallingBlocksTest, ALadderTorchOrTrapdoorOnADugBlockBreaksWithItsLootAndOthersStay) {
    struct Case {
        const char* what;
        BlockData hung;  // in the cell east of the dug block
        bool breaks;
    } cases[] = {
        {"ladder on it", BlockData(ItemId::Ladder, 0, 1, Direction::West), true},
        {"wall torch on it", BlockData(ItemId::Torch, 1, 1, Direction::West), true},
        {"trapdoor hinged on it",
         BlockData(ItemId::Wooden_Trapdoor, 0, Direction::East, 2, 15, Direction::None, 0), true},
        {"ladder on the far side", BlockData(ItemId::Ladder, 0, 1, Direction::East), false},
        {"trapdoor hinged away",
         BlockData(ItemId::Wooden_Trapdoor, 0, Direction::West, 2, 15, Direction::None, 0), false},
    };
    for (const Case& c : cases) {
        FallFixture f;
        const int y = kGround + 1;
        f.Put(3, y, 3, test::Stone());
        f.Put(5, y, 3, test::Stone());  // the far side's own support
        f.Put(4, y, 3, c.hung);
        ASSERT_TRUE(f.rules.Dig({3, y, 3}, f.hands)) << c.what;
        EXPECT_EQ(f.At(4, y, 3), c.breaks ? ItemId::Air : c.hung.GetItemId()) << c.what;
        int loot = 0;
        for (const auto& drop : f.drops.drops) loot += drop.id == c.hung.GetItemId();
        EXPECT_EQ(loot, c.breaks ? 1 : 0) << c.what;
    }
}

// Vines hanging on a dug block fall, and so does each vine below them whose own wall cell is not solid,
// down to the first one that still hangs on a solid block; vines leave nothing.
TEST(FallingBlocksTest, VinesOffADugBlockFallDownToTheFirstVineOnASolidWall) {
    FallFixture f;
    const int y = kGround + 1;
    // The wall at x 3: solid at the bottom, air in the middle, solid at the top.
    f.Put(3, y, 3, test::Stone());
    f.Put(3, y + 3, 3, test::Stone());
    for (int dy = 0; dy <= 3; ++dy) f.Put(4, y + dy, 3, BlockData(ItemId::Vines, 0, 1, Direction::West));
    ASSERT_TRUE(f.rules.Dig({3, y + 3, 3}, f.hands));
    f.RunEvents();
    for (int dy = 1; dy <= 3; ++dy) EXPECT_EQ(f.At(4, y + dy, 3), ItemId::Air) << dy;
    EXPECT_EQ(f.At(4, y, 3), ItemId::Vines);
    for (const auto& drop : f.drops.drops) EXPECT_NE(drop.id, ItemId::Vines);
}

// A jungle log takes the pods that grow on it; a fire keeps burning while it has fuel beside it.
TEST(FallingBlocksTest, ADugJungleLogDropsItsPodsAndAFireWithoutFuelGoesOut) {
    FallFixture f;
    const int y = kGround + 1;
    f.Put(6, y, 6, BlockData(ItemId::Wood, 3));
    f.Put(6, y, 7, BlockData(ItemId::Cocoa, 2, Direction::North));  // on the log's north side
    f.Put(7, y, 6, BlockData(ItemId::Cocoa, 0, Direction::North));  // beside it, but on another log
    ASSERT_TRUE(f.rules.Dig({6, y, 6}, f.hands));
    EXPECT_EQ(f.At(6, y, 7), ItemId::Air);
    EXPECT_EQ(f.At(7, y, 6), ItemId::Cocoa);
    int pods = 0;
    for (const auto& drop : f.drops.drops) pods += drop.id == ItemId::Cocoa;
    EXPECT_EQ(pods, 1);

    struct Case {
        ItemId beside;
        bool burns;
    } fires[] = {{ItemId::Leaves, true}, {ItemId::Stone, false}};
    int x = 10;
    for (const Case& c : fires) {
        f.Put(x, y + 1, 2, test::Stone());
        f.Put(x, y + 2, 2, BlockData(ItemId::Fire, 0));
        f.Put(x + 1, y + 2, 2, BlockData(c.beside, 0));
        ASSERT_TRUE(f.rules.Dig({x, y + 1, 2}, f.hands));
        EXPECT_EQ(f.At(x, y + 2, 2), c.burns ? ItemId::Fire : ItemId::Air) << static_cast<int>(c.beside);
        x += 4;
    }
}

TEST(FallingBlocksTest, DiggingAFruitRegrowsOnlyTheStemBentToItAndDiggingSnowUncoversTheGrass) {
    FallFixture f;
    // Grown stems face one past the side they bend to (South, East, North, West): two bend to the
    // melon, the third away from it. Only the first in the order +x, -x, -z, +z lets go.
    const Vector3i melon(6, kGround + 1, 6);
    f.Put(melon.x, melon.y, melon.z, BlockData(ItemId::Melon_block, 0));
    f.Put(melon.x + 1, melon.y, melon.z, BlockData(ItemId::Melon_Stem, 8, Direction::South));  // bends West
    f.Put(melon.x, melon.y, melon.z + 1, BlockData(ItemId::Melon_Stem, 8, Direction::East));   // bends South
    f.Put(melon.x - 1, melon.y, melon.z, BlockData(ItemId::Melon_Stem, 8, Direction::West));   // bends North
    ASSERT_TRUE(f.rules.Dig(melon, f.hands));
    const BlockData regrowing = f.fixture.world.GetBlock(melon + Vector3i(1, 0, 0));
    EXPECT_EQ(regrowing.DecorId(), 6);
    EXPECT_EQ(regrowing.GetHeight(), 13);
    EXPECT_EQ(f.fixture.world.GetBlock(melon + Vector3i(0, 0, 1)).DecorId(), 8);
    EXPECT_EQ(f.fixture.world.GetBlock(melon - Vector3i(1, 0, 0)).DecorId(), 8);

    f.Put(2, kGround, 2, BlockDatas::GrassBlockSnow);
    f.Put(2, kGround + 1, 2, BlockData(ItemId::Snow, 0, 2));
    ASSERT_TRUE(f.rules.Dig({2, kGround + 1, 2}, f.hands));
    EXPECT_EQ(f.fixture.world.GetBlock({2, kGround, 2}).DecorId(), 0);
}

TEST(FallingBlocksTest, RemovingTheMiddleOfThreeFencesClearsTheArmsTowardIt) {
    FallFixture f;
    // West 1, North 2, East 4, South 8: the west post reaches east, the east post west, the middle both.
    const auto fence = [](std::uint8_t sides) {
        BlockData cell(ItemId::Oak_Fence, 0);
        cell.SetAdditionalData(sides);
        return cell;
    };
    f.Put(2, kGround + 1, 4, fence(4 | 2));
    f.Put(3, kGround + 1, 4, fence(4 | 1));
    f.Put(4, kGround + 1, 4, fence(1 | 8));
    f.Put(2, kGround + 1, 5, test::Stone());  // what the outer posts' other arms reach to
    f.Put(4, kGround + 1, 3, test::Stone());
    ASSERT_TRUE(f.rules.Dig({3, kGround + 1, 4}, f.hands));
    EXPECT_EQ(f.At(3, kGround + 1, 4), ItemId::Air);
    EXPECT_EQ(f.fixture.world.GetBlock({2, kGround + 1, 4}).AdditionalData(), 2);
    EXPECT_EQ(f.fixture.world.GetBlock({4, kGround + 1, 4}).AdditionalData(), 8);
}

}  // namespace
}  // namespace FallingBlocksCases
}  // namespace vm

namespace vm {
namespace FallingBlocksCases {
namespace {

TEST(FallingBlocksTest, ABlockInFlightOverAHoleToTheBottomIsDroppedWhenTheWorldIsSaved) {
    test::WorldFixture fixture{[](int, int, int) { return BlockDatas::AirBlock; }, 1};
    BuildManagerBase rules{fixture.world};
    Drops drops{fixture.world};
    rules.SetDropManager(&drops);
    fixture.Write(4, 20, 4, BlockDatas::SandBlock);
    ASSERT_TRUE(rules.CheckFallingBlock(fixture.At(4, 4), {4, 20, 4}, true));
    rules.FinishFalling();
    EXPECT_TRUE(rules.FallingObjects().empty());
    ASSERT_EQ(drops.drops.size(), 1u);
    EXPECT_EQ(drops.drops[0].id, ItemId::Sand);
}

}  // namespace
}  // namespace FallingBlocksCases
}  // namespace vm

namespace vm {
namespace FallingBlocksCases {
namespace {

/// A player standing in a cell, keeping the blows it took.
struct Standing final : vm::test::PlayerParts {
    glm::vec3 centre;
    std::vector<float> hits;
    explicit Standing(glm::vec3 c) : centre(c) {}
    glm::vec3 Position() const override { return centre; }
    Vector3i CurrentPosWorld() const override { return Vector3i(centre.x, centre.y - 0.9f, centre.z); }
    glm::vec3 HeadPosition() const override { return centre + glm::vec3(0, 0.7f, 0); }
    Box BodyBox() const override { return Box::Around(centre, {0.6f, 1.8f, 0.6f}); }
    bool IsCanWrite() const override { return true; }
    bool IsCreative() const override { return false; }
    void ProduceImpact(float damage, const glm::vec3&, DamageType type, IPlayer*) override {
        if (type == DamageType::Anvil) hits.push_back(damage);
    }
};

TEST(FallingBlocksTest, AnAnvilHurtsWhoItFallsOnOnceByItsFallAndSandHurtsNobody) {
    struct Case {
        ItemId block;
        int height;  // cells fallen when it enters the top cell the player's body reaches into
        std::vector<float> hits;
    };
    // 2 x height - 2, at most 40.
    for (const Case& c : {Case{ItemId::Anvil, 1, {0}}, Case{ItemId::Anvil, 11, {20}},
                          Case{ItemId::Anvil, 40, {40}}, Case{ItemId::Sand, 11, {}}}) {
        FallFixture f;
        Standing player(glm::vec3(4, kGround + 1 + 0.9f, 4));
        FallingGO::SetTargets({nullptr, [&] { return std::vector<IPlayer*>{&player}; }});
        const int top = kGround + 3 + c.height;  // the body reaches from kGround + 1 to kGround + 2.8
        f.Put(4, top, 4, BlockData(c.block, 0));
        Chunk& chunk = f.fixture.At(4, 4);
        ASSERT_TRUE(f.rules.CheckFallingBlock(chunk, {4, top, 4}, true));
        f.FallToRest(400);
        FallingGO::SetTargets({});
        EXPECT_EQ(player.hits, c.hits) << static_cast<int>(c.block) << " from " << c.height;
    }
    // On a joined device the same fall lands and hurts nobody: the host's fall does.
    const test::JoinedDevice joined;
    FallFixture f;
    Standing player(glm::vec3(4, kGround + 1 + 0.9f, 4));
    FallingGO::SetTargets({nullptr, [&] { return std::vector<IPlayer*>{&player}; }});
    f.Put(4, kGround + 14, 4, BlockData(ItemId::Anvil, 0));
    ASSERT_TRUE(f.rules.CheckFallingBlock(f.fixture.At(4, 4), {4, kGround + 14, 4}, true));
    EXPECT_LT(f.FallToRest(400), 400) << "it lands";
    FallingGO::SetTargets({});
    EXPECT_TRUE(player.hits.empty());
}

}  // namespace
}  // namespace FallingBlocksCases
}  // namespace vm
