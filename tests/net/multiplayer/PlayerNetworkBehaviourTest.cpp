/*
 * Checks three calculations of PlayerNetworkBehaviour that need no stage, connection or player
 * object: the render distance limit, the spawn chosen from a seed, and the bedrock height of two
 * world types.
 */
#include "net/multiplayer/PlayerNetworkBehaviour.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

namespace vm {
namespace {

TEST(PlayerNetworkBehaviour, TheRenderDistanceAPlayerAsksForIsKeptWithinThreeToNine) {
    const struct {
        // 2 and 10 lie one step outside the range and 3 and 9 on its ends, so a bound that is off
        // by one fails here.
        int asked;
        int used;
    } cases[] = {{INT_MIN, 3}, {-5, 3}, {0, 3}, {2, 3}, {3, 3}, {5, 5}, {9, 9}, {10, 9}, {INT_MAX, 9}};
    for (const auto& c : cases)
        EXPECT_EQ(PlayerNetworkBehaviour::ClampRenderDistance(c.asked), c.used) << c.asked;
}

TEST(PlayerNetworkBehaviour, AWorldWithoutASpawnGetsTheSameOneFromTheSameSeed) {
    std::set<std::pair<int, int>> spawns;
    for (const std::int64_t seed : {0LL, 1LL, 20240611LL, -1LL, 0x1234567800000001LL}) {
        const Vector3i spawn = PlayerNetworkBehaviour::SpawnFromSeed(seed);
        EXPECT_EQ(spawn, PlayerNetworkBehaviour::SpawnFromSeed(seed));
        EXPECT_EQ(spawn.y, 126);
        EXPECT_GE(spawn.x, 512);
        EXPECT_LE(spawn.x, 1023);
        EXPECT_GE(spawn.z, 512);
        EXPECT_LE(spawn.z, 1023);
        // The set drops a repeated position, so its size counts the different spawns the five
        // seeds give.
        spawns.insert({spawn.x, spawn.z});
    }
    // Only the low 32 bits choose: the last seed repeats the second.
    EXPECT_EQ(spawns.size(), 4u);
    EXPECT_EQ(PlayerNetworkBehaviour::SpawnFromSeed(0x1234567800000001LL),
              PlayerNetworkBehaviour::SpawnFromSeed(1));
}

TEST(PlayerNetworkBehaviour, AFlatOrEditorWorldHasItsBedrockAtOne) {
    // The two checks use different columns: the height must not depend on the position.
    EXPECT_EQ(PlayerNetworkBehaviour::BedrockHeight(WorldType::Flat, 100, -40), 1);
    EXPECT_EQ(PlayerNetworkBehaviour::BedrockHeight(WorldType::Editor, 0, 0), 1);
}

}  // namespace
}  // namespace vm
