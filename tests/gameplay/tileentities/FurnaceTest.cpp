#include "gameplay/tileentities/Furnace.h"

#include "support/JoinedDevice.h"

#include "TileEntityTestSupport.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

using test::TileWorld;

struct FurnaceWorld : TileWorld {
    const Vector3i pos{3, test::kGround + 1, 3};
    std::shared_ptr<Furnace> furnace;

    FurnaceWorld() {
        Put(pos, BlockData(ItemId::Furnace, 0, Direction::North));
        tiles.RegisterTileEntity(ItemId::Furnace, pos, Cell(pos));
        furnace = tiles.GetFurnace(pos);
    }
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) stage.OnTick.Raise(++tick);
        RunQueue();
    }
    std::int64_t tick = 1000;
};

TEST(FurnaceTest, NineCobblestoneAndOneCoalSmeltEightStonesWhileTheCellBurns) {
    FurnaceWorld w;
    ASSERT_TRUE(w.furnace);
    auto cobble = w.player.Give(ItemId::Cobblestone, 9);
    auto coal = w.player.Give(ItemId::Coal, 1);
    ASSERT_TRUE(w.furnace->AddIngredient(w.player.backpack, *cobble, 9));
    ASSERT_TRUE(w.furnace->AddFuel(w.player.backpack, *coal, 1));
    w.RunQueue();
    EXPECT_EQ(w.Cell(w.pos).GetItemId(), ItemId::Burning_Furnace);
    EXPECT_EQ(w.Cell(w.pos).FaceDirection(), Direction::North);
    EXPECT_TRUE(w.player.backpack.GetItems().empty());

    w.Ticks(199);
    EXPECT_FALSE(w.furnace->Product());
    w.Ticks(1);
    ASSERT_TRUE(w.furnace->Product());
    EXPECT_EQ(w.furnace->Product()->ItemId(), ItemId::Stone);
    EXPECT_EQ(w.furnace->Product()->StackCount(), 1);

    w.Ticks(1600 - 200);  // 80 s: one coal burns for eight stones
    EXPECT_EQ(w.furnace->Product()->StackCount(), 8);
    ASSERT_TRUE(w.furnace->Ingredient());
    EXPECT_EQ(w.furnace->Ingredient()->StackCount(), 1);
    w.Ticks(2);
    EXPECT_EQ(w.Cell(w.pos).GetItemId(), ItemId::Furnace);
    EXPECT_EQ(w.furnace->Product()->StackCount(), 8);
}

TEST(FurnaceTest, MovesTakeOnlyWhatTheSlotHoldsAndRefuseWhatDoesNotFit) {
    FurnaceWorld w;
    auto cobble = w.player.Give(ItemId::Cobblestone, 5);
    auto sand = w.player.Give(ItemId::Sand, 5);
    // A stale copy that claims more than the slot holds, a count below one, a stack of another slot.
    auto claim = cobble->Clone();
    claim->SetStackCount(64);
    EXPECT_FALSE(w.furnace->AddIngredient(w.player.backpack, *claim, 64));
    EXPECT_FALSE(w.furnace->AddIngredient(w.player.backpack, *cobble, 0));
    EXPECT_FALSE(w.furnace->AddIngredient(w.player.backpack, *cobble, -3));
    auto elsewhere = cobble->Clone();
    elsewhere->SetBackpackId(20);
    EXPECT_FALSE(w.furnace->AddIngredient(w.player.backpack, *elsewhere, 1));
    EXPECT_EQ(w.player.backpack.ItemAvailable(ItemId::Cobblestone), 5);

    ASSERT_TRUE(w.furnace->AddIngredient(w.player.backpack, *cobble, 2));
    // A different ingredient is refused and stays in the backpack.
    EXPECT_FALSE(w.furnace->AddIngredient(w.player.backpack, *sand, 1));
    EXPECT_EQ(w.player.backpack.ItemAvailable(ItemId::Sand), 5);
    // Not a fuel, and a second fuel kind while the additional slot is taken, are refused whole.
    EXPECT_FALSE(w.furnace->AddFuel(w.player.backpack, *sand, 1));
    auto coal = w.player.Give(ItemId::Coal, 3);
    auto planks = w.player.Give(ItemId::Wooden_Planks, 3);
    auto sticks = w.player.Give(ItemId::Stick, 3);
    ASSERT_TRUE(w.furnace->AddFuel(w.player.backpack, *coal, 2));
    EXPECT_EQ(w.furnace->Fuel()->StackCount(), 1);  // one burns at once: an ingredient waits
    EXPECT_FALSE(w.furnace->AdditionalFuel());      // the first fuel is not also stored a second time
    ASSERT_TRUE(w.furnace->AddFuel(w.player.backpack, *planks, 3));
    EXPECT_FALSE(w.furnace->AddFuel(w.player.backpack, *sticks, 3));
    EXPECT_EQ(w.player.backpack.ItemAvailable(ItemId::Stick), 3);

    // Taking the fuel back returns both fuel kinds while the burning coal burns on.
    w.furnace->TakeFuel(w.player.backpack, {});
    EXPECT_EQ(w.player.backpack.ItemAvailable(ItemId::Coal), 2);
    EXPECT_EQ(w.player.backpack.ItemAvailable(ItemId::Wooden_Planks), 3);
    EXPECT_GT(w.furnace->BurningTick(), 0);
    EXPECT_FALSE(w.furnace->AdditionalFuel());
}

