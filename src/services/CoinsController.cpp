#include "services/CoinsController.h"

#include "engine/base/Log.h"
#include "engine/platform/SettingsStore.h"

namespace vm {

int CoinsController::Coins() const {
    return _settings ? _settings->GetInt("CoinsCount", 0) : 0;
}

bool CoinsController::BuyBlueprint(const std::string& id, int price) {
    if (!_sender || !_sender(kBuyBlueprint, id)) {
        engine::LogWarning("[Coins] - the blueprint {} for {} coins cannot be bought offline", id, price);
        return false;
    }
    _purchaseInProgress = true;
    return true;
}

bool CoinsController::BuyBlueprintInstantBuild(const std::string& id) {
    if (!_sender || !_sender(kBuyBlueprintInstantBuild, id)) {
        engine::LogWarning("[Coins] - an instant build of {} cannot be bought offline", id);
        return false;
    }
    _purchaseInProgress = true;
    return true;
}

void CoinsController::OnBlueprintBought(const std::string& id) {
    _purchaseInProgress = false;
    BlueprintBought.Raise(id);
}

void CoinsController::OnBlueprintInstantBuildBought(bool success) {
    _purchaseInProgress = false;
    if (!success) {
        engine::LogWarning("Purchase Blueprint Instant Build was failed!");
        return;
    }
    BlueprintInstantBuildBought.Raise();
}

}  // namespace vm
