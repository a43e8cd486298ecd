/*
 * Carries hits on creatures between a joined player and the host. SendCommandHit leads to CmdHit
 * on the host, which checks the blow with IsBlowInLimits, wears the held item and applies the
 * impact to the real creature. SendRpcHit leads to RpcHit on the devices, which replays the impact
 * on their own copy of the creature. Both handlers find the creature by the network id in the
 * record and quietly drop a hit whose creature is not found.
 */
#include "net/multiplayer/CreatureMessages.h"

#include "blocks/BlockDatas.h"
#include "engine/base/Log.h"
#include "entities/core/LivingCreature.h"
#include "gameplay/building/BuildManager.h"
#include "gameplay/items/DataMapper.h"
#include "gameplay/items/Item.h"
#include "net/multiplayer/EntityNetworkBehaviour.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/multiplayer/PlayerNetworkBehaviour.h"
#include "online/PostgreLogUtility.h"
#include "players/PlayerClient.h"
#include "players/PlayerServer.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace vm {

namespace {

/// The hand as a creature's damage intake reads it: none for an empty hand.
std::optional<HeldItem> HandOf(const ItemPtr& stack) {
    if (!stack) return std::nullopt;
    HeldItem held;
    held.Id = stack->ItemId();
    held.DecorId = stack->DecorId();
    held.IsBlock = stack->IsBlock();
    return held;
}

}  // namespace

std::span<const rpc::NetworkMethodInfo> CreatureMessages::ServerCommands() {
    // The array is static because the returned span only points at it and would dangle if the
    // array ended with the call.
    static constexpr rpc::NetworkMethodInfo kCommands[] = {
        rpc::MakeNetworkMethod<&CreatureMessages::CmdHit>("CmdHit", rpc::OrvikServerCmdAttribute(true)),
    };
    return kCommands;
}

std::span<const rpc::NetworkMethodInfo> CreatureMessages::ClientRpcs() {
    static constexpr rpc::NetworkMethodInfo kRpcs[] = {
        rpc::MakeNetworkMethod<&CreatureMessages::RpcHit>("RpcHit", rpc::OrvikClientRpcAttribute(true)),
    };
    return kRpcs;
}

void CreatureMessages::SendCommandHit(PlayerNetworkBehaviour& self, const NetHitData& hit) {
    self.SendReliableMessage("CmdHit", rpc::NetworkTarget::Server, Priority::High, {rpc::MakeArg(hit)});
}

void CreatureMessages::SendRpcHit(PlayerNetworkBehaviour& self, const NetHitData& hit) {
    self.SendReliableMessage("RpcHit", rpc::NetworkTarget::Client, Priority::High, {rpc::MakeArg(hit)});
}

// The 1 of the bare hand is replaced, not added to: a tool of damage 5 gives 1 - 1 + 5 = 5. An
// item that is also a weapon of damage 7 then gives 5 - 1 + 7 = 11. The final floor keeps a weak
// item from dealing less than a bare hand.
float CreatureMessages::MaxBlowDamage(const PlayerBase& attacker) {
    // As the statistics give a hand its damage: a bare hand deals 1, a tool or weapon its own.
    float damage = 1;
    if (const ItemPtr& held = attacker.ItemInHand()) {
        const ItemProperties& properties = held->ItemProperties();
        if (properties.Tool().ToolType != ToolType::None) damage = damage - 1 + properties.Tool().Damage;
        if (properties.Weapon().WeaponType != WeaponType::None)
            damage = damage - 1 + properties.Weapon().Damage;
    }
    return std::max(damage, 1.0f);
}

bool CreatureMessages::IsBlowInLimits(const NetHitData& hit, const PlayerBase& attacker, bool reported) {
    if (!std::isfinite(hit.Damage) || !IsFinite(hit.Dir) || hit.Damage < 0) return false;
    switch (hit.DamageType) {
        case DamageType::Player:
            return hit.Damage <= MaxBlowDamage(attacker);
        // Accepted only when the caller passes reported as true, as DamageMessages does for blows
        // between players. CmdHit passes false, so this kind is refused for creatures.
        case DamageType::ServerPlayer:
            return reported && hit.Damage <= MaxBlowDamage(attacker);
        // A shot is capped by the full bow draw whatever the player now holds.
        case DamageType::PlayerProjectile:
            return hit.Damage <= static_cast<float>(PlayerClient::BowCritDamage);
        default:
            return false;
    }
}

void CreatureMessages::CmdHit(PlayerNetworkBehaviour& self, const NetHitData& hit) {
    PlayerServer* player = self.ServerPlayer();
    if (!self.IsServer() || player == nullptr) return;
    // The limit must be read before UseItemInHand below: a tool that wears out there would leave
    // the hand, and the blow would be measured against a bare one.
    if (!IsBlowInLimits(hit, *player, false)) {
        engine::LogWarning("CmdHit: refused from {}: not a blow its hand can deal", player->PlayerId());
        return;
    }
    EntityNetworkBehaviour* shown =
        NetworkServiceLocator::I().NetworkEntityManager().GetEntity(hit.EntityNetworkId);
    // The id comes from the sender and may name an entity that is gone or is not alive. Leaving
    // here, before the item is used, means such a blow costs no wear.
    auto* creature = shown ? dynamic_cast<LivingCreature*>(shown->Entity()) : nullptr;
    if (creature == nullptr) return;
    const ItemPtr hand = player->ItemInHand();  // held on: a worn-out tool goes with the use below
    player->UseItemInHand(false, ItemAction::Hitting, &BlockDatas::AirBlock);
    // Kept in a local because the impact receives a pointer into it.
    const std::optional<HeldItem> held = HandOf(hand);
    // The striker is the sending player and its body.
    creature->ProduceImpact(hit.Damage, DataMapper::Convert(hit.Dir), held ? &*held : nullptr, hit.DamageType,
                            player, player->CreatureBody());
    // The logged position is the striker's, not the creature's.
    const Vector3i at = player->CurrentPosWorld();
    NetworkServiceLocator::I().PostgreLog().SendHitEntityEvent(
        player->PlayerId(), at.x, at.y, at.z, creature->Id(),
        hand ? std::optional<ItemId>(hand->ItemId()) : std::nullopt);
}

void CreatureMessages::RpcHit(PlayerNetworkBehaviour& self, const NetHitData& hit) {
    // The host's creature has already taken this hit, and going on would apply it a second time.
    if (self.IsServer()) return;
    // Only finite values are required here. The limits of a player's hand do not apply, since the
    // host also forwards hits from other causes.
    if (!std::isfinite(hit.Damage) || !IsFinite(hit.Dir)) return;
    EntityNetworkBehaviour* shown =
        NetworkServiceLocator::I().NetworkEntityManager().GetEntity(hit.EntityNetworkId);
    auto* creature = shown ? dynamic_cast<LivingCreature*>(shown->Entity()) : nullptr;
    if (creature == nullptr) return;
    // The hand is rebuilt from the record, not from this device's copy of the player. ItemId::Void
    // stands for an empty hand and is passed on as null, as HandOf does on the host.
    HeldItem held;
    held.Id = hit.ItemId;
    held.DecorId = hit.DecorId;
    // The player this behaviour stands for is named as the striker; it may be null, and the body
    // is then null too.
    IPlayer* receiver = self.GamePlayer();
    creature->ProduceImpact(hit.Damage, DataMapper::Convert(hit.Dir),
                            hit.ItemId == ItemId::Void ? nullptr : &held, hit.DamageType, receiver,
                            receiver ? receiver->CreatureBody() : nullptr);
}

}  // namespace vm
