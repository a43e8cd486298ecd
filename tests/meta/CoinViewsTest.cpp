/*
 * Tests the coin displays and the coin shop without a real store or service. The small formatting
 * and lookup functions are checked with tables of values. The button tests raise the wallet's
 * change event by hand and move the canvas frame by frame, so the running count and the floating
 * labels follow a known clock. The shop test replaces billing with a script that answers only when
 * told to, then compares the purchases started, the design events sent and the business events
 * written.
 */
#include "meta/coins/BuyCoinsPanel.h"
#include "meta/coins/CoinViews.h"
#include "meta/coins/ShopController.h"
#include "meta/daily/DailyRewardWindow.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Widgets.h"
#include "services/CoinsController.h"
#include "services/GameAnalyticsController.h"
#include "support/AnalyticsFile.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

TEST(CoinViews, TimeSpansRoundingAndPackPictures) {
    // The day part appears only from a full day on: 86399 is still 23:59:59 and 86400 becomes
    // 1.00:00:00. 90061 is 86400 + 3600 + 60 + 1, one of each unit. Hours, minutes and seconds
    // keep two digits, days do not.
    const std::pair<std::int64_t, const char*> spans[] = {{90061, "1.01:01:01"},
                                                          {1, "00:00:01"},
                                                          {0, "00:00:00"},
                                                          {3599, "00:59:59"},
                                                          {86400, "1.00:00:00"},
                                                          {86399, "23:59:59"},
                                                          {11 * 86400 + 7, "11.00:00:07"}};
    for (const auto& [seconds, text] : spans) EXPECT_EQ(FormatTimeSpan(seconds), text) << seconds;

    // Halves go to the even neighbour.
    EXPECT_EQ(coin_views::RoundHalfEven(0.5), 0);
    EXPECT_EQ(coin_views::RoundHalfEven(1.5), 2);
    // 1.5 goes up and 2.5 goes down to the same 2, which plain rounding away from zero would not
    // do; 2.6 is no half and goes to the nearer 3.
    EXPECT_EQ(coin_views::RoundHalfEven(2.5), 2);
    EXPECT_EQ(coin_views::RoundHalfEven(-2.5), -2);
    EXPECT_EQ(coin_views::RoundHalfEven(2.6), 3);
    EXPECT_EQ(coin_views::ParseShown("1234"), 1234);
    // Text that is no number reads as 0 instead of failing.
    EXPECT_EQ(coin_views::ParseShown("coins"), 0);

    // The picture follows the number after the underscore, with limits that belong to the lower
    // picture: 16000 still gives 3 and 16001 gives 4. A name without a number gets picture 0, and
    // a number too large for 32 bits still gets the last picture.
    const std::pair<const char*, int> packs[] = {
        {"coins_500", 0},   {"coins_3000", 1}, {"coins_7000", 2}, {"coins_16000", 3},      {"coins_16001", 4},
        {"coins_50000", 4}, {"coins", 0},      {"coins_x", 0},    {"coins_99999999999", 4}};
    for (const auto& [sku, picture] : packs) EXPECT_EQ(BuyCoinsPanel::PictureIndex(sku), picture) << sku;
}

TEST(CoinViews, TodayIsTheCurrentDayOfTheCycleAndAStateWithoutOneNamesNone) {
    DailyRewardData state;
    state.Rewards.assign(5, RewardData{ProductType::Coins, 10});
    state.CurrentDay = 1;
    EXPECT_EQ(TodayIndex(state), 0u);
    // Days count from 1 and wrap around the list: with five rewards, day 7 is (7 - 1) % 5 = 1, the
    // second entry.
    state.CurrentDay = 7;
    EXPECT_EQ(TodayIndex(state), 1u);
    state.CurrentDay = 0;
    EXPECT_FALSE(TodayIndex(state));
    state.CurrentDay = -3;
    EXPECT_FALSE(TodayIndex(state));
    state.CurrentDay = 2;
    // A valid day is no help without rewards: there is no cycle to wrap around, so the answer is
    // again none.
    state.Rewards.clear();
    EXPECT_FALSE(TodayIndex(state));
}

