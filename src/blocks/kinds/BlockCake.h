#pragma once

#include "blocks/Block.h"
#include "gameplay/items/ItemProperties.h"

namespace vm {

class PlayerStats;
class IWorld;
struct Vector3i;

/// A cake keeps how many slices are eaten in its variant, 0 (whole) to 6 (one slice left). The
/// shared variant range answers 0, so icons and tool lists show only the whole cake.
class BlockCake final : public Block {
  public:
    BlockCake(std::string_view name, const BlockProperties& properties) : Block(name, properties) {
        _foodProperties.FoodPoints = kFoodPoints;
    }

    /// No tool harvests a cake: digging one drops nothing.
    ToolSet HarvestTools() const override { return _emptyToolTypes; }

    /// A tap eats a slice (`Eat`) for the tapping player.
    bool Use(const BlockUseContext& context, const Vector3i& blockWorldPos,
             const glm::vec3& normal) const override;

    /// The cake's own variant range; the shared `MaxDecorId` stays 0.
    static constexpr int kMaxDecorId = 6;
    /// Hunger a slice gives.
    static constexpr int kFoodPoints = 2;

    /// A tap on the cake at `pos` eats a slice: the slice's food points more hunger, and the seventh
    /// slice takes the cake away. False, with nothing changed, in a creative world or for a player who
    /// is not hungry. Main thread.
    bool Eat(IWorld& world, const Vector3i& pos, PlayerStats& stats, bool creative) const;

  private:
    FoodProperties _foodProperties;
    ToolSet _emptyToolTypes{};
};

}  // namespace vm
