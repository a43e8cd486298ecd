#pragma once

#include <glm/vec2.hpp>

namespace vm {

/// A creature that carries a rider: the rider's controls are handed to it.
class IVehicle {
  public:
    virtual ~IVehicle() = default;
    /// It can carry no one any more (dead or gone); a rider drops it.
    virtual bool IsCrashed() const = 0;
    virtual void SetMoveInput(glm::vec2 input) = 0;
    virtual void SetJumpInput(bool pressed) = 0;
};

}  // namespace vm
