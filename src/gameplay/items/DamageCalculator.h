#pragma once

#include "core/types/DamageType.h"

namespace vm {

class ILivingCreature;
class IPlayer;

/// What armour leaves of a blow. Changes no state; main thread (the damage intakes).
class DamageCalculator {
  public:
    DamageCalculator() = delete;

    /// A creature's share of a blow: the armour formula with no toughness, then the attacking
    /// player's weapon enchantments (none without an attacker), which armour does not reduce. The
    /// damage type does not change the result.
    static float CalculateDamageWithArmor(int armor, float value, DamageType damageType,
                                          const IPlayer* attacker, const ILivingCreature& entity);
    /// A player's share of a blow: the armour formula with the player's armour points and the
    /// toughness of the diamond pieces it wears now, then its enchantments' protection factor (0..20)
    /// for the damage type takes its twenty-fifths. A player with no model of its own (no armour, no
    /// enchantments) takes the blow whole.
    static float CalculatePlayerDamageWithArmor(const IPlayer& player, float value, DamageType damageType);

  private:
    /// The armour formula: points and toughness take up to 80% off; never below 0.
    static float CalculateDamage(float value, int armor, int toughness);
};

}  // namespace vm
