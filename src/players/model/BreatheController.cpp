/*
 * Lowers a player's oxygen from the stage's per-frame update, which is hooked up only once the
 * world is built. Each frame gathers the body's state, the tick and the enchantment bonus and
 * passes them to the rule overload. The rule's one piece of memory is
 * `_underwaterLostBreatheTick`: the tick the current bubble is counted from, or -1 while the head
 * is out.
 */
#include "players/model/BreatheController.h"

#include "core/services/NetworkRole.h"
#include "core/stage/StageEvents.h"
#include "gameplay/items/EffectManager.h"
#include "players/IPlayer.h"
#include "players/control/IPlayerController.h"
#include "players/model/PlayerStats.h"
#include "world/World.h"

namespace vm {

BreatheController::BreatheController(IPlayer& player, World& world, StageEvents& stage) {
    // Both pointers stay null here, so `OnStartWorldBuilded` and `BreathInWater` return early.
    if (NetworkRole().IsJoinedClient()) return;
    _player = &player;
    _stage = &stage;
    if (world.WorldBuilded()) {
        OnStartWorldBuilded();
        return;
    }
    _worldBuilt = world.AddStartWorldBuilded([this] { OnStartWorldBuilded(); });
}

BreatheController::~BreatheController() {
    DetachEvents();
}

void BreatheController::OnStartWorldBuilded() {
    _worldBuilt.Disconnect();
    if (_stage == nullptr) return;
    _updated.Disconnect();
    _updated = _stage->OnUpdate([this] { OnUpdated(); });
}

void BreatheController::DetachEvents() {
    _updated.Disconnect();
}

void BreatheController::OnUpdated() {
    BreathInWater();
}

void BreatheController::BreathInWater() {
    const IPlayerController* body = _player ? _player->PlayerController() : nullptr;
    if (body == nullptr || _stage == nullptr) return;
    const EffectManager* effects = _player->Effects();
    BreathInWater(_player->PlayerStats(), body->InWater() == InLiquidState::Full, _stage->Time(),
                  effects ? effects->UnderwaterBreathingTime() : 0);
}

void BreatheController::BreathInWater(vm::PlayerStats& stats, bool headUnderWater, std::int64_t tick,
                                      int breathingBonus) {
    if (!headUnderWater) {
        // Refills only on the frame of surfacing, since `SetOxygen` raises its event even for an
        // unchanged value.
        if (_underwaterLostBreatheTick >= 0) {
            _underwaterLostBreatheTick = -1;
            stats.SetOxygen(PlayerStats::MaxOxygen);
        }
        return;
    }
    if (_underwaterLostBreatheTick < 0) _underwaterLostBreatheTick = tick;
    const std::int64_t period = breathingBonus + OxygenTickCount;
    // A dive at tick 100 without bonus loses its first bubble at tick 116; the marker moves to
    // 115, so the next goes at 131. One call takes at most one bubble.
    if (tick - _underwaterLostBreatheTick > period) {
        stats.SetOxygen(stats.Oxygen() - 1);
        _underwaterLostBreatheTick += period;
    }
}

}  // namespace vm
