/*
 * Exercises the Backpack's stacks and slots, the Helper questions about them, and the Hotbar that
 * shows backpack stacks in slots of its own. Most backpack tests fill a survival backpack, attach
 * an EventLog and compare the exact order of the events a change raises. A Hotbar is built on a
 * Backpack and refers to its stacks, so a removal in the backpack also empties hotbar slots.
 * Requests to put a new stack on the bar travel as the ItemToHotbarAdded event, which a test has
 * to connect to Hotbar::AddItem itself.
 */
#include "gameplay/crafting/CraftingTestSupport.h"
#include "physics/geometry/Box.h"
#include "players/IPlayer.h"
#include "players/model/Backpack.h"
#include "players/model/Hotbar.h"
#include "support/PlayerParts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vm {
namespace {

// Makes an item that belongs to no backpack yet. Stacks that differ in decor are different
// variants of the same id.
ItemPtr Stack(ItemId id, int count, std::uint8_t decor = 0, int max = 64) {
    return std::make_shared<Item>(count, id, decor, false, nullptr, 0, max);
}

/// Counts the backpack's events as "+slot", "~slot:count" and "-slot".
struct EventLog {
    // Also logs hotbar requests, as "h" and the slot. Events raised before the log was built are
    // missing from it, so tests fill the backpack first. The handlers capture this, so a log must
    // not be copied or moved while it is connected.
    explicit EventLog(Backpack& backpack) {
        connections.push_back(backpack.ItemAdded.Subscribe(
            [this](const ItemPtr& i) { lines.push_back("+" + std::to_string(i->BackpackId())); }));
        connections.push_back(backpack.ItemUpdated.Subscribe([this](const ItemPtr& i) {
            lines.push_back("~" + std::to_string(i->BackpackId()) + ":" + std::to_string(i->StackCount()));
        }));
        connections.push_back(backpack.ItemRemoved.Subscribe(
            [this](const ItemPtr& i) { lines.push_back("-" + std::to_string(i->BackpackId())); }));
        connections.push_back(backpack.ItemToHotbarAdded.Subscribe(
            [this](const ItemPtr& i) { lines.push_back("h" + std::to_string(i->BackpackId())); }));
    }
    std::vector<std::string> lines;
    std::vector<engine::Connection> connections;
};

Backpack::GameTypeSource Survival() {
    return [] { return GameType::Survival; };
}

TEST(BackpackTest, AddingTopsUpLikeStacksInOrderThenTakesTheLowestFreeSlot) {
    Backpack backpack(Survival());
    backpack.AddItem(Stack(ItemId::Dirt, 64), -1, false);
    backpack.AddItem(Stack(ItemId::Dirt, 64), -1, false);
    backpack.AddItem(Stack(ItemId::Stone, 1), 3, false);
    // Makes room for 4 in slot 0, while slot 1 stays full and slot 3 holds stone. Of the 10
    // incoming, 4 go to slot 0, slot 1 is passed over without an event, and the other 6 take slot
    // 2, the lowest free one.
    backpack.GetItems()[0]->SetStackCount(60);
    EventLog log(backpack);

    auto incoming = Stack(ItemId::Dirt, 10);
    backpack.AddItem(incoming, -1, true);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"~0:64", "+2", "h2"}));
    EXPECT_EQ(incoming->StackCount(), 6);
    // GetItems() keeps the order of adding, not of slots: the stone in slot 3 stands before this
    // stack in slot 2.
    EXPECT_EQ(backpack.GetItems().back(), incoming);  // the object itself is kept

    // A whole fit raises neither a new slot nor a hotbar request.
    log.lines.clear();
    backpack.AddItem(Stack(ItemId::Dirt, 5), -1, true);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"~2:11"}));
    EXPECT_EQ(backpack.GetItemCount(ItemId::Dirt, 0, true), 64 + 64 + 11);
}

