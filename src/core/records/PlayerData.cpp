/*
 * Stores a worn piece by turning its armour type into a fixed list index.
 */
#include "core/records/PlayerData.h"

namespace vm {

void PlayerData::AddArmor(const ItemData& item, ArmorType armorType) {
    int slot;
    switch (armorType) {
        case ArmorType::Boots:
            slot = 0;
            break;
        case ArmorType::Leggings:
            slot = 1;
            break;
        case ArmorType::Chestplate:
            slot = 2;
            break;
        case ArmorType::Helmet:
            slot = 3;
            break;
        // Leaving here keeps `slot` from being read unset.
        default:
            return;
    }
    // Replaces the previous piece without handing it back.
    ArmorItems.at(static_cast<std::size_t>(slot)) = item;
}

}  // namespace vm
