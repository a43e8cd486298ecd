#pragma once

#include "engine/base/Event.h"

namespace vm {

/// A player's health and hunger, in half-hearts and half-drumsticks from 0 to 20. Owned by the
/// player; main thread only.
class PlayerStats {
  public:
    static constexpr int kMaxHealth = 20;
    static constexpr int kMaxHunger = 20;

    int Health() const { return _health; }
    int Hunger() const { return _hunger; }
    bool IsDead() const { return _health <= 0; }
    /// Takes `amount` from health; the first blow that reaches 0 raises `Died`.
    void Damage(int amount);
    /// Full health and hunger, as after a respawn.
    void Restore();

    engine::Event<int> HealthChanged;
    engine::Event<> Died;

  private:
    int _health = kMaxHealth;
    int _hunger = kMaxHunger;
};

}  // namespace vm
