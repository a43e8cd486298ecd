/*
 * Moves stacks between a backpack and a chest or furnace through the windows' item views, then
 * checks the counts on both sides. A tap or a finished hold is raised on a view, the window works
 * out how many items may move, and the container and the backpack change together. The windows
 * take their views from one pool and their layout from a file, so the fixture creates the pool
 * before it builds a window. Show binds a window to a container and Hide releases it, which the
 * tests check through the returned views and the handler counts.
 */
#include "../../gameplay/crafting/CraftingTestSupport.h"
#include "WindowFixture.h"
#include "engine/base/Log.h"
#include "engine/ui/Element.h"
#include "gameplay/items/DataMapper.h"
#include "gameplay/items/ItemSet.h"
#include "gameplay/tileentities/Chest.h"
#include "gameplay/tileentities/Furnace.h"
#include "players/model/Backpack.h"
#include "support/JoinedDevice.h"
#include "ui/windows/BackpackViewers.h"
#include "ui/windows/ChestWindow.h"
#include "ui/windows/FurnaceWindow.h"
#include "ui/windows/ItemViewer.h"
#include "ui/windows/ItemViewerPool.h"

#include <optional>
#include <string>

namespace vm {
namespace {

// Returns the last stack the backpack lists, not the clone made here. That is the new stack only
// while adding opens a new one at the end, so a caller that tops up a stack should not use the
// result.
ItemPtr Put(Backpack& into, ItemId id, int count, std::uint8_t variant = 0) {
    auto stack = ItemSet::GetItemClone(id, variant);
    stack->SetStackCount(count);
    into.AddItem(stack, -1, false);
    return into.GetItems().back();
}

// Gives the first view of that kind, in grid order, or null; with several stacks of one kind the
// later ones can't be reached this way.
ItemViewer* ViewOf(const BaseBackpackViewer& grid, ItemId id) {
    for (ItemViewer* view : grid.ItemsViewers) {
        if (view->Item() && view->Item()->ItemId() == id) return view;
    }
    return nullptr;
}

class ContainerWindowsTest : public testing::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        test::GameRecipes();
        pool.emplace(canvas.Root());
    }
    engine::ui::Element* Layout(const char* file) { return LoadLayoutInto(canvas.Root(), file); }

    Backpack backpack{[] { return GameType::Survival; }};
    std::optional<ItemViewerPool> pool;
};

TEST(ChestWindowHoldTest, AHoldMovesItsShareOfTheStackBetweenOneAndAFullStack) {
    struct Case {
        int count;
        float fraction;
        int max;
        int moved;
    };
    // The share is rounded down and then kept to at least one: 10 x 0.35 = 3.5 moves 3, while 64 x
    // 0.01 = 0.64 moves 1.
    for (const Case& c : {Case{64, 1.0f, 64, 64}, Case{64, 0.5f, 64, 32}, Case{64, 0.01f, 64, 1},
                          Case{10, 0.35f, 64, 3}, Case{16, 1.0f, 16, 16}, Case{1, 0.2f, 1, 1}}) {
        EXPECT_EQ(HoldCount(c.count, c.fraction, c.max), c.moved) << c.count << " x " << c.fraction;
    }
}

