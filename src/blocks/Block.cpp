/*
 * Works out how long a block takes to dig and whether it drops anything, from the block's hardness
 * and its sets of harvest tools, harvest materials and accelerators. DiggingTime builds on CanDrop
 * and GetMultiplyer, and IsBreakingInstantly on DiggingTime. The event handlers at the end do
 * nothing and answer false.
 */
#include "blocks/Block.h"

#include "gameplay/items/EffectManager.h"
#include "players/IPlayer.h"

#include <cmath>

namespace vm {

float Block::GetMultiplyer(ToolType toolType, WeaponType weaponType, ItemMaterial itemMaterial) {
    // The order matters: no tool, shears and swords are settled before the material is looked at.
    if (toolType == ToolType::None) return 1.0f;
    if (toolType == ToolType::Shears) return 15.0f;
    if (weaponType == WeaponType::Sword) return 1.5f;
    switch (itemMaterial) {
        case ItemMaterial::Wooden:
            return 2.0f;
        case ItemMaterial::Stone:
            return 4.0f;
        case ItemMaterial::Iron:
            return 6.0f;
        case ItemMaterial::Dimond:
            return 8.0f;
        case ItemMaterial::Golden:
            return 12.0f;
        default:
            return 1.0f;
    }
}

bool Block::CanDrop(ToolType toolType, WeaponType, ItemMaterial itemMaterial) const {
    const ToolSet tools = HarvestTools();
    // None in the harvest set means the block drops for any tool or bare hand, whatever the
    // material.
    if (tools.Contains(ToolType::None)) return true;
    if (!tools.Contains(toolType)) return false;
    return HarvestMaterials().Contains(itemMaterial);
}

float Block::DiggingTime(const IPlayer* player, ToolType toolType, WeaponType weaponType,
                         ItemMaterial itemMaterial) const {
    const float hardness = Hardness();
    // Gives a block of almost no hardness a small fixed time instead of zero.
    if (std::fabs(static_cast<double>(hardness)) < 0.001) return 0.05f;
    const bool rightTool = HarvestTools().Contains(toolType);
    const bool drops = CanDrop(toolType, weaponType, itemMaterial);
    if (rightTool) {
        const EffectManager* effects = player != nullptr ? player->Effects() : nullptr;
        // The effect bonus counts only when the block would drop, and is added to the tool's
        // multiplier: hardness 2 with iron takes 3 / 6 = 0.5, or 3 / 8 = 0.375 with a bonus of 2.
        const float bonus =
            drops && effects != nullptr ? static_cast<float>(effects->DigMultiplayer()) : 0.0f;
        return 1.5f * hardness / (bonus + GetMultiplyer(toolType, weaponType, itemMaterial));
    }
    if (drops) return 1.5f * hardness;
    // A wrong tool digs slowly; a material the kind accepts as an accelerator still speeds it up.
    if (DiggingAccelerators().Contains(itemMaterial)) {
        return 1.5f * 3.33f * hardness / GetMultiplyer(toolType, weaponType, itemMaterial);
    }
    return 1.5f * 3.33f * hardness;
}

bool Block::IsBreakingInstantly(ToolType toolType, WeaponType weaponType, ItemMaterial itemMaterial) const {
    // No player is passed, so effects play no part. Hardness 0 gives 0.05 > 0, which is true;
    // hardness 2 gives at most 9.99 against 60, which is false.
    return DiggingTime(nullptr, toolType, weaponType, itemMaterial) > 30.0f * Hardness();
}

bool Block::OnPowered(const Vector3i&, bool, std::uint8_t) const {
    return false;
}

bool Block::OnPulse(const Vector3i&, bool) const {
    return false;
}

bool Block::OnActivate(const Vector3i&, bool) const {
    return false;
}

}  // namespace vm
