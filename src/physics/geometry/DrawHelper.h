#pragma once

#include "core/math/Direction.h"
#include "core/math/Vector3i.h"
#include "engine/render/Color.h"
#include "physics/geometry/Box.h"

#include <vector>

#include <glm/vec3.hpp>

namespace vm {

/// One outline edge waiting to be drawn: its ends in world units, its colour and how long it stays
/// (0: the frame it was drawn in only).
struct DebugLine {
    glm::vec3 From{0.0f};
    glm::vec3 To{0.0f};
    engine::Color Color{1.0f};
    float Seconds = 0;
};

/// Outlines of axis-aligned boxes for watching collisions and positions while developing. The
/// outlines are queued only while the developer switch is on (the `--debug-boxes` option); off, a
/// call costs one flag read. Whatever draws the world takes the queue once a frame. Any thread.
class DrawHelper {
  public:
    /// At most this many edges wait; more are dropped until the queue is taken.
    static constexpr std::size_t MaxQueued = 1 << 16;

    static void SetEnabled(bool on);
    static bool Enabled();

    /// The box outlined; `seconds` 0 lasts one frame.
    static void DrawBox(const Box& box, engine::Color32 color, int seconds);
    /// A block cell's box: its minimum corner at the cell, or centred on it with `offset`.
    static void DrawBox(const Vector3i& pos, engine::Color32 color, bool offset, float sizex, float sizey,
                        float sizez, int seconds);
    /// With `offset`, `pos` is the box centre; otherwise its minimum corner.
    static void DrawBox(const glm::vec3& pos, engine::Color32 color, bool offset, float sizex, float sizey,
                        float sizez, int seconds);

    /// A stroke from `from` to `to`, lasting `seconds`.
    static void DrawLine(const glm::vec3& from, const glm::vec3& to, engine::Color32 color, float seconds);

    /// The edges queued since the last call, oldest first; the queue is left empty.
    static std::vector<DebugLine> TakeLines();
};

/// Debug outlines of shapes other than boxes, on the same queue and under the same switch.
namespace StageUtils {
/// A cylinder of radius `r` around start-end with `sects` sides, for one frame; only its axis when
/// `sects` is below 1.
void DrawCylinder(const glm::vec3& start, const glm::vec3& end, float r, int sects, engine::Color32 color);
/// Marks the top face of the cell at `pos` with its outline and a hatch, for 2 seconds; `rev` mirrors
/// it. Nothing for any direction but Up; `value` is not drawn.
void DrawLitTile(const glm::vec3& pos, Direction dir, engine::Color32 color, int value, bool rev);
}  // namespace StageUtils

/// Colours of the motion code's outlines.
namespace DebugBoxColors {
inline constexpr engine::Color32 Yellow{255, 235, 4, 255};
inline constexpr engine::Color32 Green{0, 255, 0, 255};
inline constexpr engine::Color32 Blue{0, 0, 255, 255};
inline constexpr engine::Color32 Red{255, 0, 0, 255};
inline constexpr engine::Color32 Cyan{0, 255, 255, 255};
inline constexpr engine::Color32 White{255, 255, 255, 255};
/// All four channels halved, alpha included: the second face of an axis.
constexpr engine::Color32 Halved(engine::Color32 c) {
    return {std::uint8_t(c.r / 2), std::uint8_t(c.g / 2), std::uint8_t(c.b / 2), std::uint8_t(c.a / 2)};
}
}  // namespace DebugBoxColors

}  // namespace vm
