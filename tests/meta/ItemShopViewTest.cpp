#include "../gameplay/crafting/CraftingTestSupport.h"
#include "../ui/windows/WindowFixture.h"
#include "engine/ui/Element.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Widgets.h"
#include "meta/shop/ItemShopView.h"
#include "ui/menu/MenuLayouts.h"
#include "ui/windows/ItemViewerPool.h"

#include <optional>

namespace vm {
namespace {

ShopItemData Offer(ItemId id, std::int32_t price, bool topSeller = false, std::int32_t count = 1) {
    return ShopItemData{id, 0, count, price, topSeller};
}

AvailableProductData Answer(std::optional<std::vector<ShopItemData>> list,
                            std::optional<std::int32_t> version) {
    AvailableProductData answer;
    answer.ResourcesData = std::move(list);
    answer.ShopVersion = version;
    return answer;
}

/// The shop's window on a canvas of its own, with no service behind it: the HUD hands it the answers.
class ItemShopTest : public testing::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        test::GameRecipes();
        pool.emplace(canvas.Root());
        shop.emplace(LoadLayoutInto(canvas.Root(), "item_shop.json"), *pool, nullptr, nullptr);
        shop->Hide();
    }
    /// The item kinds the current tab shows, in display order.
    std::vector<ItemId> Shown() const {
        std::vector<ItemId> ids;
        for (const auto& entry : shop->Entries())
            if (entry->Root() && entry->Root()->ActiveSelf()) ids.push_back(entry->Viewer().Data().ItemId);
        return ids;
    }
    std::string Name() const {
        auto* text = shop->Root()->Find("ItemName")->GetComponent<engine::ui::Text>();
        return text->GetText();
    }
    void Tab(const char* toggle) {
        shop->Root()->Find(toggle)->GetComponent<engine::ui::Toggle>()->SetIsOn(true);
    }

    std::optional<ItemViewerPool> pool;
    std::optional<ItemShopView> shop;
};

/// The element drawn last at a point of the screen, among those that draw something.
const engine::ui::Element* DrawnOnTop(const engine::ui::Element& element, glm::vec2 point,
                                      const engine::ui::Element* top = nullptr) {
    if (!element.ActiveSelf() || element.IsDestroyed()) return top;
    const bool draws = element.GetComponent<engine::ui::Image>() || element.GetComponent<engine::ui::Text>();
    if (draws && element.ScreenRect().Contains(point)) top = &element;
    for (std::size_t i = 0; i < element.ChildCount(); ++i) top = DrawnOnTop(*element.Child(i), point, top);
    return top;
}

TEST_F(ItemShopTest, TheBalancesFloatingChangeIsDrawnOverTheShopAllTheWayDown) {
    shop->Root()->SetActive(true);  // as shown: with no service to list the offer, Show would refuse
    engine::ui::Element* button = shop->Root()->Find("CoinsButton");
    ASSERT_NE(button, nullptr);
    engine::ui::Element& label = button->Find("FloatingTemplate")->Clone(*button);
    label.SetActive(true);
    for (const float sunk : {0.f, -28.f, -56.f}) {  // from under the button to where it fades
        label.SetAnchoredPosition({0, sunk});
        EXPECT_EQ(DrawnOnTop(canvas.Root(), label.ScreenRect().Centre()), &label) << sunk;
    }
}

