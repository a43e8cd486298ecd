#pragma once

#include "net/rpc/ObjectStream.h"
#include "net/rpc/RpcRecords.h"

#include <any>
#include <cstdint>
#include <span>
#include <string>
#include <typeindex>
#include <vector>

namespace vm::rpc {

/// The object serializer: one value of the closed type table to one object stream and back. The
/// table holds the types that travel (the game's message records, the RPC layer's records, texts,
/// single bytes, ints, plane vectors and the enumerations sent as objects); the type built from a
/// stream is found by the name in the stream only among them. Reading failures throw DataError,
/// writing a type outside the table std::invalid_argument. Stateless; any thread.
class OrvikSerializer {
  public:
    struct TypeEntry {
        std::string name;
        std::type_index type;
        Bytes (*write)(const std::any& value);
        std::any (*read)(std::span<const std::uint8_t> bytes);
    };

    /// The writer of object streams and their reader. Neither keeps any state, during a call or
    /// between calls, so the one of each serves every thread at once.
    struct StreamWriter {
        template <class T>
        Bytes Serialize(const T& value) const {
            return objectstream::WriteRoot(value);
        }
    };
    struct StreamReader {
        template <class T>
        T Deserialize(std::span<const std::uint8_t> bytes) const {
            return objectstream::ReadRoot<T>(bytes);
        }
        /// The type name the stream's root object is written under.
        std::string RootName(std::span<const std::uint8_t> bytes) const {
            return objectstream::PeekRootName(bytes);
        }
    };
    static constexpr StreamWriter SerFormatter{};
    static constexpr StreamReader DesFormatter{};

    template <class T>
    static Bytes SerializeNetData(const T& value) {
        return SerFormatter.Serialize(value);
    }
    /// A value held as `any`; it must be of a type of the table.
    static Bytes SerializeNetData(const std::any& value);

    /// One object of the expected type, from the bytes after `offset` to the end.
    template <class T>
    static T DeserializeAs(std::span<const std::uint8_t> bytes, std::size_t offset = 0) {
        return DesFormatter.Deserialize<T>(Tail(bytes, offset));
    }
    /// One object of whatever table type the stream names.
    static std::any DeserializeNetData(std::span<const std::uint8_t> bytes, std::size_t offset = 0);

    /// The table, in the order its entries were declared.
    static const std::vector<TypeEntry>& Table();
    static const TypeEntry* Find(std::type_index type);
    static const TypeEntry* Find(std::string_view name);

  private:
    static std::span<const std::uint8_t> Tail(std::span<const std::uint8_t> bytes, std::size_t offset);
};

template <class T>
OrvikSerializer::TypeEntry MakeTypeEntry() {
    return {objectstream::RootName<T>(), std::type_index(typeid(T)),
            [](const std::any& value) {
                return OrvikSerializer::SerFormatter.Serialize(std::any_cast<const T&>(value));
            },
            [](std::span<const std::uint8_t> bytes) {
                return std::any(OrvikSerializer::DesFormatter.Deserialize<T>(bytes));
            }};
}

}  // namespace vm::rpc
