#include "net/rpc/OrvikSerializer.h"

#include <stdexcept>

namespace vm::rpc {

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
    const std::string name = DesFormatter.RootName(tail);
    const TypeEntry* entry = Find(name);
    if (!entry) throw DataError("object stream of a type outside the network table: " + name.substr(0, 120));
    return entry->read(tail);
}

const OrvikSerializer::TypeEntry* OrvikSerializer::Find(std::type_index type) {
    for (const auto& entry : Table()) {
        if (entry.type == type) return &entry;
    }
    return nullptr;
}

const OrvikSerializer::TypeEntry* OrvikSerializer::Find(std::string_view name) {
    for (const auto& entry : Table()) {
        if (entry.name == name) return &entry;
    }
    return nullptr;
}

}  // namespace vm::rpc
