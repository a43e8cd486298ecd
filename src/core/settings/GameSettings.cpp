/*
 * Keeps the player's options in members backed by a key-value store. Plain getters ask the store
 * on each call and fall back to the member or a fixed default; render distance, difficulty and
 * performance are read once and then served from the member. Setters write through to the store,
 * and most raise their event afterwards, so a listener that reads the option back gets the new
 * value. The largest world size also caps the render distance.
 */
#include "core/settings/GameSettings.h"

#include "core/services/Analytics.h"
#include "core/services/NetworkRole.h"
#include "engine/base/Log.h"
#include "engine/platform/SettingsStore.h"

#include <algorithm>

namespace vm {
namespace {

struct TierDefaults {
    int renderDistance;
    int maxWorldSize;
};
// Indexed by the tier's number, so the rows must stay in this order. A Low device starts at
// distance 3 and may go up to 7.
constexpr TierDefaults kTierDefaults[] = {{3, 7}, {5, 9}, {7, 13}};  // Low, Medium, High

}  // namespace

GameSettings::GameSettings(engine::SettingsStore& store, const DeviceAnalyzer& device)
    : _store(store), _deviceAnalyzer(device) {
    const auto& defaults = kTierDefaults[static_cast<int>(device.TotalPerformance())];
    _renderDistance = defaults.renderDistance;
    // Unlike the render distance above, which stays a member default and gives way to a stored
    // choice, this value is written to the store at once.
    SetMaxWorldSize(defaults.maxWorldSize);
}

void GameSettings::Store(std::string_view key, int value) {
    _store.SetInt(key, value);
    // A failed flush is only logged; the calling setter carries on with its new value.
    if (!_store.Flush()) engine::LogWarning("settings: could not save {}", key);
}

void GameSettings::Store(std::string_view key, float value) {
    _store.SetFloat(key, value);
    if (!_store.Flush()) engine::LogWarning("settings: could not save {}", key);
}

float GameSettings::ReadFloat(std::string_view key, float& cache) {
    // The member serves both as the answer for a missing key and as the store's own fallback; a
    // stored value replaces it.
    if (_store.HasKey(key)) cache = _store.GetFloat(key, cache);
    return cache;
}

int GameSettings::ReadInt(std::string_view key, int& cache) {
    if (_store.HasKey(key)) cache = _store.GetInt(key, cache);
    return cache;
}

// A flag reads true only when the stored number is exactly 1.
bool GameSettings::ReadFlag(std::string_view key, bool& cache) {
    // The cached flag is passed as 1 or 0 so that the fallback passes through the same comparison
    // unchanged.
    if (_store.HasKey(key)) cache = _store.GetInt(key, cache ? 1 : 0) == 1;
    return cache;
}

float GameSettings::Volume() {
    return ReadFloat(VOLUME, _volume);
}

void GameSettings::SetVolume(float value) {
    // Raised before the new value is kept, so a listener must use the event's arguments: Volume()
    // still answers the old value here. Passing 1.4 sends 1.4 to listeners and stores 1.
    OnVolumeChange.Raise(_volume, value);
    _volume = std::clamp(value, 0.0f, 1.0f);
    Store(VOLUME, _volume);
}

int GameSettings::CamType() {
    return ReadInt(CAM_TYPE, _camType);
}

void GameSettings::SetCamType(int mode) {
    _camType = std::clamp(mode, 0, 2);
    Store(CAM_TYPE, _camType);
    OnCamTypeChange.Raise(_camType);
}

float GameSettings::Sensivity() {
    return ReadFloat(SENSITIVITY, _sensivity);
}

void GameSettings::SetSensivity(float value) {
    _sensivity = std::clamp(value, 0.1f, 1.0f);
    Store(SENSITIVITY, _sensivity);
    OnSensivityChange.Raise(_sensivity);
}

bool GameSettings::InversionY() {
    return ReadFlag(INVERSION_Y, _inversionY);
}

void GameSettings::SetInversionY(bool value) {
    _inversionY = value;
    Store(INVERSION_Y, value ? 1 : 0);
    OnInversionYChange.Raise(value);
}

bool GameSettings::LeftHand() {
    return ReadFlag(LEFT_HAND, _leftHand);
}

void GameSettings::SetLeftHand(bool value) {
    _leftHand = value;
    Store(LEFT_HAND, value ? 1 : 0);
    OnLeftHandChange.Raise(value);
}

bool GameSettings::AutoJump() {
    return ReadFlag(AUTO_JUMP, _autoJump);
}

void GameSettings::SetAutoJump(bool value) {
    _autoJump = value;
    Store(AUTO_JUMP, value ? 1 : 0);
    OnAutoJumpChange.Raise(value);
}

int GameSettings::Gender() {
    return ReadInt(GENDER, _gender);
}

void GameSettings::SetGender(int value) {
    _gender = value;
    Store(GENDER, value);
    OnGenderChange.Raise(value);
}

int GameSettings::RenderDistanceUI() {
    // The store is asked only once; from then on the member is the truth, which is why the setter
    // marks it as initialized too. A stored distance is not brought into range here.
    if (!_renderDistanceInitialized) {
        if (_store.HasKey(RENDER_DISTANCE)) _renderDistance = _store.GetInt(RENDER_DISTANCE, _renderDistance);
        _renderDistanceInitialized = true;
    }
    return _renderDistance;
}

void GameSettings::SetRenderDistanceUI(int value) {
    // Even values move up before the range applies: with a maximum of 7, 4 becomes 5, while 8
    // becomes 9 and then 7. The maximum must be at least 3, since std::clamp needs ordered bounds.
    if (value % 2 == 0) ++value;
    value = std::clamp(value, 3, MaxWorldSize());
    // Taken before the member changes, and through the multiplayer limit, so the event tells of
    // the distance in force. In multiplayer a step from 11 to 13 reads 9 both times and raises
    // nothing, yet 13 is stored.
    const int previous = RenderDistance();
    _renderDistance = value;
    _renderDistanceInitialized = true;
    const int current = RenderDistance();
    if (current != previous) OnRenderDistanceChange.Raise(previous, current);
    Store(RENDER_DISTANCE, _renderDistance);
}

int GameSettings::RenderDistance() {
    const int distance = RenderDistanceUI();
    return NetworkRole().IsMultiplayer() ? std::clamp(distance, 0, 9) : distance;
}

bool GameSettings::Bobbing() {
    // With no stored key this answers true whatever the member holds; the frame rate flag below
    // defaults to false in the same way.
    _bobbing = _store.GetInt(BOBBING, 1) == 1;
    return _bobbing;
}

void GameSettings::SetBobbing(bool value) {
    _bobbing = value;
    Store(BOBBING, value ? 1 : 0);
    OnBobbingChanged.Raise(value);
}

bool GameSettings::FPS() {
    _fps = _store.GetInt(FPSS, 0) == 1;
    return _fps;
}

void GameSettings::SetFPS(bool value) {
    _fps = value;
    Store(FPSS, value ? 1 : 0);
    OnFPSChange.Raise(value);
}

float GameSettings::FieldOfView() {
    return ReadFloat(FIELD_OF_VIEW, _fieldOfView);
}

void GameSettings::SetFieldOfView(float tens) {
    // 6 becomes 60 degrees; 2 becomes 20 and is raised to 30.
    _fieldOfView = std::clamp(tens * 10.0f, _minView, _maxView);
    Store(FIELD_OF_VIEW, _fieldOfView);
    OnFieldOfViewChange.Raise(_fieldOfView);
}

LevelDifficulty GameSettings::Difficulty() {
    if (!_difficultyInited) {
        if (_store.HasKey(DIFFICULTY)) {
            _difficulty =
                static_cast<LevelDifficulty>(_store.GetInt(DIFFICULTY, static_cast<int>(_difficulty)));
        }
        _difficultyInited = true;
    }
    return _difficulty;
}

void GameSettings::SetDifficulty(LevelDifficulty value) {
    _difficulty = value;
    _difficultyInited = true;
    Store(DIFFICULTY, static_cast<int>(value));
    // Reported on each call, also when the difficulty stays the same.
    ReportDifficultyChosen(static_cast<int>(value));
    OnDifficultyChanged.Raise(static_cast<int>(value));
}

DevicePerformance GameSettings::Performance() {
    if (!_performanceInitialized) {
        // The device's rating is used but not stored, so a later start can rate the device anew.
        // Once read it is fixed for this object: replacing the analyzer afterwards no longer
        // changes the answer.
        _performance = _store.HasKey(PERFORMANCE)
                           ? static_cast<DevicePerformance>(_store.GetInt(PERFORMANCE, 0))
                           : _deviceAnalyzer.TotalPerformance();
        _performanceInitialized = true;
    }
    return _performance;
}

void GameSettings::SetPerformance(DevicePerformance value) {
    _performance = value;
    _performanceInitialized = true;
    Store(PERFORMANCE, static_cast<int>(value));
    OnPerformanceChange.Raise(value);
}

int GameSettings::MaxWorldSize() {
    return ReadInt(MAX_WORLD_SIZE, _maxWorldSize);
}

void GameSettings::SetMaxWorldSize(int value) {
    // No range check and no event. Lowering the maximum leaves the current render distance alone
    // until that is next set.
    _maxWorldSize = value;
    Store(MAX_WORLD_SIZE, value);
}

}  // namespace vm
