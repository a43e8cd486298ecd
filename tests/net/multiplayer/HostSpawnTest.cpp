#include "core/services/ServiceLocator.h"
#include "engine/platform/Paths.h"
#include "generation/layers/NoiseGenManager.h"
#include "generation/layers/NoiseLayers.h"
#include "persistence/SaveManager.h"
#include "persistence/world/GameData.h"
#include "persistence/world/PlayerSerializer.h"
#include "persistence/world/WorldHelper.h"
#include "players/PlayerServer.h"

#include "HostedWorld.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

// A seed whose pre-set column lies out at sea.
constexpr std::int64_t kSeaSeed = -2084233130;

enum class Made {
    NoSpawn,
    TheSeedsColumn,
    TheSeedsColumnSavedOnce,
    TheSeedsColumnWithSomeonePlaced,
    TheSeedsColumnAfterACutJoin
};

/// A world on generated land that nobody has been placed in yet, made on the host with no spawn, or
/// with the column its seed pre-sets (as the host's world service makes one), also when the host has
/// saved it once before anyone came, or when a player's first join ended before it was placed (its
/// game gave up waiting and asked again), which leaves a stored record with no place.
class HostSpawn : public test::HostedWorld, public ::testing::WithParamInterface<Made> {
  protected:
    HostSpawn() {
        landAssets = engine::ExecutableDirectory() / "assets";
        seed = kSeaSeed;
        if (GetParam() != Made::NoSpawn) landSpawn = WorldHelper::SeedSpawnPosition(kSeaSeed);
        newWorld = GetParam() == Made::NoSpawn || GetParam() == Made::TheSeedsColumn;
    }
    /// An older world where a player was once placed on the seed's column keeps its spawn there.
    void BeforePlayers() override {
        if (GetParam() == Made::TheSeedsColumnAfterACutJoin) {
            PlayerData unplaced;
            unplaced.PlayerId = kA;
            PlayerSerializer::SetPlayerData(ServiceLocator::Instance()->SaveManager()->Game(), unplaced, true,
                                            kA);
            return;
        }
        if (GetParam() != Made::TheSeedsColumnWithSomeonePlaced) return;
        PlayerData earlier;
        earlier.PlayerId = "740077";
        earlier.SpawnPosition = earlier.RespawnPosition = WorldHelper::SeedSpawnPosition(kSeaSeed);
        PlayerSerializer::SetPlayerData(ServiceLocator::Instance()->SaveManager()->Game(), earlier, true, "");
    }
};

TEST_P(HostSpawn, PlayersNewToAHostsNewWorldStartOnDryLandAtTheWorldsSpawn) {
    IServiceLocator* services = ServiceLocator::Instance();
    ASSERT_NE(services, nullptr);
    const gen::NoiseTerrainGen& terrain = services->NoiseGenManager()->Terrain();
    const Vector3i preset = WorldHelper::SeedSpawnPosition(kSeaSeed);
    ASSERT_TRUE(terrain.IsWater({preset.x, preset.z})) << "the seed's own column is at sea";

    const Vector3i spawn = services->SaveManager()->Game().WorldData.WorldSpawnPosition;
    // Only an endless world in its first generation asks its terrain whether a column is under water.
    WorldData& header = services->SaveManager()->Game().WorldData;
    const WorldData kept = header;
    ASSERT_NE(Host(kA), nullptr);
    const struct {
        bool isNew;
        WorldType type;
        bool atSea;
    } asked[] = {
        {true, WorldType::Endless, true}, {false, WorldType::Endless, false}, {true, WorldType::Flat, false}};
    for (const auto& c : asked) {
        header.IsNew = c.isNew;
        header.WorldType = c.type;
        EXPECT_EQ(Host(kA)->IsPlayerAboveWater(preset.x, preset.z), c.atSea) << c.isNew << ToString(c.type);
    }
    header = kept;
    if (GetParam() == Made::TheSeedsColumnWithSomeonePlaced) {
        EXPECT_EQ(spawn, preset) << "a spawn someone was placed at stays";
        return;
    }
    EXPECT_FALSE(terrain.IsWater({spawn.x, spawn.z})) << spawn.ToString();
    EXPECT_GT(terrain.GetHeight(spawn.x, spawn.z), 53) << spawn.ToString();
    for (const char* id : {kA, kB}) {
        const PlayerData& record = Player(id)->PlayerData();
        EXPECT_EQ(record.SpawnPosition.x, spawn.x) << id;
        EXPECT_EQ(record.SpawnPosition.z, spawn.z) << id;
        EXPECT_EQ(record.RespawnPosition, record.SpawnPosition) << id;
    }
    header.IsNew = true;
    EXPECT_FALSE(Host(kA)->IsPlayerAboveWater(spawn.x, spawn.z)) << "the spawn is on dry land";
    header = kept;
}

INSTANTIATE_TEST_SUITE_P(MadeWith, HostSpawn,
                         ::testing::Values(Made::NoSpawn, Made::TheSeedsColumn, Made::TheSeedsColumnSavedOnce,
                                           Made::TheSeedsColumnWithSomeonePlaced,
                                           Made::TheSeedsColumnAfterACutJoin),
                         [](const auto& info) -> std::string {
                             switch (info.param) {
                                 case Made::NoSpawn:
                                     return "NoSpawn";
                                 case Made::TheSeedsColumn:
                                     return "TheSeedsColumn";
                                 case Made::TheSeedsColumnSavedOnce:
                                     return "TheSeedsColumnSavedOnce";
                                 case Made::TheSeedsColumnWithSomeonePlaced:
                                     return "TheSeedsColumnWithSomeonePlaced";
                                 case Made::TheSeedsColumnAfterACutJoin:
                                     return "TheSeedsColumnAfterACutJoin";
                             }
                             return "";
                         });

}  // namespace
}  // namespace vm