TEST(BackpackTest, NamesKeepStacksApartButNoNameAndAnEmptyNameMerge) {
    Backpack backpack(Survival());
    backpack.AddItem(Stack(ItemId::Dirt, 1), -1, false);
    auto named = Stack(ItemId::Dirt, 1);
    named->SetItemName("Keepsake");
    backpack.AddItem(named, -1, false);
    // Merges with the first stack, which has no name at all, and makes it 2; the named one stays
    // at 1.
    auto empty = Stack(ItemId::Dirt, 1);
    empty->SetItemName("");
    backpack.AddItem(empty, -1, false);
    ASSERT_EQ(backpack.GetItems().size(), 2u);
    EXPECT_EQ(backpack.GetItems()[0]->StackCount(), 2);
    EXPECT_EQ(backpack.GetItems()[1]->StackCount(), 1);
}

TEST(BackpackTest, AFullBackpackStoresNothingMoreAndAnOversizeStackStaysWhole) {
    Backpack backpack(Survival());
    auto big = Stack(ItemId::Dirt, 100);
    backpack.AddItem(big, -1, false);
    EXPECT_EQ(big->BackpackId(), 0);
    EXPECT_EQ(big->StackCount(), 100);
    // Full stacks of 64 cannot merge with one another, so each pass uses up one more slot.
    for (int i = 1; i < Backpack::kSurvivalSize; ++i) backpack.AddItem(Stack(ItemId::Stone, 64), -1, false);
    EXPECT_EQ(backpack.GetFreeId(), -1);
    backpack.GetItems()[5]->SetStackCount(60);
    auto late = Stack(ItemId::Stone, 10);
    backpack.AddItem(late, -1, false);
    // The caller's own item object holds what did not fit, 10 - 4 = 6, so the caller must look at
    // its count after adding.
    EXPECT_EQ(late->StackCount(), 6);  // 4 topped up, the rest stays with the caller
    EXPECT_EQ(backpack.GetItems().size(), 36u);
}

TEST(BackpackTest, FreeSlotsFillGapsAndFollowTheGameType) {
    GameType type = GameType::Survival;
    // The lambda captures the local by reference, so changing type below changes what the same
    // backpack answers.
    Backpack backpack([&] { return type; });
    for (int slot : {0, 1, 3})
        backpack.AddItem(Stack(ItemId::Stone, 1, static_cast<std::uint8_t>(slot)), slot, false);
    EXPECT_EQ(backpack.GetFreeId(), 2);
    EXPECT_EQ(backpack.Size(), 36);
    type = GameType::Creative;
    EXPECT_EQ(backpack.Size(), 1000);
}

TEST(BackpackTest, RemovingEmptiesTheOldestStacksFirst) {
    Backpack backpack(Survival());
    backpack.AddItem(Stack(ItemId::Dirt, 64), -1, false);
    backpack.AddItem(Stack(ItemId::Stone, 5), -1, false);
    backpack.AddItem(Stack(ItemId::Dirt, 20), 7, false);
    EventLog log(backpack);
    // 70 takes the whole 64 of slot 0 and 6 of the 20 in slot 7, leaving 14. The stone in between
    // is passed over.
    backpack.RemoveItem(ItemId::Dirt, 0, 70, true, true);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"-0", "~7:14"}));

    // By stack, the slot restricts the walk; more than is held empties what there is.
    log.lines.clear();
    auto other = Stack(ItemId::Dirt, 1);
    other->SetBackpackId(9);
    // Slot 9 is empty, so with the walk tied to the item's slot nothing is found, although slot 7
    // still holds dirt.
    backpack.RemoveItem(*other, 5, true, true);
    EXPECT_TRUE(log.lines.empty());
    backpack.RemoveItem(*other, 500, false, true);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"-7"}));
    EXPECT_EQ(backpack.ItemAvailable(ItemId::Dirt), 0);
    EXPECT_EQ(backpack.ItemAvailable(ItemId::Stone), 5);
}

