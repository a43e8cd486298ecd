#pragma once

#include "core/config/DeviceAnalyzer.h"
#include "core/types/GameEnums.h"
#include "engine/base/Event.h"

#include <string_view>

namespace engine {
class SettingsStore;
}

namespace vm {

/// The camera's view: first person, third person, or facing the player.
enum class CamType : int { FPC = 0, TPC = 1, SC = 2 };

/// The player's options, each backed by one key of the engine's stored settings and written through
/// at once, with a change event each (the largest world size excepted). Defaults of render distance,
/// world size and performance follow the device's tier. Made by the menu registration; main thread.
class GameSettings {
  public:
    static constexpr std::string_view VOLUME = "Volume", CAM_TYPE = "CamType", SENSITIVITY = "Sensitivity",
                                      INVERSION_Y = "InversionY", LEFT_HAND = "LeftHand",
                                      AUTO_JUMP = "AutoJump", RENDER_DISTANCE = "RenderDistance",
                                      BOBBING = "Bobbing", FPSS = "Fps", FIELD_OF_VIEW = "FieldOfView",
                                      MAX_WORLD_SIZE = "MaxWorldSize", GENDER = "Gender",
                                      DIFFICULTY = "Difficulty", PERFORMANCE = "Performance";

    /// Rewrites the stored largest world size with this device's on every start.
    GameSettings(engine::SettingsStore& store, const DeviceAnalyzer& device = DeviceAnalyzer());

    /// The device rating the tier defaults came from.
    const DeviceAnalyzer& GetDeviceAnalyzer() const { return _deviceAnalyzer; }
    /// Replaces the rating; the defaults already taken from the old one stay.
    void SetDeviceAnalyzer(const DeviceAnalyzer& device) { _deviceAnalyzer = device; }

    /// 0..1. The event carries the value passed, before clamping.
    float Volume();
    void SetVolume(float value);
    /// Stored values are returned as stored; the setter clamps to 0..2.
    int CamType();
    void SetCamType(int mode);
    /// Look sensitivity, 0.1..1.
    float Sensivity();
    void SetSensivity(float value);
    bool InversionY();
    void SetInversionY(bool value);
    bool LeftHand();
    void SetLeftHand(bool value);
    bool AutoJump();
    void SetAutoJump(bool value);
    /// 1 man, 0 girl.
    int Gender();
    void SetGender(int value);
    /// Chunks along a side of the loaded square, as the settings window shows it: odd, 3..MaxWorldSize.
    int RenderDistanceUI();
    void SetRenderDistanceUI(int value);
    /// The distance in force: at most 9 in a multiplayer game.
    int RenderDistance();
    bool Bobbing();
    void SetBobbing(bool value);
    bool FPS();
    void SetFPS(bool value);
    /// Degrees, vertical. The setter takes tens of degrees (the window's slider runs 3..10).
    float FieldOfView();
    void SetFieldOfView(float tens);
    LevelDifficulty Difficulty();
    void SetDifficulty(LevelDifficulty value);
    DevicePerformance Performance();
    void SetPerformance(DevicePerformance value);
    int MaxWorldSize();
    void SetMaxWorldSize(int value);

    engine::Event<float, float> OnVolumeChange;  // previous, new
    engine::Event<int> OnCamTypeChange;
    engine::Event<float> OnSensivityChange;
    engine::Event<bool> OnInversionYChange;
    engine::Event<bool> OnLeftHandChange;
    engine::Event<bool> OnAutoJumpChange;
    engine::Event<int> OnGenderChange;
    engine::Event<int, int> OnRenderDistanceChange;  // previous, new; only on a change
    engine::Event<bool> OnBobbingChanged;
    engine::Event<bool> OnFPSChange;
    engine::Event<float> OnFieldOfViewChange;
    engine::Event<int> OnDifficultyChanged;
    engine::Event<DevicePerformance> OnPerformanceChange;

  private:
    float ReadFloat(std::string_view key, float& cache);
    int ReadInt(std::string_view key, int& cache);
    bool ReadFlag(std::string_view key, bool& cache);
    void Store(std::string_view key, int value);
    void Store(std::string_view key, float value);

    engine::SettingsStore& _store;
    DeviceAnalyzer _deviceAnalyzer;
    int _maxWorldSize = 7;
    float _volume = 1;
    int _camType = 0;
    float _sensivity = 0.5f;
    bool _inversionY = false;
    bool _leftHand = false;
    bool _autoJump = true;
    int _gender = 1;
    int _renderDistance = 3;
    bool _renderDistanceInitialized = false;
    bool _bobbing = false;
    bool _fps = false;
    float _fieldOfView = 60;
    float _minView = 30;
    float _maxView = 100;
    LevelDifficulty _difficulty = LevelDifficulty::Easy;
    bool _difficultyInited = false;
    bool _performanceInitialized = false;
    DevicePerformance _performance = DevicePerformance::Low;
};

}  // namespace vm
