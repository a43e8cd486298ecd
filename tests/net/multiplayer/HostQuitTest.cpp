#include "blocks/BlockDatas.h"
#include "core/services/ServiceLocator.h"
#include "engine/base/Log.h"
#include "gameplay/building/BuildManagerBase.h"
#include "gameplay/items/Item.h"
#include "gameplay/items/ItemSet.h"
#include "net/lan/JavaClient.h"
#include "net/lan/JavaServer.h"
#include "net/multiplayer/NetRoot.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "online/ServiceMessages.h"
#include "persistence/SaveManager.h"
#include "persistence/chunks/ChunkSerializer.h"
#include "persistence/world/GameData.h"
#include "persistence/world/PlayerSerializer.h"
#include "persistence/world/WorldHelper.h"
#include "players/model/Backpack.h"
#include "world/Chunk.h"
#include "world/World.h"
#include "world/WorldFixture.h"

#include "HostedWorld.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace vm {
namespace {

class HostQuit : public test::HostedWorld {};

// A terminal's signal asks the host to quit: it leaves its world through the saving exit and ends
// without an error, and each player's record is kept as it was.
TEST_F(HostQuit, AHostAskedToQuitKeepsEveryPlayersRecordAndLogsNoError) {
    ItemPtr stone = ItemSet::GetItemClone(ItemId::Stone, 0);
    stone->SetStackCount(7);
    Player(kA)->TakeItemToBackpack(*stone);
    Echo();

    std::mutex lock;
    std::vector<std::string> errors;
    engine::SetLogSink([&](engine::LogLevel level, std::string_view line) {
        std::lock_guard guard(lock);
        if (level == engine::LogLevel::Error) errors.emplace_back(line);
    });
    struct SinkReset {
        ~SinkReset() { engine::SetLogSink(nullptr); }
    } sinkReset;
    engine.GetStage().RequestQuit();
    const bool quit = Run([&] { return engine.GetStage().IsQuitting(); });
    engine.GetStage().Shutdown();  // as the frame loop ends
    engine::SetLogSink(nullptr);
    ASSERT_TRUE(quit);
    EXPECT_TRUE(errors.empty()) << errors.front();

    int kept = -1;
    for (const GameData& saved : WorldHelper::GetSavedWorlds(true, true, true)) {
        if (saved.WorldData.WorldName != "Shared") continue;
        for (const nbt::Tag& tag : saved._playersData) {
            const PlayerData record = PlayerSerializer::Deserialize(tag, true, "");
            if (record.PlayerId != kA) continue;
            kept = 0;
            for (const ItemData& item : record.InventoryItems)
                if (item.ItemId == ItemId::Stone) kept += item.StackCount;
        }
    }
    EXPECT_EQ(kept, 7);
}

// A player's game asks the host's world service to stop the world, again and again: it is told no,
// and nobody is sent away. The host's own quit then saves the world as leaving saves it, with a block
// that was falling then in the world where it would have come to rest.
TEST_F(HostQuit, NoPlayerStopsTheHostAndItsOwnQuitKeepsABlockThatWasFallingThen) {
    IServiceLocator& services = *ServiceLocator::Instance();
    World& world = *services.World();
    BuildManagerBase& rules = *services.GeneralBuildManager();
    const Vector3i high(20, 120, 8);
    ASSERT_TRUE(Run([&] {
        const Chunk* built = world.GetChunk(high.x, high.z);
        return built != nullptr && built->IsBiomeInited();
    }));
    Chunk& column = *world.GetChunk(high.x, high.z);
    const Chunk2i columnAt = column.WorldPos();
    column.SetBlock(high.x & 15, high.y, high.z & 15, BlockDatas::SandBlock, true);
    ASSERT_TRUE(rules.CheckFallingBlock(column, {high.x & 15, high.y, high.z & 15}, true));
    ASSERT_EQ(rules.FallingObjects().size(), 1u);
    const std::filesystem::path folder = services.SaveManager()->WorldFolder();

    JavaClient service;
    service.Init("127.0.0.1", NetworkServiceLocator::I().NetRoot()->Settings().ServicePort, "4242");
    int refused = 0;
    auto hook = service.OnRefused.Subscribe([&](const BaseData& answer) {
        if (answer.Action == Actions::KillServer && answer.Error == Error::AccessDenied) ++refused;
    });
    service.Connect({});
    const auto polled = [&](auto condition) {
        return Run([&] {
            service.Poll();
            return condition();
        });
    };
    ASSERT_TRUE(polled([&] {
        return service.IsConnected() && !NetworkServiceLocator::I().JavaServer()->Connections().empty();
    }));
    for (int i = 0; i < 3; ++i) service.SendKillServer();
    ASSERT_TRUE(polled([&] { return refused == 3; })) << "each stop is turned down";
    EXPECT_NE(Player(kA), nullptr);
    EXPECT_NE(Player(kB), nullptr);
    service.Disconnect({});

    engine.GetStage().RequestQuit();
    ASSERT_TRUE(Run([&] { return engine.GetStage().IsQuitting(); }));
    engine.GetStage().Shutdown();  // as the frame loop ends

    // The column as a restarted host reads it from the disk.
    test::WorldFixture other([](int, int, int) { return BlockDatas::AirBlock; }, 0);
    std::vector<int> sand;
    Chunk& read = other.world.TakeChunk(columnAt);
    ASSERT_TRUE(ChunkSerializer(folder).Deserialize(read));
    for (int y = 0; y < Chunk::SIZE_Y; ++y)
        if (read.GetBlock(high.x & 15, y, high.z & 15).GetItemId() == ItemId::Sand) sand.push_back(y);
    other.world.ReturnChunk(read);
    ASSERT_EQ(sand.size(), 1u) << "the stored column has sand at " << ::testing::PrintToString(sand);
    EXPECT_LT(sand[0], high.y) << "where it came to rest";
}

}  // namespace
}  // namespace vm