TEST(BackpackTest, HandlersMayChangeTheBackpackWhileItRaises) {
    Backpack backpack(Survival());
    backpack.AddItem(Stack(ItemId::Dirt, 3), -1, false);
    // Merges into the first stack, so the backpack holds one stack of 6 dirt beside the stone.
    backpack.AddItem(Stack(ItemId::Dirt, 3), -1, false);
    backpack.AddItem(Stack(ItemId::Stone, 3), -1, false);
    // Every removal of dirt takes the stone too, as a handler that empties a slot view might.
    auto hook = backpack.ItemRemoved.Subscribe([&](const ItemPtr& item) {
        // Removes from inside a removal, while the outer RemoveItem is still running. The nested
        // call raises ItemRemoved for the stone as well; the check for dirt ends the recursion
        // there.
        if (item->ItemId() == ItemId::Dirt) backpack.RemoveItem(ItemId::Stone, 0, 64, false, false);
    });
    backpack.RemoveItem(ItemId::Dirt, 0, 6, false, false);
    EXPECT_TRUE(backpack.GetItems().empty());
}

TEST(BackpackTest, UpdateCopiesTheCountWithoutABackpackEvent) {
    Backpack backpack(Survival());
    backpack.AddItem(Stack(ItemId::Dirt, 3), 4, false);
    EventLog log(backpack);
    int itemEvents = 0;
    auto hook = backpack.GetItems()[0]->OnStackCountChanged.Subscribe([&](Item&) { ++itemEvents; });
    auto report = Stack(ItemId::Dirt, 9);
    // UpdateItem finds the stack by slot number, so the report has to carry the slot of the stack
    // it describes.
    report->SetBackpackId(4);
    backpack.UpdateItem(*report);
    EXPECT_EQ(backpack.GetItems()[0]->StackCount(), 9);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(itemEvents, 1);
}

TEST(BackpackTest, RecipeChecksSumComponentsAndCountHowOftenTheyCanBePaid) {
    const std::vector<ConstItemPtr> cells = {
        Stack(ItemId::Stick, 1), nullptr, Stack(ItemId::Wooden_Planks, 1), Stack(ItemId::Wooden_Planks, 1)};
    const auto sorted = Backpack::SortComponents(cells, false);
    ASSERT_EQ(sorted.size(), 2u);
    EXPECT_EQ(sorted[0].ItemId, ItemId::Stick);
    // The empty cell is skipped, and the two single planks become one component of 2. Groups stand
    // in the order in which their first item appears.
    EXPECT_EQ(sorted[1].StackCount, 2);
    // The grouping as items: the first item of a group takes the later ones' counts; with variants
    // told apart, birch planks stay a group of their own.
    const std::vector<ItemPtr> items = {Stack(ItemId::Stick, 1), nullptr, Stack(ItemId::Wooden_Planks, 1),
                                        Stack(ItemId::Wooden_Planks, 1)};
    const ItemPtr birch = Stack(ItemId::Wooden_Planks, 3, 2);
    const std::vector<ItemPtr> withBirch = {items[2], birch};
    // Unlike SortComponents, this changes the items passed in: items[2] grows from 1 to 2 here,
    // and to 2 + 3 = 5 once the birch is merged below. The components in sorted came from other
    // items, so they keep their counts.
    const auto heavy = Backpack::SortComponentsHeavy(items, false);
    ASSERT_EQ(heavy.size(), 2u);
    EXPECT_EQ(heavy[0], items[0]);
    EXPECT_EQ(heavy[1], items[2]);
    EXPECT_EQ(items[2]->StackCount(), 2);
    EXPECT_EQ(Backpack::SortComponentsHeavy(withBirch, true).size(), 2u);
    EXPECT_EQ(items[2]->StackCount(), 2);
    EXPECT_EQ(Backpack::SortComponentsHeavy(withBirch, false).size(), 1u);
    EXPECT_EQ(items[2]->StackCount(), 5);

    Backpack backpack(Survival());
    backpack.AddItem(Stack(ItemId::Wooden_Planks, 7), -1, false);
    EXPECT_FALSE(backpack.AllResourcesAvailable(sorted, false));
    EXPECT_TRUE(backpack.AnyComponentAvailable(sorted, false));
    // Planks alone would pay three times, but without a stick the answer is 0.
    EXPECT_EQ(backpack.CheckOutputCount(sorted, false), 0);
    backpack.AddItem(Stack(ItemId::Stick, 5), -1, false);
    // The scarcest component decides: 7 planks at 2 each pay 3 times, 5 sticks at 1 each pay 5
    // times.
    EXPECT_EQ(backpack.CheckOutputCount(sorted, false), 3);
}

