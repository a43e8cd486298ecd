#include "gameplay/crafting/Crafting.h"

#include "gameplay/crafting/CraftManager.h"
#include "gameplay/items/ItemSet.h"
#include "services/GameAnalyticsController.h"

#include <algorithm>

namespace vm {

namespace {

struct Summed {
    ItemId Id;
    std::uint8_t DecorId;
    int Count;
};

/// One entry per kind, or per kind and variant when the variant counts, in first-seen order.
std::vector<Summed> Sum(const std::vector<ConstItemPtr>& items, bool considerDecor) {
    std::vector<Summed> summed;
    for (const auto& item : items) {
        if (!item) continue;
        auto same = [&](const Summed& entry) {
            return entry.Id == item->ItemId() && (!considerDecor || entry.DecorId == item->DecorId());
        };
        auto found = std::find_if(summed.begin(), summed.end(), same);
        if (found != summed.end()) {
            found->Count += item->StackCount();
        } else {
            summed.push_back({item->ItemId(), item->DecorId(), item->StackCount()});
        }
    }
    return summed;
}

void Give(ICraftingBackpack& backpack, ItemId id, std::uint8_t decorId, int count) {
    auto stack = ItemSet::GetItemClone(id, decorId);
    if (!stack) return;  // logged by the catalogue
    stack->SetStackCount(count);
    if (backpack.RoomFor(*stack) >= count) {
        backpack.Add(std::move(stack));
    } else if (backpack.WorldGameType() == GameType::Survival) {
        backpack.Drop(std::move(stack));
    }
}

}  // namespace

bool CraftManager::Craft(ICraftingBackpack& backpack, const ShapedRecipes* recipe) {
    if (!recipe) return false;
    const bool considerDecor = recipe->ConsiderDecor();
    const auto components = Sum(recipe->GetInputItems(), considerDecor);
    const bool available = std::all_of(components.begin(), components.end(), [&](const Summed& entry) {
        return backpack.CountOf(entry.Id, entry.DecorId, considerDecor) >= entry.Count;
    });
    if (available) {
        for (const auto& entry : components)
            backpack.Remove(entry.Id, entry.DecorId, entry.Count, considerDecor);
        const auto& output = *recipe->GetOutputItem();
        Give(backpack, output.ItemId(), output.DecorId(), output.StackCount());
        for (const auto& entry : Sum(recipe->GetRefuseItems(), true))
            Give(backpack, entry.Id, entry.DecorId, entry.Count);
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
