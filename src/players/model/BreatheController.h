#pragma once

#include <cstdint>

namespace vm {

class PlayerStats;

/// Takes oxygen away while the player's head is under water and gives it all back on surfacing:
/// the first bubble goes after 16 ticks, each further one every 15 (more with a breathing
/// enchantment), so 20 bubbles last about fifteen seconds. Owned by the player; main thread, once
/// per frame.
class BreatheController {
  public:
    static constexpr int OxygenTickCount = 15;

    /// `headUnderWater`: the head is fully in water this frame. `tick`: the tick number now.
    /// `breathingBonus`: extra ticks per bubble from enchantments.
    void BreathInWater(PlayerStats& stats, bool headUnderWater, std::int64_t tick, int breathingBonus = 0);

  private:
    std::int64_t _underwaterLostBreatheTick = -1;
};

}  // namespace vm
