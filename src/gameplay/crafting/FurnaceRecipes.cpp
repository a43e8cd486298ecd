/*
 * Turns a constant table of smelting pairs into shared input and output items and registers them
 * with the CraftManager singleton in table order. It must run as its own set, but its place among
 * the others does not affect ids, since smelting pairs take none.
 */
#include "gameplay/crafting/CraftManager.h"
#include "gameplay/crafting/RecipeSets.h"

// What furnaces make, first match by input kind. Every wood takes the first wood row, and every
// stone brick becomes the cracked variant.

namespace vm {

namespace {

using I = ItemId;

// One smelting pair. Both variants are narrowed to eight bits on registration, so they must lie in
// 0 to 255.
struct Smelting {
    I Input;
    int InputVariant;
    I Output;
    int OutputVariant;
    bool OutputIsBlock;
    int OutputBurningTime;
    // 0 means the output is no food and gets no properties at all.
    int OutputFoodPoints;
};

// When an input kind is listed more than once the earlier row answers, so order matters only among
// rows with the same input.
constexpr Smelting kSmeltings[] = {
    {I::Raw_Porkchop, 0, I::Cooked_Porkchop, 0, false, 0, 8},
    {I::Sand, 0, I::Glass, 0, true, 0, 0},
    {I::Raw_Beef, 0, I::Steak, 0, false, 0, 8},
    {I::Raw_Bear, 0, I::Cooked_Bear, 0, false, 0, 8},
    {I::Raw_Lion, 0, I::Cooked_Lion, 0, false, 0, 6},
    {I::Raw_Fish, 0, I::Cooked_Fish, 0, false, 0, 5},
    {I::Raw_Chicken, 0, I::Cooked_Chicken, 0, false, 0, 6},
    {I::Potato_Item, 0, I::Baked_Potato, 0, false, 0, 5},
    {I::Raw_Rabbit, 0, I::Cooked_Rabbit, 0, false, 0, 5},
    {I::Iron_Ore, 0, I::Iron_Ingot, 0, false, 0, 0},
    {I::Gold_Ore, 0, I::Gold_Ingot, 0, false, 0, 0},
    {I::Cobblestone, 0, I::Stone, 0, true, 0, 0},
    {I::Clay, 0, I::Brick, 0, false, 0, 0},
    {I::Netherrack, 0, I::Nether_Brick_item, 0, false, 0, 0},
    {I::Clay_Block, 0, I::Hardened_Clay, 0, true, 0, 0},
    {I::Stone_Bricks, 0, I::Stone_Bricks, 2, true, 0, 0},
    {I::Diamond_Ore, 0, I::Diamond, 0, false, 0, 0},
    {I::Lapis_Lazuli_Ore, 0, I::Dye, 4, false, 0, 0},
    {I::Coal_Ore, 0, I::Coal, 0, false, 1600, 0},
    {I::Emerald_Ore, 0, I::Emerald, 0, false, 0, 0},
    {I::Nether_Quartz_Ore, 0, I::Nether_Quartz, 0, false, 0, 0},
    {I::Wood, 0, I::Coal, 1, false, 1600, 0},
    {I::Wood, 1, I::Coal, 1, false, 1600, 0},
    {I::Wood, 2, I::Coal, 1, false, 1600, 0},
    {I::Wood, 3, I::Coal, 1, false, 1600, 0},
    {I::Wood, 4, I::Coal, 1, false, 1600, 0},
    {I::Wood, 5, I::Coal, 1, false, 1600, 0},
    {I::Cactus, 0, I::Dye, 2, false, 0, 0},
};

}  // namespace

void FurnaceRecipe::AddRecipe() const {
    CraftManager& manager = CraftManager::Instance();
    for (const auto& row : kSmeltings) {
        // Sand goes in as the block it is; a block output burns as its block does.
        auto input = std::make_shared<const Item>(1, row.Input, static_cast<std::uint8_t>(row.InputVariant),
                                                  row.Input == I::Sand);
        // A porkchop row with 8 points gets a food part; the glass row with 0 points gets a null
        // pointer.
        auto properties = row.OutputFoodPoints > 0 ? ItemProperties::WithFood(row.OutputFoodPoints) : nullptr;
        auto output =
            std::make_shared<const Item>(1, row.Output, static_cast<std::uint8_t>(row.OutputVariant),
                                         row.OutputIsBlock, std::move(properties), row.OutputBurningTime);
        // Both items are handed over without keeping a share here; each row builds its own pair,
        // so no item is shared between rows.
        manager.AddFurnaceRecipe(std::move(input), std::move(output));
    }
}

}  // namespace vm
