#pragma once

#include "gameplay/crafting/Crafting.h"

namespace vm {

class LocalPlayer;

/// The local player's backpack as crafting sees it: counts and removals by kind, room for the
/// result, and the result given with the hotbar offered a new stack. Made for one craft; main thread.
class PlayerCraftingBackpack final : public ICraftingBackpack {
  public:
    explicit PlayerCraftingBackpack(LocalPlayer& player) : _player(player) {}

    int CountOf(ItemId id, std::uint8_t decorId, bool considerDecor) const override;
    void Remove(ItemId id, std::uint8_t decorId, int count, bool considerDecor) override;
    int RoomFor(const Item& stack) const override;
    void Add(ItemPtr stack) override;
    void Drop(ItemPtr stack) override;
    GameType WorldGameType() const override;

  private:
    LocalPlayer& _player;
};

}  // namespace vm
