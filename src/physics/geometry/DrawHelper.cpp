#include "physics/geometry/DrawHelper.h"

#include "core/helpers/Conversions.h"

#include <atomic>
#include <mutex>

namespace vm {

namespace {

std::atomic<bool> enabled{false};
std::mutex queueLock;
std::vector<DebugLine> queue;

}  // namespace

void DrawHelper::SetEnabled(bool on) {
    enabled.store(on, std::memory_order_relaxed);
    if (!on) TakeLines();
}

bool DrawHelper::Enabled() {
    return enabled.load(std::memory_order_relaxed);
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
    taken.swap(queue);
    return taken;
}

}  // namespace vm
