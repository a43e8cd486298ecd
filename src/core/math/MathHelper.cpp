/*
 * Implements the rounding, remainder and smoothing functions. The conversions to integers first
 * round in double, then pass through Saturate, so no out-of-range value reaches a cast.
 */
#include "core/math/MathHelper.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace vm::MathHelper {
namespace {

template <class Int>
Int Saturate(double d) {
    // NaN fails both range checks below, and casting it would be undefined.
    if (std::isnan(d)) return std::numeric_limits<Int>::min();
    // The 64-bit maximum rounds up to 2^63 as a double, so >= is needed to keep that value from
    // the cast.
    if (d >= static_cast<double>(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
    if (d <= static_cast<double>(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
    return static_cast<Int>(d);
}

double RoundHalfEven(double d) {
    double lower = std::floor(d);
    double fraction = d - lower;
    if (fraction < 0.5) return lower;
    if (fraction > 0.5) return lower + 1.0;
    // An exact half picks the even neighbour: 3.5 has lower 3, which is odd, and gives 4; -3.5 has
    // lower -4 and stays there.
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

}  // namespace

std::int32_t RoundToInt(float f) {
    return RoundToInt(static_cast<double>(f));
}

std::int32_t RoundToInt(double f) {
    return Saturate<std::int32_t>(RoundHalfEven(f));
}

std::int32_t Truncate(float f) {
    return Saturate<std::int32_t>(std::trunc(static_cast<double>(f)));
}

std::int32_t Floor(float f) {
    return Saturate<std::int32_t>(std::floor(static_cast<double>(f)));
}

std::int64_t Floor(double f) {
    return Saturate<std::int64_t>(std::floor(f));
}

float Mod(float x, std::int32_t m) {
    float r = std::fmod(x, static_cast<float>(m));
    // A tiny negative remainder can round to m itself in float.
    return r < 0 ? static_cast<float>(m) + r : r;
}

float Clamp(float value, float min, float max) {
    if (min > max) throw std::invalid_argument(fmt::format("{} must be greater of {}!", max, min));
    if (value > max) value = max;
    if (value < min) value = min;
    return value;
}

float Sqrt(float value) {
    return std::sqrt(value);
}

float Pow(float f, float p) {
    return static_cast<float>(std::pow(static_cast<double>(f), static_cast<double>(p)));
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float seconds) {
    if (seconds <= 0) return current;
    // Keeps omega finite for a zero or negative smoothTime.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * seconds;
    // A polynomial approximation of exp(-x).
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * seconds;
    velocity = (velocity - omega * temp) * decay;
    float next = target + (change + temp) * decay;
    // True once the step has passed the target from either side: from 0 toward 10, a next of 11
    // snaps to 10 and stops.
    if ((target - current > 0) == (next > target)) {
        next = target;
        velocity = 0;
    }
    return next;
}

}  // namespace vm::MathHelper
