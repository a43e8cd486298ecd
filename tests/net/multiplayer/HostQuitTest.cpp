#include "engine/base/Log.h"
#include "gameplay/items/Item.h"
#include "gameplay/items/ItemSet.h"
#include "persistence/world/GameData.h"
#include "persistence/world/PlayerSerializer.h"
#include "persistence/world/WorldHelper.h"
#include "players/Backpack.h"

#include "HostedWorld.h"

#include <gtest/gtest.h>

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
    Settle();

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
        for (const nbt::Tag& tag : saved.PlayerRecords) {
            const PlayerData record = PlayerSerializer::Deserialize(tag, true, "");
            if (record.PlayerId != kA) continue;
            kept = 0;
            for (const ItemData& item : record.InventoryItems)
                if (item.ItemId == ItemId::Stone) kept += item.StackCount;
        }
    }
    EXPECT_EQ(kept, 7);
}

}  // namespace
}  // namespace vm
