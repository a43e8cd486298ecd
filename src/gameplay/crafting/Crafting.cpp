/*
 * Carries out a craft against a backpack in three steps: check all the summed components, spend
 * them, then hand out the output and any refuse. Give clones each handed-out stack from the
 * catalogue, so the recipe's own items are read but not given away. When a recipe was passed in,
 * the outcome is raised last, and a success goes on to analytics.
 */
#include "gameplay/crafting/Crafting.h"

#include "gameplay/crafting/CraftManager.h"
#include "gameplay/items/ItemSet.h"
#include "players/model/Backpack.h"
#include "services/GameAnalyticsController.h"

#include <algorithm>

namespace vm {

namespace {

void Give(ICraftingBackpack& backpack, ItemId id, std::uint8_t decorId, int count) {
    auto stack = ItemSet::GetItemClone(id, decorId);
    if (!stack) return;  // logged by the catalogue
    stack->SetStackCount(count);
    // Room is tested for the whole count: with room for 3 and a count of 4, nothing is added.
    if (backpack.RoomFor(*stack) >= count) {
        backpack.Add(std::move(stack));
    } else if (backpack.WorldGameType() == GameType::Survival) {
        backpack.Drop(std::move(stack));
    }
}

}  // namespace

bool CraftManager::Craft(ICraftingBackpack& backpack, const ShapedRecipes* recipe) {
    // A null recipe raises no event, as there is no id to report.
    if (!recipe) return false;
    const bool considerDecor = recipe->ConsiderDecor();
    // The cells summed per kind (and variant, when it counts) as the backpack sums a recipe's components.
    const auto components = Backpack::SortComponents(recipe->GetInputItems(), considerDecor);
    const bool available = std::all_of(components.begin(), components.end(), [&](const SortedItem& entry) {
        return backpack.CountOf(entry.ItemId, entry.DecorId, considerDecor) >= entry.StackCount;
    });
    if (available) {
        // Components leave first, so the space they free counts as room for the output.
        for (const auto& entry : components)
            backpack.Remove(entry.ItemId, entry.DecorId, entry.StackCount, considerDecor);
        const auto& output = *recipe->GetOutputItem();
        Give(backpack, output.ItemId(), output.DecorId(), output.StackCount());
        for (const auto& entry : Backpack::SortComponents(recipe->GetRefuseItems(), true))
            Give(backpack, entry.ItemId, entry.DecorId, entry.StackCount);
    }
    RaiseOnCraftResult(recipe->Id(), available);
    return available;
}

void CraftManager::RaiseOnCraftResult(int recipeId, bool success) {
    OnCraft.Raise(recipeId, success);
    if (!success) return;
    if (const ShapedRecipes* recipe = GetRecipe(recipeId)) {
        const Item& output = *recipe->GetOutputItem();
        GameAnalyticsController::Instance().SendItemIsCrafted(output.ItemId(), output.DecorId());
    }
}

}  // namespace vm
