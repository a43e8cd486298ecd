#pragma once

#include "core/math/Vector3i.h"
#include "core/types/DimensionType.h"
#include "core/types/GameEnums.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vm {

struct PortalData {
    vm::DimensionType DimensionType = vm::DimensionType::Upper;  // the world the portal stands in
    Vector3i Position;
    bool IsDirectionX = false;  // the frame runs along x
};

struct WeatherData {
    vm::WeatherType WeatherType = vm::WeatherType::WaitForEvent;
    std::int64_t TimeWhenStartWeatherEvent = 0;  // tick
    std::int64_t TimeWhenEndWeatherEvent = 0;    // tick; 0 when none is scheduled
};

/// The header of one world: what the save code stores, the front end lists, a host sends to a
/// joining player and the clock and generators start from. Plain data; the registry's game data
/// owns the header of the world being played, on the main thread.
struct WorldData {
    std::int32_t DataVersion = 0;  // picks, among other things, the generator of new chunks
    std::int32_t BiomeMapVersion = 0;
    std::int32_t WorldId = 0;  // for an online world the backend's id, which also names its folder
    bool IsMultiplayer = false;
    std::string WorldName;
    std::int64_t Time = 0;     // the game tick at the last save
    std::int64_t DayTime = 0;  // Time modulo 24000 when saved
    vm::GameType GameType = vm::GameType::Survival;
    vm::WorldType WorldType = vm::WorldType::Endless;
    std::int64_t RandomSeed = 0;
    double Size = 0;  // megabytes of the save folder, filled when worlds are listed
    bool IsNew = false;
    /// The last save as a local date and time in 100 ns units since 1 January of the year 1.
    std::int64_t LastTimePlayed = 0;
    vm::WeatherData WeatherData;
    Vector3i WorldSpawnPosition;
    bool IsOnline = false;
    std::int32_t OnlineCount = 0;
    std::int32_t MaxOnlineCount = 0;
    std::vector<PortalData> Portals;
    bool WasCreative = false;
    vm::LevelDifficulty LevelDifficulty = vm::LevelDifficulty::Peaceful;
    vm::WorldAccessLevel WorldAccessLevel = vm::WorldAccessLevel::Public;
};

}  // namespace vm
