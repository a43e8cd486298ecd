/*
 * Exercises the change journal with no network, from both ends. A Side bundles a small world with
 * a journal whose clock and list of carriers are plain fields, so a test sets the time and the
 * players by hand. On the host end, changes reported to the journal gather until a tick or a
 * leaving player makes it send, and the send callback records the batch. On the client end,
 * batches built by hand go into UpdateWorld, and the resulting cells are read back from the world.
 */
#include "net/multiplayer/WorldChangeManager.h"

#include "gameplay/building/BuildManagerBase.h"
#include "gameplay/items/DataMapper.h"

#include "../../gameplay/tileentities/TileEntityTestSupport.h"

#include <gtest/gtest.h>

namespace vm {
namespace WorldChangeManagerCases {
namespace {

using test::kGround;

// Units of the host clock in a second: one unit is 100 nanoseconds, so the stamp 100 * kSecond is
// 1,000,000,000.
constexpr std::int64_t kSecond = 10'000'000;

/// One side of a shared world: its own ground, tile entities and journal, and a host clock it is told.
struct Side {
    // The journal keeps callbacks that capture this, so a Side must stay where it was built. The
    // journal is also declared last: the world, clock and carriers it refers to exist before it
    // and outlive it.
    explicit Side(bool host)
        : journal(
              world.fixture.world, host, [this] { return clock; },
              [this](const NetWorldChanges& batch) -> std::optional<std::string> {
                  // No carrier means nothing is recorded as sent. Otherwise the name returned
                  // tells the journal who carries the batch, which is what OnPlayerRemoved is
                  // later matched against.
                  if (carriers.empty()) return std::nullopt;
                  sent.push_back(batch);
                  return carriers.front();
              },
              &world.tiles) {}

    test::TileWorld world;
    // An empty optional stands for a device that has no host clock yet.
    std::optional<std::int64_t> clock = 1000 * kSecond;
    std::vector<std::string> carriers{"p1"};
    std::vector<NetWorldChanges> sent;
    WorldChangeManager journal;

