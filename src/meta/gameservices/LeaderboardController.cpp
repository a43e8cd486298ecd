/*
 * Counts the player's deeds into four scores and hands them to the game services, keeping an
 * encoded copy of each in the settings. A load has to succeed before anything counts: OnLoaded
 * merges the services' scores with the kept copies and sets _initialized. From then on the Update
 * methods change memory and raise a flag per score, and UpdateChangedScores submits and stores
 * what was flagged. Encrypt and Decrypt translate between a score and its stored text and must
 * stay exact inverses.
 */
#include "meta/gameservices/LeaderboardController.h"

#include "core/services/ServiceLocator.h"
#include "engine/base/Log.h"
#include "engine/platform/SettingsStore.h"
#include "meta/gameservices/GameServicesPlugin.h"
#include "persistence/world/GameData.h"

#include <stdexcept>

namespace vm {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Three bytes become four characters. Eight bytes make groups of 3, 3 and 2, so the text has 12
// characters, of which the last is one '='.
std::string ToBase64(const std::uint8_t* bytes, std::size_t size) {
    std::string text;
    for (std::size_t i = 0; i < size; i += 3) {
        // Bytes past the end count as zero; the conditions below put '=' where no real byte
        // contributed.
        const std::uint32_t chunk = (std::uint32_t(bytes[i]) << 16) |
                                    (i + 1 < size ? std::uint32_t(bytes[i + 1]) << 8 : 0) |
                                    (i + 2 < size ? std::uint32_t(bytes[i + 2]) : 0);
        text += kAlphabet[(chunk >> 18) & 63];
        text += kAlphabet[(chunk >> 12) & 63];
        text += i + 1 < size ? kAlphabet[(chunk >> 6) & 63] : '=';
        text += i + 2 < size ? kAlphabet[chunk & 63] : '=';
    }
    return text;
}

/// Throws std::invalid_argument for a text that is no padded Base64.
std::vector<std::uint8_t> FromBase64(const std::string& text) {
    // An empty text passes this check and gives no bytes.
    if (text.size() % 4 != 0) throw std::invalid_argument("the length is not a multiple of 4");
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < text.size(); i += 4) {
        std::uint32_t chunk = 0;
        int padding = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            const char c = text[i + j];
            std::uint32_t value = 0;
            // Padding is accepted only in the last two places of the last group. It adds a zero
            // value, which keeps the real bits at their usual positions.
            if (c == '=' && i + 4 == text.size() && j >= 2) {
                ++padding;
            } else if (padding > 0) {
                // Catches a text such as "TQ=A", where a character follows the padding.
                throw std::invalid_argument("characters after the padding");
            } else if (const char* at = std::char_traits<char>::find(kAlphabet, 64, c)) {
                value = static_cast<std::uint32_t>(at - kAlphabet);
            } else {
                throw std::invalid_argument("not a Base64 character");
            }
            chunk = (chunk << 6) | value;
        }
        // Each '=' takes one byte off the group: "TWE=" holds 19, 22, 4 and a zero, which make
        // 0x4D6100, and only 0x4D and 0x61 are kept.
        bytes.push_back(static_cast<std::uint8_t>(chunk >> 16));
        if (padding < 2) bytes.push_back(static_cast<std::uint8_t>(chunk >> 8));
        if (padding < 1) bytes.push_back(static_cast<std::uint8_t>(chunk));
    }
    return bytes;
}

// The settings key of a board's kept score; null for a value outside the enum, which UpdateScore
// logs.
const char* KeyOf(LeaderboardId id) {
    switch (id) {
        case LeaderboardId::TopDigger:
            return LeaderboardController::DIG_SCORE;
        case LeaderboardId::TopBuilder:
            return LeaderboardController::BUILD_SCORE;
        case LeaderboardId::TopHunter:
            return LeaderboardController::KILL_SCORE;
        case LeaderboardId::TopExperience:
            return LeaderboardController::EXPERIENCE_SCORE;
    }
    return nullptr;
}
}  // namespace

// Without a service locator the answer is false, so counting is then not held back by this rule.
bool CurrentWorldWasCreative() {
    IServiceLocator* services = ServiceLocator::Instance();
    return services && services->GameData().WorldData.WasCreative;
}

