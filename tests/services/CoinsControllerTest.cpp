/*
 * Checks the coins controller against a service run by the tests, over a real client link: the
 * stored and the answered balance, purchases and their failures, and the daily reward's errors.
 * The fixture holds the settings, the client and the controller, and records balance changes and
 * analytics events for the cases to inspect. Answers come back only while the case pumps the
 * client, so each request is followed by a Pump that waits for its visible effect. Most cases sign
 * in first; those that do not check what happens without a ready link.
 */
#include "services/CoinsController.h"

#include "core/io/FileWrite.h"
#include "core/threading/ThreadProcessor.h"
#include "engine/platform/SettingsStore.h"
#include "online/JavaAdapterClient.h"
#include "online/JavaPlayerData.h"
#include "online/ProtectedStore.h"
#include "online/TestService.h"
#include "services/GameAnalyticsController.h"
#include "support/StoredIdentity.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace vm {
namespace {

using test::TestService;

/// A player's wallet against the tests' service: stored settings, a signed-in client and the coins.
class Wallet : public ::testing::Test, protected test::StoredIdentity {
  protected:
    // Only this blueprint is given a price here; the cases use other ids to get an error or to
    // answer by hand.
    static TestService::Options Options() {
        TestService::Options options;
        options.economy.blueprintPrices = {{"Building_01", 100}};
        return options;
    }
    Wallet() : StoredIdentity("vellmark-coins"), threads(ThreadProcessor::Instance()), service(Options()) {
        threads.StarPool();
        identity->SetNickName("Coin Finch");
        client = std::make_unique<JavaAdapterClient>();
        client->SetIdentity(identity.get());
        // Registers as soon as the link is up, so a case that connects is signed in without a
        // further step. The hook has to be in place before the connection is made.
        hooks.push_back(client->OnConnect.Subscribe([this] { client->SendRegistrationRequest(); }));
        hooks.push_back(client->OnPlayerRegister.Subscribe([this](auto&&...) { signedIn = true; }));
        hooks.push_back(GameAnalyticsController::Instance().DesignEventSent.Subscribe(
            [this](const std::string& text) { events.push_back(text); }));
        // Built last, as it works on the settings and the client through plain pointers.
        coins = std::make_unique<CoinsController>(settings.get(), client.get());
        hooks.push_back(coins->OnCoinsCountChanged.Subscribe(
            [this](int from, int to) { changes.emplace_back(from, to); }));
    }
    // The order matters: the hooks refer to this fixture and go first, then the controller, which
    // points to the client, and then the client. Work still queued is drained because the thread
    // processor is shared by the whole process and would carry it into the next case.
    ~Wallet() override {
        hooks.clear();
        coins.reset();
        client.reset();
        // What the workers still had in hand has come back to the main thread and run.
        Pump([&] {
            threads.RunMainThreadQueue(100);
            return threads.AllThreadsIsClear() && threads.GetTaskCount(Priority::MainThread) == 0;
        });
    }

    void SignIn() {
        client->Init(service.Url(), false, EncryptionMode::None);
        client->ConnectOnWorker();
        ASSERT_TRUE(Pump([&] { return signedIn; }));
    }
    template <class Condition>
    bool Pump(Condition done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        // Once the destructor has dropped the client there is nothing to pump, only a condition to
        // wait for.
        if (!client) return vm::test::WaitFor(done, limit);
        return test::PumpClient(threads, *client, done, limit);
    }
    std::size_t Count(std::string_view action) const {
        // One copy is taken and counted, so requests that arrive meanwhile do not disturb the
        // count.
        const auto actions = service.ReceivedActions();
        return static_cast<std::size_t>(std::count(actions.begin(), actions.end(), action));
    }
    /// The balance the service answers next, once it has arrived.
    void Refresh() {
        // Waits for another announcement, not for another value, since an unchanged balance is
        // announced as well and would otherwise run into the time limit.
        const std::size_t before = changes.size();
        coins->UpdateCoinsAmountInfo();
        ASSERT_TRUE(Pump([&] { return changes.size() > before; }));
    }
    std::size_t EventsStarting(std::string_view prefix) const {
        // Searching backwards from position 0 can match only at the start, which makes this a
        // plain prefix test.
        return static_cast<std::size_t>(std::count_if(
            events.begin(), events.end(), [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }));
    }

