/*
 * Turns a proposed move into a collision box, runs one kind of check on it and converts the
 * checker's answer into a corrected position. GetBoundsCorrection stores the move, rebuilds the
 * box from it and then dispatches by check type; the later steps read both from the members, so
 * the rebuild has to come first. Top and bottom checks apply the correction in full, while the
 * side and all-side checks limit it to the length of the move.
 */
#include "physics/bounds/BoundsController.h"

#include <algorithm>
#include <cmath>

namespace vm {

// Until the first update the current box is the base box as given, neither grown nor placed at the
// body.
BoundsController::BoundsController(const SurroundingsController& surroundings, float collisionDistance,
                                   Box baseBounds)
    : _surroundings(surroundings),
      _boundsChecker(collisionDistance),
      _collisionDistance(collisionDistance),
      _baseBoundBox(baseBounds),
      _currentBoundBox(baseBounds) {}

void BoundsController::UpdateBoundBox(const BaseBoundsData& baseBoundsData) {
    _baseBoundsData = baseBoundsData;
    UpdateBoundBox();
}

void BoundsController::UpdateBoundBox() {
    // The growth is the total per axis, so each face moves out by half the collision distance.
    const glm::vec3 s = _baseBoundBox.Size() + glm::vec3(_collisionDistance);
    // Turned with the body: the horizontal sizes blend by |sin| of the heading, swapped at a quarter turn.
    const glm::vec3 forward = _baseBoundsData.Rotation * glm::vec3(0, 0, 1);
    const float yaw = std::atan2(forward.x, forward.z) * 57.29578f;
    const float r = std::fabs(std::sin(yaw * 0.017453292f));
    // The box stays aligned to the axes. A grown size of 0.6 by 1.0 becomes 1.0 by 0.6 at 90
    // degrees, and 0.8 by 0.8 at 30 degrees, where r is 0.5.
    const glm::vec3 size(s.z * r + s.x * (1 - r), s.y, s.x * r + s.z * (1 - r));
    // Uses the height before growth: with base height 1.8 and target y 10.5 the centre is 10.9 and
    // the ungrown bottom 10.0. Only the size of the base box matters here, not its position.
    const glm::vec3 centre =
        _baseBoundsData.TargetPosition + glm::vec3(0, _baseBoundBox.Size().y * 0.5f - 0.5f, 0);
    _currentBoundBox = Box::Around(centre, size);
}

BoundsCorrection BoundsController::GetBoundsCorrection(const BaseBoundsData& baseBoundsData,
                                                       AABBCheckType checkType) {
    // The box and the stored move stay after the call, so BoundBox and GetContactBlocks describe
    // this move even if the caller drops it.
    UpdateBoundBox(baseBoundsData);
    return CalculateCorrection(checkType);
}

BoundsCorrection BoundsController::CalculateCorrection(AABBCheckType checkType) {
    switch (checkType) {
        case AABBCheckType::TopOnly:
            return GetUpperCorrection();
        case AABBCheckType::BottomOnly:
            return GetBottomCorrection(false);
        case AABBCheckType::BottomOnlyGroundState:
            return GetBottomCorrection(true);
        case AABBCheckType::SidesOnly:
            return GetSidesCorrection(false);
        case AABBCheckType::SidesOnlySneaking:
            return GetSidesCorrection(true);
        case AABBCheckType::FastCheckAllSides:
            return GetFastCheckCorrection();
        case AABBCheckType::AllSides:
            return GetCorrection();
    }
    // A value outside the enumerators yields no collision and leaves the target unchanged.
    BoundsCorrection c;
    c.CorrectedPosition = _baseBoundsData.TargetPosition;
    return c;
}

BoundsCorrection BoundsController::GetUpperCorrection() {
    BoundsCorrection c =
        _boundsChecker.GetUpperCorrection(_currentBoundBox, _surroundings.SurroundingBlocks());
    // The checker leaves this position at zero, so it is filled in here; without a collision the
    // correction is zero and the target results.
    c.CorrectedPosition = _baseBoundsData.TargetPosition + c.Correction;
    return c;
}

BoundsCorrection BoundsController::GetBottomCorrection(bool groundState) {
    // For the ground state, ground counts only under the inner part of the footprint.
    BoundsCorrection c = _boundsChecker.GetBottomCorrection(
        _currentBoundBox, _surroundings.SurroundingBlocks(), groundState ? 1.9f : 0.1f);
    c.CorrectedPosition = _baseBoundsData.TargetPosition + c.Correction;
    return c;
}

BoundsCorrection BoundsController::GetSidesCorrection(bool isSneak) {
    return ClampCorrection(_boundsChecker.GetSidesCollision(_baseBoundsData.DirectionAngle, _currentBoundBox,
                                                            _surroundings.SurroundingBlocks(),
                                                            isSneak ? 0 : BoundsChecker::Margin));
}

BoundsCorrection BoundsController::GetCorrection() {
    return ClampCorrection(_boundsChecker.GetAllCollisions(
        _baseBoundsData.Position.y < _baseBoundsData.TargetPosition.y, _baseBoundsData.DirectionAngle,
        _currentBoundBox, _surroundings.SurroundingBlocks(), false));
}

BoundsCorrection BoundsController::GetSidesTopCorrection() {
    BoundsCorrection c = _boundsChecker.GetAllCollisionWithoutBottom(
        _baseBoundsData.DirectionAngle, _currentBoundBox, _surroundings.SurroundingBlocks());
    c.CorrectedPosition = glm::vec3(0.0f);
    return c;
}

BoundsCorrection BoundsController::GetFastCheckCorrection() {
    // Passed on as the checker fills it: the corrected position is the centre of the box, not the
    // target point.
    return _boundsChecker.GetFastCheck(_currentBoundBox, _surroundings.SurroundingBlocks());
}

float BoundsController::ClampCorrectionValue(float value, float start, float end) {
    const float back = start - end;
    // From start 2 to end 2.5 a correction of -0.7 becomes -0.5 and one of +0.1 becomes 0. An axis
    // without movement gets 0. The limits are sorted because std::clamp requires the lower one
    // first, and the move can go either way.
    return std::clamp(value, std::min(back, 0.0f), std::max(back, 0.0f));
}

BoundsCorrection BoundsController::ClampCorrection(BoundsCorrection c) const {
    const glm::vec3 p = _baseBoundsData.Position, t = _baseBoundsData.TargetPosition;
    c.CorrectedPosition = t + c.Correction;
    if (c.Collided) {
        // At most the move is taken back on each axis: never behind the start, never further on.
        for (int i = 0; i < 3; ++i) c.Correction[i] = ClampCorrectionValue(c.Correction[i], p[i], t[i]);
        c.CorrectedPosition = t + c.Correction;
    }
    return c;
}

BoundsChecker::Targets BoundsController::GetContactBlocks() {
    return _boundsChecker.GetContactBlocks(_currentBoundBox, _surroundings.SurroundingBlocks());
}

}  // namespace vm
