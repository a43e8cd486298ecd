#pragma once

#include "gameplay/drops/BaseProjectile.h"

#include <functional>
#include <memory>

namespace vm {

/// Stays in the world where it struck: drawn back 0.6 along its line from a block it hit, or lying
/// flat where it landed, and from then on an ordinary dropped item (picked up as one arrow). A joined
/// client's copy always goes: the host's decides.
class Arrow final : public BaseProjectile {
  public:
    using BaseProjectile::BaseProjectile;

  protected:
    glm::vec3 MeshRotation() const override { return {0.0f, 0.0f, 315.0f}; }
    glm::vec3 MeshScale() const override { return glm::vec3(0.75f); }
    void OnFlyFinished(bool reachDestination, ILivingCreature* entity,
                       const Vector3i& blockWorldPos) override;
};

/// The fishing float: stays like an arrow, on every device. Nothing launches it.
class Bobber final : public BaseProjectile {
  public:
    using BaseProjectile::BaseProjectile;

  protected:
    glm::vec3 MeshRotation() const override { return {0.0f, 0.0f, 315.0f}; }
    glm::vec3 MeshScale() const override { return glm::vec3(0.75f); }
    void OnFlyFinished(bool reachDestination, ILivingCreature* entity,
                       const Vector3i& blockWorldPos) override;
};

/// Reports its end, may hatch chickens where it ended, and goes.
class Egg final : public BaseProjectile {
  public:
    static constexpr float _oneChickenChance = 0.125f;
    static constexpr float _fourChickenChance = 0.025f;
    /// One attempt to place a chicken at a cell of a live chunk, as a player places creatures.
    using Hatcher = std::function<void(Chunk& chunk, const Vector3i& cell)>;
    /// Connected by the spawn manager of the game; without it no egg hatches.
    static void SetHatcher(Hatcher hatcher);
    /// How many hatching attempts a draw in [0, 1) makes: 4, 1 or 0.
    static int HatchAttempts(float draw);

    using BaseProjectile::BaseProjectile;

  protected:
    glm::vec3 MeshRotation() const override { return {0.0f, 270.0f, 0.0f}; }
    glm::vec3 MeshScale() const override { return glm::vec3(0.25f); }
    void OnFlyFinished(bool reachDestination, ILivingCreature* entity,
                       const Vector3i& blockWorldPos) override;

  private:
    void SpawnChicken();
};

/// Reports its end and goes.
class Snowball final : public BaseProjectile {
  public:
    using BaseProjectile::BaseProjectile;

  protected:
    glm::vec3 MeshRotation() const override { return {0.0f, 270.0f, 0.0f}; }
    glm::vec3 MeshScale() const override { return glm::vec3(0.25f); }
    void OnFlyFinished(bool reachDestination, ILivingCreature* entity,
                       const Vector3i& blockWorldPos) override;
};

/// The projectile of a kind at a launch point raised by 0.6, carrying one item of it: an arrow, an egg
/// or a snowball; none for any other kind.
std::shared_ptr<BaseProjectile> GetProjectile(ItemId projectileId, glm::vec3 shootPos);

}  // namespace vm
