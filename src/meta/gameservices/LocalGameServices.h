#pragma once

#include "meta/gameservices/GameServicesPlugin.h"

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vm {

/// The game services of this build: the player signs in on this device, and the best score of each
/// board and the unlocked achievements are kept in one file in the data folder (written whole at
/// every change). Nothing leaves the machine. Answers are held until the next Pump, as a service's
/// answers come a frame or more after the request. The screens are windows of the game: showing one
/// raises ScreenRequested for the menu to open it. Main thread.
class LocalGameServices final : public IGameServicesPlugin {
  public:
    static constexpr const char* kFileName = "game_services.json";

    enum class Screen { Leaderboards, Achievements };

    struct AchievementRecord {
        bool Unlocked = false;
        std::int64_t Steps = 0;
    };

    /// An empty path keeps everything in memory.
    explicit LocalGameServices(std::filesystem::path file = {});

    /// Reads the account and its records from another file (a new data folder); the sign-in state
    /// returns to that file's.
    void SetFile(std::filesystem::path file);
    const std::filesystem::path& File() const { return _file; }

    void Connect() override;
    void SignOut() override;
    std::string PlayerId() const override;
    void LoadLeaderboards() override;
    void SubmitScore(const std::string& boardId, std::int64_t score) override;
    void ShowLeaderboards(const std::optional<std::string>& boardId) override;
    void LoadAchievements() override;
    void UnlockAchievement(const std::string& achievementId) override;
    void IncrementAchievement(const std::string& achievementId, int steps) override;
    void ShowAchievements() override;

    /// Delivers the answers given since the last call, in the order of their requests. Once a frame.
    void Pump();

    bool SignedIn() const { return _signedIn; }
    /// The best score taken on each board, by board identifier.
    const std::map<std::string, std::int64_t>& Scores() const { return _scores; }
    const std::map<std::string, AchievementRecord>& Achievements() const { return _achievements; }

    /// A screen to open: the leaderboards (with the board asked for, if any) or the achievements.
    engine::Event<Screen, const std::optional<std::string>&> ScreenRequested;

  private:
    void Load();
    void Save() const;
    void Later(std::function<void()> answer) { _pending.push_back(std::move(answer)); }

    std::filesystem::path _file;
    bool _signedIn = false;
    std::string _playerId;
    std::map<std::string, std::int64_t> _scores;
    std::map<std::string, AchievementRecord> _achievements;
    std::vector<std::function<void()>> _pending;
};

}  // namespace vm
