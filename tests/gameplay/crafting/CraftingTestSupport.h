/*
 * Gives gameplay tests a shared recipe table and an in-memory backpack. GameRecipes fills the
 * CraftManager singleton on first use, and SlotBackpack calls it when constructed, so a test that
 * builds a backpack can clone catalogue items straight away. The backpack keeps its contents in a
 * public vector that tests may inspect or fill directly, and a second vector records what was
 * dropped.
 */
#pragma once

#include "gameplay/crafting/CraftManager.h"
#include "gameplay/crafting/Crafting.h"
#include "gameplay/items/ItemSet.h"

#include <vector>

namespace vm::test {

/// The game's recipes and catalogue, registered once for the test binary as the menu does.
inline CraftManager& GameRecipes() {
    // A function-local static runs its initializer once, on the first call, so later calls skip
    // the registration. The recipes are added first because ItemSet::Build is then handed the
    // manager that holds them.
    static CraftManager& manager = []() -> CraftManager& {
        CraftManager::AddAllRecipes();
        ItemSet::Build(CraftManager::Instance());
        return CraftManager::Instance();
    }();
    return manager;
}

/// A backpack of a few slots that stacks like items up to their maximum.
class SlotBackpack final : public ICraftingBackpack {
  public:
    explicit SlotBackpack(int slots, GameType gameType = GameType::Survival)
        : _slots(slots), _gameType(gameType) {
        GameRecipes();
    }

    void Put(ItemId id, std::uint8_t decorId, int count) {
        auto stack = ItemSet::GetItemClone(id, decorId);
        stack->SetStackCount(count);
        Add(std::move(stack));
    }

    int CountOf(ItemId id, std::uint8_t decorId, bool considerDecor) const override {
        int count = 0;
        for (const auto& stack : Stacks) {
            if (stack->ItemId() == id && (!considerDecor || stack->DecorId() == decorId))
                count += stack->StackCount();
        }
        return count;
    }
    void Remove(ItemId id, std::uint8_t decorId, int count, bool considerDecor) override {
        // Drains from the front and may span stacks: taking 70 from stacks of 64 and 10 erases the
        // first and leaves 4 in the second. If less than count is held, it takes what there is and
        // reports nothing.
        for (auto it = Stacks.begin(); it != Stacks.end() && count > 0;) {
            auto& stack = **it;
            if (stack.ItemId() == id && (!considerDecor || stack.DecorId() == decorId)) {
                const int taken = std::min(count, stack.StackCount());
                stack.SetStackCount(stack.StackCount() - taken);
                count -= taken;
                if (stack.StackCount() == 0) {
                    // erase already yields the next stack, so the loop must skip the increment
                    // below or it would step over one.
                    it = Stacks.erase(it);
                    continue;
                }
            }
            ++it;
        }
    }
    // Free slots count as full stacks and matching stacks add their gap: with 2 slots and one
    // stack of 60 out of 64 held, there is room for 64 + 4 = 68 more.
    int RoomFor(const Item& stack) const override {
        int room = (_slots - static_cast<int>(Stacks.size())) * stack.MaxStackCount();
        for (const auto& held : Stacks) {
            if (held->ItemId() == stack.ItemId() && held->DecorId() == stack.DecorId())
                room += std::max(0, held->MaxStackCount() - held->StackCount());
        }
        return room;
    }
    // Appends a separate entry without consulting RoomFor or the slot count, so the caller has to
    // check first.
    void Add(ItemPtr stack) override { Stacks.push_back(std::move(stack)); }
    void Drop(ItemPtr stack) override { Dropped.push_back(std::move(stack)); }
    GameType WorldGameType() const override { return _gameType; }

    std::vector<ItemPtr> Stacks;
    std::vector<ItemPtr> Dropped;

  private:
    int _slots;
    GameType _gameType;
};

}  // namespace vm::test
