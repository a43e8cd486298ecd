/*
 * Drives chests, and at the end furnaces, through a small test world and checks slots, cell data
 * and the links between paired chests. Each case writes a block into a cell, registers a tile
 * entity for it and runs the work queue, since pairing and lookups are checked after that queue
 * has run. Expected results are read from two sides, the entity (items, partner) and the cell,
 * whose DecorId is 0 for a single chest and 1 or 2 for the halves of a pair.
 */
#include "gameplay/tileentities/Chest.h"

#include "TileEntityTestSupport.h"
#include "gameplay/interaction/BlockUse.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

using test::TileWorld;

// Cells a and b are neighbours along x and lie in the same column, so a pairing between them never
// crosses a column border. Tests that need the border use x 15 and 16 instead.
struct ChestWorld : TileWorld {
    const Vector3i a{10, test::kGround + 1, 3};
    const Vector3i b{11, test::kGround + 1, 3};

    // The block has to be in the cell before registration, because the cell's data is read back
    // and handed over. The queue runs before the lookup, so the returned chest has already had its
    // chance to pair.
    std::shared_ptr<Chest> Place(const Vector3i& p, Direction face = Direction::South) {
        Put(p, BlockData(ItemId::Chest, 0, face));
        tiles.RegisterTileEntity(ItemId::Chest, p, Cell(p));
        RunQueue();
        return tiles.GetChest(p);
    }
};

TEST(ChestTest, TwoSouthFacingChestsSideBySideBecomeOneOfThirtyTwoSlots) {
    ChestWorld w;
    auto first = w.Place(w.a);
    auto second = w.Place(w.b);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(w.Cell(w.a).DecorId(), 1);
    EXPECT_EQ(w.Cell(w.b).DecorId(), 2);
    EXPECT_TRUE(first->IsPrimary());
    EXPECT_FALSE(second->IsPrimary());
    // The second half numbers its slots from 16, so the ids of a pair run from 0 to 31 without
    // overlap.
    EXPECT_EQ(second->MinBackpackId(), 16);

    // 32 stacks fit: the primary half fills first, the rest goes into slots 16 to 31.
    // Thirty-three kinds, one stack each.
    for (ItemId id :
         {ItemId::Dirt,          ItemId::Cobblestone, ItemId::Sand,   ItemId::Gravel,  ItemId::Glass,
          ItemId::Wooden_Planks, ItemId::Stone,       ItemId::Coal,   ItemId::Torch,   ItemId::Stick,
          ItemId::Bone,          ItemId::Feather,     ItemId::Flint,  ItemId::Leather, ItemId::Paper,
          ItemId::Book,          ItemId::Egg,         ItemId::Sugar,  ItemId::Clay,    ItemId::Brick,
          ItemId::Snowball,      ItemId::Slimeball,   ItemId::Bucket, ItemId::Bowl,    ItemId::String,
          ItemId::Gunpowder,     ItemId::Wheat,       ItemId::Bread,  ItemId::Apple,   ItemId::Diamond,
          ItemId::Iron_Ingot,    ItemId::Gold_Ingot,  ItemId::Emerald}) {
        auto stack = w.player.Give(id, 1);
        // Every put is addressed to the first half, even once it is full. Since all 33 kinds
        // differ, no two share a slot: 16 land in the first half, 16 in the second, and one is
        // refused.
        first->PutToChest(w.player.backpack, *stack, first, 1);
    }
    EXPECT_EQ(first->GetItems().size(), 16u);
    EXPECT_EQ(second->GetItems().size(), 16u);
    EXPECT_EQ(first->AllChestItems().size(), 32u);
    EXPECT_EQ(w.player.backpack.GetItems().size(), 1u);  // the 33rd stays with the player
    for (const auto& item : second->GetItems()) EXPECT_GE(item->BackpackId(), 16);
}

TEST(ChestTest, PairingReportsBothHalvesOnceInAColumnAndOncePerColumnAcross) {
    struct Case {
        Vector3i first, second;
        std::vector<std::vector<Vector3i>> reports;  // the positions of each block-changed report
    };
    const int y = test::kGround + 1;
    const Case cases[] = {
        {{10, y, 3}, {11, y, 3}, {{{11, y, 3}, {10, y, 3}}}},
        // The second chest stands in the next column: its own cell is reported first.
        {{15, y, 3}, {16, y, 3}, {{{16, y, 3}}, {{15, y, 3}}}},
    };
    for (const Case& c : cases) {
        // A fresh world for each pair of positions keeps the chests of one case from pairing with
        // those of the other.
        ChestWorld w;
        w.Place(c.first);
        std::vector<std::vector<Vector3i>> reports;
        // Subscribing after the first chest stands means the list starts with what the second
        // placement causes.
        auto sub = w.fixture.world.BlockChanged.Subscribe([&](Chunk&, const std::vector<Vector3i>& at,
                                                              const std::vector<BlockData>&,
                                                              const std::vector<BlockData>& now) {
            // Placing a chest also changes a cell, but with DecorId 0. Skipping those reports
            // leaves the ones that mark a half as 1 or 2.
            if (now.empty() || now[0].GetItemId() != ItemId::Chest || now[0].DecorId() == 0) return;
            reports.push_back(at);
        });
        w.Place(c.second);
        EXPECT_EQ(reports, c.reports) << c.second.ToString();
        EXPECT_EQ(w.Cell(c.first).DecorId(), 1);
        EXPECT_EQ(w.Cell(c.second).DecorId(), 2);
    }
}

