#include "gameplay/items/Item.h"

#include "blocks/Block.h"
#include "blocks/BlockData.h"
#include "blocks/BlockSet.h"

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
    copy->_backpackId = _backpackId;
    return copy;
}

void Item::SetStackCount(int value) {
    _stackCount = value;
    OnStackCountChanged.Raise(*this);
}

void Item::ListenToProperties() {
    _propertiesConnection = _properties->DurabilityChanged.Subscribe([this] { NotifyDurability(); });
}

void Item::NotifyDurability() {
    OnDurabilityChange.Raise(*this);
    if (_properties->Durability() <= 0) OnItemBroken.Raise(*this);
}

void Item::ChangeDurability(int delta) {
    _properties->SetDurability(_properties->Durability() + static_cast<float>(delta));
    NotifyDurability();
}

void Item::Use(ItemAction action, const BlockData* onWichUsed, GameType gameType, RandomManager& random) {
    _properties->Use(action, onWichUsed, gameType, random);
}

void Item::OnRecieveHit(RandomManager& random) {
    if (_properties->Armor().ArmorType != ArmorType::None) _properties->Armor().Hit(random);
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
    if (p.Armor().ArmorType != ArmorType::None) return p.Armor().ItemMaterial;
    if (p.Weapon().WeaponType != WeaponType::None) return p.Weapon().ItemMaterial;
    if (p.Tool().ToolType != ToolType::None) return p.Tool().ItemMaterial;
    return vm::ItemMaterial::None;
}
}  // namespace Utils

}  // namespace vm
