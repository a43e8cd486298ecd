#pragma once

namespace vm {

/// The two switches of `Armor::EquipArmor` by name: whether the piece comes with a worn set restored
/// from a record (the backpack is left alone), and whether the change is sent on.
struct ArmorEquip {
    static constexpr bool kFromRecord = true;
    static constexpr bool kChanged = false;
    static constexpr bool kSent = true;
    static constexpr bool kNotSent = false;
};

}  // namespace vm
