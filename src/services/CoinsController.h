#pragma once

#include "core/Enum.h"
#include "core/records/ServiceRecords.h"
#include "engine/base/Event.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class SettingsStore;
}

namespace vm {

class JavaAdapterClient;
class IServiceLocator;
struct BaseData;

/// The window the coin panel goes back to when it closes.
#define VM_BACK_WINDOWS(X) \
    X(None, 0)             \
    X(ItemShop, 1)         \
    X(BlueprintsWindow, 2) \
    X(BlueprintsHUD, 3)
VM_ENUM(BackWindow, std::int32_t, VM_BACK_WINDOWS)

/// The player's coin wallet. The online service holds the balance, prices every purchase and takes
/// the coins; the device keeps only the last balance the service reported (the integer setting
/// "CoinsCount"), to show it at once after a start and while the service is away, and never adds or
/// subtracts coins itself. It sends the purchases of blueprints, instant builds, shop items and skins,
/// turns the answers into events, delivers a bought item to the local player and asks for the new
/// balance after every purchase.
///
/// Made anew by every menu registration; it serves the world that follows and lets go of the service
/// when that world is left. Main thread only: the client raises its answers there.
class CoinsController {
  public:
    static constexpr const char* COINS_COUNT = "CoinsCount";

    /// Either may be null (no stored settings, no service client): the balance is then 0 and nothing
    /// can be bought.
    CoinsController(engine::SettingsStore* settings, JavaAdapterClient* client);
    ~CoinsController();
    CoinsController(const CoinsController&) = delete;
    CoinsController& operator=(const CoinsController&) = delete;

    /// Follows the registry: the balance is asked for once the world's services exist; leaving the
    /// world detaches the wallet from the service.
    void AttachRegistry(IServiceLocator& services);

    /// The balance as last reported; the stored one until the service answers. Never -1.
    int Coins();
    bool CanBuyProduct(int price) { return Coins() >= price; }
    bool PurchaseInProgress() const { return _purchaseInProgress; }
    void ShowCoinPurchasePanel() { OpenCoinsShop.Raise(); }

    /// Each sends a purchase; false when it could not be sent (no link: "not connected" is shown).
    bool BuyBlueprint(const std::string& id, int price);
    bool BuyBlueprintInstantBuild(const std::string& bpUid);
    /// An item of the in-game shop or a skin (exactly one of them).
    bool BuyProduct(const std::optional<ShopItemData>& item, const std::optional<ShopSkinData>& skin);
    /// Asks the service for the balance when the link is up.
    void UpdateCoinsAmountInfo();

    /// Stops hearing the service (leaving the world).
    void Detach();
    /// The backend accepted the player, the game's services are registered, or they are dropped: the
    /// balance is asked for, or the service stops hearing the backend.
    void OnPlayerAuthorized();
    void OnServiceLocatorInjectedGame();
    void OnServiceLocatorEjectedGame();

    engine::Event<int, int> OnCoinsCountChanged;
    engine::Event<const BaseData&> ErrorRequestingDailyReward;
    engine::Event<const ShopSkinData&> SkinBought;
    engine::Event<const std::string&> BlueprintBought;
    engine::Event<> BlueprintInstantBuildBought;
    engine::Event<> CloseItemsShop;
    engine::Event<> OpenCoinsShop;
    engine::Event<BackWindow> OpenCoinsShopFromOtherWindow;

    /// Failed item or skin purchases so far in this run.
    int FailedPurchases() const { return _purchasesCountDuringSession; }

  private:
    void SetCoins(int value);
    void SyncCoinsAmount(const CoinsData& data);
    void InGamePurchaseResult(const PurchaseData& reply);
    void InGameBlueprintPurchaseResult(const PurchaseBlueprintData& reply);
    void InGameBlueprintInstantBuildPurchaseResult();
    void OnError(const BaseData& reply);
    void DeliverItem(const ShopItemData& bought);
    bool Connected() const;

    engine::SettingsStore* _settings;
    JavaAdapterClient* _client;
    int _coins = -1;
    bool _purchaseInProgress = false;
    int _purchasesCountDuringSession = 0;
    std::vector<engine::Connection> _subscriptions;
    /// The purchase awaiting its answer, to name it when it fails.
    PurchaseData _pending;
};

}  // namespace vm
