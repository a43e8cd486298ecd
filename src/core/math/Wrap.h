#pragma once

#include <cstdint>

/// Two's-complement arithmetic on 32-bit ints: positions and hashes wrap on overflow instead of
/// being undefined behaviour.
namespace vm::wrap {

constexpr std::int32_t Add(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
constexpr std::int32_t Sub(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
constexpr std::int32_t Mul(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}
constexpr std::int32_t Neg(std::int32_t a) {
    return Sub(0, a);
}

}  // namespace vm::wrap
