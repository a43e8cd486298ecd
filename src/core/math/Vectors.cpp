/*
 * Holds the text forms, float scaling, distances and lengths of the vector types, and the equality
 * and hash of the float triple. The root-based lengths build on the squared ones, and integer sums
 * and differences wrap before they become float.
 */
#include "core/math/Chunk2i.h"
#include "core/math/Vector2i.h"
#include "core/math/Vector3f.h"
#include "core/math/Vector3i.h"

#include <fmt/core.h>

#include <bit>
#include <cmath>
#include <cstdlib>

namespace vm {

std::string Vector3i::ToString() const {
    return fmt::format("[{},{},{}]", x, y, z);
}

Vector3i Vector3i::operator*(float f) const {
    // Float arguments select the rounding constructor: (1,3,5) * 0.5 gives 0.5, 1.5 and 2.5, hence
    // (0,2,2).
    return Vector3i(static_cast<float>(x) * f, static_cast<float>(y) * f, static_cast<float>(z) * f);
}

Vector3i Vector3i::operator/(float f) const {
    float r = 1.0f / f;
    return Vector3i(static_cast<float>(x) * r, static_cast<float>(y) * r, static_cast<float>(z) * r);
}

Vector3i Vector3i::operator+(const Vector2i& b) const {
    return {wrap::Add(x, b.x), y, wrap::Add(z, b.z)};
}
Vector3i Vector3i::operator-(const Vector2i& b) const {
    return {wrap::Sub(x, b.x), y, wrap::Sub(z, b.z)};
}

float Vector3i::SqrDistance(const Vector3i& a, const Vector3i& b) {
    // Only the difference is taken in int. Squaring in float lets a gap of 50000 give about 2.5e9,
    // past the int range.
    float dx = static_cast<float>(wrap::Sub(a.x, b.x));
    float dy = static_cast<float>(wrap::Sub(a.y, b.y));
    float dz = static_cast<float>(wrap::Sub(a.z, b.z));
    return (dx * dx + dy * dy) + dz * dz;
}

float Vector3i::Distance(const Vector3i& a, const Vector3i& b) {
    return std::sqrt(SqrDistance(a, b));
}

std::int32_t Vector3i::TaxicabDistance(const Vector3i& a, const Vector3i& b) {
    auto absDiff = [](std::int32_t p, std::int32_t q) {
        std::int32_t d = wrap::Sub(p, q);
        // Wrapping negation leaves the lowest int as it is, so that one difference stays negative.
        return d < 0 ? wrap::Neg(d) : d;
    };
    return wrap::Add(wrap::Add(absDiff(a.x, b.x), absDiff(a.y, b.y)), absDiff(a.z, b.z));
}

float Vector3i::magnitude() const {
    // The squared sum is an int: a lone component of 46340 still fits, while 46341 wraps negative
    // and the root is NaN.
    return std::sqrt(static_cast<float>(sqrMagnitude()));
}

Vector2i::Vector2i(float x_, float z_) : x(MathHelper::Truncate(x_)), z(MathHelper::Truncate(z_)) {}

std::string Vector2i::ToString() const {
    return fmt::format("[{},{}]", x, z);
}

float Vector2i::magnitude() const {
    return std::sqrt(static_cast<float>(sqrMagnitude()));
}

std::string Chunk2i::ToString() const {
    // The qualifier is needed: inside this member a plain ToString would find the member itself,
    // which takes no argument.
    return fmt::format("[{},{},{}]", Pos.x, Pos.z, vm::ToString(Dimension));
}

bool Vector3f::operator==(const Vector3f& other) const {
    auto same = [](float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    return same(x, other.x) && same(y, other.y) && same(z, other.z);
}

std::int32_t Vector3f::GetHashCode() const {
    auto bits = [](float v) { return std::bit_cast<std::int32_t>(v); };
    // The left shift runs unsigned to drop the top bits, the right one signed to copy the sign.
    // (1,1,1) gives 0x3F800000 ^ 0xFE000000 ^ 0x0FE00000 = 0xCE600000.
    return bits(x) ^ static_cast<std::int32_t>(static_cast<std::uint32_t>(bits(y)) << 2) ^ (bits(z) >> 2);
}

std::string Vector3f::ToString() const {
    return fmt::format("({:.1f}, {:.1f}, {:.1f})", x, y, z);
}

}  // namespace vm
