#pragma once

#include "engine/base/Event.h"

#include <functional>
#include <string>

namespace engine {
class SettingsStore;
}

namespace vm {

/// The player's coins: the balance (kept under "CoinsCount"), and purchases of shop blueprints and of
/// instant builds, which the online service charges and confirms. Without a link to the service a
/// purchase is refused at once and nothing is charged or raised. Owned by the service registry, which
/// makes it anew on every menu registration; main thread only.
class CoinsController {
  public:
    /// Sends a purchase to the online service (the action code and the blueprint id); true when sent.
    /// The service's client sets it while it is connected; without it nothing can be bought.
    using Sender = std::function<bool(int action, const std::string& id)>;
    static constexpr int kBuyBlueprint = 23;
    static constexpr int kBuyBlueprintInstantBuild = 24;
    void SetSender(Sender sender) { _sender = std::move(sender); }

    /// The stored balance; none without stored settings.
    void SetSettings(engine::SettingsStore* settings) { _settings = settings; }
    int Coins() const;
    bool CanBuyProduct(int price) const { return Coins() >= price; }
    bool PurchaseInProgress() const { return _purchaseInProgress; }
    /// Asks for the coin store; the in-game HUD opens it when it has one.
    void ShowCoinPurchasePanel() { CoinPurchasePanelRequested.Raise(); }
    /// Sends the purchase of a shop blueprint; false when it could not be sent.
    bool BuyBlueprint(const std::string& id, int price);
    /// Sends the purchase of an instant build of the blueprint `id`; false when it could not be sent.
    bool BuyBlueprintInstantBuild(const std::string& id);
    /// The service's answer to a purchase that was sent: the coins are charged, the purchase is over.
    void OnBlueprintBought(const std::string& id);
    void OnBlueprintInstantBuildBought(bool success);

    engine::Event<const std::string&> BlueprintBought;
    engine::Event<> BlueprintInstantBuildBought;
    engine::Event<> CoinPurchasePanelRequested;

  private:
    engine::SettingsStore* _settings = nullptr;
    Sender _sender;
    bool _purchaseInProgress = false;
};

}  // namespace vm
