#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <mutex>
#include <random>

namespace vm {

/// The shared chance of the game's rules: loot, spawning, growth, spread, weather, names. Seeded
/// from the clock when the menu registry makes it, so draws differ between runs and nothing saves
/// them. World generation never uses it: a seed gives a world through its own generator. Every
/// draw is whole under one re-entrant lock, so any thread may draw.
class RandomManager {
  public:
    /// Seeds from the low 32 bits of the UTC time in 100 ns units plus `salt`.
    explicit RandomManager(std::uint32_t salt = 0);
    /// A fixed seed, for tests.
    static RandomManager WithSeed(std::uint32_t seed);

    /// 0 <= r < max; 0 for max 0; throws std::invalid_argument for a negative max.
    std::int32_t Next(std::int32_t max);
    /// min <= r < max; min for min == max; throws std::invalid_argument for min > max.
    std::int32_t Next(std::int32_t min, std::int32_t max);
    /// 0 <= r < 2147483647.
    std::int32_t NextInt();
    /// A double in [0, 1) narrowed to float, so in [0, 1].
    float NextFloat();
    /// (a, b, c) of NextFloat draws, b = 0 when noY, normalised; zero when all draws are zero.
    glm::vec3 NextVector3(bool noY);
    glm::vec2 NextVector2();

  private:
    struct Seeded {};
    RandomManager(Seeded, std::uint32_t seed) : rnd(seed) {}
    double NextDouble();

    std::recursive_mutex _mutex;
    std::mt19937 rnd;
};

}  // namespace vm
