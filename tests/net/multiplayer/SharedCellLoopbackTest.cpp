// Two players who dig and build at one cell: a real host in this process, and devices that speak the
// protocol over loopback and keep their world as a joined device does, through the device's own journal
// of changed cells (its digs shown at once and protected until the host has a later word).

#include "HostedWorld.h"

#include "../../world/WorldFixture.h"

#include "blocks/Block.h"
#include "blocks/BlockDatas.h"
#include "gameplay/items/ItemSet.h"
#include "net/multiplayer/TickNetworkBehaviour.h"
#include "net/multiplayer/WorldChangeManager.h"
#include "world/Chunk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace vm {
namespace SharedCellLoopbackCases {
namespace {

using rpc::test::RawPlayer;

/// The host's clock, as its tick object tells every device.
std::int64_t HostClock() {
    const TickNetworkBehaviour* tick = NetworkServiceLocator::I().ServerTick();
    return tick ? tick->Timestamp() : 0;
}

/// One device's copy of the columns played in: the host's as they stand when play starts, changed by the
/// device's own digs at once and by the host's batches as they are heard.
struct Device {
    Device(RawPlayer& raw, const World& host, Vector2i column)
        : raw(raw),
          land([&host](int x, int y, int z) { return host.GetBlock(Vector3i(x, y, z)); }, 0),
          journal(
              land.world, false, [this] { return clock; },
              [](const NetWorldChanges&) -> std::optional<std::string> { return std::nullopt; }) {
        land.Load(column.x, column.z,
                  [&host](int x, int y, int z) { return host.GetBlock(Vector3i(x, y, z)); });
    }

    /// The player digs: the device shows air at once and tells the host.
    void Dig(const Vector3i& cell) {
        clock = HostClock();
        NetDigData dig;
        dig.WorldBlockPos = cell;
        journal.TraceDig(dig);
        land.Write(cell.x, cell.y, cell.z, BlockDatas::AirBlock);
        raw.Send("CmdDig", {rpc::MakeArg(dig)});
    }
    /// The player puts the held block into an empty cell, on the top face of the cell below it.
    void Build(const Vector3i& cell, ItemId kind) {
        NetBuildData build;
        build.Hit.Normal = {0, 1, 0};
        build.Hit.Point = {static_cast<float>(cell.x), cell.y - 0.5f, static_cast<float>(cell.z)};
        build.Hit.Distance = 2;
        build.ItemId = kind;
        build.IsBlock = true;
        NetUseData nothing;
        nothing.Normal = {std::numeric_limits<float>::quiet_NaN(), 0, 0};
        raw.Send("CmdBuild", {rpc::MakeArg(build), rpc::MakeArg(nothing)});
    }
    /// Applies the host's batches heard since the last call, in the order they came.
    void Hear() {
        const std::vector<test::HostCall> batches = test::CallsOf(raw, "RpcWorldChanges");
        clock = HostClock();
        for (; applied < batches.size(); ++applied) {
            const auto* batch = rpc::ArgAs<NetWorldChanges>(batches[applied].args[0]);
            if (batch != nullptr) journal.UpdateWorld(*batch);
        }
    }
    ItemId Cell(const Vector3i& p) const { return land.world.GetBlock(p).GetItemId(); }
    /// What the host's batches said of a cell, in the order heard.
    std::vector<NetBlockData> Heard(const Vector3i& p) const {
        const Vector2i origin(p.x & ~15, p.z & ~15);
        const Vector3i inChunk = p - Vector3i(origin.x, 0, origin.z);
        std::vector<NetBlockData> heard;
        for (const test::HostCall& call : test::CallsOf(raw, "RpcWorldChanges")) {
            const auto* batch = rpc::ArgAs<NetWorldChanges>(call.args[0]);
            for (std::size_t i = 0; batch && i < batch->Chunks.size(); ++i)
                for (std::size_t j = 0; batch->Chunks[i] == origin && j < batch->Positions[i].size(); ++j)
                    if (batch->Positions[i][j] == inChunk) heard.push_back(batch->Blocks[i][j]);
        }
        return heard;
    }
    /// The device's cell, its own dig of it and what it heard, for a failure's message.
    std::string Story(const Vector3i& p) const {
        const Vector2i origin(p.x & ~15, p.z & ~15);
        std::string text = std::string(ToString(Cell(p))) + ", dug at " +
                           std::to_string(journal.GetTick(origin, p - Vector3i(origin.x, 0, origin.z))) +
                           ", heard";
        for (const NetBlockData& cell : Heard(p))
            text += " " + std::string(ToString(cell.ItemId)) + "@" + std::to_string(cell.Timestamp);
        return text;
    }

