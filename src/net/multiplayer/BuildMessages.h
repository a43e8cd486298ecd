#pragma once

#include "core/records/NetRecords.h"
#include "net/rpc/OrvikNetworkBehaviour.h"

#include <span>

namespace vm {

class PlayerNetworkBehaviour;
class World;
struct AABBRaycastResult;

/// The messages by which a joined player digs, builds and uses blocks in the shared world. The
/// player's device predicts each action at once and sends it to its server player; the host repeats
/// it under its own rules, and the world-change journal carries the host's outcome to every device,
/// setting a wrong prediction right. A command changes nothing unless the sender's own player may
/// change the world there. Main thread.
class BuildMessages {
  public:
    static std::span<const rpc::NetworkMethodInfo> ServerCommands();
    static std::span<const rpc::NetworkMethodInfo> ClientRpcs();

    // Senders, from the device's own player to the host.
    /// A tap: the block it used (position and face normal) or, with an all-zero use record, the face a
    /// block is to be placed against ("CmdBuild").
    static void SendCommandBuild(PlayerNetworkBehaviour& self, const NetBuildData& build,
                                 const NetUseData& use);
    /// A finished dig: journalled here as a prediction first ("CmdDig").
    static void SendCommandDig(PlayerNetworkBehaviour& self, const NetDigData& dig);
    static void SendCommandUse(PlayerNetworkBehaviour& self, const NetUseData& use);

    /// The face a device hit, as the host reads it: none unless the normal is a face's and the point
    /// and distance are finite.
    static std::optional<AABBRaycastResult> ToHit(const NetAABBRaycastResult& hit);

  private:
    static void CmdBuild(PlayerNetworkBehaviour& self, const NetBuildData& build, const NetUseData& use);
    static void CmdDig(PlayerNetworkBehaviour& self, const NetDigData& dig);
    static void CmdUse(PlayerNetworkBehaviour& self, const NetUseData& use);
    static void RpcBuildResult(PlayerNetworkBehaviour& self, const NetBuildResultData& result);
};

}  // namespace vm
