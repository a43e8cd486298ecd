#pragma once

#include "core/records/NetRecords.h"
#include "core/types/DamageType.h"
#include "net/rpc/OrvikNetworkBehaviour.h"

#include <span>
#include <string>

namespace vm {

class PlayerNetworkBehaviour;

/// The messages of a joined player's health: the host decides it. A device reports what only it sees
/// (the fall it just ended, its blow at another player); the host applies it to its copy of the player
/// and tells every device to show the damage and the death. A report is taken only with finite values
/// the game can produce. Main thread.
class DamageMessages {
  public:
    /// The highest damage a fall can deal: one from the top of the world to its floor.
    static constexpr float kMaxFallDamage = 128;

    static std::span<const rpc::NetworkMethodInfo> ServerCommands();
    static std::span<const rpc::NetworkMethodInfo> ClientRpcs();

    // Senders.
    static void SendCommandFallingDamage(PlayerNetworkBehaviour& self, float damage);
    static void SendHitToPlayer(PlayerNetworkBehaviour& self, const NetHitData& hit);
    static void SendRpcReceiveDamage(PlayerNetworkBehaviour& self, DamageType type, const std::string& enemy);
    static void SendRpcPlayerDead(PlayerNetworkBehaviour& self, DamageType type);

  private:
    static void CmdFallingDamage(PlayerNetworkBehaviour& self, float damage);
    static void CmdHitPlayer(PlayerNetworkBehaviour& self, const NetHitData& hit);
    static void RpcReceiveDamage(PlayerNetworkBehaviour& self, DamageType type, const std::string& enemy);
    static void RpcPlayerDead(PlayerNetworkBehaviour& self, std::int32_t type);
};

}  // namespace vm