LeaderboardController::LeaderboardController(IGameServicesPlugin& services, engine::SettingsStore* settings,
                                             std::function<bool()> wasCreative)
    : _services(services),
      _settings(settings),
      _wasCreative(wasCreative ? std::move(wasCreative) : std::function<bool()>(CurrentWorldWasCreative)),
      _leaderboards{
          {{LeaderboardId::TopDigger, "board_top_digger", "vellmark.board.top_digger"},
           {LeaderboardId::TopBuilder, "board_top_builder", "vellmark.board.top_builder"},
           {LeaderboardId::TopHunter, "board_top_hunter", "vellmark.board.top_hunter"},
           {LeaderboardId::TopExperience, "board_top_experience", "vellmark.board.top_experience"}}} {}

LeaderboardController::~LeaderboardController() = default;

// XOR with the same key undoes itself, which is how Decrypt gets the score back.
std::string LeaderboardController::Encrypt(std::int64_t score) {
    const std::uint64_t mixed = static_cast<std::uint64_t>(score) ^ ENCRYPTION_KEY;
    std::uint8_t bytes[8];
    // Low byte first by shifting, so the text does not depend on the machine's byte order: 0x0102
    // gives 02, 01 and six zeros.
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<std::uint8_t>(mixed >> (8 * i));
    std::string text = ToBase64(bytes, 8);
    // Leaves 11 characters of the 12. Decrypt puts exactly one '=' back, so the two have to change
    // together.
    std::erase(text, '=');
    return text;
}

std::int64_t LeaderboardController::Decrypt(const std::string& text) {
    // An empty text is a score of 0 and logs nothing, unlike a damaged one, which also gives 0 but
    // leaves an error in the log.
    if (text.empty()) return 0;
    try {
        const std::vector<std::uint8_t> bytes = FromBase64(text + "=");
        // A shortened text can still be valid Base64: 7 characters and the added '=' decode to 5
        // bytes, too few for a score.
        if (bytes.size() < 8) throw std::invalid_argument("fewer than eight bytes");
        std::uint64_t mixed = 0;
        for (int i = 0; i < 8; ++i) mixed |= std::uint64_t(bytes[static_cast<std::size_t>(i)]) << (8 * i);
        return static_cast<std::int64_t>(mixed ^ ENCRYPTION_KEY);
    } catch (const std::exception& e) {
        engine::LogError("Can not load (s) data - {0}", e.what());
        return 0;
    }
}

std::int64_t LeaderboardController::Stored(const char* key) const {
    return _settings ? Decrypt(_settings->GetString(key)) : 0;
}

void LeaderboardController::Init() {
    // Stays false until a load succeeds, so a failed load is tried again at the next connection.
    if (_initialized) return;
    _loaded = _services.LeaderboardsLoaded.Subscribe(
        [this](const LeaderboardsLoadResult& result) { OnLoaded(result); });
    _services.LoadLeaderboards();
}

void LeaderboardController::OnLoaded(const LeaderboardsLoadResult& result) {
    _loaded.Disconnect();
    if (result.Success) {
        for (const Leaderboard& board : _leaderboards) {
            const auto reported = result.PlayerScores.find(board.AndroidId);
            const std::int64_t services = reported != result.PlayerScores.end() ? reported->second : 0;
            // The larger value wins, so a submission that never arrived is not lost: 40 at the
            // services and 55 kept gives 55. A board missing from the result counts as 0.
            const std::int64_t best = std::max(services, Stored(KeyOf(board.LeaderboardId)));
            switch (board.LeaderboardId) {
                case LeaderboardId::TopDigger:
                    _digScore = best;
                    break;
                case LeaderboardId::TopBuilder:
                    _buildScore = best;
                    break;
                case LeaderboardId::TopHunter:
                    _killScore = best;
                    break;
                case LeaderboardId::TopExperience:
                    _experienceScore = best;
                    break;
            }
        }
    } else {
        engine::LogError("Leader-Boards Loaded error: {}", result.Message);
    }
    // Set after the scores are in place, since counting starts from them; a count made earlier
    // would be overwritten by the load.
    _initialized = result.Success;
}

void LeaderboardController::Reset() {
    // Stops counting and submitting, but Score() goes on giving the last values until the next
    // load replaces them.
    _initialized = false;
}

bool LeaderboardController::Counting() const {
    return _initialized && !_wasCreative();
}

