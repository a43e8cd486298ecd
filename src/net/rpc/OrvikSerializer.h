#pragma once

#include "engine/render/Bounds.h"
#include "net/rpc/ObjectStream.h"
#include "net/rpc/RpcRecords.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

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

    /// The engine's values travel through surrogates that fix their member layout. No message of
    /// the game carries them (its records use the support library's vectors).
    struct V3SerializationSurrogate {
        static constexpr std::string_view kName = "VMarkLib.Engine.Vector3";
        float x = 0, y = 0, z = 0;
        template <class R, class F>
        static void Fields(R& r, F&& f) {
            f("x", r.x), f("y", r.y), f("z", r.z);
        }
        static V3SerializationSurrogate From(const glm::vec3& v) { return {v.x, v.y, v.z}; }
        glm::vec3 Restore(const glm::vec3&) const { return {x, y, z}; }
    };
    struct QuaternionSerializationSurrogate {
        static constexpr std::string_view kName = "VMarkLib.Engine.Quaternion";
        float x = 0, y = 0, z = 0, w = 0;
        template <class R, class F>
        static void Fields(R& r, F&& f) {
            f("x", r.x), f("y", r.y), f("z", r.z), f("w", r.w);
        }
        static QuaternionSerializationSurrogate From(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
        glm::quat Restore(const glm::quat&) const { return glm::quat(w, x, y, z); }
    };
    /// Written as centre, extents, corners and size; read back by applying them in that order to the
    /// value being restored, each corner keeping the other and the size keeping the centre.
    struct BoundsSerializationSurrogate {
        static constexpr std::string_view kName = "VMarkLib.Engine.Bounds";
        V3SerializationSurrogate center, extents, max, min, size;
        template <class R, class F>
        static void Fields(R& r, F&& f) {
            f("center", r.center), f("extents", r.extents), f("max", r.max), f("min", r.min),
                f("size", r.size);
        }
        static BoundsSerializationSurrogate From(const engine::Bounds& b);
        engine::Bounds Restore(const engine::Bounds& start) const;
    };
    /// The surrogate a type is written through, or void when it is written as it stands.
    template <class T>
    struct SurrogateFor {
        using type = void;
    };
    template <class T>
    static constexpr bool HasSurrogate = !std::is_void_v<typename SurrogateFor<T>::type>;

    /// The writer of object streams and their reader. Neither keeps any state, during a call or
    /// between calls, so the one of each serves every thread at once.
    struct StreamWriter {
        template <class T>
        Bytes Serialize(const T& value) const {
            if constexpr (HasSurrogate<T>) {
                return objectstream::WriteRoot(SurrogateFor<T>::type::From(value));
            } else {
                return objectstream::WriteRoot(value);
            }
        }
    };
    struct StreamReader {
        template <class T>
        T Deserialize(std::span<const std::uint8_t> bytes) const {
            if constexpr (HasSurrogate<T>) {
                return objectstream::ReadRoot<typename SurrogateFor<T>::type>(bytes).Restore(T{});
            } else {
                return objectstream::ReadRoot<T>(bytes);
            }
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

template <>
struct OrvikSerializer::SurrogateFor<glm::vec3> {
    using type = V3SerializationSurrogate;
};
template <>
struct OrvikSerializer::SurrogateFor<glm::quat> {
    using type = QuaternionSerializationSurrogate;
};
template <>
struct OrvikSerializer::SurrogateFor<engine::Bounds> {
    using type = BoundsSerializationSurrogate;
};

/// A surrogate's stream layout is its own.
template <class S>
requires std::is_same_v<S, OrvikSerializer::V3SerializationSurrogate> ||
    std::is_same_v<S, OrvikSerializer::QuaternionSerializationSurrogate> ||
    std::is_same_v<S, OrvikSerializer::BoundsSerializationSurrogate>
struct NetRecord<S> {
    static constexpr std::string_view kName = S::kName;
    template <class R, class F>
    static void Fields(R& r, F&& f) {
        S::Fields(r, f);
    }
};

template <class T>
OrvikSerializer::TypeEntry MakeTypeEntry() {
    using Streamed = std::conditional_t<OrvikSerializer::HasSurrogate<T>,
                                        typename OrvikSerializer::SurrogateFor<T>::type, T>;
    return {objectstream::RootName<Streamed>(), std::type_index(typeid(T)),
            [](const std::any& value) {
                return OrvikSerializer::SerFormatter.Serialize(std::any_cast<const T&>(value));
            },
            [](std::span<const std::uint8_t> bytes) {
                return std::any(OrvikSerializer::DesFormatter.Deserialize<T>(bytes));
            }};
}

}  // namespace vm::rpc
