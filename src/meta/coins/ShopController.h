#pragma once

#include "meta/coins/Billing.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vm {

/// A store product as the shop would list it; nothing makes one.
struct IapItem {
    std::string SKU;
    std::string Price;
};

/// A product's kind and value as the store would describe it; nothing makes one.
struct ProductData {
    std::string SKU;
    std::string Type;
    std::uint32_t Value = 0;
};

/// The coin shop: the client of the store's billing. It learns the coin packs the store offers and
/// their prices in the player's currency, hands the coin panel the table of packs and prices, starts a
/// purchase when a row is pressed, and reports every purchase to analytics. One per process, made on
/// first use with the billing of this device; main thread.
class ShopController {
  public:
    /// The packs, in order; the number after the underscore is the coins in the pack.
    static const std::vector<std::string>& AllowedCoinsIAPs();

    explicit ShopController(std::unique_ptr<IBilling> billing);
    ~ShopController();
    ShopController(const ShopController&) = delete;
    ShopController& operator=(const ShopController&) = delete;

    static ShopController& Instance();

    /// Every SKU has its price: the shop can sell.
    bool Inited() const { return _inited; }
    /// The packs and their prices (none until the store reports one), in the order they were added.
    std::vector<std::pair<std::string, std::optional<std::string>>> GetCoinsProducts() const { return _skus; }
    /// Buys when the shop can sell; otherwise nothing.
    void BuyCoins(const std::string& sku);
    /// Starts a store purchase unless one is running.
    void BuyProduct(const std::string& sku);
    bool PurchaseIsInProgress() const { return _purchaseIsInProgress; }
    static bool IsCoinsPack(const std::string& sku);

  private:
    static const std::vector<std::string> _allowedCoinsIAPs;

    void OnSetupFinished(const BillingResult& result);
    void AskForPrices();
    void OnProductsRetrieved(const BillingResult& result);
    void OnProductPurchased(const BillingResult& result, const std::optional<BillingPurchase>& purchase);
    void ReportFailure(const std::optional<BillingPurchase>& purchase, const BillingProduct* product);
    const BillingProduct* Product(const std::string& sku) const;
    std::optional<std::string>* Price(const std::string& sku);

    std::unique_ptr<IBilling> _billing;
    std::vector<std::pair<std::string, std::optional<std::string>>> _skus;
    bool _inited = false;
    bool _isProdStarted = false;
    bool _purchaseIsInProgress = false;
    int _purchasesCountDuringSession = 0;
    std::vector<engine::Connection> _connections;
};

}  // namespace vm
