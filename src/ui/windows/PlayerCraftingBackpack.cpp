/*
 * Crafting's calls go straight to the player or the player's backpack; the only state here is a
 * reference to that player, who must therefore outlive this object.
 */
#include "ui/windows/PlayerCraftingBackpack.h"

#include "core/helpers/Helper.h"
#include "players/PlayerBase.h"
#include "players/model/Backpack.h"

namespace vm {

int PlayerCraftingBackpack::CountOf(ItemId id, std::uint8_t decorId, bool considerDecor) const {
    return _player.Backpack().GetItemCount(id, decorId, considerDecor);
}

void PlayerCraftingBackpack::Remove(ItemId id, std::uint8_t decorId, int count, bool considerDecor) {
    _player.Backpack().RemoveItem(id, decorId, count, false, considerDecor);
}

int PlayerCraftingBackpack::RoomFor(const Item& stack) const {
    return Helper::CanSwapCount(stack, _player.Backpack());
}

void PlayerCraftingBackpack::Add(ItemPtr stack) {
    _player.Backpack().AddItem(stack, -1, true);
}

// The pointer is dereferenced without a check, so a caller must pass a stack that is not null.
void PlayerCraftingBackpack::Drop(ItemPtr stack) {
    _player.ThrowItem(*stack, 0);
}

GameType PlayerCraftingBackpack::WorldGameType() const {
    return _player.WorldGameType();
}

}  // namespace vm
