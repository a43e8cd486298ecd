#pragma once

#include "core/io/ByteReader.h"
#include "net/rpc/NetObject.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

/// The object stream of the network records: the standard binary record layout of a serialized
/// object graph (header, library, classes with member names and types, strings, arrays, end), in
/// the limited form that the closed type table needs: every object is written inline where it is
/// referenced, so there are no back references. The reader accepts only what the expected type
/// describes, checking every name, member and type against it, and bounds every count by the bytes
/// left and every nesting by depth. Stateless; any thread.
namespace vm::rpc {

/// Describes one record type of the table: its full name and its members in order. Specialise with
/// `static constexpr std::string_view kName` and `template <class R, class F> static void Fields(R&
/// r, F&& f)` calling `f("Name", r.Name)` for every member.
template <class T>
struct NetRecord;
/// Names one enumeration of the table: `static constexpr std::string_view kName`.
template <class T>
struct NetEnum;

namespace objectstream {

/// The library every record of the table is declared in.
constexpr std::string_view kLibraryName = "VMarkLib";
constexpr std::int32_t kLibraryId = 2;
constexpr std::int32_t kRootId = 1;
constexpr std::size_t kMaxDepth = 24;
constexpr std::size_t kMaxMembers = 256;

enum Record : std::uint8_t {
    StreamHeader = 0,
    BoxedRecord = 4,
    ClassRecord = 5,
    TextRecord = 6,
    ArrayRecord = 7,
    PrimitiveRecord = 8,
    NullRecord = 10,
    EndRecord = 11,
    LibraryRecord = 12,
    PrimitiveArrayRecord = 15,
};

enum BinaryType : std::uint8_t { Primitive = 0, String = 1, Object = 2, Class = 4, PrimitiveArray = 7 };

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsShared : std::false_type {};
template <class T>
struct IsShared<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsSequence : std::false_type {};
template <class T>
struct IsSequence<std::vector<T>> : std::true_type {};
template <class T, std::size_t N>
struct IsSequence<std::array<T, N>> : std::true_type {};

template <class T>
concept IsRecord = requires {
    NetRecord<T>::kName;
};
template <class T>
concept PrimitiveLike = std::is_arithmetic_v<T> || std::is_enum_v<T>;

/// The value type behind an optional or a shared pointer.
template <class T>
struct Inner {
    using type = T;
};
template <class T>
struct Inner<std::optional<T>> {
    using type = T;
};
template <class T>
struct Inner<std::shared_ptr<T>> {
    using type = T;
};
template <class T>
using InnerT = typename Inner<T>::type;

template <class T>
constexpr std::uint8_t PrimitiveCode() {
    if constexpr (std::is_enum_v<T>) {
        return PrimitiveCode<std::underlying_type_t<T>>();
    } else if constexpr (std::is_same_v<T, bool>) {
        return 1;
    } else if constexpr (std::is_same_v<T, std::uint8_t>) {
        return 2;
    } else if constexpr (std::is_same_v<T, double>) {
        return 6;
    } else if constexpr (std::is_same_v<T, std::int16_t>) {
        return 7;
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        return 8;
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        return 9;
    } else if constexpr (std::is_same_v<T, std::int8_t>) {
        return 10;
    } else if constexpr (std::is_same_v<T, float>) {
        return 11;
    } else if constexpr (std::is_same_v<T, std::uint16_t>) {
        return 14;
    } else if constexpr (std::is_same_v<T, std::uint32_t>) {
        return 15;
    } else {
        static_assert(std::is_same_v<T, std::uint64_t>, "no primitive code for this type");
        return 16;
    }
}

/// The system name of a primitive, as a boxed root carries it.
std::string_view PrimitiveName(std::uint8_t code);

template <class T>
constexpr BinaryType BinaryTypeOf() {
    using V = InnerT<T>;
    if constexpr (PrimitiveLike<T>) {
        return Primitive;
    } else if constexpr (std::is_same_v<V, std::string>) {
        return String;
    } else if constexpr (IsRecord<V>) {
        return Class;
    } else if constexpr (std::is_same_v<V, NetObject>) {
        return Object;
    } else if constexpr (IsSequence<V>::value && PrimitiveLike<typename V::value_type>) {
        return PrimitiveArray;
    } else {
        static_assert(IsSequence<V>::value, "type outside the closed table");
        return Object;
    }
}

/// Appends records to a growing byte array, little-endian.
class Writer {
  public:
    void U8(std::uint8_t v) { bytes.push_back(v); }
    void I32(std::int32_t v) { Raw(static_cast<std::uint32_t>(v)); }
    template <class T>
    void Raw(T value) {
        if constexpr (std::is_enum_v<T>) {
            Raw(static_cast<std::underlying_type_t<T>>(value));
        } else if constexpr (std::is_same_v<T, bool>) {
            U8(value ? 1 : 0);
        } else if constexpr (std::is_floating_point_v<T>) {
            using U = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
            Raw(std::bit_cast<U>(value));
        } else {
            auto u = static_cast<std::make_unsigned_t<T>>(value);
            for (std::size_t i = 0; i < sizeof(T); ++i)
                bytes.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
        }
    }
    /// A text behind its UTF-8 byte length in 7-bit groups.
    void Text(std::string_view text);
    std::int32_t NextId() { return ++lastId; }

