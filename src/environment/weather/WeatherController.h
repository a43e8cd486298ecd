#pragma once

#include "core/Enum.h"
#include "core/math/Vector3i.h"
#include "core/records/WorldData.h"
#include "core/types/GameEnums.h"
#include "engine/base/Event.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace vm {

class RandomManager;
class StageEvents;
class World;

/// What a lightning strike aims at.
#define VM_LIGHTNING_TYPES(X) \
    X(None, 0)                \
    X(Random, 1)              \
    X(LinkToPlayer, 2)        \
    X(LinkToChunk, 3)         \
    X(LinkToBlock, 4)         \
    X(HitEntity, 5)
VM_ENUM(LightningType, std::int32_t, VM_LIGHTNING_TYPES)

/// Who decides the weather on this device: single player and the host run the schedule; a joined
/// client only shows what its host announces.
enum class WeatherRole { SinglePlayer, Host, Client };

/// The rain's watch over burning cells: rain puts out the fires it can reach. Owned by the weather
/// controller, which starts and stops it with the schedule and hands it the fires it is told of.
class IFireExtinguisher {
  public:
    virtual ~IFireExtinguisher() = default;
    virtual void Init() = 0;
    virtual void UnInit() = 0;
    virtual void AddFireToProcess(const Vector3i& worldPos) = 0;
    virtual void RemoveFireFromProcess(const Vector3i& worldPos) = 0;
    virtual void DeserializeFireToProcess(const Vector3i& worldPos) = 0;
};

/// When it rains (or snows) in the world being played. Between weathers it waits 6000 to 31999 ticks,
/// and a weather lasts 2000 to 3999; the window is kept in the world header's weather record, so a
/// reload resumes it. While weather is on, lightning strikes a random loaded column every 200 ticks.
/// Automatic weather only says that there is weather: each player's view chooses rain or snow from the
/// climate. A creative player may force rain or snow (a second press of the same kind ends it) and call
/// lightning. Weather exists only on a device of High performance; elsewhere this stays idle.
///
/// A skipped window (sleeping jumps the tick past it) draws a new one rather than ending weather for
/// good. Main thread only.
class WeatherController {
  public:
    /// What the controller needs of the game around it; the functions may be empty.
    struct Context {
        World* world = nullptr;
        StageEvents* stage = nullptr;
        RandomManager* random = nullptr;
        /// The world header's record, written when a window is drawn; may be null (nothing is kept).
        WorldData* header = nullptr;
        WeatherRole role = WeatherRole::SinglePlayer;
        /// Whether this device's stored performance setting is High, read when the world is built.
        std::function<bool()> highPerformance;
        /// Whether the world being played is a creative one.
        std::function<bool()> creative;
        /// The host tells every player that weather started (true) or ended (false).
        std::function<void(bool)> sendEnableWeather;
        /// The host tells every player of a strike.
        std::function<void(LightningType, const Vector3i&)> sendShowLighting;
        /// A joined client asks its host whether weather is on.
        std::function<void()> sendWeatherStatus;
    };

    static constexpr std::int64_t kMinTicks = 6000, kMaxTicks = 32000;
    static constexpr std::int64_t kMinWeatherDuration = 2000, kMaxWeatherDuration = 4000;
    static constexpr std::int64_t kLightningFrequency = 200;
    static constexpr int UPPER_COLLIDER_HEIGHT = 20;

    /// Follows the world's first build and, from then on, the tick.
    explicit WeatherController(Context context);
    ~WeatherController();
    WeatherController(const WeatherController&) = delete;
    WeatherController& operator=(const WeatherController&) = delete;

    vm::WeatherType WeatherType() const { return _weatherData.WeatherType; }
    const vm::WeatherData& Data() const { return _weatherData; }
    vm::WeatherType CreativeWeatherType() const { return _creativeWeatherType; }
    bool IsWeatherAllowed() const { return _isWeather; }
    bool IsStarted() const { return _inited; }

    engine::Event<vm::WeatherType> OnWeatherStart;
    engine::Event<vm::WeatherType> OnWeatherEnd;
    engine::Event<LightningType, const Vector3i&> OnLightning;

    /// The creative weather buttons: Lightning, Rain or Snow.
    void SetCreativeWeather(vm::WeatherType type);
    /// The host's announcements, on a joined client.
    void EnableWeather(bool enable);
    void ShowLighting(LightningType type, const Vector3i& cell);
    /// A joined player asks: whether weather is on here.
    bool AnswerWeatherStatus() const { return _weatherData.WeatherType != vm::WeatherType::WaitForEvent; }
    void DisableWether();

    /// Beds allow sleeping by day only while rain is forced.
    bool CanSleep() const { return _weatherData.WeatherType == vm::WeatherType::Rain; }
    /// Whether rain reaches the cell: rain or automatic weather, and nothing solid in the 20 cells above
    /// it. The empty space over the top of the world shelters nothing.
    bool IsBlockUnderRain(const Vector3i& worldPos) const;
    /// The first solid cell within 20 above the cell, in its column; none in a column not loaded.
    bool CheckRoof(const Vector3i& worldPos) const;

    // The fire hand-off: positions of burning cells for the rain to put out.
    void SetFireExtinguisher(std::unique_ptr<IFireExtinguisher> extinguisher);
    IFireExtinguisher* FireExtinguisher() const { return _fireExtinguish.get(); }
    void AddFireToProcess(const Vector3i& worldPos);
    void RemoveFireToProcess(const Vector3i& worldPos);
    void DeserializeFireToProcess(const Vector3i& worldPos);

    /// The world finished building around the player for the first time.
    void OnStartWorldBuilded();
    /// The tick handler; public so that a test can drive the schedule tick by tick.
    void OnTick(std::int64_t tick);
    /// The game services are going: weather ends, the extinguisher stops.
    void ResetWeather();

  private:
    void StartSchedule();
    void DrawWindow(std::int64_t from);
    void WriteHeader();
    void StartWeather();
    void EndWeather();
    std::int64_t Now() const;

    Context _context;
    vm::WeatherData _weatherData;
    vm::WeatherType _creativeWeatherType = vm::WeatherType::Automatic;
    // The gap before the next weather and a weather's length, in ticks (the upper bound excluded),
    // and the ticks between strikes while weather is on.
    std::int64_t _minTicks = kMinTicks, _maxTicks = kMaxTicks;
    std::int64_t _minWeatherDuration = kMinWeatherDuration, _maxWeatherDuration = kMaxWeatherDuration;
    std::int64_t _lighingFrequency = kLightningFrequency;
    std::int64_t _currentTick = 0;
    bool _isWeather = false;
    bool _inited = false;
    std::unique_ptr<IFireExtinguisher> _fireExtinguish;
    engine::Connection _worldBuilt;
    engine::Connection _tick;
};

}  // namespace vm
