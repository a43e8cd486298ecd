#pragma once

#include "core/Enum.h"
#include "core/math/Direction.h"
#include "core/math/Vector2i.h"
#include "core/math/Vector3i.h"
#include "core/threading/ThreadProcessor.h"
#include "core/types/BlockTypes.h"
#include "engine/scene/Routine.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

namespace engine {
class Component;
class SceneObject;
class Stage;
}  // namespace engine

namespace vm {

/// The render layers the game puts objects on.
#define VM_LAYER_TYPES(X) \
    X(Default, 0)         \
    X(Player, 8)          \
    X(Entity, 9)          \
    X(EntityAnimal, 10)   \
    X(Cloud, 20)          \
    X(Decor, 21)          \
    X(Ground, 22)         \
    X(Item, 23)           \
    X(Portrait, 28)       \
    X(Hand, 29)
VM_ENUM(LayerType, std::int32_t, VM_LAYER_TYPES)

/// The sixteen dye colours, in their stored order.
#define VM_COLOR_IDS(X) \
    X(White, 0)         \
    X(Orange, 1)        \
    X(Magenta, 2)       \
    X(Lightblue, 3)     \
    X(Yellow, 4)        \
    X(Lime, 5)          \
    X(Pink, 6)          \
    X(Gray, 7)          \
    X(Lightgray, 8)     \
    X(Cyan, 9)          \
    X(Purple, 10)       \
    X(Blue, 11)         \
    X(Brown, 12)        \
    X(Green, 13)        \
    X(Red, 14)          \
    X(Black, 15)
VM_ENUM(ColorId, std::int32_t, VM_COLOR_IDS)

/// Conversions between the game's integer types and the renderer's float vectors, the cell index
/// layout of every chunk and light array (z + 16 x + 256 y), face shades and material order. Pure;
/// any thread.
namespace Utils {

constexpr glm::vec3 ToV3(const Vector3i& v) {
    return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}
/// Each component rounded halves to even.
inline Vector3i ToV3i(const glm::vec3& v) {
    return Vector3i(v.x, v.y, v.z);
}
/// (x, z), each truncated toward zero.
inline Vector2i ToV2i(const glm::vec3& v) {
    return Vector2i(v.x, v.z);
}
constexpr glm::vec2 ToV2(const glm::vec3& v) {
    return {v.x, v.z};
}
constexpr Vector3i ToV3i(Direction direction) {
    return DirectionOffset(direction);
}

constexpr int XyzToIndex(int x, int y, int z) {
    return z + 16 * x + 256 * y;
}
constexpr int XyzToIndex(const Vector3i& p) {
    return XyzToIndex(p.x, p.y, p.z);
}
constexpr int ToIndex(const Vector3i& p) {
    return XyzToIndex(p);
}
constexpr int XzToIndex(int x, int z) {
    return z + 16 * x;
}
constexpr Vector3i ToV3i(int index) {
    return {(index >> 4) & 15, index >> 8, index & 15};
}

/// The brightness a face looking that way is drawn with.
constexpr std::uint8_t ToLuminance(Direction direction) {
    switch (direction) {
        case Direction::Up:
            return 255;
        case Direction::North:
        case Direction::South:
            return 220;
        case Direction::East:
        case Direction::West:
            return 190;
        case Direction::Down:
            return 95;
        default:
            return 240;
    }
}

/// The face an offset looks back at (Up -> Down, Forward -> South ...); None for any other offset.
constexpr Direction ToLightTileDir(const Vector3i& offset) {
    if (offset == Vector3i::Up) return Direction::Down;
    if (offset == Vector3i::Down) return Direction::Up;
    if (offset == Vector3i::Forward) return Direction::South;
    if (offset == Vector3i::Back) return Direction::North;
    if (offset == Vector3i::Right) return Direction::West;
    if (offset == Vector3i::Left) return Direction::East;
    return Direction::None;
}

/// Whether `self` ranks below `other` in Wooden < Leather < Stone < Iron < Golden < Dimond; None and
/// Bow rank below everything, and values above 7 above every material.
bool CompareWith(ItemMaterial self, ItemMaterial other);

/// Throws std::out_of_range above 15.
ColorId ToColorId(std::uint8_t value);

/// A two-dimensional table flattened row by row.
template <class T>
std::vector<T> ToOneDimArray(const std::vector<std::vector<T>>& rows) {
    std::vector<T> flat;
    for (const auto& row : rows) flat.insert(flat.end(), row.begin(), row.end());
    return flat;
}

/// Runs `step` once per turn of the main-thread queue while it answers true (more to come), then
/// `onComplete`. A failing step is logged and completes the run.
void Execute(std::function<bool()> step, std::function<void()> onComplete,
             ThreadProcessor& threads = ThreadProcessor::Instance());

/// A routine of two steps: the first waits `time` seconds of frame time, the second raises
/// `onCompleted` (when set) and ends. Stopping it before then raises nothing.
engine::Routine WaitAndRun(float time, std::function<void()> onCompleted);
/// Runs `onCompleted` after `time` seconds as a routine of `owner`, so it goes with its owner (its
/// object destroyed or deactivated). Empty while the owner cannot run routines. Main thread.
engine::RoutineHandle DeferredCall(engine::Component& owner, float time, std::function<void()> onCompleted);
/// The same on the game-wide runner of the stage, which lives across scenes. Main thread.
engine::RoutineHandle DeferredCall(engine::Stage& stage, float time, std::function<void()> onCompleted);

}  // namespace Utils

/// Layers and layer masks of scene objects. Main thread.
namespace StageUtils {
/// Sets the layer on the object and on every active object below it; inactive ones keep theirs.
void SetLayer(engine::SceneObject& object, LayerType layer);
/// The sum of 1 << (v & 31) over the values, so a repeated value counts twice.
int GetLayerMask(std::initializer_list<int> values);
}  // namespace StageUtils

namespace EaseHelper {

/// The easing curves of interface animations.
#define VM_EASE_TYPES(X)  \
    X(Linear, 0)          \
    X(Sqrt, 1)            \
    X(Sqr, 2)             \
    X(Qubic, 3)           \
    X(Quad, 4)            \
    X(QubicInQubicOut, 5) \
    X(SqrInSqrOut, 6)     \
    X(LinearInverse, 7)   \
    X(NormalDistribution5, 8)
VM_ENUM(EaseType, std::int32_t, VM_EASE_TYPES)

/// The eased value of t in 0..1. LinearInverse has no curve of its own and moves linearly.
float EaseFunc(float t, EaseType type);

}  // namespace EaseHelper
using EaseHelper::EaseType;

}  // namespace vm