    ThreadProcessor& threads;
    TestService service;
    std::unique_ptr<JavaAdapterClient> client;
    std::unique_ptr<CoinsController> coins;
    std::vector<engine::Connection> hooks;
    std::vector<std::pair<int, int>> changes;
    std::vector<std::string> events;
    bool signedIn = false;
};

TEST_F(Wallet, TheStoredBalanceShowsUntilTheServiceAnswersAndEveryAnswerIsStored) {
    settings->SetInt(CoinsController::COINS_COUNT, 120);
    EXPECT_EQ(coins->Coins(), 120);
    coins->UpdateCoinsAmountInfo();  // no link yet: nothing is asked
    SignIn();
    // The request made without a link was dropped, not kept to be sent after the sign-in.
    EXPECT_EQ(Count("CoinsAmount"), 0u);
    Refresh();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], std::make_pair(120, 500));
    EXPECT_EQ(coins->Coins(), 500);
    EXPECT_EQ(settings->GetInt("CoinsCount", 0), 500);
    // The event carries the difference: 500 - 120 = 380.
    EXPECT_EQ(EventsStarting("Coins amount changed : Obtained : 380"), 1u);

    // The same balance again still announces itself, with equal values, and reports nothing.
    events.clear();
    Refresh();
    EXPECT_EQ(changes.back(), std::make_pair(500, 500));
    EXPECT_EQ(EventsStarting("Coins amount changed"), 0u);
}

TEST_F(Wallet, TheBalanceIsAskedForOnlyOnceTheLinkIsSignedIn) {
    // This also drops the recorders of changes and events, so the case judges by what the service
    // received.
    hooks.clear();  // the link signs in when the case says so
    client->Init(service.Url(), false, EncryptionMode::None);
    client->ConnectOnWorker();
    ASSERT_TRUE(Pump([&] { return client->IsConnected(); }));
    // Entering a world while the sign-in is under way asks nothing: the service would refuse it.
    coins->UpdateCoinsAmountInfo();
    client->SendRegistrationRequest();
    ASSERT_TRUE(Pump([&] { return client->IsAuthorized(); }));
    coins->UpdateCoinsAmountInfo();
    ASSERT_TRUE(Pump([&] { return Count("CoinsAmount") == 1; }));
    const auto actions = service.ReceivedActions();
    const auto registration = std::find(actions.begin(), actions.end(), "Registration");
    ASSERT_NE(registration, actions.end());
    // The search ends at the registration and returns that end if it finds nothing, so equality
    // means no balance was asked for before it. The count alone could have been met by a request
    // sent too early.
    EXPECT_EQ(std::find(actions.begin(), registration, "CoinsAmount"), registration);
}

TEST_F(Wallet, APurchaseThatCannotBeSentIsNotLeftPending) {
    // No link: the client refuses at once; the next purchase must not find the first one pending.
    EXPECT_FALSE(coins->BuyBlueprint("Building_01", 100));
    EXPECT_FALSE(coins->PurchaseInProgress());
    EXPECT_FALSE(coins->BuyBlueprintInstantBuild("Building_01"));
    EXPECT_FALSE(coins->BuyProduct(ShopItemData{ItemId::Torch, 0, 16, 20, true}, std::nullopt));
    EXPECT_FALSE(coins->PurchaseInProgress());
    EXPECT_EQ(coins->Coins(), 0);
}

TEST_F(Wallet, ABoughtBlueprintIsAnnouncedByItsIdAndTheBalanceFollows) {
    SignIn();
    Refresh();
    std::vector<std::string> bought;
    hooks.push_back(coins->BlueprintBought.Subscribe([&](const std::string& id) { bought.push_back(id); }));
    // An error answer frees the flag for the next purchase and announces nothing.
    ASSERT_TRUE(coins->BuyBlueprint("Building_77", 10));
    EXPECT_TRUE(coins->PurchaseInProgress());
    ASSERT_TRUE(Pump([&] { return !coins->PurchaseInProgress(); }));
    EXPECT_TRUE(bought.empty());

    ASSERT_TRUE(coins->BuyBlueprint("Building_01", 100));
    // The announcement and the new balance are separate effects, so the wait asks for both and
    // assumes no order.
    ASSERT_TRUE(Pump([&] { return bought.size() == 1 && coins->Coins() == 400; }));
    EXPECT_EQ(bought[0], "Building_01");
    EXPECT_EQ(changes.back(), std::make_pair(500, 400));

    int instant = 0;
    hooks.push_back(coins->BlueprintInstantBuildBought.Subscribe([&] { ++instant; }));
    ASSERT_TRUE(coins->BuyBlueprintInstantBuild("Building_01"));
    // The instant build costs 20: 400 - 20 = 380, and the controller, the service and the stored
    // settings must agree on it below.
    ASSERT_TRUE(Pump([&] { return instant == 1 && coins->Coins() == 380; }));
    EXPECT_FALSE(coins->PurchaseInProgress());
    EXPECT_EQ(service.CoinsOf("Coin Finch"), 380);
    EXPECT_EQ(settings->GetInt("CoinsCount", 0), 380);
}