TEST(BackpackTest, SwapRoomCountsOnlyStacksThatWouldTakeTheItem) {
    Backpack backpack(Survival());
    for (int i = 0; i < Backpack::kSurvivalSize; ++i) {
        auto named = Stack(ItemId::Dirt, 10);
        // Distinct names keep the 36 stacks from merging, so the backpack is full with 54 free
        // places in each stack.
        named->SetItemName("Marked" + std::to_string(i));
        backpack.AddItem(named, -1, false);
    }
    // Every slot holds named dirt with room to spare, yet plain dirt merges with none of it.
    auto plain = Stack(ItemId::Dirt, 5);
    EXPECT_EQ(Helper::CanSwapCount(*plain, backpack), 0);
    auto marked = Stack(ItemId::Dirt, 5);
    marked->SetItemName("Marked7");
    // The one stack with this name has room for 54, so the 5 offered are the limit.
    EXPECT_EQ(Helper::CanSwapCount(*marked, backpack), 5);

    // One stack onto another: its room, at most the count offered; nothing onto another variant.
    auto sixty = Stack(ItemId::Stone, 60), ten = Stack(ItemId::Stone, 10), two = Stack(ItemId::Stone, 2);
    EXPECT_EQ(Helper::CanStackCount(*ten, *sixty), 4);
    EXPECT_EQ(Helper::CanStackCount(*two, *sixty), 2);
    EXPECT_EQ(Helper::CanStackCount(*ten, *Stack(ItemId::Stone, 1, 1)), 0);
    EXPECT_EQ(Helper::CanStackCount(*ten, *Stack(ItemId::Dirt, 1)), 0);
}

TEST(BackpackTest, TheHandsToolWeaponAndMaterialAreNoneWithoutAPlayerOrAnItem) {
    // A player whose hand starts empty. ItemInHand returns the member by reference, so assigning
    // held is enough to change what Helper sees.
    struct Holder final : vm::test::IdlePlayer {
        ItemPtr held;
        const ItemPtr& ItemInHand() const override { return held; }
    } player;
    EXPECT_EQ(Helper::GetToolType(nullptr), ToolType::None);
    EXPECT_EQ(Helper::GetWeaponType(&player), WeaponType::None);
    EXPECT_EQ(Helper::GetMaterialType(&player), ItemMaterial::None);
    test::GameRecipes();
    player.held = ItemSet::GetItemClone(ItemId::Iron_Pickaxe, 0);
    EXPECT_EQ(Helper::GetToolType(&player), ToolType::Pickaxe);
    EXPECT_EQ(Helper::GetMaterialType(&player), ItemMaterial::Iron);
}

