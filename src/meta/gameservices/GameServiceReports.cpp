// The game services' answers to the reports that the game's rules make through core.
#include "core/services/GameServices.h"

#include "meta/gameservices/AchievementsController.h"
#include "meta/gameservices/GooglePlayController.h"
#include "meta/gameservices/LeaderboardController.h"

namespace vm {

// Instance makes the controller on first use, so a report needs no set-up before it. The
// leaderboards drop the count while they are not loaded or the world was creative.
void ReportBlockBuilt() {
    GooglePlayController::Instance().LeaderboardController().UpdateBuildScore();
}

void ReportBlockDug() {
    GooglePlayController::Instance().LeaderboardController().UpdateDigScore();
}

void ReportKill() {
    GooglePlayController::Instance().LeaderboardController().UpdateKillScore();
}

// Passes the level reached, not a gain: 7 followed by 5 leaves the score at 7.
void ReportLevel(std::int64_t level) {
    GooglePlayController::Instance().LeaderboardController().UpdateExpirience(level);
}

// The 0 is the increment, which matters to incremental achievements alone.
void ReportDiamondDug() {
    GooglePlayController::Instance().AchievementsController().UnlockAchievement(AchievementId::DigDiamond, 0);
}

void ReportWoodCollected() {
    GooglePlayController::Instance().AchievementsController().UnlockAchievement(AchievementId::CollectWood,
                                                                                0);
}

}  // namespace vm
