#pragma once

namespace vm {

/// Total experience and levels, one into the other. Reals are single precision throughout, so a
/// level boundary falls where it falls on every device. Pure; any thread.
namespace ExperienceCalculator {

/// The total experience at which levels 17 and 32 begin.
inline constexpr int TotalExp17 = 394;
inline constexpr int TotalExp32 = 1628;

int ExpToLevel(int exp);
int LevelToExp(int level);
/// The experience level `currentLevel` takes to the next.
int XpToNextLevelFromLevel(int currentLevel);
int XpToNextLevelFromExp(int exp);
/// The experience already gathered within the current level.
int RequiredLevelToLevelUp(int exp);

}  // namespace ExperienceCalculator
}  // namespace vm
