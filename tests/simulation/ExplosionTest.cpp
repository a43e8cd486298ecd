/*
 * Sets off blasts in a flat stone world and checks what they do to blocks, containers, other TNT
 * and players. BlastWorld stands between the tests and the explosion manager: it activates a
 * controller, runs the explosion and then has it check its primed TNT. TNT set off by a blast
 * comes back through the spawn service into a list, which RunChain counts down and feeds into new
 * blasts. Target and Drops take the place of real players and of the drop system and only record
 * what reaches them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "blocks/BlockDatas.h"
#include "core/RandomManager.h"
#include "core/helpers/Conversions.h"
#include "gameplay/drops/DropManager.h"
#include "gameplay/items/Item.h"
#include "players/IPlayer.h"
#include "simulation/explosions/ExplosionController.h"
#include "simulation/explosions/ExplosionManager.h"
#include "support/PlayerParts.h"
#include "world/WorldFixture.h"

namespace vm::test {
namespace ExplosionCases {
namespace {

constexpr int kGround = 40;  // the first cell above the stone

/// A body that remembers the hits it took.
struct Target final : vm::test::PlayerParts {
    glm::vec3 at;
    std::vector<float> hits;
    explicit Target(glm::vec3 p) : at(p) {}
    glm::vec3 Position() const override { return at; }
    Vector3i CurrentPosWorld() const override { return Utils::ToV3i(at); }
    glm::vec3 HeadPosition() const override { return at; }
    Box BodyBox() const override { return Box::Around(at, {0.6f, 1.8f, 0.6f}); }
    bool IsCanWrite() const override { return true; }
    bool IsCreative() const override { return false; }
    void ProduceImpact(float damage, const glm::vec3&, DamageType type, IPlayer*) override {
        // Other kinds of damage are dropped, so the number of hits is the number of blasts that
        // reached this body.
        if (type == DamageType::Blast) hits.push_back(damage);
    }
};

/// The drops asked for, by cell and item.
struct Drops final : DropManagerBase {
    struct Drop {
        Vector3i at;
        ItemId id;
        int count;
    };
    std::vector<Drop> drops;
    explicit Drops(World& world) : DropManagerBase(world, nullptr, DropSet()) {}
    // Records the whole stack as one entry with its count, while the overload below stands for a
    // single piece. Adding up the counts works for both.
    void DropItem(const Vector3i& at, const ItemPtr& item) override {
        drops.push_back({at, item->ItemId(), item->StackCount()});
    }
    void DropItem(const Vector3i& at, ItemId id, std::uint8_t, bool, bool, const IPlayer*,
                  std::uint8_t) override {
        drops.push_back({at, id, 1});
    }
};

// The manager is built from the world and the random source, so they are declared before it.
struct BlastWorld {
    WorldFixture fixture{[](int, int y, int) { return y < kGround ? Stone() : BlockDatas::AirBlock; }, 2};
    RandomManager random{77};
    ExplosionManager explosions{fixture.world, random, nullptr, false};

    struct Primed {
        Vector3i cell;
        int fuse;
    };
    std::vector<Primed> primed;  // the primed TNT the blasts set off, as the spawn side would hold them

    BlastWorld() {
        // The callback captures this, so a BlastWorld must stay where it was built. It also tells
        // the manager that the primed TNT now exists, as the spawning side would.
        explosions.GetServices().spawnPrimedTnt = [this](const Vector3i& cell, int fuse, const std::string&) {
            primed.push_back({cell, fuse});
            explosions.OnEntityInited(cell);
            return true;
        };
    }
    ItemId At(const Vector3i& p) { return fixture.world.GetBlock(p).GetItemId(); }
    void Blast(const Vector3i& at, float power = 4) {
        ExplosionController& controller = explosions.ActivateController();
        controller.Explosion(Utils::ToV3(at), power, false, nullptr);
        // Must follow the explosion, on the same controller: the tests expect no controller to be
        // busy once both calls are done.
        controller.CheckPrimedTNTs();
    }
    /// Ticks the primed TNT down and sets each off when its fuse ends; answers the ticks until none is left.
    int RunChain(int limit) {
        for (int tick = 1; tick <= limit; ++tick) {
            std::vector<Primed> due;
            for (Primed& p : primed) {
                // Due entries are copied out first, because Blast adds newly primed TNT to the
                // same vector and would break a loop running over it.
                if (--p.fuse == 0) due.push_back(p);
            }
            // Spent entries go before the blasts, so an empty list afterwards means that nothing
            // new was lit either. TNT primed during this tick is first counted down in the next
            // one: a fuse of 10 ends ten ticks later.
            std::erase_if(primed, [](const Primed& p) { return p.fuse <= 0; });
            for (const Primed& p : due) Blast(p.cell);
            if (primed.empty()) return tick;
        }
        // The limit was reached with TNT still waiting, which keeps a chain without end from
        // hanging the test.
        return -1;
    }
};

TEST(ExplosionTest, TntBlastsACraterButObsidianAndTheCentreCellStay) {
    BlastWorld w;
    // Soft ground: stone (resistance 30) would hold a power of 4 to a few cells.
    for (int x = -10; x <= 10; ++x)
        for (int z = -10; z <= 10; ++z)
            for (int y = kGround - 10; y < kGround; ++y) w.fixture.Write(x, y, z, BlockDatas::DirtBlock);
    const Vector3i centre{0, kGround, 0};
    // The centre lies in the air layer above the ground. It is filled with the same soft dirt as
    // the crater, so that its staying cannot be put down to a hard block.
    w.fixture.Write(0, kGround, 0, BlockDatas::DirtBlock);
    w.fixture.Write(1, kGround - 1, 0, BlockData(ItemId::Obsidian, 0));
    w.Blast(centre);
    EXPECT_EQ(w.At(centre), ItemId::Dirt);
    EXPECT_EQ(w.At({1, kGround - 1, 0}), ItemId::Obsidian);
    EXPECT_EQ(w.At({-1, kGround - 1, 0}), ItemId::Air);
    EXPECT_EQ(w.At({0, kGround - 2, 0}), ItemId::Air);
    // The dirt goes down to kGround - 10, so this cell was within soft ground and was spared by
    // distance alone.
    EXPECT_EQ(w.At({0, kGround - 9, 0}), ItemId::Dirt) << "a power of 4 reaches no deeper";
    EXPECT_EQ(w.explosions.BusyCount(), 0);
}

TEST(ExplosionTest, ABlastInTheProtectedSpawnSquareLeavesItsCellsAsTheyWere) {
    // Spawn protection covers the cells closer than 7 to the spawn on x and on z.
    for (const bool protectedSpawn : {false, true}) {
        BlastWorld w;
        for (int x = -3; x <= 3; ++x)
            for (int z = -3; z <= 3; ++z)
                for (int y = kGround - 4; y <= kGround; ++y) w.fixture.Write(x, y, z, BlockDatas::DirtBlock);
        // Set after the dirt is laid and before the blast. All the cells placed lie within 3 of
        // the spawn, well inside the square.
        if (protectedSpawn) w.fixture.world.SetProtectedSpawn([] { return Vector3i(0, kGround, 0); });
        w.Blast({0, kGround, 0});
        const ItemId kept = protectedSpawn ? ItemId::Dirt : ItemId::Air;
        EXPECT_EQ(w.At({0, kGround - 1, 0}), kept) << protectedSpawn;
        EXPECT_EQ(w.At({1, kGround, 1}), kept) << protectedSpawn;
    }
}

TEST(ExplosionTest, AChestInTheCraterLetsGoOfWhatItHeld) {
    BlastWorld w;
    Drops drops(w.fixture.world);
    const Vector3i chest{2, kGround, 0};
    w.fixture.Write(chest.x, chest.y, chest.z, BlockData(ItemId::Chest, 0));
    std::vector<Vector3i> emptied;
    auto& services = w.explosions.GetServices();
    services.drops = [&] { return &drops; };
    // Blocks that are no chest get an empty list, so the blast can ask about any cell it destroys.
    services.unregisterTileEntity = [&](const BlockData& cell, const Vector3i& at) {
        std::vector<ItemPtr> held;
        if (cell.GetItemId() != ItemId::Chest) return held;
        emptied.push_back(at);
        held.push_back(std::make_shared<Item>(5, ItemId::Diamond, 0, false));
        held.push_back(std::make_shared<Item>(64, ItemId::Cobblestone, 0, true));
        return held;
    };
    w.Blast({0, kGround, 0});
    EXPECT_EQ(w.At(chest), ItemId::Air);
    // Exactly one entry: the chest is emptied a single time, since a second call would hand out
    // its contents twice.
    ASSERT_EQ(emptied, std::vector<Vector3i>{chest});
    int diamonds = 0, cobblestone = 0;
    // Counts are added up by item at the chest's cell, so it does not matter in how many pieces a
    // stack falls or what else the crater drops.
    for (const auto& d : drops.drops) {
        if (d.at != chest) continue;
        if (d.id == ItemId::Diamond) diamonds += d.count;
        if (d.id == ItemId::Cobblestone) cobblestone += d.count;
    }
    EXPECT_EQ(diamonds, 5);
    EXPECT_EQ(cobblestone, 64);
}

TEST(ExplosionTest, TntInReachIsSetOffWithAFuseOfTenToThirtyTicks) {
    BlastWorld w;
    // The two stand in a row away from the blast, so the second is set off from behind the first.
    for (int x = 2; x <= 3; ++x) w.fixture.Write(x, kGround, 0, BlockDatas::TNTBlock);
    w.Blast({0, kGround, 0});
    ASSERT_EQ(w.primed.size(), 2u);
    for (const auto& p : w.primed) {
        EXPECT_GE(p.fuse, 10);
        EXPECT_LE(p.fuse, 30);
        EXPECT_EQ(w.At(p.cell), ItemId::Air);
    }
}

TEST(ExplosionTest, LightingTntLeavesAirAndPrimesItWithTheFullFuseOnlyWhereTntStands) {
    BlastWorld w;
    std::vector<std::string> owners;
    // Takes the place of the callback set by BlastWorld, in order to record the owner as well. No
    // blast runs in this test; the TNT is lit directly.
    w.explosions.GetServices().spawnPrimedTnt = [&](const Vector3i& cell, int fuse,
                                                    const std::string& owner) {
        w.primed.push_back({cell, fuse});
        owners.push_back(owner);
        return true;
    };
    const Vector3i tnt{3, kGround, 3};
    w.fixture.Write(tnt.x, tnt.y, tnt.z, BlockDatas::TNTBlock);
    w.explosions.IgniteTNT(tnt, nullptr);
    EXPECT_EQ(w.At(tnt), ItemId::Air);
    ASSERT_EQ(w.primed.size(), 1u);
    EXPECT_EQ(w.primed[0].cell, tnt);
    // Lighting by hand gives a fixed 80 ticks, unlike the 10 to 30 that TNT gets when a blast sets
    // it off.
    EXPECT_EQ(w.primed[0].fuse, 80);
    EXPECT_EQ(owners[0], "");
    // Fire asks late: the block is gone, or another stands there now, or the column has left.
    w.explosions.IgniteTNT(tnt, nullptr);
    w.fixture.Write(4, kGround, 3, BlockDatas::DirtBlock);
    w.explosions.IgniteTNT({4, kGround, 3}, nullptr);
    w.explosions.IgniteTNT({900, kGround, 3}, nullptr);
    // Still the one from the first call: none of the three late ones primed anything.
    EXPECT_EQ(w.primed.size(), 1u);
}

TEST(ExplosionTest, AChainOfAHundredTntRunsToItsEndWithAFewControllers) {
    BlastWorld w;
    // A grid of 10 by 10 with a step of 3, from -20 to 7 on both axes. The first cell is then
    // cleared for the opening blast, which leaves 99 to go off by themselves.
    for (int i = 0; i < 100; ++i)
        w.fixture.Write(-20 + (i % 10) * 3, kGround, -20 + (i / 10) * 3, BlockDatas::TNTBlock);
    w.fixture.Write(-20, kGround, -20, BlockDatas::AirBlock);
    w.Blast({-20, kGround, -20});
    // Even if the 99 went off strictly one after another, each with the longest fuse of 30, they
    // would need 2970 ticks, so 3000 is enough for any order.
    const int ticks = w.RunChain(100 * 30);
    EXPECT_GT(ticks, 0);
    int left = 0;
    for (int i = 0; i < 100; ++i)
        left += w.At({-20 + (i % 10) * 3, kGround, -20 + (i / 10) * 3}) == ItemId::TNT;
    EXPECT_EQ(left, 0);
    EXPECT_EQ(w.explosions.BusyCount(), 0);
    EXPECT_LE(w.explosions.ControllerCount(), 2u) << "finished controllers are reused";
}

TEST(ExplosionTest, APlayerWithinTwicePowerIsHurtAndOneBeyondIsNot) {
    BlastWorld w;
    Target near(glm::vec3(3, kGround + 0.9f, 0));
    // Stands level with the blast, so its distance is exactly 8, twice the power of 4. Raised by
    // 0.9 like the other two it would be about 8.05 away and out of range.
    Target rim(glm::vec3(8, kGround, 0));
    Target far(glm::vec3(9, kGround + 0.9f, 0));
    w.explosions.GetServices().players = [&] { return std::vector<IPlayer*>{&near, &rim, &far}; };
    w.Blast({0, kGround, 0});
    ASSERT_EQ(near.hits.size(), 1u);
    EXPECT_GT(near.hits[0], 10.0f);
    EXPECT_EQ(rim.hits.size(), 1u) << "exactly 2 x power away still counts";
    EXPECT_TRUE(far.hits.empty());
}

TEST(ExplosionTest, ABlastCentredInAColumnNotLoadedDoesNothing) {
    BlastWorld w;
    w.Blast({500, kGround, 500});
    // The controller activated for this blast has to be given back even though the explosion had
    // nothing to work on.
    EXPECT_EQ(w.explosions.BusyCount(), 0);
}

TEST(ExplosionTest, ATargetAtTheCentreTakesSixtyFiveAndEachColliderOnTheLineShieldsIt) {
    BlastWorld w;
    float damage = 0;
    glm::vec3 push(0.0f);
    ExplosionController::EntityExposure(w.fixture.world, {0, kGround + 5, 0}, {0, kGround + 5, 0}, damage,
                                        push, 4);
    EXPECT_FLOAT_EQ(damage, 65);
    // At the very centre there is no line to shield it, even inside a solid cell.
    w.fixture.Write(0, kGround + 5, 0, Stone());
    ExplosionController::EntityExposure(w.fixture.world, {0, kGround + 5, 0}, {0, kGround + 5, 0}, damage,
                                        push, 4);
    EXPECT_FLOAT_EQ(damage, 65);
    // The centre is cleared again, so that the open measurement has no block on its line.
    w.fixture.Write(0, kGround + 5, 0, BlockDatas::AirBlock);
    float open = 0;
    ExplosionController::EntityExposure(w.fixture.world, {3, kGround + 5, 0}, {0, kGround + 5, 0}, open, push,
                                        4);
    // Placed at 1, between the centre at 0 and the target at 3. Power and distance stay as they
    // were, so a lower damage can only come from this block.
    w.fixture.Write(1, kGround + 5, 0, Stone());
    float shielded = 0;
    ExplosionController::EntityExposure(w.fixture.world, {3, kGround + 5, 0}, {0, kGround + 5, 0}, shielded,
                                        push, 4);
    EXPECT_LT(shielded, open);
}

}  // namespace
}  // namespace ExplosionCases
}  // namespace vm::test
