#pragma once

#include "core/math/Vector3i.h"
#include "physics/bounds/SurroundingBlock.h"
#include "physics/geometry/Box.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

namespace vm {

class World;

/// What a view ray hit: the cell, the outward normal of the face it entered through, the point and
/// the distance along the ray. A hit among a body's surrounding blocks also carries that block.
struct AABBRaycastResult {
    Headers::SurroundingBlock SurroundingBlock;
    Vector3i Cell;
    Vector3i Normal;
    glm::vec3 Point{0.0f};
    float Distance = 0;
    /// The cell a block placed against this face goes into.
    Vector3i Adjacent() const { return Vector3i(Cell.x + Normal.x, Cell.y + Normal.y, Cell.z + Normal.z); }

    /// Hits order by their distance alone: -1, 0 or 1, a distance that is no number below every other.
    int CompareTo(const AABBRaycastResult& other) const {
        if (Distance < other.Distance) return -1;
        if (Distance > other.Distance) return 1;
        if (Distance == other.Distance) return 0;
        if (std::isnan(Distance)) return std::isnan(other.Distance) ? 0 : -1;
        return 1;
    }
    bool operator<(const AABBRaycastResult& other) const { return CompareTo(other) < 0; }
    bool operator>(const AABBRaycastResult& other) const { return CompareTo(other) > 0; }
    bool operator<=(const AABBRaycastResult& other) const { return CompareTo(other) <= 0; }
    bool operator>=(const AABBRaycastResult& other) const { return CompareTo(other) >= 0; }
    /// Two hits at the same distance are equal, whatever they hit; a hit equals `None` exactly when
    /// its distance is -1.
    bool operator==(const AABBRaycastResult& other) const { return CompareTo(other) == 0; }
    bool operator!=(const AABBRaycastResult& other) const { return CompareTo(other) != 0; }
    /// The same hit: equal normals and points, the same block value in all its bytes (wherever it
    /// stands) and exactly the same distance.
    bool Equals(const AABBRaycastResult& other) const;

    /// Nothing hit: every field zero, the distance -1.
    static const AABBRaycastResult None;
};

inline const AABBRaycastResult AABBRaycastResult::None = [] {
    AABBRaycastResult none;
    none.Distance = -1;
    return none;
}();

/// Which cells a pick may stop at: every block, only those that stop bodies (the face a block is placed
/// against), or only those that do not (tall grass, flowers, torches: what a resting finger digs first).
/// Fire never stops a pick but a collider one, where it cannot occur. `Solid` is `Collider` without
/// the shown ghosts of a blueprint site, which bodies and blows pass through (a creature's strike);
/// `Sight` is `Collider` with open doors seen through (the camera drawn in towards the head).
enum class PickFilter { All, Collider, Decor, Solid, Sight };

/// Finds the first block a ray meets, walking the cells it crosses in order and testing each one's
/// pick shape, so a slab is hit on its own face and the ray passes over its empty half. Air and void
/// are passed through, and so are the hidden ghosts of a blueprint site (a shown ghost is hit as its
/// whole cell), and liquids unless `liquids` asks for them (a bucket scoops them), when a
/// liquid cell is hit as its whole cell. Any thread that may read the world's cells.
class AABBHelper {
  public:
    /// The six face normals: +z, -z, +x, -x, +y, -y.
    static constexpr std::array<glm::vec3, 6> V3Dir6{glm::vec3(0, 0, 1), glm::vec3(0, 0, -1),
                                                     glm::vec3(1, 0, 0), glm::vec3(-1, 0, 0),
                                                     glm::vec3(0, 1, 0), glm::vec3(0, -1, 0)};

