/*
 * Shows a backpack through its item grids and checks that the views keep up as stacks are added,
 * removed and tapped. Changes go from the backpack to the viewer, which fills or empties views
 * taken from a shared pool, and taps go the other way, from a view through the viewer to the
 * hotbar. Show starts this link and Hide ends it and returns the views. The backpack grid keeps a
 * view for each slot, empty or not, while the armour grid has views for armour alone.
 */
#include "../../gameplay/crafting/CraftingTestSupport.h"
#include "WindowFixture.h"
#include "engine/ui/Element.h"
#include "players/model/Backpack.h"
#include "players/model/Hotbar.h"
#include "ui/windows/BackpackViewers.h"
#include "ui/windows/ItemViewer.h"
#include "ui/windows/ItemViewerPool.h"

#include <optional>

namespace vm {
namespace {

class BackpackViewersTest : public testing::WindowTest {
  protected:
    void SetUp() override {
        // The base set-up comes first, before the pool and the grid are built under the canvas
        // root.
        WindowTest::SetUp();
        test::GameRecipes();
        pool.emplace(canvas.Root());
        grid = &canvas.Root().CreateChild("Grid");
        grid->SetSizeDelta({1000, 600});
    }
    // The slot argument -1 leaves the choice to the backpack, which takes the first free one: the
    // tests rely on slot 0, then slot 1.
    ItemPtr Put(ItemId id, int count) {
        auto stack = ItemSet::GetItemClone(id, 0);
        stack->SetStackCount(count);
        backpack.AddItem(stack, -1, false);
        return stack;
    }
    /// The view showing a backpack slot; null when none does.
    static ItemViewer* ViewOf(const BaseBackpackViewer& viewer, int slot) {
        // Empty views have no item and must be passed over before the slot id is read.
        for (ItemViewer* view : viewer.ItemsViewers) {
            if (view->Item() && view->Item()->BackpackId() == slot) return view;
        }
        return nullptr;
    }

    // Declared before the hotbar, which is built from it; members are initialised in this order
    // and destroyed in reverse.
    Backpack backpack{[] { return GameType::Survival; }};
    Hotbar hotbar{backpack};
    std::optional<ItemViewerPool> pool;
    engine::ui::Element* grid = nullptr;
};

TEST_F(BackpackViewersTest, ARemovedStackEmptiesItsOwnViewAndARefilledViewHoldsOnce) {
    Put(ItemId::Cobblestone, 64);
    Put(ItemId::Cobblestone, 10);  // a second stack of the same kind, in slot 1
    BackpackViewer viewer(grid, *pool, hotbar, false);
    viewer.Show(nullptr, backpack, backpack.GetItems());
    ASSERT_EQ(viewer.ItemsViewers.size(), 36u);
    ItemViewer* second = ViewOf(viewer, 1);
    ASSERT_NE(second, nullptr);

    // Takes the whole stack of 64 from slot 0. The other stack is of the same kind, so a viewer
    // matching by kind instead of by stack would empty the wrong view.
    backpack.RemoveItem(*backpack.GetItems().front(), 64, true, true);
    EXPECT_EQ(ViewOf(viewer, 0), nullptr);
    EXPECT_EQ(ViewOf(viewer, 1), second);
    EXPECT_EQ(second->Count(), 10);
    EXPECT_EQ(viewer.ItemsViewers.size(), 36u);  // the empty view stays

    // Slot 0 is free again, so the dirt lands there and reuses the view that was emptied.
    Put(ItemId::Dirt, 5);
    ItemViewer* refilled = ViewOf(viewer, 0);
    ASSERT_NE(refilled, nullptr);
    int holds = 0;
    auto counting = viewer.OnItemHoldFinish.Subscribe([&](ItemViewer&, float) { ++holds; });
    refilled->OnHoldFinished.Raise(*refilled, 0.5f);
    // A count of 2 would mean that refilling had subscribed to the view a second time.
    EXPECT_EQ(holds, 1);

    viewer.Hide();  // every view goes back, the empty ones too
    EXPECT_EQ(pool->FreeCount(), 36u);
    Put(ItemId::Sand, 3);
    EXPECT_TRUE(viewer.ItemsViewers.empty());  // a hidden grid follows nothing
}

TEST_F(BackpackViewersTest, TheArmourGridShowsArmourOnly) {
    ArmorViewer viewer(grid, *pool);
    // Shown with an empty list, so views can appear only through later changes of the backpack.
    viewer.Show(nullptr, backpack, {});
    Put(ItemId::Cobblestone, 3);
    EXPECT_TRUE(viewer.ItemsViewers.empty());
    Put(ItemId::Iron_Helmet, 1);
    ASSERT_EQ(viewer.ItemsViewers.size(), 1u);
    EXPECT_EQ(viewer.ItemsViewers.front()->Item()->ItemId(), ItemId::Iron_Helmet);
    backpack.RemoveItem(ItemId::Iron_Helmet, 0, 1, false, false);
    EXPECT_TRUE(viewer.ItemsViewers.empty());
}

TEST_F(BackpackViewersTest, TapsPutStacksOnTheSelectedHotbarSlot) {
    Put(ItemId::Cobblestone, 10);
    Put(ItemId::Dirt, 10);
    BackpackViewer viewer(grid, *pool, hotbar, false);
    viewer.Show(nullptr, backpack, backpack.GetItems());
    auto tap = [&](ItemViewer* view) { view->OnItemClick.Raise(*view); };

    hotbar.SelectItem(2);
    tap(ViewOf(viewer, 0));
    ASSERT_TRUE(hotbar.GetItemInSlot(2));
    EXPECT_EQ(hotbar.GetItemInSlot(2)->ItemId(), ItemId::Cobblestone);
    tap(ViewOf(viewer, 0));  // already in hand: nothing changes
    EXPECT_EQ(hotbar.GetSlot(hotbar.GetItemInSlot(2).get()), 2);

    hotbar.SelectItem(5);
    tap(ViewOf(viewer, 1));  // dirt into slot 5
    hotbar.SelectItem(2);
    // The tap names slot 1 of the backpack, but the move happens between hotbar slots 2 and 5, so
    // neither stack drops out of the hotbar.
    tap(ViewOf(viewer, 1));  // dirt is in slot 5: it swaps with the cobblestone in hand
    EXPECT_EQ(hotbar.GetItemInSlot(2)->ItemId(), ItemId::Dirt);
    EXPECT_EQ(hotbar.GetItemInSlot(5)->ItemId(), ItemId::Cobblestone);

    tap(viewer.GetEmptyViewer());  // an empty cell clears the slot in hand; the backpack keeps it
    EXPECT_FALSE(hotbar.GetItemInSlot(2));
    EXPECT_EQ(backpack.GetItemCount(ItemId::Dirt, 0, false), 10);
}

}  // namespace
}  // namespace vm
