/*
 * Draws numbers and unit vectors from one Mersenne Twister, seeded from the clock or with a fixed
 * seed. Float and vector draws go through NextDouble, whole numbers through a uniform
 * distribution. Vector draws hold the lock while calling methods that lock again, so the mutex
 * must stay recursive.
 */
#include "core/RandomManager.h"

#include <glm/geometric.hpp>

#include <chrono>
#include <stdexcept>

namespace vm {
namespace {

std::uint32_t ClockSeed() {
    // 100 ns units since 1601, as a file time counts them.
    constexpr std::int64_t kEpochOffset = 116444736000000000;
    auto since1970 = std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count() /
                     100;
    // Keeps the low 32 bits, which wrap about every 429 seconds (2^32 x 100 ns).
    return static_cast<std::uint32_t>(since1970 + kEpochOffset);
}

}  // namespace

RandomManager::RandomManager(std::uint32_t salt) : rnd(ClockSeed() + salt) {}

RandomManager RandomManager::WithSeed(std::uint32_t seed) {
    // Built in place by the return; the mutex member makes the class immovable.
    return RandomManager(Seeded{}, seed);
}

double RandomManager::NextDouble() {
    std::lock_guard lock(_mutex);
    std::uint64_t high = rnd() >> 5;  // 27 bits
    std::uint64_t low = rnd() >> 6;   // 26 bits
    // Joins 27 + 26 bits into a 53-bit integer and scales by 2^-53, so the largest result is 1 -
    // 2^-53.
    return static_cast<double>((high << 26) | low) * (1.0 / 9007199254740992.0);
}

std::int32_t RandomManager::Next(std::int32_t max) {
    if (max < 0) throw std::invalid_argument("maxValue must be positive");
    if (max == 0) return 0;
    std::lock_guard lock(_mutex);
    return std::uniform_int_distribution<std::int32_t>(0, max - 1)(rnd);
}

std::int32_t RandomManager::Next(std::int32_t min, std::int32_t max) {
    if (min > max) throw std::invalid_argument("minValue must not exceed maxValue");
    if (min == max) return min;
    std::lock_guard lock(_mutex);
    // Needs 64 bits: from -2147483648 to 2147483647 the span is 4294967295.
    auto span = static_cast<std::int64_t>(max) - min;
    return static_cast<std::int32_t>(min + std::uniform_int_distribution<std::int64_t>(0, span - 1)(rnd));
}

std::int32_t RandomManager::NextInt() {
    return Next(2147483647);
}

float RandomManager::NextFloat() {
    return static_cast<float>(NextDouble());
}

glm::vec3 RandomManager::NextVector3(bool noY) {
    std::lock_guard lock(_mutex);
    float a = NextFloat();
    float b = noY ? 0.0f : NextFloat();
    float c = NextFloat();
    glm::vec3 v(a, b, c);
    // Normalising a zero vector would divide by zero.
    return v == glm::vec3(0) ? v : glm::normalize(v);
}

glm::vec2 RandomManager::NextVector2() {
    std::lock_guard lock(_mutex);
    float a = NextFloat();
    float b = NextFloat();
    glm::vec2 v(a, b);
    return v == glm::vec2(0) ? v : glm::normalize(v);
}

}  // namespace vm
