#pragma once

#include "core/Enum.h"
#include "engine/base/Event.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace engine {
class SettingsStore;
}

namespace vm {

class IGameServicesPlugin;
struct LeaderboardsLoadResult;

#define VM_LEADERBOARD_IDS(X) \
    X(TopDigger, 0)           \
    X(TopBuilder, 1)          \
    X(TopHunter, 2)           \
    X(TopExperience, 3)
VM_ENUM(LeaderboardId, std::int32_t, VM_LEADERBOARD_IDS)

/// One board and its identifiers at the two kinds of game service.
struct Leaderboard {
    vm::LeaderboardId LeaderboardId;
    std::string AndroidId;
    std::string AppleId;
};

/// The player's four personal scores: blocks dug, blocks placed, creatures killed and the highest
/// level reached. They count in worlds that were never creative, once the boards have been loaded
/// for the signed-in player, and the changed ones are submitted about once a minute, after each save
/// and when the connection comes or goes. Each submitted score is also kept, scrambled, in the stored
/// settings; when the boards load, the larger of the kept and the services' value wins. Owned by the
/// game-services controller; main thread only.
class LeaderboardController {
  public:
    static constexpr const char* DIG_SCORE = "DLS";
    static constexpr const char* BUILD_SCORE = "BLS";
    static constexpr const char* KILL_SCORE = "KLS";
    static constexpr const char* EXPERIENCE_SCORE = "ELS";

    /// `wasCreative` tells whether the world being played was ever creative; none reads the current
    /// world of the registry.
    LeaderboardController(IGameServicesPlugin& services, engine::SettingsStore* settings,
                          std::function<bool()> wasCreative = {});
    ~LeaderboardController();
    LeaderboardController(const LeaderboardController&) = delete;
    LeaderboardController& operator=(const LeaderboardController&) = delete;

    /// Loads the boards once per connection.
    void Init();
    /// Disconnected: nothing counts until the next load. Scores and change flags stay.
    void Reset();
    /// Another store for the kept scores (a new data folder).
    void SetSettings(engine::SettingsStore* settings) { _settings = settings; }

    void UpdateDigScore();
    void UpdateBuildScore();
    void UpdateKillScore();
    /// The player reached this level; kept when it is higher than the best so far.
    void UpdateExpirience(std::int64_t exp);
    /// Submits each changed score, in board order, and saves the settings when one was.
    void UpdateChangedScores();
    /// Submits one score and keeps it under its board's key (not saved by itself).
    void UpdateScore(vm::LeaderboardId leaderboardId, std::int64_t score);
    /// The services' screen of every board, or of one.
    void Show();
    void Show(vm::LeaderboardId leaderboardId);

    bool Initialized() const { return _initialized; }
    std::int64_t Score(vm::LeaderboardId leaderboardId) const;
    bool Changed(vm::LeaderboardId leaderboardId) const;
    const std::array<Leaderboard, 4>& Leaderboards() const { return _leaderboards; }
    /// The board with this id; none for a value that names no board.
    const Leaderboard* Find(vm::LeaderboardId leaderboardId) const;

    /// The stored form: the score mixed with a fixed key, its eight bytes (least significant first)
    /// in Base64 without padding, 11 characters.
    static std::string Encrypt(std::int64_t score);
    /// 0 for an empty text; a text that does not decode is logged and reads as 0.
    static std::int64_t Decrypt(const std::string& text);

  private:
    static constexpr std::uint64_t ENCRYPTION_KEY = 0x6A3C91E5D20B47F8ULL;

    bool Counting() const;
    void OnLoaded(const LeaderboardsLoadResult& result);
    std::int64_t Stored(const char* key) const;

    IGameServicesPlugin& _services;
    engine::SettingsStore* _settings;
    std::function<bool()> _wasCreative;
    std::array<Leaderboard, 4> _leaderboards;
    std::int64_t _digScore = 0, _buildScore = 0, _killScore = 0, _experienceScore = 0;
    bool _digScoreChanged = false, _buildScoreChanged = false, _killScoreChanged = false,
         _experienceScoreChanged = false;
    bool _initialized = false;
    engine::Connection _loaded;
    engine::Connection _submitted;
};

/// Whether the world of the registry's current game was ever creative; false without a registry.
bool CurrentWorldWasCreative();

}  // namespace vm
