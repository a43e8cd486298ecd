// A purchase the service turns down tells the player why, in the one dialog of the menu.

#include "services/CoinsController.h"
#include "support/SignedInClient.h"
#include "ui/localization/LocalizationController.h"

#include <optional>

namespace vm {
namespace {

// The controller lives exactly between the two hooks: it is built from the settings and a pointer
// to the client before the connection is made, and destroyed before the close. The optional allows
// that late construction and early end.
class PurchaseRefusal : public test::SignedInClient {
  protected:
    PurchaseRefusal() : SignedInClient("vellmark-purchase-refusal", "Shop Wren") {}

    void SetUp() override {
        SignedInClient::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the setup would carry on with a client that never signed in.
        if (HasFatalFailure()) return;
        service.SetCoins("Shop Wren", 1000);
    }
    void BeforeConnect() override { coins.emplace(settings.get(), &client); }
    void BeforeClose() override { coins.reset(); }

    std::optional<CoinsController> coins;
};

TEST_F(PurchaseRefusal, EachRefusalOfTheServiceIsNamedToThePlayer) {
    ShopSkinData owned;  // every player has the first look of each gender
    owned.SkinIndex = 0;
    ShopSkinData unknown;
    unknown.SkinIndex = 999;
    const ShopItemData notInStock{ItemId::Torch, 0, 999, 20, true};
    struct Case {
        const char* what;
        std::optional<ShopItemData> item;
        std::optional<ShopSkinData> skin;
        const char* text;
    };
    const Case cases[] = {
        {"a look the player owns", std::nullopt, owned, "BuyProductAlredyExist"},
        {"a look nobody sells", std::nullopt, unknown, "BuyProductNoDataFound"},
        {"goods the shop does not stock", notInStock, std::nullopt, "BuyProductNoDataFound"},
        {"an item and a look at once", notInStock, owned, "InvalidParameter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Closed before each purchase, so that an open dialog can only come from this case and not
        // from the one before.
        dialog->Close();
        // True even for purchases that will be refused: the refusal shows only in the dialog, once
        // the purchase is no longer in progress.
        ASSERT_TRUE(coins->BuyProduct(c.item, c.skin));
        ASSERT_TRUE(Pump([&] { return !coins->PurchaseInProgress(); }));
        const std::string expected = LocalizationController::Instance().GetDescription(c.text);
        // An empty text would match an empty message and prove nothing.
        ASSERT_FALSE(expected.empty());
        EXPECT_TRUE(dialog->IsOpen());
        EXPECT_EQ(Message(), expected);
    }
    EXPECT_EQ(service.CoinsOf("Shop Wren").value_or(-1), 1000);
}

}  // namespace
}  // namespace vm
