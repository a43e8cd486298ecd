#pragma once

#include "core/math/Vector3i.h"
#include "core/types/DamageType.h"
#include "gameplay/items/Item.h"

#include <cstdint>
#include <span>
#include <vector>

namespace vm {

class RandomManager;
class World;

/// What the enchantments of a player's worn armour and held item do, as plain numbers and flags
/// that the damage, digging, drop, breathing, swimming and bow code read. The values are worked out
/// when the armour or the held item changes (`UpdateArmor`, `UpdateItemInHand`), not per tick. It
/// also keeps the items that experience orbs may mend, from both the armour and the hand. One per
/// player, owned by the player model; main thread. A manager made from a held item alone answers
/// the drop questions of that item.
class EffectManager {
  public:
    /// The upper bound of every protection factor.
    static constexpr int MaxEPF = 20;

    /// No item gives no effect.
    explicit EffectManager(const Item* itemInHand = nullptr);

    /// The armour scan over the worn pieces, in slot order (empty slots null).
    void UpdateArmor(std::span<const ItemPtr> worn);
    /// The held-item scan; null for an empty hand.
    void UpdateItemInHand(const ItemPtr& item);

    /// 0..20: how much of a blow of this kind the worn enchantments take, in twenty-fifths.
    int GetEnchantmentProtectionFactor(DamageType damageType) const;
    float PureDamage() const { return _pureDamage; }
    float UndeadDamage() const { return _undeadDamage; }
    float ArthropodsDamage() const { return _arthropodsDamage; }
    int KnockBack() const { return _knockBack; }
    int FireTicks() const { return _fireTicks; }
    float BowDamage() const { return _bowDamage; }
    bool InfinityEnabled() const { return _infinity; }
    /// Added to a right tool's speed factor.
    int DigMultiplayer() const { return _digMultiplayer; }
    int UnderwaterBreathingTime() const { return _underwaterBreathingTime; }
    float UnderwaterVisionDistance() const { return _underwaterVisionDistance; }
    /// 0..1, a share of the water's slow-down taken away.
    float UnderwaterMovementSpeedBoost() const { return _underwaterMovementSpeedBoost; }
    int FrostWalkerRadius() const { return _frostWalkerRadius; }
    bool IsThorns() const { return !_thornsChances.empty(); }
    /// One chance per Thorns entry of a worn piece, a copy.
    std::vector<float> GetThornChances() const { return _thornsChances; }

    /// An experience orb mends one of the items that carry Mending, picked at random, by 2 up to its
    /// maximum; false when there is none or the one picked is whole.
    bool ApplyMending(RandomManager& random);
    /// Whether the item may drop when its player dies: not with Curse of Vanishing.
    static bool CanDrop(const Item& item);
    /// The player moved onto `feet`: while Frost Walker is worn, flowing water in the square under
    /// the feet turns to ice.
    void OnPlayerMoved(World& world, const Vector3i& feet, bool flying) const;

    // Drops.
    /// The looting level L.
    int CommonDrop() const { return _looting; }
    /// L / (L + 1).
    float UncommonDrop() const;
    /// L x 0.01.
    float RareDrop() const { return static_cast<float>(_looting) * 0.01f; }
    float EquipmentDrop() const { return static_cast<float>(_looting) * 0.01f; }
    bool SilkTouchEnabled() const { return _silkTouch; }
    int FortuneLvl() const { return _fortune; }
    /// How many times a fortune roll multiplies a count: one draw for levels 1 to 3, none otherwise.
    int FortuneMultiplyer(RandomManager& random) const;

  private:
    void ResetArmor();
    void ResetHeld();
    void ReadDrops(const Item& item);
    static void AddMending(std::vector<ItemPtr>& list, const ItemPtr& item);

    int _allProtection = 0;
    int _fireProtection = 0;
    int _blastProtection = 0;
    int _projectileProtection = 0;
    int _fallingProtection = 0;
    int _underwaterBreathingTime = 0;
    float _underwaterVisionDistance = 0;
    std::vector<float> _thornsChances;
    float _underwaterMovementSpeedBoost = 0;
    int _frostWalkerRadius = 0;
    int _knockBack = 0;
    int _fireTicks = 0;
    float _pureDamage = 0;
    float _undeadDamage = 0;
    float _arthropodsDamage = 0;
    float _bowDamage = 0;
    int _digMultiplayer = 0;
    bool _silkTouch = false;
    bool _infinity = false;
    int _looting = 0;
    int _fortune = 0;
    /// Kept apart, so that a change of the hand does not stop the armour mending and the other way.
    std::vector<ItemPtr> _armorMending;
    std::vector<ItemPtr> _heldMending;
};

}  // namespace vm
