#pragma once

#include <cstdint>
#include <functional>

namespace engine {

/// A checked name for a scene object: a slot and the generation of its occupant. Remembering an object
/// across frames means remembering this; Stage::Resolve gives null once the object is gone, even when
/// its slot has been reused.
struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 never names a live object

    explicit operator bool() const { return generation != 0; }
    friend bool operator==(ObjectId, ObjectId) = default;
};

}  // namespace engine

template <>
struct std::hash<engine::ObjectId> {
    std::size_t operator()(engine::ObjectId id) const noexcept {
        return std::hash<std::uint64_t>()((std::uint64_t(id.generation) << 32) | id.index);
    }
};
