#pragma once

#include "gameplay/building/BuildManagerBase.h"

#include <glm/vec3.hpp>

namespace vm {

class PlayerBase;

/// The build rules of a host: every change a joined player asks for is repeated here under the host's
/// own checks, with the host's copy of that player and its stacks. The player's own feet and head cell
/// are refused first; placements of kinds with a cooldown are limited per player in creative worlds;
/// then the shared rules decide. Every refusal that names a cell carries the host's current content of
/// it, so the devices can be set right. Main thread.
class BuildManagerServer final : public BuildManagerBase {
  public:
    using BuildManagerBase::BuildManagerBase;

    /// Whether a normal is one of the six unit normals of a cell's faces.
    static bool IsFaceNormal(const glm::vec3& normal);

    /// How far past a player's reach the host still takes a change from its device: the host's copy of
    /// the body trails the device by the reports in flight (a sprint covers about half a block a report).
    static constexpr float kReachSlack = 3.0f;
    /// Whether the cell lies within the player's reach, measured from the host's copy of its head to the
    /// nearest point of the cell, with the slack above. No device digs, builds on or uses a block from
    /// farther away.
    static bool WithinReach(const IPlayer& player, const Vector3i& cell);

    /// Offers a tap to the block at `pos`: true when the block took it. Only a player who may change the
    /// world, outside the protected spawn, on a face of the cell.
    bool Use(const Vector3i& pos, IPlayer& player, const glm::vec3& normal) override;
    /// Places what the player holds on the host against the face of `hit`. In survival the player must
    /// hold the kind it asks to place, and one of the host's stack goes.
    NetBuildResult Build(const AABBRaycastResult& hit, IPlayer& player, Direction lookDirection,
                         Direction oppositeDirection, ItemId itemId, std::uint8_t decorId, bool isBlock,
                         const ItemPtr& item) override;
    /// Digs the cell for the player; a refusal answers the host's cell as it stands, so that a device
    /// which dug it already gets it back. The tool in hand wears as for breaking that cell.
    NetBuildResult DigFor(const Vector3i& cell, IPlayer& player);

    /// A placement was refused for its cooldown: the player, the item's id and variant.
    engine::Event<IPlayer&, ItemId, std::uint8_t> CooldownRefused;

  private:
    /// A refusal naming the cell with what the host holds there.
    NetBuildResult Unchanged(const Vector3i& cell) const;
};

}  // namespace vm
