#pragma once

#include "core/math/Wrap.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace vm {

/// An integer position in the horizontal plane (x east, z north): column origins, map and biome
/// cells. The key of the world's chunk dictionary. A plain value; arithmetic wraps.
struct Vector2i {
    std::int32_t x = 0;
    std::int32_t z = 0;

    constexpr Vector2i() = default;
    constexpr Vector2i(std::int32_t x_, std::int32_t z_) : x(x_), z(z_) {}
    /// Each component truncated toward zero (unlike Vector3i, which rounds).
    Vector2i(float x_, float z_);

    static const Vector2i Zero, One, Forward, Back, Left, Right, Undefined;
    /// Forward, Back, Right, Left: not the order of Vector3i::Directions4.
    static const std::array<Vector2i, 4> Directions;

    constexpr bool operator==(const Vector2i&) const = default;
    constexpr bool Equals(const Vector2i& other) const { return *this == other; }
    /// x ^ (z << 2), wrapping.
    constexpr std::int32_t GetHashCode() const {
        return x ^ static_cast<std::int32_t>(static_cast<std::uint32_t>(z) << 2);
    }
    /// "[x,z]".
    std::string ToString() const;

    constexpr Vector2i operator+(const Vector2i& b) const { return {wrap::Add(x, b.x), wrap::Add(z, b.z)}; }
    constexpr Vector2i operator-(const Vector2i& b) const { return {wrap::Sub(x, b.x), wrap::Sub(z, b.z)}; }
    constexpr Vector2i operator-() const { return {wrap::Neg(x), wrap::Neg(z)}; }
    constexpr Vector2i operator*(std::int32_t n) const { return {wrap::Mul(x, n), wrap::Mul(z, n)}; }
    /// Both components greater.
    constexpr bool operator>(const Vector2i& b) const { return x > b.x && z > b.z; }
    /// Both components not greater.
    constexpr bool operator<=(const Vector2i& b) const { return x <= b.x && z <= b.z; }

    float magnitude() const;
    constexpr std::int32_t sqrMagnitude() const { return wrap::Add(wrap::Mul(x, x), wrap::Mul(z, z)); }
};

inline constexpr Vector2i Vector2i::Zero{0, 0};
inline constexpr Vector2i Vector2i::One{1, 1};
inline constexpr Vector2i Vector2i::Forward{0, 1};
inline constexpr Vector2i Vector2i::Back{0, -1};
inline constexpr Vector2i Vector2i::Left{-1, 0};
inline constexpr Vector2i Vector2i::Right{1, 0};
inline constexpr Vector2i Vector2i::Undefined{2147483647, 2147483647};
inline constexpr std::array<Vector2i, 4> Vector2i::Directions{Forward, Back, Right, Left};

}  // namespace vm

template <>
struct std::hash<vm::Vector2i> {
    std::size_t operator()(const vm::Vector2i& v) const noexcept {
        return static_cast<std::size_t>(static_cast<std::uint32_t>(v.GetHashCode()));
    }
};
