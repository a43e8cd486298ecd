/*
 * Backs the small shared helpers: material order, dye checks, deferred work, render layers and
 * easing curves. Execute spreads a job over turns of the main-thread queue by queuing itself
 * again, while both forms of DeferredCall end in the WaitAndRun routine, the stage form by way of
 * the component form. Apart from SetLayer, which walks a tree of objects, the rest compute from
 * their arguments alone.
 */
#include "core/helpers/Conversions.h"

#include "core/log/Diagnostics.h"
#include "core/threading/ThreadProcessorComponent.h"
#include "engine/base/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

#include <cmath>
#include <memory>

namespace vm {
namespace Utils {
namespace {

// The rank of each material; None and Bow rank lowest, values past the table highest.
int Rank(ItemMaterial material) {
    switch (material) {
        case ItemMaterial::Wooden:
            return 1;
        case ItemMaterial::Leather:
            return 2;
        case ItemMaterial::Stone:
            return 3;
        case ItemMaterial::Iron:
            return 4;
        case ItemMaterial::Golden:
            return 5;
        case ItemMaterial::Dimond:
            return 6;
        case ItemMaterial::None:
        case ItemMaterial::Bow:
            return 0;
        default:
            return static_cast<int>(material) > 7 ? 7 : 0;
    }
}

}  // namespace

// None and Bow answer true before any ranking, even against each other. For the rest the order is
// strict: Iron (4) against Golden (5) is true, Iron against Iron is false.
bool CompareWith(ItemMaterial self, ItemMaterial other) {
    const int mine = Rank(self);
    if (mine == 0 && (self == ItemMaterial::None || self == ItemMaterial::Bow)) return true;
    if (mine == 0 || mine >= 6) return false;  // Dimond and unknown values rank below nothing
    return Rank(other) > mine;
}

ColorId ToColorId(std::uint8_t value) {
    if (value > 15) throw std::out_of_range("no dye colour " + std::to_string(value));
    return static_cast<ColorId>(value);
}

// Each task calls the step once and, if more is to come, hands both functions to a new task. The
// queue is captured by reference, so it must outlive the run.
void Execute(std::function<bool()> step, std::function<void()> onComplete, ThreadProcessor& threads) {
    auto shared = std::make_shared<std::function<bool()>>(std::move(step));
    threads.AddTask(
        [shared, onComplete = std::move(onComplete), &threads]() mutable {
            // Stays false when the step throws, which sends a failed run to onComplete instead of
            // queuing it again.
            bool more = false;
            try {
                more = (*shared)();
            } catch (const std::exception& error) {
                engine::LogError("step failed: {}: {}", Diagnostics::ShortTypeName(error), error.what());
            }
            if (more) {
                Execute(std::move(*shared), std::move(onComplete), threads);
            } else if (onComplete) {
                onComplete();
            }
        },
        Priority::MainThread);
}

// Parameters are taken by value so that the coroutine frame owns them across the wait; a reference
// could dangle by the time the callback runs.
engine::Routine WaitAndRun(float time, std::function<void()> onCompleted) {
    co_await engine::Seconds{time};
    if (onCompleted) onCompleted();
}

engine::RoutineHandle DeferredCall(engine::Component& owner, float time, std::function<void()> onCompleted) {
    return owner.StartRoutine(WaitAndRun(time, std::move(onCompleted)));
}

engine::RoutineHandle DeferredCall(engine::Stage& stage, float time, std::function<void()> onCompleted) {
    return DeferredCall(ThreadProcessorComponent::Ensure(stage), time, std::move(onCompleted));
}

}  // namespace Utils

namespace StageUtils {

void SetLayer(engine::SceneObject& object, LayerType layer) {
    object.SetLayer(static_cast<int>(layer));
    for (engine::Transform* child : object.GetTransform().Children()) {
        // An inactive child ends the descent, so active objects beneath it keep their layer as
        // well.
        if (child->Owner().ActiveSelf()) SetLayer(child->Owner(), layer);
    }
}

int GetLayerMask(std::initializer_list<int> values) {
    int mask = 0;
    for (int v : values) mask += 1 << (v & 31);
    return mask;
}

}  // namespace StageUtils

namespace EaseHelper {

float EaseFunc(float t, EaseType type) {
    const float u = t - 1;
    auto pow = [](float base, float exponent) { return std::pow(base, exponent); };
    switch (type) {
        case EaseType::Sqrt:
            return std::sqrt(t);
        case EaseType::Sqr:
            return 1 - pow(u, 2);
        case EaseType::Qubic:
            return pow(u, 3) + 1;
        case EaseType::Quad:
            return 1 - pow(u, 4);
        case EaseType::QubicInQubicOut:
            // The halves join without a jump: at t = 0.5 the first would give 4 * 0.125 = 0.5 and
            // the second gives 4 * -0.125 + 1 = 0.5.
            return t < 0.5f ? 4 * pow(t, 3) : 4 * pow(u, 3) + 1;
        case EaseType::SqrInSqrOut:
            return t < 0.5f ? 2 * pow(t, 2) : 1 - 2 * pow(u, 2);
        case EaseType::NormalDistribution5: {
            // Stretches 0..1 to -5..5 standard deviations: a bell that peaks near 0.4 at t = 0.5
            // and is almost 0 at both ends.
            const float z = (t - 0.5f) * 10;
            return std::exp(-0.5f * z * z) / 2.5066283f;
        }
        default:
            return t;
    }
}

}  // namespace EaseHelper
}  // namespace vm
