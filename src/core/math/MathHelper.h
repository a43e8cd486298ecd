#pragma once

#include <cstdint>

/// The rounding and remainder rules that every seed-dependent and position-dependent result relies
/// on. Floor, floor division and halves-to-even rounding exist only here. Pure; any thread.
namespace vm::MathHelper {

/// Nearest int, exact halves to the even neighbour (2.5 -> 2, -3.5 -> -4). Computed in double.
/// Values beyond the int range saturate; NaN gives INT32_MIN.
std::int32_t RoundToInt(float f);
std::int32_t RoundToInt(double f);

/// Toward zero; saturates like RoundToInt.
std::int32_t Truncate(float f);

/// Largest int not above f; saturates like RoundToInt.
std::int32_t Floor(float f);
std::int64_t Floor(double f);

/// Floor division: rounds the quotient toward negative infinity (-1 / 16 = -1). m must not be 0.
constexpr std::int32_t FloorDiv(std::int32_t x, std::int32_t m) {
    std::int32_t q = x / m;
    if ((x % m != 0) && ((x < 0) != (m < 0))) --q;
    return q;
}
constexpr std::int64_t FloorDiv(std::int64_t x, std::int64_t m) {
    std::int64_t q = x / m;
    if ((x % m != 0) && ((x < 0) != (m < 0))) --q;
    return q;
}

/// Non-negative remainder for m > 0: Mod(-1, 16) = 15. m must not be 0.
constexpr std::int32_t Mod(std::int32_t x, std::int32_t m) {
    std::int32_t r = x % m;
    return r < 0 ? r + m : r;
}
/// The 64-bit remainder, then its low 32 bits plus m when it was negative.
constexpr std::int32_t Mod(std::int64_t x, std::int32_t m) {
    std::int64_t r = x % m;
    auto low = static_cast<std::int32_t>(r);
    return r < 0 ? low + m : low;
}
/// Float remainder with the sign of x, moved into 0..m; NaN for m = 0.
float Mod(float x, std::int32_t m);

/// Limits value to [min, max]; throws std::invalid_argument when min > max.
float Clamp(float value, float min, float max);

constexpr std::uint8_t Max(std::uint8_t a, std::uint8_t b) {
    return a > b ? a : b;
}

/// A critically damped step of `current` toward `target` over `seconds`, reaching it in about
/// `smoothTime`; `velocity` carries the step's speed from one call to the next. Never overshoots.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float seconds);

float Sqrt(float value);
/// f to the power p, computed in double.
float Pow(float f, float p);

}  // namespace vm::MathHelper
