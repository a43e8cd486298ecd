#include "meta/coins/ShopController.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

// The store answers the set-up with the packs and then, asked for prices, replaces its list with one
// that holds them: the shop walks the first list while the second arrives.
TEST(ShopControllerTest, TheShopPricesEveryPackOnceTheStoreIsSetUp) {
    ShopController shop(std::make_unique<DesktopBilling>());
    EXPECT_TRUE(shop.Inited());
    const auto products = shop.GetCoinsProducts();
    ASSERT_EQ(products.size(), DesktopBilling::Catalogue().size());
    for (std::size_t i = 0; i < products.size(); ++i) {
        EXPECT_EQ(products[i].first, DesktopBilling::Catalogue()[i].sku);
        EXPECT_EQ(products[i].second, DesktopBilling::Catalogue()[i].formattedPrice);
    }
}

}  // namespace
}  // namespace vm
