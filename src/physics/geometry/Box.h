#pragma once

#include <glm/vec3.hpp>

namespace vm {

/// An axis-aligned box in world units, by its corners. Boxes that only touch do not overlap: a body
/// resting on a floor is flush with it, not inside it. A plain value; any thread.
struct Box {
    glm::vec3 Min{0.0f};
    glm::vec3 Max{0.0f};

    static Box Around(const glm::vec3& centre, const glm::vec3& size) {
        return {centre - size * 0.5f, centre + size * 0.5f};
    }
    glm::vec3 Centre() const { return (Min + Max) * 0.5f; }
    glm::vec3 Size() const { return Max - Min; }
    Box Moved(const glm::vec3& by) const { return {Min + by, Max + by}; }
    /// Grown by `by` toward the sign of each component, so it covers a whole move.
    Box Swept(const glm::vec3& by) const;
    bool Overlaps(const Box& other) const {
        return Min.x < other.Max.x && other.Min.x < Max.x && Min.y < other.Max.y && other.Min.y < Max.y &&
               Min.z < other.Max.z && other.Min.z < Max.z;
    }
};

inline Box Box::Swept(const glm::vec3& by) const {
    Box result = *this;
    for (int a = 0; a < 3; ++a) {
        if (by[a] < 0) result.Min[a] += by[a];
        if (by[a] > 0) result.Max[a] += by[a];
    }
    return result;
}

}  // namespace vm
