/*
 * Keeps the weather as a small state machine in `_weatherData`: `WaitForEvent` means clear, any
 * other type means weather is on. The world-built event decides whether weather runs here at all.
 * A client then only asks its host, while the other roles take a saved window or draw one and
 * follow the stage's tick. From there `OnTick` opens and closes windows, and `StartWeather` and
 * `EndWeather` raise the events and, on a host, pass the news on. `_creativeWeatherType` is a
 * second state over the first: the schedule may start or end weather only while it is `Automatic`.
 */
#include "environment/weather/WeatherController.h"

#include "blocks/Block.h"
#include "core/RandomManager.h"
#include "core/stage/StageEvents.h"
#include "world/Chunk.h"
#include "world/World.h"

namespace vm {

WeatherController::WeatherController(Context context) : _context(std::move(context)) {
    if (_context.world) {
        _worldBuilt = _context.world->AddStartWorldBuilded([this] { OnStartWorldBuilded(); });
    }
}

// Both subscriptions capture `this`, so they are cut before the members go. The extinguisher is
// stopped here only if `ResetWeather` has not already done it, since that clears `_inited`.
WeatherController::~WeatherController() {
    _worldBuilt.Disconnect();
    _tick.Disconnect();
    if (_fireExtinguish && _inited) _fireExtinguish->UnInit();
}

// Without a stage, time is the last tick `OnTick` handled, 0 before the first.
std::int64_t WeatherController::Now() const {
    return _context.stage ? _context.stage->Time() : _currentTick;
}

void WeatherController::OnStartWorldBuilded() {
    _isWeather = _context.highPerformance && _context.highPerformance();
    if (!_isWeather) return;
    // A client draws no window and never subscribes to the tick.
    if (_context.role == WeatherRole::Client) {
        _weatherData.WeatherType = vm::WeatherType::WaitForEvent;
        _inited = true;
        if (_context.sendWeatherStatus) _context.sendWeatherStatus();
        return;
    }
    StartSchedule();
}

void WeatherController::StartSchedule() {
    // The `_inited` guard keeps a second call from subscribing to the tick twice; `ResetWeather`
    // lifts it.
    if (_inited || !_isWeather) return;
    if (_context.header) _weatherData = _context.header->WeatherData;
    // Clear weather with a start tick of 0 counts as a window never drawn; anything else is
    // resumed.
    const bool saved = _weatherData.WeatherType != vm::WeatherType::WaitForEvent ||
                       _weatherData.TimeWhenStartWeatherEvent != 0;
    if (saved) {
        // A saved window resumes as it was; only weather that is on is announced, so clear weather
        // tells nobody that it rains.
        if (_weatherData.WeatherType != vm::WeatherType::WaitForEvent) StartWeather();
    } else {
        DrawWindow(Now());
        WriteHeader();
    }
    if (_context.stage) {
        _tick = _context.stage->OnTick.Subscribe([this](std::int64_t tick) { OnTick(tick); });
    }
    if (_fireExtinguish) _fireExtinguish->Init();
    _inited = true;
}

// Sets only the two times, leaving the weather type and the header to the caller. Without a random
// source both spans take their minimum: from tick 10000 the window is 16000 to 18000.
void WeatherController::DrawWindow(std::int64_t from) {
    const std::int64_t gap = _context.random ? _context.random->Next(_minTicks, _maxTicks) : _minTicks;
    const std::int64_t length = _context.random
                                    ? _context.random->Next(_minWeatherDuration, _maxWeatherDuration)
                                    : _minWeatherDuration;
    _weatherData.TimeWhenStartWeatherEvent = from + gap;
    _weatherData.TimeWhenEndWeatherEvent = _weatherData.TimeWhenStartWeatherEvent + length;
}

void WeatherController::WriteHeader() {
    if (_context.header) _context.header->WeatherData = _weatherData;
}

void WeatherController::OnTick(std::int64_t t) {
    if (!_inited || _context.role == WeatherRole::Client) return;
    _currentTick = t;
    if (_weatherData.WeatherType != vm::WeatherType::WaitForEvent) {
        // Strikes fall on multiples of the frequency, not on ticks counted from the weather's
        // start: with 200, tick 400 strikes and 401 does not.
        if (t % _lighingFrequency == 0 && _context.world) {
            const std::vector<Chunk*> chunks = _context.world->GetAllChunks();
            if (!chunks.empty() && _context.random) {
                Chunk* chunk = chunks[static_cast<std::size_t>(
                    _context.random->Next(static_cast<std::int32_t>(chunks.size())))];
                const int x = _context.random->Next(16);
                const int z = _context.random->Next(16);
                const Vector2i origin = chunk->Origin();
                // The strike lands at the column's height: origin (32, -16) with x 5 and z 3 gives
                // world x 37, z -13.
                const Vector3i cell(origin.x + x, chunk->GetHeight(x, z), origin.z + z);
                OnLightning.Raise(LightningType::LinkToBlock, cell);
                if (_context.role == WeatherRole::Host && _context.sendShowLighting)
                    _context.sendShowLighting(LightningType::LinkToBlock, cell);
            }
        }
        // Forced weather outlasts the window: a new one is drawn, but only automatic control ends
        // the weather. `EndWeather` comes before `WriteHeader` so that the header records clear
        // weather.
        if (_weatherData.TimeWhenEndWeatherEvent != 0 && t >= _weatherData.TimeWhenEndWeatherEvent) {
            DrawWindow(t);
            if (_creativeWeatherType == vm::WeatherType::Automatic) EndWeather();
            WriteHeader();
        }
        return;
    }
    if (_creativeWeatherType != vm::WeatherType::Automatic) return;
    // The end tick is excluded: a window of 16000 to 18000 can start weather up to 17999. The
    // start is not written to the header, but the window's times are already there, so a reload
    // inside it starts the weather again on its first tick.
    if (t >= _weatherData.TimeWhenStartWeatherEvent && t < _weatherData.TimeWhenEndWeatherEvent) {
        _weatherData.WeatherType = vm::WeatherType::Automatic;
        StartWeather();
    } else if (t >= _weatherData.TimeWhenEndWeatherEvent) {
        // The tick jumped over the whole window (a night slept through): the next one is drawn from
        // here, or no weather would ever come again.
        DrawWindow(t);
        WriteHeader();
    }
}

// Announces the type already held, so callers set `_weatherData.WeatherType` first.
void WeatherController::StartWeather() {
    OnWeatherStart.Raise(_weatherData.WeatherType);
    if (_context.role == WeatherRole::Host && _context.sendEnableWeather) _context.sendEnableWeather(true);
}

// The state turns clear before the event, so a listener that asks the controller sees no weather.
// It raises the event even when the weather was already clear.
void WeatherController::EndWeather() {
    _weatherData.WeatherType = vm::WeatherType::WaitForEvent;
    OnWeatherEnd.Raise(vm::WeatherType::WaitForEvent);
    if (_context.role == WeatherRole::Host && _context.sendEnableWeather) _context.sendEnableWeather(false);
}

// Works as a toggle. From clear, Rain forces rain; Rain again ends it and hands control back to
// the schedule, while Snow instead ends the rain and starts snow. Lightning is a single strike
// that changes no state.
void WeatherController::SetCreativeWeather(vm::WeatherType type) {
    if (!_isWeather || !_context.creative || !_context.creative()) return;
    if (type == vm::WeatherType::Lightning) {
        OnLightning.Raise(LightningType::LinkToPlayer, Vector3i(0, 0, 0));
        return;
    }
    switch (_weatherData.WeatherType) {
        case vm::WeatherType::WaitForEvent:
            _creativeWeatherType = type;
            _weatherData.WeatherType = type;
            StartWeather();
            break;
        case vm::WeatherType::Automatic:
            // Natural weather stays off until a forced weather is switched off again.
            _creativeWeatherType = vm::WeatherType::WaitForEvent;
            EndWeather();
            break;
        default:
            EndWeather();
            // `EndWeather` has just reset the current type, so the press is compared with the
            // forced type kept in `_creativeWeatherType`.
            if (type == _creativeWeatherType) {
                _creativeWeatherType = vm::WeatherType::Automatic;
            } else {
                _creativeWeatherType = type;
                _weatherData.WeatherType = type;
                StartWeather();
            }
            break;
    }
}

// Raises the events only; `_weatherData` stays as it is.
void WeatherController::EnableWeather(bool enable) {
    if (enable) {
        OnWeatherStart.Raise(vm::WeatherType::Automatic);
    } else {
        OnWeatherEnd.Raise(vm::WeatherType::WaitForEvent);
    }
}

void WeatherController::ShowLighting(LightningType type, const Vector3i& cell) {
    OnLightning.Raise(type, cell);
}

// Leaving `_creativeWeatherType` at `Automatic` would let the next tick inside the window start
// the weather again.
void WeatherController::DisableWether() {
    _creativeWeatherType = vm::WeatherType::WaitForEvent;
    EndWeather();
}

// Looks from the cell above `p` up to 20 higher, both included: for y 64, cells 65 to 84. A column
// that is not loaded has no roof, so `IsBlockUnderRain` takes its cells as exposed.
bool WeatherController::CheckRoof(const Vector3i& p) const {
    if (!_context.world) return false;
    const Chunk* chunk = _context.world->GetChunk(p.x, p.z);
    if (!chunk) return false;
    // The mask gives the place within the chunk for negative coordinates too: -3 becomes 13.
    const int x = p.x & 15, z = p.z & 15;
    for (int y = p.y + 1; y <= p.y + UPPER_COLLIDER_HEIGHT; ++y) {
        if (y < 0) continue;
        if (y >= Chunk::SIZE_Y) break;  // open air over the top of the world shelters nothing
        if (chunk->GetBlock(x, y, z).GetBlock().IsCollider()) return true;
    }
    return false;
}

// Forced snow does not count as rain here.
bool WeatherController::IsBlockUnderRain(const Vector3i& worldPos) const {
    const vm::WeatherType type = _weatherData.WeatherType;
    if (type != vm::WeatherType::Rain && type != vm::WeatherType::Automatic) return false;
    return !CheckRoof(worldPos);
}

// The old extinguisher is stopped before the move destroys it. The new one starts at once only
// when the schedule is already running; otherwise `StartSchedule` starts it. Null removes it.
void WeatherController::SetFireExtinguisher(std::unique_ptr<IFireExtinguisher> extinguisher) {
    if (_fireExtinguish && _inited) _fireExtinguish->UnInit();
    _fireExtinguish = std::move(extinguisher);
    if (_fireExtinguish && _inited && _context.role != WeatherRole::Client) _fireExtinguish->Init();
}

// With no extinguisher set the position is dropped, not kept for a later one.
void WeatherController::AddFireToProcess(const Vector3i& worldPos) {
    if (_fireExtinguish) _fireExtinguish->AddFireToProcess(worldPos);
}

void WeatherController::RemoveFireToProcess(const Vector3i& worldPos) {
    if (_fireExtinguish) _fireExtinguish->RemoveFireFromProcess(worldPos);
}

void WeatherController::DeserializeFireToProcess(const Vector3i& worldPos) {
    if (_fireExtinguish) _fireExtinguish->DeserializeFireToProcess(worldPos);
}

// The tick goes first, so no later tick can start weather again. `_inited` is cleared last because
// the extinguisher's stop depends on it. The header is not written, so the saved record does not
// take over this ending.
void WeatherController::ResetWeather() {
    _tick.Disconnect();
    // Whatever shows ends with the world, also what a joined client's host had announced.
    EndWeather();
    if (_fireExtinguish && _inited) _fireExtinguish->UnInit();
    _inited = false;
}

}  // namespace vm
