#pragma once

#include "core/records/NetRecords.h"
#include "net/rpc/OrvikNetworkBehaviour.h"

#include <optional>
#include <span>
#include <string>

namespace vm {

class PlayerNetworkBehaviour;

/// The messages of a networked player that act on the shared world rather than on one player: the
/// batches of changed cells the host sends every client, and blueprints, which a player sends the host
/// once and every peer then builds at the same place. Main thread.
class SharedWorldMessages {
  public:
    static std::span<const rpc::NetworkMethodInfo> ServerCommands();
    static std::span<const rpc::NetworkMethodInfo> ClientRpcs();

    /// Sends a batch of the journal to every client through the first player still in the game
    /// ("RpcWorldChanges"): the carrier's id, none when no player is there. Each client holds one copy
    /// of that player and applies the batch once.
    static std::optional<std::string> SendWorldChanges(const NetWorldChanges& batch);
    /// Through this player.
    static void SendWorldChanges(PlayerNetworkBehaviour& self, const NetWorldChanges& batch);

    /// "CmdTransferBlueprint": the blueprint's id and its gzipped file bytes.
    static void SendBlueprint(PlayerNetworkBehaviour& self, const SendBlueprintData& blueprint);
    /// "CmdBuildBlueprint".
    static void BuildBlueprint(PlayerNetworkBehaviour& self, const BuildBlueprintData& build);
    /// The largest blueprint file a peer takes, once inflated.
    static constexpr std::size_t kMaxBlueprintBytes = 16u << 20;

  private:
    static void CmdTransferBlueprint(PlayerNetworkBehaviour& self, const SendBlueprintData& blueprint);
    static void RpcTransferBlueprint(PlayerNetworkBehaviour& self, const SendBlueprintData& blueprint);
    static void CmdBuildBlueprint(PlayerNetworkBehaviour& self, const BuildBlueprintData& build);
    static void RpcBuildBlueprint(PlayerNetworkBehaviour& self, const BuildBlueprintData& build);
    static void CmdRequestBlueprint(PlayerNetworkBehaviour& self, const BuildBlueprintData& build);
    static void RpcWorldChanges(PlayerNetworkBehaviour& self, const NetWorldChanges& batch);
};

}  // namespace vm
