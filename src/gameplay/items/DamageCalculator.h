#pragma once

namespace vm {

/// What armour leaves of a blow. Pure; any thread.
namespace DamageCalculator {

/// The armour formula: points and toughness take up to 80% off; never below 0.
float CalculateDamage(float value, int armor, int toughness);
/// A player's share of a blow: the armour formula, then the enchantments' protection factor (0..20)
/// takes its twenty-fifths.
float CalculatePlayerDamageWithArmor(float value, int armor, int toughness, float protectionFactor);

}  // namespace DamageCalculator
}  // namespace vm