    /// The host's world changes a cell, as the world reports it.
    void Change(const Vector3i& p, const BlockData& cell) {
        // The old cell has to be read before Put replaces it, because the report carries both
        // states.
        Chunk& chunk = world.fixture.At(p.x, p.z);
        const BlockData old = world.Cell(p);
        world.Put(p, cell);
        journal.OnBlockChanged(chunk, {p}, {old}, {cell});
    }
    BlockData Cell(const Vector3i& p) { return world.Cell(p); }
};

// Builds a well-formed batch for one cell given in world coordinates. Masking with ~15 rounds down
// to the column's origin, for negatives too: x = 40 gives origin 32 and position 8, x = -1 gives
// origin -16 and position 15. The height is left as it is.
NetWorldChanges OneCell(const Vector3i& world, const BlockData& cell, std::int64_t stamp) {
    const Vector2i origin(world.x & ~15, world.z & ~15);
    NetWorldChanges batch;
    batch.Chunks = {origin};
    batch.Positions = {{world - Vector3i(origin.x, 0, origin.z)}};
    batch.Blocks = {{DataMapper::Convert(cell, stamp)}};
    return batch;
}

const BlockData kPlanks(ItemId::Wooden_Planks, 0);
const BlockData kGlass(ItemId::Glass, 0);
// In the column at the origin, so its position within the column equals its world position;
// several tests below use it as both.
const Vector3i kCell(3, kGround + 1, 4);

TEST(WorldChangeManager, TheHostSendsEachCellOnceAFifthTickInItsLastStateAndNothingWhenNothingChanged) {
    Side host(true);
    host.clock = 5 * kSecond;
    host.Change(kCell, kPlanks);
    host.clock = 6 * kSecond;
    host.Change(kCell, kGlass);
    host.clock = 7 * kSecond;
    host.Change(kCell, BlockDatas::AirBlock);
    // x is 3 + 20 = 23, so the cell belongs to the column at 16, at position 7.
    host.Change(kCell + Vector3i(20, 0, 0), kGlass);  // the next column east
    for (std::int64_t tick = 1; tick <= 4; ++tick) host.journal.OnTick(tick);
    EXPECT_TRUE(host.sent.empty()) << "only every fifth tick";
    host.journal.OnTick(5);
    ASSERT_EQ(host.sent.size(), 1u);
    const NetWorldChanges& batch = host.sent[0];
    ASSERT_EQ(batch.Chunks.size(), 2u);
    EXPECT_EQ(batch.Chunks[0], Vector2i(0, 0));
    EXPECT_EQ(batch.Chunks[1], Vector2i(16, 0));
    ASSERT_EQ(batch.Positions[0].size(), 1u);
    EXPECT_EQ(batch.Positions[0][0], kCell);
    EXPECT_EQ(batch.Positions[1][0], Vector3i(7, kGround + 1, 4));
    // Three changes of one cell shrink to the last, with the last one's stamp. The cell is sent
    // although it ends as the air it began as.
    EXPECT_EQ(batch.Blocks[0][0].ItemId, ItemId::Air);
    EXPECT_EQ(batch.Blocks[0][0].Timestamp, 7 * kSecond);
    // Sending empties the journal, which is why the tenth tick has nothing to send.
    EXPECT_EQ(host.journal.ChunkCount(), 0u);
    host.journal.OnTick(10);
    EXPECT_EQ(host.sent.size(), 1u) << "an empty journal sends nothing";

    // Without a host clock nothing is journalled.
    host.clock.reset();
    host.Change(kCell, kPlanks);
    EXPECT_EQ(host.journal.ChunkCount(), 0u);
}

TEST(WorldChangeManager, ABatchWhoseCarrierLeavesAtOnceGoesAgainThroughAnotherPlayerButNotAfterANewerOne) {
    Side host(true);
    host.carriers = {"p1", "p2"};
    host.Change(kCell, kPlanks);
    host.journal.OnTick(5);
    ASSERT_EQ(host.sent.size(), 1u);
    host.journal.OnPlayerRemoved("p2");
    EXPECT_EQ(host.sent.size(), 1u) << "not the carrier";
    // The list must change before the removal is reported: the resend asks the callback at once,
    // and it answers with the first name left.
    host.carriers = {"p2"};
    host.journal.OnPlayerRemoved("p1");
    ASSERT_EQ(host.sent.size(), 2u);
    EXPECT_EQ(host.sent[1].Blocks[0][0].ItemId, ItemId::Wooden_Planks);
    // The new carrier leaves too, but nobody is left.
    host.carriers.clear();
    // The callback is given no carrier here, so the count of sent batches stays at two.
    host.journal.OnPlayerRemoved("p2");
    EXPECT_EQ(host.sent.size(), 2u);
}

TEST(WorldChangeManager, AReceivedCellIsAppliedUnlessTheDeviceDugItMoreRecently) {
    Side client(false);
    const Vector3i dug = kCell - Vector3i(0, 1, 0);  // the ground under the cell
    client.clock = 100 * kSecond;
    // Records the dig under the current host time; that stamp is what received cells are compared
    // with.
    client.journal.TraceDig({dug, ToolType::None, WeaponType::None, ItemMaterial::None});
    client.world.Put(dug, BlockDatas::AirBlock);  // the prediction shown at once
    EXPECT_EQ(client.journal.GetTick({0, 0}, dug), 100 * kSecond);
    // -1 is the answer for a cell with no record.
    EXPECT_EQ(client.journal.GetTick({0, 0}, kCell), -1);

    struct Case {
        const char* what;
        Vector3i at;
        BlockData cell;
        std::int64_t stamp;
        ItemId after;
    };
    // The order matters: the first case expects the air of the prediction, which the second
    // replaces with glass. Only a stamp strictly below the dig's is skipped, so 999,999,999 loses
    // to 1,000,000,000 and an equal stamp wins.
    const Case cases[] = {
        {"stamped one unit before the dig: skipped", dug, kPlanks, 100 * kSecond - 1, ItemId::Air},
        {"stamped at the dig: applied", dug, kGlass, 100 * kSecond, ItemId::Glass},
        {"a cell never dug: applied whatever its stamp", kCell, kPlanks, 1, ItemId::Wooden_Planks},
    };
    for (const Case& c : cases) {
        client.journal.UpdateWorld(OneCell(c.at, c.cell, c.stamp));
        EXPECT_EQ(client.Cell(c.at).GetItemId(), c.after) << c.what;
    }

    // A stale cell is skipped alone: the rest of its batch is applied.
    client.world.Put(dug, BlockDatas::AirBlock);
    // The dig's record still stands after the cases above, so stamp 1 is stale for this cell.
    NetWorldChanges mixed = OneCell(dug, kPlanks, 1);
    // Positions and blocks are matched by index, so both lists grow together.
    mixed.Positions[0].push_back(kCell);
    mixed.Blocks[0].push_back(DataMapper::Convert(kGlass, 1));
    client.journal.UpdateWorld(mixed);
    EXPECT_EQ(client.Cell(dug).GetItemId(), ItemId::Air);
    EXPECT_EQ(client.Cell(kCell).GetItemId(), ItemId::Glass);
    // A received cell journals nothing.
    EXPECT_EQ(client.journal.GetTick({0, 0}, kCell), -1);
}

TEST(WorldChangeManager, APredictionProtectsItsCellForFiveSecondsOfHostTimeAndGoesAtTheNextSweepAfter) {
    Side client(false);
    const std::int64_t t = 100 * kSecond;
    client.clock = t;
    client.journal.TraceDig({kCell, ToolType::None, WeaponType::None, ItemMaterial::None});
    client.clock = t + WorldChangeManager::kPredictionLifetime;
    // Tick 100 is a sweep, but an age of exactly the lifetime is still kept; one unit more is
    // needed.
    client.journal.ClearChanges(100);
    EXPECT_EQ(client.journal.GetTick({0, 0}, kCell), t) << "not older than five seconds yet";
    client.clock = t + WorldChangeManager::kPredictionLifetime + 1;
    client.journal.ClearChanges(150);
    EXPECT_EQ(client.journal.GetTick({0, 0}, kCell), t) << "sweeps only every hundredth tick";
    client.journal.ClearChanges(200);
    EXPECT_EQ(client.journal.GetTick({0, 0}, kCell), -1);
    // Without a host clock nothing is predicted and nothing is swept.
    client.clock.reset();
    client.journal.TraceDig({kCell, ToolType::None, WeaponType::None, ItemMaterial::None});
    EXPECT_EQ(client.journal.GetTick({0, 0}, kCell), -1);
    // Tick 300 would be a sweep; with no clock there is no age to measure, and the call must
    // simply return.
    client.journal.ClearChanges(300);
}

TEST(WorldChangeManager, AFurnaceThatLightsUpKeepsItsContentsWhileAnyOtherNewKindGetsItsOwnTileEntity) {
    Side client(false);
    const BlockData furnace(ItemId::Furnace, 0, Direction::East);
    client.world.Put(kCell, furnace);
    ASSERT_TRUE(client.world.tiles.RegisterTileEntity(ItemId::Furnace, kCell, furnace));
    const auto before = client.world.tiles.GetFurnace(kCell);
    ASSERT_TRUE(before);
    client.journal.UpdateWorld(OneCell(kCell, BlockData(ItemId::Burning_Furnace, 0, Direction::East), 5));
    EXPECT_EQ(client.Cell(kCell).GetItemId(), ItemId::Burning_Furnace);
    // Compares identity, not contents: a furnace created anew would have lost what was inside.
    EXPECT_EQ(client.world.tiles.GetFurnace(kCell), before) << "the same furnace";
    client.journal.UpdateWorld(OneCell(kCell, BlockData(ItemId::Chest, 0, Direction::South), 6));
    EXPECT_EQ(client.world.tiles.GetFurnace(kCell), nullptr);
    EXPECT_NE(client.world.tiles.GetChest(kCell), nullptr);

    // True means the new kind needs a tile entity of its own; the lit and unlit furnace count as
    // one kind.
    EXPECT_FALSE(WorldChangeManager::CheckItemId(ItemId::Furnace, ItemId::Furnace));
    EXPECT_FALSE(WorldChangeManager::CheckItemId(ItemId::Burning_Furnace, ItemId::Furnace));
    EXPECT_TRUE(WorldChangeManager::CheckItemId(ItemId::Furnace, ItemId::Chest));
}

TEST(WorldChangeManager, CellsOfAColumnNotHeldYetWaitForItAndMalformedBatchesChangeNothing) {
    Side client(false);
    // Beyond the loaded columns (radius 1 around the origin).
    const Vector3i far(40, kGround + 1, 3);
    // x = 40 lies in the column at 32, while the loaded ones end at x = 31.
    client.journal.UpdateWorld(OneCell(far, kPlanks, 5));
    client.journal.UpdateWorld(OneCell(far, kGlass, 6));
    EXPECT_EQ(client.journal.PendingCount(), 2u);
    client.journal.ApplyPending();
    EXPECT_EQ(client.journal.PendingCount(), 2u) << "still on its way";
    // Brings in the awaited column, solid up to the ground and air above, so glass there can only
    // come from the waiting batches.
    client.world.fixture.Load(
        32, 0, [](int, int y, int) { return y <= kGround ? test::Stone() : BlockDatas::AirBlock; });
    client.journal.ApplyPending();
    EXPECT_EQ(client.journal.PendingCount(), 0u);
    EXPECT_EQ(client.Cell(far).GetItemId(), ItemId::Glass) << "in the order they came";
    // A column that never comes is given up.
    client.journal.UpdateWorld(OneCell({80, kGround + 1, 3}, kPlanks, 7));
    // The wait is measured on the host clock too, and ends once it exceeds the lifetime.
    client.clock = *client.clock + WorldChangeManager::kPendingLifetime + 1;
    client.journal.ApplyPending();
    EXPECT_EQ(client.journal.PendingCount(), 0u);

    struct Case {
        const char* what;
        NetWorldChanges batch;
    };
    // Each batch starts well formed and has one thing broken. A batch is refused whole: the first
    // two still hold a valid entry for kCell, which must stay air.
    NetWorldChanges unequal = OneCell(kCell, kPlanks, 1);
    unequal.Blocks.push_back({});
    NetWorldChanges shortList = OneCell(kCell, kPlanks, 1);
    shortList.Positions[0].push_back(kCell + Vector3i(1, 0, 0));
    NetWorldChanges offGrid = OneCell(kCell, kPlanks, 1);
    offGrid.Chunks[0] = Vector2i(3, 0);
    NetWorldChanges outside = OneCell(kCell, kPlanks, 1);
    // Positions within a column run from 0 to 15, so 16 is the first one outside.
    outside.Positions[0][0] = Vector3i(16, kGround + 1, 0);
    NetWorldChanges tooHigh = OneCell(kCell, kPlanks, 1);
    tooHigh.Positions[0][0] = Vector3i(3, 128, 4);
    const Case cases[] = {{"lists of different counts", unequal},
                          {"cells and positions of different counts", shortList},
                          {"an origin off the grid", offGrid},
                          {"a position beyond the column", outside},
                          {"a position above the world", tooHigh}};
    for (const Case& c : cases) {
        client.journal.UpdateWorld(c.batch);
        EXPECT_EQ(client.Cell(kCell).GetItemId(), ItemId::Air) << c.what;
        // Position 16 would land at x = 0 if it wrapped round, and at x = 16 if it spilled into
        // the next column; both cells are watched.
        EXPECT_EQ(client.Cell(Vector3i(0, kGround + 1, 0)).GetItemId(), ItemId::Air) << c.what;
        EXPECT_EQ(client.Cell(Vector3i(16, kGround + 1, 0)).GetItemId(), ItemId::Air) << c.what;
    }
}

TEST(WorldChangeManager, ARefusedBuildPutsTheHostsCellBackStampedNow) {
    Side host(true);
    host.clock = 42;
    // The glass comes from the result passed in, as this world holds no glass at the cell.
    // CollectChanges hands the batch over directly, without waiting for a fifth tick.
    host.journal.RejectedBuild(NetBuildResult{false, kCell, kGlass});
    const NetWorldChanges batch = host.journal.CollectChanges();
    ASSERT_EQ(batch.Blocks.size(), 1u);
    EXPECT_EQ(batch.Blocks[0][0].ItemId, ItemId::Glass);
    EXPECT_EQ(batch.Blocks[0][0].Timestamp, 42);
}

}  // namespace
}  // namespace WorldChangeManagerCases
}  // namespace vm