TEST_F(ContainerWindowsTest, AChestWindowFillsThePrimaryHalfFirstAndTakesOutOnlyWhatTheBackpackHolds) {
    auto primary = std::make_shared<Chest>(false, Vector3i{10, 5, 3}, nullptr);
    auto secondary = std::make_shared<Chest>(false, Vector3i{11, 5, 3}, nullptr);
    // The link is made in both directions, so either half can find the other whichever one is
    // opened.
    primary->MakeDuple(secondary);
    secondary->MakeDuple(primary);
    Put(*secondary, ItemId::Diamond, 10);
    ChestWindow window(Layout("chest_window.json"), *pool, nullptr);
    Put(backpack, ItemId::Cobblestone, 64);
    window.Show(secondary, nullptr, backpack);
    ASSERT_TRUE(window.IsOpen());
    // The grid spans both halves, though Show was given only one of them.
    EXPECT_EQ(window.ChestGrid().ItemsViewers.size(), 32u);

    // A tap from the backpack goes into the primary half although the other half was opened.
    ItemViewer* stones = ViewOf(window.BackpackGrid(), ItemId::Cobblestone);
    ASSERT_NE(stones, nullptr);
    stones->OnItemClick.Raise(*stones);
    // A tap moves a single item, so 64 becomes 63 and the backpack's slot stays taken.
    EXPECT_EQ(primary->GetItemCount(ItemId::Cobblestone, 0, false), 1);
    EXPECT_EQ(backpack.GetItemCount(ItemId::Cobblestone, 0, false), 63);
    // Opened again, the grid lists the primary half's stacks first.
    window.Hide();
    window.Show(secondary, nullptr, backpack);
    ASSERT_TRUE(window.ChestGrid().ItemsViewers.front()->Item());
    EXPECT_EQ(window.ChestGrid().ItemsViewers.front()->Item()->ItemId(), ItemId::Cobblestone);

    // A backpack with room for four diamonds takes four of a full hold on ten.
    for (int i = 0; i < Backpack::kSurvivalSize - 2; ++i) Put(backpack, ItemId::Dirt, 64);
    Put(backpack, ItemId::Diamond, 60);
    ASSERT_EQ(backpack.GetFreeId(), -1);
    ItemViewer* diamonds = ViewOf(window.ChestGrid(), ItemId::Diamond);
    ASSERT_NE(diamonds, nullptr);
    // A full hold asks for all 10; 64 - 60 = 4 fit, so 6 stay in the chest. Items that don't fit
    // must not leave it.
    diamonds->OnHoldFinished.Raise(*diamonds, 1.0f);
    EXPECT_EQ(backpack.GetItemCount(ItemId::Diamond, 0, false), 64);
    EXPECT_EQ(secondary->GetItemCount(ItemId::Diamond, 0, false), 6);
    // With no room at all a tap moves nothing.
    diamonds->OnItemClick.Raise(*diamonds);
    EXPECT_EQ(secondary->GetItemCount(ItemId::Diamond, 0, false), 6);

    window.Hide();
    EXPECT_FALSE(window.IsOpen());
    EXPECT_FALSE(window.GetChest());
    EXPECT_EQ(pool->FreeCount(), pool->MadeCount());  // every slot view went back
}

// On a joined device the chest window works on the device's copy of the host's chest. Closed, the copy
// keeps what it holds: the host's notices of what another player takes out later name stacks of it.
TEST_F(ContainerWindowsTest, AChestClosedOnAJoinedDeviceKeepsItsCopyForWhatOthersMoveLater) {
    test::JoinedDevice joined;
    auto copy = std::make_shared<Chest>(false, Vector3i{40, 74, 1354}, nullptr);
    std::vector<ItemPtr> opened;
    for (auto [id, count, slot] : {std::tuple{ItemId::Leather, 3, 0}, std::tuple{ItemId::Stone, 20, 1}}) {
        ItemPtr stack = ItemSet::GetItemClone(id, 0);
        stack->SetStackCount(count);
        // The slot is set by hand, as the later notices identify a stack through the data
        // converted from it.
        stack->SetBackpackId(slot);
        opened.push_back(stack);
    }
    copy->AddItems(opened);  // as the host's open reply fills it
    ChestWindow window(Layout("chest_window.json"), *pool, nullptr);
    window.Show(copy, nullptr, backpack);
    ASSERT_TRUE(window.IsOpen());
    window.Hide();
    ASSERT_FALSE(window.IsOpen());
    EXPECT_EQ(copy->ItemAvailable(ItemId::Leather), 3);
    EXPECT_EQ(copy->ItemAvailable(ItemId::Stone), 20);

    std::string errors;
    // The sink writes to a local string, so it has to be taken out again before the test returns.
    // No ASSERT stands between the two calls, since a failing one would leave early and skip the
    // removal.
    engine::SetLogSink([&](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Error) errors += std::string(line) + "\n";
    });
    // Another player takes the leather and part of the stone: the host tells every device.
    ItemData leather = DataMapper::Convert(*opened[0]);
    // A count of 0 reports that the whole stack is gone.
    leather.StackCount = 0;
    copy->RemoveItemOnClient(leather);
    ItemData stone = DataMapper::Convert(*opened[1]);
    // The notice carries what is left, not what was taken: 12 of 20 remain after 8 were removed.
    stone.StackCount = 12;
    copy->ChangeItemStackOnClient(stone);
    engine::SetLogSink(nullptr);
    EXPECT_EQ(errors, "");
    EXPECT_EQ(copy->ItemAvailable(ItemId::Leather), 0);
    EXPECT_EQ(copy->ItemAvailable(ItemId::Stone), 12);
}

