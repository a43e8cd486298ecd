#pragma once

#include "engine/base/Event.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vm {

/// What the store's in-app billing answers: a success flag, the store's response code and its
/// message.
struct BillingResult {
    bool success = false;
    int response = 0;
    std::string message;
};

/// A product the store offers: its SKU, its price as the store formats it in the player's currency,
/// the currency's code and the price in millionths of the currency unit.
struct BillingProduct {
    std::string sku;
    std::string formattedPrice;
    std::string currencyCode;
    std::int64_t priceMicros = 0;
};

/// A purchase the store reports: its SKU and state (0 purchased).
struct BillingPurchase {
    std::string sku;
    int state = 0;
};

/// The store's in-app billing, as the coin shop uses it: connect once, list the products and their
/// prices, purchase and consume. Each call answers through its event, on the main thread.
class IBilling {
  public:
    /// The store's code for an item bought before and not consumed yet.
    static constexpr int kItemAlreadyOwned = 7;
    /// The store's code for a store it cannot reach.
    static constexpr int kBillingUnavailable = 3;

    virtual ~IBilling() = default;
    virtual void Connect() = 0;
    /// The products of the inventory; prices are filled once RetrieveProducts has answered.
    virtual const std::vector<BillingProduct>& Products() const = 0;
    virtual void RetrieveProducts() = 0;
    virtual void Purchase(const std::string& sku) = 0;
    virtual void Consume(const std::string& sku) = 0;

    engine::Event<const BillingResult&> SetupFinished;
    engine::Event<const BillingResult&> ProductsRetrieved;
    engine::Event<const BillingResult&, const std::optional<BillingPurchase>&> ProductPurchased;
    engine::Event<const BillingResult&> ProductConsumed;
};

/// The billing of a desktop with no store account: it lists the five coin packs with their prices,
/// and answers every purchase that the store is unavailable, since no message of the online service
/// carries a store purchase. Answers come at once.
class DesktopBilling final : public IBilling {
  public:
    void Connect() override;
    const std::vector<BillingProduct>& Products() const override { return _products; }
    void RetrieveProducts() override;
    void Purchase(const std::string& sku) override;
    void Consume(const std::string& sku) override;

    /// The packs and prices of the store's product configuration.
    static std::vector<BillingProduct> Catalogue();

  private:
    std::vector<BillingProduct> _products;
    bool _connected = false;
};

}  // namespace vm
