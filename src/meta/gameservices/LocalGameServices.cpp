/*
 * Stands in for an online game service with state held in memory and mirrored in one JSON file.
 * Load fills the account, scores and achievements; a call that changes them updates memory first
 * and then has Save write the whole state again. Answers go through Later into a queue, and Pump
 * raises them, so a caller hears nothing until the next Pump. Requests for a screen skip that
 * queue and are raised at once. Scores and achievements are only taken while somebody is signed
 * in.
 */
#include "meta/gameservices/LocalGameServices.h"

#include "core/io/FileWrite.h"
#include "engine/base/Log.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace vm {

namespace {
// Sixteen random hexadecimal digits after the prefix, so an identifier is 22 characters long.
std::string NewPlayerId() {
    std::random_device device;
    std::uniform_int_distribution<int> digit(0, 15);
    std::string id = "local-";
    for (int i = 0; i < 16; ++i) id += "0123456789abcdef"[digit(device)];
    return id;
}
}  // namespace

LocalGameServices::LocalGameServices(std::filesystem::path file) : _file(std::move(file)) {
    Load();
}

// The same path returns early and keeps the state in memory. For another path everything is
// emptied before Load, because Load adds to the maps and leaves them alone when the file does not
// exist. Queued answers are dropped too, since they belong to the former account.
void LocalGameServices::SetFile(std::filesystem::path file) {
    if (file == _file) return;
    _file = std::move(file);
    _signedIn = false;
    _playerId.clear();
    _scores.clear();
    _achievements.clear();
    _pending.clear();
    Load();
}

void LocalGameServices::Load() {
    if (_file.empty()) return;
    std::ifstream in(_file, std::ios::binary);
    if (!in) return;  // a first start: nobody has signed in yet
    std::stringstream text;
    text << in.rdbuf();
    try {
        const nlohmann::json root = nlohmann::json::parse(text.str());
        // A missing key takes the default, but a key of the wrong type throws and sends the whole
        // file to the handler below.
        _signedIn = root.value("signedIn", false);
        _playerId = root.value("playerId", std::string());
        // An entry that is not an integer, such as 12.5, is skipped without giving up the rest.
        if (const auto scores = root.find("scores"); scores != root.end() && scores->is_object())
            for (const auto& [board, score] : scores->items())
                if (score.is_number_integer()) _scores[board] = score.get<std::int64_t>();
        if (const auto list = root.find("achievements"); list != root.end() && list->is_object())
            for (const auto& [id, record] : list->items())
                if (record.is_object())
                    _achievements[id] = {record.value("unlocked", false),
                                         record.value("steps", std::int64_t{0})};
    } catch (const std::exception& e) {
        // Kept aside, never overwritten: the records may still be read by hand.
        std::error_code ignored;
        std::filesystem::rename(_file, std::filesystem::path(_file).concat(".unreadable"), ignored);
        engine::LogError("Game services: {} cannot be read and was set aside: {}", _file.string(), e.what());
        // The exception can come halfway: a bad "steps" value is met after the sign-in state and
        // the scores were already taken. Clearing all of it avoids going on with half an account.
        _signedIn = false;
        _playerId.clear();
        _scores.clear();
        _achievements.clear();
    }
}

void LocalGameServices::Save() const {
    if (_file.empty()) return;
    nlohmann::json root;
    root["signedIn"] = _signedIn;
    root["playerId"] = _playerId;
    root["scores"] = nlohmann::json::object();
    for (const auto& [board, score] : _scores) root["scores"][board] = score;
    root["achievements"] = nlohmann::json::object();
    for (const auto& [id, record] : _achievements)
        root["achievements"][id] = {{"unlocked", record.Unlocked}, {"steps", record.Steps}};
    // A failed write is only logged. Memory keeps the change, and the next successful Save writes
    // it along with everything else.
    if (const FileWriteResult written = WriteFileAtomically(_file, root.dump(2)); !written.error.empty())
        engine::LogError("Game services: {} was not written: {}", _file.string(), written.error);
}

void LocalGameServices::Connect() {
    // Signing in on this device always succeeds; the first sign-in makes the player's account.
    if (_playerId.empty()) _playerId = NewPlayerId();
    _signedIn = true;
    Save();
    // Queue order is delivery order: listeners get the connection result before PlayerConnected.
    Later([this] { ConnectionResultReceived.Raise(true, 0); });
    Later([this] { PlayerConnected.Raise(); });
}

// The player identifier and the records stay, so the next Connect returns to the same account.
// Without a sign-in there is nothing to end and no event is queued.
void LocalGameServices::SignOut() {
    if (!_signedIn) return;
    _signedIn = false;
    Save();
    Later([this] { PlayerDisconnected.Raise(); });
}

std::string LocalGameServices::PlayerId() const {
    return _signedIn ? _playerId : std::string();
}

void LocalGameServices::LoadLeaderboards() {
    LeaderboardsLoadResult result;
    result.Success = _signedIn;
    if (_signedIn)
        result.PlayerScores = _scores;
    else
        result.Message = "nobody is signed in";
    // The result is captured by value, so it shows the scores at the time of the request, even if
    // one is submitted before Pump.
    Later([this, result] { LeaderboardsLoaded.Raise(result); });
}

void LocalGameServices::SubmitScore(const std::string& boardId, std::int64_t score) {
    if (!_signedIn) throw std::runtime_error("nobody is signed in");
    // A board keeps the player's best.
    auto [it, added] = _scores.emplace(boardId, score);
    // With 40 kept, submitting 25 leaves 40 and submitting 55 makes it 55. The answer reports
    // success in both cases.
    if (!added && score > it->second) it->second = score;
    Save();
    Later([this] { ScoreSubmitted.Raise(true); });
}

void LocalGameServices::ShowLeaderboards(const std::optional<std::string>& boardId) {
    ScreenRequested.Raise(Screen::Leaderboards, boardId);
}

void LocalGameServices::LoadAchievements() {
    const bool success = _signedIn;
    Later([this, success] { AchievementsLoaded.Raise(success, success ? "" : "nobody is signed in"); });
}

void LocalGameServices::UnlockAchievement(const std::string& achievementId) {
    if (!_signedIn) return;
    // The lookup creates a locked record with zero steps for an identifier not seen before. A
    // second unlock stops at the next line and writes nothing.
    AchievementRecord& record = _achievements[achievementId];
    if (record.Unlocked) return;
    record.Unlocked = true;
    Save();
    engine::LogInfo("Game services: achievement {} unlocked", achievementId);
}

void LocalGameServices::IncrementAchievement(const std::string& achievementId, int steps) {
    if (!_signedIn || steps <= 0) return;
    // Steps only add up here; no number of them unlocks the achievement.
    _achievements[achievementId].Steps += steps;
    Save();
}

void LocalGameServices::ShowAchievements() {
    ScreenRequested.Raise(Screen::Achievements, std::nullopt);
}

void LocalGameServices::Pump() {
    // Answers raised here may ask for more; those wait for the next frame.
    std::vector<std::function<void()>> answers;
    // After the swap a handler that calls Later appends to the emptied member, not to the vector
    // being walked, whose elements could otherwise move during the loop.
    answers.swap(_pending);
    for (auto& answer : answers) answer();
}

}  // namespace vm
