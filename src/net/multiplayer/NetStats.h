#pragma once

#include <atomic>
#include <cstdint>

namespace vm {

/// A snapshot of the received-traffic counters, one field per counter.
struct NetStatsInfo {
    std::int64_t UdpReceived = 0;
    std::int64_t UdpClientReceived = 0;
    std::int64_t RpcClientReceived = 0;
    std::int64_t TcpReceived = 0;
    std::int64_t GenericMessagesReceived = 0;
    std::int64_t ChunkMessagesReceived = 0;
    std::int64_t GenericMessagesReceivedCount = 0;
    std::int64_t ChunkMessagesReceivedCount = 0;
    std::int64_t ServiceMessagesBytes = 0;
    std::int64_t ServiceMessagesCount = 0;
    std::int64_t SyncVarMessagesBytes = 0;
    std::int64_t SyncVarMessagesCount = 0;
    std::int64_t RpcMessagesBytes = 0;
    std::int64_t RpcMessagesCount = 0;
    std::int64_t RpcUsefulMessageBytes = 0;
    std::int64_t RpcDataMessageBytes = 0;
    std::int64_t SyncVarRawMessageBytes = 0;
    std::int64_t SyncVarUsefulMessageBytes = 0;
    std::int64_t SyncVarObjectsCount = 0;
    std::int64_t SyncVarZeroLength = 0;
    std::int64_t SyncVarSingleLength = 0;
    std::int64_t SyncVarMultiLength = 0;
};

/// The process's received-traffic counters: bytes, messages and records by kind, from zero at start
/// and never reset. Any thread: each counter is added to atomically; a snapshot reads each counter
/// atomically, not all of them at one instant.
class NetStats {
  public:
    static void UpdateReceivedUdpBytes(std::int64_t bytes);
    static void UpdateReceivedUdpClientBytes(std::int64_t bytes);
    static void UpdateReceivedTcpBytes(std::int64_t bytes);
    /// A message of the command channel: RPC bytes, generic bytes, one generic message.
    static void ReceivedGenericMessage(std::int64_t bytes);
    /// A record of the chunk channel: RPC bytes, chunk bytes, one chunk message.
    static void ReceivedChunkMessage(std::int64_t bytes);
    static void ReceivedServiceMessage(std::int64_t bytes);
    static void ReceivedSyncVarMessage(std::int64_t bytes);
    static void ReceivedSyncVarMessage(std::int64_t rawBytes, std::int64_t usefulBytes, std::int64_t objects);
    static void ReceivedRpcMessage(std::int64_t bytes);
    static void ReceivedRpcMessage(std::int64_t usefulBytes, std::int64_t dataBytes);
    /// Sync-variable records with no, one and several values.
    static void ReceivedSyncVarStats(std::int64_t zero, std::int64_t single, std::int64_t multiple);

    static NetStatsInfo GetReceivedBytes();
};

}  // namespace vm
