#pragma once

#include "core/math/Chunk2i.h"
#include "core/math/Vector2i.h"
#include "net/rpc/RpcRecords.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

class IGenerator;

namespace rpc {
class OrvikNetworkBehaviour;
}

/// The chunk half of the networked player. A host sends each player the stored form of every column
/// that enters the player's window, one record on the player's chunk channel, and tells it to drop every
/// column that leaves it with "RpcDestroyChunk"; the player's device checks what arrives and queues it
/// on its chunk streamer, which builds one column a tick. The networked player's own `SendChunk`,
/// `SendDestroyChunk`, `RpcBuildChunk` and "RpcDestroyChunk" hand their work to these. Main thread.
class ChunkTransfer {
  public:
    static constexpr std::string_view kDestroyChunk = "RpcDestroyChunk";
    /// The largest column the chunk channel carries: a store is at most 128 KiB, and a gzipped NBT column
    /// inflates to at most 2 MiB, which the loader checks again as it inflates.
    static constexpr std::size_t kMaxChunkBytes = 2 * 1024 * 1024;
    /// The smallest: below this no store or NBT file can be whole.
    static constexpr std::size_t kMinChunkBytes = 9;
    /// Column origins beyond this distance from the world's centre are refused.
    static constexpr int kMaxOrigin = 1 << 24;

    // Host.
    /// Sends one column to the player `self` stands for, at once on its chunk channel; dropped when the
    /// player's connection is gone or its chunk channel is not linked.
    static void SendChunk(rpc::OrvikNetworkBehaviour& self, const Chunk2i& pos,
                          const std::vector<std::uint8_t>& bytes);
    /// Queues "RpcDestroyChunk" with the column for the player's device.
    static void SendDestroyChunk(rpc::OrvikNetworkBehaviour& self, const Vector2i& pos);

    // Joined client.
    /// Why a record from the chunk channel is refused, or empty when it may be built: it must be meant
    /// for the own player, name a column origin, and carry bytes of a length a column can have. That the
    /// bytes hold that very column is checked as they load.
    static std::string Refusal(const rpc::NetChunkData& record, std::string_view ownId);
    /// Checks a record and queues its column on the streamer; false (logged) when refused.
    static bool BuildChunk(rpc::NetChunkData record, std::string_view ownId, IGenerator& generator);
    /// Queues the removal of a column the host dropped from the player's window; false for a position
    /// that is no column origin.
    static bool DestroyChunk(const Vector2i& pos, IGenerator& generator);

    /// The handlers of the local player's networked behaviour: `self` must be the local player; the
    /// streamer is the game's. Anything else is ignored.
    static void OnChunkRecord(rpc::OrvikNetworkBehaviour& self, rpc::NetChunkData record);
    static void OnDestroyChunk(rpc::OrvikNetworkBehaviour& self, const Vector2i& pos);
};

}  // namespace vm
