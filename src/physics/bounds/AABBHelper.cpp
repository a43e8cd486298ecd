/*
 * Intersects rays with axis-aligned boxes, for plain lists of boxes and for the blocks of a world.
 * The slab test at the top is the shared core: the box-list search uses it to pick candidates for
 * its own face test, while the world walk and the surrounding-block search take distance and point
 * straight from it. Distances count in lengths of the direction passed in, so those tests need a
 * unit vector; the world walk normalises its own. The box-list search works in static arrays that
 * the next call overwrites, whereas the other searches keep their state in locals.
 */
#include "physics/bounds/AABBHelper.h"

#include "blocks/Block.h"
#include "blocks/BlockData.h"
#include "core/helpers/Conversions.h"
#include "physics/geometry/BlockShapes.h"
#include "physics/geometry/DrawHelper.h"
#include "world/BlockHelper.h"
#include "world/World.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vector_relational.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vm {

// Narrows the ray to the stretch inside all three axis ranges: the largest near distance is the
// entry, the smallest far one the exit. For a box from 0 to 1 on each axis and a ray from (-1,
// 0.5, 0.5) along +x, x gives near 1 and far 2, so the hit has distance 1 and normal (-1, 0, 0).
std::optional<AABBRaycastResult> AABBHelper::AabbRaycast(const Box& box, const glm::vec3& origin,
                                                         const glm::vec3& direction) {
    // Starting at 0 rejects a box wholly behind the origin, because its exit is negative.
    float entry = 0;
    float exit = std::numeric_limits<float>::max();
    int entryAxis = -1;
    for (int a = 0; a < 3; ++a) {
        // A ray parallel to this pair of faces never crosses them, and dividing could give
        // infinity or NaN, so only the origin's place between them counts.
        if (std::fabs(direction[a]) < 1e-9f) {
            if (origin[a] < box.Min[a] || origin[a] > box.Max[a]) return std::nullopt;
            continue;
        }
        float near = (box.Min[a] - origin[a]) / direction[a];
        float far = (box.Max[a] - origin[a]) / direction[a];
        if (near > far) std::swap(near, far);
        // The strict comparison leaves the axis at -1 when the ray starts inside the box or on the
        // face it enters by, and the normal is then not set. On an edge the earlier axis wins.
        if (near > entry) entry = near, entryAxis = a;
        exit = std::fmin(exit, far);
        if (entry > exit) return std::nullopt;
    }
    AABBRaycastResult hit;
    hit.Distance = entry;
    hit.Point = origin + direction * entry;
    if (entryAxis >= 0) {
        int n[3] = {0, 0, 0};
        n[entryAxis] = direction[entryAxis] > 0 ? -1 : 1;  // the face entered faces back along the ray
        hit.Normal = Vector3i(n[0], n[1], n[2]);
    }
    return hit;
}

std::array<int, AABBHelper::kMaxBoxes> AABBHelper::_res{};
std::array<AABBRaycastResult, AABBHelper::kMaxBoxes> AABBHelper::_resAabb{};
// Only this many leading entries of the hit array belong to the latest call; those after them are
// leftovers.
int AABBHelper::_resAabbSize = 0;

AABBRaycastResult AABBHelper::AabbRaycast(const glm::vec3& start, const glm::vec3& dir, float dist,
                                          const std::vector<Box>& boundList) {
    const std::size_t count = std::min(boundList.size(), kMaxBoxes);
    std::size_t candidates = 0;
    for (std::size_t i = 0; i < count; ++i)
        if (AabbRaycast(boundList[i], start, dir)) _res[candidates++] = static_cast<int>(i);
    _resAabbSize = 0;
    if (candidates == 0) return AABBRaycastResult::None;
    constexpr float kOnFace = 1e-4f;  // a point on a face lies in the box
    for (std::size_t c = 0; c < candidates; ++c) {
        const Box& box = boundList[static_cast<std::size_t>(_res[c])];
        const glm::vec3 centre = box.Centre();
        const glm::vec3 half = box.Size() * 0.5f;
        float d = 100000;
        AABBRaycastResult hit;
        for (const glm::vec3& n : V3Dir6) {
            glm::vec3 p = glm::abs(n) * half;
            if (glm::length(p + n) < 1) p = -p;
            const float facing = glm::dot(dir, n);
            if (std::fabs(facing) < 1e-6f) continue;
            // Distance to the face's plane, from the start's offset along the normal. Starting at
            // the centre of a unit box and looking along +x, this finds the +x face at 0.5, where
            // the slab test reports 0.
            const float e = glm::dot(centre + p - start, n) / facing;
            if (e <= 0 || e >= d) continue;
            const glm::vec3 point = start + dir * e;
            // Rounding can put the computed point a hair outside the face it lies on; without the
            // tolerance such a hit would be lost.
            if (glm::any(glm::lessThan(point, box.Min - kOnFace)) ||
                glm::any(glm::greaterThan(point, box.Max + kOnFace)))
                continue;
            d = e;
            hit.Normal = Utils::ToV3i(n);
            hit.Point = point;
        }
        if (d <= dist) {
            hit.Distance = d;
            // The index stays in range because there is at most one hit per candidate, and
            // candidates are capped at the array size.
            _resAabb[static_cast<std::size_t>(_resAabbSize++)] = hit;
        }
    }
    if (_resAabbSize == 0) return AABBRaycastResult::None;
    AABBRaycastResult best = _resAabb[0];
    for (int i = 1; i < _resAabbSize; ++i)
        if (_resAabb[static_cast<std::size_t>(i)] < best) best = _resAabb[static_cast<std::size_t>(i)];
    return best;
}