    std::vector<std::uint8_t> bytes;
    std::int32_t lastId = 0;
};

/// Reads records back, bounded; failures throw DataError.
class Reader {
  public:
    explicit Reader(std::span<const std::uint8_t> data) : in(data, Endian::Little) {}
    template <class T>
    T Raw() {
        if constexpr (std::is_enum_v<T>) {
            return static_cast<T>(Raw<std::underlying_type_t<T>>());
        } else if constexpr (std::is_same_v<T, bool>) {
            return in.U8() != 0;
        } else if constexpr (std::is_same_v<T, float>) {
            return in.F32();
        } else if constexpr (std::is_same_v<T, double>) {
            return in.F64();
        } else if constexpr (sizeof(T) == 1) {
            return static_cast<T>(in.U8());
        } else if constexpr (sizeof(T) == 2) {
            return static_cast<T>(in.U16());
        } else if constexpr (sizeof(T) == 4) {
            return static_cast<T>(in.U32());
        } else {
            return static_cast<T>(in.U64());
        }
    }
    std::string Text();
    void Expect(std::uint8_t expected, std::string_view what) {
        if (in.U8() != expected) in.Fail(what);
    }
    void ExpectText(std::string_view expected, std::string_view what) {
        if (Text() != expected) in.Fail(what);
    }
    /// Enters one level of nesting; refuses beyond the limit.
    void Enter() {
        if (++depth > kMaxDepth) in.Fail("object stream nested too deep");
    }
    void Leave() { --depth; }

