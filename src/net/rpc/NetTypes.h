#pragma once

#include "core/math/Vector2i.h"
#include "core/math/Vector3f.h"
#include "core/math/Vector3i.h"
#include "net/rpc/ObjectStream.h"
#include "net/rpc/RpcRecords.h"

/// The record layouts of the RPC layer's own records and the vector values, for the object
/// serializer. The game's message records are described beside the table (NetTypeTable.cpp).
namespace vm::rpc {

#define VM_NET_FIELD(name) f(#name, r.name)

template <>
struct NetRecord<Vector2i> {
    static constexpr std::string_view kName = "VMarkLib.Utils.Vector2i";
    template <class R, class F>
    static void Fields(R& r, F&& f) {
        VM_NET_FIELD(x);
        VM_NET_FIELD(z);
    }
};

template <>
struct NetRecord<Vector3i> {
    static constexpr std::string_view kName = "VMarkLib.Utils.Vector3i";
    template <class R, class F>
    static void Fields(R& r, F&& f) {
        VM_NET_FIELD(x);
        VM_NET_FIELD(y);
        VM_NET_FIELD(z);
    }
};

template <>
struct NetRecord<Vector3f> {
    static constexpr std::string_view kName = "VMarkLib.StageEngine.Vector3f";
    template <class R, class F>
    static void Fields(R& r, F&& f) {
        VM_NET_FIELD(x);
        VM_NET_FIELD(y);
        VM_NET_FIELD(z);
    }
};

template <>
struct NetRecord<OrvikConnection> {
    static constexpr std::string_view kName = "VMarkLib.OrvikNetworking.OrvikConnection";
    template <class R, class F>
    static void Fields(R& r, F&& f) {
        VM_NET_FIELD(UserId);
        VM_NET_FIELD(RpcConnectionId);
        VM_NET_FIELD(ChunkReceiverConnectionId);
        VM_NET_FIELD(IsRpcConnected);
        VM_NET_FIELD(IsChunkReceiverConnected);
    }
};

template <>
struct NetRecord<PlayerObject> {
    static constexpr std::string_view kName = "VMarkLib.OrvikNetworking.PlayerObject";
    template <class R, class F>
    static void Fields(R& r, F&& f) {
        VM_NET_FIELD(Connection);
        VM_NET_FIELD(NetworkId);
        VM_NET_FIELD(IsServer);
    }
};

template <>
struct NetRecord<SpawnableObject> {
    static constexpr std::string_view kName = "VMarkLib.OrvikNetworking.SpawnableObject";
    template <class R, class F>
    static void Fields(R& r, F&& f) {
        VM_NET_FIELD(NetworkId);
        VM_NET_FIELD(Type);
    }
};

/// Described so that the object stream can write and read it (the developer serializer test compares
/// the two encoders on it); it is not in the table, so no peer can send one by name.
template <>
struct NetRecord<SyncVarData> {
    static constexpr std::string_view kName = "VMarkLib.OrvikNetworking.SyncVarData";
    template <class R, class F>
    static void Fields(R& r, F&& f) {
        VM_NET_FIELD(NetworkId);
        VM_NET_FIELD(Data);
    }
};

}  // namespace vm::rpc
