/*
 * Drives slot views with simulated fingers on a canvas and checks the events they raise and the
 * texts and bars they show. The fixture takes one view from a pool and records its clicks and hold
 * fractions; a test then binds a stack with Init and presses. Hold time advances only as Run
 * updates the canvas, so nothing waits on a real clock. The selectable slots at the end are tapped
 * the same way, but share a toggle group that decides which one is on.
 */
#include "WindowFixture.h"
#include "engine/ui/Element.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Widgets.h"
#include "ui/windows/ItemViewer.h"
#include "ui/windows/ItemViewerPool.h"

#include <optional>
#include <vector>

namespace vm {
namespace {

class ItemViewerTest : public testing::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        // Built after the base SetUp, which sets the layout directory and the texts.
        pool.emplace(canvas.Root());
        view = &pool->Get(canvas.Root());
        view->GetElement().SetAnchoredPosition({0, 0});
        clicks = view->OnItemClick.Subscribe([this](ItemViewer&) { ++clicked; });
        holds = view->OnHoldFinished.Subscribe([this](ItemViewer&, float f) { fractions.push_back(f); });
    }
    glm::vec2 Centre() const { return view->GetElement().ScreenRect().Centre(); }
    /// A finger on the slot for `seconds`, then lifted.
    void Press(float seconds) {
        // Down and up land on the same point, so the press is no drag. Time passes in whole
        // frames: 0.2 s is six updates of 1/30 s.
        canvas.PointerDown(0, Centre());
        Run(seconds);
        canvas.PointerUp(0, Centre());
    }
    std::string CountText() const {
        return view->GetElement().Find("Count")->GetComponent<engine::ui::Text>()->GetText();
    }

    // Members are destroyed in reverse order: the connections go first, then the pool, and last
    // the base class's canvas, whose root the pool was given.
    std::optional<ItemViewerPool> pool;
    ItemViewer* view = nullptr;
    engine::Connection clicks, holds;
    // Both records run on through a test and are not reset between presses, so later expectations
    // are totals.
    int clicked = 0;
    std::vector<float> fractions;
};

ItemPtr Stack(int count) {
    return std::make_shared<Item>(count, ItemId::Cobblestone, 0, true);
}

TEST_F(ItemViewerTest, AShortPressClicksALongerOneReportsTheSecondsHeldBeyondTheDelay) {
    view->Init(Stack(10));
    Press(0.2f);
    EXPECT_EQ(clicked, 1);
    Press(0.5f);
    ASSERT_EQ(fractions.size(), 1u);
    // Of the 0.5 s held, a delay of about 0.25 s does not count, which leaves 0.25. The tolerance
    // is wider than one frame (about 0.033 s).
    EXPECT_NEAR(fractions[0], 0.25f, 0.05f);
    EXPECT_EQ(clicked, 1);
}

TEST_F(ItemViewerTest, AFullHoldReportsOneWhileDownAndItsReleaseNothing) {
    view->Init(Stack(10));
    canvas.PointerDown(0, Centre());
    Run(1.3f);
    // The delay and one full second end at about 1.25 s, inside the 1.3 s run, so the report comes
    // before the finger lifts. Comparing the whole vector also shows that it comes once, not on
    // each later frame.
    EXPECT_EQ(fractions, std::vector<float>{1.0f});
    canvas.PointerUp(0, Centre());
    EXPECT_EQ(fractions.size(), 1u);
    EXPECT_EQ(clicked, 0);
}

TEST_F(ItemViewerTest, WithHoldingOffEveryReleaseClicksAndAnEmptySlotNeverHolds) {
    view->Init(Stack(10));
    view->DisableLongClick();
    Press(3);
    EXPECT_EQ(clicked, 1);
    view->Remove();  // Init enables holding again; an empty slot has no hold to time
    view->EnableLongClick();
    Press(2);
    EXPECT_TRUE(fractions.empty());
    Press(0.1f);
    EXPECT_EQ(clicked, 2);
}

TEST_F(ItemViewerTest, ADragCancelsTheHoldAndItsReleaseReportsNothing) {
    view->Init(Stack(10));
    canvas.PointerDown(0, Centre());
    Run(0.4f);
    // At 0.4 s the delay is already over, so the move interrupts a running hold. The 1.5 s that
    // follow would complete it if it were still counted.
    canvas.PointerMove(0, Centre() + glm::vec2(0, 40));
    Run(1.5f);
    canvas.PointerUp(0, Centre() + glm::vec2(0, 40));
    EXPECT_TRUE(fractions.empty());
    EXPECT_EQ(clicked, 0);
}