TEST(ChestTest, MovesCheckTheRealStackCountAndTheRoomOfTheReceiver) {
    ChestWorld w;
    auto chest = w.Place(w.a);
    auto cobble = w.player.Give(ItemId::Cobblestone, 64);
    // The clone matches the real stack in all but its count, so a refusal has to come from
    // comparing the claimed 200 with the 64 actually held.
    auto stale = cobble->Clone();
    stale->SetStackCount(200);
    chest->PutToChest(w.player.backpack, *stale, chest, 200);  // more than held: nothing moves
    chest->PutToChest(w.player.backpack, *cobble, chest, -5);
    EXPECT_TRUE(chest->GetItems().empty());
    chest->PutToChest(w.player.backpack, *cobble, chest, 1);   // a tap
    chest->PutToChest(w.player.backpack, *cobble, chest, 63);  // the rest
    // The moves of 1 and 63 must merge into one stack of 64 rather than take two slots.
    ASSERT_EQ(chest->GetItems().size(), 1u);
    EXPECT_EQ(chest->GetItems()[0]->StackCount(), 64);

    // A take never mints: a claim larger than the chest's stack moves nothing.
    auto claim = chest->GetItems()[0]->Clone();
    claim->SetStackCount(64);
    // The changed name makes the claim differ from the stored stack in more than the requested
    // amount of 1000.
    claim->SetItemName(std::string("other"));
    chest->CheckItem(w.player.backpack, *claim, 1000);
    EXPECT_EQ(w.player.backpack.ItemAvailable(ItemId::Cobblestone), 0);
    // A take is capped by the room in the backpack.
    for (int i = 0; i < 35; ++i) w.player.Give(ItemId::Stone, 64);
    // With 35 full stacks of stone, the stack of 60 has room for 4 more. Asking for 64 therefore
    // moves 4: the backpack ends at 64 and the chest keeps 60.
    auto partial = w.player.Give(ItemId::Cobblestone, 60);
    ASSERT_TRUE(partial);
    chest->CheckItem(w.player.backpack, *chest->GetItems()[0], 64);
    EXPECT_EQ(w.player.backpack.ItemAvailable(ItemId::Cobblestone), 64);
    EXPECT_EQ(chest->ItemAvailable(ItemId::Cobblestone), 60);
}

TEST(ChestTest, DiggingOneHalfReleasesOnlyItsItemsAndLeavesTheOtherSingle) {
    ChestWorld w;
    auto first = w.Place(w.a);
    auto second = w.Place(w.b);
    first->AddItem(ItemSet::GetItemClone(ItemId::Diamond, 0), -1, false);
    second->AddItem(ItemSet::GetItemClone(ItemId::Emerald, 0), -1, false);
    second->AddItem(ItemSet::GetItemClone(ItemId::Coal, 0), -1, false);
    // Only the emerald and the coal come out, in the order they were added. The diamond sits in
    // the other half and must stay there.
    const auto contents = w.tiles.UnregisterAndTakeContents(w.Cell(w.b), w.b);
    ASSERT_EQ(contents.size(), 2u);
    EXPECT_EQ(contents[0]->ItemId(), ItemId::Emerald);
    EXPECT_EQ(contents[1]->ItemId(), ItemId::Coal);
    EXPECT_FALSE(first->IsDuple());
    // The surviving half's cell has to return to 0, or it would still be marked as half of a pair.
    EXPECT_EQ(w.Cell(w.a).DecorId(), 0);
    EXPECT_EQ(first->GetItems().size(), 1u);
}

TEST(ChestTest, UnloadingOneHalfWritesNoCellAndAQuickReloadPairsAgain) {
    ChestWorld w;
    // The halves stand in two columns, so one of them can unload alone.
    const Vector3i west{15, test::kGround + 1, 3};
    const Vector3i east{16, test::kGround + 1, 3};
    auto first = w.Place(west);
    auto second = w.Place(east);
    ASSERT_TRUE(first && second && first->IsDuple());
    ASSERT_EQ(w.Cell(west).DecorId(), 1);

    // This column starts at x 16, so it holds the east chest and leaves the west one at x 15
    // loaded.
    w.tiles.UnregisterTileEntitiesOnChunk(Chunk2i(16, 0, DimensionType::Upper));
    EXPECT_FALSE(w.tiles.GetChestManager().GetEntity(east));
    // The column comes straight back before the unloaded half has said goodbye.
    Chunk* chunk = w.fixture.world.GetChunk(east.x, east.z);
    ASSERT_NE(chunk, nullptr);
    ASSERT_TRUE(w.tiles.GetChestManager().RegisterFromSave(*chunk, east));
    // The queue runs for the first time since the unload, when the new chest is already
    // registered. Leftover work for the old half must not undo the new pairing.
    w.RunQueue();

    auto back = w.tiles.GetChest(east);
    ASSERT_TRUE(back);
    // The test still holds the old chest, so its address cannot be reused and the comparison
    // really proves a new object.
    EXPECT_NE(back, second);
    EXPECT_EQ(w.Cell(west).GetItemId(), ItemId::Chest);
    EXPECT_EQ(w.Cell(west).DecorId(), 1);
    EXPECT_EQ(w.Cell(east).DecorId(), 2);
    // Both directions are checked, because the west chest lived through the reload and could still
    // point at the old partner.
    EXPECT_EQ(first->DupleNeighbor(), back);
    EXPECT_EQ(back->DupleNeighbor(), first);
}