/// A coin button on a canvas of its own, with a wallet that reads a stored balance of 0.
class CoinButton : public ::testing::Test {
  protected:
    CoinButton() : coins(nullptr, nullptr) {
        button = &canvas.Root().CreateChild("CoinsButton");
        auto& amount = button->CreateChild("Amount");
        amount.AddComponent<engine::ui::Text>("0");
        auto& floating = button->CreateChild("FloatingTemplate");
        floating.AddComponent<engine::ui::Text>("0");
        view = std::make_unique<CoinsButtonViewBase>(button, &coins);
        // Enabled here because a view listens to the wallet only while enabled; the tests can then
        // raise changes at once.
        view->Enable();
    }
    /// Frames of 1/30 s for `seconds`.
    void Run(float seconds) {
        // The added half rounds to the nearest frame. Without it, a product such as 2.9 * 30 that
        // falls just under 87 would lose a frame, and the tests time the end of a count closely.
        for (int i = 0; i < static_cast<int>(seconds * 30 + 0.5f); ++i) canvas.Update(1.0f / 30);
    }
    // Labels share the template's name, so the template stays out of the list only by being
    // inactive. Destroyed labels are skipped as well, since they may still be among the children.
    std::vector<std::string> FloatingTexts() const {
        std::vector<std::string> texts;
        for (const auto& child : button->Children())
            if (child->Name() == "FloatingTemplate" && child->ActiveSelf() && !child->IsDestroyed())
                texts.push_back(child->GetComponent<engine::ui::Text>()->GetText());
        return texts;
    }

    // The order matters on destruction: the view goes first, while the wallet and the canvas
    // elements it points to still exist.
    engine::ui::Canvas canvas;
    CoinsController coins;
    engine::ui::Element* button = nullptr;
    std::unique_ptr<CoinsButtonViewBase> view;
};

TEST_F(CoinButton, ACountRunsFourSecondsToTheExactBalanceAndASecondChangeMovesOnlyItsTarget) {
    // Raises the event directly with the old and the new balance; the label shows their
    // difference, with a plus sign for a gain.
    coins.OnCoinsCountChanged.Raise(0, 300);
    EXPECT_EQ(FloatingTexts(), std::vector<std::string>{"+300"});
    Run(1);
    const int early = view->Shown();
    EXPECT_GT(early, 0);
    EXPECT_LT(early, 300);
    EXPECT_TRUE(view->Counting());
    // Retargeted halfway: the clock goes on, so the count still ends about four seconds after it began.
    coins.OnCoinsCountChanged.Raise(300, 250);
    // This brings the clock to 3.9 s since the first change, and the next run to 4.1 s. Had the
    // second change restarted the count, it would last until 5 s and still be running at the
    // check. Its own label is 3.1 s old by then, so it has faded too.
    Run(2.9f);
    EXPECT_TRUE(view->Counting());
    Run(0.2f);
    EXPECT_FALSE(view->Counting());
    EXPECT_EQ(view->Shown(), 250);
    // The labels rise and fade within three seconds.
    EXPECT_TRUE(FloatingTexts().empty());
}

TEST_F(CoinButton, AnUnchangedBalanceStillFloatsTheTemplatesText) {
    coins.OnCoinsCountChanged.Raise(0, 0);
    EXPECT_EQ(FloatingTexts(), std::vector<std::string>{"0"});
    coins.OnCoinsCountChanged.Raise(0, -40);
    EXPECT_EQ(FloatingTexts(), (std::vector<std::string>{"0", "-40"}));
    // No frame runs in this test, so both labels are still there, and a third could come only from
    // the change raised next.
    view->Disable();
    coins.OnCoinsCountChanged.Raise(-40, 10);
    EXPECT_EQ(FloatingTexts().size(), 2u) << "a disabled button no longer listens";
}

TEST(CoinButtonWallet, AButtonThatLetGoOfAGoneWalletIsShownAgainWithItsLastBalance) {
    engine::ui::Canvas canvas;
    auto& button = canvas.Root().CreateChild("CoinsButton");
    // This button has no floating template; a change must still count up without one.
    button.CreateChild("Amount").AddComponent<engine::ui::Text>("0");
    // Held by pointer so that the wallet can be destroyed while the view lives on.
    auto coins = std::make_unique<CoinsController>(nullptr, nullptr);
    CoinsButtonViewBase view(&button, coins.get());
    view.Enable();
    coins->OnCoinsCountChanged.Raise(0, 120);
    // 150 frames are 5 s, enough for the four-second count to finish.
    for (int i = 0; i < 150; ++i) canvas.Update(1.0f / 30);
    ASSERT_EQ(view.Shown(), 120);
    // Leaving a world drops the wallet while the tap that left still closes windows, which show the
    // button again.
    view.ForgetCoins();
    coins.reset();
    view.Disable();
    view.Enable();
    EXPECT_EQ(view.Shown(), 120);
}