TEST_F(ItemViewerTest, CountAndDurabilityFollowTheStack) {
    auto one = Stack(1);
    view->Init(one);
    EXPECT_EQ(CountText(), "");  // a single item shows no number
    view->SetCount(1, true);
    EXPECT_EQ(CountText(), "1");
    // Only the item is changed here; the view hears of it without a call of its own.
    one->SetStackCount(7);
    EXPECT_EQ(CountText(), "7");

    auto pick = std::make_shared<Item>(
        1, ItemId::Wooden_Pickaxe, 0, false,
        ItemProperties::WithTool(ToolProperties(ToolType::Pickaxe, ItemMaterial::Wooden, 1, 1, 60, 60)));
    view->Init(pick);
    engine::ui::Element* bar = view->GetElement().Find("Durability");
    EXPECT_FALSE(bar->ActiveSelf());  // full durability shows no bar
    pick->ChangeDurability(-15);
    EXPECT_TRUE(bar->ActiveSelf());
    // 60 - 15 leaves 45 of 60, a fill of 0.75.
    EXPECT_NEAR(bar->Find("Bar")->GetComponent<engine::ui::Image>()->FillAmount(), 0.75f, 1e-4f);
    one->SetStackCount(3);  // the old stack is no longer followed
    EXPECT_EQ(CountText(), "");
}

TEST_F(ItemViewerTest, ThePoolReusesParkedViewsWithoutTheirHandlers) {
    view->Init(Stack(5));
    view->Dispose();
    EXPECT_TRUE(view->IsCached);
    EXPECT_EQ(pool->FreeCount(), 1u);
    ItemViewer& again = pool->Get(canvas.Root());
    EXPECT_EQ(&again, view);
    EXPECT_EQ(pool->MadeCount(), 1u);
    EXPECT_TRUE(again.Item() == nullptr);
    again.Init(Stack(5));
    // Press aims at `view`, which is the same object as `again`, so a handler left over from SetUp
    // would be counted here.
    Press(0.1f);
    EXPECT_EQ(clicked, 0);  // the handler went with the disposal
    // The one parked view is in use again, so the pool has to make another.
    ItemViewer& second = pool->Get(canvas.Root());
    EXPECT_NE(&second, &again);
    EXPECT_EQ(pool->MadeCount(), 2u);
}

}  // namespace
}  // namespace vm

namespace vm {
namespace {

using SelectedItemViewerTest = testing::WindowTest;

TEST_F(SelectedItemViewerTest, AGroupKeepsOneSlotSelectedAndATapOnItReselects) {
    engine::ui::Element& row = canvas.Root().CreateChild("Row");
    auto& group = row.AddComponent<engine::ui::ToggleGroup>();
    SelectedItemViewer& first = CreateSelectableItemSlot(row, "First", &group);
    SelectedItemViewer& second = CreateSelectableItemSlot(row, "Second", &group);
    first.GetElement().SetAnchoredPosition({-100, 0});
    second.GetElement().SetAnchoredPosition({100, 0});
    std::vector<std::string> selected;
    auto a = first.OnSelect.Subscribe([&](SelectedItemViewer&) { selected.push_back("first"); });
    auto b = second.OnSelect.Subscribe([&](SelectedItemViewer&) { selected.push_back("second"); });
    auto tap = [&](SelectedItemViewer& slot) {
        const glm::vec2 at = slot.GetElement().ScreenRect().Centre();
        canvas.PointerDown(0, at);
        canvas.PointerUp(0, at);
    };
    tap(first);
    tap(first);  // already selected: reported again, still selected
    tap(second);
    EXPECT_EQ(selected, (std::vector<std::string>{"first", "first", "second"}));
    EXPECT_TRUE(second.Toggle()->IsOn());
    EXPECT_FALSE(first.Toggle()->IsOn());
    // Set directly, without a tap: the group has to refuse the change itself.
    second.Toggle()->SetIsOn(false);  // a group is never left with nothing selected
    EXPECT_TRUE(second.Toggle()->IsOn());
    EXPECT_TRUE(first.GetElement().Find("Highlight")->ActiveSelf() == false);
}

}  // namespace
}  // namespace vm
