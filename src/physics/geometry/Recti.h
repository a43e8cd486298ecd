#pragma once

#include "core/math/Vector2i.h"
#include "core/math/Vector3i.h"

#include <cstdint>
#include <string>

namespace vm {

/// An integer rectangle of world columns: a corner (`m_XMin`, `m_ZMin`) and a size that may be
/// negative. Only the operations taking `allowInverse`, and `OrderMinMax`, treat a negative size as
/// a rectangle reaching the other way.
struct Recti {
    std::int32_t m_XMin = 0;
    std::int32_t m_ZMin = 0;
    std::int32_t m_Width = 0;
    std::int32_t m_Height = 0;

    constexpr Recti() = default;
    constexpr Recti(std::int32_t x, std::int32_t z, std::int32_t width, std::int32_t height)
        : m_XMin(x), m_ZMin(z), m_Width(width), m_Height(height) {}
    constexpr Recti(Vector2i position, Vector2i size) : Recti(position.x, position.z, size.x, size.z) {}

    constexpr std::int32_t x() const { return m_XMin; }
    constexpr std::int32_t z() const { return m_ZMin; }
    constexpr void SetX(std::int32_t v) { m_XMin = v; }
    constexpr void SetZ(std::int32_t v) { m_ZMin = v; }
    constexpr Vector2i position() const { return {m_XMin, m_ZMin}; }
    constexpr void SetPosition(Vector2i v) { m_XMin = v.x, m_ZMin = v.z; }
    constexpr Vector2i center() const { return {m_XMin + m_Width / 2, m_ZMin + m_Height / 2}; }
    /// Moves the rectangle so that its centre lies at `c`.
    constexpr void SetCenter(Vector2i c) { m_XMin = c.x - m_Width / 2, m_ZMin = c.z - m_Height / 2; }
    constexpr Vector2i min() const { return {m_XMin, m_ZMin}; }
    /// Moves the near corner, keeping the far one.
    constexpr void SetMin(Vector2i v) { SetXMin(v.x), SetZMin(v.z); }
    constexpr Vector2i max() const { return {xMax(), zMax()}; }
    /// Moves the far corner, keeping the near one.
    constexpr void SetMax(Vector2i v) { SetXMax(v.x), SetZMax(v.z); }
    constexpr std::int32_t width() const { return m_Width; }
    constexpr std::int32_t height() const { return m_Height; }
    constexpr void SetWidth(std::int32_t v) { m_Width = v; }
    constexpr void SetHeight(std::int32_t v) { m_Height = v; }
    constexpr Vector2i size() const { return {m_Width, m_Height}; }
    constexpr void SetSize(Vector2i v) { m_Width = v.x, m_Height = v.z; }
    constexpr std::int32_t xMin() const { return m_XMin; }
    constexpr std::int32_t zMin() const { return m_ZMin; }
    constexpr void SetXMin(std::int32_t v) { m_Width -= v - m_XMin, m_XMin = v; }
    constexpr void SetZMin(std::int32_t v) { m_Height -= v - m_ZMin, m_ZMin = v; }
    constexpr std::int32_t xMax() const { return m_XMin + m_Width; }
    constexpr std::int32_t zMax() const { return m_ZMin + m_Height; }
    constexpr void SetXMax(std::int32_t v) { m_Width = v - m_XMin; }
    constexpr void SetZMax(std::int32_t v) { m_Height = v - m_ZMin; }

    constexpr void Set(std::int32_t x, std::int32_t z, std::int32_t width, std::int32_t height) {
        *this = Recti(x, z, width, height);
    }
    static constexpr Recti MinMaxRect(std::int32_t xmin, std::int32_t zmin, std::int32_t xmax,
                                      std::int32_t zmax) {
        return {xmin, zmin, xmax - xmin, zmax - zmin};
    }

    constexpr bool Contains(Vector2i p) const {
        return m_XMin <= p.x && p.x < xMax() && m_ZMin <= p.z && p.z < zMax();
    }
    /// The same test with p.x and p.z; p.y is ignored.
    constexpr bool Contains(const Vector3i& p) const { return Contains(Vector2i(p.x, p.z)); }
    /// With `allowInverse`, an axis of negative size holds min + size < p <= min.
    constexpr bool Contains(const Vector3i& p, bool allowInverse) const {
        if (!allowInverse) return Contains(p);
        auto axis = [](std::int32_t min, std::int32_t size, std::int32_t v) {
            return size < 0 ? (min + size < v && v <= min) : (min <= v && v < min + size);
        };
        return axis(m_XMin, m_Width, p.x) && axis(m_ZMin, m_Height, p.z);
    }
    /// Turns each axis of negative size around, so that the size is positive.
    static constexpr Recti OrderMinMax(Recti rect) {
        if (rect.m_XMin + rect.m_Width < rect.m_XMin)
            rect.m_XMin += rect.m_Width, rect.m_Width = -rect.m_Width;
        if (rect.m_ZMin + rect.m_Height < rect.m_ZMin)
            rect.m_ZMin += rect.m_Height, rect.m_Height = -rect.m_Height;
        return rect;
    }
    constexpr bool Overlaps(const Recti& other) const {
        return other.xMax() > m_XMin && other.m_XMin < xMax() && other.zMax() > m_ZMin &&
               other.m_ZMin < zMax();
    }
    constexpr bool Overlaps(const Recti& other, bool allowInverse) const {
        if (!allowInverse) return Overlaps(other);
        return OrderMinMax(*this).Overlaps(OrderMinMax(other));
    }
    /// The point at interpolation factors t (each clamped to [0, 1]) across the rectangle.
    static Vector2i NormalizedToPoint(const Recti& rect, Vector2i t);
    /// The interpolation factors (each clamped to [0, 1]) of p across the rectangle.
    static Vector2i PointToNormalized(const Recti& rect, Vector2i p);

    constexpr bool operator==(const Recti&) const = default;
    constexpr std::int32_t GetHashCode() const {
        return m_XMin ^ static_cast<std::int32_t>(static_cast<std::uint32_t>(m_Width) << 2) ^ (m_ZMin >> 2) ^
               (m_Height >> 1);
    }
    /// "(x:{0}, z:{1}, width:{2}, height:{3})".
    std::string ToString() const;
    /// The same, each number formatted with `format` (a pattern such as "04": zero-padded to four digits).
    std::string ToString(const std::string& format) const;
};

}  // namespace vm
