#include "gameplay/enchanting/EnchantSet.h"

#include "gameplay/items/Item.h"

#include <algorithm>
#include <optional>

namespace vm {

namespace {

using E = EnchantmentType;
using T = EnchantSet::ItemType;
using I = ItemId;

constexpr ItemId kArmor[] = {
    I::Leather_Cap,       I::Leather_Tunic,   I::Leather_Pants,  I::Leather_Boots,      I::Golden_Helmet,
    I::Golden_Chestplate, I::Golden_Leggings, I::Golden_Boots,   I::Iron_Helmet,        I::Iron_Chestplate,
    I::Iron_Leggings,     I::Iron_Boots,      I::Diamond_Helmet, I::Diamond_Chestplate, I::Diamond_Leggings,
    I::Diamond_Boots,     I::Enchanted_Book,  I::Book,
};
constexpr ItemId kBoots[] = {I::Leather_Boots, I::Golden_Boots,   I::Iron_Boots,
                             I::Diamond_Boots, I::Enchanted_Book, I::Book};
constexpr ItemId kHelmets[] = {I::Leather_Cap,    I::Golden_Helmet,  I::Iron_Helmet,
                               I::Diamond_Helmet, I::Enchanted_Book, I::Book};
constexpr ItemId kSwordsAndAxes[] = {
    I::Wooden_Sword, I::Wooden_Axe, I::Stone_Sword,   I::Stone_Axe,  I::Iron_Sword,     I::Iron_Axe,
    I::Golden_Sword, I::Golden_Axe, I::Diamond_Sword, I::Diamon_Axe, I::Enchanted_Book, I::Book,
};
constexpr ItemId kSwords[] = {I::Wooden_Sword,  I::Stone_Sword,    I::Iron_Sword, I::Golden_Sword,
                              I::Diamond_Sword, I::Enchanted_Book, I::Book};
#define VM_DIGGING_TOOLS                                                                                  \
    I::Wooden_Pickaxe, I::Wooden_Shovel, I::Wooden_Axe, I::Stone_Pickaxe, I::Stone_Shovel, I::Stone_Axe,  \
        I::Iron_Pickaxe, I::Iron_Shovel, I::Iron_Axe, I::Golden_Pickaxe, I::Golden_Shovel, I::Golden_Axe, \
        I::Diamon_Pickaxe, I::Diamond_Shovel, I::Diamon_Axe
constexpr ItemId kDiggingTools[] = {VM_DIGGING_TOOLS, I::Enchanted_Book, I::Book};
constexpr ItemId kDiggingToolsAndShears[] = {VM_DIGGING_TOOLS, I::Shears, I::Enchanted_Book, I::Book};
constexpr ItemId kWearing[] = {
    I::Wooden_Sword,
    I::Stone_Sword,
    I::Iron_Sword,
    I::Golden_Sword,
    I::Diamond_Sword,
    I::Wooden_Hoe,
    I::Stone_Hoe,
    I::Iron_Hoe,
    I::Golden_Hoe,
    I::Diamond_Hoe,
    VM_DIGGING_TOOLS,
    I::Leather_Cap,
    I::Leather_Tunic,
    I::Leather_Pants,
    I::Leather_Boots,
    I::Golden_Helmet,
    I::Golden_Chestplate,
    I::Golden_Leggings,
    I::Golden_Boots,
    I::Iron_Helmet,
    I::Iron_Chestplate,
    I::Iron_Leggings,
    I::Iron_Boots,
    I::Diamond_Helmet,
    I::Diamond_Chestplate,
    I::Diamond_Leggings,
    I::Diamond_Boots,
    I::Bow,
    I::Shears,
    I::Flint_and_Steel,
    I::Enchanted_Book,
    I::Book,
};
#undef VM_DIGGING_TOOLS
constexpr ItemId kBow[] = {I::Bow, I::Enchanted_Book, I::Book};
constexpr ItemId kFishingRod[] = {I::Fishing_Rod};

// Indexed by kind value; row 0 is the empty record.
const EnchantSet::Enchant kEnchants[] = {
    {E::None, 0, {}, 0, 0},
    {E::Protection, 4, kArmor, 1, 1},
    {E::FireProtection, 4, kArmor, 2, 1},
    {E::FeatherFalling, 4, kBoots, 2, 1},
    {E::BlastProtection, 4, kArmor, 4, 2},
    {E::ProjectileProtection, 4, kArmor, 2, 1},
    {E::Respiration, 3, kHelmets, 4, 2},
    {E::AquaAffinity, 1, kHelmets, 4, 2},
    {E::Thorns, 3, kArmor, 8, 4},
    {E::DepthStrider, 3, kBoots, 4, 2},
    {E::FrostWalker, 2, kBoots, 4, 2},
    {E::BindingCurse, 1, kArmor, 8, 4},
    {E::Sharpness, 5, kSwordsAndAxes, 1, 1},
    {E::Smite, 5, kSwordsAndAxes, 2, 1},
    {E::BaneOfArthropods, 5, kSwordsAndAxes, 2, 1},
    {E::Knockback, 2, kSwords, 2, 1},
    {E::FireAspect, 2, kSwords, 4, 2},
    {E::Looting, 3, kSwords, 4, 2},
    {E::Efficiency, 5, kDiggingToolsAndShears, 1, 1},
    {E::SilkTouch, 1, kDiggingTools, 8, 4},
    {E::Unbreaking, 3, kWearing, 2, 1},
    {E::Fortune, 3, kDiggingTools, 4, 2},
    {E::Power, 5, kBow, 1, 1},
    {E::Punch, 2, kBow, 4, 2},
    {E::Flame, 1, kBow, 4, 2},
    {E::Infinity, 1, kBow, 8, 4},
    {E::LuckOfTheSea, 3, kFishingRod, 4, 2},
    {E::Lure, 3, kFishingRod, 4, 2},
    {E::Mending, 1, kWearing, 4, 2},
    {E::VanishingCurse, 1, kWearing, 8, 4},
};

constexpr EnchantSet::EnchantmentWeight kWeights[] = {
    {T::Armor, E::Protection, 10, false},
    {T::Armor, E::FeatherFalling, 5, false},
    {T::Armor, E::FireProtection, 5, false},
    {T::Armor, E::ProjectileProtection, 5, false},
    {T::Armor, E::AquaAffinity, 2, false},
    {T::Armor, E::BlastProtection, 2, false},
    {T::Armor, E::Respiration, 2, false},
    {T::Armor, E::DepthStrider, 2, false},
    {T::Armor, E::FrostWalker, 2, true},
    {T::Armor, E::Thorns, 1, false},
    {T::Armor, E::BindingCurse, 1, true},
    {T::Sword, E::Sharpness, 10, false},
    {T::Sword, E::BaneOfArthropods, 5, false},
    {T::Sword, E::Knockback, 5, false},
    {T::Sword, E::Smite, 5, false},
    {T::Sword, E::FireAspect, 2, false},
    {T::Sword, E::Looting, 2, false},
    {T::Tool, E::Efficiency, 10, false},
    {T::Tool, E::Unbreaking, 5, false},
    {T::Tool, E::Fortune, 2, false},
    {T::Tool, E::SilkTouch, 1, false},
    {T::Bow, E::Power, 10, false},
    {T::Bow, E::Flame, 5, false},
    {T::Bow, E::Punch, 2, false},
    {T::Bow, E::Infinity, 1, false},
    {T::FishingRod, E::LuckOfTheSea, 2, false},
    {T::FishingRod, E::Lure, 2, false},
    {T::Anything, E::Mending, 2, true},
    {T::Anything, E::VanishingCurse, 1, true},
};

constexpr EnchantSet::EnchantingLevel kLevels[] = {
    {T::Armor, E::Protection, 1, 1, 21},
    {T::Armor, E::Protection, 2, 12, 32},
    {T::Armor, E::Protection, 3, 23, 43},
    {T::Armor, E::Protection, 4, 34, 54},
    {T::Armor, E::FireProtection, 1, 10, 22},
    {T::Armor, E::FireProtection, 2, 18, 30},
    {T::Armor, E::FireProtection, 3, 26, 38},
    {T::Armor, E::FireProtection, 4, 34, 46},
    {T::Armor, E::FeatherFalling, 1, 5, 15},
    {T::Armor, E::FeatherFalling, 2, 11, 21},
    {T::Armor, E::FeatherFalling, 3, 17, 27},
    {T::Armor, E::FeatherFalling, 4, 23, 33},
    {T::Armor, E::BlastProtection, 1, 5, 17},
    {T::Armor, E::BlastProtection, 2, 13, 25},
    {T::Armor, E::BlastProtection, 3, 21, 33},
    {T::Armor, E::BlastProtection, 4, 29, 41},
    {T::Armor, E::ProjectileProtection, 1, 3, 18},
    {T::Armor, E::ProjectileProtection, 2, 9, 24},
    {T::Armor, E::ProjectileProtection, 3, 15, 30},
    {T::Armor, E::ProjectileProtection, 4, 21, 36},
    {T::Armor, E::Respiration, 1, 10, 40},
    {T::Armor, E::Respiration, 2, 20, 50},
    {T::Armor, E::Respiration, 3, 30, 60},
    {T::Armor, E::AquaAffinity, 1, 1, 41},
    {T::Armor, E::Thorns, 1, 10, 60},
    {T::Armor, E::Thorns, 2, 30, 80},
    {T::Armor, E::Thorns, 3, 50, 100},
    {T::Armor, E::DepthStrider, 1, 10, 25},
    {T::Armor, E::DepthStrider, 2, 20, 35},
    {T::Armor, E::DepthStrider, 3, 30, 45},
    {T::Armor, E::FrostWalker, 1, 10, 25},
    {T::Armor, E::FrostWalker, 2, 20, 35},
    {T::Armor, E::BindingCurse, 1, 25, 50},
    {T::Sword, E::Sharpness, 1, 1, 21},
    {T::Sword, E::Sharpness, 2, 12, 32},
    {T::Sword, E::Sharpness, 3, 23, 43},
    {T::Sword, E::Sharpness, 4, 34, 54},
    {T::Sword, E::Sharpness, 5, 45, 65},
    {T::Sword, E::Smite, 1, 5, 25},
    {T::Sword, E::Smite, 2, 13, 33},
    {T::Sword, E::Smite, 3, 21, 41},
    {T::Sword, E::Smite, 4, 29, 49},
    {T::Sword, E::Smite, 5, 37, 57},
    {T::Sword, E::BaneOfArthropods, 1, 5, 25},
    {T::Sword, E::BaneOfArthropods, 2, 13, 33},
    {T::Sword, E::BaneOfArthropods, 3, 21, 41},
    {T::Sword, E::BaneOfArthropods, 4, 29, 49},
    {T::Sword, E::BaneOfArthropods, 5, 37, 57},
    {T::Sword, E::Knockback, 1, 5, 55},
    {T::Sword, E::Knockback, 2, 25, 75},
    {T::Sword, E::FireAspect, 1, 10, 60},
    {T::Sword, E::FireAspect, 2, 30, 80},
    {T::Sword, E::Looting, 1, 15, 65},
    {T::Sword, E::Looting, 2, 24, 74},
    {T::Sword, E::Looting, 3, 33, 83},
    {T::Bow, E::Power, 1, 1, 16},
    {T::Bow, E::Power, 2, 11, 26},
    {T::Bow, E::Power, 3, 21, 36},
    {T::Bow, E::Power, 4, 31, 46},
    {T::Bow, E::Power, 5, 41, 56},
    {T::Bow, E::Punch, 1, 12, 37},
    {T::Bow, E::Punch, 2, 32, 57},
    {T::Bow, E::Flame, 1, 20, 50},
    {T::Bow, E::Infinity, 1, 20, 50},
    {T::Tool, E::Efficiency, 1, 1, 51},
    {T::Tool, E::Efficiency, 2, 11, 61},
    {T::Tool, E::Efficiency, 3, 21, 71},
    {T::Tool, E::Efficiency, 4, 31, 81},
    {T::Tool, E::Efficiency, 5, 41, 91},
    {T::Tool, E::SilkTouch, 1, 15, 65},
    {T::Tool, E::Fortune, 1, 15, 65},
    {T::Tool, E::Fortune, 2, 24, 74},
    {T::Tool, E::Fortune, 3, 33, 83},
    {T::FishingRod, E::LuckOfTheSea, 1, 15, 65},
    {T::FishingRod, E::LuckOfTheSea, 2, 24, 74},
    {T::FishingRod, E::LuckOfTheSea, 3, 33, 83},
    {T::FishingRod, E::Lure, 1, 15, 65},
    {T::FishingRod, E::Lure, 2, 24, 74},
    {T::FishingRod, E::Lure, 3, 33, 83},
    {T::Anything, E::Unbreaking, 1, 5, 55},
    {T::Anything, E::Unbreaking, 2, 13, 63},
    {T::Anything, E::Unbreaking, 3, 21, 71},
    {T::Anything, E::Mending, 1, 25, 75},
    {T::Anything, E::VanishingCurse, 1, 25, 80},
};
static_assert(std::size(kWeights) == 29);
static_assert(std::size(kLevels) == 84);

constexpr EnchantmentType kSwordGroup[] = {E::Sharpness, E::Smite, E::BaneOfArthropods};
constexpr EnchantmentType kToolGroup[] = {E::Fortune, E::SilkTouch};
constexpr EnchantmentType kArmorGroup[] = {E::Protection, E::FireProtection, E::ProjectileProtection,
                                           E::BlastProtection};
constexpr EnchantmentType kBootsGroup[] = {E::DepthStrider, E::FrostWalker};

// The tool kinds the table enchants.
constexpr ToolType ToolTypes[] = {ToolType::Axe, ToolType::Hoe, ToolType::Pickaxe, ToolType::Shovel};

int ArmorEnchantability(ItemMaterial material) {
    switch (material) {
        case ItemMaterial::Iron:
            return 9;
        case ItemMaterial::Dimond:
            return 10;
        case ItemMaterial::Golden:
            return 25;
        case ItemMaterial::Leather:
            return 15;
        default:
            return -1;
    }
}

int SwordAndToolEnchantability(ItemMaterial material) {
    switch (material) {
        case ItemMaterial::Wooden:
            return 15;
        case ItemMaterial::Stone:
            return 5;
        case ItemMaterial::Iron:
            return 14;
        case ItemMaterial::Dimond:
            return 10;
        case ItemMaterial::Golden:
            return 22;
        default:
            return -1;
    }
}

template <class Range, class V>
bool Contains(const Range& range, const V& value) {
    return std::find(std::begin(range), std::end(range), value) != std::end(range);
}

const std::vector<EnchantElement>& EnchantmentsOf(const Item& item) {
    return item.ItemProperties().Enchantment().Enchantments;
}

bool Holds(const Item& item, EnchantmentType kind) {
    const auto& list = EnchantmentsOf(item);
    return std::any_of(list.begin(), list.end(),
                       [kind](const EnchantElement& e) { return e.EnchantmentType == kind; });
}

/// The kinds that exclude one another on this item.
std::vector<EnchantmentType> GroupOf(const Item& item) {
    const ItemProperties& p = item.ItemProperties();
    if (item.ItemId() == ItemId::Enchanted_Book) {
        const std::span<const EnchantmentType> lists[] = {kSwordGroup, kToolGroup, kArmorGroup, kBootsGroup};
        for (const EnchantElement& e : EnchantmentsOf(item)) {
            for (const auto& list : lists) {
                if (Contains(list, e.EnchantmentType)) return {list.begin(), list.end()};
            }
        }
        return {};
    }
    if (p.Weapon().WeaponType == WeaponType::Sword) return {std::begin(kSwordGroup), std::end(kSwordGroup)};
    if (p.Tool().ToolType != ToolType::None) return {std::begin(kToolGroup), std::end(kToolGroup)};
    if (p.Armor().ArmorType != ArmorType::None) {
        std::vector<EnchantmentType> group(std::begin(kArmorGroup), std::end(kArmorGroup));
        if (p.Armor().ArmorType == ArmorType::Boots)
            group.insert(group.end(), std::begin(kBootsGroup), std::end(kBootsGroup));
        return group;
    }
    return {};
}

/// One enchantment of kind K at level N joins `result`: raised or kept when the target holds K, added
/// when the target may take it, dropped otherwise.
void AddEnchantment(const Item& target, EnchantmentType kind, int level,
                    std::vector<EnchantElement>& result) {
    std::optional<int> held;
    for (const EnchantElement& e : EnchantmentsOf(target)) {
        if (e.EnchantmentType == kind) {
            held = e.Level;
        }
    }
    if (held) {
        const int maxLevel = EnchantSet::GetEnchantData(kind).MaxLevel;
        const int l = *held;
        int next = l;
        if (level >= l) {
            // Raised to L first, then lowered to the highest level: a stored level above it comes out
            // at the highest level.
            next = std::min(std::max(level == l ? l + 1 : level, l), maxLevel);
        }
        result.push_back({next, kind});
        return;
    }
    if (EnchantSet::IsCompatible(target, kind)) result.push_back({level, kind});
}

}  // namespace

const EnchantSet::Enchant& EnchantSet::GetEnchantData(EnchantmentType enchantmentType) {
    const auto index = static_cast<std::size_t>(enchantmentType);
    if (index >= std::size(kEnchants)) return kEnchants[0];
    return kEnchants[index];
}

EnchantSet::ItemType EnchantSet::GetItemType(const Item& item) {
    if (item.ItemId() == ItemId::Fishing_Rod) return ItemType::FishingRod;
    if (item.ItemId() == ItemId::Bow) return ItemType::Bow;
    const ItemProperties& p = item.ItemProperties();
    if (p.Armor().ArmorType != ArmorType::None) return ItemType::Armor;
    if (p.Weapon().WeaponType == WeaponType::Sword) return ItemType::Sword;
    return ItemType::Tool;
}

int EnchantSet::GetEnchantability(const Item& item) {
    const ItemId id = item.ItemId();
    if (id == ItemId::Book || id == ItemId::Bow || id == ItemId::Fishing_Rod) return 1;
    const ItemProperties& p = item.ItemProperties();
    if (p.Armor().ArmorType != ArmorType::None) return ArmorEnchantability(p.Armor().ItemMaterial);
    if (p.Weapon().WeaponType == WeaponType::Sword)
        return SwordAndToolEnchantability(p.Weapon().ItemMaterial);
    if (Contains(ToolTypes, p.Tool().ToolType)) return SwordAndToolEnchantability(p.Tool().ItemMaterial);
    return -1;
}

std::vector<EnchantSet::EnchantmentWeight> EnchantSet::GetEnchantmentWeight(const Item& item,
                                                                            bool includeTreasure) {
    const ItemType type = GetItemType(item);
    std::vector<EnchantmentWeight> rows;
    for (const EnchantmentWeight& row : kWeights) {
        if (row.ItemType != ItemType::Anything && row.ItemType != type) continue;
        if (row.Treasure && !includeTreasure) continue;
        rows.push_back(row);
    }
    return rows;
}

std::vector<EnchantElement> EnchantSet::GetPosibleEnchants(const Item& item, int mol) {
    const ItemType type = GetItemType(item);
    const std::vector<EnchantmentWeight> weights = GetEnchantmentWeight(item, false);
    std::vector<EnchantElement> result;
    for (const EnchantingLevel& row : kLevels) {
        if (row.ItemType != type && row.ItemType != ItemType::Anything) continue;
        if (mol < row.MelMin || mol > row.MelMax) continue;
        const bool weighed = std::any_of(weights.begin(), weights.end(), [&row](const EnchantmentWeight& w) {
            return w.EnchantmentType == row.EnchantmentType;
        });
        if (!weighed || !IsCompatible(item, row.EnchantmentType)) continue;
        auto group = std::find_if(result.begin(), result.end(), [&row](const EnchantElement& e) {
            return e.EnchantmentType == row.EnchantmentType;
        });
        if (group == result.end()) {
            result.push_back({row.Level, row.EnchantmentType});
        } else {
            group->Level = std::max(group->Level, row.Level);
        }
    }
    return result;
}

bool EnchantSet::IsCompatible(const Item& item, EnchantmentType sacrifice) {
    return IsCompatible(item, EnchantmentType::None, sacrifice);
}

bool EnchantSet::IsCompatible(const Item& item, EnchantmentType target, EnchantmentType sacrifice) {
    if (!Contains(GetEnchantData(sacrifice).Applies, item.ItemId())) return false;
    if (item.ItemId() == ItemId::Enchanted_Book && EnchantmentsOf(item).empty()) return true;
    std::vector<EnchantmentType> group = GroupOf(item);
    if (group.empty()) return true;
    if (target != EnchantmentType::None) {
        std::erase(group, target);
        return !Contains(group, sacrifice);
    }
    const auto& held = EnchantmentsOf(item);
    if (held.empty()) return true;
    // An item excludes a member of its group only when it already holds another one: armour that
    // holds nothing but Unbreaking still takes Protection.
    const bool holdsMember =
        std::any_of(group.begin(), group.end(), [&item](EnchantmentType kind) { return Holds(item, kind); });
    if (!holdsMember) return true;
    std::erase_if(group, [&item](EnchantmentType kind) { return Holds(item, kind); });
    return !Contains(group, sacrifice);
}

std::vector<EnchantElement> EnchantSet::EnchantItem(const Item& target, EnchantmentType enchantment,
                                                    int level) {
    std::vector<EnchantElement> result;
    for (const EnchantElement& e : EnchantmentsOf(target)) {
        if (e.EnchantmentType != enchantment) result.push_back(e);
    }
    AddEnchantment(target, enchantment, level, result);
    return result;
}

std::vector<EnchantElement> EnchantSet::EnchantItem(const Item& target, const Item& sacrifice) {
    const auto& taken = EnchantmentsOf(sacrifice);
    if (taken.empty()) return EnchantmentsOf(target);
    std::vector<EnchantElement> result;
    for (const EnchantElement& e : EnchantmentsOf(target)) {
        if (!Holds(sacrifice, e.EnchantmentType)) result.push_back(e);
    }
    for (const EnchantElement& e : taken) AddEnchantment(target, e.EnchantmentType, e.Level, result);
    return result;
}

bool EnchantSet::IsEnchantmentSource(const Item& item) {
    const ItemId id = item.ItemId();
    if (id == ItemId::Fishing_Rod || id == ItemId::Bow || id == ItemId::Book) return true;
    const ItemProperties& p = item.ItemProperties();
    return p.Armor().ArmorType != ArmorType::None || p.Weapon().WeaponType == WeaponType::Sword ||
           p.Tool().ToolType != ToolType::None;
}

bool EnchantSet::IsEnchantmentFuel(const Item& item) {
    return item.ItemId() == ItemId::Dye && item.DecorId() == 4;
}

std::span<const EnchantSet::EnchantmentWeight> EnchantSet::EnchantmentWeights() {
    return kWeights;
}
std::span<const EnchantSet::EnchantingLevel> EnchantSet::EnchantingLevels() {
    return kLevels;
}
std::span<const EnchantmentType> EnchantSet::IncompatibleForSword() {
    return kSwordGroup;
}
std::span<const EnchantmentType> EnchantSet::IncompatibleForTool() {
    return kToolGroup;
}
std::span<const EnchantmentType> EnchantSet::IncompatibleForArmor() {
    return kArmorGroup;
}
std::span<const EnchantmentType> EnchantSet::IncompatibleForBoots() {
    return kBootsGroup;
}

}  // namespace vm