/// Billing as a store would answer, with prices given after the details are asked for.
class ScriptedBilling final : public IBilling {
  public:
    // Answers within the call itself, so whoever connects must have subscribed to SetupFinished
    // beforehand. The products are listed with blank prices, which is how the shop sees a pack as
    // not yet priced.
    void Connect() override {
        for (auto p : DesktopBilling::Catalogue()) {
            p.formattedPrice.clear();
            products.push_back(p);
        }
        SetupFinished.Raise(BillingResult{true, 0, ""});
    }
    const std::vector<BillingProduct>& Products() const override { return products; }
    // Only counts the request; the prices arrive when the test calls Price.
    void RetrieveProducts() override { ++queries; }
    // Records the press and leaves it unanswered, so a purchase stays pending until the test
    // raises ProductPurchased.
    void Purchase(const std::string& sku) override { purchases.push_back(sku); }
    void Consume(const std::string&) override {}
    void Price() {
        products = DesktopBilling::Catalogue();
        ProductsRetrieved.Raise(BillingResult{true, 0, ""});
    }

    std::vector<BillingProduct> products;
    int queries = 0;
    std::vector<std::string> purchases;
};

TEST(CoinShop, PacksArePricedOnceAndBoughtOneAtATimeAndReported) {
    auto billing = std::make_unique<ScriptedBilling>();
    // Taken before the pointer is moved into the shop; the object stays where it is, so the
    // reference holds as long as the shop does.
    ScriptedBilling& store = *billing;
    ShopController shop(std::move(billing));
    EXPECT_EQ(store.queries, 1) << "one query for five products";
    ASSERT_EQ(shop.GetCoinsProducts().size(), 5u);
    EXPECT_FALSE(shop.GetCoinsProducts()[0].second);
    EXPECT_FALSE(shop.Inited());
    shop.BuyCoins("coins_500");
    EXPECT_TRUE(store.purchases.empty()) << "not ready: nothing starts";
    store.Price();
    EXPECT_TRUE(shop.Inited());
    EXPECT_EQ(shop.GetCoinsProducts()[3],
              std::make_pair(std::string("coins_16000"), std::optional<std::string>("$19.99")));

    const test::AnalyticsFile analytics;
    std::vector<std::string> events;
    auto hook = GameAnalyticsController::Instance().DesignEventSent.Subscribe(
        [&](const std::string& text) { events.push_back(text); });
    shop.BuyCoins("coins_500");
    shop.BuyCoins("coins_500");
    EXPECT_EQ(store.purchases.size(), 1u) << "a second press waits for the first";
    // The success flag is false here, as in the failures further down; it is the already-owned
    // code that keeps this answer out of the reports.
    store.ProductPurchased.Raise(BillingResult{false, IBilling::kItemAlreadyOwned, ""},
                                 BillingPurchase{"coins_500", 0});
    EXPECT_TRUE(events.empty()) << "an owned pack is complete but reported by no one";
    shop.BuyCoins("coins_3000");
    store.ProductPurchased.Raise(BillingResult{true, 0, ""}, BillingPurchase{"coins_3000", 0});
    shop.BuyCoins("coins_7000");
    store.ProductPurchased.Raise(BillingResult{true, 0, ""}, BillingPurchase{"coins_7000", 0});
    // This failure names a product that is not one of the coin packs, and the next one carries no
    // purchase at all. Both must be reported without a price to look up.
    store.ProductPurchased.Raise(BillingResult{false, 1, ""}, BillingPurchase{"gems_10", 0});
    store.ProductPurchased.Raise(BillingResult{false, 1, ""}, std::nullopt);
    // The count per session appears after the second success and not after the first, and the
    // failures do not add to it. Where no product is known, the currency is null and the price 0,
    // and a missing purchase has null for its name too.
    EXPECT_EQ(events,
              (std::vector<std::string>{
                  "Purchase - Real : Result - True : Product - coins_3000 : Currency - USD : Price - 499",
                  "Purchase - Real : Result - True : Product - coins_7000 : Currency - USD : Price - 999",
                  "Purchases count per session : Type - Real : Count - 2",
                  "Purchase - Real : Result - False : Product - gems_10 : Currency - null : Price - 0",
                  "Purchase - Real : Result - False : Product - null : Currency - null : Price - 0"}));
    // Only the purchases that went through reach the store's business event.
    EXPECT_EQ(analytics.BusinessEvents(),
              (std::vector<std::string>{"USD\t499\t\tcoins_3000\t\t\t", "USD\t999\t\tcoins_7000\t\t\t"}));
}

}  // namespace
}  // namespace vm
