#pragma once

#include "core/math/Vector2i.h"
#include "physics/geometry/Recti.h"

#include <stdexcept>
#include <string>

namespace vm {

class RandomManager;

/// The failure of an area shape to find a position.
class BoundariesException : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// A region of world columns: a membership test and random positions in it, at a distance range
/// from a point. Draws come from the shared random source handed to each call.
class IBoundaries {
  public:
    virtual ~IBoundaries() = default;
    virtual bool Check(Vector2i pos) const = 0;
    virtual Vector2i Center() const = 0;
    virtual Vector2i GetRandomPosition(Vector2i center, float maxDist, float minDist,
                                       RandomManager& random) const = 0;
    virtual Vector2i GetRandomPosition(RandomManager& random) const = 0;
    virtual Vector2i GetNearRandomPosition(Vector2i pos, float maxDist, float minDist,
                                           RandomManager& random) const = 0;
    /// The shape as text, for the failure message.
    virtual std::string ToString() const = 0;
};

class BoundariesBase : public IBoundaries {
  public:
    Vector2i Center() const override { return _center; }
    /// A position that the shape holds and whose offset from pos lies between the distances: up to
    /// 101 draws, then a `BoundariesException`.
    Vector2i GetNearRandomPosition(Vector2i pos, float maxDist, float minDist,
                                   RandomManager& random) const override;

  protected:
    void SetCenter(Vector2i center) { _center = center; }
    /// +1 or -1 with equal chance.
    static int RandomSign(RandomManager& random);

  private:
    Vector2i _center;
};

class RectBoundaries final : public BoundariesBase {
  public:
    explicit RectBoundaries(const Recti& rect);
    const Recti& Rect() const { return _rect; }
    bool Check(Vector2i pos) const override;
    /// An offset on each axis from min(minDist, half size) to below min(maxDist, half size), each
    /// with a random sign; a range that is empty on an axis is refused with std::invalid_argument.
    Vector2i GetRandomPosition(Vector2i center, float maxDist, float minDist,
                               RandomManager& random) const override;
    Vector2i GetRandomPosition(RandomManager& random) const override;
    std::string ToString() const override { return _rect.ToString(); }

  private:
    Recti _rect;
};

class CircleBoundaries final : public BoundariesBase {
  public:
    CircleBoundaries(Vector2i center, float radius);
    bool Check(Vector2i pos) const override;
    Vector2i GetRandomPosition(Vector2i pos, float maxDist, float minDist,
                               RandomManager& random) const override;
    Vector2i GetRandomPosition(RandomManager& random) const override;
    /// "c={0} r={1}".
    std::string ToString() const override;

  private:
    float _radius;
};

}  // namespace vm
