#pragma once

#include "engine/base/Event.h"
#include "gameplay/items/Item.h"

#include <array>

namespace vm {

class RandomManager;

/// The four pieces a player wears: boots in slot 0, leggings 1, chestplate 2, helmet 3. A slot holds
/// its own copy of a piece. Every change is announced through `OnArmorEquip`, to which the player
/// answers by moving pieces between backpack and slot and adding up the defence points. Owned by
/// the player; main thread only.
class Armor {
  public:
    static constexpr int kSlots = 4;

    /// (piece that left or null, piece now in the slot or null, from a save, to be sent).
    engine::Event<const ItemPtr&, const ItemPtr&, bool, bool> OnArmorEquip;

    const std::array<ItemPtr, kSlots>& ArmorItems() const { return _armor; }
    /// Wears a copy of the piece in its slot; nothing for what is no armour or for the very piece
    /// already worn (same kind, durability within 0.1, same enchantments).
    void EquipArmor(const Item* armor, bool fromSave, bool send);
    /// Empties the slot of the piece's kind, unless the worn piece carries the binding curse.
    void Disarm(const Item* armor, bool send);
    /// One hit on every worn piece; a worn-out piece comes off.
    void Hit(RandomManager& random);
    bool IsHelemtEquiped() const { return _armor[3] != nullptr; }
    /// 4 minus the armour kind; -1, logged, for what is no armour.
    static int GetSlotByType(const Item& armor);

  private:
    std::array<ItemPtr, kSlots> _armor;
};

}  // namespace vm
