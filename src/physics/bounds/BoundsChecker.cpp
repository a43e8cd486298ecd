/*
 * Tests a body box against nearby blocks by laying thin probes on its faces and gathering the
 * moves that would bring those faces flush. A typical check resets the session with the body box,
 * then for each face lays a probe and runs the block list through it, and finally returns a copy
 * of the gathered result. The order matters: probes are derived from the stored origin, and the
 * correction reads the face stored with the last probe. Faces checked in one session add to the
 * same result. GetFastCheck and IsThereAnyCollisions skip the probes and compare whole boxes.
 */
#include "physics/bounds/BoundsChecker.h"

#include "core/math/MathHelper.h"
#include "physics/geometry/DrawHelper.h"

namespace vm {

namespace {

// A face as numbers: axis indexes a vector (0 x, 1 y, 2 z) and sign is the outward direction along
// it, so one formula serves both faces of an axis.
struct SideValues {
    int axis;
    float sign;
};

SideValues GetCurrentSideValues(BoundsCheckerSide side) {
    switch (side) {
        case BoundsCheckerSide::Up:
            return {1, 1};
        case BoundsCheckerSide::Down:
            return {1, -1};
        case BoundsCheckerSide::Forward:
            return {2, 1};
        case BoundsCheckerSide::Back:
            return {2, -1};
        case BoundsCheckerSide::Left:
            return {0, -1};
        case BoundsCheckerSide::Right:
            return {0, 1};
    }
    // Reached only by a value outside the enumerators, which is then treated as Up.
    return {1, 1};
}

/// The outline colour of a face's probe: one colour an axis, halved for its second face.
engine::Color32 GetCurrentSideColor(BoundsCheckerSide side) {
    using namespace DebugBoxColors;
    switch (side) {
        case BoundsCheckerSide::Up:
            return Green;
        case BoundsCheckerSide::Down:
            return Halved(Green);
        case BoundsCheckerSide::Forward:
            return Blue;
        case BoundsCheckerSide::Back:
            return Halved(Blue);
        case BoundsCheckerSide::Right:
            return Red;
        case BoundsCheckerSide::Left:
            return Halved(Red);
    }
    return Green;
}

}  // namespace

BoundsChecker::BoundsChecker(float collisionDistance) : _collisionDistance(collisionDistance) {
    using S = BoundsCheckerSide;
    _allSides = {S::Forward, S::Back, S::Right, S::Left, S::Up, S::Down};
    // Indexed by direction sector: even entries hold the single face of an axis heading, odd
    // entries the two faces next to a diagonal one. Entry 3, between 90 and 180 degrees, holds
    // Right and Back. Both sector functions must keep to this numbering.
    _sidesOnly = {{{S::Forward},
                   {S::Forward, S::Right},
                   {S::Right},
                   {S::Right, S::Back},
                   {S::Back},
                   {S::Back, S::Left},
                   {S::Left},
                   {S::Left, S::Forward}}};
    _allSidesNoBottom = {S::Up, S::Forward, S::Back, S::Left, S::Right};
}

bool BoundsChecker::Overlap(const Box& a, const Box& b) {
    for (int i = 0; i < 3; ++i)
        if (a.Min[i] > b.Max[i] || b.Min[i] > a.Max[i]) return false;
    return true;
}

int BoundsChecker::SetSidesIndexFor(float angle) {
    const float m = MathHelper::Mod(angle, 360);
    if (m < 0.001f) return 0;
    if (m < 90) return 1;
    if (m < 90.001f) return 2;
    if (m < 180) return 3;
    if (m < 180.001f) return 4;
    if (m < 270) return 5;
    if (m < 270.001f) return 6;
    return 7;
}

// Here the sectors are 45 degrees wide and centred on the eight main headings, with the shared
// limits going to the axis sectors: 22.5 gives 0 and 23 gives 1. This is coarser than the sector
// that picks the probed faces.
int BoundsChecker::GetSidesIndex(float angle) {
    const float m = MathHelper::Mod(angle, 360);
    if (m <= 22.5f || m >= 337.5f) return 0;
    if (m < 67.5f) return 1;
    if (m <= 112.5f) return 2;
    if (m < 157.5f) return 3;
    if (m <= 202.5f) return 4;
    if (m < 247.5f) return 5;
    if (m <= 292.5f) return 6;
    return 7;
}

// The sector indexes the table unchecked and must be 0 to 7, the range GetSidesIndex returns.
bool BoundsChecker::IsContainSide(int sector, BoundsCheckerSide side) const {
    for (const BoundsCheckerSide s : _sidesOnly[static_cast<size_t>(sector)])
        if (s == side) return true;
    return false;
}

// Must run before a probe is laid, since the probe's place and size come from this origin. Without
// the cleared result, corrections and heights of the previous check would carry over.
void BoundsChecker::ResetSession(const Box& origin) {
    _origin = origin;
    _sessionResult = BoundsCorrection{};
    DrawHelper::DrawBox(_origin, DebugBoxColors::Yellow, 0);
}

void BoundsChecker::SetCheckerBoundBox(BoundsCheckerSide side, float margin) {
    // CalculateCorrection and UpdateSessionCorrection read the face from here, so it has to match
    // the probe laid on the next line.
    _side = side;
    _checkerBoundBox = Box::Around(SetCurrentCheckerCenter(side), SetCurrentCheckerSize(side, margin));
    DrawHelper::DrawBox(_checkerBoundBox, GetCurrentSideColor(side), 0);
}

glm::vec3 BoundsChecker::SetCurrentCheckerCenter(BoundsCheckerSide side) const {
    // The middle of the origin's face on that side.
    const auto [a, s] = GetCurrentSideValues(side);
    glm::vec3 centre = _origin.Centre();
    // A box 1.8 high centred at y 10 gives 10.9 for Up and 9.1 for Down. The probe is centred
    // there, so half its thickness lies inside the body and half outside.
    centre[a] += s * _origin.Size()[a] * 0.5f;
    return centre;
}

glm::vec3 BoundsChecker::SetCurrentCheckerSize(BoundsCheckerSide side, float margin) const {
    // A slab as thick as the collision distance across the face, inset from the face's edges.
    const int a = GetCurrentSideValues(side).axis;
    glm::vec3 size = _origin.Size();
    // For a box of (0.8, 1.8, 0.8), distance 0.1 and margin 2, the Up probe is (0.6, 0.1, 0.6) and
    // the Right probe (0.1, 1.6, 0.6). The height of a side probe ignores the margin, so even
    // margin 0 keeps it short of the top and bottom edges.
    for (int i = 0; i < 3; ++i) {
        if (i == a)
            size[i] = _collisionDistance;
        else if (i == 1)
            size[i] = _origin.Size().y - 2 * _collisionDistance;
        else
            size[i] = _origin.Size()[i] - _collisionDistance * margin;
    }
    return size;
}

float BoundsChecker::CalculateCorrection(const Box& target) const {
    const auto [a, s] = GetCurrentSideValues(_side);
    // The target's facing side minus the body's own face. On Down, a block top at 0.5 and a body
    // bottom at 0.45 give +0.05, a move up; on Right, a block side at 1.5 and a body face at 1.6
    // give -0.1, a move back.
    return target.Centre()[a] - s * target.Size()[a] * 0.5f - s * _origin.Size()[a] * 0.5f -
           _origin.Centre()[a];
}

void BoundsChecker::UpdateSessionCorrection(const Box& target) {
    const auto [a, s] = GetCurrentSideValues(_side);
    const float c = CalculateCorrection(target);
    // A deeper overlap or a wider gap replaces the kept value; equal values keep the earlier one.
    const float k = s * c, u = s * _sessionResult.Correction[a];
    if ((k < 0 && k < u) || (k > 0 && k > u)) _sessionResult.Correction[a] = c;
}

void BoundsChecker::UpdateSessionForArrayOfTargets(const Targets& targets, bool updHeight) {
    for (const SurroundingBlock& target : targets) {
        if (!target.IsMovementCollider()) continue;
        const Box& t = target.BoundBox();
        if (!Overlap(_checkerBoundBox, t)) continue;
        // Set on any overlap with the probe, even when the faces are already flush and the
        // correction stays 0.
        _sessionResult.Collided = true;
        UpdateSessionCorrection(t);
        // Heights compare block centres, not tops, and start from 0, so a block centred at or
        // below y 0 is not recorded. Among equal heights the earlier block stays.
        if (updHeight && t.Centre().y > _sessionResult.CollisionMaximumHeight) {
            _sessionResult.CollisionMaximumHeight = t.Centre().y;
            _sessionResult.MaximumHeightCollider = target;
            DrawHelper::DrawBox(_checkerBoundBox, DebugBoxColors::Blue, 0);
            DrawHelper::DrawBox(t, DebugBoxColors::Cyan, 1);
        }
    }
}

BoundsCorrection BoundsChecker::GetUpperCorrection(const Box& origin, const Targets& targets) {
    ResetSession(origin);
    SetCheckerBoundBox(BoundsCheckerSide::Up, Margin);
    UpdateSessionForArrayOfTargets(targets, true);
    return _sessionResult;
}

BoundsCorrection BoundsChecker::GetBottomCorrection(const Box& origin, const Targets& targets, float margin) {
    ResetSession(origin);
    SetCheckerBoundBox(BoundsCheckerSide::Down, margin);
    UpdateSessionForArrayOfTargets(targets, true);
    return _sessionResult;
}

BoundsCorrection BoundsChecker::GetSidesCollision(float angle, const Box& origin, const Targets& targets,
                                                  float margin) {
    SetSidesIndex(angle);
    ResetSession(origin);
    // Two sectors are in play. At a heading of 20 degrees the probed faces are Forward and Right,
    // but the height sector is 0, so only Forward may record the highest block.
    const int heightSector = GetSidesIndex(angle);
    for (const BoundsCheckerSide side : _sidesOnly[static_cast<size_t>(_sidesIndex)]) {
        SetCheckerBoundBox(side, margin);
        UpdateSessionForArrayOfTargets(targets, IsContainSide(heightSector, side));
    }
    return _sessionResult;
}

BoundsCorrection BoundsChecker::GetAllCollisions(bool isTop, float angle, const Box& origin,
                                                 const Targets& targets, bool isFastCheck) {
    SetSidesIndex(angle);
    ResetSession(origin);
    const int heightSector = GetSidesIndex(angle);
    // One vertical face is probed, on the side the caller names. A fast check still takes its
    // correction but leaves its blocks out of the height record.
    SetCheckerBoundBox(isTop ? BoundsCheckerSide::Up : BoundsCheckerSide::Down, Margin);
    UpdateSessionForArrayOfTargets(targets, !isFastCheck);
    for (const BoundsCheckerSide side : _sidesOnly[static_cast<size_t>(_sidesIndex)]) {
        SetCheckerBoundBox(side, Margin);
        UpdateSessionForArrayOfTargets(targets, !isFastCheck || IsContainSide(heightSector, side));
    }
    return _sessionResult;
}

BoundsCorrection BoundsChecker::GetAllCollisionWithoutBottom(float angle, const Box& origin,
                                                             const Targets& targets) {
    SetSidesIndex(angle);
    ResetSession(origin);
    // All five faces are probed whatever the heading, and each may record the highest block.
    for (const BoundsCheckerSide side : _allSidesNoBottom) {
        SetCheckerBoundBox(side, Margin);
        UpdateSessionForArrayOfTargets(targets, true);
    }
    return _sessionResult;
}

BoundsCorrection BoundsChecker::GetFastCheck(const Box& origin, const Targets& targets) {
    // Shrinking keeps blocks that merely touch the body from counting: a body 1 wide is tested as
    // 0.9 wide, which leaves 0.05 free on each side.
    const Box reduced = Box::Around(origin.Centre(), origin.Size() * 0.9f);
    ResetSession(reduced);
    BoundsCorrection result;
    result.CorrectedPosition = origin.Centre();
    for (const SurroundingBlock& target : targets) {
        if (!target.IsMovementCollider() || !Overlap(reduced, target.BoundBox())) continue;
        result.Collided = true;
        result.CollisionMaximumHeight = target.BoundBox().Centre().y;
        result.MaximumHeightCollider = target;
        DrawHelper::DrawBox(reduced, DebugBoxColors::White, 1);
        // Stops at the first hit, so the recorded collider is the first in the list and not
        // necessarily the highest. Correction stays zero.
        break;
    }
    return result;
}

BoundsChecker::Targets BoundsChecker::GetContactBlocks(const Box& origin, const Targets& targets) {
    ResetSession(origin);
    return GetContacts(targets);
}

// Lays its probes on the stored origin, so the caller must have reset the session first. The
// result is grouped by face in the order of _allSides.
BoundsChecker::Targets BoundsChecker::GetContacts(const Targets& targets) {
    Targets contacts;
    for (const BoundsCheckerSide side : _allSides) {
        SetCheckerBoundBox(side, Margin);
        for (const SurroundingBlock& target : targets)
            if (Overlap(_checkerBoundBox, target.BoundBox())) contacts.push_back(target);
    }
    return contacts;
}

bool BoundsChecker::IsThereAnyCollisions(const Box& origin, const Targets& targets) {
    ResetSession(origin);
    // The box is tested at full size, so a collider that only touches it counts, unlike in the
    // fast check.
    for (const SurroundingBlock& target : targets)
        if (target.IsMovementCollider() && Overlap(origin, target.BoundBox())) return true;
    return false;
}

void BoundsChecker::SetChecker(BoundsCheckerSide side, const Box& origin) {
    ResetSession(origin);
    SetCheckerBoundBox(side, Margin);
}

}  // namespace vm
