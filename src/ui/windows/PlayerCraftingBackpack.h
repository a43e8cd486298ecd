#pragma once

#include "gameplay/crafting/Crafting.h"

namespace vm {

class PlayerBase;

/// A player's backpack as crafting sees it: counts and removals by kind, room for the result, the
/// result given with the hotbar offered a new stack, and a result that does not fit thrown ahead of
/// the player. Made for one craft; main thread.
class PlayerCraftingBackpack final : public ICraftingBackpack {
  public:
    explicit PlayerCraftingBackpack(PlayerBase& player) : _player(player) {}

    int CountOf(ItemId id, std::uint8_t decorId, bool considerDecor) const override;
    void Remove(ItemId id, std::uint8_t decorId, int count, bool considerDecor) override;
    int RoomFor(const Item& stack) const override;
    void Add(ItemPtr stack) override;
    void Drop(ItemPtr stack) override;
    GameType WorldGameType() const override;

  private:
    PlayerBase& _player;
};

}  // namespace vm
