/*
 * Drives the building guard with a hand-set clock and game type, and checks which placements it
 * accepts and how long a refused one must still wait. Time moves only when a test adds to the
 * fixture's clock, so the waits are exact and nothing sleeps. Each test builds its own fixture, so
 * no cooldown carries over between tests.
 */
#include "gameplay/building/BuildProtector.h"

#include "gameplay/items/Item.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

using namespace std::chrono_literals;

// Both lambdas capture this and read the fields at each call, so a test can change time or game
// type between placements.
struct GuardFixture {
    BuildProtector::Clock::time_point now{};
    GameType type = GameType::Creative;
    BuildProtector guard{[this] { return now; }, [this] { return type; }};
    std::chrono::duration<double> left{};
    bool Place(ItemId id, std::uint8_t decorId = 0) {
        const Item item(1, id, decorId, id == ItemId::TNT);
        return guard.CanBuild(&item, left);
    }
};

TEST(BuildProtectorTest, CooldownsAreTheBlocksOwnAndThreeHundredSecondsForFullBuckets) {
    EXPECT_EQ(BuildProtector::GetCooldown(ItemId::TNT, 0), 300.0f);
    EXPECT_EQ(BuildProtector::GetCooldown(ItemId::Water_Bucket, 0), 300.0f);
    EXPECT_EQ(BuildProtector::GetCooldown(ItemId::Lava_Bucket, 0), 300.0f);
    EXPECT_EQ(BuildProtector::GetCooldown(ItemId::Stone, 0), 0.0f);
    EXPECT_EQ(BuildProtector::GetCooldown(ItemId::Bucket, 0), 0.0f);
}

TEST(BuildProtectorTest, InCreativeTntWaitsMoreThanItsCooldownAndRefusalsDoNotLengthenTheWait) {
    GuardFixture f;
    EXPECT_TRUE(f.Place(ItemId::TNT));
    ASSERT_EQ(f.guard.ProtectedBlocks().size(), 1u);
    // The refusal here leaves 300 - 10 = 290 s; had it restarted the wait, the one at 300 s would
    // report 10 s left, not 0.
    f.now += 10s;
    EXPECT_FALSE(f.Place(ItemId::TNT));
    EXPECT_NEAR(f.left.count(), 290.0, 1e-6);
    f.now += 290s;  // exactly the cooldown after the first: still refused
    EXPECT_FALSE(f.Place(ItemId::TNT));
    EXPECT_NEAR(f.left.count(), 0.0, 1e-6);
    f.now += 1ms;
    EXPECT_TRUE(f.Place(ItemId::TNT));
    EXPECT_EQ(f.left.count(), 0.0);
    f.now += 299s;  // the accepted placement started a new cooldown
    EXPECT_FALSE(f.Place(ItemId::TNT));
    EXPECT_NEAR(f.left.count(), 1.0, 1e-3);
}

TEST(BuildProtectorTest, EachKindAndVariantCoolsOnItsOwnAndOthersAreNeverGuarded) {
    GuardFixture f;
    EXPECT_TRUE(f.Place(ItemId::Water_Bucket));
    EXPECT_TRUE(f.Place(ItemId::Lava_Bucket));
    EXPECT_TRUE(f.Place(ItemId::Water_Bucket, 1));
    EXPECT_FALSE(f.Place(ItemId::Water_Bucket));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(f.Place(ItemId::Stone));
    // Water, lava and water variant 1 have an entry each; stone, with a cooldown of 0, adds none.
    EXPECT_EQ(f.guard.ProtectedBlocks().size(), 3u);
    EXPECT_TRUE(f.guard.CanBuild(nullptr, f.left));
}

TEST(BuildProtectorTest, SurvivalWorldsAreNeverGuarded) {
    GuardFixture f;
    f.type = GameType::Survival;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(f.Place(ItemId::TNT));
    EXPECT_TRUE(f.guard.ProtectedBlocks().empty());
}

}  // namespace
}  // namespace vm
