#pragma once

#include "blocks/Block.h"

#include <atomic>

namespace vm {

/// Leaves are see-through on the Medium and High performance settings and opaque on Low, where the
/// mesher culls the faces against them. The setting is applied once, before worlds are meshed.
class BlockLeaves final : public Block {
  public:
    using Block::Block;

    bool IsTransparent() const override { return AreTransparent(); }

    static bool AreTransparent() { return _transparent.load(std::memory_order_relaxed); }
    /// Called when the performance setting is read: false for Low.
    static void SetTransparent(bool transparent) {
        _transparent.store(transparent, std::memory_order_relaxed);
    }

  private:
    static inline std::atomic<bool> _transparent{true};
};

}  // namespace vm
