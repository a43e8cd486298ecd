#pragma once

#include "core/math/Vector2i.h"
#include "core/math/Vector3i.h"

#include <cstdint>
#include <string>

namespace vm {

/// A rectangle of world columns by its minimum corner and its size, which may be negative; only
/// the operations that say so treat a negative size as a rectangle reaching the other way. Columns
/// from the minimum up to (not including) the minimum plus the size are inside. A plain value.
struct Recti {
    std::int32_t m_XMin = 0;
    std::int32_t m_ZMin = 0;
    std::int32_t m_Width = 0;
    std::int32_t m_Height = 0;

    constexpr Recti() = default;
    constexpr Recti(std::int32_t x, std::int32_t z, std::int32_t width, std::int32_t height)
        : m_XMin(x), m_ZMin(z), m_Width(width), m_Height(height) {}
    constexpr Recti(Vector2i position, Vector2i size) : Recti(position.x, position.z, size.x, size.z) {}

    static constexpr Recti MinMaxRect(std::int32_t xmin, std::int32_t zmin, std::int32_t xmax,
                                      std::int32_t zmax) {
        return {xmin, zmin, xmax - xmin, zmax - zmin};
    }

    constexpr std::int32_t x() const { return m_XMin; }
    constexpr std::int32_t z() const { return m_ZMin; }
    constexpr std::int32_t width() const { return m_Width; }
    constexpr std::int32_t height() const { return m_Height; }
    constexpr Vector2i position() const { return {m_XMin, m_ZMin}; }
    constexpr Vector2i size() const { return {m_Width, m_Height}; }
    /// The middle column, halves of odd sizes cut toward zero.
    constexpr Vector2i center() const { return {m_XMin + m_Width / 2, m_ZMin + m_Height / 2}; }
    constexpr Vector2i min() const { return position(); }
    constexpr Vector2i max() const { return {xMax(), zMax()}; }
    constexpr std::int32_t xMin() const { return m_XMin; }
    constexpr std::int32_t zMin() const { return m_ZMin; }
    constexpr std::int32_t xMax() const { return m_XMin + m_Width; }
    constexpr std::int32_t zMax() const { return m_ZMin + m_Height; }

    void set_x(std::int32_t v) { m_XMin = v; }
    void set_z(std::int32_t v) { m_ZMin = v; }
    void set_width(std::int32_t v) { m_Width = v; }
    void set_height(std::int32_t v) { m_Height = v; }
    void set_position(Vector2i p) { m_XMin = p.x, m_ZMin = p.z; }
    void set_size(Vector2i s) { m_Width = s.x, m_Height = s.z; }
    /// Moves the rectangle so that `center` is its middle column.
    void set_center(Vector2i c) { m_XMin = c.x - m_Width / 2, m_ZMin = c.z - m_Height / 2; }
    /// Moves the minimum corner and keeps the far one.
    void set_min(Vector2i v) { set_xMin(v.x), set_zMin(v.z); }
    /// Moves the far corner and keeps the minimum.
    void set_max(Vector2i v) { set_xMax(v.x), set_zMax(v.z); }
    void set_xMin(std::int32_t v) { m_Width -= v - m_XMin, m_XMin = v; }
    void set_zMin(std::int32_t v) { m_Height -= v - m_ZMin, m_ZMin = v; }
    void set_xMax(std::int32_t v) { m_Width = v - m_XMin; }
    void set_zMax(std::int32_t v) { m_Height = v - m_ZMin; }
    void Set(std::int32_t x, std::int32_t z, std::int32_t width, std::int32_t height) {
        *this = Recti(x, z, width, height);
    }

    constexpr bool Contains(Vector2i p) const {
        return p.x >= m_XMin && p.x < m_XMin + m_Width && p.z >= m_ZMin && p.z < m_ZMin + m_Height;
    }
    /// The column of `p`; its height is not looked at.
    constexpr bool Contains(const Vector3i& p) const { return Contains(Vector2i(p.x, p.z)); }
    /// With `allowInverse`, an axis of negative size holds min + size < p <= min.
    bool Contains(const Vector3i& p, bool allowInverse) const;
    /// The rectangle with each negative size turned into a positive one over the same columns' span.
    static Recti OrderMinMax(Recti rect);
    /// Whether the two share a column; with `allowInverse` both are first put in order.
    constexpr bool Overlaps(const Recti& other) const {
        return other.xMax() > m_XMin && other.m_XMin < xMax() && other.zMax() > m_ZMin &&
               other.m_ZMin < zMax();
    }
    bool Overlaps(const Recti& other, bool allowInverse) const;
    /// The column at the factors `t` (each clamped to 0..1) along the two sides.
    static Vector2i NormalizedToPoint(const Recti& rect, Vector2i t);
    /// The factors along the two sides at which `p` lies, each clamped to 0..1.
    static Vector2i PointToNormalized(const Recti& rect, Vector2i p);

    constexpr bool operator==(const Recti&) const = default;
    std::int32_t GetHashCode() const;
    /// "(x:.., z:.., width:.., height:..)".
    std::string ToString() const;
};

}  // namespace vm
