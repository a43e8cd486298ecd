/*
 * Runs a water and a lava controller in the same world and checks what happens where the liquids
 * meet each other, a fire or a cocoa pod. TwoLiquids reports a placed cell to both controllers
 * directly, while the changes they cause themselves come back to both through the world's change
 * event. That event arrives on the main-thread queue, so Run has to work the queue on every tick
 * for one liquid to hear of the other.
 */
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "blocks/BlockDatas.h"
#include "simulation/liquids/FlowControllers.h"
#include "world/WorldFixture.h"

namespace vm::test {
namespace LiquidInteractionCases {
namespace {

constexpr int kGround = 10;  // the first cell above the stone

/// Both liquids over flat stone, driven tick by tick, each told of every change as the world tells them.
struct TwoLiquids {
    WorldFixture fixture{[](int, int y, int) { return y < kGround ? Stone() : BlockDatas::AirBlock; }, 1};
    WaterFlowController water{fixture.world, nullptr, nullptr};
    LavaFlowController lava{fixture.world, nullptr, nullptr};
    // Declared after both controllers, so it is destroyed before them and its handler does not
    // outlast what it calls.
    engine::Connection relay = fixture.world.BlockChanged.Subscribe(
        [this](Chunk& c, const std::vector<Vector3i>& p, const std::vector<BlockData>& o,
               const std::vector<BlockData>& n) {
            water.CheckFlow(c, p, o, n);
            lava.CheckFlow(c, p, o, n);
        });
    int64_t tick = 0;

    TwoLiquids() { fixture.threads.StarPool(); }
    void Place(int x, int y, int z, const BlockData& cell) {
        const BlockData old = fixture.world.GetBlock({x, y, z});
        fixture.Write(x, y, z, cell);
        water.CheckFlow(fixture.At(x, z), {{x, y, z}}, {old}, {cell});
        lava.CheckFlow(fixture.At(x, z), {{x, y, z}}, {old}, {cell});
    }
    void Run(int ticks) {
        for (int i = 0; i < ticks; ++i) {
            ++tick;
            water.FlowProcessing(tick);
            lava.FlowProcessing(tick);
            fixture.threads.RunMainThreadQueue(0);
        }
    }
    ItemId At(int x, int y, int z) { return fixture.world.GetBlock({x, y, z}).GetItemId(); }
};

TEST(LiquidInteractionTest, WaterFallingOntoALavaSourceMakesObsidian) {
    TwoLiquids w;
    w.Place(4, kGround, 4, BlockDatas::LavaBlock);
    w.Place(4, kGround + 1, 4, BlockDatas::WaterBlock);  // a source right above: it falls next pass
    // Air separates this source from the one below it, so there is falling water above the lava as
    // well as a source.
    w.Place(4, kGround + 3, 4, BlockDatas::WaterBlock);
    w.Run(60);
    EXPECT_EQ(w.At(4, kGround, 4), ItemId::Obsidian);
}

TEST(LiquidInteractionTest, LavaPouredIntoWaterMakesObsidian) {
    TwoLiquids w;
    w.Place(6, kGround, 6, BlockDatas::WaterBlock);
    w.Run(20);
    w.Place(6, kGround, 6, BlockDatas::LavaBlock);
    // Ticks 21 and 22 come before the next pass of either liquid, at tick 30, so the obsidian has
    // to come from the reaction to the change and not from spreading.
    w.Run(2);
    EXPECT_EQ(w.At(6, kGround, 6), ItemId::Obsidian);
}

TEST(LiquidInteractionTest, FlowingLavaBesideWaterTurnsToCobblestone) {
    TwoLiquids w;
    w.Place(2, kGround, 2, BlockDatas::LavaBlock);
    w.Run(30);  // the lava's first ring: level 1 beside its source
    // Two cells from the lava source, so it touches the flowing lava at z 3 and not the source at
    // z 2. Flowing lava becomes cobblestone; a source would become obsidian.
    w.Place(2, kGround, 4, BlockDatas::WaterBlock);
    w.Run(20);
    int cobble = 0;
    int obsidian = 0;
    for (int x = -2; x <= 6; ++x) {
        for (int z = -2; z <= 7; ++z) {
            cobble += w.At(x, kGround, z) == ItemId::Cobblestone;
            obsidian += w.At(x, kGround, z) == ItemId::Obsidian;
        }
    }
    EXPECT_GT(cobble, 0);
    EXPECT_EQ(obsidian, 0) << "the lava source was never reached";
    EXPECT_EQ(w.At(2, kGround, 2), ItemId::Flowing_Lava);
}

TEST(LiquidInteractionTest, WaterFlowingPastAFirePutsItOut) {
    TwoLiquids w;
    w.fixture.Write(8, kGround, 6, BlockDatas::FireBlock);
    w.Place(8, kGround, 3, BlockDatas::WaterBlock);
    w.Run(60);
    // The fire is three steps from the water, reached on the third pass, at tick 30. What the cell
    // holds afterwards is left open.
    EXPECT_NE(w.At(8, kGround, 6), ItemId::Fire);
}

TEST(LiquidInteractionTest, WaterWashesARipeCocoaPodOffWithOneBean) {
    TwoLiquids w;
    std::vector<std::tuple<Vector3i, ItemId, std::uint8_t>> dropped;
    w.water.SetItemDrop(
        [&](const Vector3i& at, ItemId id, std::uint8_t decor) { dropped.emplace_back(at, id, decor); });
    w.fixture.Write(8, kGround, 5, BlockData(ItemId::Cocoa, 2));  // fully grown
    w.Place(8, kGround, 3, BlockDatas::WaterBlock);
    w.Run(60);
    EXPECT_EQ(w.At(8, kGround, 5), ItemId::Flowing_Water);
    // Must stop the test on failure, since the next line reads the first element. Exactly one drop
    // also shows that later passes over the cell do not drop the bean again.
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0], std::make_tuple(Vector3i(8, kGround, 5), ItemId::Dye, std::uint8_t{3}));
}

}  // namespace
}  // namespace LiquidInteractionCases
}  // namespace vm::test
