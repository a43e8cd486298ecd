/*
 * Implements the tests, conversions and hash of an integer rectangle on the x and z axes, with
 * m_Height running along z. Sizes may be negative, and allowInverse chooses whether such a
 * rectangle counts as reaching backward from its minimum or as empty in Contains.
 */
#include "core/math/Recti.h"

#include <fmt/format.h>
#include <algorithm>

namespace vm {

namespace {

/// Whether `p` lies in the span from `min` over `size` columns; a negative size reaches downward.
bool InSpan(std::int32_t p, std::int32_t min, std::int32_t size, bool allowInverse) {
    // The start stays included and the far end excluded: min 10 with size -3 covers 8, 9 and 10,
    // as size 3 covers 10, 11 and 12.
    if (allowInverse && size < 0) return p > min + size && p <= min;
    return p >= min && p < min + size;
}

float Clamp01(float t) {
    return std::clamp(t, 0.0f, 1.0f);
}

float InverseLerp(float a, float b, float v) {
    // A span of zero length gives 0 instead of dividing by zero.
    return a == b ? 0.0f : Clamp01((v - a) / (b - a));
}

}  // namespace

bool Recti::Contains(const Vector3i& p, bool allowInverse) const {
    return InSpan(p.x, m_XMin, m_Width, allowInverse) && InSpan(p.z, m_ZMin, m_Height, allowInverse);
}

Recti Recti::OrderMinMax(Recti rect) {
    // The minimum must move before the size changes sign: 10 with width -3 becomes 7 with width 3.
    if (rect.m_XMin + rect.m_Width < rect.m_XMin) rect.m_XMin += rect.m_Width, rect.m_Width = -rect.m_Width;
    if (rect.m_ZMin + rect.m_Height < rect.m_ZMin)
        rect.m_ZMin += rect.m_Height, rect.m_Height = -rect.m_Height;
    return rect;
}

bool Recti::Overlaps(const Recti& other, bool allowInverse) const {
    if (!allowInverse) return Overlaps(other);
    // OrderMinMax works on copies, so neither rectangle changes.
    return OrderMinMax(*this).Overlaps(OrderMinMax(other));
}

Vector2i Recti::NormalizedToPoint(const Recti& rect, Vector2i t) {
    const auto lerp = [](float a, float b, float f) { return a + (b - a) * Clamp01(f); };
    // t holds integers, so after clamping each axis yields one of its two edges: 0 or less the
    // minimum, 1 or more the maximum.
    return Vector2i(
        lerp(static_cast<float>(rect.m_XMin), static_cast<float>(rect.xMax()), static_cast<float>(t.x)),
        lerp(static_cast<float>(rect.m_ZMin), static_cast<float>(rect.zMax()), static_cast<float>(t.z)));
}

Vector2i Recti::PointToNormalized(const Recti& rect, Vector2i p) {
    return Vector2i(InverseLerp(static_cast<float>(rect.m_XMin), static_cast<float>(rect.xMax()),
                                static_cast<float>(p.x)),
                    InverseLerp(static_cast<float>(rect.m_ZMin), static_cast<float>(rect.zMax()),
                                static_cast<float>(p.z)));
}

std::int32_t Recti::GetHashCode() const {
    const auto shl = [](std::int32_t v, int n) {
        // Shifting as unsigned drops the high bits without signed overflow.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) << n);
    };
    // For x 1, z 8, width 4 and height 6 this is 1 ^ 16 ^ 2 ^ 3 = 16.
    return m_XMin ^ shl(m_Width, 2) ^ (m_ZMin >> 2) ^ (m_Height >> 1);
}

std::string Recti::ToString() const {
    return fmt::format("(x:{0}, z:{1}, width:{2}, height:{3})", m_XMin, m_ZMin, m_Width, m_Height);
}

}  // namespace vm
