#pragma once

#include <glm/glm.hpp>

#include <algorithm>
#include <limits>

namespace engine {

/// An axis-aligned box for culling, in whatever space its owner says. An empty box contains nothing.
struct Bounds {
    glm::vec3 min{std::numeric_limits<float>::max()};
    glm::vec3 max{std::numeric_limits<float>::lowest()};

    bool Empty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
    glm::vec3 Centre() const { return (min + max) * 0.5f; }
    glm::vec3 Extents() const { return (max - min) * 0.5f; }
    void Encapsulate(glm::vec3 p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    static Bounds FromCentreExtents(glm::vec3 centre, glm::vec3 extents) {
        return {centre - extents, centre + extents};
    }

    /// The box round this one after `matrix` (an affine transform) has moved it.
    Bounds Transformed(const glm::mat4& matrix) const {
        if (Empty()) return *this;
        glm::vec3 centre = glm::vec3(matrix * glm::vec4(Centre(), 1));
        glm::vec3 e = Extents();
        glm::mat3 m(matrix);
        glm::vec3 extents = glm::abs(m[0]) * e.x + glm::abs(m[1]) * e.y + glm::abs(m[2]) * e.z;
        return FromCentreExtents(centre, extents);
    }
};

}  // namespace engine
