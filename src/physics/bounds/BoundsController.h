#pragma once

#include "physics/bounds/BoundsChecker.h"
#include "physics/bounds/SurroundingsController.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace vm {

namespace Headers {

/// One proposed move of a body: where it is, where it would go, its rotation and the move's heading in
/// degrees (0 toward +z, 90 toward +x; 0 for a test of one position).
struct BaseBoundsData {
    glm::vec3 Position{0.0f};
    glm::vec3 TargetPosition{0.0f};
    glm::quat Rotation{1, 0, 0, 0};
    float DirectionAngle = 0;
};

}  // namespace Headers
using Headers::BaseBoundsData;

/// A body's collision box and its questions to the box checker. The box is the body's base box grown by
/// the collision distance, turned with the body and placed at the proposed position, whose point lies
/// half a block over the box's bottom (a resting body's point stands 0.5 plus half the distance over
/// the floor). The nearby blocks are those of the surroundings' last scan, read at each check. One per
/// body; main thread.
class BoundsController {
  public:
    /// `surroundings` must outlive the controller.
    BoundsController(const SurroundingsController& surroundings, float collisionDistance, Box baseBounds);

    /// The current collision box: the box of the last move asked about.
    const Box& BoundBox() const { return _currentBoundBox; }
    void UpdateBoundBox(const BaseBoundsData& baseBoundsData);
    /// Runs one check for the move; side checks never push the body behind its start nor further on.
    BoundsCorrection GetBoundsCorrection(const BaseBoundsData& baseBoundsData, AABBCheckType checkType);
    /// Every nearby block touching the current box from any side.
    BoundsChecker::Targets GetContactBlocks();

  private:
    void UpdateBoundBox();
    BoundsCorrection CalculateCorrection(AABBCheckType checkType);
    BoundsCorrection GetUpperCorrection();
    /// `groundState`: the test of standing, which feels ground only under the inner footprint.
    BoundsCorrection GetBottomCorrection(bool groundState);
    /// A sneaking body's sides feel blocks without the margin.
    BoundsCorrection GetSidesCorrection(bool isSneak);
    BoundsCorrection GetCorrection();
    BoundsCorrection GetFastCheckCorrection();
    /// Every collision of the current box but those below it, unclamped, with no corrected position;
    /// no check type asks for it.
    BoundsCorrection GetSidesTopCorrection();
    BoundsCorrection ClampCorrection(BoundsCorrection correction) const;
    static float ClampCorrectionValue(float value, float start, float end);

    const SurroundingsController& _surroundings;
    BoundsChecker _boundsChecker;
    float _collisionDistance;
    BaseBoundsData _baseBoundsData;
    Box _baseBoundBox;
    Box _currentBoundBox;
};

}  // namespace vm
