#pragma once

#include "engine/base/Event.h"

#include <cstdint>

namespace vm {

class IPlayer;
class PlayerStats;
class StageEvents;
class World;

/// Takes oxygen away while the player's head is under water and gives it all back on surfacing:
/// the first bubble goes after 16 ticks, each further one every 15 (more with a breathing
/// enchantment), so 20 bubbles last about fifteen seconds. Owned by the player; main thread, once
/// per frame.
class BreatheController {
  public:
    static constexpr int OxygenTickCount = 15;

    /// A controller bound to no player: it only answers the rule form of `BreathInWater`.
    BreatheController() = default;
    /// Follows `player` once per frame of `stage` from the moment `world` has built its first chunks.
    /// On a device joined to a host it stays idle: the host keeps the oxygen and sends it.
    BreatheController(IPlayer& player, World& world, StageEvents& stage);
    ~BreatheController();
    BreatheController(const BreatheController&) = delete;
    BreatheController& operator=(const BreatheController&) = delete;

    /// The world is built: the per-frame update starts (once, however often this runs).
    void OnStartWorldBuilded();
    /// The per-frame update stops.
    void DetachEvents();
    /// Once per frame: `BreathInWater`.
    void OnUpdated();
    /// Reads how deep the player's body is in water, the tick and the breathing enchantment, and
    /// applies the rule below.
    void BreathInWater();
    /// The rule. `headUnderWater`: the head is fully in water this frame. `tick`: the tick number
    /// now. `breathingBonus`: extra ticks per bubble from enchantments.
    void BreathInWater(PlayerStats& stats, bool headUnderWater, std::int64_t tick, int breathingBonus = 0);

  private:
    IPlayer* _player = nullptr;
    StageEvents* _stage = nullptr;
    std::int64_t _underwaterLostBreatheTick = -1;
    engine::Connection _worldBuilt;
    engine::Connection _updated;
};

}  // namespace vm
