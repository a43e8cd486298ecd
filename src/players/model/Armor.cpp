/*
 * Keeps one worn piece per slot, the slot following from the armour kind. `EquipArmor` and
 * `Disarm` change a slot first and raise `OnArmorEquip` afterwards, so handlers find the new
 * state; `Hit` wears the pieces down and hands spent ones to `Disarm`.
 */
#include "players/model/Armor.h"

#include "engine/base/Log.h"

#include <cmath>

namespace vm {

namespace {
bool HasBindingCurse(const Item& item) {
    for (const EnchantElement& e : item.ItemProperties().Enchantment().Enchantments) {
        if (e.EnchantmentType == EnchantmentType::BindingCurse) return true;
    }
    return false;
}
}  // namespace

int Armor::GetSlotByType(const Item& armor) {
    const int type = static_cast<int>(armor.ItemProperties().Armor().ArmorType);
    // Kinds and slots run in opposite directions: kind 1 gives slot 3, kind 4 gives slot 0.
    if (type >= 1 && type <= 4) return 4 - type;
    engine::LogError("Armor: IndexOutOfRange! Id - {}, durability - {}, armor type - {}",
                     static_cast<int>(armor.ItemId()), armor.ItemProperties().Durability(), type);
    return -1;
}

void Armor::EquipArmor(const Item* armor, bool fromSave, bool send) {
    if (armor == nullptr) return;
    const int slot = GetSlotByType(*armor);
    if (slot < 0) return;
    // This copy of the pointer keeps the old piece alive for the event once the slot is
    // overwritten.
    const ItemPtr previous = _armor[slot];
    if (previous && previous->ItemId() == armor->ItemId() &&
        std::fabs(previous->ItemProperties().Durability() - armor->ItemProperties().Durability()) < 0.1f &&
        previous->ItemProperties().Enchantment().IsSame(&armor->ItemProperties().Enchantment().Enchantments))
        return;
    _armor[slot] = armor->Clone();
    const ItemPtr equiped = _armor[slot];
    OnArmorEquip.Raise(previous, equiped, fromSave, send);
}

void Armor::Disarm(const Item* armor, bool send) {
    if (armor == nullptr) return;
    const int slot = GetSlotByType(*armor);
    if (slot < 0) return;
    // The argument only picks the slot; the curse is looked up on the piece actually worn.
    const ItemPtr current = _armor[slot];
    if (!current || HasBindingCurse(*current)) return;
    _armor[slot].reset();
    OnArmorEquip.Raise(current, nullptr, false, send);
}

void Armor::Hit(RandomManager& random) {
    for (int slot = 0; slot < kSlots; ++slot) {
        const ItemPtr piece = _armor[slot];
        if (!piece) continue;
        piece->OnRecieveHit(random);
        if (piece->ItemProperties().Durability() <= 0) Disarm(piece.get(), true);
    }
}

}  // namespace vm