std::optional<AABBRaycastResult> AABBHelper::AABBGetNearestHit(const World& world, const glm::vec3& origin,
                                                               const glm::vec3& rawDirection,
                                                               float maxDistance, bool liquids,
                                                               PickFilter filter) {
    const float length = glm::length(rawDirection);
    if (length < 0.00001f) return std::nullopt;
    const glm::vec3 direction = rawDirection / length;

    // Cells are centred on integers, so cell boundaries lie at half-integers.
    const glm::vec3 shifted = origin + glm::vec3(0.5f);
    // Floor, not a plain cast, which rounds towards zero: x = -0.7 shifts to -0.2 and belongs to
    // cell -1, not 0.
    int cell[3] = {static_cast<int>(std::floor(shifted.x)), static_cast<int>(std::floor(shifted.y)),
                   static_cast<int>(std::floor(shifted.z))};
    int step[3];
    float next[3];
    float delta[3];
    for (int a = 0; a < 3; ++a) {
        step[a] = direction[a] > 0 ? 1 : -1;
        if (std::fabs(direction[a]) < 1e-9f) {
            // The largest float keeps this axis from being chosen for a step, so its step value is
            // not used.
            next[a] = delta[a] = std::numeric_limits<float>::max();
            continue;
        }
        const float boundary =
            direction[a] > 0 ? static_cast<float>(cell[a] + 1) : static_cast<float>(cell[a]);
        // Ray distance to the first boundary on this axis, then the distance between boundaries.
        // From x = 0.2 with direction 0.5, the shifted 0.7 is 0.3 short of 1, so next is 0.6 and
        // delta is 2.
        next[a] = (boundary - shifted[a]) / direction[a];
        delta[a] = std::fabs(1.0f / direction[a]);
    }
    // The distance at which the ray enters the current cell; the starting cell is tested at 0. The
    // first hit ends the walk, which makes it the nearest as long as pick boxes stay within their
    // cells.
    for (float travelled = 0; travelled <= maxDistance;) {
        const Vector3i at(cell[0], cell[1], cell[2]);
        const BlockData block = world.GetBlock(at);
        std::optional<Box> box;
        const bool collider = block.GetBlock().IsCollider();
        bool accepted = false;
        // There is no default: a new filter value without a case accepts no block by its shape,
        // though the two whole-cell fallbacks below may still apply.
        switch (filter) {
            case PickFilter::All:
                accepted = block.GetItemId() != ItemId::Fire;
                break;
            case PickFilter::Collider:
            case PickFilter::Solid:
                accepted = collider;
                break;
            case PickFilter::Decor:
                accepted = !collider && block.GetItemId() != ItemId::Fire;
                break;
            case PickFilter::Sight:
                accepted = collider && !BlockHelper::IsOpenDoor(block);
                break;
        }
        if (accepted) box = BlockShapes::Pick(block, at);
        // A shown ghost of a blueprint site is tapped as its whole cell, so that it can be built.
        if (!box && block.IsVisibleBlueprint() && filter != PickFilter::Decor && filter != PickFilter::Solid)
            box = Box::Around(glm::vec3(at.x, at.y, at.z), glm::vec3(1.0f));
        // Apart from `Collider`, the filter does not matter here: with `liquids` set, even a
        // `Solid` or `Sight` pick stops at water or lava.
        if (!box && liquids && filter != PickFilter::Collider &&
            (BlockShapes::IsWater(block) || BlockShapes::IsLava(block)))
            box = Box::Around(glm::vec3(at.x, at.y, at.z), glm::vec3(1.0f));
        if (box) {
            // Uses the unshifted origin, since the boxes are in world coordinates. A ray can cross
            // the cell yet miss its box, and then the walk goes on.
            if (auto hit = AabbRaycast(*box, origin, direction); hit && hit->Distance <= maxDistance) {
                hit->Cell = at;
                return hit;
            }
        }
        // Steps over the nearest boundary. On a tie the later axis goes first and the other
        // follows at the same distance, so a ray through an edge also tests a cell beside it.
        const int axis = next[0] < next[1] ? (next[0] < next[2] ? 0 : 2) : (next[1] < next[2] ? 1 : 2);
        travelled = next[axis];
        next[axis] += delta[axis];
        cell[axis] += step[axis];
    }
    return std::nullopt;
}

