#pragma once

#include "core/math/Vector3i.h"
#include "core/types/DamageType.h"
#include "physics/Box.h"

#include <glm/vec3.hpp>

namespace vm {

/// What the game's rules need of a player, whichever device it plays on: the local player, or on a
/// host the copy of a joined one. Gameplay takes its player as an argument through this, since a host
/// has no player of its own. Main thread only.
class IPlayer {
  public:
    virtual ~IPlayer() = default;
    /// The centre of the body's box.
    virtual glm::vec3 Position() const = 0;
    /// The cell of the feet; the head is the cell above it.
    virtual Vector3i CurrentPosWorld() const = 0;
    virtual glm::vec3 HeadPosition() const = 0;
    virtual Box BodyBox() const = 0;
    virtual bool IsCanWrite() const = 0;
    virtual bool IsCreative() const = 0;
    /// How far the player reaches to dig and place, in blocks.
    virtual float DigDistance() const { return IsCreative() ? 8.0f : 5.0f; }
    /// A hit of `damage` points that pushes the body along `push`, from `who` when a player caused it.
    /// A player variant without a body to hurt takes nothing.
    virtual void ProduceImpact(float damage, const glm::vec3& push, DamageType type, IPlayer* who) {
        (void)damage, (void)push, (void)type, (void)who;
    }
};

}  // namespace vm
