#include "gameplay/drops/DropManager.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "net/multiplayer/ItemNetworkBehaviour.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>

namespace vm::test {
namespace {

// A joined device knows the host's items by the copies the host sent; the item messages find them by
// their network id.
TEST(DropManagerRemoteTest, AJoinedDeviceFindsTheHostsItemsByNetworkIdAndANewCopyOfAnIdTakesItsPlace) {
    WorldFixture land{[](int, int y, int) { return y < 11 ? Stone() : BlockDatas::AirBlock; }, 0};
    engine::Stage stage;
    auto copy = [&](std::int32_t networkId) {
        auto& item = stage.CreateObject("Item").AddComponent<ItemNetworkBehaviour>();
        item.InitSpawnableObject(false, networkId, false, false);
        return &item;
    };
    ItemNetworkBehaviour* seven = copy(7);
    ItemNetworkBehaviour* nine = copy(9);
    ItemNetworkBehaviour* sevenAgain = copy(7);

    DropManagerRemote drops(land.world, nullptr);
    DropManagerBase& base = drops;
    drops.AddNetworkItem(*seven);
    drops.AddNetworkItem(*nine);
    EXPECT_EQ(base.FindNetworkItem(7), seven);
    EXPECT_EQ(base.FindNetworkItem(9), nine);
    EXPECT_EQ(base.FindNetworkItem(8), nullptr);

    drops.AddNetworkItem(*sevenAgain);
    EXPECT_EQ(base.NetworkItems(), (std::vector<ItemNetworkBehaviour*>{nine, sevenAgain}));
    drops.RemoveNetworkItem(*seven);  // the older copy going takes nothing with it
    EXPECT_EQ(base.FindNetworkItem(7), sevenAgain);
    drops.RemoveNetworkItem(*sevenAgain);
    EXPECT_EQ(base.FindNetworkItem(7), nullptr);
    EXPECT_EQ(base.NetworkItems(), std::vector<ItemNetworkBehaviour*>{nine});

    // Alone, nothing is shared.
    DropManagerClient single(land.world, nullptr);
    EXPECT_TRUE(single.NetworkItems().empty());
}

}  // namespace
}  // namespace vm::test