TEST(FurnaceTest, AProductOfAnotherKindStopsCookingAndLavaGivesItsBucketBack) {
    FurnaceWorld w;
    auto cobble = w.player.Give(ItemId::Cobblestone, 2);
    auto lava = w.player.Give(ItemId::Lava_Bucket, 1);
    // Lava with no ingredient waiting still leaves its bucket in the furnace.
    ASSERT_TRUE(w.furnace->AddFuel(w.player.backpack, *lava, 1));
    ASSERT_TRUE(w.furnace->AdditionalFuel());
    EXPECT_EQ(w.furnace->AdditionalFuel()->ItemId(), ItemId::Bucket);
    w.furnace->TakeFuel(w.player.backpack, {});
    EXPECT_EQ(w.player.backpack.ItemAvailable(ItemId::Lava_Bucket), 1);
    EXPECT_EQ(w.player.backpack.ItemAvailable(ItemId::Bucket), 0);

    // Glass waiting in the product slot: cobblestone does not cook onto it.
    auto glass = ItemSet::GetItemClone(ItemId::Glass, 0);
    w.furnace->Init(nullptr, nullptr, nullptr, glass, 0, 0, 0);
    auto coal = w.player.Give(ItemId::Coal, 1);
    ASSERT_TRUE(w.furnace->AddIngredient(w.player.backpack, *cobble, 2));
    ASSERT_TRUE(w.furnace->AddFuel(w.player.backpack, *coal, 1));
    w.Ticks(400);
    EXPECT_EQ(w.furnace->Product()->ItemId(), ItemId::Glass);
    EXPECT_EQ(w.furnace->Product()->StackCount(), 1);
    EXPECT_EQ(w.furnace->Ingredient()->StackCount(), 2);
}

TEST(FurnaceTest, ProductExperienceCountsTheStackOnce) {
    auto stone = ItemSet::GetItemClone(ItemId::Stone, 0);
    stone->SetStackCount(10);
    EXPECT_FLOAT_EQ(Furnace::GetExp(*stone), 1.0f);
    auto dye = ItemSet::GetItemClone(ItemId::Dye, 4);
    dye->SetStackCount(5);
    EXPECT_FLOAT_EQ(Furnace::GetExp(*dye), 1.0f);
    FurnaceWorld w;
    w.furnace->Init(nullptr, nullptr, nullptr, stone, 0, 0, 0);
    EXPECT_FLOAT_EQ(w.furnace->TakeProduct(w.player.backpack, {}), 1.0f);
    EXPECT_EQ(w.player.backpack.ItemAvailable(ItemId::Stone), 10);
}

TEST(FurnaceTest, OnAJoinedDeviceTheBarsMoveWithTheTickWhileTheSlotsAndTheCellStayTheHosts) {
    const test::JoinedDevice joined;
    FurnaceWorld w;
    ASSERT_TRUE(w.furnace);
    // The host's word: nine cobblestone on burning coal, 20 ticks into the first stone.
    auto cobble = ItemSet::GetItemClone(ItemId::Cobblestone, 0);
    cobble->SetStackCount(9);
    auto coal = ItemSet::GetItemClone(ItemId::Coal, 0);
    coal->SetStackCount(2);
    const int burn = coal->BurningTime();
    w.furnace->Init(cobble, coal, nullptr, nullptr, burn - 20, 20, w.tick);
    std::vector<float> cooking, burning;
    auto c = w.furnace->OnCooking.Subscribe([&](float f) { cooking.push_back(f); });
    auto b = w.furnace->OnBurning.Subscribe([&](float f) { burning.push_back(f); });

    w.Ticks(50);
    EXPECT_EQ(w.furnace->CookingTick(), 70);
    EXPECT_EQ(w.furnace->BurningTick(), burn - 70);
    ASSERT_EQ(cooking.size(), 50u);
    EXPECT_FLOAT_EQ(cooking.back(), 70.0f / Furnace::CookedTime);
    ASSERT_EQ(burning.size(), 50u);
    EXPECT_FLOAT_EQ(burning.back(), static_cast<float>(burn - 70) / static_cast<float>(burn));

    // The stone is the host's to make: the bar stops one tick short, and nothing in the slots or the
    // cell has changed.
    w.Ticks(Furnace::CookedTime);
    EXPECT_EQ(w.furnace->CookingTick(), Furnace::CookedTime - 1);
    EXPECT_FALSE(w.furnace->Product());
    ASSERT_TRUE(w.furnace->Ingredient());
    EXPECT_EQ(w.furnace->Ingredient()->StackCount(), 9);
    ASSERT_TRUE(w.furnace->Fuel());
    EXPECT_EQ(w.furnace->Fuel()->StackCount(), 2);
    EXPECT_EQ(w.Cell(w.pos).GetItemId(), ItemId::Furnace);

    // The host's next report puts its counters back.
    w.furnace->Init(cobble, coal, nullptr, ItemSet::GetItemClone(ItemId::Stone, 0), burn - 220, 0, w.tick);
    w.Ticks(1);
    EXPECT_EQ(w.furnace->CookingTick(), 1);
    EXPECT_EQ(w.furnace->BurningTick(), burn - 221);
}

}  // namespace
}  // namespace vm
