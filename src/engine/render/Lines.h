#pragma once

#include "engine/render/Color.h"

#include <glm/glm.hpp>

#include <optional>
#include <span>

namespace engine {

class Mesh;

/// Fills `mesh` with a ribbon of `width` through `points` (a polyline, as a lightning bolt or a debug
/// ray is drawn), coloured `color`. With a `viewer` position the ribbon turns its face to it; without,
/// each segment is two crossed quads that read from any side. Draw it with the "Line" shader and
/// culling off.
void BuildLineMesh(Mesh& mesh, std::span<const glm::vec3> points, float width, Color32 color,
                   std::optional<glm::vec3> viewer = std::nullopt);

/// The twelve edges of a box as crossed ribbons: a selection or debug outline.
void BuildBoxOutlineMesh(Mesh& mesh, glm::vec3 min, glm::vec3 max, float width, Color32 color);

}  // namespace engine
