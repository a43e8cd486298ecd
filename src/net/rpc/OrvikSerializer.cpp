/*
 * Turns values of a closed table of types into object streams and back. Writing picks the table
 * entry by C++ type, reading by the name found in the stream, and the entry's own functions do the
 * conversion. A lookup that finds nothing returns null, which the callers here turn into an
 * exception.
 */
#include "net/rpc/OrvikSerializer.h"

#include <stdexcept>

namespace vm::rpc {

OrvikSerializer::BoundsSerializationSurrogate OrvikSerializer::BoundsSerializationSurrogate::From(
    const engine::Bounds& b) {
    using V = V3SerializationSurrogate;
    return {V::From(b.Centre()), V::From(b.Extents()), V::From(b.max), V::From(b.min),
            V::From(b.max - b.min)};
}

// Later members win: apart from rounding, finite values end with the centre midway between min and
// max and with half of size as extents. With min 0, max 10 and size 4 the result runs from 3 to 7.
engine::Bounds OrvikSerializer::BoundsSerializationSurrogate::Restore(const engine::Bounds& start) const {
    glm::vec3 c = start.Centre(), e = start.Extents();
    c = center.Restore(c);
    e = extents.Restore(e);
    const glm::vec3 top = max.Restore({}), keptMin = c - e;
    c = (keptMin + top) * 0.5f;
    e = (top - keptMin) * 0.5f;
    const glm::vec3 bottom = min.Restore({}), keptMax = c + e;
    c = (bottom + keptMax) * 0.5f;
    e = (keptMax - bottom) * 0.5f;
    e = size.Restore({}) * 0.5f;
    return engine::Bounds::FromCentreExtents(c, e);
}

// An offset equal to the size is accepted and yields an empty tail.
std::span<const std::uint8_t> OrvikSerializer::Tail(std::span<const std::uint8_t> bytes, std::size_t offset) {
    if (offset > bytes.size()) throw DataError("object stream offset beyond the block");
    return bytes.subspan(offset);
}

Bytes OrvikSerializer::SerializeNetData(const std::any& value) {
    const TypeEntry* entry = Find(std::type_index(value.type()));
    if (!entry)
        throw std::invalid_argument(std::string("type outside the network table: ") + value.type().name());
    return entry->write(value);
}

std::any OrvikSerializer::DeserializeNetData(std::span<const std::uint8_t> bytes, std::size_t offset) {
    const auto tail = Tail(bytes, offset);
    // The name is only peeked at; the entry's reader gets the same tail from its start.
    const std::string name = DesFormatter.RootName(tail);
    const TypeEntry* entry = Find(name);
    // The name comes from the stream, so the message takes at most 120 characters of it.
    if (!entry) throw DataError("object stream of a type outside the network table: " + name.substr(0, 120));
    return entry->read(tail);
}

const OrvikSerializer::TypeEntry* OrvikSerializer::Find(std::type_index type) {
    for (const auto& entry : Table()) {
        if (entry.type == type) return &entry;
    }
    return nullptr;
}

// The match is exact, and the first entry in table order wins.
const OrvikSerializer::TypeEntry* OrvikSerializer::Find(std::string_view name) {
    for (const auto& entry : Table()) {
        if (entry.name == name) return &entry;
    }
    return nullptr;
}

}  // namespace vm::rpc