    RawPlayer& raw;
    test::WorldFixture land;
    std::optional<std::int64_t> clock;
    WorldChangeManager journal;
    std::size_t applied = 0;
};

class SharedCellLoopback : public test::HostedWorld {
  protected:
    static World& TheWorld() { return *ServiceLocator::Instance()->World(); }
    static ItemId HostCell(const Vector3i& p) { return TheWorld().GetBlock(p).GetItemId(); }

    /// Where a player stands on the host's land at a column, once the host has built it; bounded.
    glm::vec3 Standing(float x, float z) {
        int top = -1;
        Run([&] {
            // A column reads as its land once its surface is laid.
            const Chunk* column = TheWorld().GetChunk(static_cast<int>(x), static_cast<int>(z));
            if (column == nullptr || !column->IsBiomeInited()) return false;
            for (int y = 127; y > 0 && top < 0; --y)
                if (TheWorld()
                        .GetBlock(Vector3i(static_cast<int>(x), y, static_cast<int>(z)))
                        .GetBlock()
                        .IsCollider())
                    top = y;
            return top >= 0;
        });
        EXPECT_GE(top, 0) << "the host built no land at " << x << " " << z;
        return {x, static_cast<float>(top + 1) + 0.9f, z};
    }

    void GiveDirt(const char* id) {
        ItemPtr dirt = ItemSet::GetItemClone(ItemId::Dirt, 0);
        dirt->SetStackCount(10);
        Player(id)->TakeItemToBackpack(*dirt);
        for (const ItemPtr& stack : Player(id)->Backpack().GetItems())
            if (stack && stack->ItemId() == ItemId::Dirt) Player(id)->TakeItemInHand(stack);
    }

    /// Both devices, once each has heard the host's word on the cell as the host now has it, show the
    /// host's cell, and still do once whatever batch was on its way has come; bounded.
    ::testing::AssertionResult EveryDeviceShowsTheHosts(Device& one, Device& two, const Vector3i& cell) {
        auto told = [&](Device& device) {
            device.Hear();
            const std::vector<NetBlockData> heard = device.Heard(cell);
            return !heard.empty() && heard.back().ItemId == HostCell(cell);
        };
        auto same = [&] { return one.Cell(cell) == HostCell(cell) && two.Cell(cell) == HostCell(cell); };
        // Bounded by the host's own clock, well within its idle limit.
        const bool met = RunWithin([&] { return told(one) && told(two) && same(); });
        Echo();
        one.Hear();
        two.Hear();
        if (met && same()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "host " << ToString(HostCell(cell)) << "; A "
                                             << one.Story(cell) << "; B " << two.Story(cell);
    }
};

TEST_F(SharedCellLoopback, TwoPlayersAtOneCellEndWithTheSameCellOnEveryDeviceTheLaterByTheHostsClock) {
    const glm::vec3 standA = Standing(24.5f, 24.5f), standB = Standing(26.5f, 24.5f);
    MoveTo(a, standA);
    MoveTo(b, standB);
    GiveDirt(kA);
    GiveDirt(kB);
    Echo();
    const int top = static_cast<int>(std::lround(standA.y - 1.9f));  // the cell the players stand on
    Device devA(a, TheWorld(), {16, 16}), devB(b, TheWorld(), {16, 16});

    // A digs the ground; B, later by the host's clock, puts a block into the hole: the block stands
    // everywhere, on A's device too, though A's own dig is still fresh there.
    const Vector3i ground(22, top, 22);
    ASSERT_NE(HostCell(ground), ItemId::Air);
    devA.Dig(ground);
    ASSERT_TRUE(Run([&] { return HostCell(ground) == ItemId::Air; })) << "A's dig";
    devB.Build(ground, ItemId::Dirt);
    ASSERT_TRUE(Run([&] { return HostCell(ground) == ItemId::Dirt; })) << "B's block";
    EXPECT_TRUE(EveryDeviceShowsTheHosts(devA, devB, ground));
    EXPECT_EQ(devA.Cell(ground), ItemId::Dirt);

    // B builds over the ground; A, later by the host's clock, digs that block: air everywhere, even when
    // the batch that tells of B's block reaches A's device after A's dig.
    const Vector3i over(20, top + 1, 22);
    ASSERT_EQ(HostCell(over), ItemId::Air);
    devB.Build(over, ItemId::Dirt);
    ASSERT_TRUE(Run([&] { return HostCell(over) == ItemId::Dirt; })) << "B's block";
    devA.Dig(over);
    ASSERT_TRUE(Run([&] { return HostCell(over) == ItemId::Air; })) << "A's dig";
    EXPECT_TRUE(EveryDeviceShowsTheHosts(devA, devB, over));
    EXPECT_EQ(devB.Cell(over), ItemId::Air);
}

}  // namespace
}  // namespace SharedCellLoopbackCases
}  // namespace vm