class FurnaceWindowTest : public ContainerWindowsTest {
  protected:
    void SetUp() override {
        ContainerWindowsTest::SetUp();
        // Needs the pool from the base set-up, and works with the same recipes as the furnace
        // below, so both agree on what can be smelted or burnt.
        window.emplace(Layout("furnace_window.json"), *pool, nullptr, &test::GameRecipes());
        user.Bag = &backpack;
        // Counts items thrown out instead of dropping them, so a test can tell a returned stack
        // from one that didn't fit.
        user.ThrowOut = [this](const ItemPtr& item) { thrown += item->StackCount(); };
    }
    std::shared_ptr<Furnace> furnace = std::make_shared<Furnace>(Vector3i{3, 5, 3}, &test::GameRecipes());
    std::optional<FurnaceWindow> window;
    FurnaceUser user;
    int thrown = 0;
};

TEST_F(FurnaceWindowTest, TheGridListsWhatFitsTheSelectedSlotAndTheSelectedSlotGivesItsStackBack) {
    Put(backpack, ItemId::Cobblestone, 20);
    Put(backpack, ItemId::Coal, 40);
    window->Show(furnace, user);
    // The ingredient slot is selected on opening, which is why the grid offers cobblestone and
    // leaves the coal out.
    EXPECT_TRUE(window->IsIngredientSelected());
    EXPECT_NE(ViewOf(window->Grid(), ItemId::Cobblestone), nullptr);
    EXPECT_EQ(ViewOf(window->Grid(), ItemId::Coal), nullptr);

    ItemViewer* cobble = ViewOf(window->Grid(), ItemId::Cobblestone);
    // Half of the 20 cobblestones: 10 go into the furnace, 10 stay in the backpack.
    cobble->OnHoldFinished.Raise(*cobble, 0.5f);
    ASSERT_TRUE(furnace->Ingredient());
    EXPECT_EQ(furnace->Ingredient()->StackCount(), 10);
    ASSERT_TRUE(window->Slots().Ingredient()->GetItemViewer()->Item());
    EXPECT_EQ(window->Slots().Ingredient()->GetItemViewer()->Item()->StackCount(), 10);

    // Tapping the unselected fuel slot only selects it; the grid turns to fuels.
    ItemViewer& fuelSlot = *window->Slots().Fuel()->GetItemViewer();
    fuelSlot.OnItemClick.Raise(fuelSlot);
    EXPECT_TRUE(window->IsFuelSelected());
    EXPECT_EQ(ViewOf(window->Grid(), ItemId::Cobblestone), nullptr);
    ASSERT_NE(ViewOf(window->Grid(), ItemId::Coal), nullptr);
    EXPECT_EQ(furnace->Ingredient()->StackCount(), 10);

    // Tapping the selected ingredient slot gives the ingredient back.
    ItemViewer& ingredientSlot = *window->Slots().Ingredient()->GetItemViewer();
    // The first tap brings the selection back from the fuel slot and moves nothing; the second, on
    // the slot now selected, returns the stack.
    ingredientSlot.OnItemClick.Raise(ingredientSlot);
    EXPECT_TRUE(window->IsIngredientSelected());
    ingredientSlot.OnItemClick.Raise(ingredientSlot);
    EXPECT_FALSE(furnace->Ingredient());
    // The 10 returned and the 10 that stayed make 20 again, with nothing thrown out.
    EXPECT_EQ(backpack.GetItemCount(ItemId::Cobblestone, 0, false), 20);
    EXPECT_EQ(thrown, 0);
}

