/*
 * Checks that draws from a seeded generator stay within their bounds and that inverted bounds
 * throw. A second test shares one generator among four threads and counts stray values.
 */
#include "core/RandomManager.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace vm {
namespace {

TEST(RandomManager, KeepsEveryDrawInsideItsRange) {
    auto random = RandomManager::WithSeed(1234);
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(random.Next(1), 0);
        int r = random.Next(-3, 4);
        EXPECT_GE(r, -3);
        EXPECT_LT(r, 4);
        float f = random.NextFloat();
        EXPECT_GE(f, 0.0f);
        EXPECT_LE(f, 1.0f);
    }
    // Equal bounds are an empty range that returns the bound itself; only a maximum below the
    // minimum throws, as with 6 and 5.
    EXPECT_EQ(random.Next(5, 5), 5);
    EXPECT_EQ(random.Next(0), 0);
    EXPECT_THROW(random.Next(-1), std::invalid_argument);
    EXPECT_THROW(random.Next(6, 5), std::invalid_argument);
    auto flat = random.NextVector3(true);
    EXPECT_EQ(flat.y, 0.0f);
    EXPECT_GE(flat.x, 0.0f);
    EXPECT_NEAR(flat.x * flat.x + flat.z * flat.z, 1.0f, 1e-5f);
}

TEST(RandomManager, DrawsFromManyThreadsAtOnce) {
    RandomManager random;
    std::vector<std::thread> threads;
    std::atomic<int> outside{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                if (auto r = random.Next(10); r < 0 || r >= 10) ++outside;
            }
        });
    }
    // Joining first makes the count final, and destroying an unjoined thread would terminate the
    // process.
    for (auto& t : threads) t.join();
    EXPECT_EQ(outside, 0);
}

}  // namespace
}  // namespace vm
