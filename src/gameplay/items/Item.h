#pragma once

#include "core/ItemId.h"
#include "engine/base/Event.h"
#include "gameplay/items/ItemProperties.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace vm {

class Block;
struct BlockData;
struct ItemCfg;
struct TileCfg;

/// A stack of one kind of thing: in a slot, on the ground, in a recipe or as the catalogue's
/// definition of a kind. Live stacks are shared by identity (`ItemPtr`); definitions and recipe
/// items are `ConstItemPtr` and never changed, and whoever needs to change one works on a `Clone`.
/// Not copied or moved, since its properties report back to it. Made on any thread, used on the
/// main thread.
class Item {
  public:
    /// An empty item, not yet listening to its properties.
    Item();
    Item(int stackCount, vm::ItemId itemId, std::uint8_t decorId, bool isBlock = false,
         std::unique_ptr<vm::ItemProperties> properties = nullptr, int burningTime = 0,
         int maxStackCount = 64, int experience = 0, int height = 15, int width = 15,
         std::optional<std::string> itemName = std::nullopt);
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;
    virtual ~Item() = default;

    /// A new stack with equal values and parts, in the same slot, with no subscribers.
    std::shared_ptr<Item> Clone() const;
    /// Fills an empty item from the fixed part of its binary record and the name and enchantments its
    /// extension carried, then starts listening to its properties. Clears the record's extension bit.
    void Init(ItemCfg& record, std::optional<std::string> name, EnchantProperties enchantments);

    /// Turns a tile-entity record's header, as read from the record, from its stored big-endian order
    /// to host order in place.
    static void Deserialize_TC(TileCfg& header);

    int StackCount() const { return _stackCount; }
    /// Not clamped: keeping counts in range is the container's task.
    void SetStackCount(int value);
    bool IsBlock() const { return _isBlock; }
    vm::ItemId ItemId() const { return _itemId; }
    std::uint8_t DecorId() const { return _decorId; }
    int BackpackId() const { return _backpackId; }
    void SetBackpackId(int value) { _backpackId = value; }
    int MaxStackCount() const { return _maxStackCount; }
    int ExperienceCount() const { return _experienceCount; }
    void SetExperienceCount(int value) { _experienceCount = value; }
    const std::optional<std::string>& ItemName() const { return _itemName; }
    void SetItemName(std::optional<std::string> name) { _itemName = std::move(name); }
    vm::ItemProperties& ItemProperties() { return *_properties; }
    const vm::ItemProperties& ItemProperties() const { return *_properties; }
    /// Fuel value in ticks; 0 for what does not burn.
    int BurningTime() const { return _burningTime; }
    /// Height and width codes of the cell the item places; 15 is a full block.
    std::uint8_t Height() const { return _height; }
    std::uint8_t Width() const { return _width; }

    /// Adds `delta` to the durability, then reports it once more.
    void ChangeDurability(int delta);
    void Use(ItemAction action, const BlockData* onWhichUsed, GameType gameType, RandomManager& random);
    /// A worn armour piece takes a hit.
    void OnRecieveHit(RandomManager& random);
    BlockData MakeBlockData() const;
    const Block& BlockDataBlock() const;

    engine::Event<Item&> OnStackCountChanged;
    engine::Event<Item&> OnDurabilityChange;
    /// Raised when the durability reached 0 or less; may come twice for one change.
    engine::Event<Item&> OnItemBroken;

  private:
    void ListenToProperties();
    void NotifyDurability();

    int _stackCount = 0;
    bool _isBlock = false;
    vm::ItemId _itemId = vm::ItemId::Air;
    int _backpackId = 0;
    int _maxStackCount = 0;
    int _experienceCount = 0;
    std::optional<std::string> _itemName;
    std::unique_ptr<vm::ItemProperties> _properties;
    int _burningTime = 0;
    std::uint8_t _decorId = 0;
    std::uint8_t _height = 0;
    std::uint8_t _width = 0;
    engine::Connection _propertiesConnection;
};

using ItemPtr = std::shared_ptr<Item>;
using ConstItemPtr = std::shared_ptr<const Item>;

namespace Utils {
/// The material of the item's armour part when it is armour, else of its weapon part when it is a
/// weapon, else of its tool part when it is a tool, else None. The order in which the shop ranks what
/// it sells.
vm::ItemMaterial GetItemMaterial(const Item& item);
}  // namespace Utils

}  // namespace vm