TEST_F(Wallet, AnAnswerThatSpellsOutNoErrorIsASuccess) {
    SignIn();
    std::vector<ShopSkinData> skins;
    hooks.push_back(coins->SkinBought.Subscribe([&](const ShopSkinData& s) { skins.push_back(s); }));
    std::vector<std::string> bought;
    hooks.push_back(coins->BlueprintBought.Subscribe([&](const std::string& id) { bought.push_back(id); }));
    // Sent without any request, so the announcement rests on the answer alone. The error is
    // spelled once as the name None and once as the number 0, and both must read as no error.
    service.SendRaw(R"({"Action":"BuyBlueprint","Error":"None","BlueprintId":"Building_02"})");
    service.SendRaw(
        R"({"Action":"BuyProduct","Error":0,"ShopSkinData":{"ProductName":"Man2","Price":150,"IsWoman":false,"SkinIndex":2}})");
    ASSERT_TRUE(Pump([&] { return bought.size() == 1 && skins.size() == 1; }));
    EXPECT_EQ(bought[0], "Building_02");
    EXPECT_EQ(skins[0].SkinIndex, 2);
    EXPECT_EQ(EventsStarting("Purchase - InGame : Result - True : Type - Skin : Name - Man2 : Amount - 150"),
              1u);
    EXPECT_EQ(coins->FailedPurchases(), 0);
}

TEST_F(Wallet, FailedPurchasesAreCountedAndNotEnoughCoinsLeavesTheBalanceAlone) {
    SignIn();
    // Set at the service, so Refresh is needed before the controller knows of it.
    service.SetCoins("Coin Finch", 10);
    Refresh();
    std::vector<ShopSkinData> skins;
    hooks.push_back(coins->SkinBought.Subscribe([&](const ShopSkinData& s) { skins.push_back(s); }));
    for (int i = 0; i < 3; ++i) {
        ShopSkinData skin;
        skin.SkinIndex = 5;
        ASSERT_TRUE(coins->BuyProduct(std::nullopt, skin));
        // Each answer is awaited before the next try, so the three failures are counted one by one
        // and no try meets a pending purchase.
        ASSERT_TRUE(Pump([&] { return !coins->PurchaseInProgress(); }));
    }
    EXPECT_TRUE(skins.empty());
    EXPECT_EQ(coins->FailedPurchases(), 3);
    // The first failure of a run sends no count; the second sends 2, the third 3.
    EXPECT_EQ(EventsStarting("Purchases count per session : Type - InGame : Count - 2"), 1u);
    EXPECT_EQ(EventsStarting("Purchases count per session : Type - InGame : Count - 3"), 1u);
    // Two in all, which shows that the first failure sent no count.
    EXPECT_EQ(EventsStarting("Purchases count per session"), 2u);
    EXPECT_EQ(EventsStarting("Purchase - InGame : Result - False : Type - Skin"), 3u);
    EXPECT_EQ(coins->Coins(), 10);
    EXPECT_EQ(service.CoinsOf("Coin Finch"), 10);
}

TEST_F(Wallet, ADroppedLinkEndsTheAwaitedPurchase) {
    SignIn();
    // The service takes the request but the link drops before any answer comes back.
    service.Ignore(Actions::BuyProduct);
    ASSERT_TRUE(coins->BuyProduct(ShopItemData{ItemId::Torch, 0, 16, 20, true}, std::nullopt));
    // The drop has to wait until the service holds the request; otherwise the case would only show
    // a purchase that was never sent.
    ASSERT_TRUE(service.WaitForAction("BuyProduct"));
    EXPECT_TRUE(coins->PurchaseInProgress());
    service.DropAll();
    // No answer will come, so the flag can be freed only by the loss of the link. If it stayed
    // set, later purchases would find this one still pending.
    EXPECT_TRUE(Pump([&] { return !coins->PurchaseInProgress(); }));
    EXPECT_FALSE(client->IsConnected());
}

TEST_F(Wallet, DailyRewardErrorsAreHandedOnAndLeavingTheWorldStopsListening) {
    SignIn();
    std::vector<Actions> errors;
    hooks.push_back(
        coins->ErrorRequestingDailyReward.Subscribe([&](const BaseData& b) { errors.push_back(b.Action); }));
    client->SendClaimRewardRequest();  // claimable now: the first claim goes through
    client->SendClaimRewardRequest();  // and the second is refused
    ASSERT_TRUE(Pump([&] { return errors.size() == 1; }));
    EXPECT_EQ(errors[0], Actions::ClaimDailyReward);

    coins->Detach();
    const std::size_t before = changes.size();
    // Sent through the client itself, so the service still answers and only the controller has
    // stopped listening.
    client->SendRequestForCoinsData();
    ASSERT_TRUE(Pump([&] { return Count("CoinsAmount") == 1; }));
    // The balance's answer has come once the answer to a later request has.
    bool passed = false;
    engine::Connection hook = client->NickNameReceived.Subscribe([&](const NickNameData&) { passed = true; });
    // Serves as a marker: a missing change cannot be waited for, but once this later answer is in,
    // the balance's answer has been handled too.
    client->SendGetNickName();
    ASSERT_TRUE(Pump([&] { return passed; }));
    EXPECT_EQ(changes.size(), before);
}

}  // namespace
}  // namespace vm
