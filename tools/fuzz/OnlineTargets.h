#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

/// The readers of the online service's link: its raw TCP frames, its sealed blocks and its JSON
/// messages.
namespace fuzz {

void OnlineFrames(const std::uint8_t* data, std::size_t size);
void OnlineBlocks(const std::uint8_t* data, std::size_t size);
void OnlineMessages(const std::uint8_t* data, std::size_t size);

std::vector<std::vector<std::uint8_t>> OnlineFrameSeeds();
std::vector<std::vector<std::uint8_t>> OnlineBlockSeeds();
std::vector<std::vector<std::uint8_t>> OnlineMessageSeeds();

}  // namespace fuzz
