#include "../../gameplay/crafting/CraftingTestSupport.h"
#include "../windows/WindowFixture.h"
#include "engine/ui/Element.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Widgets.h"
#include "gameplay/items/ItemSet.h"
#include "players/model/Backpack.h"
#include "players/model/Hotbar.h"
#include "ui/hud/HotbarViewer.h"
#include "ui/windows/ItemViewer.h"

#include <optional>
#include <string>
#include <vector>

namespace vm {
namespace {

class HotbarViewerTest : public testing::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        test::GameRecipes();
    }
    /// A hotbar element of its own, as the controls layout gives it, and the viewer's eight slots on it.
    void Make(bool survival) {
        viewer.reset();
        if (controls) controls->Destroy();
        controls = &canvas.Root().CreateChild("Controls");
        controls->Fill(0);
        controls->CreateChild("Hotbar").SetSizeDelta({508, 60});
        viewer.emplace(hotbar, [this] { return controls; });
        HotbarViewer::Alerts alerts;
        alerts.Item = [this](const Item& item) { alerted.emplace_back(ToString(item.ItemId())); };
        viewer->Init(survival, std::move(alerts));
        for (int slot = 0; slot < Hotbar::kSlots; ++slot)
            Slot(slot).GetElement().SetAnchoredPosition({slot * 64.0f - 224, 0});
        holds = viewer->OnHoldFinish.Subscribe([this](const ItemPtr& item, float fraction) {
            fractions.push_back(fraction);
            // The player drops the whole stack, which empties the slot while the hold is reported,
            // and goes on reading the stack after that.
            const int count = item ? item->StackCount() : -1;
            if (item) backpack.RemoveItem(*item, count, true, true);
            held.push_back(item ? count : -2);
        });
    }
    ItemPtr Put(ItemId id, int count, int slot) {
        auto stack = ItemSet::GetItemClone(id, 0);
        stack->SetStackCount(count);
        backpack.AddItem(stack, -1, false);
        hotbar.SetItem(*stack, slot, false);
        return stack;
    }
    SelectedItemViewer& Slot(int slot) const { return *viewer->HotbarItemViewers()[slot]; }
    std::string CountOf(int slot) const {
        return Slot(slot).GetElement().Find("Count")->GetComponent<engine::ui::Text>()->GetText();
    }
    std::vector<int> SelectedToggles() const {
        std::vector<int> on;
        for (int slot = 0; slot < Hotbar::kSlots; ++slot)
            if (Slot(slot).Toggle()->IsOn()) on.push_back(slot);
        return on;
    }
    void Press(int slot, float seconds) {
        const glm::vec2 at = Slot(slot).GetElement().ScreenRect().Centre();
        canvas.PointerDown(0, at);
        Run(seconds);
        canvas.PointerUp(0, at);
    }

    engine::ui::Element* controls = nullptr;
    Backpack backpack{[] { return GameType::Survival; }};
    Hotbar hotbar{backpack};
    std::optional<HotbarViewer> viewer;
    engine::Connection holds;
    std::vector<std::string> alerted;
    std::vector<int> held;
    std::vector<float> fractions;
};

TEST_F(HotbarViewerTest, SlotZeroIsChosenAtOnceAndTheToggleGroupFollowsTheHotbarIncludingNone) {
    Make(true);
    ASSERT_EQ(viewer->HotbarItemViewers().size(), 8u);
    EXPECT_EQ(Slot(3).GetElement().Name(), "HotbarSlot4");
    EXPECT_EQ(Slot(3).SlotId, 3);
    EXPECT_EQ(hotbar.SelectedSlot(), 0);
    EXPECT_EQ(SelectedToggles(), std::vector<int>{0});

    Put(ItemId::Cobblestone, 5, 2);
    Press(2, 0.1f);
    EXPECT_EQ(hotbar.SelectedSlot(), 2);
    EXPECT_EQ(SelectedToggles(), std::vector<int>{2});
    alerted.clear();
    Press(2, 0.1f);  // the chosen slot again: chosen and named again
    EXPECT_EQ(hotbar.SelectedSlot(), 2);
    EXPECT_FALSE(alerted.empty());

    hotbar.SelectItem(-1);  // a blueprint build holds nothing in hand
    EXPECT_TRUE(SelectedToggles().empty());
    hotbar.SelectItem(5);
    EXPECT_EQ(SelectedToggles(), std::vector<int>{5});

    EXPECT_EQ(viewer->GetSlotItem(2), hotbar.GetItemInSlot(2)->BackpackId());
    for (int slot : {8, -1, 4}) EXPECT_EQ(viewer->GetSlotItem(slot), -1) << slot;
}

TEST_F(HotbarViewerTest, CountsShowInSurvivalAndInCreativeOnlyOnceTheHotbarAsks) {
    Make(true);
    Put(ItemId::Cobblestone, 5, 0);
    Put(ItemId::Dirt, 1, 1);
    EXPECT_EQ(CountOf(0), "5");
    EXPECT_EQ(CountOf(1), "");  // a single item shows no number

    Make(false);
    EXPECT_EQ(CountOf(0), "");  // a stack already on the hotbar shows without its count
    hotbar.RaiseOnShowStackCounts(true);
    EXPECT_EQ(CountOf(0), "5");
}

TEST_F(HotbarViewerTest, AFullHoldHandsOnTheStackItDropsAndHoldingStaysOffForStacksShownMeanwhile) {
    Make(true);
    Put(ItemId::Cobblestone, 10, 1);
    Press(1, 1.5f);  // past the delay and a full second more
    ASSERT_EQ(held, std::vector<int>{10});
    EXPECT_FLOAT_EQ(fractions.front(), 1.0f);
    EXPECT_EQ(hotbar.GetItemInSlot(1), nullptr);

    viewer->DisableLongClick();
    Put(ItemId::Dirt, 10, 3);  // a stack put on the hotbar while the inventory is open
    Press(3, 1.5f);
    EXPECT_EQ(held.size(), 1u);
    EXPECT_EQ(hotbar.SelectedSlot(), 3) << "with holding off a press chooses the slot";
    viewer->EnableLongClick();
    Press(3, 1.5f);
    EXPECT_EQ(held, (std::vector<int>{10, 10}));
}

}  // namespace
}  // namespace vm
