/*
 * Holds a player's stacks as one list, in which each item carries its own slot number, and answers
 * what the list can supply for crafting. Adding tops up like stacks before it takes a free slot,
 * and both `RemoveItem` forms run through `RemoveMatching`, which takes from the stacks in list
 * order. Crafting needs are grouped first and then compared with the totals held. Event handlers
 * may change the list during a raise, so the code holds its own copy of a pointer across it and
 * finishes its own change beforehand.
 */
#include "players/model/Backpack.h"

#include "players/IPlayer.h"

#include "core/services/ServiceLocator.h"
#include "persistence/SaveManager.h"

#include <algorithm>
#include <map>

namespace vm {

GameType CurrentWorldGameType() {
    // Survival is the answer while there are no services; a save manager, where there is one,
    // comes before the game data.
    IServiceLocator* services = ServiceLocator::Instance();
    if (services == nullptr) return GameType::Survival;
    if (SaveManager* saves = services->SaveManager()) return saves->Game().WorldData.GameType;
    // A joined device keeps no world of its own: its host's header came with the join.
    return services->GameData().WorldData.GameType;
}

Backpack::Backpack(GameTypeSource gameType) : _gameType(std::move(gameType)) {}

// The size is worked out on each call, so it follows a change of game type. A smaller size does
// not remove stacks already held.
int Backpack::Size() const {
    const GameType type = _gameType ? _gameType() : GameType::Survival;
    return type == GameType::Creative ? kCreativeSize : kSurvivalSize;
}

bool Backpack::Stacks(const Item& held, const Item& incoming) {
    if (held.ItemId() != incoming.ItemId() || held.DecorId() != incoming.DecorId()) return false;
    const auto& a = held.ItemName();
    const auto& b = incoming.ItemName();
    // A missing name and an empty one count alike. A named item does not stack with an unnamed
    // one, and two named ones need equal names.
    const bool aUnnamed = !a || a->empty();
    const bool bUnnamed = !b || b->empty();
    if (aUnnamed || bUnnamed) return aUnnamed && bUnnamed;
    return *a == *b;
}

void Backpack::AddItem(const ItemPtr& item, int backpackId, bool addToHotbar) {
    if (!item) return;
    // Top up like stacks in list order. The list is copied: an update handler may change it.
    const std::vector<ItemPtr> held = _items;
    // Each stack filled to its maximum lowers the count of `item` in place. With a maximum of 64,
    // 10 incoming and like stacks of 60 and 50, the first takes 4, the second takes the other 6
    // and stands at 56, and no slot is used.
    for (const ItemPtr& stack : held) {
        if (!Stacks(*stack, *item) || stack->StackCount() >= stack->MaxStackCount()) continue;
        const int room = stack->MaxStackCount() - stack->StackCount();
        if (room >= item->StackCount()) {
            stack->SetStackCount(stack->StackCount() + item->StackCount());
            ItemUpdated.Raise(stack);
            return;
        }
        stack->SetStackCount(stack->MaxStackCount());
        ItemUpdated.Raise(stack);
        item->SetStackCount(item->StackCount() - room);
    }
    if (item->StackCount() < 1) return;

    // -1 asks for the lowest free slot; a number from 0 up is used as given, so the caller must
    // choose a free one.
    const int slot = backpackId != -1 ? backpackId : GetFreeId();
    if (slot < 0) return;  // full: the caller keeps what did not fit
    item->SetBackpackId(slot);
    _items.push_back(item);
    const ItemPtr added = item;  // the caller's pointer may be an element a handler removes
    ItemAdded.Raise(added);
    if (addToHotbar) ItemToHotbarAdded.Raise(added);
}

// `Remove` gets `count` and the index by reference and adjusts both. Taking 70 from matching
// stacks of 64 and 30 erases the first, leaves 6 to take and steps the index back to -1, which the
// loop raises to 0, where the second stack now lies and drops to 24. The index is signed for that
// -1. If too little is held, all matching stacks go and the shortage is not reported.
template <class Match>
void Backpack::RemoveMatching(int count, Match match) {
    for (std::ptrdiff_t i = 0; i < static_cast<std::ptrdiff_t>(_items.size()) && count > 0; ++i) {
        const ItemPtr stack = _items[static_cast<std::size_t>(i)];
        if (match(*stack)) Remove(stack, count, i);
    }
}

void Backpack::Remove(const ItemPtr& stack, int& count, std::ptrdiff_t& index) {
    // Only a stack larger than the count survives; one of exactly that count is erased, so no
    // stack of zero is left behind.
    if (stack->StackCount() > count) {
        stack->SetStackCount(stack->StackCount() - count);
        count = 0;
        ItemUpdated.Raise(stack);
        return;
    }
    count -= stack->StackCount();
    _items.erase(_items.begin() + index);
    if (count > 0) --index;  // the next stack moved into this place
    ItemRemoved.Raise(stack);
}

void Backpack::RemoveItem(const Item& item, int count, bool considedId, bool considerDecorId) {
    // The values are copied before anything is removed, since `item` may itself be a stack of this
    // list and go away with it.
    const vm::ItemId id = item.ItemId();
    const std::uint8_t decor = item.DecorId();
    const int slot = item.BackpackId();
    RemoveMatching(count, [&](const Item& stack) {
        return stack.ItemId() == id && (!considerDecorId || stack.DecorId() == decor) &&
               (!considedId || stack.BackpackId() == slot);
    });
}

void Backpack::RemoveItem(vm::ItemId itemId, std::uint8_t decorId, int count, bool /*considedId*/,
                          bool considerDecorId) {
    RemoveMatching(count, [&](const Item& stack) {
        return stack.ItemId() == itemId && (!considerDecorId || stack.DecorId() == decorId);
    });
}

// Sets the count silently: unlike `PutItem` it raises no event. Without a stack of this kind in
// the slot nothing changes.
void Backpack::UpdateItem(const Item& item) {
    for (const ItemPtr& stack : _items) {
        if (stack->BackpackId() == item.BackpackId() && stack->ItemId() == item.ItemId()) {
            stack->SetStackCount(item.StackCount());
            return;
        }
    }
}

// Makes the slot hold what `item` says, replacing the count instead of adding to it. A stack of
// another kind or variant is taken out first, so its removal is announced before the addition.
void Backpack::PutItem(const ItemPtr& item, int backpackId) {
    if (!item || backpackId < 0) return;
    for (std::size_t i = 0; i < _items.size(); ++i) {
        const ItemPtr stack = _items[i];
        if (stack->BackpackId() != backpackId) continue;
        if (stack->ItemId() == item->ItemId() && stack->DecorId() == item->DecorId()) {
            // The same object stays: the hotbar and the hand keep pointing at it.
            stack->SetStackCount(item->StackCount());
            if (stack->ItemProperties().Durability() != item->ItemProperties().Durability())
                stack->ItemProperties().SetDurability(item->ItemProperties().Durability());
            ItemUpdated.Raise(stack);
            return;
        }
        _items.erase(_items.begin() + static_cast<std::ptrdiff_t>(i));
        ItemRemoved.Raise(stack);
        break;
    }
    item->SetBackpackId(backpackId);
    _items.push_back(item);
    const ItemPtr added = item;
    ItemAdded.Raise(added);
}

// Counts all variants of the kind together; the 0 is not looked at while the variant is not
// considered.
int Backpack::ItemAvailable(vm::ItemId itemId) const {
    return GetItemCount(itemId, 0, false);
}

int Backpack::GetItemCount(vm::ItemId itemId, std::uint8_t decorId, bool considerDecor) const {
    int count = 0;
    for (const ItemPtr& stack : _items) {
        if (stack->ItemId() == itemId && (!considerDecor || stack->DecorId() == decorId))
            count += stack->StackCount();
    }
    return count;
}

ItemPtr Backpack::ContainsItem(const Item* item) const {
    if (item == nullptr) return nullptr;
    for (const ItemPtr& stack : _items) {
        if (stack->ItemId() == item->ItemId() && stack->DecorId() == item->DecorId() &&
            stack->BackpackId() == item->BackpackId())
            return stack;
    }
    return nullptr;
}

// Gives the lowest free slot number, or -1 when full. With offsets 0, 1 and 3 taken the answer is
// `first + 2`. Stacks numbered outside the current size are passed over, as they would index
// beyond `taken`.
int Backpack::GetFreeId() const {
    const int first = MinBackpackId();
    if (_items.empty()) return first;
    const int size = Size();
    if (size <= 0) return -1;
    std::vector<bool> taken(static_cast<std::size_t>(size), false);
    for (const ItemPtr& stack : _items) {
        const int index = stack->BackpackId() - first;
        if (index >= 0 && index < size) taken[static_cast<std::size_t>(index)] = true;
    }
    for (int i = 0; i < size; ++i) {
        if (!taken[static_cast<std::size_t>(i)]) return first + i;
    }
    return -1;
}

// Merges cells of one kind in order of first appearance: three cells of 1 become one need of 3.
// When variants are not considered, the group carries the variant of its first cell.
std::vector<SortedItem> Backpack::SortComponents(std::span<const ConstItemPtr> craftComponents,
                                                 bool considerDecor) {
    std::vector<SortedItem> sorted;
    for (const ConstItemPtr& cell : craftComponents) {
        if (!cell) continue;
        auto group = std::find_if(sorted.begin(), sorted.end(), [&](const SortedItem& s) {
            return s.ItemId == cell->ItemId() && (!considerDecor || s.DecorId == cell->DecorId());
        });
        if (group != sorted.end()) {
            group->StackCount += cell->StackCount();
        } else {
            sorted.emplace_back(cell->StackCount(), cell->ItemId(), cell->DecorId());
        }
    }
    return sorted;
}

// Unlike `SortComponents` this returns the caller's own items, and the first of each kind has its
// count raised. Cells of 2 and 3 leave the first at 5, and a second call on the same cells would
// make it 8, so pass copies where the cells must keep their counts.
std::vector<ItemPtr> Backpack::SortComponentsHeavy(std::span<const ItemPtr> craftComponents,
                                                   bool considerDecor) {
    std::vector<ItemPtr> sorted;
    for (const ItemPtr& cell : craftComponents) {
        if (!cell) continue;
        auto group = std::find_if(sorted.begin(), sorted.end(), [&](const ItemPtr& first) {
            return first->ItemId() == cell->ItemId() &&
                   (!considerDecor || first->DecorId() == cell->DecorId());
        });
        if (group != sorted.end()) {
            (*group)->SetStackCount((*group)->StackCount() + cell->StackCount());
        } else {
            sorted.push_back(cell);
        }
    }
    return sorted;
}

bool Backpack::AllResourcesAvailable(const std::vector<SortedItem>& craftComponents,
                                     bool considerDecor) const {
    for (const SortedItem& need : craftComponents) {
        // Each need is held against the whole stock by itself, so needs of one kind must be merged
        // beforehand: with 4 held, two separate needs of 3 would both pass.
        if (GetItemCount(need.ItemId, need.DecorId, considerDecor) < need.StackCount) return false;
    }
    return true;
}

bool Backpack::AnyComponentAvailable(const std::vector<SortedItem>& sorted, bool considerDecor) const {
    for (const SortedItem& need : sorted) {
        for (const ItemPtr& stack : _items) {
            if (stack->ItemId() == need.ItemId && (!considerDecor || stack->DecorId() == need.DecorId))
                return true;
        }
    }
    return false;
}

int Backpack::CheckOutputCount(const std::vector<SortedItem>& sorted, bool considerDecor) const {
    // Without this early return a kind that is not held at all would have no entry in `times` and
    // would escape the minimum below.
    if (!AllResourcesAvailable(sorted, considerDecor)) return 0;
    const std::vector<ConstItemPtr> held(_items.begin(), _items.end());
    const std::vector<SortedItem> groups = SortComponents(held, considerDecor);
    // Keyed by kind alone: two needs of one kind in different variants add into one value.
    std::map<vm::ItemId, int> times;
    for (const SortedItem& need : sorted) {
        if (need.StackCount <= 0) continue;
        for (const SortedItem& group : groups) {
            // The division rounds down: 7 held for a need of 2 gives 3 times, 5 held for a need of
            // 1 gives 5, and the smaller, 3, is the result.
            if (group.ItemId == need.ItemId && (!considerDecor || group.DecorId == need.DecorId))
                times[need.ItemId] += group.StackCount / need.StackCount;
        }
    }
    if (times.empty()) return 0;
    int least = times.begin()->second;
    for (const auto& [id, count] : times) least = std::min(least, count);
    return least;
}

// Takes two pieces strictly below half their durability: with a maximum of 100, 49 counts and 50
// does not.
bool Backpack::CanRepairTool(const Item& outItem) const {
    int worn = 0;
    for (const ItemPtr& stack : _items) {
        const auto& properties = stack->ItemProperties();
        if (stack->ItemId() == outItem.ItemId() && stack->DecorId() == outItem.DecorId() &&
            properties.Durability() < 0.5f * properties.MaxDurability())
            ++worn;
    }
    return worn >= 2;
}

namespace Helper {

int CanSwapCount(const Item& item, const Backpack& reciever) {
    // The list can be longer than the size after a change of game type, so the difference is held
    // at zero.
    const int freeSlots = std::max(0, reciever.Size() - static_cast<int>(reciever.GetItems().size()));
    // The wider type keeps a large stack limit times many slots from overflowing; the minimum at
    // the end brings the sum back to the item's own count. One free slot of 64 and a like stack at
    // 60 give room for 68, so 40 items all fit.
    long long room = static_cast<long long>(item.MaxStackCount()) * freeSlots;
    for (const ItemPtr& stack : reciever.GetItems()) {
        // Only stacks that AddItem would top up count, so a differently named stack gives no room.
        if (Backpack::Stacks(*stack, item) && stack->StackCount() < stack->MaxStackCount())
            room += stack->MaxStackCount() - stack->StackCount();
    }
    return static_cast<int>(std::min<long long>(room, item.StackCount()));
}

namespace {
// The bare pointer does not keep the item alive, so the callers read from it at once and do not
// store it.
const Item* HeldItem(const IPlayer* player) {
    return player == nullptr ? nullptr : player->ItemInHand().get();
}
}  // namespace

ToolType GetToolType(const IPlayer* player) {
    const Item* held = HeldItem(player);
    return held == nullptr ? ToolType::None : held->ItemProperties().Tool().ToolType;
}

WeaponType GetWeaponType(const IPlayer* player) {
    const Item* held = HeldItem(player);
    return held == nullptr ? WeaponType::None : held->ItemProperties().Weapon().WeaponType;
}

ItemMaterial GetMaterialType(const IPlayer* player) {
    const Item* held = HeldItem(player);
    return held == nullptr ? ItemMaterial::None : held->ItemProperties().ItemMaterial();
}

// Tells how many of `item1` fit onto `item2`, by kind and variant alone: 10 onto a stack of 60
// with a maximum of 64 gives 4.
int CanStackCount(const Item& item1, const Item& item2) {
    if (item1.ItemId() != item2.ItemId() || item1.DecorId() != item2.DecorId()) return 0;
    return std::min(item2.MaxStackCount() - item2.StackCount(), item1.StackCount());
}

}  // namespace Helper

}  // namespace vm