TEST(HotbarTest, SlotsShowBackpackStacksAndForgetThemWhenTheyLeave) {
    Backpack backpack(Survival());
    Hotbar hotbar(backpack);
    auto hook = backpack.ItemToHotbarAdded.Subscribe([&](const ItemPtr& item) { hotbar.AddItem(*item); });
    std::vector<std::string> events;
    auto changed =
        hotbar.OnItemChange.Subscribe([&](int slot) { events.push_back("c" + std::to_string(slot)); });
    auto removed =
        hotbar.OnItemRemove.Subscribe([&](int slot) { events.push_back("r" + std::to_string(slot)); });
    auto selected = hotbar.ItemSelected.Subscribe(
        [&](const ItemPtr&, int slot) { events.push_back("s" + std::to_string(slot)); });

    backpack.AddItem(Stack(ItemId::Dirt, 5), -1, true);
    backpack.AddItem(Stack(ItemId::Stone, 5), -1, true);
    backpack.AddItem(Stack(ItemId::Glass, 5), -1, true);
    EXPECT_EQ(events, (std::vector<std::string>{"s0"}));  // only the selected slot reports a selection
    hotbar.RemoveItem(1, true);
    // Stone left the bar but not the backpack, so the bricks get backpack slot 3 and yet land in
    // hotbar slot 1, the first one free. The two slot numbers are independent.
    backpack.AddItem(Stack(ItemId::Bricks, 5), -1, true);
    EXPECT_EQ(hotbar.GetItemInSlot(1)->ItemId(), ItemId::Bricks);

    // A copy with the same slot number points the slot at the backpack's own stack.
    auto copy = backpack.GetItems()[2]->Clone();
    hotbar.SetItem(*copy, 5, true);
    // The slot holds the backpack's own object rather than the clone, so later count changes show
    // on the bar. Glass is now shown twice, in slots 2 and 5.
    EXPECT_EQ(hotbar.GetItemInSlot(5), backpack.GetItems()[2]);
    events.clear();
    hotbar.SetItem(*copy, 5, true);  // already shown: nothing
    EXPECT_TRUE(events.empty());

    backpack.RemoveItem(ItemId::Glass, 0, 5, false, false);
    // One removal in the backpack clears both slots that showed the stack, in slot order, and
    // raises change events but no remove events.
    EXPECT_EQ(events, (std::vector<std::string>{"c2", "c5"}));
    EXPECT_EQ(hotbar.GetSlotItem(2), -1);

    hotbar.SetSelectedSlot(-1);
    events.clear();
    // Slot -1 equals the current selection here, and still nothing is set or reported.
    hotbar.SetItem(*backpack.GetItems()[0], -1, true);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(hotbar.GetSelected(), nullptr);
    hotbar.SetSelectedSlot(8);
    EXPECT_EQ(hotbar.GetSelected(), nullptr);
    EXPECT_EQ(hotbar.GetSlotItem(8), -1);
}

TEST(HotbarTest, FindsTheStackNotFullAndDropsWholeStacksOffTheBar) {
    Backpack backpack(Survival());
    Hotbar hotbar(backpack);
    for (int count : {64, 10, 64}) {
        backpack.AddItem(Stack(ItemId::Dirt, count), -1, false);
        // Each stack gets its own slot so that the three do not merge.
        backpack.GetItems().back()->SetItemName(std::to_string(backpack.GetItems().size()));
        hotbar.AddItem(*backpack.GetItems().back());
    }
    // The first match, in slot 0, is full at 64, so the search goes on to the stack of 10 in slot
    // 1.
    EXPECT_EQ(hotbar.ContainsItemId(ItemId::Dirt, 0)->StackCount(), 10);

    std::vector<int> drops;
    auto hook = hotbar.OnItemDrop.Subscribe([&](const ItemPtr&, int count) { drops.push_back(count); });
    // Dropping 3 of 10 leaves the slot filled, while dropping 10 clears it. Both raise OnItemDrop
    // with the count that was asked for.
    hotbar.DropItem(hotbar.GetItemInSlot(1), 3);
    EXPECT_NE(hotbar.GetItemInSlot(1), nullptr);
    hotbar.DropItem(hotbar.GetItemInSlot(1), 10);
    EXPECT_EQ(hotbar.GetItemInSlot(1), nullptr);
    EXPECT_EQ(drops, (std::vector<int>{3, 10}));
}

}  // namespace
}  // namespace vm
