/*
 * Draws random columns from a rectangle or a circle. The shape-specific draws only propose a
 * column around a point, and GetNearRandomPosition repeats them until one passes both the distance
 * test and the shape's own Check. A direct draw around a point skips those tests, so its result
 * can lie outside the shape. The shapes stay unchanged; only the passed random service advances.
 */
#include "physics/Boundaries.h"

#include "core/RandomManager.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace vm {

namespace {

int RandomSign(RandomManager& random) {
    return random.Next(2) == 0 ? 1 : -1;
}

}  // namespace

Vector2i BoundariesBase::GetNearRandomPosition(RandomManager& random, Vector2i pos, float maxDist,
                                               float minDist) const {
    // Declared outside the loop so that the exception can report the last miss.
    Vector2i shift(0, 0);
    for (int tries = 0; tries < 101; ++tries) {
        shift = GetRandomPosition(random, pos, maxDist, minDist) - pos;
        const float length = shift.magnitude();
        // Needed because a draw may miss the range: a rectangle picks each axis separately, so
        // offsets 8 and 8 give a length of 11.3, over a maxDist of 10.
        if (length < minDist || length > maxDist) continue;
        if (Check(pos + shift)) return pos + shift;
    }
    throw BoundariesException(fmt::format("counter > 100\n{0} minDist={1} maxDist={2} pos={3} shift={4}",
                                          ToString(), minDist, maxDist, pos.ToString(), shift.ToString()));
}

Vector2i RectBoundaries::GetRandomPosition(RandomManager& random, Vector2i center, float maxDist,
                                           float minDist) const {
    const int lx = std::min(static_cast<int>(minDist), _rect.m_Width / 2);
    const int hx = std::min(static_cast<int>(maxDist), _rect.m_Width / 2);
    const int lz = std::min(static_cast<int>(minDist), _rect.m_Height / 2);
    const int hz = std::min(static_cast<int>(maxDist), _rect.m_Height / 2);
    const int dx = random.Next(lx, hx);
    const int sx = RandomSign(random);
    const int dz = random.Next(lz, hz);
    const int sz = RandomSign(random);
    return center + Vector2i(sx * dx, sz * dz);
}

Vector2i RectBoundaries::GetRandomPosition(RandomManager& random) const {
    // The longer side is always cut to half of each side, so a 16 x 16 rectangle gives offsets of
    // 0 to 7 either way.
    return GetRandomPosition(random, Center(), static_cast<float>(std::max(_rect.m_Width, _rect.m_Height)),
                             0);
}

bool CircleBoundaries::Check(Vector2i pos) const {
    if (pos == Vector2i::Undefined) return false;
    return (pos - _center).magnitude() <= _radius;
}

Vector2i CircleBoundaries::GetRandomPosition(RandomManager& random, Vector2i pos, float maxDist,
                                             float minDist) const {
    float a = std::max(maxDist, 0.0f);
    // Keeps the lower bound within 0 and the reach, so a minDist above maxDist yields the reach
    // itself.
    const float m = std::max(std::min(minDist, a), 0.0f);
    const Vector2i d = pos - _center;
    const float length = d.magnitude();
    // From a point outside the circle, the reach is widened to the far side of the circle.
    if (length >= a && _radius < a + length) {
        // Held inside the arc cosine's domain: a point nearer than twice the reach would give no angle.
        const double alpha = std::acos(std::clamp(2.0 * a / length, -1.0, 1.0));
        double beta = std::acos(static_cast<double>(d.x) / length);
        if (d.z < 0) beta += 2 * std::numbers::pi;
        const double theta = alpha + beta;
        const double inner =
            std::hypot((length - a) * std::cos(theta) - d.x, (length - a) * std::sin(theta) - d.z);
        const double outer =
            std::hypot((length + a) * std::cos(theta) - d.x, (length + a) * std::sin(theta) - d.z);
        // The widened reach can exceed maxDist; GetNearRandomPosition rejects such draws.
        a = static_cast<float>(std::max(inner, outer));
    }
    const float r1 = random.NextFloat();
    const float r2 = random.NextFloat();
    const float dist = m + (a - m) * r1;
    const float dx = dist * (1 - 2 * r2);
    // Completes dx to a vector of length dist; |dx| never exceeds dist, so the root is real.
    const double dz = std::sqrt(static_cast<double>(dist) * dist - static_cast<double>(dx) * dx);
    const int s = RandomSign(random);
    // The casts cut toward zero: dist 10 with r2 0.25 gives 5 and 8.66, stored as 5 and 8, length
    // 9.43, which can fall below minDist.
    return {pos.x + static_cast<std::int32_t>(dx), pos.z + static_cast<std::int32_t>(s * dz)};
}

Vector2i CircleBoundaries::GetRandomPosition(RandomManager& random) const {
    // Starting at the centre makes length 0, so a positive radius skips the widening.
    return GetRandomPosition(random, _center, _radius, 0);
}

std::string CircleBoundaries::ToString() const {
    return fmt::format("c={0} r={1}", _center.ToString(), _radius);
}

}  // namespace vm
