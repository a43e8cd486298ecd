#include "TileEntityTestSupport.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

using test::TileWorld;

TEST(TileEntityRecordsTest, EveryKindComesBackFromItsColumnRecords) {
    TileWorld w;
    const int y = test::kGround + 1;
    const Vector3i furnacePos{2, y, 2}, chestA{5, y, 5}, chestB{6, y, 5}, signPos{8, y, 8}, framePos{9, y, 9},
        spawnerPos{12, y, 3};
    w.Put(furnacePos, BlockData(ItemId::Burning_Furnace, 0, Direction::East));
    w.Put(chestA, BlockData(ItemId::Chest, 1, Direction::South));
    w.Put(chestB, BlockData(ItemId::Chest, 2, Direction::South));
    w.Put(signPos, BlockData(ItemId::Wall_Sign, 0, Direction::East));
    w.Put(framePos, BlockData(ItemId::Item_Frame, 0, Direction::North));
    // A spawner's cell names its creature kind in its extra byte.
    w.Put(spawnerPos, BlockData(ItemId::Monster_Spawner, 0, Direction::South,
                                static_cast<std::uint8_t>(EntityId::Skeleton)));
    for (const Vector3i& p : {furnacePos, chestA, chestB, signPos, framePos, spawnerPos})
        ASSERT_TRUE(w.tiles.RegisterTileEntity(w.Cell(p).GetItemId(), p, w.Cell(p)));
    auto furnace = w.tiles.GetFurnace(furnacePos);
    furnace->Init(ItemSet::GetItemClone(ItemId::Cobblestone, 0), ItemSet::GetItemClone(ItemId::Coal, 0),
                  nullptr, ItemSet::GetItemClone(ItemId::Stone, 0), 900, 120, 4321);
    w.tiles.GetChest(chestB)->AddItem(ItemSet::GetItemClone(ItemId::Diamond, 0), -1, false);
    w.tiles.GetSign(signPos)->Init("  hello there ");
    w.tiles.GetItemFrame(framePos)->SetItem(ItemSet::GetItemClone(ItemId::Torch, 0));
    w.tiles.GetItemFrame(framePos)->IncreaseRotation();
    ASSERT_TRUE(w.tiles.GetMobSpawner(spawnerPos));
    EXPECT_EQ(w.tiles.GetMobSpawner(spawnerPos)->Kind(), EntityId::Skeleton);
    w.tiles.GetMobSpawner(spawnerPos)->SetStored(EntityId::Skeleton, 345);

    Chunk& chunk = w.fixture.At(0, 0);
    const auto records = w.tiles.WriteRecords(chunk);
    EXPECT_EQ(records.size(), 6u);

    // The column goes and comes back: the old objects are gone at once, the records rebuild them.
    w.tiles.UnregisterTileEntitiesOnChunk(chunk.WorldPos());
    EXPECT_EQ(w.tiles.Count(), 0u);
    for (const auto& record : records) w.tiles.ReadRecord(chunk, record);
    w.RunQueue();
    EXPECT_EQ(w.tiles.Count(), 6u);

    auto back = w.tiles.GetFurnace(furnacePos);
    ASSERT_TRUE(back && back != furnace);
    EXPECT_EQ(back->BurningTick(), 900);
    EXPECT_EQ(back->CookingTick(), 120);
    EXPECT_EQ(back->Ingredient()->ItemId(), ItemId::Cobblestone);
    EXPECT_EQ(back->Product()->ItemId(), ItemId::Stone);
    EXPECT_TRUE(back->IsBurning());
    auto a = w.tiles.GetChest(chestA);
    auto b = w.tiles.GetChest(chestB);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->IsDuple() && b->IsDuple());
    ASSERT_EQ(b->GetItems().size(), 1u);
    EXPECT_EQ(b->GetItems()[0]->BackpackId(), 16);
    EXPECT_EQ(w.tiles.GetSign(signPos)->Text(), "hello there");
    EXPECT_EQ(w.tiles.GetItemFrame(framePos)->ItemRotation(), 1);
    EXPECT_EQ(w.tiles.GetItemFrame(framePos)->GetItem()->ItemId(), ItemId::Torch);
    auto spawner = w.tiles.GetMobSpawner(spawnerPos);
    ASSERT_TRUE(spawner);
    EXPECT_EQ(spawner->Kind(), EntityId::Skeleton);
    EXPECT_EQ(spawner->TicksLeft(), 345);
    // No cell was rewritten by the unload or the reload.
    EXPECT_EQ(w.Cell(chestA).DecorId(), 1);
    EXPECT_EQ(w.Cell(chestB).DecorId(), 2);
}

TEST(TileEntityRecordsTest, DamagedOrStrayRecordsRegisterNothingFromThem) {
    TileWorld w;
    Chunk& chunk = w.fixture.At(0, 0);
    const std::vector<std::uint8_t> cut{0, 54, 0, 0};
    w.tiles.ReadRecord(chunk, cut);
    // A chest record placed in another column, and one claiming items it does not carry.
    std::vector<std::uint8_t> stray{0, 54, 0, 0, 0, 40, 0, 0, 0, 11, 0, 0, 0, 3, 0, 0, 0, 0};
    w.tiles.ReadRecord(chunk, stray);
    std::vector<std::uint8_t> claims{0, 54, 0, 0, 0, 4, 0, 0, 0, 11, 0, 0, 0, 3, 0, 0, 0, 2};
    w.tiles.ReadRecord(chunk, claims);
    // A position at the far end of the number range, which no column arithmetic may overflow on.
    std::vector<std::uint8_t> far{0, 54, 0x7f, 0xff, 0xff, 0xf0, 0, 0, 0, 11, 0x80, 0, 0, 0, 0, 0, 0, 0};
    w.tiles.ReadRecord(chunk, far);
    EXPECT_EQ(w.tiles.Count(), 0u);
}

TEST(TileEntityRegistryTest, LookupsRepairOnlyWhereTheBlockStandsAndUnloadIsImmediate) {
    TileWorld w;
    const Vector3i p{20, test::kGround + 1, 20};
    EXPECT_FALSE(w.tiles.GetChest(p));  // air: nothing to repair
    w.Put(p, BlockData(ItemId::Chest, 0));
    auto repaired = w.tiles.GetChest(p);
    ASSERT_TRUE(repaired);
    EXPECT_EQ(w.tiles.GetChest(p), repaired);
    const Vector3i other{12, test::kGround + 1, 20};
    w.Put(other, BlockData(ItemId::Crafting_Table, 0));
    ASSERT_TRUE(w.tiles.GetCraftingTable(other));
    w.tiles.UnregisterTileEntitiesOnChunk(Chunk2i(16, 16, DimensionType::Nether));
    EXPECT_FALSE(w.tiles.GetChestManager().GetEntity(p));
    EXPECT_TRUE(w.tiles.GetCraftingTableManager().GetEntity(other));
}

}  // namespace
}  // namespace vm
