/*
 * Carries world changes and blueprints between host and clients as named messages on a player's
 * network object. A blueprint goes to the host, which checks, caches and relays it; a build order
 * then follows the same route, and each receiver builds from its own cache. A client that cannot
 * build asks the host, which answers with the blueprint and the build again, provided its record
 * of builds holds that order. The blueprint cache and the world come from the service locator, so
 * handlers test for them before use.
 */
#include "net/multiplayer/SharedWorldMessages.h"

#include "core/services/ServiceLocator.h"
#include "engine/base/Log.h"
#include "gameplay/building/Blueprint.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/multiplayer/PlayerNetworkBehaviour.h"
#include "net/multiplayer/WorldChangeManager.h"
#include "persistence/GZipHelper.h"
#include "players/PlayerServer.h"
#include "world/Chunk.h"

namespace vm {

namespace {

// Null when there is no service locator or it has no blueprint cache; the lookup is repeated on
// each call, so no pointer outlives a handler.
BlueprintCache* Cache() {
    IServiceLocator* services = ServiceLocator::Instance();
    return services ? services->Blueprints() : nullptr;
}

/// The file bytes of a peer's gzipped blueprint; none when they are not a gzip stream within bounds.
std::optional<std::vector<std::uint8_t>> Inflate(const SendBlueprintData& record) {
    // A result therefore also proves that the id is present and not empty, which lets callers
    // dereference BlueprintId without a test of their own.
    if (!record.BlueprintId || record.BlueprintId->empty() || !GZipHelper::IsGzip(record.Blueprint))
        return std::nullopt;
    // The data comes from another peer, so a decompression error becomes a logged empty result
    // instead of an exception leaving the message handler. The limit passed on is 16 << 20 =
    // 16,777,216 bytes.
    try {
        return GZipHelper::Decompress(record.Blueprint, SharedWorldMessages::kMaxBlueprintBytes);
    } catch (const std::exception& error) {
        engine::LogWarning("[PlayerNetworkBehaviour] - blueprint {} unreadable: {}", *record.BlueprintId,
                           error.what());
        return std::nullopt;
    }
}

bool Buildable(const BuildBlueprintData& build) {
    // Must pass before BuildKey, MayLayHere or BuildHere is called, because those dereference the
    // id and cast the rotation to an enum unchecked. Height runs from 0 to SIZE_Y - 1; x and z are
    // not limited here.
    return build.BlueprintId && !build.BlueprintId->empty() && build.Rotation <= 3 && build.Position.y >= 0 &&
           build.Position.y < Chunk::SIZE_Y;
}

/// How a host names a build it made.
std::string BuildKey(const BuildBlueprintData& b) {
    // Two orders share a key only if id, position, instant flag and rotation all agree. An instant
    // build of "7_hut" with rotation 2 gives "7_hut|", the position text, then "|1|2"; the same
    // order with rotation 3 ends in "|1|3" and counts as another build.
    return *b.BlueprintId + "|" + b.Position.ToString() + "|" + std::to_string(b.Instant) + "|" +
           std::to_string(b.Rotation);
}

/// Whether a kept blueprint's box lies clear of the ground the world protects; a blueprint this peer
/// does not have yet covers nothing here.
bool MayLayHere(const BuildBlueprintData& build) {
    IServiceLocator* services = ServiceLocator::Instance();
    BlueprintCache* cache = Cache();
    const World* world = services ? services->World() : nullptr;
    const Blueprint* blueprint = cache && world ? cache->TryGetValue(*build.BlueprintId) : nullptr;
    return blueprint == nullptr ||
           blueprint->MayLay(*world, build.Position, static_cast<BlueprintRotation>(build.Rotation));
}

/// Builds a kept blueprint into this peer's world; false when this peer does not have it.
bool BuildHere(const BuildBlueprintData& build) {
    IServiceLocator* services = ServiceLocator::Instance();
    BlueprintCache* cache = Cache();
    World* world = services ? services->World() : nullptr;
    if (cache == nullptr || world == nullptr) return false;
    // Collects where the players stand in this peer's world and hands the positions to the build;
    // empty entries in the player list are skipped.
    std::vector<Vector3i> players;
    for (const auto& player : NetworkServiceLocator::I().PlayerManager().GetPlayers())
        if (player) players.push_back(player->CurrentPosWorld());
    return Blueprint::Build(*cache, *build.BlueprintId, *world, build.Position, build.Instant,
                            static_cast<BlueprintRotation>(build.Rotation), players);
}

}  // namespace

// The names in this table must match the strings given to SendReliableMessage, since a message is
// addressed by name. The static array keeps the span valid for the caller.
std::span<const rpc::NetworkMethodInfo> SharedWorldMessages::ServerCommands() {
    static constexpr rpc::NetworkMethodInfo kCommands[] = {
        rpc::MakeNetworkMethod<&SharedWorldMessages::CmdTransferBlueprint>(
            "CmdTransferBlueprint", rpc::OrvikServerCmdAttribute(true)),
        rpc::MakeNetworkMethod<&SharedWorldMessages::CmdBuildBlueprint>("CmdBuildBlueprint",
                                                                        rpc::OrvikServerCmdAttribute(true)),
        rpc::MakeNetworkMethod<&SharedWorldMessages::CmdRequestBlueprint>("CmdRequestBlueprint",
                                                                          rpc::OrvikServerCmdAttribute(true)),
    };
    return kCommands;
}

std::span<const rpc::NetworkMethodInfo> SharedWorldMessages::ClientRpcs() {
    static constexpr rpc::NetworkMethodInfo kRpcs[] = {
        rpc::MakeNetworkMethod<&SharedWorldMessages::RpcWorldChanges>("RpcWorldChanges",
                                                                      rpc::OrvikClientRpcAttribute(true)),
        rpc::MakeNetworkMethod<&SharedWorldMessages::RpcTransferBlueprint>(
            "RpcTransferBlueprint", rpc::OrvikClientRpcAttribute(true)),
        rpc::MakeNetworkMethod<&SharedWorldMessages::RpcBuildBlueprint>("RpcBuildBlueprint",
                                                                        rpc::OrvikClientRpcAttribute(true)),
    };
    return kRpcs;
}

std::optional<std::string> SharedWorldMessages::SendWorldChanges(const NetWorldChanges& batch) {
    for (const NetPlayer& record : NetworkServiceLocator::I().PlayerManager().GetNetPlayers()) {
        auto* player = dynamic_cast<PlayerNetworkBehaviour*>(record.NetworkPlayer);
        // Passes over players that cannot carry the batch: those without a PlayerNetworkBehaviour,
        // those that are not the server's copy and those whose connection is down.
        if (player == nullptr || !player->IsServer() || !player->Connection().Connected()) continue;
        player->SendWorldChanges(batch);
        // Returning after the first send matters: going on would send the same batch again through
        // the next player.
        return record.Id;
    }
    return std::nullopt;
}

void SharedWorldMessages::SendWorldChanges(PlayerNetworkBehaviour& self, const NetWorldChanges& batch) {
    self.SendReliableMessage("RpcWorldChanges", rpc::NetworkTarget::Client, Priority::High,
                             {rpc::MakeArg(batch)});
}

// The carrying player is ignored because the batch concerns the whole world. Without a journal the
// batch is dropped.
void SharedWorldMessages::RpcWorldChanges(PlayerNetworkBehaviour&, const NetWorldChanges& batch) {
    IServiceLocator* services = ServiceLocator::Instance();
    if (WorldChangeManager* journal = services ? services->WorldChangeManager() : nullptr)
        journal->UpdateWorld(batch);
}

// --- Blueprints -----------------------------------------------------------------------------------------

void SharedWorldMessages::SendBlueprint(PlayerNetworkBehaviour& self, const SendBlueprintData& blueprint) {
    self.SendReliableMessage("CmdTransferBlueprint", rpc::NetworkTarget::Server, Priority::High,
                             {rpc::MakeArg(blueprint)});
}

void SharedWorldMessages::BuildBlueprint(PlayerNetworkBehaviour& self, const BuildBlueprintData& build) {
    self.SendReliableMessage("CmdBuildBlueprint", rpc::NetworkTarget::Server, Priority::High,
                             {rpc::MakeArg(build)});
}

void SharedWorldMessages::CmdTransferBlueprint(PlayerNetworkBehaviour& self,
                                               const SendBlueprintData& blueprint) {
    const PlayerServer* player = self.ServerPlayer();
    BlueprintCache* cache = Cache();
    if (player == nullptr || cache == nullptr) return;
    // Only a player who may build, and only under a name of its own: nobody fills the peers' caches
    // with another's blueprints.
    const std::string prefix = player->PlayerId() + "_";
    // The search at position 0 is a prefix test. For player "7" the prefix is "7_": "7_hut"
    // passes, "17_hut" fails, and "7_" alone fails because no name follows it.
    if (!player->IsCanWrite() || !blueprint.BlueprintId || blueprint.BlueprintId->rfind(prefix, 0) != 0 ||
        blueprint.BlueprintId->size() == prefix.size()) {
        engine::LogWarning("[PlayerNetworkBehaviour] - blueprint {} from {} refused",
                           blueprint.BlueprintId.value_or(""), player->PlayerId());
        return;
    }
    const auto bytes = Inflate(blueprint);
    // Nothing is relayed unless the bytes inflate and the cache accepts them. The relay then
    // forwards the record as received, still compressed.
    if (!bytes || !cache->Add(*blueprint.BlueprintId, *bytes)) return;
    engine::LogInfo("Blueprint received: {} from {}, {} bytes", *blueprint.BlueprintId, player->PlayerId(),
                    bytes->size());
    self.SendReliableMessage("RpcTransferBlueprint", rpc::NetworkTarget::Client, Priority::High,
                             {rpc::MakeArg(blueprint)});
}

void SharedWorldMessages::RpcTransferBlueprint(PlayerNetworkBehaviour&, const SendBlueprintData& blueprint) {
    BlueprintCache* cache = Cache();
    if (cache == nullptr) return;
    if (const auto bytes = Inflate(blueprint)) cache->Add(*blueprint.BlueprintId, *bytes);
}

void SharedWorldMessages::CmdBuildBlueprint(PlayerNetworkBehaviour& self, const BuildBlueprintData& build) {
    const PlayerServer* player = self.ServerPlayer();
    // Buildable comes before MayLayHere, which reads the id without checking it.
    if (player == nullptr || !player->IsCanWrite() || !Buildable(build)) return;
    if (!MayLayHere(build)) {
        engine::LogWarning(
            "[PlayerNetworkBehaviour] - blueprint {} of {} refused: it covers the protected spawn",
            *build.BlueprintId, player->PlayerId());
        return;
    }
    // Only a build that succeeded on the host is recorded, and CmdRequestBlueprint later answers
    // from that record. BuildHere returns true only when a cache exists, so Cache() is not null
    // here.
    if (BuildHere(build)) Cache()->AddBuilt(BuildKey(build));
    self.SendReliableMessage("RpcBuildBlueprint", rpc::NetworkTarget::Client, Priority::High,
                             {rpc::MakeArg(build)});
}

void SharedWorldMessages::RpcBuildBlueprint(PlayerNetworkBehaviour& self, const BuildBlueprintData& build) {
    BlueprintCache* cache = Cache();
    if (cache == nullptr || !Buildable(build)) return;
    // A missing blueprint and a failed build both fall through to the request below.
    if (cache->Contains(*build.BlueprintId) && BuildHere(build)) return;
    // Asked through the copy of the player who built it: the host sends the blueprint and the build again.
    self.SendReliableMessage("CmdRequestBlueprint", rpc::NetworkTarget::Server, Priority::High,
                             {rpc::MakeArg(build)});
}

void SharedWorldMessages::CmdRequestBlueprint(PlayerNetworkBehaviour& self, const BuildBlueprintData& build) {
    BlueprintCache* cache = Cache();
    if (cache == nullptr || !Buildable(build)) return;
    const Blueprint* blueprint = cache->TryGetValue(*build.BlueprintId);
    if (blueprint == nullptr) {
        engine::LogError("[PlayerNetworkBehaviour] - Serve dont have bp");
        return;
    }
    // Only a build the host made is repeated: a request names no build of its own.
    if (!cache->WasBuilt(BuildKey(build))) return;
    // The reply is packed anew from the cached blueprint. It goes out ahead of the build, because
    // a receiver handling the build first would find no blueprint and ask again.
    const SendBlueprintData bytes{build.BlueprintId, GZipHelper::Compress(blueprint->Save())};
    self.SendReliableMessage("RpcTransferBlueprint", rpc::NetworkTarget::Client, Priority::High,
                             {rpc::MakeArg(bytes)});
    self.SendReliableMessage("RpcBuildBlueprint", rpc::NetworkTarget::Client, Priority::High,
                             {rpc::MakeArg(build)});
}

}  // namespace vm