TEST_F(ItemShopTest, TabsFilterTheOfferAndOrderItByMaterialThenPrice) {
    shop->UpdateAvaliableItems(Answer(
        std::vector<ShopItemData>{Offer(ItemId::Diamond_Sword, 40), Offer(ItemId::Iron_Sword, 90, true),
                                  Offer(ItemId::Golden_Sword, 50), Offer(ItemId::Wooden_Sword, 30),
                                  Offer(ItemId::Iron_Pickaxe, 60), Offer(ItemId::Bow, 80),
                                  Offer(ItemId::Torch, 20, true, 16), Offer(ItemId::Iron_Chestplate, 150),
                                  Offer(ItemId::Leather_Tunic, 45), Offer(ItemId::Cobblestone, 10, false, 64),
                                  Offer(ItemId::Golden_Apple, 120)},
        3));
    ASSERT_TRUE(shop->IsOpen());
    EXPECT_EQ(shop->Version(), 3);
    // The popular tab: the flagged items and every bow, flagged or not.
    EXPECT_EQ(shop->ActiveTab(), ShopViewType::TopSeller);
    const std::vector<ItemId> popular = Shown();
    EXPECT_EQ(popular.size(), 3u);
    for (ItemId id : {ItemId::Bow, ItemId::Torch, ItemId::Iron_Sword})
        EXPECT_NE(std::find(popular.begin(), popular.end(), id), popular.end()) << ToString(id);
    ASSERT_NE(shop->Selected(), nullptr);
    EXPECT_EQ(shop->Selected()->Data().ItemId, popular.front()) << "the first shown is chosen";

    // Bows first, then wooden, iron, golden, diamond; two iron ones by price.
    Tab("WeaponToggle");
    EXPECT_EQ(shop->ActiveTab(), ShopViewType::Weapon);
    EXPECT_EQ(Shown(),
              (std::vector<ItemId>{ItemId::Bow, ItemId::Wooden_Sword, ItemId::Iron_Pickaxe,
                                   ItemId::Iron_Sword, ItemId::Golden_Sword, ItemId::Diamond_Sword}));
    EXPECT_EQ(shop->Selected()->Data().ItemId, ItemId::Bow);
    EXPECT_EQ(Name(), "Bow");
    Tab("ArmorToggle");
    EXPECT_EQ(Shown(), (std::vector<ItemId>{ItemId::Leather_Tunic, ItemId::Iron_Chestplate}));
    // A torch is placed, so it is a block.
    Tab("BlockToggle");
    EXPECT_EQ(Shown(), (std::vector<ItemId>{ItemId::Cobblestone, ItemId::Torch}));
    Tab("MiscToggle");
    EXPECT_EQ(Shown(), std::vector<ItemId>{ItemId::Golden_Apple});

    // Switching to the tab that is current changes nothing, not even the chosen entry.
    shop->Entries().front()->RaiseItemSelected();
    const ShopItemViewer* chosen = shop->Selected();
    shop->OnTrigger(ShopViewType::Misc, true);
    EXPECT_EQ(shop->Selected(), chosen);
    shop->OnTrigger(ShopViewType::Block, false);
    EXPECT_EQ(shop->ActiveTab(), ShopViewType::Misc) << "a tab switched off is no switch";
}

TEST_F(ItemShopTest, TheStoredOfferIsReplacedOnlyByANewVersionThatBringsAList) {
    shop->UpdateAvaliableItems(
        Answer(std::vector<ShopItemData>{Offer(ItemId::Bow, 80), Offer(ItemId::Torch, 20, true)}, 1));
    ASSERT_TRUE(shop->IsOpen());
    shop->Hide();
    EXPECT_TRUE(shop->Entries().empty()) << "closing returns the entries";
    const std::size_t parked = shop->EntryPool()->Count();
    const std::size_t views = pool->FreeCount();

    // The same version, with or without a list, shows the stored offer again.
    shop->UpdateAvaliableItems(Answer(std::nullopt, 1));
    ASSERT_TRUE(shop->IsOpen());
    EXPECT_EQ(Shown().size(), 2u);
    EXPECT_EQ(shop->EntryPool()->Count() + 2, parked) << "the entries come back from their pool";
    EXPECT_EQ(pool->FreeCount(), views) << "each with the slot view it was made with";
    shop->Hide();
    shop->UpdateAvaliableItems(Answer(std::vector<ShopItemData>{Offer(ItemId::Cobblestone, 5)}, 1));
    EXPECT_EQ(shop->Entries().size(), 2u) << "a list under the stored version is not taken";
    shop->Hide();

    // A new version without a list opens nothing.
    shop->UpdateAvaliableItems(Answer(std::nullopt, 2));
    EXPECT_FALSE(shop->IsOpen());
    EXPECT_EQ(shop->Version(), 1);

    // A new version with a list replaces the offer; a reused entry answers only this window.
    shop->UpdateAvaliableItems(Answer(std::vector<ShopItemData>{Offer(ItemId::Golden_Apple, 120, true)}, 2));
    ASSERT_TRUE(shop->IsOpen());
    EXPECT_EQ(shop->Version(), 2);
    ASSERT_EQ(Shown(), std::vector<ItemId>{ItemId::Golden_Apple});
    int selections = 0;
    auto count = shop->Entries().front()->OnViewerSelected.Subscribe([&](ShopItemViewer&) { ++selections; });
    shop->Entries().front()->RaiseItemSelected();
    EXPECT_EQ(selections, 1);
    EXPECT_EQ(Name(), "Golden apple");
}

}  // namespace
}  // namespace vm
