/*
 * Breaks boxes, cylinders and tile marks into straight coloured edges and holds them in one queue,
 * shared behind a mutex, until `TakeLines` empties it. The drawing calls test the switch first and
 * build their edges before taking the lock. A box enters the queue in one piece, while a cylinder
 * or tile goes in as several groups, so a nearly full queue can hold part of one.
 */
#include "physics/geometry/DrawHelper.h"

#include "core/helpers/Conversions.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <atomic>
#include <cmath>
#include <initializer_list>
#include <mutex>

namespace vm {

namespace {

std::atomic<bool> enabled{false};
std::mutex queueLock;
std::vector<DebugLine> queue;

// Adds the group whole or not at all. With 65533 edges waiting, a group of three still fits and a
// group of four is dropped. Callers must not hold `queueLock`, which is not recursive.
void Queue(std::initializer_list<DebugLine> lines) {
    std::lock_guard lock(queueLock);
    if (queue.size() + lines.size() > DrawHelper::MaxQueued) return;
    queue.insert(queue.end(), lines.begin(), lines.end());
}

}  // namespace

void DrawHelper::SetEnabled(bool on) {
    // Relaxed order is enough because the flag publishes no other data; the queue has its own
    // lock.
    enabled.store(on, std::memory_order_relaxed);
    // Throws away the waiting edges, so that stale outlines do not appear when the switch is
    // turned on again.
    if (!on) TakeLines();
}

bool DrawHelper::Enabled() {
    return enabled.load(std::memory_order_relaxed);
}

void DrawHelper::DrawLine(const glm::vec3& from, const glm::vec3& to, engine::Color32 color, float seconds) {
    if (!Enabled()) return;
    Queue({{from, to, engine::ToColor(color), seconds}});
}

void DrawHelper::DrawBox(const Box& box, engine::Color32 color, int seconds) {
    if (!Enabled()) return;
    const glm::vec3 size = box.Size();
    DrawBox(box.Centre(), color, true, size.x, size.y, size.z, seconds);
}

void DrawHelper::DrawBox(const Vector3i& pos, engine::Color32 color, bool offset, float sizex, float sizey,
                         float sizez, int seconds) {
    if (!Enabled()) return;
    DrawBox(Utils::ToV3(pos), color, offset, sizex, sizey, sizez, seconds);
}

void DrawHelper::DrawBox(const glm::vec3& pos, engine::Color32 color, bool offset, float sizex, float sizey,
                         float sizez, int seconds) {
    if (!Enabled()) return;
    const glm::vec3 size(sizex, sizey, sizez);
    // A size of 1 at x = 2 spans 1.5 to 2.5 with `offset` and 2 to 3 without.
    const glm::vec3 a = offset ? pos - size * 0.5f : pos;
    const glm::vec3 b = a + size;
    const engine::Color c = engine::ToColor(color);
    const float s = float(seconds);
    const DebugLine edges[12] = {
        // The bottom face, the top face, then the four uprights.
        {{a.x, a.y, a.z}, {b.x, a.y, a.z}, c, s}, {{a.x, a.y, b.z}, {b.x, a.y, b.z}, c, s},
        {{a.x, a.y, a.z}, {a.x, a.y, b.z}, c, s}, {{b.x, a.y, a.z}, {b.x, a.y, b.z}, c, s},
        {{a.x, b.y, a.z}, {b.x, b.y, a.z}, c, s}, {{a.x, b.y, b.z}, {b.x, b.y, b.z}, c, s},
        {{a.x, b.y, a.z}, {a.x, b.y, b.z}, c, s}, {{b.x, b.y, a.z}, {b.x, b.y, b.z}, c, s},
        {{a.x, a.y, a.z}, {a.x, b.y, a.z}, c, s}, {{b.x, a.y, a.z}, {b.x, b.y, a.z}, c, s},
        {{a.x, a.y, b.z}, {a.x, b.y, b.z}, c, s}, {{b.x, a.y, b.z}, {b.x, b.y, b.z}, c, s},
    };
    std::lock_guard lock(queueLock);
    if (queue.size() + 12 > MaxQueued) return;
    queue.insert(queue.end(), std::begin(edges), std::end(edges));
}

std::vector<DebugLine> DrawHelper::TakeLines() {
    std::lock_guard lock(queueLock);
    std::vector<DebugLine> taken;
    // A swap keeps the lock for a moment only, whatever the queue's length; the caller leaves with
    // the storage.
    taken.swap(queue);
    return taken;
}

namespace StageUtils {

void DrawCylinder(const glm::vec3& start, const glm::vec3& end, float r, int sects, engine::Color32 color) {
    if (!DrawHelper::Enabled()) return;
    const engine::Color c = engine::ToColor(color);
    const glm::vec3 dir = glm::normalize(end - start);
    const glm::vec3 one(1.0f);
    // What remains of (1, 1, 1) without its part along the axis is square to the axis, and the
    // cross product gives the second radial direction. For an axis along y the remainder is (1, 0,
    // 1), scaled to length 1.
    const glm::vec3 a = glm::normalize(one - dir * glm::dot(one, dir));
    const glm::vec3 b = glm::normalize(glm::cross(dir, a));
    glm::vec3 prev = a * r;
    for (int k = 1; k <= sects; ++k) {
        // The last step reaches the full turn and so closes the ring: four sides stop at 90, 180,
        // 270 and 360 degrees.
        const float angle = float(k) * 2.0f * glm::pi<float>() / float(sects);
        const glm::vec3 next = (b * std::sin(angle) + a * std::cos(angle)) * r;
        Queue({{start + prev, start + next, c, 0},
               {end + prev, end + next, c, 0},
               {start + prev, end + prev, c, 0}});
        prev = next;
    }
    Queue({{start, end, c, 0}});
}

void DrawLitTile(const glm::vec3& pos, Direction dir, engine::Color32 color, int /*value*/, bool rev) {
    if (!DrawHelper::Enabled() || dir != Direction::Up) return;
    constexpr float kSeconds = 2.0f;
    const engine::Color c = engine::ToColor(color);
    // A negative half width swaps the left and right corners, and the hatch follows because its
    // step runs from A to B.
    const float h = rev ? -0.5f : 0.5f;
    const float y = pos.y + 0.5f;
    const glm::vec3 A(pos.x - h, y, pos.z + 0.5f), B(pos.x + h, y, pos.z + 0.5f);
    const glm::vec3 C(pos.x - h, y, pos.z - 0.5f), D(pos.x + h, y, pos.z - 0.5f);
    Queue({{A, B, c, kSeconds}, {B, D, c, kSeconds}, {D, C, c, kSeconds}, {C, A, c, kSeconds}});
    // The hatch: parallel strokes from the near edge toward the far one, each cut at the square's side.
    const glm::vec3 s = (B - A) / 11.0f;
    const float side = glm::length(B - A);
    // These strokes would start outside the square, so only the part next to the far edge is kept,
    // by similar triangles. For k = -5 the start lies 4.5 steps outside and the end 0.5 inside,
    // which keeps 0.5 / 5, a tenth of the stroke.
    for (int k = -5; k <= -1; ++k) {
        const glm::vec3 p = A + s * (float(k) + 0.5f), q = C + s * (float(k) + 5.5f);
        const float near = glm::length(s * (float(k) + 0.5f)), far = glm::length(s * (float(k) + 5.5f));
        Queue({{q - (q - p) * far / (near + far), q, c, kSeconds}});
    }
    // These start on the near edge, and from k = 6 they overshoot the other side, 11 steps away.
    // There the stroke runs from 6.5 to 11.5 steps, so (11 - 6.5) / 5, nine tenths of it, is kept.
    for (int k = 0; k <= 10; ++k) {
        const glm::vec3 p = A + s * (float(k) + 0.5f), q = C + s * (float(k) + 5.5f);
        const float near = glm::length(s * (float(k) + 0.5f)), far = glm::length(s * (float(k) + 5.5f));
        const glm::vec3 to = glm::length(D - C) < far ? p + (q - p) * (side - near) / (far - near) : q;
        Queue({{p, to, c, kSeconds}});
    }
}

}  // namespace StageUtils
}  // namespace vm
