/*
 * Holds the enchanting rules as constant tables and answers questions about an item from them:
 * which kinds it may carry, which exclude one another, what a given enchanting level can yield,
 * and what list results when enchantments are merged. `IsCompatible` is the gate shared by the
 * offer path (`GetPosibleEnchants`) and the merge path (`EnchantItem` through `AddEnchantment`).
 * It checks the item's id against the kind's record first, then the exclusion group that `GroupOf`
 * picks. The functions keep no state and change no item: they return new lists or views of the
 * tables, so they can be called in any order.
 */
#include "gameplay/enchanting/EnchantSet.h"

#include "gameplay/items/Item.h"

#include <algorithm>
#include <optional>

namespace vm {

namespace {

// The id lists from here to `kFishingRod` become the `Applies` column of `kEnchants`, the first
// thing `IsCompatible` looks at. An id missing from a kind's list can't receive that kind as a new
// enchantment, whatever its item type.
constexpr ItemId kArmor[] = {
    ItemId::Leather_Cap,     ItemId::Leather_Tunic,      ItemId::Leather_Pants,
    ItemId::Leather_Boots,   ItemId::Golden_Helmet,      ItemId::Golden_Chestplate,
    ItemId::Golden_Leggings, ItemId::Golden_Boots,       ItemId::Iron_Helmet,
    ItemId::Iron_Chestplate, ItemId::Iron_Leggings,      ItemId::Iron_Boots,
    ItemId::Diamond_Helmet,  ItemId::Diamond_Chestplate, ItemId::Diamond_Leggings,
    ItemId::Diamond_Boots,   ItemId::Enchanted_Book,     ItemId::Book,
};
// Narrower than `kArmor`: kinds with this list are refused on a helmet even though the weight and
// level tables file them under Armor as a whole.
constexpr ItemId kBoots[] = {ItemId::Leather_Boots, ItemId::Golden_Boots,   ItemId::Iron_Boots,
                             ItemId::Diamond_Boots, ItemId::Enchanted_Book, ItemId::Book};
constexpr ItemId kHelmets[] = {ItemId::Leather_Cap,    ItemId::Golden_Helmet,  ItemId::Iron_Helmet,
                               ItemId::Diamond_Helmet, ItemId::Enchanted_Book, ItemId::Book};
// Axes stand beside swords here, so an axe passes the id check for Sharpness, Smite and
// BaneOfArthropods, while Knockback, FireAspect and Looting use `kSwords` and refuse it.
constexpr ItemId kSwordsAndAxes[] = {
    ItemId::Wooden_Sword,  ItemId::Wooden_Axe, ItemId::Stone_Sword,    ItemId::Stone_Axe,
    ItemId::Iron_Sword,    ItemId::Iron_Axe,   ItemId::Golden_Sword,   ItemId::Golden_Axe,
    ItemId::Diamond_Sword, ItemId::Diamon_Axe, ItemId::Enchanted_Book, ItemId::Book,
};
constexpr ItemId kSwords[] = {ItemId::Wooden_Sword, ItemId::Stone_Sword,   ItemId::Iron_Sword,
                              ItemId::Golden_Sword, ItemId::Diamond_Sword, ItemId::Enchanted_Book,
                              ItemId::Book};
// A macro because an array can't be spliced into another array's initializer, and three lists need
// these same ids. It ends without a comma, so each use supplies its own.
#define VM_DIGGING_TOOLS                                                                      \
    ItemId::Wooden_Pickaxe, ItemId::Wooden_Shovel, ItemId::Wooden_Axe, ItemId::Stone_Pickaxe, \
        ItemId::Stone_Shovel, ItemId::Stone_Axe, ItemId::Iron_Pickaxe, ItemId::Iron_Shovel,   \
        ItemId::Iron_Axe, ItemId::Golden_Pickaxe, ItemId::Golden_Shovel, ItemId::Golden_Axe,  \
        ItemId::Diamon_Pickaxe, ItemId::Diamond_Shovel, ItemId::Diamon_Axe
constexpr ItemId kDiggingTools[] = {VM_DIGGING_TOOLS, ItemId::Enchanted_Book, ItemId::Book};
// Used by Efficiency alone: shears can take it, but not SilkTouch or Fortune, which use
// `kDiggingTools`.
constexpr ItemId kDiggingToolsAndShears[] = {VM_DIGGING_TOOLS, ItemId::Shears, ItemId::Enchanted_Book,
                                             ItemId::Book};
// The list for Unbreaking, Mending and VanishingCurse. It reaches past the digging tools to hoes,
// the bow, shears and flint and steel; Fishing_Rod is absent, so a rod is refused these three.
constexpr ItemId kWearing[] = {
    ItemId::Wooden_Sword,
    ItemId::Stone_Sword,
    ItemId::Iron_Sword,
    ItemId::Golden_Sword,
    ItemId::Diamond_Sword,
    ItemId::Wooden_Hoe,
    ItemId::Stone_Hoe,
    ItemId::Iron_Hoe,
    ItemId::Golden_Hoe,
    ItemId::Diamond_Hoe,
    VM_DIGGING_TOOLS,
    ItemId::Leather_Cap,
    ItemId::Leather_Tunic,
    ItemId::Leather_Pants,
    ItemId::Leather_Boots,
    ItemId::Golden_Helmet,
    ItemId::Golden_Chestplate,
    ItemId::Golden_Leggings,
    ItemId::Golden_Boots,
    ItemId::Iron_Helmet,
    ItemId::Iron_Chestplate,
    ItemId::Iron_Leggings,
    ItemId::Iron_Boots,
    ItemId::Diamond_Helmet,
    ItemId::Diamond_Chestplate,
    ItemId::Diamond_Leggings,
    ItemId::Diamond_Boots,
    ItemId::Bow,
    ItemId::Shears,
    ItemId::Flint_and_Steel,
    ItemId::Enchanted_Book,
    ItemId::Book,
};
#undef VM_DIGGING_TOOLS
constexpr ItemId kBow[] = {ItemId::Bow, ItemId::Enchanted_Book, ItemId::Book};
// Without the two book ids, unlike the lists above, so LuckOfTheSea and Lure are refused on a
// book, an empty one included.
constexpr ItemId kFishingRod[] = {ItemId::Fishing_Rod};

// Indexed by kind value; row 0 is the empty record.
const EnchantSet::Enchant kEnchants[] = {
    {EnchantmentType::None, 0, {}, 0, 0},
    {EnchantmentType::Protection, 4, kArmor, 1, 1},
    {EnchantmentType::FireProtection, 4, kArmor, 2, 1},
    {EnchantmentType::FeatherFalling, 4, kBoots, 2, 1},
    {EnchantmentType::BlastProtection, 4, kArmor, 4, 2},
    {EnchantmentType::ProjectileProtection, 4, kArmor, 2, 1},
    {EnchantmentType::Respiration, 3, kHelmets, 4, 2},
    {EnchantmentType::AquaAffinity, 1, kHelmets, 4, 2},
    {EnchantmentType::Thorns, 3, kArmor, 8, 4},
    {EnchantmentType::DepthStrider, 3, kBoots, 4, 2},
    {EnchantmentType::FrostWalker, 2, kBoots, 4, 2},
    {EnchantmentType::BindingCurse, 1, kArmor, 8, 4},
    {EnchantmentType::Sharpness, 5, kSwordsAndAxes, 1, 1},
    {EnchantmentType::Smite, 5, kSwordsAndAxes, 2, 1},
    {EnchantmentType::BaneOfArthropods, 5, kSwordsAndAxes, 2, 1},
    {EnchantmentType::Knockback, 2, kSwords, 2, 1},
    {EnchantmentType::FireAspect, 2, kSwords, 4, 2},
    {EnchantmentType::Looting, 3, kSwords, 4, 2},
    {EnchantmentType::Efficiency, 5, kDiggingToolsAndShears, 1, 1},
    {EnchantmentType::SilkTouch, 1, kDiggingTools, 8, 4},
    {EnchantmentType::Unbreaking, 3, kWearing, 2, 1},
    {EnchantmentType::Fortune, 3, kDiggingTools, 4, 2},
    {EnchantmentType::Power, 5, kBow, 1, 1},
    {EnchantmentType::Punch, 2, kBow, 4, 2},
    {EnchantmentType::Flame, 1, kBow, 4, 2},
    {EnchantmentType::Infinity, 1, kBow, 8, 4},
    {EnchantmentType::LuckOfTheSea, 3, kFishingRod, 4, 2},
    {EnchantmentType::Lure, 3, kFishingRod, 4, 2},
    {EnchantmentType::Mending, 1, kWearing, 4, 2},
    {EnchantmentType::VanishingCurse, 1, kWearing, 8, 4},
};

// Columns are item type, kind, weight and the treasure flag. A kind has to appear here for the
// item's type as well as in `kLevels` before `GetPosibleEnchants` offers it. Unbreaking, for
// example, is weighed under Tool but has Anything rows in `kLevels`, so that function offers it
// for the Tool type alone.
constexpr EnchantSet::EnchantmentWeight kWeights[] = {
    {EnchantSet::ItemType::Armor, EnchantmentType::Protection, 10, false},
    {EnchantSet::ItemType::Armor, EnchantmentType::FeatherFalling, 5, false},
    {EnchantSet::ItemType::Armor, EnchantmentType::FireProtection, 5, false},
    {EnchantSet::ItemType::Armor, EnchantmentType::ProjectileProtection, 5, false},
    {EnchantSet::ItemType::Armor, EnchantmentType::AquaAffinity, 2, false},
    {EnchantSet::ItemType::Armor, EnchantmentType::BlastProtection, 2, false},
    {EnchantSet::ItemType::Armor, EnchantmentType::Respiration, 2, false},
    {EnchantSet::ItemType::Armor, EnchantmentType::DepthStrider, 2, false},
    {EnchantSet::ItemType::Armor, EnchantmentType::FrostWalker, 2, true},
    {EnchantSet::ItemType::Armor, EnchantmentType::Thorns, 1, false},
    {EnchantSet::ItemType::Armor, EnchantmentType::BindingCurse, 1, true},
    {EnchantSet::ItemType::Sword, EnchantmentType::Sharpness, 10, false},
    {EnchantSet::ItemType::Sword, EnchantmentType::BaneOfArthropods, 5, false},
    {EnchantSet::ItemType::Sword, EnchantmentType::Knockback, 5, false},
    {EnchantSet::ItemType::Sword, EnchantmentType::Smite, 5, false},
    {EnchantSet::ItemType::Sword, EnchantmentType::FireAspect, 2, false},
    {EnchantSet::ItemType::Sword, EnchantmentType::Looting, 2, false},
    {EnchantSet::ItemType::Tool, EnchantmentType::Efficiency, 10, false},
    {EnchantSet::ItemType::Tool, EnchantmentType::Unbreaking, 5, false},
    {EnchantSet::ItemType::Tool, EnchantmentType::Fortune, 2, false},
    {EnchantSet::ItemType::Tool, EnchantmentType::SilkTouch, 1, false},
    {EnchantSet::ItemType::Bow, EnchantmentType::Power, 10, false},
    {EnchantSet::ItemType::Bow, EnchantmentType::Flame, 5, false},
    {EnchantSet::ItemType::Bow, EnchantmentType::Punch, 2, false},
    {EnchantSet::ItemType::Bow, EnchantmentType::Infinity, 1, false},
    {EnchantSet::ItemType::FishingRod, EnchantmentType::LuckOfTheSea, 2, false},
    {EnchantSet::ItemType::FishingRod, EnchantmentType::Lure, 2, false},
    {EnchantSet::ItemType::Anything, EnchantmentType::Mending, 2, true},
    {EnchantSet::ItemType::Anything, EnchantmentType::VanishingCurse, 1, true},
};

// Columns are item type, kind, level and the lowest and highest `mol` that reach that level, both
// ends included. Neighbouring levels of a kind overlap on purpose of the lookup: at 15, Protection
// matches level 1 (1 to 21) and level 2 (12 to 32), and `GetPosibleEnchants` keeps the 2.
constexpr EnchantSet::EnchantingLevel kLevels[] = {
    {EnchantSet::ItemType::Armor, EnchantmentType::Protection, 1, 1, 21},
    {EnchantSet::ItemType::Armor, EnchantmentType::Protection, 2, 12, 32},
    {EnchantSet::ItemType::Armor, EnchantmentType::Protection, 3, 23, 43},
    {EnchantSet::ItemType::Armor, EnchantmentType::Protection, 4, 34, 54},
    {EnchantSet::ItemType::Armor, EnchantmentType::FireProtection, 1, 10, 22},
    {EnchantSet::ItemType::Armor, EnchantmentType::FireProtection, 2, 18, 30},
    {EnchantSet::ItemType::Armor, EnchantmentType::FireProtection, 3, 26, 38},
    {EnchantSet::ItemType::Armor, EnchantmentType::FireProtection, 4, 34, 46},
    {EnchantSet::ItemType::Armor, EnchantmentType::FeatherFalling, 1, 5, 15},
    {EnchantSet::ItemType::Armor, EnchantmentType::FeatherFalling, 2, 11, 21},
    {EnchantSet::ItemType::Armor, EnchantmentType::FeatherFalling, 3, 17, 27},
    {EnchantSet::ItemType::Armor, EnchantmentType::FeatherFalling, 4, 23, 33},
    {EnchantSet::ItemType::Armor, EnchantmentType::BlastProtection, 1, 5, 17},
    {EnchantSet::ItemType::Armor, EnchantmentType::BlastProtection, 2, 13, 25},
    {EnchantSet::ItemType::Armor, EnchantmentType::BlastProtection, 3, 21, 33},
    {EnchantSet::ItemType::Armor, EnchantmentType::BlastProtection, 4, 29, 41},
    {EnchantSet::ItemType::Armor, EnchantmentType::ProjectileProtection, 1, 3, 18},
    {EnchantSet::ItemType::Armor, EnchantmentType::ProjectileProtection, 2, 9, 24},
    {EnchantSet::ItemType::Armor, EnchantmentType::ProjectileProtection, 3, 15, 30},
    {EnchantSet::ItemType::Armor, EnchantmentType::ProjectileProtection, 4, 21, 36},
    {EnchantSet::ItemType::Armor, EnchantmentType::Respiration, 1, 10, 40},
    {EnchantSet::ItemType::Armor, EnchantmentType::Respiration, 2, 20, 50},
    {EnchantSet::ItemType::Armor, EnchantmentType::Respiration, 3, 30, 60},
    {EnchantSet::ItemType::Armor, EnchantmentType::AquaAffinity, 1, 1, 41},
    {EnchantSet::ItemType::Armor, EnchantmentType::Thorns, 1, 10, 60},
    {EnchantSet::ItemType::Armor, EnchantmentType::Thorns, 2, 30, 80},
    {EnchantSet::ItemType::Armor, EnchantmentType::Thorns, 3, 50, 100},
    {EnchantSet::ItemType::Armor, EnchantmentType::DepthStrider, 1, 10, 25},
    {EnchantSet::ItemType::Armor, EnchantmentType::DepthStrider, 2, 20, 35},
    {EnchantSet::ItemType::Armor, EnchantmentType::DepthStrider, 3, 30, 45},
    {EnchantSet::ItemType::Armor, EnchantmentType::FrostWalker, 1, 10, 25},
    {EnchantSet::ItemType::Armor, EnchantmentType::FrostWalker, 2, 20, 35},
    {EnchantSet::ItemType::Armor, EnchantmentType::BindingCurse, 1, 25, 50},
    {EnchantSet::ItemType::Sword, EnchantmentType::Sharpness, 1, 1, 21},
    {EnchantSet::ItemType::Sword, EnchantmentType::Sharpness, 2, 12, 32},
    {EnchantSet::ItemType::Sword, EnchantmentType::Sharpness, 3, 23, 43},
    {EnchantSet::ItemType::Sword, EnchantmentType::Sharpness, 4, 34, 54},
    {EnchantSet::ItemType::Sword, EnchantmentType::Sharpness, 5, 45, 65},
    {EnchantSet::ItemType::Sword, EnchantmentType::Smite, 1, 5, 25},
    {EnchantSet::ItemType::Sword, EnchantmentType::Smite, 2, 13, 33},
    {EnchantSet::ItemType::Sword, EnchantmentType::Smite, 3, 21, 41},
    {EnchantSet::ItemType::Sword, EnchantmentType::Smite, 4, 29, 49},
    {EnchantSet::ItemType::Sword, EnchantmentType::Smite, 5, 37, 57},
    {EnchantSet::ItemType::Sword, EnchantmentType::BaneOfArthropods, 1, 5, 25},
    {EnchantSet::ItemType::Sword, EnchantmentType::BaneOfArthropods, 2, 13, 33},
    {EnchantSet::ItemType::Sword, EnchantmentType::BaneOfArthropods, 3, 21, 41},
    {EnchantSet::ItemType::Sword, EnchantmentType::BaneOfArthropods, 4, 29, 49},
    {EnchantSet::ItemType::Sword, EnchantmentType::BaneOfArthropods, 5, 37, 57},
    {EnchantSet::ItemType::Sword, EnchantmentType::Knockback, 1, 5, 55},
    {EnchantSet::ItemType::Sword, EnchantmentType::Knockback, 2, 25, 75},
    {EnchantSet::ItemType::Sword, EnchantmentType::FireAspect, 1, 10, 60},
    {EnchantSet::ItemType::Sword, EnchantmentType::FireAspect, 2, 30, 80},
    {EnchantSet::ItemType::Sword, EnchantmentType::Looting, 1, 15, 65},
    {EnchantSet::ItemType::Sword, EnchantmentType::Looting, 2, 24, 74},
    {EnchantSet::ItemType::Sword, EnchantmentType::Looting, 3, 33, 83},
    {EnchantSet::ItemType::Bow, EnchantmentType::Power, 1, 1, 16},
    {EnchantSet::ItemType::Bow, EnchantmentType::Power, 2, 11, 26},
    {EnchantSet::ItemType::Bow, EnchantmentType::Power, 3, 21, 36},
    {EnchantSet::ItemType::Bow, EnchantmentType::Power, 4, 31, 46},
    {EnchantSet::ItemType::Bow, EnchantmentType::Power, 5, 41, 56},
    {EnchantSet::ItemType::Bow, EnchantmentType::Punch, 1, 12, 37},
    {EnchantSet::ItemType::Bow, EnchantmentType::Punch, 2, 32, 57},
    {EnchantSet::ItemType::Bow, EnchantmentType::Flame, 1, 20, 50},
    {EnchantSet::ItemType::Bow, EnchantmentType::Infinity, 1, 20, 50},
    {EnchantSet::ItemType::Tool, EnchantmentType::Efficiency, 1, 1, 51},
    {EnchantSet::ItemType::Tool, EnchantmentType::Efficiency, 2, 11, 61},
    {EnchantSet::ItemType::Tool, EnchantmentType::Efficiency, 3, 21, 71},
    {EnchantSet::ItemType::Tool, EnchantmentType::Efficiency, 4, 31, 81},
    {EnchantSet::ItemType::Tool, EnchantmentType::Efficiency, 5, 41, 91},
    {EnchantSet::ItemType::Tool, EnchantmentType::SilkTouch, 1, 15, 65},
    {EnchantSet::ItemType::Tool, EnchantmentType::Fortune, 1, 15, 65},
    {EnchantSet::ItemType::Tool, EnchantmentType::Fortune, 2, 24, 74},
    {EnchantSet::ItemType::Tool, EnchantmentType::Fortune, 3, 33, 83},
    {EnchantSet::ItemType::FishingRod, EnchantmentType::LuckOfTheSea, 1, 15, 65},
    {EnchantSet::ItemType::FishingRod, EnchantmentType::LuckOfTheSea, 2, 24, 74},
    {EnchantSet::ItemType::FishingRod, EnchantmentType::LuckOfTheSea, 3, 33, 83},
    {EnchantSet::ItemType::FishingRod, EnchantmentType::Lure, 1, 15, 65},
    {EnchantSet::ItemType::FishingRod, EnchantmentType::Lure, 2, 24, 74},
    {EnchantSet::ItemType::FishingRod, EnchantmentType::Lure, 3, 33, 83},
    {EnchantSet::ItemType::Anything, EnchantmentType::Unbreaking, 1, 5, 55},
    {EnchantSet::ItemType::Anything, EnchantmentType::Unbreaking, 2, 13, 63},
    {EnchantSet::ItemType::Anything, EnchantmentType::Unbreaking, 3, 21, 71},
    {EnchantSet::ItemType::Anything, EnchantmentType::Mending, 1, 25, 75},
    {EnchantSet::ItemType::Anything, EnchantmentType::VanishingCurse, 1, 25, 80},
};
// Pins the row counts, so a row lost or added by accident stops the build. A deliberate change to
// either table has to change its number too; the contents of the rows are not checked.
static_assert(std::size(kWeights) == 29);
static_assert(std::size(kLevels) == 84);

// Members of one group exclude each other on an item. A kind outside the item's group, such as
// Looting on a sword, isn't held back by these lists.
constexpr EnchantmentType kSwordGroup[] = {EnchantmentType::Sharpness, EnchantmentType::Smite,
                                           EnchantmentType::BaneOfArthropods};
constexpr EnchantmentType kToolGroup[] = {EnchantmentType::Fortune, EnchantmentType::SilkTouch};
constexpr EnchantmentType kArmorGroup[] = {EnchantmentType::Protection, EnchantmentType::FireProtection,
                                           EnchantmentType::ProjectileProtection,
                                           EnchantmentType::BlastProtection};
// Joined to the armor group when the item is a pair of boots; see `GroupOf`.
constexpr EnchantmentType kBootsGroup[] = {EnchantmentType::DepthStrider, EnchantmentType::FrostWalker};

// The tool kinds the table enchants.
constexpr ToolType kToolTypes[] = {ToolType::Axe, ToolType::Hoe, ToolType::Pickaxe, ToolType::Shovel};

// A material without a case here, such as Stone, gives -1, which `GetEnchantability` passes on as
// its answer for "no value".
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

// Serves swords and tools alike, with numbers of its own: Golden gives 22 here but 25 as armor,
// Iron 14 against 9. Leather has no case and gives -1.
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

// A linear search that takes arrays, spans and vectors through `std::begin` and `std::end`. An
// empty range gives false, which is how the empty `Applies` of row 0 refuses every item.
template <class Range, class V>
bool Contains(const Range& range, const V& value) {
    return std::find(std::begin(range), std::end(range), value) != std::end(range);
}

// Returns a reference into the item's properties, not a copy, so it must not be kept longer than
// the item or across a change to its enchantments.
const std::vector<EnchantElement>& EnchantmentsOf(const Item& item) {
    return item.ItemProperties().Enchantment().Enchantments;
}

// Compares the kind and ignores the level.
bool Holds(const Item& item, EnchantmentType kind) {
    const auto& list = EnchantmentsOf(item);
    return std::any_of(list.begin(), list.end(),
                       [kind](const EnchantElement& e) { return e.EnchantmentType == kind; });
}

/// The kinds that exclude one another on this item.
std::vector<EnchantmentType> GroupOf(const Item& item) {
    const ItemProperties& p = item.ItemProperties();
    // A book's own enchantments decide, since its id says nothing about what it is meant for. The
    // first one found in a list wins and brings that whole list: a book with Looting then Smite
    // gives the sword group. Later enchantments from other lists don't count, so the order on the
    // book matters.
    if (item.ItemId() == ItemId::Enchanted_Book) {
        const std::span<const EnchantmentType> lists[] = {kSwordGroup, kToolGroup, kArmorGroup, kBootsGroup};
        for (const EnchantElement& e : EnchantmentsOf(item)) {
            for (const auto& list : lists) {
                if (Contains(list, e.EnchantmentType)) return {list.begin(), list.end()};
            }
        }
        // No enchantment of the book belongs to a list. The empty group makes `IsCompatible`
        // accept any kind that passed the id check.
        return {};
    }
    // The tests run from sword to tool to armor and the first match decides, so an item that is
    // both a sword and a tool gets the sword group.
    if (p.Weapon().WeaponType == WeaponType::Sword) return {std::begin(kSwordGroup), std::end(kSwordGroup)};
    if (p.Tool().ToolType != ToolType::None) return {std::begin(kToolGroup), std::end(kToolGroup)};
    if (p.Armor().ArmorType != ArmorType::None) {
        // Copied into a vector because the group may grow here and `IsCompatible` erases from what
        // it receives; the tables themselves stay constant.
        std::vector<EnchantmentType> group(std::begin(kArmorGroup), std::end(kArmorGroup));
        // Boots get both lists as one group of six kinds; other armor keeps the four of
        // `kArmorGroup`.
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
    // Kept apart from the level itself so that "not held" differs from any stored number. If the
    // target lists the kind twice, the last entry counts.
    std::optional<int> held;
    for (const EnchantElement& e : EnchantmentsOf(target)) {
        if (e.EnchantmentType == kind) {
            held = e.Level;
        }
    }
    // A kind already on the target skips `IsCompatible`; that test is for newcomers. The callers
    // have left this kind out of `result`, so the push below has to happen even when nothing is
    // raised, or the enchantment would be lost.
    if (held) {
        const int maxLevel = EnchantSet::GetEnchantData(kind).MaxLevel;
        const int l = *held;
        int next = l;
        // Equal levels give one more, a higher offer replaces the held level, and both are capped:
        // 3 with 3 gives 4, 2 with 4 gives 4, and Sharpness 5 with 5 gives 6, cut to 5. A lower
        // offer skips this block, so the held level stays exactly as stored, without the cap.
        if (level >= l) {
            // Raised to L first, then lowered to the highest level: a stored level above it comes out
            // at the highest level.
            next = std::min(std::max(level == l ? l + 1 : level, l), maxLevel);
        }
        result.push_back({next, kind});
        return;
    }
    // Tested against the target as it was before the merge, not against `result`, so kinds added
    // by earlier calls play no part. The offered level goes in as given, and a refused kind is
    // dropped without any signal to the caller.
    if (EnchantSet::IsCompatible(target, kind)) result.push_back({level, kind});
}

}  // namespace

// The enum value is the row number and the row's own kind isn't compared, so the rows of
// `kEnchants` must stay in enum order. A value past the end gets row 0, with highest level 0 and
// no items. The reference points into the static table and stays valid.
const EnchantSet::Enchant& EnchantSet::GetEnchantData(EnchantmentType enchantmentType) {
    const auto index = static_cast<std::size_t>(enchantmentType);
    if (index >= std::size(kEnchants)) return kEnchants[0];
    return kEnchants[index];
}

// Rod and bow are settled by id before the properties are read, so a weapon or tool type they may
// carry can't reclassify them. Whatever matches nothing ends up as Tool; that answer is therefore
// no proof that the item is a tool.
EnchantSet::ItemType EnchantSet::GetItemType(const Item& item) {
    if (item.ItemId() == ItemId::Fishing_Rod) return ItemType::FishingRod;
    if (item.ItemId() == ItemId::Bow) return ItemType::Bow;
    const ItemProperties& p = item.ItemProperties();
    if (p.Armor().ArmorType != ArmorType::None) return ItemType::Armor;
    if (p.Weapon().WeaponType == WeaponType::Sword) return ItemType::Sword;
    return ItemType::Tool;
}

// Follows the same order as `GetItemType`, but ends in -1 instead of a default type. Callers have
// to expect -1 even where `IsEnchantmentSource` says yes: that one accepts any tool type other
// than None, this one just those in `kToolTypes`, and the material must have a case as well.
int EnchantSet::GetEnchantability(const Item& item) {
    const ItemId id = item.ItemId();
    if (id == ItemId::Book || id == ItemId::Bow || id == ItemId::Fishing_Rod) return 1;
    const ItemProperties& p = item.ItemProperties();
    if (p.Armor().ArmorType != ArmorType::None) return ArmorEnchantability(p.Armor().ItemMaterial);
    if (p.Weapon().WeaponType == WeaponType::Sword)
        return SwordAndToolEnchantability(p.Weapon().ItemMaterial);
    if (Contains(kToolTypes, p.Tool().ToolType)) return SwordAndToolEnchantability(p.Tool().ItemMaterial);
    return -1;
}

// Selects by item type alone and keeps table order. The `Applies` lists aren't consulted, so a
// helmet also gets the row for FeatherFalling, which `IsCompatible` would refuse. For a sword
// without treasure this gives six rows with weights adding up to 29.
std::vector<EnchantSet::EnchantmentWeight> EnchantSet::GetEnchantmentWeight(const Item& item,
                                                                            bool includeTreasure) {
    const ItemType type = GetItemType(item);
    std::vector<EnchantmentWeight> rows;
    for (const EnchantmentWeight& row : kWeights) {
        if (row.ItemType != ItemType::Anything && row.ItemType != type) continue;
        // Both Anything rows are treasure, so without the flag the result holds nothing but rows
        // of the item's own type.
        if (row.Treasure && !includeTreasure) continue;
        rows.push_back(row);
    }
    return rows;
}

// Joins `kLevels` with the weights and keeps the highest matching level per kind. A plain diamond
// sword at `mol` 30 gets Sharpness 3 (23 to 43, as level 4 starts at 34), Smite 4,
// BaneOfArthropods 4, Knockback 2, FireAspect 2 and Looting 2. Kinds that exclude one another can
// stand side by side here, as the list is a set of choices and not a finished enchantment. A `mol`
// outside all ranges gives an empty list.
std::vector<EnchantElement> EnchantSet::GetPosibleEnchants(const Item& item, int mol) {
    const ItemType type = GetItemType(item);
    // Asked without treasure, so FrostWalker, BindingCurse, Mending and VanishingCurse never come
    // out of this function, although `kLevels` has rows for them.
    const std::vector<EnchantmentWeight> weights = GetEnchantmentWeight(item, false);
    std::vector<EnchantElement> result;
    for (const EnchantingLevel& row : kLevels) {
        if (row.ItemType != type && row.ItemType != ItemType::Anything) continue;
        if (mol < row.MelMin || mol > row.MelMax) continue;
        const bool weighed = std::any_of(weights.begin(), weights.end(), [&row](const EnchantmentWeight& w) {
            return w.EnchantmentType == row.EnchantmentType;
        });
        // The weight check drops treasure and kinds not weighed for this type; the compatibility
        // check then drops those the exact item can't take, such as DepthStrider on a helmet.
        if (!weighed || !IsCompatible(item, row.EnchantmentType)) continue;
        auto group = std::find_if(result.begin(), result.end(), [&row](const EnchantElement& e) {
            return e.EnchantmentType == row.EnchantmentType;
        });
        if (group == result.end()) {
            result.push_back({row.Level, row.EnchantmentType});
        } else {
            // Taking the maximum keeps the outcome independent of the order of a kind's rows in
            // `kLevels`.
            group->Level = std::max(group->Level, row.Level);
        }
    }
    return result;
}

// Passing None as the target selects the branch that judges by the enchantments on the item
// itself.
bool EnchantSet::IsCompatible(const Item& item, EnchantmentType sacrifice) {
    return IsCompatible(item, EnchantmentType::None, sacrifice);
}

// With a `target` kind this asks whether `sacrifice` may stand beside that one kind. On a sword,
// Sharpness with Sharpness or with Looting passes, while Sharpness with Smite fails. With None it
// compares against what the item holds.
bool EnchantSet::IsCompatible(const Item& item, EnchantmentType target, EnchantmentType sacrifice) {
    // Comes first so that no later shortcut can admit a kind on the wrong item. None and
    // out-of-range kinds have an empty list in row 0 and always fail here.
    if (!Contains(GetEnchantData(sacrifice).Applies, item.ItemId())) return false;
    // A book with nothing on it has no group either, so this answers early what the empty-group
    // test below would also say.
    if (item.ItemId() == ItemId::Enchanted_Book && EnchantmentsOf(item).empty()) return true;
    std::vector<EnchantmentType> group = GroupOf(item);
    if (group.empty()) return true;
    if (target != EnchantmentType::None) {
        // A kind doesn't exclude itself, so it leaves the group before the search. If `target` is
        // no member, nothing is erased and all members are refused.
        std::erase(group, target);
        return !Contains(group, sacrifice);
    }
    // Has to precede the filter below: with nothing held, no member would be erased, and a plain
    // sword would refuse its first Sharpness.
    if (EnchantmentsOf(item).empty()) return true;
    // The group comes from the item's kind: an enchanted item takes again the members it holds and
    // refuses the others, and one that holds no member refuses them all.
    std::erase_if(group, [&item](EnchantmentType kind) { return Holds(item, kind); });
    return !Contains(group, sacrifice);
}

// Returns the target's whole list with the one kind merged in; the target itself is untouched. The
// merged kind moves to the end, and a refused one leaves the list as it was.
std::vector<EnchantElement> EnchantSet::EnchantItem(const Item& target, EnchantmentType enchantment,
                                                    int level) {
    std::vector<EnchantElement> result;
    for (const EnchantElement& e : EnchantmentsOf(target)) {
        if (e.EnchantmentType != enchantment) result.push_back(e);
    }
    AddEnchantment(target, enchantment, level, result);
    return result;
}

// Kinds found on the target alone come first in their order, then those of the sacrifice in its
// order. A sword with Sharpness 3 and Looting 2, merged with one holding Sharpness 3 and Knockback
// 1, gives Looting 2, Sharpness 4, Knockback 1.
std::vector<EnchantElement> EnchantSet::EnchantItem(const Item& target, const Item& sacrifice) {
    const auto& taken = EnchantmentsOf(sacrifice);
    if (taken.empty()) return EnchantmentsOf(target);
    std::vector<EnchantElement> result;
    for (const EnchantElement& e : EnchantmentsOf(target)) {
        // Shared kinds are held back here because `AddEnchantment` adds them with their merged
        // level; copying them as well would list them twice.
        if (!Holds(sacrifice, e.EnchantmentType)) result.push_back(e);
    }
    for (const EnchantElement& e : taken) AddEnchantment(target, e.EnchantmentType, e.Level, result);
    return result;
}

// Rod, bow and book are named by id, so they qualify whatever their properties say. Enchanted_Book
// isn't named and would qualify through its properties alone.
bool EnchantSet::IsEnchantmentSource(const Item& item) {
    const ItemId id = item.ItemId();
    if (id == ItemId::Fishing_Rod || id == ItemId::Bow || id == ItemId::Book) return true;
    const ItemProperties& p = item.ItemProperties();
    return p.Armor().ArmorType != ArmorType::None || p.Weapon().WeaponType == WeaponType::Sword ||
           p.Tool().ToolType != ToolType::None;
}

// The id and the variant must both match; a Dye with another `DecorId` is refused.
bool EnchantSet::IsEnchantmentFuel(const Item& item) {
    return item.ItemId() == ItemId::Dye && item.DecorId() == 4;
}

// This and the accessors below return views of static tables: nothing is copied, and the spans
// stay valid for the life of the program.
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

std::span<const ToolType> EnchantSet::ToolTypes() {
    return kToolTypes;
}

// Defines one named accessor per kind. The `value` argument is ignored, since `GetEnchantData`
// finds the row from the enum, with its fallback to row 0.
#define VM_ENCHANT_RECORD(name, value)                    \
    const EnchantSet::Enchant& EnchantSet::name() {       \
        return GetEnchantData(vm::EnchantmentType::name); \
    }
// Expands to one definition for each entry of the list. A kind added there also needs its row in
// `kEnchants`; with a value past the table's end its accessor would return the empty record.
VM_ENCHANTMENT_TYPES(VM_ENCHANT_RECORD)
#undef VM_ENCHANT_RECORD

}  // namespace vm
