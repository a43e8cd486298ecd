/*
 * Compares, mirrors and measures float vectors, and finds where a segment meets an axis-aligned
 * plane. The three plane functions share one helper and differ only in the axis index they pass.
 */
#include "physics/geometry/Vector3Extension.h"

#include <cmath>

namespace vm::Vector3Extension {

namespace {

// A segment whose ends differ less than this (squared) along the axis counts as parallel to the plane.
constexpr float kParallel = 1e-7f;

std::optional<glm::vec3> Intermediate(const glm::vec3& a, const glm::vec3& b, int axis, float value) {
    const glm::vec3 d = b - a;
    // Guards the division below. Ends less than about 0.0003 apart on this axis give no point,
    // even when the segment lies in the plane.
    if (d[axis] * d[axis] < kParallel) return std::nullopt;
    const float t = (value - a[axis]) / d[axis];
    // Both ends count as reached. From x = 2 to x = 6, the plane x = 3 gives t = 0.25, while x = 7
    // gives 1.25 and no point.
    if (t < 0.0f || t > 1.0f) return std::nullopt;
    return glm::vec3(a.x + d.x * t, a.y + d.y * t, a.z + d.z * t);
}

}  // namespace

bool EqualToByPrecision(const glm::vec3& a, const glm::vec3& b, float precision) {
    return std::fabs(a.x - b.x) < precision && std::fabs(a.y - b.y) < precision &&
           std::fabs(a.z - b.z) < precision;
}

bool EqualTo(const glm::vec3& a, const glm::vec3& b) {
    return EqualToByPrecision(a, b, 0.1f);
}

glm::vec3 InvertXCoord(const glm::vec3& a) {
    return {-a.x, a.y, a.z};
}

float SquareDistanceTo(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = b - a;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

std::optional<glm::vec3> GetIntermediateWithXValue(const glm::vec3& a, const glm::vec3& b, float x) {
    return Intermediate(a, b, 0, x);
}

std::optional<glm::vec3> GetIntermediateWithYValue(const glm::vec3& a, const glm::vec3& b, float y) {
    return Intermediate(a, b, 1, y);
}

std::optional<glm::vec3> GetIntermediateWithZValue(const glm::vec3& a, const glm::vec3& b, float z) {
    return Intermediate(a, b, 2, z);
}

}  // namespace vm::Vector3Extension
