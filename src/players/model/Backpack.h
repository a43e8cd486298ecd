#pragma once

#include "core/types/GameEnums.h"
#include "engine/base/Event.h"
#include "gameplay/items/Item.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace vm {

/// One recipe component kind summed for the backpack's checks.
struct SortedItem {
    SortedItem(int stackCount, vm::ItemId itemId, std::uint8_t decorId)
        : StackCount(stackCount), ItemId(itemId), DecorId(decorId) {}

    int StackCount = 0;
    vm::ItemId ItemId = vm::ItemId::Air;
    std::uint8_t DecorId = 0;
};

/// The game type of the world being played, read from the saved world's record, or on a joined device
/// from the host's record its join brought; survival without a registry.
GameType CurrentWorldGameType();

/// A player's item container: stacks that each carry their own slot number (`BackpackId`), kept in
/// the order they came in. Incoming items top up like stacks first; new stacks take the lowest free
/// slot. The stacks are shared with the hotbar, the hand and the views, which hold the same objects.
/// A chest derives from it and numbers its slots in its own range. Owned by its player (or chest);
/// main thread only. Handlers of its events may add, remove and unsubscribe while it raises them.
class Backpack {
  public:
    using GameTypeSource = std::function<GameType()>;

    /// `gameType` answers the world's game type each time the size is asked.
    explicit Backpack(GameTypeSource gameType = CurrentWorldGameType);
    virtual ~Backpack() = default;
    Backpack(const Backpack&) = delete;
    Backpack& operator=(const Backpack&) = delete;

    static constexpr int kSurvivalSize = 36;
    static constexpr int kCreativeSize = 1000;

    /// Slots: 1000 in a creative world, 36 in a survival one, read anew on each call.
    virtual int Size() const;
    virtual int MinBackpackId() const { return 0; }
    /// Tops up like stacks (same kind, variant and name), then stores what is left whole in
    /// `backpackId` (-1: the lowest free slot). A full backpack stores nothing more, and the item
    /// keeps the count that did not fit. The item object itself becomes the new stack.
    virtual void AddItem(const ItemPtr& item, int backpackId, bool addToHotbar);
    /// Takes `count` units of the item's kind, oldest stacks first; `considedId` restricts it to
    /// the item's slot, `considerDecorId` to its variant. Taking more than is held empties it all.
    virtual void RemoveItem(const Item& item, int count, bool considedId, bool considerDecorId);
    /// The same by kind; `considedId` has no effect in this form.
    virtual void RemoveItem(vm::ItemId itemId, std::uint8_t decorId, int count, bool considedId,
                            bool considerDecorId);
    /// The held stack in the item's slot and of its kind takes its count; no backpack event.
    virtual void UpdateItem(const Item& item);
    /// Stores the stack as it is in `backpackId`, topping up nothing: a copy of the same kind there
    /// takes its count and wear (an update), anything else there gives way (a removal, then an addition).
    /// How a device follows the backpack its host keeps.
    void PutItem(const ItemPtr& item, int backpackId);
    /// Units held of a kind, all variants.
    virtual int ItemAvailable(vm::ItemId itemId) const;

    /// The live list, in the order the stacks were added.
    const std::vector<ItemPtr>& GetItems() const { return _items; }
    int GetItemCount(vm::ItemId itemId, std::uint8_t decorId, bool considerDecor) const;
    /// The held stack with the same kind, variant and slot; null for none.
    ItemPtr ContainsItem(const Item* item) const;
    /// The lowest slot no stack holds, or -1 when every slot is taken.
    int GetFreeId() const;

    /// A recipe's cells summed per kind (and variant with `considerDecor`), in order of first
    /// appearance; empty cells are skipped.
    static std::vector<SortedItem> SortComponents(std::span<const ConstItemPtr> craftComponents,
                                                  bool considerDecor);
    /// The same grouping as the cells' own items: the first item of each group stands for it and takes
    /// the counts of the later ones, so the cells given are changed.
    static std::vector<ItemPtr> SortComponentsHeavy(std::span<const ItemPtr> craftComponents,
                                                    bool considerDecor);
    bool AllResourcesAvailable(const std::vector<SortedItem>& craftComponents, bool considerDecor) const;
    /// Whether any summed component is held at all, whatever the count.
    bool AnyComponentAvailable(const std::vector<SortedItem>& sorted, bool considerDecor) const;
    /// How many times the summed components can be paid from the backpack.
    int CheckOutputCount(const std::vector<SortedItem>& sorted, bool considerDecor) const;
    /// Whether two or more copies of the tool are held at below half their durability.
    bool CanRepairTool(const Item& outItem) const;

    /// Whether a held stack and an incoming item stack together: same kind, variant and name (no
    /// name and an empty name count as the same).
    static bool Stacks(const Item& held, const Item& incoming);

    engine::Event<const ItemPtr&> ItemAdded;
    engine::Event<const ItemPtr&> ItemUpdated;
    engine::Event<const ItemPtr&> ItemRemoved;
    engine::Event<const ItemPtr&> ItemToHotbarAdded;

  protected:
    std::vector<ItemPtr> _items;

  private:
    template <class Match>
    void RemoveMatching(int count, Match match);
    /// Takes up to `count` from one stack, the one at `index`: a stack emptied leaves the list, and
    /// the walk steps back onto the stack that moved into its place.
    void Remove(const ItemPtr& stack, int& count, std::ptrdiff_t& index);
    GameTypeSource _gameType;
};

class IPlayer;

namespace Helper {
/// How many units of `item` the receiver can take: free slots times the item's maximum stack, plus
/// the room left in stacks it would top up; at most the item's count.
int CanSwapCount(const Item& item, const Backpack& reciever);
/// How many of `item1` the stack `item2` can take: 0 for another kind or variant, else its room, at
/// most the count of `item1`.
int CanStackCount(const Item& item1, const Item& item2);
/// The tool kind, weapon kind and material of what the player holds; `None` without a player or an
/// item in hand.
ToolType GetToolType(const IPlayer* player);
WeaponType GetWeaponType(const IPlayer* player);
ItemMaterial GetMaterialType(const IPlayer* player);
}  // namespace Helper

}  // namespace vm