TEST_F(FurnaceWindowTest, AHoldFillsTheFuelSlotOnlyUpToAFullStack) {
    ItemPtr coal = Put(backpack, ItemId::Coal, 30);
    ASSERT_TRUE(furnace->AddFuel(backpack, *coal, 30));  // no ingredient: nothing burns
    // The first 30 coal have left the backpack, so these 40 are all it holds.
    Put(backpack, ItemId::Coal, 40);
    window->Show(furnace, user);
    ItemViewer& fuelSlot = *window->Slots().Fuel()->GetItemViewer();
    fuelSlot.OnItemClick.Raise(fuelSlot);
    ASSERT_TRUE(window->IsFuelSelected());
    ItemViewer* more = ViewOf(window->Grid(), ItemId::Coal);
    ASSERT_NE(more, nullptr);
    // The hold asks for 40, but the slot has room for 64 - 30 = 34, so 40 - 34 = 6 coal stay
    // behind.
    more->OnHoldFinished.Raise(*more, 1.0f);
    ASSERT_TRUE(furnace->Fuel());
    EXPECT_EQ(furnace->Fuel()->StackCount(), 64);
    EXPECT_EQ(backpack.GetItemCount(ItemId::Coal, 0, false), 6);
}

TEST_F(FurnaceWindowTest, AnIngredientOfAnotherProductVariantIsRefused) {
    // Lapis waits in the result slot; cactus smelts into another dye variant and must not join it.
    ItemPtr ore = Put(backpack, ItemId::Lapis_Lazuli_Ore, 1);
    ItemPtr coal = Put(backpack, ItemId::Coal, 1);
    ASSERT_TRUE(furnace->AddIngredient(backpack, *ore, 1));
    ASSERT_TRUE(furnace->AddFuel(backpack, *coal, 1));
    // Cooks exactly as long as one item takes. The single ore is used up, which leaves the
    // ingredient slot empty for the check at the end.
    for (int i = 0; i < Furnace::CookedTime; ++i) furnace->Cook();
    ASSERT_TRUE(furnace->Product());
    ASSERT_EQ(furnace->Product()->DecorId(), 4);
    Put(backpack, ItemId::Cactus, 5);
    window->Show(furnace, user);
    ItemViewer* cactus = ViewOf(window->Grid(), ItemId::Cactus);
    // The grid still offers the cactus, because it is a valid ingredient by kind; the refusal
    // comes with the tap.
    ASSERT_NE(cactus, nullptr);
    cactus->OnItemClick.Raise(*cactus);
    EXPECT_FALSE(furnace->Ingredient());
    EXPECT_EQ(backpack.GetItemCount(ItemId::Cactus, 0, false), 5);
}

TEST_F(FurnaceWindowTest, BarsFollowTheFurnaceAndReopeningKeepsOneSubscription) {
    // Three rounds, since a Show without a matching release in Hide would raise the handler count
    // with each one.
    for (int i = 0; i < 3; ++i) {
        window->Show(furnace, user);
        EXPECT_EQ(furnace->OnSlotChanged.HandlerCount(), 1u);
        window->Hide();
    }
    EXPECT_EQ(furnace->OnSlotChanged.HandlerCount(), 0u);
    window->Show(furnace, user);
    // Progress is shown as reported up to 0.95, and above that the bar drops to empty: 0.95 stays
    // 0.95, but 0.96 gives 0.
    for (const auto& [reported, shown] :
         {std::pair{0.5f, 0.5f}, std::pair{0.95f, 0.95f}, std::pair{0.96f, 0.0f}, std::pair{1.0f, 0.0f}}) {
        furnace->OnCooking.Raise(reported);
        EXPECT_FLOAT_EQ(window->Slots().CookingFill(), shown) << reported;
    }
    furnace->OnBurning.Raise(0.25f);
    EXPECT_FLOAT_EQ(window->Slots().BurningFill(), 0.25f);
    // A host's report of an empty fuel slot empties it.
    Put(backpack, ItemId::Coal, 3);
    // Fills the furnace's slot directly; the window learns of it from the furnace, not from a tap.
    furnace->FillItemSlot(backpack.GetItems().back(), Furnace::FuelId);
    EXPECT_TRUE(window->Slots().Fuel()->GetItemViewer()->Item());
    // The count is set to 0 on a clone, so that the stack in the backpack keeps its own.
    auto none = backpack.GetItems().back()->Clone();
    none->SetStackCount(0);
    window->UpdateSlotInfo(none, Furnace::FuelId);
    EXPECT_FALSE(window->Slots().Fuel()->GetItemViewer()->Item());
}

}  // namespace
}  // namespace vm
