/*
 * Works out the damage left after armour, by one shared formula for creatures and players. For a
 * creature the attacker's enchantment bonuses are added after the formula; for a player the result
 * is scaled down again by the worn enchantments' protection factor. Nothing is stored between
 * calls.
 */
#include "gameplay/items/DamageCalculator.h"

#include "entities/core/ILivingCreature.h"
#include "gameplay/items/EffectManager.h"
#include "gameplay/items/Item.h"
#include "players/PlayerBase.h"

#include <algorithm>

namespace vm {

// With value 10, armour 20 and toughness 8, the larger candidate is 20 - 10 / 4 = 17.5 and the
// blow becomes 10 * (1 - 0.7) = 3. Without toughness the divisor is 2, giving 15 and a blow of 4.
float DamageCalculator::CalculateDamage(float value, int armor, int toughness) {
    const float points = static_cast<float>(armor);
    const float reduction = std::min(
        20.0f, std::max(points / 5.0f, points - value / (static_cast<float>(toughness) / 4.0f + 2.0f)));
    return std::max(0.0f, value * (1.0f - reduction / 25.0f));
}

float DamageCalculator::CalculateDamageWithArmor(int armor, float value, DamageType /*damageType*/,
                                                 const IPlayer* attacker, const ILivingCreature& entity) {
    float d = CalculateDamage(value, armor, 0);
    const EffectManager* effects = attacker ? attacker->Effects() : nullptr;
    if (effects == nullptr) return d;
    d += effects->PureDamage();
    const EntityId kind = entity.Id();
    if (kind == EntityId::Zombie || kind == EntityId::Skeleton) d += effects->UndeadDamage();
    if (kind == EntityId::Spider) d += effects->ArthropodsDamage();
    return d;
}

float DamageCalculator::CalculatePlayerDamageWithArmor(const IPlayer& target, float value,
                                                       DamageType damageType) {
    const auto* player = dynamic_cast<const PlayerBase*>(&target);
    // Zero points give zero reduction, so the value passes through whole.
    if (player == nullptr) return CalculateDamage(value, 0, 0);
    // Each diamond piece worn adds 2 toughness; empty slots count nothing. The slots, not the record,
    // which holds what was worn when it was last written.
    int toughness = 0;
    for (const ItemPtr& piece : player->Armor().ArmorItems()) {
        if (piece && piece->ItemProperties().Armor().ArmorType != ArmorType::None &&
            piece->ItemProperties().ItemMaterial() == ItemMaterial::Dimond)
            toughness += 2;
    }
    const float d = CalculateDamage(value, player->PlayerStats().Armor(), toughness);
    const float factor = static_cast<float>(player->Effects()->GetEnchantmentProtectionFactor(damageType));
    // At the factor's cap of 20 a fifth of the damage remains.
    return d * (1.0f - factor / 25.0f);
}

}  // namespace vm
