#pragma once

#include "core/records/NetRecords.h"
#include "net/rpc/OrvikNetworkBehaviour.h"

#include <span>

namespace vm {

class PlayerBase;
class PlayerNetworkBehaviour;

/// The messages of creatures shared between a host and its players: a joined player's blow on a
/// creature goes to the host, which applies it to the real creature with the hand its own copy of the
/// player holds; every hit a host's creature takes goes to the devices, whose puppets blink. A blow is
/// taken only of a player's own kinds and within what its hand can deal. Main thread.
class CreatureMessages {
  public:
    static std::span<const rpc::NetworkMethodInfo> ServerCommands();
    static std::span<const rpc::NetworkMethodInfo> ClientRpcs();

    /// The local player hit the puppet of the replicated creature the record names ("CmdHit").
    static void SendCommandHit(PlayerNetworkBehaviour& self, const NetHitData& hit);
    /// On the host: a creature took a hit; every device's puppet shows it ("RpcHit").
    static void SendRpcHit(PlayerNetworkBehaviour& self, const NetHitData& hit);

    /// Whether a player's reported blow is one the host takes: a player's own kind of hit (a blow, or
    /// a shot where `projectiles` allows it, or the host's own report of a player's blow where
    /// `reported` does), a finite direction, and a damage from 0 to what the player's hand or a full
    /// bow draw can deal.
    static bool IsBlowInLimits(const NetHitData& hit, const PlayerBase& attacker, bool reported);
    /// What a player's bare blow with its item in hand deals at most.
    static float MaxBlowDamage(const PlayerBase& attacker);

  private:
    static void CmdHit(PlayerNetworkBehaviour& self, const NetHitData& hit);
    static void RpcHit(PlayerNetworkBehaviour& self, const NetHitData& hit);
};

}  // namespace vm
