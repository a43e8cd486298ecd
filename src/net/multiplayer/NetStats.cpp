/*
 * Keeps running totals of received traffic in one array of atomics, indexed by an enum. The update
 * methods pass their amounts to Add, and GetReceivedBytes copies the totals into a plain struct
 * through Read. No lock is taken and no call has to come before another. A method that touches
 * several counters does so in separate steps, so a snapshot taken in between can hold a message's
 * bytes but not yet its count.
 */
#include "net/multiplayer/NetStats.h"

namespace vm {

namespace {

/// One counter per field of the snapshot, in its order.
enum Counter {
    UdpReceived,
    UdpClientReceived,
    RpcClientReceived,
    TcpReceived,
    GenericMessagesReceived,
    ChunkMessagesReceived,
    GenericMessagesReceivedCount,
    ChunkMessagesReceivedCount,
    ServiceMessagesBytes,
    ServiceMessagesCount,
    SyncVarMessagesBytes,
    SyncVarMessagesCount,
    RpcMessagesBytes,
    RpcMessagesCount,
    RpcUsefulMessageBytes,
    RpcDataMessageBytes,
    SyncVarRawMessageBytes,
    SyncVarUsefulMessageBytes,
    SyncVarObjectsCount,
    SyncVarZeroLength,
    SyncVarSingleLength,
    SyncVarMultiLength,
    // Stays last: its value is the number of counters above it and sizes the array.
    kCounters,
};

// Static storage starts every counter at zero, so no set-up call is needed.
std::atomic<std::int64_t> gCounters[kCounters];

void Add(Counter counter, std::int64_t value) {
    // Relaxed order is enough because no other data is published through a counter; concurrent
    // additions are still not lost.
    gCounters[counter].fetch_add(value, std::memory_order_relaxed);
}

std::int64_t Read(Counter counter) {
    return gCounters[counter].load(std::memory_order_relaxed);
}

}  // namespace

void NetStats::UpdateReceivedUdpBytes(std::int64_t bytes) {
    Add(UdpReceived, bytes);
}

void NetStats::UpdateReceivedUdpClientBytes(std::int64_t bytes) {
    Add(UdpClientReceived, bytes);
}

void NetStats::UpdateReceivedTcpBytes(std::int64_t bytes) {
    Add(TcpReceived, bytes);
}

void NetStats::ReceivedGenericMessage(std::int64_t bytes) {
    // Generic and chunk messages both add here, so this total is their sum: 100 generic bytes and
    // then 40 chunk bytes give 140, beside separate totals of 100 and 40.
    Add(RpcClientReceived, bytes);
    Add(GenericMessagesReceived, bytes);
    Add(GenericMessagesReceivedCount, 1);
}

void NetStats::ReceivedChunkMessage(std::int64_t bytes) {
    Add(RpcClientReceived, bytes);
    Add(ChunkMessagesReceived, bytes);
    Add(ChunkMessagesReceivedCount, 1);
}

void NetStats::ReceivedServiceMessage(std::int64_t bytes) {
    Add(ServiceMessagesBytes, bytes);
    Add(ServiceMessagesCount, 1);
}

void NetStats::ReceivedSyncVarMessage(std::int64_t bytes) {
    Add(SyncVarMessagesBytes, bytes);
    Add(SyncVarMessagesCount, 1);
}

// Adds to neither the byte total nor the message count of the one-argument overload, so calling
// both for one message counts it once.
void NetStats::ReceivedSyncVarMessage(std::int64_t rawBytes, std::int64_t usefulBytes, std::int64_t objects) {
    Add(SyncVarRawMessageBytes, rawBytes);
    Add(SyncVarUsefulMessageBytes, usefulBytes);
    Add(SyncVarObjectsCount, objects);
}

void NetStats::ReceivedRpcMessage(std::int64_t bytes) {
    Add(RpcMessagesBytes, bytes);
    Add(RpcMessagesCount, 1);
}

// Splits bytes into two totals of their own and leaves the message count to the one-argument
// overload.
void NetStats::ReceivedRpcMessage(std::int64_t usefulBytes, std::int64_t dataBytes) {
    Add(RpcUsefulMessageBytes, usefulBytes);
    Add(RpcDataMessageBytes, dataBytes);
}

void NetStats::ReceivedSyncVarStats(std::int64_t zero, std::int64_t single, std::int64_t multiple) {
    Add(SyncVarZeroLength, zero);
    Add(SyncVarSingleLength, single);
    Add(SyncVarMultiLength, multiple);
}

NetStatsInfo NetStats::GetReceivedBytes() {
    // Fields start at zero, so a new counter left out of the copies below would read as zero.
    NetStatsInfo info;
    info.UdpReceived = Read(UdpReceived);
    info.UdpClientReceived = Read(UdpClientReceived);
    info.RpcClientReceived = Read(RpcClientReceived);
    info.TcpReceived = Read(TcpReceived);
    info.GenericMessagesReceived = Read(GenericMessagesReceived);
    info.ChunkMessagesReceived = Read(ChunkMessagesReceived);
    info.GenericMessagesReceivedCount = Read(GenericMessagesReceivedCount);
    info.ChunkMessagesReceivedCount = Read(ChunkMessagesReceivedCount);
    info.ServiceMessagesBytes = Read(ServiceMessagesBytes);
    info.ServiceMessagesCount = Read(ServiceMessagesCount);
    info.SyncVarMessagesBytes = Read(SyncVarMessagesBytes);
    info.SyncVarMessagesCount = Read(SyncVarMessagesCount);
    info.RpcMessagesBytes = Read(RpcMessagesBytes);
    info.RpcMessagesCount = Read(RpcMessagesCount);
    info.RpcUsefulMessageBytes = Read(RpcUsefulMessageBytes);
    info.RpcDataMessageBytes = Read(RpcDataMessageBytes);
    info.SyncVarRawMessageBytes = Read(SyncVarRawMessageBytes);
    info.SyncVarUsefulMessageBytes = Read(SyncVarUsefulMessageBytes);
    info.SyncVarObjectsCount = Read(SyncVarObjectsCount);
    info.SyncVarZeroLength = Read(SyncVarZeroLength);
    info.SyncVarSingleLength = Read(SyncVarSingleLength);
    info.SyncVarMultiLength = Read(SyncVarMultiLength);
    return info;
}

}  // namespace vm
