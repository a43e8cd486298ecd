/*
 * Gives the enchanting tests a player without a scene and short ways to make items. The player
 * supplies position, body and look from plain fields and keeps the real backpack, armour and stats
 * of its base, so the code under test runs against the usual model. Items are cloned from the item
 * set, then given a count or a list of enchantments.
 */
#pragma once

#include "core/helpers/Helper.h"
#include "gameplay/items/ItemSet.h"
#include "physics/bodies/MovementController.h"
#include "players/PlayerBase.h"
#include "world/WorldFixture.h"

#include "../crafting/CraftingTestSupport.h"

#include <utility>
#include <vector>

namespace vm::test {

/// A survival player model on a stone floor at y 10, with what it throws caught.
class EnchantingPlayer final : public PlayerBase {
  public:
    // The type is written with its namespace because the base class has a member of the same name.
    // Passing a stored record lets a test bring a player back as after a restart.
    explicit EnchantingPlayer(World& world, vm::PlayerData record = vm::PlayerData())
        : PlayerBase(world, nullptr), _body(world, MovementBaseData{}, true) {
        GameRecipes();
        InitModel(GameType::Survival, record);
        _position = {0.5f, 11.41f, 0.5f};
    }

    glm::vec3 Position() const override { return _position; }
    Vector3i CurrentPosWorld() const override {
        return Helper::GetPlayerWorldPosition({_position.x, BodyBox().Min.y + 0.5f, _position.z});
    }
    glm::vec3 HeadPosition() const override { return _position + glm::vec3(0, 0.72f, 0); }
    Box BodyBox() const override { return _body.BodyBox(_position); }
    bool IsCanWrite() const override { return true; }

    // Returns the stack the backpack reports for the clone, not the clone itself, so callers hand
    // the slots an item that is really held.
    ItemPtr Give(ItemId id, int count, std::uint8_t decor = 0) {
        ItemPtr stack = ItemSet::GetItemClone(id, decor);
        stack->SetStackCount(count);
        Backpack().AddItem(stack, -1, false);
        return Backpack().ContainsItem(stack.get());
    }
    // The decor value counts only when considerDecor is true; otherwise stacks of the id are
    // counted whatever their decor.
    int Held(ItemId id, std::uint8_t decor = 0, bool considerDecor = false) const {
        return Backpack().GetItemCount(id, decor, considerDecor);
    }

    std::vector<std::pair<Vector3i, ItemPtr>> thrown;

  protected:
    bool RaycastMovement(const glm::vec3& p) const override { return _body.Fits(p); }
    void SetPosition(const glm::vec3& p) override { _position = p; }
    glm::vec2 RotationAngle() const override { return _look; }
    void SetRotationAngle(glm::vec2 look) override { _look = look; }
    bool IsFlying() const override { return false; }
    glm::vec3 TrForward() const override { return {0, 0, 1}; }
    void DropAt(const Vector3i& cell, const ItemPtr& item) override { thrown.emplace_back(cell, item); }

  private:
    MovementController _body;
    glm::vec3 _position{0.0f};
    glm::vec2 _look{0.0f};
};

inline ItemPtr MakeItem(ItemId id, int count = 1, std::uint8_t decor = 0) {
    GameRecipes();
    ItemPtr item = ItemSet::GetItemClone(id, decor);
    item->SetStackCount(count);
    return item;
}

// Sets the list directly and skips the compatibility and level rules, so tests can build items
// such as a sword with Sharpness 7.
inline ItemPtr Enchanted(ItemId id, std::vector<EnchantElement> enchantments) {
    ItemPtr item = MakeItem(id);
    item->ItemProperties().Enchantment().Enchantments = std::move(enchantments);
    return item;
}

}  // namespace vm::test
