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

/// One straight piece of a line drawing.
struct LineSegment {
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};
    Color32 color;
};

/// Fills `mesh` with each segment as crossed ribbons of `width`, in its own colour: many separate
/// lines in one draw. Draw it as `BuildLineMesh`'s.
void BuildSegmentsMesh(Mesh& mesh, std::span<const LineSegment> segments, float width);

/// The twelve edges of a box as crossed ribbons: a selection or debug outline.
void BuildBoxOutlineMesh(Mesh& mesh, glm::vec3 min, glm::vec3 max, float width, Color32 color);

}  // namespace engine
