/*
 * Holds a player's health, hunger, armor, oxygen, experience and attack damage, and raises an
 * event as they change. Health changes go through `ApplyHealth`, which alone decides between
 * death, revival and a plain change; `ReceiveDamage` and `ReceiveDeathFromNetwork` record the
 * cause first because the death branch reports it. `OnTick` runs hunger and then health through
 * tick counters. The level is not stored but worked out from the total experience.
 */
#include "players/model/PlayerStats.h"

#include "core/settings/GameSettings.h"
#include "engine/base/Log.h"
#include "players/model/ExperienceCalculator.h"
#include "services/GameAnalyticsController.h"

#include <algorithm>

namespace vm {

namespace {
/// Starvation never takes health to this or below; Peaceful keeps what it had.
int MinHealthFor(LevelDifficulty difficulty, int current) {
    switch (difficulty) {
        case LevelDifficulty::Easy:
            return 10;
        case LevelDifficulty::Normal:
            return 1;
        case LevelDifficulty::Hard:
            return 0;
        default:
            return current;
    }
}
}  // namespace

PlayerStats::PlayerStats(bool immortal, int health, int hunger, int armor, int oxygen,
                         GameSettings* settings) {
    // A health of 0 stands for a fresh start: the hunger and oxygen passed in are ignored and all
    // three begin full. Armor is taken from the argument either way.
    if (health == 0) {
        _health = MaxHealth;
        _hunger = MaxHunger;
        _oxygen = MaxOxygen;
    } else {
        _health = health;
        _hunger = hunger;
        _oxygen = oxygen;
    }
    if (settings) {
        _difficulty = settings->Difficulty();
        _difficultyChanged = settings->OnDifficultyChanged.Subscribe(
            [this](int level) { SetDifficulty(static_cast<LevelDifficulty>(level)); });
    }
    _minHealth = MinHealthFor(_difficulty, 0);
    SetArmor(armor);
    _immortal = immortal;
    _damage = 1;
}

void PlayerStats::SetDifficulty(LevelDifficulty difficulty) {
    _difficulty = difficulty;
    // Peaceful passes the old limit through, so a change from Easy to Peaceful keeps 10.
    _minHealth = MinHealthFor(difficulty, _minHealth);
}

void PlayerStats::SetHealth(int value) {
    // Zero means full health here, so code that wants to kill with 0 must call `ApplyHealth`
    // instead.
    ApplyHealth(value == 0 ? MaxHealth : value);
}

void PlayerStats::ApplyHealth(int value) {
    if (_immortal || value == _health) return;
    // Revival is the one place that clears `_isDead`; it also refills hunger.
    if (value > 0 && _health == 0) {
        _isDead = false;
        _health = value;
        OnHealthChange.Raise(value, MaxHealth);
        SetHunger(MaxHunger);
        return;
    }
    // The dead state is set before any event, so handlers already see it. With 3 health, a hit of
    // 5 gives -2, which is stored as 0; a further hit on the dead player falls through to the
    // return below, so a death is announced once.
    if (value <= 0 && _health > 0) {
        _isDead = true;
        _health = 0;
        OnHealthChange.Raise(0, MaxHealth);
        // The analytics hear what killed the player, and the block it was caught in.
        const std::string reason(ToString(_lastHitType));
        if (_lastHitType == DamageType::Suffocation && _suffocationBlock != ItemId::Void)
            GameAnalyticsController::Instance().SendPlayerDeadSuffocation(
                reason, std::string(ToString(_suffocationBlock)));
        else
            GameAnalyticsController::Instance().SendPlayerDead(reason);
        PlayerDied.Raise(_lastHitType);
        return;
    }
    if (value <= 0 || _isDead) return;
    _health = value;
    OnHealthChange.Raise(value, MaxHealth);
}

void PlayerStats::SetHunger(int value) {
    if (_immortal || value == _hunger) return;
    // Any gain restarts the wait for the next hunger loss.
    if (value > _hunger) _hungerLoseTick = 0;
    _hunger = std::clamp(value, 0, MaxHunger);
    OnHungerChange.Raise(_hunger, MaxHunger);
}

void PlayerStats::SetArmor(int value) {
    _armor = value;
    OnArmorChange.Raise(value, MaxArmor);
}

void PlayerStats::SetOxygen(int value) {
    if (_immortal) return;
    // The breathing rule keeps subtracting under water, so at 0 it passes -1, which is stored as
    // 0.
    _oxygen = value < 1 ? 0 : value;
    OnOxygenChange.Raise(_oxygen, MaxOxygen);
}

int PlayerStats::Level() const {
    return ExperienceCalculator::ExpToLevel(_totalExperience);
}

float PlayerStats::LevelExperience() const {
    return static_cast<float>(_totalExperience - ExperienceCalculator::LevelToExp(Level()));
}

float PlayerStats::ExpToLvlUp() const {
    return static_cast<float>(ExperienceCalculator::XpToNextLevelFromLevel(Level()));
}

void PlayerStats::ChangeExperience(int value) {
    // At the top level gains are dropped, but losses still count.
    if (value > 0 && Level() >= MaxLevel) return;
    const int oldLevel = Level();
    // Adding in 64 bits keeps a large value from overflowing before the clamp.
    _totalExperience = ClampLong(static_cast<long long>(_totalExperience) + value, 0, MaxTotalExperience);
    OnExperienceChange.Raise(LevelExperience(), ExpToLvlUp());
    const int level = Level();
    if (level == oldLevel) return;
    OnLevelChange.Raise(level);
    // Raised once with the new level, even if the gain crossed several; a drop raises only
    // `OnLevelChange`.
    if (level > oldLevel) Lvlup(level);
}

void PlayerStats::Lvlup(int level) {
    OnLevelUp.Raise(level);
}

int PlayerStats::ClampLong(long long value, int min, int max) {
    return static_cast<int>(std::clamp<long long>(value, min, max));
}

// Sets the total outright, raising both events even when nothing changed but never `OnLevelUp`, so
// values arriving from the host do not count as levelling up.
void PlayerStats::SetTotalExperience(int value) {
    _totalExperience = std::clamp(value, 0, MaxTotalExperience);
    OnExperienceChange.Raise(LevelExperience(), ExpToLvlUp());
    OnLevelChange.Raise(Level());
}

void PlayerStats::PayLevel(int level) {
    const int current = Level();
    if (current < level) {
        engine::LogWarning("I can't pay this price! It's so expensive!");
        return;
    }
    // Lands one point above the start of the target level, and progress within the old level is
    // lost. With 400 experience (level 17) and a price of 3, level 14 starts at 280, so the change
    // is -119 and the total becomes 281.
    ChangeExperience(ExperienceCalculator::LevelToExp(current - level) - _totalExperience + 1);
}

void PlayerStats::WipeExperience() {
    const int oldLevel = Level();
    _totalExperience = 0;
    OnExperienceChange.Raise(0, ExpToLvlUp());
    if (oldLevel != 0) OnLevelChange.Raise(0);
}

void PlayerStats::ChangeDamage(const Item* prevItem, const Item* currentItem) {
    // The previous item must be passed when there was one: its damage is cleared only here, and
    // the sums below build on the current value. From the base of 1, a tool with damage 5 gives 1
    // - 1 + 5 = 5.
    if (prevItem) _damage = 1;
    if (currentItem) {
        const ItemProperties& properties = currentItem->ItemProperties();
        if (properties.Tool().ToolType != ToolType::None) _damage = _damage - 1 + properties.Tool().Damage;
        if (properties.Weapon().WeaponType != WeaponType::None)
            _damage = _damage - 1 + properties.Weapon().Damage;
    }
    _damage = std::max(_damage, 1.0f);
}

void PlayerStats::ReceiveDamage(int damage, DamageType damageType) {
    // Cause and head block must be set before `ApplyHealth`, which reads them if this hit kills.
    // `OnRecieveDamage` follows even if health did not change, as with an immortal player.
    _lastHitType = damageType;
    _suffocationBlock = damageType == DamageType::Suffocation && _headBlock ? _headBlock() : ItemId::Void;
    ApplyHealth(_health - damage);
    OnRecieveDamage.Raise(damage, _lastHitType);
}

void PlayerStats::RestoreParametersAfterDeath() {
    ApplyHealth(MaxHealth);
    // A revival has already filled hunger through `SetHunger`; this write also covers a player who
    // was still alive, without raising `OnHungerChange`.
    _hunger = MaxHunger;
    OnRestore.Raise();
}

void PlayerStats::ReceiveStatsFromNetwork(int health, int hunger, int armor, int oxygen, int totalExp) {
    // The host's word of a death comes on its own and names what killed the player; a health of nothing
    // that overtakes it leaves the player standing until it comes.
    if (health > 0 || _isDead) ApplyHealth(health);
    // Must follow the health, because a revival fills hunger and would overwrite the host's value.
    SetHunger(hunger);
    SetArmor(armor);
    SetOxygen(oxygen);
    SetTotalExperience(totalExp);
}

void PlayerStats::ReceiveDeathFromNetwork(DamageType cause) {
    // Repeated word of the same death is ignored, and the first cause stands.
    if (_isDead) return;
    _lastHitType = cause;
    ApplyHealth(0);
}

void PlayerStats::OnTick(std::int64_t tickCount) {
    if (_immortal || _isDead) return;
    if (_difficulty == LevelDifficulty::Peaceful && tickCount % RegeneratingTickCount == 0) {
        if (_health != MaxHealth) ApplyHealth(_health + 1);
        if (CanRegenerateHunger()) SetHunger(_hunger + 1);
    }
    // Handlers of events raised by the two rules run while this lock is held. Hunger goes first,
    // so the health rule sees this tick's value.
    std::lock_guard lock(_lock);
    HungerRule();
    HealthRule();
}

void PlayerStats::HungerRule() {
    const bool peaceful = _difficulty == LevelDifficulty::Peaceful;
    if (_hunger == MaxHunger && peaceful) {
        _hungerLoseTick = 0;
        return;
    }
    if (_hunger <= 0) {
        _hungerLoseTick += 1;
        return;
    }
    if (CanLoseHunger() && HungerTickPass()) {
        // `SetHunger` clears the counter only on a gain, so a loss has to clear it here.
        _hungerLoseTick = 0;
        SetHunger(_hunger - 1);
        return;
    }
    _hungerLoseTick += 1;
}

void PlayerStats::HealthRule() {
    // At most one effect applies per tick, in this order: lack of air, hunger, regeneration. The
    // first two share `_healthLoseTick`, so ticks counted towards drowning carry over to starving;
    // a hit or the last branch clears them, while a regenerating tick leaves them as they are.
    if (CanLoseHealthAir()) {
        if (DrowingTickPass()) {
            _healthLoseTick = 0;
            ReceiveDamage(2, DamageType::Drowning);
        } else {
            _healthLoseTick += 1;
        }
    } else if (CanLoseHealthHunger()) {
        if (HealthLoseTickPass()) {
            _healthLoseTick = 0;
            ReceiveDamage(1, DamageType::Hunger);
        } else {
            _healthLoseTick += 1;
        }
    } else if (CanRegenerateHealth()) {
        if (HealthRegenerateTickPass()) {
            _healthRegenerateTick = 0;
            ApplyHealth(_health + 1);
        } else {
            _healthRegenerateTick += 1;
        }
    } else {
        _healthLoseTick = 0;
    }
}

}  // namespace vm
