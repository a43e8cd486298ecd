#pragma once

#include "core/config/Constants.h"
#include "core/types/DamageType.h"
#include "core/types/GameEnums.h"
#include "engine/base/Event.h"
#include "gameplay/items/Item.h"

#include <cstdint>
#include <functional>
#include <mutex>

namespace vm {

class GameSettings;

/// A player's health, hunger, armour points, oxygen and experience, the melee damage of what it
/// holds, and the per-tick rules of hunger, starvation, regeneration and drowning by difficulty.
/// Health, hunger and oxygen run from 0 to 20 (half hearts, half drumsticks, bubbles). In a creative
/// world the player is immortal: health, hunger and oxygen never change. Owned by the player; main
/// thread, except that a hit and a tick take `Lock` so that they never interleave.
class PlayerStats {
  public:
    static constexpr int MaxHealth = 20;
    static constexpr int MaxHunger = 20;
    static constexpr int MaxArmor = 20;
    static constexpr int MaxOxygen = 20;
    static constexpr int MaxLevel = 21863;
    static constexpr int MaxTotalExperience = 2147408000;
    static constexpr int HealthTickCount = 80;
    static constexpr int HungerTickCount = 2400;
    static constexpr int DrowningTickCount = 20;
    static constexpr int RegeneratingTickCount = 20;

    /// A health of 0 counts as a fresh record: health, hunger and oxygen start at 20. `settings`
    /// gives the difficulty and may be null (Easy); it must outlive the statistics.
    PlayerStats(bool immortal = false, int health = MaxHealth, int hunger = MaxHunger, int armor = 0,
                int oxygen = MaxOxygen, GameSettings* settings = nullptr);
    PlayerStats(const PlayerStats&) = delete;
    PlayerStats& operator=(const PlayerStats&) = delete;

    int Health() const { return _health; }
    /// 0 counts as 20.
    void SetHealth(int value);
    int Hunger() const { return _hunger; }
    /// Clamped to 0..20; a rise restarts the hunger count.
    void SetHunger(int value);
    int Armor() const { return _armor; }
    void SetArmor(int value);
    int Oxygen() const { return _oxygen; }
    void SetOxygen(int value);
    bool IsDead() const { return _isDead; }
    bool IsImmortal() const { return _immortal; }
    DamageType LastHitType() const { return _lastHitType; }
    /// The block kind at the head when the latest hit was suffocation, else `Void`.
    ItemId SuffocationBlock() const { return _suffocationBlock; }
    /// Where a suffocating hit reads the block at the player's head; the owner sets it.
    void SetHeadBlockSource(std::function<ItemId()> headBlock) { _headBlock = std::move(headBlock); }
    LevelDifficulty Difficulty() const { return _difficulty; }
    void SetDifficulty(LevelDifficulty difficulty);

    int TotalExperience() const { return _totalExperience; }
    void SetTotalExperience(int value);
    int Level() const;
    /// Experience gathered within the current level, and the amount the level takes to the next.
    float LevelExperience() const;
    float ExpToLvlUp() const;
    void ChangeExperience(int value);
    /// Takes `level` levels; refused, with a warning, above the current level.
    void PayLevel(int level);
    void WipeExperience();

    /// Melee damage of the item in hand: 1 for a bare hand.
    float Damage() const { return _damage; }
    /// Reach in blocks for digging and for hitting: farther in a creative world.
    int DigDistance() const { return _immortal ? Constants::DigDistanceCreative : Constants::DigDistance; }
    int MeleeAttackDistance() const {
        return _immortal ? Constants::MeleeAttackDistanceCreative : Constants::MeleeAttackDistance;
    }
    void ChangeDamage(const Item* prevItem, const Item* currentItem);

    /// Takes `damage` from health through the health rules; the first blow that reaches 0 kills.
    void ReceiveDamage(int damage, DamageType damageType);
    /// Full health and hunger after a death.
    void RestoreParametersAfterDeath();
    /// The values a host reports for its joined player.
    void ReceiveStatsFromNetwork(int health, int hunger, int armor, int oxygen, int totalExp);
    /// The host reports the player's death and its cause; a player already dead stays as it is.
    void ReceiveDeathFromNetwork(DamageType cause);

    /// One tick of the hunger and health rules; the owner calls it in single player and on a host.
    void OnTick(std::int64_t tickCount);
    /// Held by each tick and by the player's damage intake.
    std::recursive_mutex& Lock() { return _lock; }

    /// (new value, 20).
    engine::Event<int, int> OnHealthChange;
    engine::Event<int, int> OnHungerChange;
    engine::Event<int, int> OnArmorChange;
    engine::Event<int, int> OnOxygenChange;
    /// (experience into the current level, experience the level takes).
    engine::Event<float, float> OnExperienceChange;
    engine::Event<int> OnLevelChange;
    /// Raised after `OnLevelChange` when gained experience lifts the level; a record read in does not.
    engine::Event<int> OnLevelUp;
    engine::Event<DamageType> PlayerDied;
    engine::Event<int, DamageType> OnRecieveDamage;
    engine::Event<> OnRestore;

  private:
    void ApplyHealth(int value);
    void HungerRule();
    void HealthRule();
    /// Gained experience lifted the level: the boards and the sound hear of it.
    void Lvlup(int level);
    static int ClampLong(long long value, int min, int max);

    // The tests of the tick's rules.
    bool CanLoseHealthAir() const { return _oxygen == 0 && _health > 0; }
    bool CanLoseHealthHunger() const { return _hunger == 0 && _health > _minHealth; }
    bool CanRegenerateHealth() const { return _hunger >= 18 && _health != MaxHealth; }
    bool CanRegenerateHunger() const { return _hunger != MaxHunger; }
    bool CanLoseHunger() const { return _hunger >= 1 && _difficulty != LevelDifficulty::Peaceful; }
    bool DrowingTickPass() const { return _healthLoseTick >= DrowningTickCount; }
    bool HealthLoseTickPass() const { return _healthLoseTick >= HealthTickCount; }
    bool HealthRegenerateTickPass() const { return _healthRegenerateTick >= HealthTickCount; }
    bool HungerTickPass() const { return _hungerLoseTick >= HungerTickCount; }

    std::recursive_mutex _lock;
    int _minHealth = 10;
    bool _immortal = false;
    LevelDifficulty _difficulty = LevelDifficulty::Easy;
    DamageType _lastHitType = DamageType::None;
    ItemId _suffocationBlock = ItemId::Void;
    std::function<ItemId()> _headBlock;
    int _health = MaxHealth;
    bool _isDead = false;
    int _totalExperience = 0;
    int _hunger = MaxHunger;
    float _damage = 1;
    int _armor = 0;
    int _oxygen = MaxOxygen;
    float _healthRegenerateTick = 0;
    float _healthLoseTick = 0;
    float _hungerLoseTick = 0;
    engine::Connection _difficultyChanged;
};

}  // namespace vm
