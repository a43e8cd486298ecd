#pragma once

#include "core/types/GameEnums.h"
#include "gameplay/items/Item.h"

namespace vm {

/// What crafting (`CraftManager::Craft`) needs of the crafting player's backpack. The player's
/// backpack implements it; main thread, or the host's message thread for a remote player.
class ICraftingBackpack {
  public:
    virtual ~ICraftingBackpack() = default;
    /// Units held of the kind, of the variant too when `considerDecor`.
    virtual int CountOf(ItemId id, std::uint8_t decorId, bool considerDecor) const = 0;
    virtual void Remove(ItemId id, std::uint8_t decorId, int count, bool considerDecor) = 0;
    /// Units of this stack's kind and variant that still fit: free slots and the room of like stacks.
    virtual int RoomFor(const Item& stack) const = 0;
    /// Puts the whole stack in and offers it to the hotbar.
    virtual void Add(ItemPtr stack) = 0;
    /// Throws the whole stack in front of the player.
    virtual void Drop(ItemPtr stack) = 0;
    virtual GameType WorldGameType() const = 0;
};

}  // namespace vm
