#pragma once

#include "core/math/Vector2i.h"
#include "core/math/Vector3i.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// Conversions between the integer vector types, taxicab distance, callback raising and UTF-8
/// checking. Pure; any thread.
namespace vm::Utils {

constexpr Vector2i ToV2i(const Vector3i& v) {
    return {v.x, v.z};
}
constexpr Vector3i ToV3i(const Vector2i& v, std::int32_t y) {
    return {v.x, y, v.z};
}

constexpr std::int32_t TaxicabDistance(std::int32_t x, std::int32_t y, std::int32_t z) {
    auto a = [](std::int32_t v) { return v < 0 ? wrap::Neg(v) : v; };
    return wrap::Add(wrap::Add(a(x), a(y)), a(z));
}
constexpr std::int32_t TaxicabDistance(const Vector3i& v) {
    return TaxicabDistance(v.x, v.y, v.z);
}

/// Each component clamped in float and truncated back; throws std::invalid_argument when a
/// minimum exceeds its maximum.
Vector2i Clamp(const Vector2i& value, const Vector2i& min, const Vector2i& max);

/// Calls a callback when it is set, so that an event nobody subscribed to is never an error.
template <class Callback, class... Args>
void RaiseAction(const Callback& callback, Args&&... args) {
    if (callback) callback(std::forward<Args>(args)...);
}

std::vector<std::uint8_t> UTF8Encode(std::string_view text);
/// The text when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past
/// U+10FFFF); none otherwise.
std::optional<std::string> UTF8Decode(std::span<const std::uint8_t> bytes);
bool IsValidUtf8(std::string_view text);

}  // namespace vm::Utils
