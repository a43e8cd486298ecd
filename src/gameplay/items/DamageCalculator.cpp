#include "gameplay/items/DamageCalculator.h"

#include "gameplay/items/EffectManager.h"

#include <algorithm>

namespace vm::DamageCalculator {

namespace {

float Reduce(float value, float points, int toughness) {
    const float reduction = std::min(
        20.0f, std::max(points / 5.0f, points - value / (static_cast<float>(toughness) / 4.0f + 2.0f)));
    return std::max(0.0f, value * (1.0f - reduction / 25.0f));
}

}  // namespace

float CalculateDamage(float value, int armor, int toughness) {
    return Reduce(value, static_cast<float>(armor), toughness);
}

float AttackBonus(const EffectManager& attacker, EntityId entity) {
    float bonus = attacker.PureDamage();
    if (entity == EntityId::Zombie || entity == EntityId::Skeleton) bonus += attacker.UndeadDamage();
    if (entity == EntityId::Spider) bonus += attacker.ArthropodsDamage();
    return bonus;
}

float CalculateDamageWithArmor(float armor, float value, const EffectManager* attacker, EntityId entity) {
    const float d = Reduce(value, armor, 0);
    return attacker ? d + AttackBonus(*attacker, entity) : d;
}

float CalculatePlayerDamageWithArmor(float value, int armor, int toughness, float protectionFactor) {
    return CalculateDamage(value, armor, toughness) * (1.0f - protectionFactor / 25.0f);
}

}  // namespace vm::DamageCalculator
