/*
 * Sends purchase requests to the online service and turns its answers into local effects. A buy
 * method raises the in-progress flag and sends; the answer returns through the client events
 * connected in the constructor, and its handler lowers the flag, asks for the new balance and
 * raises an event or delivers the item. Refusals reach a single handler that branches on the
 * action. A reported balance passes through one setter that tells listeners, stores the value and
 * gives analytics the difference. The subscriptions share one list, so one call cuts the wallet
 * off.
 */
#include "services/CoinsController.h"

#include "core/services/ServiceLocator.h"
#include "core/services/Texts.h"
#include "engine/base/Log.h"
#include "engine/platform/SettingsStore.h"
#include "environment/sound/SoundManager.h"
#include "gameplay/items/ItemSet.h"
#include "net/multiplayer/INetworkBehaviour.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "online/JavaAdapterClient.h"
#include "persistence/world/GameData.h"
#include "players/PlayerBase.h"
#include "services/GameAnalyticsController.h"
#include "ui/dialogs/DialogMessageHandler.h"

namespace vm {
namespace {

DialogMessageHandler* Dialogs() {
    IServiceLocator* services = ServiceLocator::Instance();
    return services ? services->DialogMessageHandler() : nullptr;
}

std::string Text(std::string_view key) {
    return UiText(key);
}

}  // namespace

CoinsController::CoinsController(engine::SettingsStore* settings, JavaAdapterClient* client)
    : _settings(settings), _client(client) {
    // Without a client nothing is subscribed, not even the sign-in event, since its only effect
    // would be a request that has no one to go to.
    if (!_client) return;
    _subscriptions.push_back(
        _client->OnProductBought.Subscribe([this](const PurchaseData& r) { InGamePurchaseResult(r); }));
    _subscriptions.push_back(_client->OnBlueprintBought.Subscribe(
        [this](const PurchaseBlueprintData& r) { InGameBlueprintPurchaseResult(r); }));
    _subscriptions.push_back(_client->OnBlueprintInstantBuildBought.Subscribe(
        [this](const PurchaseBlueprintData&) { InGameBlueprintInstantBuildPurchaseResult(); }));
    _subscriptions.push_back(
        _client->OnCoinsAmountReceived.Subscribe([this](const CoinsData& d) { SyncCoinsAmount(d); }));
    _subscriptions.push_back(_client->OnError.Subscribe([this](const BaseData& r) { OnError(r); }));
    // A purchase whose link drops gets no answer: it is over, so that the next one may start.
    _subscriptions.push_back(_client->Disconected.Subscribe([this] { _purchaseInProgress = false; }));
    _subscriptions.push_back(NetworkServiceLocator::I().PlayerAuthorized.Subscribe(
        [this](INetworkServiceLocator&) { OnPlayerAuthorized(); }));
}

void CoinsController::OnPlayerAuthorized() {
    UpdateCoinsAmountInfo();
}

// Serves a player who signed in before this wallet subscribed to PlayerAuthorized, as that event
// may not come again. While the sign-in is still under way nothing is sent.
void CoinsController::OnServiceLocatorInjectedGame() {
    UpdateCoinsAmountInfo();
}

void CoinsController::OnServiceLocatorEjectedGame() {
    Detach();
}

CoinsController::~CoinsController() {
    Detach();
}

void CoinsController::AttachRegistry(IServiceLocator& services) {
    _subscriptions.push_back(
        services.ServiceLocatorInjectedGame.Subscribe([this] { OnServiceLocatorInjectedGame(); }));
    _subscriptions.push_back(
        services.ServiceLocatorEjectedGame.Subscribe([this] { OnServiceLocatorEjectedGame(); }));
}

// The handlers capture this as a plain pointer, so they have to be cut before the wallet is
// destroyed. A second call finds an empty list and does nothing, so the destructor may follow an
// earlier detach. The client pointer and the known balance stay.
void CoinsController::Detach() {
    for (engine::Connection& c : _subscriptions) c.Disconnect();
    _subscriptions.clear();
}

bool CoinsController::Connected() const {
    return _client && _client->IsConnected();
}

int CoinsController::Coins() {
    // -1 marks a balance not read yet: the first call loads the stored one, or 0 without a store,
    // and later calls answer from memory.
    if (_coins == -1) _coins = _settings ? _settings->GetInt(COINS_COUNT, 0) : 0;
    return _coins;
}

void CoinsController::SetCoins(int value) {
    // Read through Coins() and not from _coins, so that the first balance of a run is compared
    // with the stored one: with 120 stored and 150 reported, listeners get 120 and 150, not -1 and
    // 150.
    const int previous = Coins();
    // Raised before the field changes: a listener that calls Coins() here still gets the old
    // balance and takes the new one from the second argument.
    OnCoinsCountChanged.Raise(previous, value);
    _coins = value;
    if (_settings) {
        _settings->SetInt(COINS_COUNT, value);
        _settings->Flush();
    }
    GameAnalyticsController::Instance().SendCoinsCountIsChanged(value - previous);
}

void CoinsController::SyncCoinsAmount(const CoinsData& data) {
    // The wire holds an unsigned count; a balance beyond what a signed count holds is shown as its top.
    SetCoins(static_cast<int>(std::min<std::uint32_t>(data.CoinsCount, 0x7fffffff)));
}

void CoinsController::UpdateCoinsAmountInfo() {
    // A link still signing in would be refused, and the refusal shown as a lost sign-in: the balance is
    // asked for once the player is authorized, which asks again.
    if (Connected() && _client->IsAuthorized()) _client->SendRequestForCoinsData();
}

// The price serves only the log line; of the request only the id is filled in. The flag goes up
// before the send and comes down again when nothing went out, so a failed send leaves no purchase
// open without an answer to close it. True means sent, not bought.
bool CoinsController::BuyBlueprint(const std::string& id, int price) {
    _purchaseInProgress = true;
    PurchaseBlueprintData purchase;
    purchase.BlueprintId = id;
    if (!_client || !_client->SendBuyBlueprint(purchase)) {
        engine::LogWarning("[Coins] - the blueprint {} for {} coins was not sent", id, price);
        _purchaseInProgress = false;
        return false;
    }
    return true;
}

bool CoinsController::BuyBlueprintInstantBuild(const std::string& bpUid) {
    _purchaseInProgress = true;
    PurchaseBlueprintData purchase;
    purchase.BlueprintId = bpUid;
    if (!_client || !_client->SendBuyBlueprintInstantBuild(purchase)) {
        engine::LogWarning("[Coins] - an instant build of {} was not sent", bpUid);
        _purchaseInProgress = false;
        return false;
    }
    return true;
}

bool CoinsController::BuyProduct(const std::optional<ShopItemData>& item,
                                 const std::optional<ShopSkinData>& skin) {
    _purchaseInProgress = true;
    PurchaseData purchase;
    purchase.ShopItemData = item;
    purchase.ShopSkinData = skin;
    // There is one slot, so callers look at PurchaseInProgress() first: a second purchase sent
    // before the answer would replace the one kept here.
    _pending = purchase;
    if (!_client || !_client->SendBuyItem(purchase)) {
        engine::LogWarning("[Coins] - a purchase was not sent");
        _purchaseInProgress = false;
        return false;
    }
    return true;
}

// The client raises these only for answers without an error (or with the error None): each is a
// success. Failures come through OnError.

void CoinsController::InGameBlueprintPurchaseResult(const PurchaseBlueprintData& reply) {
    // Lowered before the event is raised, so a listener may start the next purchase from within
    // it.
    _purchaseInProgress = false;
    UpdateCoinsAmountInfo();
    // The purchase has already succeeded here, so a lost link only brings up the message; the
    // event below is raised either way.
    if (!Connected())
        if (auto* dialogs = Dialogs()) dialogs->ShowElement("NotConnectedMessage");
    BlueprintBought.Raise(reply.BlueprintId);
}

void CoinsController::InGameBlueprintInstantBuildPurchaseResult() {
    _purchaseInProgress = false;
    UpdateCoinsAmountInfo();
    if (!Connected())
        if (auto* dialogs = Dialogs()) dialogs->ShowElement("NotConnectedMessage");
    BlueprintInstantBuildBought.Raise();
}

void CoinsController::InGamePurchaseResult(const PurchaseData& reply) {
    _purchaseInProgress = false;
    UpdateCoinsAmountInfo();
    if (!Connected())
        if (auto* dialogs = Dialogs()) dialogs->ShowElement("NotConnectedMessage");
    if (reply.ShopSkinData) SkinBought.Raise(*reply.ShopSkinData);
    if (reply.ShopItemData) DeliverItem(*reply.ShopItemData);
    GameAnalyticsController::Instance().SendPurchase(reply, true);
}

void CoinsController::DeliverItem(const ShopItemData& bought) {
    ItemPtr item = ItemSet::GetItemClone(bought.ItemId, bought.DecorId);
    if (!item || bought.Count < 1) {
        engine::LogWarning("[Coins] - the bought item {} x{} names no stack", static_cast<int>(bought.ItemId),
                           bought.Count);
        return;
    }
    item->SetStackCount(std::min(bought.Count, item->MaxStackCount()));
    NetworkServiceLocatorInstance& network = NetworkServiceLocator::I();
    // A null result does not end the delivery yet: in multiplayer the host gives the item, and
    // only the single-player path below needs the player.
    auto* player = dynamic_cast<PlayerBase*>(network.PlayerManager().GetPlayer("").get());
    IServiceLocator* services = ServiceLocator::Instance();
    if (SoundManager* sounds = services ? services->Sounds() : nullptr) sounds->PlayItemPurchased();
    if (network.IsMultiplayer()) {
        // The host keeps every player's backpack: it applies the same rule for this player.
        if (INetworkBehaviour* local = network.LocalPlayer()) local->SendCommandItemBought(*item);
        return;
    }
    if (!player) {
        engine::LogWarning("[Coins] - a bought item found no player to take it");
        return;
    }
    // The whole stack goes in or none of it: when CanSwapCount returns 10 for a stack of 16,
    // nothing is added and, outside creative mode, the stack is thrown into the world instead.
    if (Helper::CanSwapCount(*item, player->Backpack()) >= item->StackCount()) {
        player->Backpack().AddItem(item, -1, true);
    } else if (!player->IsCreative()) {
        player->ThrowItem(*item, 0);
    }
}

void CoinsController::OnError(const BaseData& reply) {
    if (!reply.Error || *reply.Error == Error::None) return;
    switch (reply.Action) {
        case Actions::BuyProduct: {
            _purchaseInProgress = false;
            // An error answer carries no goods: the purchase sent names what failed.
            if (_pending.ShopItemData)
                engine::LogWarning("Purchase {} was failed!", ToString(_pending.ShopItemData->ItemId));
            else if (_pending.ShopSkinData)
                engine::LogWarning("Purchase skin {} was failed!", _pending.ShopSkinData->SkinIndex);
            else
                engine::LogWarning("Purchase was failed!");
            GameAnalyticsController::Instance().SendPurchase(_pending, false);
            _pending = {};
            // The first failure is only counted; from the second on an event goes out with the
            // count including the current one. The second failure finds 1 here and reports 2.
            if (_purchasesCountDuringSession > 0)
                GameAnalyticsController::Instance().PurchasesDuringSession("InGame",
                                                                           _purchasesCountDuringSession + 1);
            ++_purchasesCountDuringSession;
            if (*reply.Error == Error::NotEnoughCoins) {
                if (auto* dialogs = Dialogs()) {
                    dialogs->Show(
                        Text("BuyProductNotEnoughCoins"), Text("Close"),
                        [] {
                            if (auto* d = Dialogs()) d->Close();
                        },
                        Text("BuyCoinsPanelTitle"),
                        [this] {
                            // The item shop closes before the coin shop opens, and ItemShop is
                            // passed along as the window to go back to.
                            CloseItemsShop.Raise();
                            OpenCoinsShopFromOtherWindow.Raise(BackWindow::ItemShop);
                        });
                }
            }
            // The dialog service names the other refusals.
            return;
        }
        case Actions::BuyBlueprint:
            _purchaseInProgress = false;
            engine::LogWarning("Purchase Blueprint was failed!");
            return;
        case Actions::BuyBlueprintInstantBuild:
            _purchaseInProgress = false;
            engine::LogWarning("Purchase Blueprint Instant Build was failed!");
            return;
        case Actions::RequestDailyReward2:
        case Actions::ClaimDailyReward:
            ErrorRequestingDailyReward.Raise(reply);
            return;
        default:
            return;
    }
}

}  // namespace vm
