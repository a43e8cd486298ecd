#pragma once

#include "core/math/Vector2i.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// The RPC layer's own records and names, shared by the host and its players. Plain values; any
/// thread.
namespace vm::rpc {

using Bytes = std::vector<std::uint8_t>;

/// The connection id of a behaviour that has no socket: the host's own behaviour carries it in
/// both id fields, and every send skips it.
constexpr std::int64_t kUnlinkedConnectionId = -100500100500;
/// The user id of the host's own behaviour.
constexpr std::string_view kServerUserId = "ServerId";
/// The position of the chunk channel's greeting; real chunk origins are multiples of 16.
constexpr Vector2i kChunkGreetingPos{7, 7};

/// One message of the command channel: a command name, the sending user and its data blocks.
struct OrvikPacket {
    std::string Command;
    std::string UserId;
    std::vector<Bytes> Data;
};

/// One message of the chunk channel. The dimension does not travel and reads back as 0.
struct NetChunkData {
    std::string PlayerId;
    Vector2i ChunkPos;
    Bytes ChunkData;
    std::uint8_t DimensionType = 0;
};

/// The changed sync variables of one object: block 0 the dirty mask as a tagged int, then one
/// tagged value per set bit.
struct SyncVarData {
    std::int32_t NetworkId = 0;
    std::vector<Bytes> Data;

    friend bool operator==(const SyncVarData&, const SyncVarData&) = default;
};

/// One player's two channels as the host numbers them.
struct OrvikConnection {
    std::string UserId;
    std::int64_t RpcConnectionId = 0;
    std::int64_t ChunkReceiverConnectionId = 0;
    bool IsRpcConnected = false;
    bool IsChunkReceiverConnected = false;

    bool Connected() const { return IsRpcConnected && IsChunkReceiverConnected; }
    friend bool operator==(const OrvikConnection&, const OrvikConnection&) = default;
};

/// The handshake record and an entry of the player list.
struct PlayerObject {
    OrvikConnection Connection;
    std::int32_t NetworkId = 0;
    bool IsServer = false;  // the host's own behaviour
};

/// Announces a replicated object: its id and the full name of its class.
struct SpawnableObject {
    std::int32_t NetworkId = 0;
    std::string Type;
};

/// Where a behaviour's message goes.
enum class NetworkTarget : std::int32_t { Server = 0, Client = 1 };
/// The host queue of an outgoing message.
enum class RpcType : std::int32_t { Reliable = 0, Unreliable = 1 };

/// The names of the RPC layer's own commands.
namespace RpcCommands {
constexpr std::string_view RpcSetConnectionId = "SetConnectionId";
constexpr std::string_view ServerEstablishConnection = "ServerEstablishConnection";
constexpr std::string_view RpcCreateClientPlayer = "RpcCreateClientPlayer";
constexpr std::string_view RpcDestroyNetworkBehaviour = "RpcDestroyNetworkBehaviour";
constexpr std::string_view RpcCreateServerObject = "RpcCreateServerObject";
constexpr std::string_view RpcDestroyServerObject = "RpcDestroyServerObject";
constexpr std::string_view RpcReliableMessages = "RpcReliableMessages";
constexpr std::string_view RpcUnreliableMessages = "RpcUnreliableMessages";
constexpr std::string_view RpcSyncServerObjectVars = "RpcSyncServerObjectVars";
constexpr std::string_view RpcDisconnectPlayer = "RpcDisconnectPlayer";
/// Named but never sent or handled: the host's behaviour comes as a server object, and chunk data
/// travels as chunk records on the chunk channel.
constexpr std::string_view RpcCreateServerNetworkBehaviour = "RpcCreateServerNetworkBehaviour";
constexpr std::string_view RpcChunkData = "RpcChunkData";
/// A host turns a handshake down: the packet's user id names why (one of `JoinRefusals`).
constexpr std::string_view RpcJoinRefused = "RpcJoinRefused";
constexpr std::string_view Ok = "OK";
/// The user id of a batch packet.
constexpr std::string_view BatchUserId = "NaN";
}  // namespace RpcCommands

/// Why a host turned a handshake down, as its refusal names it.
namespace JoinRefusals {
/// The handshake proves nothing: no proof, a proof for another challenge, or no player's id.
constexpr std::string_view NoProof = "NoProof";
/// The id is playing here now.
constexpr std::string_view InUse = "InUse";
/// The host knows the id as another player's.
constexpr std::string_view Impersonation = "Impersonation";
}  // namespace JoinRefusals

/// The longest user id a host takes: an online key, with room to spare.
constexpr std::size_t kMaxUserIdBytes = 128;
/// Whether a text can be a player's user id: 1 to `kMaxUserIdBytes` printable ASCII characters, no
/// space (so that it shows and logs as it is).
constexpr bool IsUserIdShape(std::string_view id) {
    if (id.empty() || id.size() > kMaxUserIdBytes) return false;
    for (const char c : id)
        if (c <= ' ' || c > '~') return false;
    return true;
}

}  // namespace vm::rpc
