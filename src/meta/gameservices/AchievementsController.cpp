/*
 * Asks the game services to unlock achievements and holds the table that maps each id to its
 * service identifiers. Init starts a load, and the answer to it opens the gate that
 * UnlockAchievement checks first; Reset shuts the gate, so that a later connection loads anew. An
 * unlock asked for while the gate is shut is dropped, not queued.
 */
#include "meta/gameservices/AchievementsController.h"

#include "engine/base/Log.h"
#include "meta/gameservices/GameServicesPlugin.h"
#include "meta/gameservices/LeaderboardController.h"

namespace vm {

// Goes by the kind of tool and not its material: a stone axe and an iron axe both give CreateAxe.
// Any item outside these groups gives an empty result.
std::optional<AchievementId> AchievementForCrafting(ItemId output) {
    switch (output) {
        case ItemId::Crafting_Table:
            return AchievementId::CreateCraftTable;
        case ItemId::Wooden_Axe:
        case ItemId::Stone_Axe:
        case ItemId::Iron_Axe:
        case ItemId::Golden_Axe:
        case ItemId::Diamon_Axe:
            return AchievementId::CreateAxe;
        case ItemId::Wooden_Pickaxe:
        case ItemId::Stone_Pickaxe:
        case ItemId::Iron_Pickaxe:
        case ItemId::Golden_Pickaxe:
        case ItemId::Diamon_Pickaxe:
            return AchievementId::CreatePickaxe;
        default:
            return std::nullopt;
    }
}

// GameServicesWindow pairs its pictures with these rows by position, so a reordered or added row
// needs the same change there.
AchievementsController::AchievementsController(IGameServicesPlugin& services,
                                               std::function<bool()> wasCreative)
    : _services(services),
      _wasCreative(wasCreative ? std::move(wasCreative) : std::function<bool()>(CurrentWorldWasCreative)),
      _achievements{
          {{AchievementId::CollectWood, "achievement_collect_wood", "vellmark.achievement.collect_wood"},
           {AchievementId::CreateCraftTable, "achievement_craft_table", "vellmark.achievement.craft_table"},
           {AchievementId::CreateAxe, "achievement_axe", "vellmark.achievement.axe"},
           {AchievementId::CreatePickaxe, "achievement_pickaxe", "vellmark.achievement.pickaxe"},
           {AchievementId::DigDiamond, "achievement_dig_diamond", "vellmark.achievement.dig_diamond"}}} {}

// The flag turns true in the answer and not here, so after a failed load the next Init tries
// again.
void AchievementsController::Init() {
    if (_initialized) return;
    // Subscribed before the load is asked for, so that the answer finds a listener; the listener
    // then removes itself and hears one answer per load.
    _loaded = _services.AchievementsLoaded.Subscribe([this](bool success, const std::string& message) {
        _loaded.Disconnect();
        if (!success) engine::LogError("Achievements Loaded error: {}", message);
        _initialized = success;
    });
    _services.LoadAchievements();
}

void AchievementsController::UnlockAchievement(AchievementId achievementId, int increment) {
    if (!_initialized || _wasCreative()) return;
    const Achievement* achievement = nullptr;
    for (const Achievement& candidate : _achievements)
        if (candidate.AchievementId == achievementId) achievement = &candidate;
    if (!achievement) {
        engine::LogError("AchievementsController.UnlockAchievement(): achievement == null");
        return;
    }
    if (achievement->Incremental)
        _services.IncrementAchievement(achievement->AndroidId, increment);
    else
        _services.UnlockAchievement(achievement->AndroidId);
}

void AchievementsController::Show() {
    _services.ShowAchievements();
}

}  // namespace vm
