#pragma once

#include "core/math/MathHelper.h"
#include "core/math/Wrap.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace vm {

struct Vector2i;

/// An integer block position or offset: x east, y up, z north. A plain value; arithmetic wraps.
/// Its equality and hash are part of every stored and shared map keyed by position.
struct Vector3i {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;

    constexpr Vector3i() = default;
    constexpr Vector3i(std::int32_t x_, std::int32_t y_, std::int32_t z_) : x(x_), y(y_), z(z_) {}
    /// A position on the ground plane: (x, 0, z).
    constexpr Vector3i(std::int32_t x_, std::int32_t z_) : x(x_), y(0), z(z_) {}
    /// Each component rounded to the nearest int, exact halves to the even neighbour.
    Vector3i(float x_, float y_, float z_)
        : x(MathHelper::RoundToInt(x_)), y(MathHelper::RoundToInt(y_)), z(MathHelper::RoundToInt(z_)) {}

    static const Vector3i Zero, One, Forward, Back, Up, Down, Left, Right;
    static const Vector3i ForwardLeft, ForwardRight, BackLeft, BackRight;
    /// The marker for no position.
    static const Vector3i Undefined;
    /// The eight horizontal neighbours clockwise from above, starting at +z.
    static const std::array<Vector3i, 8> Directions8xz;
    /// The same ring scaled to about radius 10 (diagonals by 7).
    static const std::array<Vector3i, 8> Directions8xzCircle10;
    /// The face neighbours +x, -x, +z, -z, +y, -y: light propagation visits them in this order.
    static const std::array<Vector3i, 6> Directions6;
    static const std::array<Vector3i, 4> Directions4;

    constexpr bool operator==(const Vector3i&) const = default;
    constexpr bool Equals(const Vector3i& other) const { return *this == other; }

    /// ((x * 397) ^ y) * 397 ^ z, wrapping.
    constexpr std::int32_t GetHashCode() const { return wrap::Mul(wrap::Mul(x, 397) ^ y, 397) ^ z; }
    /// "[x,y,z]".
    std::string ToString() const;

    constexpr Vector3i operator+(const Vector3i& b) const {
        return {wrap::Add(x, b.x), wrap::Add(y, b.y), wrap::Add(z, b.z)};
    }
    constexpr Vector3i operator-(const Vector3i& b) const {
        return {wrap::Sub(x, b.x), wrap::Sub(y, b.y), wrap::Sub(z, b.z)};
    }
    constexpr Vector3i operator-() const { return {wrap::Neg(x), wrap::Neg(y), wrap::Neg(z)}; }
    constexpr Vector3i operator*(std::int32_t n) const {
        return {wrap::Mul(x, n), wrap::Mul(y, n), wrap::Mul(z, n)};
    }
    /// Each product rounded halves to even.
    Vector3i operator*(float f) const;
    /// Multiplies by the single-precision reciprocal of f, then rounds halves to even.
    Vector3i operator/(float f) const;
    /// Moves x and z by a column offset; y unchanged.
    Vector3i operator+(const Vector2i& b) const;
    Vector3i operator-(const Vector2i& b) const;
    Vector3i& operator+=(const Vector3i& b) { return *this = *this + b; }
    Vector3i& operator-=(const Vector3i& b) { return *this = *this - b; }

    /// (dx² + dy²) + dz², each in float.
    static float SqrDistance(const Vector3i& a, const Vector3i& b);
    static float Distance(const Vector3i& a, const Vector3i& b);
    static std::int32_t TaxicabDistance(const Vector3i& a, const Vector3i& b);
    float magnitude() const;
    constexpr std::int32_t sqrMagnitude() const {
        return wrap::Add(wrap::Add(wrap::Mul(x, x), wrap::Mul(y, y)), wrap::Mul(z, z));
    }
};

inline constexpr Vector3i Vector3i::Zero{0, 0, 0};
inline constexpr Vector3i Vector3i::One{1, 1, 1};
inline constexpr Vector3i Vector3i::Forward{0, 0, 1};
inline constexpr Vector3i Vector3i::Back{0, 0, -1};
inline constexpr Vector3i Vector3i::Up{0, 1, 0};
inline constexpr Vector3i Vector3i::Down{0, -1, 0};
inline constexpr Vector3i Vector3i::Left{-1, 0, 0};
inline constexpr Vector3i Vector3i::Right{1, 0, 0};
inline constexpr Vector3i Vector3i::ForwardLeft{-1, 0, 1};
inline constexpr Vector3i Vector3i::ForwardRight{1, 0, 1};
inline constexpr Vector3i Vector3i::BackLeft{-1, 0, -1};
inline constexpr Vector3i Vector3i::BackRight{1, 0, -1};
inline constexpr Vector3i Vector3i::Undefined{2147483647, 2147483647, 2147483647};
inline constexpr std::array<Vector3i, 8> Vector3i::Directions8xz{Forward, ForwardRight, Right, BackRight,
                                                                 Back,    BackLeft,     Left,  ForwardLeft};
inline constexpr std::array<Vector3i, 8> Vector3i::Directions8xzCircle10{
    Forward * 10, ForwardRight * 7, Right * 10, BackRight * 7,
    Back * 10,    BackLeft * 7,     Left * 10,  ForwardLeft * 7};
inline constexpr std::array<Vector3i, 6> Vector3i::Directions6{Right, Left, Forward, Back, Up, Down};
inline constexpr std::array<Vector3i, 4> Vector3i::Directions4{Right, Left, Forward, Back};

}  // namespace vm

template <>
struct std::hash<vm::Vector3i> {
    std::size_t operator()(const vm::Vector3i& v) const noexcept {
        return static_cast<std::size_t>(static_cast<std::uint32_t>(v.GetHashCode()));
    }
};
