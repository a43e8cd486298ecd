#pragma once

#include "physics/bounds/SurroundingBlock.h"
#include "physics/geometry/Box.h"

#include <array>
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace vm {

/// The face of a body box that a probe lies on.
enum class BoundsCheckerSide : std::int32_t { Up = 0, Down = 1, Forward = 2, Back = 3, Left = 4, Right = 5 };

/// The collision question a bounds controller answers for a proposed move.
enum class AABBCheckType : std::int32_t {
    TopOnly = 0,
    BottomOnly = 1,
    BottomOnlyGroundState = 2,
    SidesOnly = 3,
    SidesOnlySneaking = 4,
    FastCheckAllSides = 5,
    AllSides = 6
};

namespace Headers {

/// What one collision session found: per axis the move that brings the checked faces flush with the
/// blocks they met (0 on axes no face met), the position that gives, whether any collider was met,
/// and the highest block met on the faces that record heights. A plain value.
struct BoundsCorrection {
    glm::vec3 Correction{0.0f};
    glm::vec3 CorrectedPosition{0.0f};
    bool Collided = false;
    float CollisionMaximumHeight = 0;
    SurroundingBlock MaximumHeightCollider;

    /// The sum of two corrections, collided when either is; the other fields zero.
    BoundsCorrection operator+(const BoundsCorrection& other) const {
        BoundsCorrection sum;
        sum.Correction = Correction + other.Correction;
        sum.Collided = Collided || other.Collided;
        return sum;
    }
};

}  // namespace Headers
using Headers::BoundsCorrection;

/// Finds the blocks a body box runs into, one face at a time: a thin probe straddles the face, inset
/// from its edges, and every collider the probe overlaps gives the move that would bring that face
/// flush with it. Boxes that only touch overlap here. A check keeps its session in the checker, so one
/// checker serves one body and one check at a time; main thread.
class BoundsChecker {
  public:
    /// The inset factor of the standard probes.
    static constexpr float Margin = 2.0f;

    /// `collisionDistance`: the thickness of every probe.
    explicit BoundsChecker(float collisionDistance);

    using Targets = std::vector<SurroundingBlock>;

    BoundsCorrection GetUpperCorrection(const Box& origin, const Targets& targets);
    BoundsCorrection GetBottomCorrection(const Box& origin, const Targets& targets, float margin);
    /// The horizontal faces the heading (degrees, 0 toward +z, 90 toward +x) points at.
    BoundsCorrection GetSidesCollision(float angle, const Box& origin, const Targets& targets, float margin);
    /// The top or the bottom face, then the horizontal faces of the heading.
    BoundsCorrection GetAllCollisions(bool isTop, float angle, const Box& origin, const Targets& targets,
                                      bool isFastCheck);
    BoundsCorrection GetAllCollisionWithoutBottom(float angle, const Box& origin, const Targets& targets);
    /// Whether the body box shrunk to nine tenths overlaps a collider: the first one in list order.
    BoundsCorrection GetFastCheck(const Box& origin, const Targets& targets);
    /// Every block, collider or not, that overlaps one of the six face probes; once per probe.
    Targets GetContactBlocks(const Box& origin, const Targets& targets);
    /// Whether a collider overlaps the body box itself.
    bool IsThereAnyCollisions(const Box& origin, const Targets& targets);
    /// Starts a session on `origin` and lays the standard probe of one face.
    void SetChecker(BoundsCheckerSide side, const Box& origin);

    /// Boxes overlap when they meet on every axis, touching included.
    static bool Overlap(const Box& a, const Box& b);
    /// The direction sector (0 to 7, clockwise from +z) whose faces a heading tests.
    static int SetSidesIndexFor(float angle);
    /// The 45-degree sector whose faces may record the highest block.
    static int GetSidesIndex(float angle);

  private:
    void ResetSession(const Box& origin);
    void SetCheckerBoundBox(BoundsCheckerSide side, float margin);
    glm::vec3 SetCurrentCheckerCenter(BoundsCheckerSide side) const;
    glm::vec3 SetCurrentCheckerSize(BoundsCheckerSide side, float margin) const;
    /// Every target overlapping the checker of each side in turn, once per side it touches.
    Targets GetContacts(const Targets& targets);
    void UpdateSessionForArrayOfTargets(const Targets& targets, bool updHeight);
    void UpdateSessionCorrection(const Box& target);
    /// The signed move along the current face's axis that brings that face flush with `target`.
    float CalculateCorrection(const Box& target) const;
    void SetSidesIndex(float angle) { _sidesIndex = SetSidesIndexFor(angle); }
    bool IsContainSide(int sector, BoundsCheckerSide side) const;

    float _collisionDistance;
    Box _checkerBoundBox;
    BoundsCheckerSide _side = BoundsCheckerSide::Up;
    Box _origin;
    BoundsCorrection _sessionResult;
    int _sidesIndex = 0;
    std::array<BoundsCheckerSide, 6> _allSides;
    std::array<std::vector<BoundsCheckerSide>, 8> _sidesOnly;
    std::array<BoundsCheckerSide, 5> _allSidesNoBottom;
};

}  // namespace vm