// Changes memory only; the services and the settings learn of it at the next UpdateChangedScores.
void LeaderboardController::UpdateDigScore() {
    if (!Counting()) return;
    ++_digScore;
    _digScoreChanged = true;
}

void LeaderboardController::UpdateBuildScore() {
    if (!Counting()) return;
    ++_buildScore;
    _buildScoreChanged = true;
}

void LeaderboardController::UpdateKillScore() {
    if (!Counting()) return;
    ++_killScore;
    _killScoreChanged = true;
}

void LeaderboardController::UpdateExpirience(std::int64_t exp) {
    // Takes a total, not a gain, and keeps the highest: with 12 reached, 9 or another 12 changes
    // nothing and raises no flag.
    if (!Counting() || exp <= _experienceScore) return;
    _experienceScore = exp;
    _experienceScoreChanged = true;
}

void LeaderboardController::UpdateChangedScores() {
    if (!_initialized) return;
    bool any = false;
    // Each entry pairs a copy of the score with a pointer to its flag, so the loop can clear the
    // member itself.
    const std::pair<LeaderboardId, std::pair<std::int64_t, bool*>> scores[] = {
        {LeaderboardId::TopDigger, {_digScore, &_digScoreChanged}},
        {LeaderboardId::TopBuilder, {_buildScore, &_buildScoreChanged}},
        {LeaderboardId::TopHunter, {_killScore, &_killScoreChanged}},
        {LeaderboardId::TopExperience, {_experienceScore, &_experienceScoreChanged}},
    };
    for (const auto& [id, score] : scores) {
        if (!*score.second) continue;
        any = true;
        // The flag is cleared afterwards even if the services refused the score, because
        // UpdateScore has then still put a copy in the settings.
        UpdateScore(id, score.first);
        *score.second = false;
    }
    // One flush after the loop saves all the changed scores together.
    if (any && _settings) _settings->Flush();
}

void LeaderboardController::UpdateScore(LeaderboardId leaderboardId, std::int64_t score) {
    const Leaderboard* board = _initialized ? Find(leaderboardId) : nullptr;
    if (!board) return;
    // Subscribed before the submission so that its answer is heard; the listener does nothing but
    // remove itself.
    _submitted = _services.ScoreSubmitted.Subscribe([this](bool) { _submitted.Disconnect(); });
    try {
        _services.SubmitScore(board->AndroidId, score);
    } catch (const std::exception&) {
        // The kept copy below is written all the same; the next load takes the larger value.
    }
    const char* key = KeyOf(leaderboardId);
    if (!key) {
        engine::LogError("Unknown leaderboardId - {0}", static_cast<std::int32_t>(leaderboardId));
        return;
    }
    // Sets the value without flushing; UpdateChangedScores does that for the whole batch.
    if (_settings) _settings->SetString(key, Encrypt(score));
}

void LeaderboardController::Show() {
    _services.ShowLeaderboards(std::nullopt);
}

void LeaderboardController::Show(LeaderboardId leaderboardId) {
    // An id without a board opens nothing, while the overload without an id asks for the screen of
    // all boards.
    if (const Leaderboard* board = Find(leaderboardId)) _services.ShowLeaderboards(board->AndroidId);
}

// The pointer leads into this controller's own array, so it is valid for as long as the controller
// lives.
const Leaderboard* LeaderboardController::Find(LeaderboardId leaderboardId) const {
    for (const Leaderboard& board : _leaderboards)
        if (board.LeaderboardId == leaderboardId) return &board;
    return nullptr;
}

std::int64_t LeaderboardController::Score(LeaderboardId leaderboardId) const {
    switch (leaderboardId) {
        case LeaderboardId::TopDigger:
            return _digScore;
        case LeaderboardId::TopBuilder:
            return _buildScore;
        case LeaderboardId::TopHunter:
            return _killScore;
        case LeaderboardId::TopExperience:
            return _experienceScore;
    }
    return 0;
}

// True from a counted change until UpdateChangedScores has handed that score over.
bool LeaderboardController::Changed(LeaderboardId leaderboardId) const {
    switch (leaderboardId) {
        case LeaderboardId::TopDigger:
            return _digScoreChanged;
        case LeaderboardId::TopBuilder:
            return _buildScoreChanged;
        case LeaderboardId::TopHunter:
            return _killScoreChanged;
        case LeaderboardId::TopExperience:
            return _experienceScoreChanged;
    }
    return false;
}

}  // namespace vm
