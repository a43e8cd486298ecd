#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

/// The readers of the RPC layer: what a peer's command and chunk channels carry.
namespace fuzz {

void RpcPacket(const std::uint8_t* data, std::size_t size);
void RpcObjects(const std::uint8_t* data, std::size_t size);
void RpcSyncVars(const std::uint8_t* data, std::size_t size);
void RpcChunk(const std::uint8_t* data, std::size_t size);

std::vector<std::vector<std::uint8_t>> RpcPacketSeeds();
std::vector<std::vector<std::uint8_t>> RpcObjectSeeds();
std::vector<std::vector<std::uint8_t>> RpcSyncVarSeeds();
std::vector<std::vector<std::uint8_t>> RpcChunkSeeds();

}  // namespace fuzz