    /// The unit normal along the axis on which `point` lies furthest from `center`, with its sign (y
    /// before x on a tie, z only when strictly further); positive where the two agree on that axis.
    static glm::vec3 CalculateNormal(const glm::vec3& center, const glm::vec3& point);
    /// The ray of unit `direction` against the pick shapes of `surroundingBlocks`, without a length
    /// limit, in list order: every hit no farther than the hits kept before it, so the last one is the
    /// nearest. With `door` an open door is passed through.
    static std::vector<AABBRaycastResult> AABBRaycastAll(
        const glm::vec3& origin, const glm::vec3& direction,
        const std::vector<SurroundingBlock>& surroundingBlocks, bool door);
    /// Where a ray of unit `direction` enters `box` (its cell left unset), and through which face; none
    /// when it misses. A ray starting inside the box enters it at once, at distance 0.
    static std::optional<AABBRaycastResult> AabbRaycast(const Box& box, const glm::vec3& origin,
                                                        const glm::vec3& direction);
    /// The nearest of `boundList` that the ray from `start` along unit `dir` meets within `dist`, found
    /// face by face: the first face plane ahead of the ray whose point lies on the box. `None` when it
    /// meets none; of two at the same distance the earlier in the list. At most `kMaxBoxes` boxes are
    /// looked at, the first ones. Main thread only: it works in the class's arrays.
    static AABBRaycastResult AabbRaycast(const glm::vec3& start, const glm::vec3& dir, float dist,
                                         const std::vector<Box>& boundList);
    /// The box a ray meets a moving body by: the size of its turned bounds, centred on its base point,
    /// half a block higher for a body that also fills the cell above its own. `Body` is any body with
    /// `TrPosition`, `OccupiedBlocks` and `RotatedBoundBox` (a creature, primed TNT).
    template <class Body>
    static Box EntityBox(const Body& body) {
        glm::vec3 centre = body.TrPosition();
        for (const Vector3i& cell : body.OccupiedBlocks()) {
            if (cell == Vector3i(0, 1, 0)) {
                centre.y += 0.5f;
                break;
            }
        }
        return Box::Around(centre, body.RotatedBoundBox().Size());
    }
    /// The body of `bodies` whose box (`EntityBox`) the ray from `start` along unit `dir` enters
    /// nearest, within `minDist`; null when it meets none. Of two at the same distance the later wins.
    template <class Body>
    static Body* AabbEntityRaycast(const glm::vec3& start, const glm::vec3& dir, float minDist,
                                   const std::vector<Body*>& bodies) {
        Body* result = nullptr;
        float reach = minDist;
        for (Body* body : bodies) {
            const auto hit = AabbRaycast(EntityBox(*body), start, dir);
            if (hit && hit->Distance <= reach) {
                result = body;
                reach = hit->Distance;
            }
        }
        return result;
    }
    /// The nearest block the ray meets that passes `filter`, fire excepted.
    static std::optional<AABBRaycastResult> AABBGetNearestHit(const World& world, const glm::vec3& origin,
                                                              const glm::vec3& direction, float maxDistance,
                                                              bool liquids = false,
                                                              PickFilter filter = PickFilter::All);
    /// The nearest block the ray meets that stops bodies, or a shown blueprint ghost.
    static std::optional<AABBRaycastResult> AABBGetFirstColliderHit(const World& world,
                                                                    const glm::vec3& origin,
                                                                    const glm::vec3& direction,
                                                                    float maxDistance) {
        return AABBGetNearestHit(world, origin, direction, maxDistance, false, PickFilter::Collider);
    }

    /// The smallest axis-aligned box, centred on the origin, that holds a box of `size` turned by
    /// `rotation`; the box's own centre is not used. Nothing asks for it yet.
    static Box ToAABounds(const glm::vec3& size, const glm::quat& rotation);
    static Box ToAABounds(const Box& box, const glm::quat& rotation) {
        return ToAABounds(box.Size(), rotation);
    }
    /// Marks a hit for a second while developing: three short green strokes through `finalHit` along
    /// z, y and x, and a blue one out along the normal `n`. Nothing calls it.
    static void DrawNormal(const glm::vec3& finalHit, const glm::vec3& n);

    static constexpr std::size_t kMaxBoxes = 729;

  private:
    /// The list positions of the boxes a plain-box ray meets, and the hits on them within its length.
    static std::array<int, kMaxBoxes> _res;
    static std::array<AABBRaycastResult, kMaxBoxes> _resAabb;
    static int _resAabbSize;
};

}  // namespace vm
