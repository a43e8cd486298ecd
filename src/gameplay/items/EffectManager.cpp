/*
 * Turns the enchantments of worn armour and the held item into totals, chances and flags that
 * other code reads cheaply. Each of the two update methods clears its own half and rescans, so a
 * change of hand leaves the armour values alone and the reverse. Unbreaking differs: its chance is
 * written into the item itself. Beyond answering queries, the class mends listed items and freezes
 * water under a moving player.
 */
#include "gameplay/items/EffectManager.h"

#include "core/RandomManager.h"
#include "world/BlockHelper.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <algorithm>
#include <climits>
#include <map>

namespace vm {

namespace {

/// The share of uses in which an Unbreaking part is spared: the wear chance of the level, in per cent,
/// turned into the probability of no wear that the wear rules compare their draw with.
float SparedArmor(int level) {
    // Level 1 wears in 40 / 2 + 60 = 80% of uses and so returns 0.2; level 3 returns 0.3. However
    // high the level, the result stays below 0.4.
    return 1.0f - (40.0f / static_cast<float>(level + 1) + 60.0f) / 100.0f;
}
float SparedHeld(int level) {
    // Level 1 returns 0.5 and level 3 returns 0.75. Level 0 returns 0, and a level of -1 would
    // divide by zero, so callers pass no negative level.
    return 1.0f - (100.0f / static_cast<float>(level + 1)) / 100.0f;
}

/// Levels arrive from saves and peers: kept in a range where the products below cannot overflow.
int Level(const EnchantElement& e) {
    // The steepest use is Efficiency's square: 1000 * 1000 + 1 still fits an int.
    return std::clamp(e.Level, -1000, 1000);
}

}  // namespace

EffectManager::EffectManager(const Item* itemInHand) {
    if (itemInHand != nullptr) ReadDrops(*itemInHand);
}

// Fills just the three drop values; damage, digging and mending stay at their defaults in a
// manager built this way.
void EffectManager::ReadDrops(const Item& item) {
    for (const EnchantElement& e : item.ItemProperties().Enchantment().Enchantments) {
        switch (e.EnchantmentType) {
            case EnchantmentType::Looting:
                _looting = e.Level;
                break;
            case EnchantmentType::Fortune:
                _fortune = e.Level;
                break;
            case EnchantmentType::SilkTouch:
                _silkTouch = true;
                break;
            default:
                break;
        }
    }
}

void EffectManager::ResetArmor() {
    _allProtection = _fireProtection = _blastProtection = _projectileProtection = _fallingProtection = 0;
    _underwaterBreathingTime = 0;
    _underwaterVisionDistance = 0;
    _thornsChances.clear();
    _underwaterMovementSpeedBoost = 0;
    _frostWalkerRadius = 0;
    _armorMending.clear();
}

void EffectManager::ResetHeld() {
    _knockBack = _fireTicks = _digMultiplayer = 0;
    _pureDamage = _undeadDamage = _arthropodsDamage = _bowDamage = 0;
    _silkTouch = _infinity = false;
    _looting = _fortune = 0;
    _heldMending.clear();
}

void EffectManager::AddMending(std::vector<ItemPtr>& list, const ItemPtr& item) {
    if (!item) return;
    auto same = std::find_if(list.begin(), list.end(),
                             [&item](const ItemPtr& held) { return held->ItemId() == item->ItemId(); });
    if (same != list.end()) {
        list.erase(same);
        return;
    }
    list.push_back(item);
}

// The reset has to come first: the protection values are sums, and without it each rescan would
// add the same pieces again and a removed piece would keep its effect.
void EffectManager::UpdateArmor(std::span<const ItemPtr> worn) {
    ResetArmor();
    for (const ItemPtr& piece : worn) {
        if (!piece) continue;
        for (const EnchantElement& e : piece->ItemProperties().Enchantment().Enchantments) {
            const int l = Level(e);
            switch (e.EnchantmentType) {
                case EnchantmentType::Protection:
                    // Protection sums over all pieces: level 4 on four pieces gives 16. The
                    // specific kinds below weigh more per level and count only against their own
                    // damage types.
                    _allProtection += l;
                    break;
                case EnchantmentType::FireProtection:
                    _fireProtection += 2 * l;
                    break;
                case EnchantmentType::FeatherFalling:
                    _fallingProtection += 3 * l;
                    break;
                case EnchantmentType::BlastProtection:
                    _blastProtection += 2 * l;
                    break;
                case EnchantmentType::ProjectileProtection:
                    _projectileProtection += 2 * l;
                    break;
                case EnchantmentType::Respiration: {
                    const int c = std::clamp(l, 0, 3);
                    // Assigned, not summed: if two entries carry it, the later one in slot order
                    // decides. Level 2 gives 15 * 2 = 30 here and a distance of 20.
                    _underwaterBreathingTime = 15 * c;
                    _underwaterVisionDistance = 10.0f * static_cast<float>(c);
                    break;
                }
                case EnchantmentType::Thorns:
                    // Each entry keeps its own chance, 0.45 for level 3, so that thorns can be
                    // rolled piece by piece.
                    _thornsChances.push_back(0.15f * static_cast<float>(l));
                    break;
                case EnchantmentType::DepthStrider:
                    // Level 3 and above give the full 1.0, level 1 a third.
                    _underwaterMovementSpeedBoost = static_cast<float>(std::clamp(l, 0, 3)) / 3.0f;
                    break;
                case EnchantmentType::FrostWalker:
                    // A peer's level is a raw int: the square stays a few cells wide.
                    _frostWalkerRadius = std::clamp(l + 2, 0, 8);
                    break;
                case EnchantmentType::Unbreaking:
                    // Stored on the piece, where the wear rules find it; a negative level is
                    // raised to 0 to keep the divisor positive.
                    piece->ItemProperties().Armor().UnbreakingChance = SparedArmor(std::max(l, 0));
                    break;
                case EnchantmentType::Mending:
                    AddMending(_armorMending, piece);
                    break;
                default:
                    break;
            }
        }
    }
}

// Everything from the previous item is cleared even when the hand is now empty or holds an
// enchanted book, whose enchantments do nothing while it is held.
void EffectManager::UpdateItemInHand(const ItemPtr& item) {
    ResetHeld();
    if (!item || item->ItemId() == ItemId::Enchanted_Book) return;
    ItemProperties& p = item->ItemProperties();
    // Values are assigned, so a later entry replaces an earlier one. Knockback and Punch share one
    // field, as do Fire Aspect and Flame.
    for (const EnchantElement& e : p.Enchantment().Enchantments) {
        const int l = Level(e);
        switch (e.EnchantmentType) {
            case EnchantmentType::Sharpness:
                // Level 1 adds 1 damage and each further level half a point, so level 5 adds 3.
                _pureDamage = static_cast<float>(l - 1) * 0.5f + 1.0f;
                break;
            case EnchantmentType::Smite:
                _undeadDamage = 2.5f * static_cast<float>(l);
                break;
            case EnchantmentType::BaneOfArthropods:
                _arthropodsDamage = 2.5f * static_cast<float>(l);
                break;
            case EnchantmentType::Knockback:
                _knockBack = 3 * l;
                break;
            case EnchantmentType::FireAspect:
                _fireTicks = 80 * l;
                break;
            case EnchantmentType::Efficiency:
                // Grows with the square: level 1 gives 2 and level 5 gives 26. With no Efficiency
                // entry the field stays 0.
                _digMultiplayer = l * l + 1;
                break;
            case EnchantmentType::SilkTouch:
                _silkTouch = true;
                break;
            case EnchantmentType::Unbreaking:
                // An item that has both a tool and a weapon type gets the chance on its tool part
                // only; one with neither gets none.
                if (p.Tool().ToolType != ToolType::None) {
                    p.Tool().UnbreakingChance = SparedHeld(std::max(l, 0));
                } else if (p.Weapon().WeaponType != WeaponType::None) {
                    p.Weapon().UnbreakingChance = SparedHeld(std::max(l, 0));
                }
                break;
            case EnchantmentType::Power:
                // Level 1 gives 0.5 and level 5 gives 1.5; 0 means no Power at all.
                _bowDamage = static_cast<float>(l + 1) * 0.25f;
                break;
            case EnchantmentType::Punch:
                _knockBack = 4 * l;
                break;
            case EnchantmentType::Flame:
                _fireTicks = 100 * l;
                break;
            case EnchantmentType::Infinity:
                _infinity = true;
                break;
            case EnchantmentType::Mending:
                AddMending(_heldMending, item);
                break;
            case EnchantmentType::Looting:
                _looting = e.Level;
                break;
            case EnchantmentType::Fortune:
                _fortune = e.Level;
                break;
            default:
                break;
        }
    }
}

int EffectManager::GetEnchantmentProtectionFactor(DamageType damageType) const {
    // Summed in a wider type so that two large totals cannot overflow before the clamp. With
    // Protection at 16 and a blast total of 8, a blast gets 24, cut to 20; a damage type without a
    // case gets 16.
    long long factor = _allProtection;
    switch (damageType) {
        case DamageType::Fire:
        case DamageType::Lava:
        case DamageType::AfterBurning:
            factor += _fireProtection;
            break;
        case DamageType::Skeleton:
        case DamageType::PlayerProjectile:
            factor += _projectileProtection;
            break;
        case DamageType::Falling:
            factor += _fallingProtection;
            break;
        case DamageType::Blast:
            factor += _blastProtection;
            break;
        default:
            break;
    }
    return static_cast<int>(std::clamp<long long>(factor, 0, MaxEPF));
}

bool EffectManager::ApplyMending(RandomManager& random) {
    // Works on a copy, so merging the held items leaves the stored lists as they are. The pointers
    // are shared, so the repair reaches the real item.
    std::vector<ItemPtr> mendable = _armorMending;
    for (const ItemPtr& item : _heldMending) {
        // Compared by pointer: the same object in both lists is entered once and gets no double
        // chance, while two separate items of one kind both stay.
        if (std::find(mendable.begin(), mendable.end(), item) == mendable.end()) mendable.push_back(item);
    }
    if (mendable.empty()) return false;
    const ItemPtr& picked =
        mendable[static_cast<std::size_t>(random.Next(0, static_cast<int>(mendable.size())))];
    ItemProperties& p = picked->ItemProperties();
    const float max = p.MaxDurability();
    // No second pick is made when the chosen item is whole, even if another one is worn.
    if (p.Durability() >= max) return false;
    // The last step is cut to the maximum: 99 of 100 becomes 100, not 101.
    p.SetDurability(std::min(p.Durability() + 2.0f, max));
    return true;
}

bool EffectManager::CanDrop(const Item& item) {
    const auto& list = item.ItemProperties().Enchantment().Enchantments;
    // An item without enchantments passes, since none_of is true for an empty list.
    return std::none_of(list.begin(), list.end(), [](const EnchantElement& e) {
        return e.EnchantmentType == EnchantmentType::VanishingCurse;
    });
}

// Runs in two passes: the first collects the water cells by chunk, the second writes the ice and
// reports it. With radius 3 it looks at 7 x 7 = 49 columns, all in the layer just below the feet.
void EffectManager::OnPlayerMoved(World& world, const Vector3i& feet, bool flying) const {
    const int r = _frostWalkerRadius;
    if (r <= 0 || flying) return;
    const int y = feet.y - 1;
    // Feet at height 0 give -1, which has no place in the chunk's block array.
    if (y < 0 || y >= Chunk::SIZE_Y) return;
    struct Batch {
        Chunk* chunk = nullptr;
        std::vector<Vector3i> positions;
        std::vector<BlockData> old;
        std::vector<BlockData> now;
    };
    std::map<std::pair<int, int>, Batch> batches;
    const BlockData ice(ItemId::Ice, 0);
    for (int dx = -r; dx <= r; ++dx) {
        for (int dz = -r; dz <= r; ++dz) {
            const Vector3i p(feet.x + dx, y, feet.z + dz);
            Chunk* chunk = world.GetChunk(p.x, p.z);
            // Columns without a chunk are skipped; the rest of the square still freezes.
            if (chunk == nullptr) continue;
            const BlockData cell = chunk->GetBlock(BlockHelper::WorldToBlockArrayPos(p));
            // Cells already frozen fail this test, so walking over the ice again changes and
            // reports nothing.
            if (cell.GetItemId() != ItemId::Flowing_Water) continue;
            // Clearing the low four bits gives the corner of the 16 x 16 area, for negative
            // coordinates too: -1 becomes -16 and 17 becomes 16. The three lists below grow
            // together, so one index means the same cell in each.
            Batch& batch = batches[{p.x & ~15, p.z & ~15}];
            batch.chunk = chunk;
            batch.positions.push_back(p);
            batch.old.push_back(cell);
            batch.now.push_back(ice);
        }
    }
    for (auto& [origin, batch] : batches) {
        // Tested before any write, so such a chunk gets neither ice nor a change report.
        if (batch.chunk->IsCached()) continue;
        // All cells of the batch are written before the single report below, so whoever handles it
        // finds the ice in place.
        for (const Vector3i& p : batch.positions)
            batch.chunk->SetBlockInPlay(BlockHelper::WorldToBlockArrayPos(p), ice);
        world.RiseOnBlockChanged(*batch.chunk, batch.positions, batch.old, batch.now);
    }
}

float EffectManager::UncommonDrop() const {
    // Looting 0 gives 0, level 1 gives 0.5 and level 3 gives 0.75.
    return static_cast<float>(static_cast<double>(_looting) / (_looting + 1.0));
}

int EffectManager::FortuneMultiplyer(RandomManager& random) const {
    // Returning before the draw leaves the random sequence untouched for levels that have no
    // table.
    if (_fortune < 1 || _fortune > 3) return 1;
    const double f = random.NextFloat();  // the thresholds are compared in double precision
    switch (_fortune) {
        case 1:
            return f <= 0.33 ? 2 : 1;
        case 2:
            return f <= 0.25 ? 3 : f <= 0.5 ? 2 : 1;
        default:
            // The thresholds are cumulative and tested from the rarest result down: a draw of 0.35
            // fails 0.2, passes 0.4 and gives 3, while 0.7 passes none and gives 1.
            return f <= 0.2 ? 4 : f <= 0.4 ? 3 : f <= 0.6 ? 2 : 1;
    }
}

}  // namespace vm
