#include "gameplay/items/DamageCalculator.h"

#include <algorithm>

namespace vm::DamageCalculator {

float CalculateDamage(float value, int armor, int toughness) {
    const float points = static_cast<float>(armor);
    const float reduction = std::min(
        20.0f, std::max(points / 5.0f, points - value / (static_cast<float>(toughness) / 4.0f + 2.0f)));
    return std::max(0.0f, value * (1.0f - reduction / 25.0f));
}

float CalculatePlayerDamageWithArmor(float value, int armor, int toughness, float protectionFactor) {
    return CalculateDamage(value, armor, toughness) * (1.0f - protectionFactor / 25.0f);
}

}  // namespace vm::DamageCalculator
