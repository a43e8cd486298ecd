/*
 * Lowers and refills health, storing it before listeners hear; 5 taken from 3 stores 0, then
 * raises Died.
 */
#include "players/PlayerStats.h"

#include <algorithm>

namespace vm {

void PlayerStats::Damage(int amount) {
    if (amount <= 0 || IsDead()) return;
    _health = std::max(0, _health - amount);
    HealthChanged.Raise(_health);
    if (IsDead()) Died.Raise();
}

void PlayerStats::Restore() {
    _health = kMaxHealth;
    _hunger = kMaxHunger;
    HealthChanged.Raise(_health);
}

}  // namespace vm
