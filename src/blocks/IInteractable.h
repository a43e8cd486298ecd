#pragma once

#include "core/math/Vector3i.h"

#include <glm/vec3.hpp>

namespace vm {

struct BlockUseContext;

/// Something a player can tap. `context` names who tapped, what they hold and the services that answer;
/// `normal` is the tapped face's outward normal, one axis-aligned unit vector. True when the tap was
/// consumed and nothing is to be placed. Main thread.
class IInteractable {
  public:
    virtual ~IInteractable() = default;
    virtual bool Use(const BlockUseContext& context, const Vector3i& blockWorldPos,
                     const glm::vec3& normal) const = 0;
};

}  // namespace vm
