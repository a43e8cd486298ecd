#pragma once

#include "entities/core/EntityId.h"

namespace vm {

class EffectManager;

/// What armour leaves of a blow. Pure; any thread.
namespace DamageCalculator {

/// The armour formula: points and toughness take up to 80% off; never below 0.
float CalculateDamage(float value, int armor, int toughness);
/// A creature's share of a blow: the armour formula with no toughness, then the attacking player's
/// weapon enchantments (none without an attacker), which armour does not reduce.
float CalculateDamageWithArmor(float armor, float value, const EffectManager* attacker, EntityId entity);
/// What an attacking player's weapon enchantments add against a creature kind.
float AttackBonus(const EffectManager& attacker, EntityId entity);
/// A player's share of a blow: the armour formula, then the enchantments' protection factor (0..20)
/// takes its twenty-fifths.
float CalculatePlayerDamageWithArmor(float value, int armor, int toughness, float protectionFactor);

}  // namespace DamageCalculator
}  // namespace vm
