#pragma once

namespace vm {

/// A swimmer that turns towards its steering point only while it is closing in: it remembers the least
/// horizontal distance seen, and the swimming behaviours reset that whenever the point changes.
class IFish {
  public:
    static constexpr float ResetDistance = 1000;

    virtual ~IFish() = default;
    virtual float LastDistToTarget() const = 0;
    virtual void SetLastDistToTarget(float distance) = 0;
    virtual void ResetLastDistToTarget() = 0;
};

}  // namespace vm
