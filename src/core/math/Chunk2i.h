#pragma once

#include "core/math/Vector2i.h"
#include "core/types/DimensionType.h"

#include <cstddef>
#include <functional>
#include <string>

namespace vm {

/// A chunk column origin (block units, multiples of 16) in one of the two worlds. A plain value.
struct Chunk2i {
    Vector2i Pos;
    DimensionType Dimension = DimensionType::Upper;

    constexpr Chunk2i() = default;
    constexpr Chunk2i(std::int32_t x, std::int32_t z, DimensionType dimension)
        : Pos(x, z), Dimension(dimension) {}
    constexpr Chunk2i(Vector2i pos, DimensionType dimension) : Pos(pos), Dimension(dimension) {}

    constexpr bool operator==(const Chunk2i&) const = default;
    constexpr bool Equals(const Chunk2i& other) const { return *this == other; }
    /// x ^ z ^ (dimension << 2), wrapping.
    constexpr std::int32_t GetHashCode() const {
        return Pos.x ^ Pos.z ^ static_cast<std::int32_t>(static_cast<std::uint32_t>(Dimension) << 2);
    }
    /// "[x,z,Dimension]".
    std::string ToString() const;
};

}  // namespace vm

template <>
struct std::hash<vm::Chunk2i> {
    std::size_t operator()(const vm::Chunk2i& v) const noexcept {
        return static_cast<std::size_t>(static_cast<std::uint32_t>(v.GetHashCode()));
    }
};
