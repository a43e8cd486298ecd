/*
 * Builds item stacks, keeps their count and durability, and tells subscribers when either is
 * written. A stack is filled by the long constructor, or by the default one followed by Init; both
 * routes end in ListenToProperties, which ties the item to its own properties. From then on a
 * durability write in a part travels through DurabilityChanged to NotifyDurability, which raises
 * the item's public events. Use and OnRecieveHit only pass wear down to the parts and rely on that
 * path to report it.
 */
#include "gameplay/items/Item.h"

#include "blocks/Block.h"
#include "blocks/BlockData.h"
#include "blocks/BlockSet.h"
#include "gameplay/items/ItemSerializer.h"

#include <bit>

namespace vm {

Item::Item() : _properties(std::make_unique<vm::ItemProperties>()) {}

Item::Item(int stackCount, vm::ItemId itemId, std::uint8_t decorId, bool isBlock,
           std::unique_ptr<vm::ItemProperties> properties, int burningTime, int maxStackCount, int experinece,
           int height, int width, std::optional<std::string> itemName)
    : _isBlock(isBlock),
      _itemId(itemId),
      _maxStackCount(maxStackCount),
      _experienceCount(experinece),
      _itemName(std::move(itemName)),
      _properties(properties ? std::move(properties) : std::make_unique<vm::ItemProperties>()),
      _decorId(decorId),
      _height(static_cast<std::uint8_t>(height)),
      _width(static_cast<std::uint8_t>(width)) {
    SetStackCount(stackCount);
    // A block burns as its block does, whatever the caller passed.
    _burningTime = isBlock ? BlockSet::GetBlock(itemId, decorId).BurningTicks() : burningTime;
    ListenToProperties();
}

std::shared_ptr<Item> Item::Clone() const {
    auto copy =
        std::make_shared<Item>(_stackCount, _itemId, _decorId, _isBlock, _properties->Clone(), _burningTime,
                               _maxStackCount, _experienceCount, _height, _width, _itemName);
    // The slot is no constructor argument, so it is set afterwards. The constructor has already
    // subscribed the copy to its own properties.
    copy->_backpackId = _backpackId;
    return copy;
}

void Item::Init(ItemCfg& record, std::optional<std::string> name, EnchantProperties enchantments) {
    _itemId = static_cast<vm::ItemId>(record.id);
    SetStackCount(record.count);
    _maxStackCount = record.max_count;
    _backpackId = record.slot;
    _decorId = record.decor_id;
    _isBlock = record.is_block != 0;
    _height = 15;
    _width = 15;
    // Needs the id, decor id and block flag set above, since a block's burning time is looked up
    // by them.
    _burningTime = _isBlock ? BlockSet::GetBlock(_itemId, _decorId).BurningTicks() : record.burning_time;
    _experienceCount = record.x_points;

    // The record holds these floats as bit patterns, so they are reinterpreted: a numeric cast
    // would turn 0x3F800000 into 1065353216 instead of 1.0.
    const float durability = std::bit_cast<float>(record.durability_f);
    const float maxDurability = std::bit_cast<float>(record.max_durability_f);
    const float damage = std::bit_cast<float>(record.damage_f);
    const float maxDamage = std::bit_cast<float>(record.max_damage_f);
    const auto material = static_cast<ItemMaterial>(record.material);
    ToolProperties tool;
    WeaponProperties weapon;
    ArmorProperties armor;
    FoodProperties food;
    // The low four bits of the category: 1 weapon, 2 tool, 3 armour, 4 food.
    switch (record.category & 0x0F) {
        case 1:
            weapon = WeaponProperties(durability, maxDurability, damage, maxDamage,
                                      static_cast<WeaponType>(record.sub_category), material);
            break;
        case 2:
            tool = ToolProperties(static_cast<ToolType>(record.sub_category), material, maxDamage, damage,
                                  durability, maxDurability);
            break;
        case 3:
            armor = ArmorProperties(durability, maxDurability, record.c_points,
                                    static_cast<ArmorType>(record.sub_category), material);
            break;
        case 4:
            food.FoodPoints = record.c_points;
            break;
        default:
            break;  // a plain stack, or a kind this build does not know: no part
    }
    // Destroys the previous properties, so references taken from ItemProperties() before this call
    // no longer hold, and the subscription has to follow this line.
    _properties = std::make_unique<vm::ItemProperties>(tool, armor, weapon, food, std::move(enchantments));
    _itemName = std::move(name);
    // A category of 0x82 counted as kind 2, a tool, in the switch and leaves here as 0x02.
    record.category &= 0x7F;
    ListenToProperties();
}

void Item::SetStackCount(int value) {
    // Stored before the event so that handlers read the new count. Writing an equal value raises
    // it too.
    _stackCount = value;
    OnStackCountChanged.Raise(*this);
}

void Item::ListenToProperties() {
    _propertiesConnection = _properties->DurabilityChanged.Subscribe([this] { NotifyDurability(); });
}

void Item::NotifyDurability() {
    // The change is announced before the break, and the durability is read again in between, so
    // the item must stay alive while the first handlers run.
    OnDurabilityChange.Raise(*this);
    if (_properties->Durability() <= 0) OnItemBroken.Raise(*this);
}

void Item::ChangeDurability(int delta) {
    // For a tool, weapon or armour the write already reports through the subscription. An item
    // without such a part ignores the write, and the call below is its only report.
    _properties->SetDurability(_properties->Durability() + static_cast<float>(delta));
    NotifyDurability();
}

void Item::Use(ItemAction action, const BlockData* onWichUsed, GameType gameType, RandomManager& random) {
    _properties->Use(action, onWichUsed, gameType, random);
}

void Item::OnRecieveHit(RandomManager& random) {
    if (_properties->Armor().ArmorType != ArmorType::None)
        _properties->Armor().Hit(_properties->Enchantment(), random);
}

BlockData Item::MakeBlockData() const {
    return BlockData(_itemId, _decorId, Direction::South, _height, _width, Direction::None, 0);
}

const Block& Item::BlockDataBlock() const {
    return BlockSet::GetBlock(_itemId, _decorId);
}

namespace Utils {
vm::ItemMaterial GetItemMaterial(const Item& item) {
    const vm::ItemProperties& p = item.ItemProperties();
    // ItemProperties::ItemMaterial asks tool, weapon, armour instead; the two can differ only for
    // an item with more than one kind set.
    if (p.Armor().ArmorType != ArmorType::None) return p.Armor().ItemMaterial;
    if (p.Weapon().WeaponType != WeaponType::None) return p.Weapon().ItemMaterial;
    if (p.Tool().ToolType != ToolType::None) return p.Tool().ItemMaterial;
    return vm::ItemMaterial::None;
}
}  // namespace Utils

}  // namespace vm
