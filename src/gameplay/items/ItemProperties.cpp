/*
 * Holds the values of an item's tool, weapon, armour, food and enchantment parts and works out how
 * much each action wears them. ItemProperties owns the parts, links the three durable ones back to
 * itself, and sends questions and uses to the part whose kind is set. Wear runs from
 * ItemProperties::Use to the part's own Use, or from ArmorProperties::Hit for armour, and ends in
 * BaseProperties::SetDurability, which raises the owner's DurabilityChanged. A part that stands
 * alone has no owner and changes silently, so parts can be built and copied freely before an
 * ItemProperties takes them in.
 */
#include "gameplay/items/ItemProperties.h"

#include "blocks/Block.h"
#include "blocks/BlockData.h"
#include "core/RandomManager.h"

#include <algorithm>

namespace vm {

void BaseProperties::SetDurability(float value) {
    // Written before the event, so handlers that ask for the durability get the new value.
    _durability = value;
    if (_owner) _owner->DurabilityChanged.Raise();
}

// The four floats come in another order than in WeaponProperties (there durability first, here
// damage first), and swapped arguments would compile without complaint. Material and durability
// live in the base class, so the body sets them; no owner exists yet, so SetDurability raises
// nothing.
ToolProperties::ToolProperties(vm::ToolType toolType, vm::ItemMaterial material, float maxDamage,
                               float damage, float durability, float maxDurability)
    : ToolType(toolType), MaxDamage(maxDamage), Damage(damage) {
    ItemMaterial = material;
    SetDurability(durability);
    MaxDurability = maxDurability;
}

ToolProperties ToolProperties::Clone() const {
    // Goes through the constructor, which takes no unbreaking chance, so the copy starts with a
    // chance of 0. The weapon and armour clones do the same.
    return ToolProperties(ToolType, ItemMaterial, MaxDamage, Damage, Durability(), MaxDurability);
}

namespace {

// Without a cell the answer is false, so breaking with no block given wears like breaking an
// ordinary block.
bool BreaksInstantly(const BlockData* cell, ToolType tool, WeaponType weapon, ItemMaterial material) {
    return cell && cell->GetBlock().IsBreakingInstantly(tool, weapon, material);
}

bool IsShearedBlock(const BlockData* cell) {
    if (!cell) return false;
    switch (cell->GetItemId()) {
        case ItemId::Leaves:
        case ItemId::Shrub:
        case ItemId::Wool:
        case ItemId::Vines:
            return true;
        default:
            return false;
    }
}

// Gives the points one action costs, before any unbreaking chance. A pickaxe loses 1 for breaking
// a block and 2 for hitting; a hoe loses 1 for tilling or hitting and nothing for breaking. Pairs
// not listed cost 0.
int ToolWear(ToolType tool, ItemAction action, const BlockData* cell, ItemMaterial material) {
    switch (action) {
        case ItemAction::Breaking: {
            int wear = 0;
            if (tool == ToolType::Pickaxe || tool == ToolType::Shovel || tool == ToolType::Axe) wear = 1;
            if (tool == ToolType::Shears && IsShearedBlock(cell)) wear = 1;
            // Checked last so that it overrides the tool's wear: a block that breaks instantly for
            // this tool costs nothing, even with a pickaxe.
            return BreaksInstantly(cell, tool, WeaponType::None, material) ? 0 : wear;
        }
        case ItemAction::Tilling:
            return tool == ToolType::Hoe ? 1 : 0;
        case ItemAction::Hitting:
            switch (tool) {
                case ToolType::Axe:
                case ToolType::Pickaxe:
                case ToolType::Shovel:
                    return 2;
                case ToolType::Hoe:
                    return 1;
                default:
                    return 0;
            }
        case ItemAction::Shearing:
            return tool == ToolType::Shears ? 1 : 0;
        case ItemAction::Using:
            return tool == ToolType::FlintAndSteel ? 1 : 0;
        default:
            return 0;
    }
}

// The reverse of the digging tools: a sword loses 1 for a hit and 2 for breaking a block that does
// not break instantly. A bow wears only by firing.
int WeaponWear(WeaponType weapon, ItemAction action, const BlockData* cell, ItemMaterial material) {
    switch (action) {
        case ItemAction::Firing:
            return weapon == WeaponType::Bow ? 1 : 0;
        case ItemAction::Hitting:
            return weapon == WeaponType::Sword ? 1 : 0;
        case ItemAction::Breaking:
            return weapon == WeaponType::Sword && !BreaksInstantly(cell, ToolType::None, weapon, material)
                       ? 2
                       : 0;
        default:
            return 0;
    }
}

}  // namespace

// Every use writes the durability, a wear of 0 too, so that views of the item hear of each use.
void ToolProperties::Use(ItemAction action, const BlockData* onWichUsed,
                         const EnchantProperties& /*enchantProperties*/) {
    // Not clamped: an axe at 1 that hits something loses 2 and stands at -1, which Item still
    // reports as broken because it tests for 0 or less.
    SetDurability(Durability() - static_cast<float>(ToolWear(ToolType, action, onWichUsed, ItemMaterial)));
}

WeaponProperties::WeaponProperties(float durability, float maxDurability, float damage, float maxDamage,
                                   vm::WeaponType weaponType, vm::ItemMaterial material)
    : Damage(damage), MaxDamage(maxDamage), WeaponType(weaponType) {
    ItemMaterial = material;
    SetDurability(durability);
    MaxDurability = maxDurability;
}

WeaponProperties WeaponProperties::Clone() const {
    return WeaponProperties(Durability(), MaxDurability, Damage, MaxDamage, WeaponType, ItemMaterial);
}

void WeaponProperties::Use(ItemAction action, const BlockData* onWichUsed,
                           const EnchantProperties& /*enchantProperties*/) {
    SetDurability(Durability() -
                  static_cast<float>(WeaponWear(WeaponType, action, onWichUsed, ItemMaterial)));
}

ArmorProperties::ArmorProperties(float durability, float maxDurability, int defense, vm::ArmorType armorType,
                                 vm::ItemMaterial material)
    : DefensePoints(defense), ArmorType(armorType) {
    ItemMaterial = material;
    MaxDurability = maxDurability;
    SetDurability(durability);
}

ArmorProperties ArmorProperties::Clone() const {
    return ArmorProperties(Durability(), MaxDurability, DefensePoints, ArmorType, ItemMaterial);
}

void ArmorProperties::Hit(const EnchantProperties& /*enchantProperties*/, RandomManager& random) {
    // With a chance of 0.25 a draw of 0.6 costs a point and a draw of 0.1 costs none. A spared hit
    // writes nothing and so raises no event.
    if (random.NextFloat() > UnbreakingChance) SetDurability(Durability() - 1);
}

EnchantProperties EnchantProperties::Clone() const {
    // The constructor takes only the list, so the penalty is copied by hand; a field added to this
    // class needs its own line here. Material and durability from the base stay at their defaults.
    EnchantProperties copy(Enchantments);
    copy.WorkPenalty = WorkPenalty;
    return copy;
}

bool EnchantProperties::IsSame(const std::vector<EnchantElement>* other) const {
    // Null differs from everything, an empty list included. Equal sizes make the one-way search
    // below enough, provided neither list holds the same type and level twice.
    if (!other || other->size() != Enchantments.size()) return false;
    return std::all_of(Enchantments.begin(), Enchantments.end(), [other](const EnchantElement& mine) {
        return std::any_of(other->begin(), other->end(), [&mine](const EnchantElement& theirs) {
            return theirs.EnchantmentType == mine.EnchantmentType && theirs.Level == mine.Level;
        });
    });
}

ItemProperties::ItemProperties(const ToolProperties& tool, const ArmorProperties& armor,
                               const WeaponProperties& weapon, FoodProperties food, EnchantProperties enchant)
    : tool_props(tool),
      armor_props(armor),
      weapon_props(weapon),
      food_props(food),
      enchant_props(std::move(enchant)) {
    // Must run in the body, after the parts are copied in, because their copy constructor leaves
    // the owner null. Without it durability writes would never reach the item.
    Link();
}

// Assigning a new value to a linked part later keeps the link, since the base assignment does not
// touch the owner. The enchantment part is left out, so writing its inherited durability raises
// nothing.
void ItemProperties::Link() {
    tool_props._owner = this;
    armor_props._owner = this;
    weapon_props._owner = this;
}

// The other parts are made with kind None, so every question about the item falls through to the
// tool. The weapon and armour makers work the same way.
std::unique_ptr<ItemProperties> ItemProperties::WithTool(const ToolProperties& tool) {
    return std::make_unique<ItemProperties>(tool, ArmorProperties{}, WeaponProperties{}, FoodProperties{},
                                            EnchantProperties{});
}

std::unique_ptr<ItemProperties> ItemProperties::WithWeapon(const WeaponProperties& weapon) {
    return std::make_unique<ItemProperties>(ToolProperties{}, ArmorProperties{}, weapon, FoodProperties{},
                                            EnchantProperties{});
}

std::unique_ptr<ItemProperties> ItemProperties::WithArmor(const ArmorProperties& armor) {
    return std::make_unique<ItemProperties>(ToolProperties{}, armor, WeaponProperties{}, FoodProperties{},
                                            EnchantProperties{});
}

std::unique_ptr<ItemProperties> ItemProperties::WithFood(int foodPoints) {
    return std::make_unique<ItemProperties>(ToolProperties{}, ArmorProperties{}, WeaponProperties{},
                                            FoodProperties{foodPoints}, EnchantProperties{});
}

float ItemProperties::Durability() const {
    // Reading stops at the first kind that is set, while SetDurability writes to all of them. With
    // a tool at 10 and armour at 20 this gives 10, and SetDurability(9) puts both at 9 and raises
    // the event twice.
    if (tool_props.ToolType != ToolType::None) return tool_props.Durability();
    if (weapon_props.WeaponType != WeaponType::None) return weapon_props.Durability();
    if (armor_props.ArmorType != ArmorType::None) return armor_props.Durability();
    return 1;
}

void ItemProperties::SetDurability(float value) {
    if (tool_props.ToolType != ToolType::None) tool_props.SetDurability(value);
    if (weapon_props.WeaponType != WeaponType::None) weapon_props.SetDurability(value);
    if (armor_props.ArmorType != ArmorType::None) armor_props.SetDurability(value);
}

float ItemProperties::MaxDurability() const {
    if (tool_props.ToolType != ToolType::None) return tool_props.MaxDurability;
    if (weapon_props.WeaponType != WeaponType::None) return weapon_props.MaxDurability;
    if (armor_props.ArmorType != ArmorType::None) return armor_props.MaxDurability;
    return 1;
}

// Armour is not asked, so it gives 1 like a plain item. Tool and weapon damage pass through the
// enchantment part, which returns them unchanged.
float ItemProperties::Damage() const {
    if (tool_props.ToolType != ToolType::None) return enchant_props.ModifiedDemage(tool_props);
    if (weapon_props.WeaponType != WeaponType::None) return enchant_props.ModifiedDemage(weapon_props);
    return 1;
}

float ItemProperties::MaxDamage() const {
    if (tool_props.ToolType != ToolType::None) return tool_props.MaxDamage;
    if (weapon_props.WeaponType != WeaponType::None) return weapon_props.MaxDamage;
    return 1;
}

ItemMaterial ItemProperties::ItemMaterial() const {
    if (tool_props.ToolType != ToolType::None) return tool_props.ItemMaterial;
    if (weapon_props.WeaponType != WeaponType::None) return weapon_props.ItemMaterial;
    if (armor_props.ArmorType != ArmorType::None) return armor_props.ItemMaterial;
    return vm::ItemMaterial::None;
}

void ItemProperties::Use(ItemAction action, const BlockData* onWichUsed, GameType gameType,
                         RandomManager& random) {
    // Leaves before any random number is drawn, so a creative use neither wears, nor raises an
    // event, nor advances `random`.
    if (gameType == GameType::Creative) return;
    if (tool_props.ToolType != ToolType::None) {
        // An Unbreaking tool is spared as often as its chance says; others draw nothing and always wear.
        if (tool_props.UnbreakingChance <= 0 || random.NextFloat() > tool_props.UnbreakingChance)
            tool_props.Use(action, onWichUsed, enchant_props);
    } else if (weapon_props.WeaponType != WeaponType::None) {
        // Unlike a tool, a weapon draws on each use, even with a chance of 0. An item with both
        // kinds set wears only its tool part, and a spared use never reaches the part, so nothing
        // is announced. Armour is not handled here; it wears through Hit.
        if (random.NextFloat() > weapon_props.UnbreakingChance)
            weapon_props.Use(action, onWichUsed, enchant_props);
    }
}

std::unique_ptr<ItemProperties> ItemProperties::Clone() const {
    // The constructor links the copied parts to the new object. Subscribers of DurabilityChanged
    // are not carried over; the Item that receives the clone subscribes for itself.
    return std::make_unique<ItemProperties>(tool_props.Clone(), armor_props.Clone(), weapon_props.Clone(),
                                            food_props.Clone(), enchant_props.Clone());
}

void ItemProperties::Clear() {
    // Assignment keeps the part's owner and sets the durability directly, so clearing raises no
    // event and whoever shows the item must be told another way.
    tool_props = ToolProperties{};
    weapon_props.Damage = 0;
    weapon_props.MaxDamage = 0;
    // With the kind at None the weapon's remaining durability is no longer asked for, and
    // Durability() falls back to 1.
    weapon_props.WeaponType = WeaponType::None;
    weapon_props.ItemMaterial = vm::ItemMaterial::None;
    armor_props = ArmorProperties{};
    food_props = FoodProperties{};
    // Only the list is emptied; the work penalty keeps its value.
    enchant_props.Enchantments.clear();
}

}  // namespace vm
