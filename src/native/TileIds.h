#pragma once

#include <cstdint>

namespace vm {

/// The tile index of a (block id, variant) pair, which the block tables remap to a row of six atlas tiles:
/// one distinct index from 1 upward for every pair with a look of its own, in the order the block tables
/// register them. A variant without a look of its own takes its block's variant 0; a pair unknown
/// altogether gets 0. Built on first use; any thread.
int GetTileID(uint16_t id, uint8_t variant);

}  // namespace vm
