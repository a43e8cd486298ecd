/*
 * Checks a player's request to use, build or dig against the host's own copy of the player and the
 * world, then passes it to BlockUse or to the base class. All three requests go through the same
 * reach test. Build works in a fixed order: reach, the builder's body, the held item, the
 * cooldown, the shared rules and last the payment, so a refusal costs no item. Use answers yes or
 * no, while Build and DigFor name a cell and its content.
 */
#include "gameplay/building/BuildManagerServer.h"

#include "gameplay/building/BuildProtector.h"
#include "gameplay/interaction/BlockUse.h"
#include "gameplay/items/Item.h"
#include "physics/bounds/AABBHelper.h"
#include "players/PlayerBase.h"
#include "world/World.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <cmath>

namespace vm {

bool BuildManagerServer::IsFaceNormal(const glm::vec3& n) {
    const float a = std::abs(n.x), b = std::abs(n.y), c = std::abs(n.z);
    // The comparison is exact, so a slanted or slightly rounded normal is refused, and so is one
    // holding NaN. The sign does not matter: (0, -1, 0) passes, (1, 1, 0) does not.
    return (a == 1 && b == 0 && c == 0) || (a == 0 && b == 1 && c == 0) || (a == 0 && b == 0 && c == 1);
}

NetBuildResult BuildManagerServer::Unchanged(const Vector3i& cell) const {
    return {false, cell, _world.GetBlock(cell)};
}

bool BuildManagerServer::WithinReach(const IPlayer& player, const Vector3i& cell) {
    const glm::vec3 head = player.HeadPosition();
    const glm::vec3 low(cell.x, cell.y, cell.z);
    // Clamping the head into the unit cube gives the cube's nearest point. For a head at (0.5,
    // 65.6, 0.5) and the cell (4, 65, 0) that is (4, 65.6, 0.5), 3.5 away. A head inside the cell
    // gives 0.
    const glm::vec3 nearest = glm::clamp(head, low, low + glm::vec3(1.0f));
    const float reach = player.DigDistance() + kReachSlack;
    const glm::vec3 d = nearest - head;
    return glm::dot(d, d) <= reach * reach;
}

bool BuildManagerServer::Use(const Vector3i& pos, IPlayer& player, const glm::vec3& normal) {
    if (!player.IsCanWrite() || !IsFaceNormal(normal) || !_world.CanChangeBlock(pos)) return false;
    if (!WithinReach(player, pos)) return false;
    const BlockData cell = _world.GetBlock(pos);
    if (cell.GetItemId() == ItemId::Air || cell.GetItemId() == ItemId::Void) return false;
    BlockUseContext context{player, _world};
    BlockUse::SetServices(context);
    BlockUse::SetRoles(context);
    context.Rules = this;
    context.Creative = player.IsCreative();
    // The hand and backpack are filled in only for a PlayerBase; another kind of player leaves
    // those fields at their defaults. An empty hand is written as Void.
    if (auto* model = dynamic_cast<PlayerBase*>(&player)) {
        context.Model = model;
        context.PlayerBackpack = &model->Backpack();
        if (const ItemPtr& hand = model->ItemInHand()) {
            context.HeldId = hand->ItemId();
            context.HeldDecor = hand->DecorId();
            context.HeldTool = hand->ItemProperties().Tool().ToolType;
            context.HeldSlot = hand->BackpackId();
        } else {
            context.HeldId = ItemId::Void;
        }
    }
    return BlockUse::Use(context, pos, normal);
}

NetBuildResult BuildManagerServer::Build(const AABBRaycastResult& hit, IPlayer& player,
                                         Direction lookDirection, Direction oppositeDirection, ItemId itemId,
                                         std::uint8_t decorId, bool isBlock, const ItemPtr& item) {
    const Vector3i target = hit.Adjacent();
    if (!WithinReach(player, hit.Cell) || !WithinReach(player, target)) return Unchanged(target);
    // Not into the builder's own body.
    const Vector3i feet = player.CurrentPosWorld();
    // The body takes two cells: with the feet at y = 64, both 64 and 65 are refused.
    if (target.x == feet.x && target.z == feet.z && (target.y == feet.y || target.y == feet.y + 1))
        return Unchanged(target);
    const bool ghost = _world.GetBlock(hit.Cell).IsBlueprint();
    // What is built, poured or placed is what the host's copy of the hand holds, in creative too: the
    // cooldown below guards that item, so a request that names another would build past it. In
    // survival the stack also pays for it.
    if (!ghost && (!item || item->ItemId() != itemId || item->DecorId() != decorId ||
                   (!player.IsCreative() && item->StackCount() < 1)))
        return Unchanged(target);
    if (vm::BuildProtector* guard = player.BuildProtector()) {
        std::chrono::duration<double> left{};
        // For a blueprint the item may be null here, since the check of the hand was skipped.
        if (!guard->CanBuild(item.get(), left)) {
            CooldownRefused.Raise(player, itemId, decorId);
            return Unchanged(target);
        }
    }
    const NetBuildResult result = BuildManagerBase::Build(hit, player, lookDirection, oppositeDirection,
                                                          itemId, decorId, isBlock, item);
    // Payment waits for success. A blueprint costs nothing.
    if (result.Success && !ghost && item) RemoveItem(player, *item);
    return result;
}

NetBuildResult BuildManagerServer::DigFor(const Vector3i& cell, IPlayer& player) {
    // Kept from before the dig, because afterwards the cell no longer shows which block the tool
    // was used on.
    const BlockData before = _world.GetBlock(cell);
    if (!WithinReach(player, cell) || !Dig(cell, player)) return Unchanged(cell);
    // The hand wears after the dig: a tool that breaks on this use still chose the dig's loot.
    if (player.ItemInHand()) player.UseItemInHand(false, ItemAction::Breaking, &before);
    return {true, cell, _world.GetBlock(cell)};
}

}  // namespace vm