TEST(ChestTest, ChestsOfOtherFacingsOrBesideADoubleChestStaySingle) {
    ChestWorld w;
    w.Place(w.a);
    auto east = w.Place(w.b, Direction::East);
    EXPECT_FALSE(east->IsDuple());
    // The chest at x 10 was left free by the east-facing neighbour, so this one at x 9 can pair
    // with it. The next, at x 8, touches only a chest that already has a partner.
    auto third = w.Place({9, test::kGround + 1, 3});
    ASSERT_TRUE(third->IsDuple());
    auto fourth = w.Place({8, test::kGround + 1, 3});
    EXPECT_FALSE(fourth->IsDuple());
    EXPECT_EQ(w.Cell({8, test::kGround + 1, 3}).DecorId(), 0);
}

}  // namespace
}  // namespace vm

namespace vm {
namespace {

TEST(ChestTest, OnAHostAChestOrFurnaceAnotherPlayerHoldsStillTakesTheTap) {
    ChestWorld w;
    auto chest = w.Place(w.a);
    ASSERT_TRUE(chest);
    test::TestPlayer other;
    // (This copy of the game is no host, so the chest refuses every claim: as if another held it.)
    ASSERT_FALSE(chest->Lock(&w.player));
    BlockUseContext context{w.player, w.fixture.world};
    context.TileEntities = &w.tiles;
    context.HeldId = ItemId::Dirt;  // a block in hand, which must not be placed against the chest
    context.Multiplayer = true;
    context.Host = true;
    // A true result means the tap was consumed by the chest even though its lock was refused, so
    // the dirt in hand is not used on it.
    EXPECT_TRUE(BlockUse::Use(context, w.a, {0, 1, 0}));

    const Vector3i oven(14, test::kGround + 1, 3);
    w.Put(oven, BlockData(ItemId::Furnace, 0));
    w.tiles.RegisterTileEntity(ItemId::Furnace, oven, w.Cell(oven));
    w.RunQueue();
    auto furnace = w.tiles.GetFurnace(oven);
    ASSERT_TRUE(furnace);
    ASSERT_TRUE(furnace->Lock(&other));
    EXPECT_TRUE(BlockUse::Use(context, oven, {0, 1, 0}));
    EXPECT_EQ(furnace->InteractPlayer(), &other);  // the holder keeps it
}

TEST(ChestTest, ADugFurnaceGivesUpEveryUnitItHolds) {
    // The unit burning now was taken off the fuel stack when it caught; what is left is all the player's.
    for (const int fuel : {1, 5}) {
        // The same oven position is used for both fuel counts, so each pass needs its own world.
        ChestWorld w;
        const Vector3i oven(14, test::kGround + 1, 3);
        w.Put(oven, BlockData(ItemId::Furnace, 0));
        w.tiles.RegisterTileEntity(ItemId::Furnace, oven, w.Cell(oven));
        w.RunQueue();
        auto furnace = w.tiles.GetFurnace(oven);
        ASSERT_TRUE(furnace);
        auto coal = std::make_shared<Item>(fuel, ItemId::Coal, 0);
        auto ore = std::make_shared<Item>(2, ItemId::Iron_Ore, 0, true);
        auto ingots = std::make_shared<Item>(3, ItemId::Iron_Ingot, 0);
        // The furnace is set up in mid-burn, with 10 burning ticks left and the additional fuel
        // slot empty.
        furnace->Init(ore, coal, nullptr, ingots, 10, 0, 0);
        const auto contents = w.tiles.UnregisterAndTakeContents(w.Cell(oven), oven);
        // The empty additional slot adds no entry, so three stacks come out in the order
        // ingredient, fuel, product.
        ASSERT_EQ(contents.size(), 3u) << fuel;
        EXPECT_EQ(contents[0]->ItemId(), ItemId::Iron_Ore);
        EXPECT_EQ(contents[0]->StackCount(), 2);
        EXPECT_EQ(contents[1]->ItemId(), ItemId::Coal);
        // The full count is expected, 1 or 5, with nothing deducted for the unit already burning.
        // The count of 1 catches a last piece of fuel being lost.
        EXPECT_EQ(contents[1]->StackCount(), fuel);
        EXPECT_EQ(contents[2]->StackCount(), 3);
    }
}

}  // namespace
}  // namespace vm
