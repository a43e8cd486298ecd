#pragma once

#include "blocks/Block.h"

namespace vm {

class PlayerStats;
class World;
struct Vector3i;

/// A cake keeps how many slices are eaten in its variant, 0 (whole) to 6 (one slice left). The
/// shared variant range answers 0, so icons and tool lists show only the whole cake.
class BlockCake final : public Block {
  public:
    using Block::Block;

    /// A tap eats a slice (`Eat`) for the tapping player.
    bool Use(const BlockUseContext& context, const Vector3i& blockWorldPos,
             const glm::vec3& normal) const override;

    /// The cake's own variant range; the shared `MaxDecorId` stays 0.
    static constexpr int kMaxDecorId = 6;
    /// Hunger a slice gives.
    static constexpr int kFoodPoints = 2;

    /// A tap on the cake at `pos` eats a slice: 2 more hunger, and the seventh slice takes the cake
    /// away. False, with nothing changed, in a creative world or for a player who is not hungry.
    /// Main thread.
    static bool Eat(World& world, const Vector3i& pos, PlayerStats& stats, bool creative);
};

}  // namespace vm
