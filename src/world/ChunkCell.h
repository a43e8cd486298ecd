#pragma once

#include <cstdint>

namespace vm {

/// A chunk keeps each cell as the word of `BlockData::ToWord`, so that any thread reads or writes a whole
/// cell with one relaxed atomic access.
namespace ChunkCell {

/// The block id a cell's kind is looked up by: a blueprint ghost (state bit 0) reads as air.
constexpr uint8_t KindId(uint64_t word) {
    return (word & 0x100) ? 0 : static_cast<uint8_t>(word);
}

}  // namespace ChunkCell

}  // namespace vm
