/*
 * Moves world columns from a host to a joined player's device and tells the device when to drop
 * them. On the host, SendChunk wraps the stored bytes in a record and SendDestroyChunk sends a
 * message with the position. On the device, OnChunkRecord and OnDestroyChunk find the generator
 * through the service locator and pass the work to BuildChunk and DestroyChunk, which check the
 * input before the generator sees it. Nothing is kept here between calls.
 */
#include "net/multiplayer/ChunkTransfer.h"

#include "core/services/LoadingScreen.h"
#include "core/services/ServiceLocator.h"
#include "engine/base/Log.h"
#include "net/rpc/IRpcServer.h"
#include "net/rpc/NetArg.h"
#include "net/rpc/OrvikNetworkBehaviour.h"
#include "net/rpc/OrvikNetworkManager.h"
#include "world/streaming/GeneratorBase.h"

#include <fmt/format.h>

namespace vm {

namespace {

// The remainder keeps the sign of the dividend, so -32 passes (remainder 0) and -8 fails
// (remainder -8). The bounds are inclusive, and kMaxOrigin is itself a multiple of 16, so a column
// exactly at the limit is accepted.
bool IsColumnOrigin(const Vector2i& pos) {
    return pos.x % 16 == 0 && pos.z % 16 == 0 && pos.x >= -ChunkTransfer::kMaxOrigin &&
           pos.x <= ChunkTransfer::kMaxOrigin && pos.z >= -ChunkTransfer::kMaxOrigin &&
           pos.z <= ChunkTransfer::kMaxOrigin;
}

}  // namespace

void ChunkTransfer::SendChunk(rpc::OrvikNetworkBehaviour& self, const Chunk2i& pos,
                              const std::vector<std::uint8_t>& bytes) {
    rpc::OrvikNetworkManager* manager = self.Manager();
    rpc::IRpcServer* server = manager ? manager->ServerRpc() : nullptr;
    if (server == nullptr) return;
    rpc::NetChunkData record;
    // Refusal on the device compares this id with its own, so a record stamped with another id is
    // dropped there.
    record.PlayerId = self.Connection().UserId;
    // Only the position travels. The dimension held in pos is lost, which is why BuildChunk has to
    // choose one.
    record.ChunkPos = pos.Pos;
    record.ChunkData = bytes;
    server->SendData(self, record);
}

void ChunkTransfer::SendDestroyChunk(rpc::OrvikNetworkBehaviour& self, const Vector2i& pos) {
    self.SendReliableMessage(kDestroyChunk, rpc::NetworkTarget::Client, Priority::High, {rpc::MakeArg(pos)});
}

std::string ChunkTransfer::Refusal(const rpc::NetChunkData& record, std::string_view ownId) {
    if (record.PlayerId != ownId) return "it is meant for another player";
    if (!IsColumnOrigin(record.ChunkPos))
        return fmt::format("{},{} is no column origin", record.ChunkPos.x, record.ChunkPos.z);
    if (record.ChunkData.size() < kMinChunkBytes || record.ChunkData.size() > kMaxChunkBytes)
        return fmt::format("a column cannot take {} bytes", record.ChunkData.size());
    return {};
}

bool ChunkTransfer::BuildChunk(rpc::NetChunkData record, std::string_view ownId, IGenerator& generator) {
    // The check has to come before the bytes are moved out of the record, because it reads their
    // size.
    if (const std::string why = Refusal(record, ownId); !why.empty()) {
        engine::LogError("!!! [ChunkTransfer] - a column from the host is refused: {}", why);
        return false;
    }
    StreamingView player;
    player.PlayerId = std::string(ownId);
    player.CurrentPosChunk = record.ChunkPos;
    // The record carries no world: a received column is always of the upper world.
    generator.AddChunkToQueue(player, Chunk2i(record.ChunkPos.x, record.ChunkPos.z, DimensionType::Upper),
                              std::move(record.ChunkData));
    // True means the column was queued, not that it has been built.
    return true;
}

bool ChunkTransfer::DestroyChunk(const Vector2i& pos, IGenerator& generator) {
    if (!IsColumnOrigin(pos)) return false;
    StreamingView player;
    player.CurrentPosChunk = pos;
    generator.Destroy(player, pos);
    return true;
}

void ChunkTransfer::OnChunkRecord(rpc::OrvikNetworkBehaviour& self, rpc::NetChunkData record) {
    if (!self.IsLocalPlayer()) return;
    IServiceLocator* services = ServiceLocator::Instance();
    IGenerator* generator = services ? services->Generator() : nullptr;
    // Past this point services is non-null as well, since the generator can only have come from
    // it.
    if (generator == nullptr) return;
    // A column from the host is the join moving, however long the columns take to be drawn: a slow host
    // is waited for, and only a silent one has the world asked for again.
    if (BuildChunk(std::move(record), self.Connection().UserId, *generator))
        if (ILoadingScreen* loading = services->LoadingScreen()) loading->KeepWaiting();
}

void ChunkTransfer::OnDestroyChunk(rpc::OrvikNetworkBehaviour& self, const Vector2i& pos) {
    if (!self.IsLocalPlayer()) return;
    IServiceLocator* services = ServiceLocator::Instance();
    IGenerator* generator = services ? services->Generator() : nullptr;
    if (generator == nullptr) return;
    DestroyChunk(pos, *generator);
}

}  // namespace vm
