#pragma once

#include "engine/render/Bounds.h"

#include <glm/glm.hpp>

#include <array>

namespace engine {

/// The six planes of a camera's view volume, taken from its view-projection matrix (depth -1..1).
/// A plane keeps what lies on its positive side.
class Frustum {
  public:
    explicit Frustum(const glm::mat4& viewProjection) {
        glm::mat4 m = glm::transpose(viewProjection);
        _planes = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
        for (auto& p : _planes) p /= glm::length(glm::vec3(p));
    }

    /// False only when the box lies wholly outside one plane; a box across a corner may pass.
    bool Intersects(const Bounds& box) const {
        if (box.Empty()) return false;
        glm::vec3 c = box.Centre();
        glm::vec3 e = box.Extents();
        for (const auto& p : _planes) {
            glm::vec3 n(p);
            float reach = glm::dot(glm::abs(n), e);
            if (glm::dot(n, c) + p.w + reach < 0) return false;
        }
        return true;
    }

  private:
    std::array<glm::vec4, 6> _planes;
};

}  // namespace engine
