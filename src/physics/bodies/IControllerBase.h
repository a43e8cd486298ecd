#pragma once

#include "core/math/Vector3i.h"
#include "physics/bodies/DamageController.h"
#include "physics/bounds/SurroundingBlock.h"
#include "physics/geometry/Box.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace vm {

class SurroundingsController;

/// A body that moves through the world as its controllers see it: where it stands and how it is
/// turned, its box, the cells around it, its burning and the states a passage through a portal touches. Every
/// body implements it through `ControllerBase`; the body itself supplies its place, turn and box.
/// Main thread.
class IControllerBase {
  public:
    virtual ~IControllerBase() = default;

    /// The collision box as the bounds controller last placed and turned it.
    virtual Box RotatedBoundBox() const = 0;
    /// The body's point half a block over its soles; rounded, it is the cell the feet stand in.
    virtual glm::vec3 TrPosition() const = 0;
    /// The whole-block cell of the body as it last stored it.
    virtual Vector3i NearestPosition() const = 0;
    /// The body's heading, a turn about the vertical axis.
    virtual glm::quat TrRotation() const = 0;
    /// The cells around the body as its last scan found them; none before the body's movement is set up.
    virtual vm::SurroundingsController* SurroundingsController() const = 0;
    /// The non-empty cells around the body, with their boxes, as its last scan found them.
    virtual const std::vector<SurroundingBlock>& SurroundingBlocks() const = 0;
    /// The body's unturned box where it stands now.
    virtual Box BoundBox() const = 0;
    /// The movement input of the step under way in the body's own frame: x sideways, y forward.
    virtual glm::vec3 Input() const = 0;
    /// The cells near a picking ray from `origin` along `direction` for `dist` blocks, as the body's
    /// surroundings find them; none before the body's movement is set up.
    virtual std::vector<SurroundingBlock> GetDigBlocks(const glm::vec3& origin, const glm::vec3& direction,
                                                       float dist) const = 0;
    /// The hazard states of the body's surroundings, each told at its change at tick `now`: how deep
    /// it stands in water and in lava, whether it burns, touches a cactus, has a solid block in its
    /// head cell or stands on magma.
    virtual void RaiseInWaterStateChanged(InLiquidState state) = 0;
    virtual void RaiseInLavaStateChanged(InLiquidState state, std::int64_t now) = 0;
    virtual void RaiseFireStateChangedEvent(FireState state, std::int64_t now) = 0;
    virtual void RaiseNearCactusStateChangedEvent(bool near, std::int64_t now) = 0;
    virtual void RaiseSuffocatingStateChangedEvent(bool suffocating, std::int64_t now) = 0;
    virtual void RaiseOnMagmaBlockStateChangedEvent(bool on, std::int64_t now) = 0;
    /// Sets the body on fire for `duration` ticks from `now`.
    virtual void SetFire(int duration, std::int64_t now) = 0;
    /// The body's feet are in a portal block.
    virtual void RaiseNetherPortalEntered() = 0;
    /// The body started or stopped eating, or drawing a bow: its movement slows meanwhile.
    virtual void RaiseEatingStateChangedEvent(bool eating) = 0;
    virtual void RaiseShootingStateChangedEvent(bool shooting) = 0;
    /// The fall under way ends without damage (the arrival after a portal).
    virtual void ResetDemageFromFalling() = 0;
    /// True from the set-up of the body's movement (and again once set, as on entering a portal) until
    /// it next touches ground.
    virtual bool FirstFall() const = 0;
    virtual void SetFirstFall(bool value) = 0;
};

}  // namespace vm
