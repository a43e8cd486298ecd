#pragma once

#include "engine/base/Event.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace vm {

/// The loaded leaderboards: whether the load worked, the service's message when it did not, and the
/// signed-in player's all-time score on each board by the board's identifier.
struct LeaderboardsLoadResult {
    bool Success = false;
    std::string Message;
    std::map<std::string, std::int64_t> PlayerScores;
};

/// The game services as the game sees them: sign-in, leaderboards and achievements, and the screens
/// that show them. Every answer arrives later as one of the events, on the main thread. Main thread.
class IGameServicesPlugin {
  public:
    virtual ~IGameServicesPlugin() = default;

    /// Signs in; ConnectionResultReceived and, on success, PlayerConnected follow.
    virtual void Connect() = 0;
    /// Forgets the default account; PlayerDisconnected follows.
    virtual void SignOut() = 0;
    /// The signed-in player's identifier; empty while nobody is signed in.
    virtual std::string PlayerId() const = 0;

    /// LeaderboardsLoaded follows.
    virtual void LoadLeaderboards() = 0;
    /// Throws std::runtime_error when the score cannot be taken; otherwise ScoreSubmitted follows.
    virtual void SubmitScore(const std::string& boardId, std::int64_t score) = 0;
    /// The screen of every board, or of one.
    virtual void ShowLeaderboards(const std::optional<std::string>& boardId) = 0;

    /// AchievementsLoaded follows.
    virtual void LoadAchievements() = 0;
    virtual void UnlockAchievement(const std::string& achievementId) = 0;
    virtual void IncrementAchievement(const std::string& achievementId, int steps) = 0;
    virtual void ShowAchievements() = 0;

    /// Success, and the service's result code (0 for success).
    engine::Event<bool, int> ConnectionResultReceived;
    engine::Event<> PlayerConnected;
    engine::Event<> PlayerDisconnected;
    engine::Event<const LeaderboardsLoadResult&> LeaderboardsLoaded;
    engine::Event<bool> ScoreSubmitted;
    /// Success, and the service's message when the load failed.
    engine::Event<bool, const std::string&> AchievementsLoaded;
};

}  // namespace vm
