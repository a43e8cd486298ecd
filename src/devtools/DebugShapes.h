#pragma once

#include "engine/render/Color.h"

#include <glm/glm.hpp>

namespace engine {
class SceneObject;
}

namespace vm::devtools {

/// Colours of the developer tools' outlines.
namespace DebugColors {
inline constexpr engine::Color32 Blue{40, 90, 255, 255};
inline constexpr engine::Color32 Red{230, 30, 30, 255};
inline constexpr engine::Color32 Yellow{250, 220, 20, 255};
}  // namespace DebugColors

/// The twelve edges of the unit cube centred on `center` (world position), as a child object named
/// "WireCube" of `parent` that goes after `seconds`. Drawn when the stage has an engine; headless it
/// is the object alone, so tools can be checked without a window.
engine::SceneObject& DrawWireCube(engine::SceneObject& parent, glm::vec3 center, engine::Color32 color,
                                  float seconds);

}  // namespace vm::devtools
