/*
 * Carries damage and death of players between devices and the host. The two commands bring a
 * device's report of a fall or of a blow at another player to the host, which checks it and
 * applies it through ProduceImpactInternal. The two client messages go the other way and make
 * devices show damage or a death. Handlers check which side they run on before acting, and blows
 * share their limits with CreatureMessages.
 */
#include "net/multiplayer/DamageMessages.h"

#include "blocks/BlockDatas.h"
#include "engine/base/Log.h"
#include "gameplay/items/DataMapper.h"
#include "net/multiplayer/CreatureMessages.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/multiplayer/PlayerNetworkBehaviour.h"
#include "players/PlayerBase.h"
#include "players/PlayerDummy.h"
#include "players/PlayerRemote.h"
#include "players/PlayerServer.h"

#include <cmath>

namespace vm {

std::span<const rpc::NetworkMethodInfo> DamageMessages::ServerCommands() {
    // The names here must match the strings used by the senders below, or a message would find no
    // handler. The array is static because the returned span refers to it after the call.
    static constexpr rpc::NetworkMethodInfo kCommands[] = {
        rpc::MakeNetworkMethod<&DamageMessages::CmdFallingDamage>("CmdFallingDamage",
                                                                  rpc::OrvikServerCmdAttribute(true)),
        rpc::MakeNetworkMethod<&DamageMessages::CmdHitPlayer>("CmdHitPlayer",
                                                              rpc::OrvikServerCmdAttribute(true)),
    };
    return kCommands;
}

std::span<const rpc::NetworkMethodInfo> DamageMessages::ClientRpcs() {
    static constexpr rpc::NetworkMethodInfo kRpcs[] = {
        rpc::MakeNetworkMethod<&DamageMessages::RpcReceiveDamage>("RpcReceiveDamage",
                                                                  rpc::OrvikClientRpcAttribute(true)),
        rpc::MakeNetworkMethod<&DamageMessages::RpcPlayerDead>("RpcPlayerDead",
                                                               rpc::OrvikClientRpcAttribute(true)),
    };
    return kRpcs;
}

// --- Senders ------------------------------------------------------------------------------------------

void DamageMessages::SendCommandFallingDamage(PlayerNetworkBehaviour& self, float damage) {
    self.SendReliableMessage("CmdFallingDamage", rpc::NetworkTarget::Server, Priority::High,
                             {rpc::MakeArg(damage)});
}

// Here self is the attacker's behaviour; the player being hit is named only by PlayerId inside the
// record.
void DamageMessages::SendHitToPlayer(PlayerNetworkBehaviour& self, const NetHitData& hit) {
    self.SendReliableMessage("CmdHitPlayer", rpc::NetworkTarget::Server, Priority::High, {rpc::MakeArg(hit)});
}

void DamageMessages::SendRpcReceiveDamage(PlayerNetworkBehaviour& self, DamageType type,
                                          const std::string& enemy) {
    self.SendReliableMessage("RpcReceiveDamage", rpc::NetworkTarget::Client, Priority::High,
                             {rpc::MakeArg(type), rpc::MakeArg(enemy)});
}

void DamageMessages::SendRpcPlayerDead(PlayerNetworkBehaviour& self, DamageType type) {
    // The cause is sent as a 32-bit integer to match the parameter of RpcPlayerDead, which casts
    // it back. RpcReceiveDamage takes the enum itself, so the two are not interchangeable.
    self.SendReliableMessage("RpcPlayerDead", rpc::NetworkTarget::Client, Priority::Low,
                             {rpc::MakeArg(static_cast<std::int32_t>(type))});
}

// --- Host ---------------------------------------------------------------------------------------------

void DamageMessages::CmdFallingDamage(PlayerNetworkBehaviour& self, float damage) {
    PlayerServer* player = self.ServerPlayer();
    if (!self.IsServer() || player == nullptr) return;
    // The finite test cannot be left to the range test: NaN compares false with both bounds and
    // would pass. Both ends are allowed, so 0 and 128 are taken and 128.5 is refused.
    if (!std::isfinite(damage) || damage < 0 || damage > kMaxFallDamage) {
        engine::LogWarning("CmdFallingDamage: refused from {}: {} is no fall's damage", player->PlayerId(),
                           damage);
        return;
    }
    // A fall has no item behind it, hence the null, and its direction is straight down.
    player->ProduceImpactInternal(damage, glm::vec3(0, -1, 0), nullptr, DamageType::Falling);
}

void DamageMessages::CmdHitPlayer(PlayerNetworkBehaviour& self, const NetHitData& hit) {
    PlayerServer* attacker = self.ServerPlayer();
    // PlayerId is optional in the record, and it must be tested before it is dereferenced on the
    // next line.
    if (!self.IsServer() || attacker == nullptr || !hit.PlayerId) return;
    const NetPlayer* record = NetworkServiceLocator::I().PlayerManager().GetNetPlayer(*hit.PlayerId);
    // No record for the id, or a record without a player, ends the command before any wear on the
    // attacker's item.
    IPlayer* target = record ? record->Player.get() : nullptr;
    if (target == nullptr) return;
    // A device reports a blow at another player's body as that kind only: another kind would slip past
    // a world's refusal of blows between players.
    if (hit.DamageType != DamageType::ServerPlayer ||
        !CreatureMessages::IsBlowInLimits(hit, *attacker, true)) {
        engine::LogWarning("CmdHitPlayer: refused from {}: not a blow its hand can deal",
                           attacker->PlayerId());
        return;
    }
    // This copy keeps the item alive through the use below, which may take a worn-out tool from
    // the hand, so the raw pointer passed to the target stays valid. It is null for a bare hand.
    const ItemPtr hand = attacker->ItemInHand();
    // Placed after the limit check, which reads the item still in the hand, so a refused blow
    // wears nothing.
    attacker->UseItemInHand(false, ItemAction::Hitting, &BlockDatas::AirBlock);
    // The impact goes to the target's copy on the host, with the damage as reported: the check
    // above caps it but does not recompute it.
    target->ProduceImpactInternal(hit.Damage, DataMapper::Convert(hit.Dir), hand.get(), hit.DamageType,
                                  attacker);
}

// --- Devices ------------------------------------------------------------------------------------------

void DamageMessages::RpcReceiveDamage(PlayerNetworkBehaviour& self, DamageType type,
                                      const std::string& enemy) {
    // The host only sends this message; its handler is for devices.
    if (self.IsServer()) return;
    if (IPlayer* player = self.GamePlayer()) player->VisualizeDamage(type, enemy);
}

void DamageMessages::RpcPlayerDead(PlayerNetworkBehaviour& self, std::int32_t type) {
    if (self.IsServer()) return;
    const auto cause = static_cast<DamageType>(type);
    // A non-null RemotePlayer means the message concerns this device's own player. Its death goes
    // through its statistics, and the return below keeps OnDeath from also being called here.
    if (PlayerRemote* own = self.RemotePlayer()) {
        // The own player dies of the host's cause, once, whichever of this and its health comes first.
        own->PlayerStats().ReceiveDeathFromNetwork(cause);
        return;
    }
    // For another player's figure there is no such bookkeeping to pass through, so the death is
    // shown directly; without a figure nothing happens.
    if (IPlayer* shown = self.GamePlayer()) shown->OnDeath(cause);
}

}  // namespace vm