    ByteReader in;
    std::size_t depth = 0;
};

void WriteHeader(Writer& w, bool withLibrary);
void WriteEnd(Writer& w);
/// Reads the header and the library records before the root, leaving the reader at the root.
void ReadHeader(Reader& r);
void ReadEnd(Reader& r);

template <class T>
void WriteValue(Writer& w, const T& value);
template <class T>
void ReadValue(Reader& r, T& value);
/// An element of an array of objects: a text record, a typed primitive or a null.
void WriteObject(Writer& w, const NetObject& value);
void ReadObject(Reader& r, NetObject& value);

/// The extra type information of a member or array element of type T.
template <class T>
void WriteTypeInfo(Writer& w) {
    using V = InnerT<T>;
    constexpr BinaryType type = BinaryTypeOf<T>();
    if constexpr (type == Primitive) {
        w.U8(PrimitiveCode<T>());
    } else if constexpr (type == Class) {
        w.Text(NetRecord<V>::kName);
        w.I32(kLibraryId);
    } else if constexpr (type == PrimitiveArray) {
        w.U8(PrimitiveCode<typename V::value_type>());
    }
}

template <class T>
void ReadTypeInfo(Reader& r) {
    using V = InnerT<T>;
    constexpr BinaryType type = BinaryTypeOf<T>();
    if constexpr (type == Primitive) {
        r.Expect(PrimitiveCode<T>(), "member of another primitive type");
    } else if constexpr (type == Class) {
        r.ExpectText(NetRecord<V>::kName, "member of another class");
        if (r.Raw<std::int32_t>() != kLibraryId) r.in.Fail("member class of another library");
    } else if constexpr (type == PrimitiveArray) {
        r.Expect(PrimitiveCode<typename V::value_type>(), "array of another primitive type");
    }
}

template <class T>
void WriteClass(Writer& w, const T& record) {
    auto& r = const_cast<T&>(record);  // Fields is shared by reading and writing
    w.U8(ClassRecord);
    w.I32(w.NextId());
    w.Text(NetRecord<T>::kName);
    std::int32_t count = 0;
    NetRecord<T>::Fields(r, [&](std::string_view, auto&) { ++count; });
    w.I32(count);
    NetRecord<T>::Fields(r, [&](std::string_view name, auto&) { w.Text(name); });
    NetRecord<T>::Fields(
        r, [&](std::string_view, auto& field) { w.U8(BinaryTypeOf<std::decay_t<decltype(field)>>()); });
    NetRecord<T>::Fields(
        r, [&](std::string_view, auto& field) { WriteTypeInfo<std::decay_t<decltype(field)>>(w); });
    w.I32(kLibraryId);
    NetRecord<T>::Fields(r, [&](std::string_view, auto& field) { WriteValue(w, field); });
}

/// Reads a class record whose record type byte has been read.
template <class T>
void ReadClassBody(Reader& r, T& record) {
    r.Enter();
    (void)r.Raw<std::int32_t>();  // object id: nothing refers back to it
    r.ExpectText(NetRecord<T>::kName, "record of another class");
    std::int32_t count = 0;
    NetRecord<T>::Fields(record, [&](std::string_view, auto&) { ++count; });
    if (r.Raw<std::int32_t>() != count) r.in.Fail("record with another member count");
    NetRecord<T>::Fields(record, [&](std::string_view name, auto&) { r.ExpectText(name, "unknown member"); });
    NetRecord<T>::Fields(record, [&](std::string_view, auto& field) {
        r.Expect(BinaryTypeOf<std::decay_t<decltype(field)>>(), "member of another kind");
    });
    NetRecord<T>::Fields(
        record, [&](std::string_view, auto& field) { ReadTypeInfo<std::decay_t<decltype(field)>>(r); });
    if (r.Raw<std::int32_t>() != kLibraryId) r.in.Fail("record of another library");
    NetRecord<T>::Fields(record, [&](std::string_view, auto& field) { ReadValue(r, field); });
    r.Leave();
}

template <class S>
void WriteSequence(Writer& w, const S& items) {
    using E = typename S::value_type;
    const auto length = static_cast<std::int32_t>(items.size());
    if constexpr (PrimitiveLike<E>) {
        w.U8(PrimitiveArrayRecord);
        w.I32(w.NextId());
        w.I32(length);
        w.U8(PrimitiveCode<E>());
        for (const auto& item : items) w.Raw(item);
    } else {
        w.U8(ArrayRecord);
        w.I32(w.NextId());
        w.U8(0);  // single-dimensional
        w.I32(1);
        w.I32(length);
        w.U8(BinaryTypeOf<E>());
        WriteTypeInfo<E>(w);
        for (const auto& item : items) WriteValue(w, item);
    }
}

template <class T>
void Resize(T& items, std::size_t n, Reader& r) {
    if constexpr (requires { items.resize(n); }) {
        items.resize(n);
    } else if (n != items.size()) {
        r.in.Fail("array of another length");
    }
}

/// Reads an array record whose record type byte has been read.
template <class S>
void ReadSequenceBody(Reader& r, std::uint8_t record, S& items) {
    using E = typename S::value_type;
    r.Enter();
    (void)r.Raw<std::int32_t>();
    if constexpr (PrimitiveLike<E>) {
        if (record != PrimitiveArrayRecord) r.in.Fail("expected a primitive array");
        const std::size_t n = r.in.ReadCount(1u << 26, sizeof(E), "array length");
        r.Expect(PrimitiveCode<E>(), "array of another primitive type");
        Resize(items, n, r);
        for (auto& item : items) item = r.Raw<E>();
    } else {
        if (record != ArrayRecord) r.in.Fail("expected an array");
        r.Expect(0, "array of another shape");
        if (r.Raw<std::int32_t>() != 1) r.in.Fail("array of another rank");
        const std::size_t n = r.in.ReadCount(1u << 24, 1, "array length");
        r.Expect(BinaryTypeOf<E>(), "array of another element kind");
        ReadTypeInfo<E>(r);
        if constexpr (requires { items.emplace_back(); }) {
            // Grown as elements arrive: a record element is far larger than the byte that may stand for it.
            items.clear();
            for (std::size_t i = 0; i < n; ++i) ReadValue(r, items.emplace_back());
        } else {
            Resize(items, n, r);
            for (auto& item : items) ReadValue(r, item);
        }
    }
    r.Leave();
}

template <class T>
void WriteValue(Writer& w, const T& value) {
    if constexpr (PrimitiveLike<T>) {
        w.Raw(value);
    } else if constexpr (IsOptional<T>::value || IsShared<T>::value) {
        if (!value) {
            w.U8(NullRecord);
        } else {
            WriteValue(w, *value);
        }
    } else if constexpr (std::is_same_v<T, std::string>) {
        w.U8(TextRecord);
        w.I32(w.NextId());
        w.Text(value);
    } else if constexpr (IsRecord<T>) {
        WriteClass(w, value);
    } else if constexpr (std::is_same_v<T, NetObject>) {
        WriteObject(w, value);
    } else {
        WriteSequence(w, value);
    }
}

template <class T>
void ReadValue(Reader& r, T& value) {
    if constexpr (PrimitiveLike<T>) {
        value = r.Raw<T>();
    } else if constexpr (std::is_same_v<T, NetObject>) {
        ReadObject(r, value);
    } else {
        const std::uint8_t record = r.in.U8();
        if constexpr (IsOptional<T>::value || IsShared<T>::value) {
            if (record == NullRecord) {
                value = {};
                return;
            }
            if constexpr (IsOptional<T>::value) {
                value.emplace();
            } else {
                value = std::make_shared<InnerT<T>>();
            }
            using V = InnerT<T>;
            V& inner = *value;
            if constexpr (std::is_same_v<V, std::string>) {
                if (record != TextRecord) r.in.Fail("expected a text");
                (void)r.Raw<std::int32_t>();
                inner = r.Text();
            } else if constexpr (IsRecord<V>) {
                if (record != ClassRecord) r.in.Fail("expected a record");
                ReadClassBody(r, inner);
            } else {
                ReadSequenceBody(r, record, inner);
            }
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (record == NullRecord) {
                value.clear();
                return;
            }
            if (record != TextRecord) r.in.Fail("expected a text");
            (void)r.Raw<std::int32_t>();
            value = r.Text();
        } else if constexpr (IsRecord<T>) {
            if (record != ClassRecord) r.in.Fail("expected a record");
            ReadClassBody(r, value);
        } else {
            if (record == NullRecord) {
                Resize(value, 0, r);
                return;
            }
            ReadSequenceBody(r, record, value);
        }
    }
}

/// The name under which a root of type T is looked up in the closed table.
template <class T>
std::string RootName() {
    if constexpr (std::is_same_v<T, std::string>) {
        return "String";
    } else if constexpr (std::is_same_v<T, NetObject>) {
        return "Object";
    } else if constexpr (std::is_enum_v<T>) {
        return std::string(NetEnum<T>::kName);
    } else if constexpr (std::is_arithmetic_v<T>) {
        return std::string(PrimitiveName(PrimitiveCode<T>()));
    } else if constexpr (IsRecord<T>) {
        return std::string(NetRecord<T>::kName);
    } else {
        return RootName<typename T::value_type>() + "[]";
    }
}

template <class T>
std::vector<std::uint8_t> WriteRoot(const T& value) {
    Writer w;
    w.bytes.reserve(64);
    constexpr bool plain = std::is_same_v<T, std::string> || std::is_arithmetic_v<T>;
    WriteHeader(w, !plain);
    if constexpr (std::is_enum_v<T> || std::is_arithmetic_v<T>) {
        // A boxed value: a class of one member holding it.
        w.U8(std::is_enum_v<T> ? ClassRecord : BoxedRecord);
        w.I32(w.NextId());
        w.Text(RootName<T>());
        w.I32(1);
        w.Text("Value");
        w.U8(Primitive);
        w.U8(PrimitiveCode<T>());
        if constexpr (std::is_enum_v<T>) w.I32(kLibraryId);
        w.Raw(value);
    } else {
        WriteValue(w, value);
    }
    WriteEnd(w);
    return std::move(w.bytes);
}

template <class T>
T ReadRoot(std::span<const std::uint8_t> bytes) {
    Reader r(bytes);
    ReadHeader(r);
    T value{};
    if constexpr (std::is_enum_v<T> || std::is_arithmetic_v<T>) {
        r.Expect(std::is_enum_v<T> ? ClassRecord : BoxedRecord, "expected a boxed value");
        (void)r.Raw<std::int32_t>();
        r.ExpectText(RootName<T>(), "boxed value of another type");
        if (r.Raw<std::int32_t>() != 1) r.in.Fail("boxed value with another member count");
        r.ExpectText("Value", "boxed value with another member");
        r.Expect(Primitive, "boxed value of another kind");
        r.Expect(PrimitiveCode<T>(), "boxed value of another primitive type");
        if constexpr (std::is_enum_v<T>) {
            if (r.Raw<std::int32_t>() != kLibraryId) r.in.Fail("boxed value of another library");
        }
        value = r.Raw<T>();
    } else {
        ReadValue(r, value);
    }
    ReadEnd(r);
    return value;
}

/// The table name of the root of a stream, without reading it as any type.
std::string PeekRootName(std::span<const std::uint8_t> bytes);

}  // namespace objectstream
}  // namespace vm::rpc
