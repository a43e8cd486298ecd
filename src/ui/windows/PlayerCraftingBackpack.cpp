#include "ui/windows/PlayerCraftingBackpack.h"

#include "core/helpers/Helper.h"
#include "core/services/ServiceLocator.h"
#include "engine/base/Log.h"
#include "gameplay/drops/DropManager.h"
#include "players/Backpack.h"
#include "players/LocalPlayer.h"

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

void PlayerCraftingBackpack::Drop(ItemPtr stack) {
    // Thrown items land with the drop manager; until it exists a result that does not fit is lost.
    engine::LogWarning("Crafting: no drop manager for {} x{}", static_cast<int>(stack->ItemId()),
                       stack->StackCount());
}

GameType PlayerCraftingBackpack::WorldGameType() const {
    return _player.WorldGameType();
}

}  // namespace vm