// Points match when less than 0.00001 apart, as the squared length is compared. `Cell` is not
// compared.
bool AABBRaycastResult::Equals(const AABBRaycastResult& other) const {
    const auto same = [](const glm::vec3& a, const glm::vec3& b) {
        const glm::vec3 d = a - b;
        return glm::dot(d, d) < 1e-10f;
    };
    const bool sameDistance =
        Distance == other.Distance || (std::isnan(Distance) && std::isnan(other.Distance));
    return Normal == other.Normal && same(Point, other.Point) &&
           SurroundingBlock.GetBlockData().EqualsBlockData(other.SurroundingBlock.GetBlockData()) &&
           sameDistance;
}

void AABBHelper::DrawNormal(const glm::vec3& finalHit, const glm::vec3& n) {
    constexpr float kSeconds = 1;
    for (const glm::vec3 axis : {glm::vec3(0, 0, 1), glm::vec3(0, 1, 0), glm::vec3(1, 0, 0)})
        DrawHelper::DrawLine(finalHit - axis * 0.1f, finalHit + axis * 0.1f, DebugBoxColors::Green, kSeconds);
    DrawHelper::DrawLine(finalHit, finalHit + n * 0.25f, DebugBoxColors::Blue, kSeconds);
}

glm::vec3 AABBHelper::CalculateNormal(const glm::vec3& center, const glm::vec3& point) {
    const glm::vec3 v = point - center;
    int axis = std::fabs(v.x) > std::fabs(v.y) ? 0 : 1;
    // Compares z with the winner of x and y: an offset of (0.2, -0.5, 0.3) picks y and gives (0,
    // -1, 0).
    if (std::fabs(v.z) > std::fabs(v[axis])) axis = 2;
    glm::vec3 normal(0.0f);
    normal[axis] = v[axis] < 0 ? -1.0f : 1.0f;
    return normal;
}

std::vector<AABBRaycastResult> AABBHelper::AABBRaycastAll(
    const glm::vec3& origin, const glm::vec3& direction,
    const std::vector<SurroundingBlock>& surroundingBlocks, bool door) {
    std::vector<AABBRaycastResult> hits;
    float nearest = std::numeric_limits<float>::max();
    for (const SurroundingBlock& block : surroundingBlocks) {
        const BlockData& value = block.GetBlockData();
        if (door && BlockHelper::IsOpenDoor(value)) continue;
        const std::optional<Box> box = BlockShapes::Pick(value, block.Position());
        if (!box) continue;
        std::optional<AABBRaycastResult> hit = AabbRaycast(*box, origin, direction);
        // Only a strictly farther hit is dropped: distances 5, 3, 4, 3 keep 5, 3, 3.
        if (!hit || hit->Distance > nearest) continue;
        nearest = hit->Distance;
        hit->SurroundingBlock = block;
        hit->Cell = block.Position();
        // Replaces the slab test's normal, so a ray starting inside the box gets one too.
        const glm::vec3 normal = CalculateNormal(box->Centre(), hit->Point);
        hit->Normal =
            Vector3i(static_cast<int>(normal.x), static_cast<int>(normal.y), static_cast<int>(normal.z));
        hits.push_back(*hit);
    }
    return hits;
}

Box AABBHelper::ToAABounds(const glm::vec3& size, const glm::quat& rotation) {
    // Growing from zero adds no slack, since the corners come in opposite pairs around the origin.
    // Size (2, 1, 1) turned 90 degrees about y gives bounds of size (1, 1, 2).
    Box bounds;  // the zero box at the origin, grown by each turned corner
    for (const float sz : {1.0f, -1.0f})
        for (const float sy : {1.0f, -1.0f})
            for (const float sx : {1.0f, -1.0f}) {
                const glm::vec3 corner = rotation * (glm::vec3(sx, sy, sz) * size * 0.5f);
                bounds.Min = glm::min(bounds.Min, corner);
                bounds.Max = glm::max(bounds.Max, corner);
            }
    return bounds;
}

}  // namespace vm
