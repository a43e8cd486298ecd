#pragma once

#include "core/math/Recti.h"
#include "core/math/Vector2i.h"

#include <stdexcept>
#include <string>

namespace vm {

class RandomManager;

/// A shape that cannot give a position as asked.
class BoundariesException : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// A region of world columns: whether a column lies in it, and random columns in it at a distance
/// range from a point. Draws come from the given random service.
class IBoundaries {
  public:
    virtual ~IBoundaries() = default;
    virtual bool Check(Vector2i pos) const = 0;
    virtual Vector2i Center() const = 0;
    virtual Vector2i GetRandomPosition(RandomManager& random, Vector2i center, float maxDist,
                                       float minDist) const = 0;
    virtual Vector2i GetRandomPosition(RandomManager& random) const = 0;
    /// A column of the shape between `minDist` and `maxDist` from `pos`; throws BoundariesException
    /// after 101 draws that all miss.
    virtual Vector2i GetNearRandomPosition(RandomManager& random, Vector2i pos, float maxDist,
                                           float minDist) const = 0;
    virtual std::string ToString() const = 0;
};

class BoundariesBase : public IBoundaries {
  public:
    Vector2i Center() const override { return _center; }
    Vector2i GetNearRandomPosition(RandomManager& random, Vector2i pos, float maxDist,
                                   float minDist) const override;

  protected:
    explicit BoundariesBase(Vector2i center) : _center(center) {}
    Vector2i _center;
};

/// A rectangle of columns, such as a chunk's 16 x 16.
class RectBoundaries final : public BoundariesBase {
  public:
    explicit RectBoundaries(const Recti& rect) : BoundariesBase(rect.center()), _rect(rect) {}
    const Recti& Rect() const { return _rect; }
    bool Check(Vector2i pos) const override { return _rect.Contains(pos); }
    /// Offsets from `center` of `minDist` up to (not including) `maxDist` on each axis, each cut to
    /// half the side, on a random side of it; a range left empty by the cut throws
    /// std::invalid_argument.
    Vector2i GetRandomPosition(RandomManager& random, Vector2i center, float maxDist,
                               float minDist) const override;
    Vector2i GetRandomPosition(RandomManager& random) const override;
    std::string ToString() const override { return _rect.ToString(); }

  private:
    Recti _rect;
};

/// The columns within `radius` of a centre.
class CircleBoundaries final : public BoundariesBase {
  public:
    CircleBoundaries(Vector2i center, float radius) : BoundariesBase(center), _radius(radius) {}
    bool Check(Vector2i pos) const override;
    Vector2i GetRandomPosition(RandomManager& random, Vector2i pos, float maxDist,
                               float minDist) const override;
    Vector2i GetRandomPosition(RandomManager& random) const override;
    /// "c=<centre> r=<radius>".
    std::string ToString() const override;

  private:
    float _radius;
};

}  // namespace vm
