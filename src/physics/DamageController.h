#pragma once

namespace vm {

/// The damage a body takes from its surroundings. Main thread only.
class DamageController {
  public:
    /// Blocks a body falls without harm.
    static constexpr float FALLING_SAFE_DISTANCE = 3;

    /// Whole points of damage for a fall of `fallen` blocks; a hay bale under the body takes four
    /// fifths of it.
    static int FallDamage(float fallen, bool onHayBale);
};

}  // namespace vm
