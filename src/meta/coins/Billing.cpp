/*
 * Answers the coin shop's billing calls from a fixed list, raising each event before the call
 * returns, so handlers run inside the caller. Connect comes first, then RetrieveProducts fills in
 * the prices; purchases and consumption are answered with failure.
 */
#include "meta/coins/Billing.h"

#include "core/services/ServiceLocator.h"
#include "engine/base/Log.h"
#include "ui/dialogs/DialogMessageHandler.h"

namespace vm {

// The last number is the price in millionths, so 990'000 goes with "$0.99", and the two must be
// changed together. The digits ending each SKU are what the coin panel shows as the pack's coins.
std::vector<BillingProduct> DesktopBilling::Catalogue() {
    return {
        {"coins_500", "$0.99", "USD", 990'000},       {"coins_3000", "$4.99", "USD", 4'990'000},
        {"coins_7000", "$9.99", "USD", 9'990'000},    {"coins_16000", "$19.99", "USD", 19'990'000},
        {"coins_50000", "$49.99", "USD", 49'990'000},
    };
}

void DesktopBilling::Connect() {
    _connected = true;
    // The inventory lists the products before their details are asked for: no prices yet.
    _products.clear();
    for (BillingProduct product : Catalogue()) {
        product.formattedPrice.clear();
        _products.push_back(std::move(product));
    }
    SetupFinished.Raise(BillingResult{true, 0, "Billing service set up"});
}

void DesktopBilling::RetrieveProducts() {
    // The product list is left as it was when the shop asks before connecting.
    if (!_connected) {
        ProductsRetrieved.Raise(BillingResult{false, kBillingUnavailable, "Billing service not set up"});
        return;
    }
    _products = Catalogue();
    ProductsRetrieved.Raise(BillingResult{true, 0, "Products retrieved"});
}

void DesktopBilling::Purchase(const std::string& sku) {
    engine::LogInfo("[Billing] - {} cannot be bought: no store account on this device", sku);
    // The store's own screen says so; the game shows nothing of its own for a failed purchase.
    IServiceLocator* services = ServiceLocator::Instance();
    // Either pointer may be null; the event below is raised all the same, so the caller gets its
    // answer.
    if (auto* dialogs = services ? services->DialogMessageHandler() : nullptr)
        dialogs->ShowElement("StoreUnavailable");
    // The purchase names the pack that failed. Its state of 0 says nothing here; the result's flag
    // carries the outcome.
    ProductPurchased.Raise(BillingResult{false, kBillingUnavailable, "Store unavailable"},
                           BillingPurchase{sku, 0});
}

void DesktopBilling::Consume(const std::string& sku) {
    ProductConsumed.Raise(BillingResult{false, kBillingUnavailable, "Nothing to consume: " + sku});
}

}  // namespace vm
