/*
 * Draws random positions at a distance range from a point for two shapes, a rectangle and a
 * circle, next to the rectangle type's interpolation and text helpers. GetNearRandomPosition runs
 * the retry loop: the shape's own GetRandomPosition proposes a position, the loop measures its
 * offset, and Check decides membership. A single proposal can lie outside the shape or the
 * distance range, so a caller that needs both guarantees has to go through the loop. The
 * constructors set the centre around which the overloads without a point draw.
 */
#include "physics/bounds/Boundaries.h"

#include "core/RandomManager.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vm {

namespace {

float Lerp(float a, float b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

float InverseLerp(float a, float b, float v) {
    // Equal ends would divide by zero, so a range without length gives 0.
    return a == b ? 0.0f : std::clamp((v - a) / (b - a), 0.0f, 1.0f);
}

}  // namespace

Vector2i Recti::NormalizedToPoint(const Recti& rect, Vector2i t) {
    return {Lerp(static_cast<float>(rect.m_XMin), static_cast<float>(rect.xMax()), static_cast<float>(t.x)),
            Lerp(static_cast<float>(rect.m_ZMin), static_cast<float>(rect.zMax()), static_cast<float>(t.z))};
}

Vector2i Recti::PointToNormalized(const Recti& rect, Vector2i p) {
    return {InverseLerp(static_cast<float>(rect.m_XMin), static_cast<float>(rect.xMax()),
                        static_cast<float>(p.x)),
            InverseLerp(static_cast<float>(rect.m_ZMin), static_cast<float>(rect.zMax()),
                        static_cast<float>(p.z))};
}

std::string Recti::ToString() const {
    return fmt::format("(x:{}, z:{}, width:{}, height:{})", m_XMin, m_ZMin, m_Width, m_Height);
}

std::string Recti::ToString(const std::string& format) const {
    // The pattern is put together at run time, hence fmt::runtime below: the format "04" becomes
    // "{:04}" and prints 7 as 0007. An invalid format makes fmt throw.
    const std::string spec = "{:" + format + "}";
    auto number = [&](std::int32_t v) { return fmt::format(fmt::runtime(spec), v); };
    return fmt::format("(x:{}, z:{}, width:{}, height:{})", number(m_XMin), number(m_ZMin), number(m_Width),
                       number(m_Height));
}

int BoundariesBase::RandomSign(RandomManager& random) {
    return random.Next(2) == 0 ? -1 : 1;
}

Vector2i BoundariesBase::GetNearRandomPosition(Vector2i pos, float maxDist, float minDist,
                                               RandomManager& random) const {
    // Declared outside the loop so that the failure message can show the last offset tried.
    Vector2i shift(0, 0);
    for (int counter = 0; counter <= 100; ++counter) {
        shift = GetRandomPosition(pos, maxDist, minDist, random) - pos;
        const float distance = shift.magnitude();
        // The proposal has to be measured again: a rectangle draws each axis by itself, so with
        // maxDist 10 an offset of (8, 8) is about 11.3 long and is dropped. A dropped draw counts
        // towards the limit.
        if (distance < minDist || distance > maxDist) continue;
        if (Check(pos + shift)) return pos + shift;
    }
    throw BoundariesException(fmt::format("counter > 100\n{} minDist={} maxDist={} pos={} shift={}",
                                          ToString(), minDist, maxDist, pos.ToString(), shift.ToString()));
}

RectBoundaries::RectBoundaries(const Recti& rect) : _rect(rect) {
    SetCenter(rect.center());
}

bool RectBoundaries::Check(Vector2i pos) const {
    return _rect.Contains(pos);
}

Vector2i RectBoundaries::GetRandomPosition(Vector2i center, float maxDist, float minDist,
                                           RandomManager& random) const {
    // Fractions are cut off and each limit is capped at half the side. For a 20 by 10 rectangle
    // and distances 2 to 8, x draws from 2 up to 8 and z from 2 up to 5.
    const int max = static_cast<int>(maxDist), min = static_cast<int>(minDist);
    const int halfX = _rect.m_Width / 2, halfZ = _rect.m_Height / 2;
    const int lx = std::min(min, halfX), hx = std::min(max, halfX);
    const int lz = std::min(min, halfZ), hz = std::min(max, halfZ);
    // Each draw has its own statement, which fixes the order in which the shared source is
    // consumed; arguments within one call could be evaluated in either order.
    const int dx = random.Next(lx, hx);
    const int sx = RandomSign(random);
    const int dz = random.Next(lz, hz);
    const int sz = RandomSign(random);
    return center + Vector2i(sx * dx, sz * dz);
}

Vector2i RectBoundaries::GetRandomPosition(RandomManager& random) const {
    // The longer side serves as a maximum that the cap at half a side then reduces on both axes.
    return GetRandomPosition(Center(), static_cast<float>(std::max(_rect.m_Width, _rect.m_Height)), 0,
                             random);
}

CircleBoundaries::CircleBoundaries(Vector2i center, float radius) : _radius(radius) {
    SetCenter(center);
}

bool CircleBoundaries::Check(Vector2i pos) const {
    // The sentinel is refused before any distance is measured, so it is no member even of a circle
    // that would cover its coordinates.
    if (pos == Vector2i::Undefined) return false;
    return (pos - Center()).magnitude() <= _radius;
}

Vector2i CircleBoundaries::GetRandomPosition(Vector2i pos, float maxDist, float minDist,
                                             RandomManager& random) const {
    float a = std::max(maxDist, 0.0f);
    // Held between 0 and the unwidened maximum, so minDist 8 with maxDist 5 draws at exactly 5.
    // The widening below leaves this lower limit as it is.
    const float m = std::max(std::min(minDist, a), 0.0f);
    const Vector2i d = pos - Center();
    const float length = d.magnitude();
    // With a radius of 0 or more, a point at the centre fails this test, so the divisions by the
    // length below do not meet zero.
    if (length >= a && _radius < a + length) {
        // The disc around pos reaches past the circle: widen the draw to the farthest point of the
        // circle that lies on the disc's edge.
        const double dl = length;
        const double alpha = std::acos(2.0 * a / dl);
        double beta = std::acos(d.x / dl);
        if (d.z < 0) beta += 2.0 * std::numbers::pi;
        const double theta = alpha + beta;
        const double inner = std::hypot((dl - a) * std::cos(theta) - d.x, (dl - a) * std::sin(theta) - d.z);
        const double outer = std::hypot((dl + a) * std::cos(theta) - d.x, (dl + a) * std::sin(theta) - d.z);
        // Nearer than twice the distance the angle has no value; the distance is then kept.
        if (std::isfinite(inner) && std::isfinite(outer)) a = static_cast<float>(std::max(inner, outer));
    }
    const float r1 = random.NextFloat();
    const float r2 = random.NextFloat();
    const float dist = m + (a - m) * r1;
    const float dx = dist * (1 - 2 * r2);
    // Completes the offset to length dist: dist 5 and r2 0.2 give dx 3 and dz 4. The squares are
    // taken in double, where products of two floats are exact, so rounding cannot push the
    // difference below zero.
    const double dz = std::sqrt(static_cast<double>(dist) * dist - static_cast<double>(dx) * dx);
    const int s = RandomSign(random);
    return {static_cast<std::int32_t>(pos.x + dx), static_cast<std::int32_t>(pos.z + s * dz)};
}

Vector2i CircleBoundaries::GetRandomPosition(RandomManager& random) const {
    return GetRandomPosition(Center(), _radius, 0, random);
}

std::string CircleBoundaries::ToString() const {
    return fmt::format("c={} r={}", Center().ToString(), _radius);
}

}  // namespace vm
