#pragma once

namespace vm {

class CraftManager;

// The recipe sets, each registering its recipes in its fixed order. They run once, in the order
// below, so that recipe ids agree between peers: 0-19 tools, 20-35 armour, 36-40 swords, 41-406 the
// crafting table; the furnace pairs take no ids.
void AddToolRecipes(CraftManager& manager);
void AddArmorRecipes(CraftManager& manager);
void AddWeaponRecipes(CraftManager& manager);
void AddCraftingTableRecipes(CraftManager& manager);
void AddFurnaceRecipes(CraftManager& manager);

}  // namespace vm
