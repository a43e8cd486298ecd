/*
 * Carries a player's build, dig and use actions to the host, and writes a cell the host sends back
 * into the device's world. Each sender names its handler by a string, and the method tables bind
 * the same strings to the handlers, so both places must change together. On the host a handler
 * finds the sender's PlayerServer and the BuildManagerServer, screens the incoming values and
 * leaves the decision to those rules. Builds and digs that fail then pass to the
 * WorldChangeManager.
 */
#include "net/multiplayer/BuildMessages.h"

#include "blocks/Block.h"
#include "core/services/ServiceLocator.h"
#include "engine/base/Log.h"
#include "gameplay/building/BuildManagerServer.h"
#include "gameplay/items/DataMapper.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/multiplayer/PlayerNetworkBehaviour.h"
#include "net/multiplayer/WorldChangeManager.h"
#include "physics/bounds/AABBHelper.h"
#include "players/PlayerServer.h"
#include "world/BlockHelper.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <cmath>

namespace vm {

namespace {

IServiceLocator* Services() {
    return ServiceLocator::Instance();
}

// Null when there are no services, or when the registered build manager is not a
// BuildManagerServer. The command handlers treat null as a reason to do nothing.
BuildManagerServer* HostRules() {
    IServiceLocator* services = Services();
    return services ? dynamic_cast<BuildManagerServer*>(services->GeneralBuildManager()) : nullptr;
}

WorldChangeManager* Journal() {
    IServiceLocator* services = Services();
    return services ? services->WorldChangeManager() : nullptr;
}

/// A failed result that names a cell goes to the journal, so that every device gets the host's cell
/// with the next batch; one that names none (no right to build) changes nothing anywhere.
void JournalRefusal(const NetBuildResult& result) {
    // Either part is enough to name a cell: a refusal at (0, 0, 0) still counts when its block
    // word is not zero.
    const bool namesCell = result.WorldPos != Vector3i(0, 0, 0) || result.Block.ToWord() != 0;
    if (result.Success || !namesCell) return;
    if (WorldChangeManager* journal = Journal()) journal->RejectedBuild(result);
}

}  // namespace

std::span<const rpc::NetworkMethodInfo> BuildMessages::ServerCommands() {
    // Static storage is needed because the returned span only points at the table; a plain local
    // array would be gone once the function returns.
    static constexpr rpc::NetworkMethodInfo kCommands[] = {
        rpc::MakeNetworkMethod<&BuildMessages::CmdBuild>("CmdBuild", rpc::OrvikServerCmdAttribute(true)),
        rpc::MakeNetworkMethod<&BuildMessages::CmdDig>("CmdDig", rpc::OrvikServerCmdAttribute(true)),
        rpc::MakeNetworkMethod<&BuildMessages::CmdUse>("CmdUse", rpc::OrvikServerCmdAttribute(true)),
    };
    return kCommands;
}

std::span<const rpc::NetworkMethodInfo> BuildMessages::ClientRpcs() {
    static constexpr rpc::NetworkMethodInfo kRpcs[] = {
        rpc::MakeNetworkMethod<&BuildMessages::RpcBuildResult>("RpcBuildResult",
                                                               rpc::OrvikClientRpcAttribute(true)),
    };
    return kRpcs;
}

// --- Senders ------------------------------------------------------------------------------------------

void BuildMessages::SendCommandBuild(PlayerNetworkBehaviour& self, const NetBuildData& build,
                                     const NetUseData& use) {
    self.SendReliableMessage("CmdBuild", rpc::NetworkTarget::Server, Priority::High,
                             {rpc::MakeArg(build), rpc::MakeArg(use)});
}

void BuildMessages::SendCommandDig(PlayerNetworkBehaviour& self, const NetDigData& dig) {
    if (WorldChangeManager* journal = Journal()) journal->TraceDig(dig);
    self.SendReliableMessage("CmdDig", rpc::NetworkTarget::Server, Priority::High, {rpc::MakeArg(dig)});
}

void BuildMessages::SendCommandUse(PlayerNetworkBehaviour& self, const NetUseData& use) {
    self.SendReliableMessage("CmdUse", rpc::NetworkTarget::Server, Priority::High, {rpc::MakeArg(use)});
}

std::optional<AABBRaycastResult> BuildMessages::ToHit(const NetAABBRaycastResult& hit) {
    const glm::vec3 normal = DataMapper::Convert(hit.Normal);
    // These checks come before any conversion to a cell, because a NaN or infinite coordinate lies
    // in no cell.
    if (!BuildManagerServer::IsFaceNormal(normal) || !IsFinite(hit.Point) || !std::isfinite(hit.Distance))
        return std::nullopt;
    AABBRaycastResult result = DataMapper::Convert(hit);
    // The cell is worked out from the checked point and normal, replacing what the conversion left
    // there, so cell and face agree.
    result.Cell = World::GetBlockPos(result.Point, normal);
    return result;
}

// --- On the host --------------------------------------------------------------------------------------

void BuildMessages::CmdBuild(PlayerNetworkBehaviour& self, const NetBuildData& build, const NetUseData& use) {
    PlayerServer* player = self.ServerPlayer();
    BuildManagerServer* rules = HostRules();
    if (player == nullptr || rules == nullptr) return;
    player->MarkActive();
    // A tap that used a block on the device uses it here; a tap that placed tries no block.
    const glm::vec3 useNormal = DataMapper::Convert(use.Normal);
    // A use that succeeds ends the command, so one tap cannot both use a block and place another.
    // A normal that is not finite skips only the use; the build below is still tried.
    if (IsFinite(use.Normal) && rules->Use(use.BlockWorldPos, *player, useNormal)) return;
    const std::optional<AABBRaycastResult> hit = ToHit(build.Hit);
    if (!hit) {
        engine::LogWarning("CmdBuild: player {} sent no face to build on", player->PlayerId());
        return;
    }
    // The item and decor to place come from the message, but the item in hand is read from the
    // host's own player, so the rules receive both.
    const NetBuildResult result =
        rules->Build(*hit, *player, build.LookDirection, build.OppositeDirection, build.ItemId, build.DecorId,
                     build.IsBlock, player->ItemInHand());
    JournalRefusal(result);
}

void BuildMessages::CmdDig(PlayerNetworkBehaviour& self, const NetDigData& dig) {
    PlayerServer* player = self.ServerPlayer();
    BuildManagerServer* rules = HostRules();
    if (player == nullptr || rules == nullptr) return;
    player->MarkActive();
    const Vector3i cell = dig.WorldBlockPos;
    // Valid heights run from 0 to Chunk::SIZE_Y - 1. A dig outside them ends here without a
    // journal entry, though it has already marked the player active.
    if (cell.y < 0 || cell.y >= Chunk::SIZE_Y) return;
    // A refused dig sends the host's cell back, over the device's prediction.
    JournalRefusal(rules->DigFor(cell, *player));
}

void BuildMessages::CmdUse(PlayerNetworkBehaviour& self, const NetUseData& use) {
    PlayerServer* player = self.ServerPlayer();
    BuildManagerServer* rules = HostRules();
    IServiceLocator* services = Services();
    World* world = services ? services->World() : nullptr;
    if (player == nullptr || rules == nullptr || world == nullptr || !IsFinite(use.Normal)) return;
    player->MarkActive();
    // Only the block the device saw there: a stale use reaches no other block.
    const BlockData cell = world->GetBlock(use.BlockWorldPos);
    // Item id and decor must both match the host's cell. If the device saw decor 2 and the cell
    // now holds decor 3, the use is dropped.
    if (cell.GetItemId() != use.ItemId || cell.DecorId() != use.DecorId) return;
    // The outcome is not looked at: unlike a build or dig, a use that fails sends nothing to the
    // journal from here.
    rules->Use(use.BlockWorldPos, *player, DataMapper::Convert(use.Normal));
}

// --- On the devices -----------------------------------------------------------------------------------

void BuildMessages::RpcBuildResult(PlayerNetworkBehaviour&, const NetBuildResultData& result) {
    IServiceLocator* services = Services();
    World* world = services ? services->World() : nullptr;
    // The height is checked before the chunk is read, as the position comes straight from the
    // message.
    if (world == nullptr || result.WorldPos.y < 0 || result.WorldPos.y >= Chunk::SIZE_Y) return;
    Chunk* chunk = world->GetChunk(result.WorldPos.x, result.WorldPos.z);
    // A column with no chunk, or with one that is only cached, is left untouched and raises no
    // event.
    if (chunk == nullptr || chunk->IsCached()) return;
    const WorldPositionInfo info = BlockHelper::GetWorldPositionInfo(result.WorldPos);
    // The chunk is read and written in its own coordinates, while the change event below takes the
    // world position.
    const Vector3i p = info.InChunkPos;
    // Read before SetBlock overwrites the cell, because the change event needs the old block as
    // well as the new one.
    const BlockData current = chunk->GetBlock(p.x, p.y, p.z);
    const BlockData incoming = DataMapper::Convert(result.Block);
    engine::LogInfo("BUILDED BLOCK: Id - {0}, FaceDir {1}", static_cast<int>(current.GetItemId()),
                    static_cast<int>(current.FaceDirection()));
    engine::LogInfo("BUILDED BLOCK: Id - {0}, FaceDir {1}", static_cast<int>(incoming.GetItemId()),
                    static_cast<int>(incoming.FaceDirection()));
    // A cell that already holds this item and decor, as after a correct prediction, gets no second
    // write and no second event.
    if (current.GetItemId() == incoming.GetItemId() && current.DecorId() == incoming.DecorId()) return;
    chunk->SetBlock(std::vector<Vector3i>{p}, std::vector<BlockData>{incoming}, true);
    world->RiseOnBlockChanged(*chunk, {result.WorldPos}, {current}, {incoming});
}

}  // namespace vm
