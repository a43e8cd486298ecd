#pragma once

namespace vm {

class RandomManager;
class IWorld;
struct Vector3i;

/// Bone meal on crops: wheat, carrots and potatoes grow 2 to 5 stages at once, beetroot one stage
/// on three taps in four; ripe (stage 7) and lower-world crops take nothing. The tapping player's use
/// handler checks that bone meal is in hand and takes one outside creative when this answers true.
/// Main thread.
namespace BoneMeal {

inline constexpr int kRipeStage = 7;

bool GrowCrops(IWorld& world, const Vector3i& pos, RandomManager& random);

}  // namespace BoneMeal
}  // namespace vm
