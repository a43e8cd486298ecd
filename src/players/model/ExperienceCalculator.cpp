/*
 * Converts between total experience and levels with three curves, for levels below 17, 17 to 31
 * and 32 up; `ExpToLevel` solves the formulas of `LevelToExp` for the level.
 */
#include "players/model/ExperienceCalculator.h"

#include "core/math/MathHelper.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vm::ExperienceCalculator {

int ExpToLevel(int exp) {
    const float e = static_cast<float>(exp);
    if (exp < TotalExp17) {
        const int level = static_cast<int>(std::floor(std::sqrt(e + 9.0f) - 3.0f));
        // The curve runs slightly past its range: 393 experience computes to 17, yet level 17
        // starts at 394, so the clamp holds it at 16.
        return std::clamp(level, 0, 16);
    }
    if (exp <= TotalExp32 - 1) {
        const int level = static_cast<int>(std::floor((std::sqrt(10.0f * e - 1959.75f) + 40.5f) / 5.0f));
        return std::clamp(level, 17, 31);
    }
    // The product is taken in 64 bits because 18 times a large total would overflow an int.
    const float scaled = static_cast<float>(18LL * static_cast<std::int64_t>(exp));
    return static_cast<int>(std::floor((std::sqrt(scaled - 13553.75f) + 162.5f) / 9.0f));
}

int LevelToExp(int level) {
    if (level < 17) return level * (level + 6);
    const float l = static_cast<float>(level);
    if (level < 32) return MathHelper::RoundToInt(2.5f * l * l - 40.5f * l + 360.0f);
    return MathHelper::RoundToInt(4.5f * l * l - 162.5f * l + 2220.0f);
}

int XpToNextLevelFromLevel(int currentLevel) {
    // The limits sit one below those of `LevelToExp`, as the step from 16 to 17 already ends on
    // the next curve: 394 - 352 = 42 = 5 * 16 - 38.
    if (currentLevel < 16) return 2 * currentLevel + 7;
    if (currentLevel < 31) return 5 * currentLevel - 38;
    return 9 * currentLevel - 158;
}

int XpToNextLevelFromExp(int exp) {
    return LevelToExp(ExpToLevel(exp) + 1) - exp;
}

int RequiredLevelToLevelUp(int exp) {
    return exp - LevelToExp(ExpToLevel(exp));
}

}  // namespace vm::ExperienceCalculator
