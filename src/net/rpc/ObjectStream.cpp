/*
 * Holds the parts of the object stream that do not depend on the type being sent: texts, header,
 * end mark, the elements of object arrays, and a look at the root's name. The templates in the
 * header call these around and inside the typed records, so a write function and its read function
 * must agree byte for byte. Reading runs strictly forward, and a mismatch ends in Fail, which
 * throws.
 */
#include "net/rpc/ObjectStream.h"

namespace vm::rpc::objectstream {

// The codes are those PrimitiveCode gives, so both lists must change together. Code 2 gives
// "Byte", which makes a byte vector "Byte[]" in RootName and PeekRootName alike; a code not listed
// gives an empty name.
std::string_view PrimitiveName(std::uint8_t code) {
    switch (code) {
        case 1:
            return "Boolean";
        case 2:
            return "Byte";
        case 6:
            return "Double";
        case 7:
            return "Int16";
        case 8:
            return "Int32";
        case 9:
            return "Int64";
        case 10:
            return "SByte";
        case 11:
            return "Single";
        case 14:
            return "UInt16";
        case 15:
            return "UInt32";
        case 16:
            return "UInt64";
        default:
            return "";
    }
}

// The lowest seven bits go first, and the high bit says that another group follows: length 300
// becomes 0xAC 0x02. The loop tests at its end so that an empty text still writes its one zero
// byte.
void Writer::Text(std::string_view text) {
    auto length = static_cast<std::uint32_t>(text.size());
    do {
        std::uint8_t group = length & 0x7F;
        length >>= 7;
        if (length) group |= 0x80;
        U8(group);
    } while (length);
    bytes.insert(bytes.end(), text.begin(), text.end());
}

std::string Reader::Text() {
    std::uint32_t length = 0;
    for (int shift = 0;; shift += 7) {
        // Shifts 0 to 28 make five groups, enough for 32 bits; a sixth would shift by 35, beyond
        // the width of the integer.
        if (shift > 28) in.Fail("text length of more than five bytes");
        const std::uint8_t group = in.U8();
        length |= std::uint32_t(group & 0x7F) << shift;
        if (!(group & 0x80)) break;
    }
    return in.Text(in.Count(length, 1u << 26, 1, "text length"), "text");
}

void WriteHeader(Writer& w, bool withLibrary) {
    w.U8(StreamHeader);
    // NextId starts at 1, so the first record that takes an id, the root, gets the id announced
    // here.
    w.I32(kRootId);
    w.I32(-1);  // header id
    w.I32(1);   // major version
    w.I32(0);   // minor version
    if (withLibrary) {
        w.U8(LibraryRecord);
        w.I32(kLibraryId);
        w.Text(kLibraryName);
    }
}

void WriteEnd(Writer& w) {
    w.U8(EndRecord);
}

void ReadHeader(Reader& r) {
    r.Expect(StreamHeader, "not an object stream");
    if (r.Raw<std::int32_t>() != kRootId) r.in.Fail("object stream with another root");
    (void)r.Raw<std::int32_t>();
    // The major number is read before the minor, as || evaluates its left side first.
    if (r.Raw<std::int32_t>() != 1 || r.Raw<std::int32_t>() != 0)
        r.in.Fail("object stream of another version");
    // The library record comes before the first record that names it.
    ByteReader peek = r.in;
    // Plain roots are written without a library record, so the test reads from a copy; otherwise
    // the root's own type byte would be lost.
    if (peek.Remaining() > 0 && peek.U8() == LibraryRecord) {
        r.in.U8();
        if (r.Raw<std::int32_t>() != kLibraryId) r.in.Fail("object stream of another library");
        r.ExpectText(kLibraryName, "object stream of another library");
    }
}

void ReadEnd(Reader& r) {
    r.Expect(EndRecord, "object stream without its end");
}

// Only a text takes an object id. The int 5 becomes 08 08 05 00 00 00: record type, primitive
// code, then the value.
void WriteObject(Writer& w, const NetObject& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        w.U8(TextRecord);
        w.I32(w.NextId());
        w.Text(*text);
    } else if (const auto* number = std::get_if<std::int32_t>(&value)) {
        w.U8(PrimitiveRecord);
        w.U8(PrimitiveCode<std::int32_t>());
        w.Raw(*number);
    } else if (const auto* byte = std::get_if<std::uint8_t>(&value)) {
        w.U8(PrimitiveRecord);
        w.U8(PrimitiveCode<std::uint8_t>());
        w.Raw(*byte);
    } else {
        w.U8(NullRecord);
    }
}

void ReadObject(Reader& r, NetObject& value) {
    switch (r.in.U8()) {
        case NullRecord:
            value = std::monostate{};
            return;
        case TextRecord:
            (void)r.Raw<std::int32_t>();
            value = r.Text();
            return;
        case PrimitiveRecord: {
            const std::uint8_t code = r.in.U8();
            if (code == PrimitiveCode<std::int32_t>()) {
                // The type read picks the variant's alternative, so an int and a byte of equal
                // value stay distinct.
                value = r.Raw<std::int32_t>();
            } else if (code == PrimitiveCode<std::uint8_t>()) {
                value = r.Raw<std::uint8_t>();
            } else {
                r.in.Fail("object of a primitive type outside the table");
            }
            return;
        }
        default:
            r.in.Fail("object of a kind outside the table");
    }
}

std::string PeekRootName(std::span<const std::uint8_t> bytes) {
    Reader r(bytes);
    ReadHeader(r);
    const std::uint8_t record = r.in.U8();
    switch (record) {
        case TextRecord:
            return "String";
        // Both kinds continue with an id and then the name, so a boxed int, an enumeration and a
        // record are read alike.
        case BoxedRecord:
        case ClassRecord:
            (void)r.Raw<std::int32_t>();
            return r.Text();
        case PrimitiveArrayRecord: {
            (void)r.Raw<std::int32_t>();
            (void)r.Raw<std::int32_t>();
            return std::string(PrimitiveName(r.in.U8())) + "[]";
        }
        case ArrayRecord: {
            (void)r.Raw<std::int32_t>();
            r.Expect(0, "array of another shape");
            if (r.Raw<std::int32_t>() != 1) r.in.Fail("array of another rank");
            (void)r.Raw<std::int32_t>();
            const std::uint8_t type = r.in.U8();
            // Text and object elements carry no type information, while a class element's name
            // follows directly, as WriteTypeInfo puts it.
            if (type == String) return "String[]";
            if (type == Object) return "Object[]";
            if (type == Class) return r.Text() + "[]";
            r.in.Fail("array of elements outside the table");
        }
        default:
            r.in.Fail("object stream with an unknown root");
    }
}

}  // namespace vm::rpc::objectstream
