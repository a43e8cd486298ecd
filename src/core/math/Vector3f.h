#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace vm {

/// A float triple for stored and sent records, so that they do not depend on the renderer's vector
/// type. A plain value.
struct Vector3f {
    float x = 0;
    float y = 0;
    float z = 0;

    constexpr Vector3f() = default;
    constexpr Vector3f(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    static const Vector3f zero;

    /// Exact per component, with NaN equal to NaN, so a record read back equals the one written.
    bool operator==(const Vector3f& other) const;
    bool Equals(const Vector3f& other) const { return *this == other; }
    /// bits(x) ^ (bits(y) << 2) ^ (bits(z) >> 2), arithmetic shift.
    std::int32_t GetHashCode() const;
    /// "(x, y, z)" with one decimal place each.
    std::string ToString() const;
};

inline constexpr Vector3f Vector3f::zero{0, 0, 0};

/// Whether each component is a number: neither NaN nor infinite (what a peer sends is checked so).
inline bool IsFinite(const Vector3f& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace vm

template <>
struct std::hash<vm::Vector3f> {
    std::size_t operator()(const vm::Vector3f& v) const noexcept {
        return static_cast<std::size_t>(static_cast<std::uint32_t>(v.GetHashCode()));
    }
};
