#include "core/services/ServiceLocator.h"
#include "engine/platform/Paths.h"
#include "generation/layers/NoiseGenManager.h"
#include "generation/layers/NoiseLayers.h"
#include "persistence/SaveManager.h"
#include "persistence/world/GameData.h"
#include "persistence/world/WorldHelper.h"
#include "players/PlayerServer.h"

#include "HostedWorld.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

// A seed whose pre-set column lies out at sea.
constexpr std::int64_t kSeaSeed = -2084233130;

/// A new world on generated land, made on the host either with no spawn yet or with the column its
/// seed pre-sets, as the host's world service makes one.
class HostSpawn : public test::HostedWorld, public ::testing::WithParamInterface<bool> {
  protected:
    HostSpawn() {
        landAssets = engine::ExecutableDirectory() / "assets";
        seed = kSeaSeed;
        if (GetParam()) landSpawn = WorldHelper::SeedSpawnPosition(kSeaSeed);
    }
};

TEST_P(HostSpawn, PlayersNewToAHostsNewWorldStartOnDryLandAtTheWorldsSpawn) {
    ServiceLocatorInstance* services = ServiceLocator::Instance();
    ASSERT_NE(services, nullptr);
    const gen::NoiseTerrainGen& terrain = services->NoiseGenManager()->Terrain();
    const Vector3i preset = WorldHelper::SeedSpawnPosition(kSeaSeed);
    ASSERT_TRUE(terrain.IsWater({preset.x, preset.z})) << "the seed's own column is at sea";

    const Vector3i spawn = services->SaveManager()->Game().WorldData.WorldSpawnPosition;
    EXPECT_FALSE(terrain.IsWater({spawn.x, spawn.z})) << spawn.ToString();
    EXPECT_GT(terrain.GetHeight(spawn.x, spawn.z), 53) << spawn.ToString();
    for (const char* id : {kA, kB}) {
        const PlayerData& record = Player(id)->Record();
        EXPECT_EQ(record.SpawnPosition.x, spawn.x) << id;
        EXPECT_EQ(record.SpawnPosition.z, spawn.z) << id;
        EXPECT_EQ(record.RespawnPosition, record.SpawnPosition) << id;
    }
}

INSTANTIATE_TEST_SUITE_P(MadeWith, HostSpawn, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "TheSeedsColumn" : "NoSpawn"; });

}  // namespace
}  // namespace vm
