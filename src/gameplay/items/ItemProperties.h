#pragma once

#include "core/types/GameEnums.h"
#include "engine/base/Event.h"
#include "gameplay/items/ItemTypes.h"

#include <memory>
#include <vector>

namespace vm {

class RandomManager;
struct BlockData;

/// Material and durability shared by the tool, weapon, armour and enchantment parts. Writing the
/// durability tells the owning properties (if any), which pass it on to their item. Copies do not
/// carry that link. Follows its item's thread.
class BaseProperties {
  public:
    BaseProperties() = default;
    BaseProperties(const BaseProperties& other)
        : ItemMaterial(other.ItemMaterial),
          MaxDurability(other.MaxDurability),
          _durability(other._durability) {}
    BaseProperties& operator=(const BaseProperties& other) {
        ItemMaterial = other.ItemMaterial;
        _durability = other._durability;
        MaxDurability = other.MaxDurability;
        return *this;
    }

    vm::ItemMaterial ItemMaterial = vm::ItemMaterial::None;
    float Durability() const { return _durability; }
    /// Stored as given, below 0 too, then announced.
    void SetDurability(float value);
    float MaxDurability = 0;

  private:
    friend class ItemProperties;
    float _durability = 0;
    /// The properties that own this part; only they set it, and they outlive their parts.
    class ItemProperties* _owner = nullptr;
};

class EnchantProperties;

class ToolProperties : public BaseProperties {
  public:
    ToolProperties() = default;
    ToolProperties(vm::ToolType toolType, vm::ItemMaterial material, float maxDamage, float damage,
                   float durability, float maxDurability);
    /// Same values, but the unbreaking chance is set anew by whoever holds the copy.
    ToolProperties Clone() const;
    /// Wears the tool for one action; the wear does not depend on the item's enchantments.
    void Use(ItemAction action, const BlockData* onWhichUsed, const EnchantProperties& enchantProperties);

    vm::ToolType ToolType = vm::ToolType::None;
    float MaxDamage = 1;
    float Damage = 1;
    /// Probability in [0, 1) that a use does not wear.
    float UnbreakingChance = 0;
};

class WeaponProperties : public BaseProperties {
  public:
    WeaponProperties() = default;
    WeaponProperties(float durability, float maxDurability, float damage, float maxDamage,
                     vm::WeaponType weaponType, vm::ItemMaterial material);
    WeaponProperties Clone() const;
    void Use(ItemAction action, const BlockData* onWhichUsed, const EnchantProperties& enchantProperties);

    float Damage = 0;
    float MaxDamage = 0;
    vm::WeaponType WeaponType = vm::WeaponType::None;
    float UnbreakingChance = 0;
};

class ArmorProperties : public BaseProperties {
  public:
    ArmorProperties() = default;
    ArmorProperties(float durability, float maxDurability, int defense, vm::ArmorType armorType,
                    vm::ItemMaterial material);
    ArmorProperties Clone() const;
    /// One hit wears one point unless the unbreaking draw spares it; the enchantments do not change it.
    void Hit(const EnchantProperties& enchantProperties, RandomManager& random);

    int DefensePoints = 0;
    vm::ArmorType ArmorType = vm::ArmorType::None;
    float UnbreakingChance = 0;
};

struct FoodProperties {
    FoodProperties Clone() const { return *this; }

    int FoodPoints = 0;
};

class EnchantProperties : public BaseProperties {
  public:
    EnchantProperties() = default;
    explicit EnchantProperties(std::vector<EnchantElement> enchantments)
        : Enchantments(std::move(enchantments)) {}
    /// A new list with the same enchantments, and the same work penalty.
    EnchantProperties Clone() const;

    float ModifiedDemage(const WeaponProperties& weapon) const { return weapon.Damage; }
    float ModifiedDemage(const ToolProperties& tool) const { return tool.Damage; }
    void IncreaseWorkPenalty(int workPenalty) { WorkPenalty = workPenalty; }
    /// The same enchantments at the same levels, in any order.
    bool IsSame(const std::vector<EnchantElement>* other) const;

    int WorkPenalty = 0;
    std::vector<EnchantElement> Enchantments;
};

/// The five parts of an item: what it is besides its kind. A tool, weapon or armour part counts
/// when its kind is set; questions go to the tool, then the weapon, then the armour part. Owned by
/// one item and never moved, since its parts point back at it. Follows its item's thread.
class ItemProperties {
  public:
    /// A part left out is made in its default state.
    explicit ItemProperties(const ToolProperties& tool = {}, const ArmorProperties& armor = {},
                            const WeaponProperties& weapon = {}, FoodProperties food = {},
                            EnchantProperties enchant = {});
    ItemProperties(const ItemProperties&) = delete;
    ItemProperties& operator=(const ItemProperties&) = delete;

    static std::unique_ptr<ItemProperties> WithTool(const ToolProperties& tool);
    static std::unique_ptr<ItemProperties> WithWeapon(const WeaponProperties& weapon);
    static std::unique_ptr<ItemProperties> WithArmor(const ArmorProperties& armor);
    static std::unique_ptr<ItemProperties> WithFood(int foodPoints);

    ToolProperties& Tool() { return tool_props; }
    const ToolProperties& Tool() const { return tool_props; }
    ArmorProperties& Armor() { return armor_props; }
    const ArmorProperties& Armor() const { return armor_props; }
    WeaponProperties& Weapon() { return weapon_props; }
    const WeaponProperties& Weapon() const { return weapon_props; }
    FoodProperties& Food() { return food_props; }
    const FoodProperties& Food() const { return food_props; }
    EnchantProperties& Enchantment() { return enchant_props; }
    const EnchantProperties& Enchantment() const { return enchant_props; }

    /// 1 for an item with no durable part, so such items never break.
    float Durability() const;
    /// Written into every durable part whose kind is set; nothing happens without one.
    void SetDurability(float value);
    float MaxDurability() const;
    float Damage() const;
    float MaxDamage() const;
    vm::ItemMaterial ItemMaterial() const;

    /// Wears the item for one action; nothing wears in a creative world.
    void Use(ItemAction action, const BlockData* onWhichUsed, GameType gameType, RandomManager& random);
    std::unique_ptr<ItemProperties> Clone() const;
    void Clear();

    /// Raised after a durable part's durability was written.
    engine::Event<> DurabilityChanged;

  private:
    friend class BaseProperties;
    void Link();

    ToolProperties tool_props;
    ArmorProperties armor_props;
    WeaponProperties weapon_props;
    FoodProperties food_props;
    EnchantProperties enchant_props;
};

}  // namespace vm
