/*
 * Turns the billing's events into the table of SKUs and prices, the flag that opens selling and
 * the flag of a running purchase. The constructor subscribes and connects; a successful setup
 * enters the listed SKUs and asks for prices, and the answer fills the table and opens selling
 * once no price is missing. BuyCoins then passes a purchase to the billing, and its result comes
 * back to OnProductPurchased, which lets the next one start and reports to analytics.
 */
#include "meta/coins/ShopController.h"

#include "engine/base/Log.h"
#include "services/GameAnalyticsController.h"

#include <algorithm>
#include <cctype>
#include <exception>

namespace vm {

// Keep the entries in lower case: IsCoinsPack lowers the SKU it is given before comparing, so an
// entry with a capital would never match.
const std::vector<std::string> ShopController::_allowedCoinsIAPs{"coins_500", "coins_3000", "coins_7000",
                                                                 "coins_16000", "coins_50000"};

const std::vector<std::string>& ShopController::AllowedCoinsIAPs() {
    return _allowedCoinsIAPs;
}

// The whole string must match: "COINS_500" is lowered to "coins_500" and is a pack, "coins_50" is
// not. The lambda takes unsigned char because tolower does not accept the negative values a plain
// char can hold.
bool ShopController::IsCoinsPack(const std::string& sku) {
    std::string lower = sku;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    const auto& packs = AllowedCoinsIAPs();
    return std::find(packs.begin(), packs.end(), lower) != packs.end();
}

ShopController& ShopController::Instance() {
    static ShopController shop(std::make_unique<DesktopBilling>());
    return shop;
}

ShopController::ShopController(std::unique_ptr<IBilling> billing) : _billing(std::move(billing)) {
    if (!_billing) return;
    // Subscribed before Connect, so an answer raised during that call is heard. Without a billing
    // _inited stays false and BuyCoins does nothing.
    _connections.push_back(
        _billing->SetupFinished.Subscribe([this](const BillingResult& r) { OnSetupFinished(r); }));
    _connections.push_back(
        _billing->ProductsRetrieved.Subscribe([this](const BillingResult& r) { OnProductsRetrieved(r); }));
    _connections.push_back(_billing->ProductPurchased.Subscribe(
        [this](const BillingResult& r, const std::optional<BillingPurchase>& p) {
            OnProductPurchased(r, p);
        }));
    _connections.push_back(_billing->ProductConsumed.Subscribe([](const BillingResult&) {}));
    _billing->Connect();
}

// The connections are declared last and so are destroyed first, while the billing they belong to
// still stands.
ShopController::~ShopController() = default;

// Null means the SKU is not in the table; an empty optional behind the pointer means it is listed
// but has no price yet. The pointer goes into the vector, so the next emplace_back may invalidate
// it.
std::optional<std::string>* ShopController::Price(const std::string& sku) {
    for (auto& [key, price] : _skus)
        if (key == sku) return &price;
    return nullptr;
}

const BillingProduct* ShopController::Product(const std::string& sku) const {
    for (const BillingProduct& product : _billing->Products())
        if (product.sku == sku) return &product;
    return nullptr;
}

void ShopController::OnSetupFinished(const BillingResult& result) {
    if (!result.success) {
        _inited = false;
        return;
    }
    // Asking for the prices replaces the billing's product list: the walk goes over the list as it was.
    const std::vector<BillingProduct> products = _billing->Products();
    for (const BillingProduct& product : products) {
        if (!Price(product.sku)) _skus.emplace_back(product.sku, std::nullopt);
        AskForPrices();
    }
    AskForPrices();
}

void ShopController::AskForPrices() {
    if (_isProdStarted) return;
    // Raised before the call: a billing that answers inside RetrieveProducts clears the flag
    // there, and raising it afterwards would block every later request.
    _isProdStarted = true;
    _billing->RetrieveProducts();
}

void ShopController::OnProductsRetrieved(const BillingResult& result) {
    if (!result.success) {
        // A failure stops selling if the billing lists products; with an empty list _inited keeps
        // its value. Either way the request is over and a new one may go out.
        if (!_billing->Products().empty()) _inited = false;
        _isProdStarted = false;
        return;
    }
    for (const BillingProduct& product : _billing->Products()) {
        std::optional<std::string>* price = Price(product.sku);
        if (!price) {
            _skus.emplace_back(product.sku, std::nullopt);
            // Taken after the insert, because a growing vector may move its elements.
            price = &_skus.back().second;
        }
        *price = product.formattedPrice;
        // Looks at the whole table, not just this product: with two of three SKUs priced the shop
        // stays closed.
        if (std::all_of(_skus.begin(), _skus.end(), [](const auto& pair) { return pair.second.has_value(); }))
            _inited = true;
    }
    _isProdStarted = false;
}

void ShopController::BuyCoins(const std::string& sku) {
    if (_inited) BuyProduct(sku);
}

void ShopController::BuyProduct(const std::string& sku) {
    if (_purchaseIsInProgress) return;
    _purchaseIsInProgress = true;
    _billing->Purchase(sku);
}

namespace {

/// The price in hundredths of the currency unit, as analytics takes it.
int Hundredths(const BillingProduct* product) {
    // Micros are millionths of the unit: 1,990,000 gives 199. An unknown product counts as 0.
    return product ? static_cast<std::int32_t>(product->priceMicros) / 10'000 : 0;
}

}  // namespace

void ShopController::ReportFailure(const std::optional<BillingPurchase>& purchase,
                                   const BillingProduct* product) {
    const std::string itemId = purchase && !purchase->sku.empty() ? purchase->sku : "null";
    GameAnalyticsController::Instance().SendPurchase(product ? product->currencyCode : "null",
                                                     Hundredths(product), "", itemId, "", "", false);
}

void ShopController::OnProductPurchased(const BillingResult& result,
                                        const std::optional<BillingPurchase>& purchase) {
    // Cleared ahead of every return below, so a failed purchase also lets the next one start.
    _purchaseIsInProgress = false;
    if (!purchase || purchase->sku.empty()) {
        ReportFailure(purchase, nullptr);
        return;
    }
    try {
        const BillingProduct* product = Product(purchase->sku);
        // An item already owned passes this check though the result is no success: it gets the
        // warning below, then leaves without an analytics report.
        if (!result.success && result.response != IBilling::kItemAlreadyOwned) {
            ReportFailure(purchase, product);
            return;
        }
        // Complete: the pack's coins are the service's to add. No message of the service carries a store
        // purchase yet, so nothing is credited here.
        engine::LogWarning("[Shop] - {} was bought but the online service has no way to credit it",
                           purchase->sku);
        if (!result.success) return;
        GameAnalyticsController::Instance().SendPurchase(product ? product->currencyCode : "null",
                                                         Hundredths(product), "", purchase->sku, "", "",
                                                         purchase->state == 0);
        // The counter still holds the successes before this one: the first sends no session event,
        // the second sends 2.
        if (_purchasesCountDuringSession > 0)
            GameAnalyticsController::Instance().PurchasesDuringSession("Real",
                                                                       _purchasesCountDuringSession + 1);
        ++_purchasesCountDuringSession;
    } catch (const std::exception& e) {
        engine::LogError("{}", e.what());
        ReportFailure(purchase, nullptr);
    }
}

}  // namespace vm
