#include "players/model/BreatheController.h"

#include "players/model/PlayerStats.h"

namespace vm {

void BreatheController::BreathInWater(vm::PlayerStats& stats, bool headUnderWater, std::int64_t tick,
                                      int breathingBonus) {
    if (!headUnderWater) {
        if (_underwaterLostBreatheTick >= 0) {
            _underwaterLostBreatheTick = -1;
            stats.SetOxygen(PlayerStats::MaxOxygen);
        }
        return;
    }
    if (_underwaterLostBreatheTick < 0) _underwaterLostBreatheTick = tick;
    const std::int64_t period = breathingBonus + OxygenTickCount;
    if (tick - _underwaterLostBreatheTick > period) {
        stats.SetOxygen(stats.Oxygen() - 1);
        _underwaterLostBreatheTick += period;
    }
}

}  // namespace vm
