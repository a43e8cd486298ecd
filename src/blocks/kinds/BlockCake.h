#pragma once

#include "blocks/Block.h"

namespace vm {

/// A cake keeps how many slices are eaten in its variant, 0 (whole) to 6 (one slice left). The
/// shared variant range answers 0, so icons and tool lists show only the whole cake.
class BlockCake final : public Block {
  public:
    using Block::Block;

    static constexpr int kMaxDecorId = 6;
};

}  // namespace vm
