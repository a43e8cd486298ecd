#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace vm {

/// Bytes from a file or a peer that cannot be read as what they claim to be.
class DataError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

enum class Endian { Big, Little };

/// The one reader for bytes from a file or a peer. It never reads past the end of its span, and
/// every count or length is checked against what remains (and against the caller's own limit)
/// before anything is allocated. Any failure throws DataError, naming what was being read and the
/// offset. Views the caller's bytes, which must outlive it; one thread at a time.
class ByteReader {
  public:
    explicit ByteReader(std::span<const std::uint8_t> bytes, Endian endian = Endian::Big)
        : _bytes(bytes), _endian(endian) {}

    std::size_t Offset() const { return _offset; }
    std::size_t Remaining() const { return _bytes.size() - _offset; }
    bool AtEnd() const { return _offset == _bytes.size(); }
    Endian ByteOrder() const { return _endian; }
    void SetByteOrder(Endian endian) { _endian = endian; }

    std::uint8_t U8() { return Read<std::uint8_t>("byte"); }
    std::int8_t I8() { return Read<std::int8_t>("byte"); }
    bool Bool() { return U8() != 0; }
    std::uint16_t U16() { return Read<std::uint16_t>("short"); }
    std::int16_t I16() { return Read<std::int16_t>("short"); }
    std::uint32_t U32() { return Read<std::uint32_t>("int"); }
    std::int32_t I32() { return Read<std::int32_t>("int"); }
    std::uint64_t U64() { return Read<std::uint64_t>("long"); }
    std::int64_t I64() { return Read<std::int64_t>("long"); }
    float F32() { return std::bit_cast<float>(U32()); }
    double F64() { return std::bit_cast<double>(U64()); }

    /// A count of elements of `elementSize` bytes each, refused when negative, above `limit`, or
    /// larger than the bytes left could hold. `what` names it in the error.
    std::size_t Count(std::int64_t count, std::size_t limit, std::size_t elementSize,
                      std::string_view what) const;
    /// Reads a signed 32-bit count and checks it like Count.
    std::size_t ReadCount(std::size_t limit, std::size_t elementSize, std::string_view what) {
        return Count(I32(), limit, elementSize, what);
    }

    /// The next n bytes, as a view into the source.
    std::span<const std::uint8_t> Bytes(std::size_t n, std::string_view what = "bytes");
    void Skip(std::size_t n, std::string_view what = "bytes") { (void)Bytes(n, what); }
    /// n bytes as a text, without checking their encoding.
    std::string Text(std::size_t n, std::string_view what = "text");
    /// A text behind an unsigned 16-bit length, as in NBT and in many records.
    std::string TextU16(std::string_view what = "text") { return Text(U16(), what); }

    /// Throws DataError "<what> at byte <offset>".
    [[noreturn]] void Fail(std::string_view what) const;

  private:
    template <class T>
    T Read(std::string_view what) {
        static_assert(std::is_integral_v<T>);
        auto raw = Bytes(sizeof(T), what);
        std::make_unsigned_t<T> value = 0;
        if (_endian == Endian::Big) {
            for (std::size_t i = 0; i < sizeof(T); ++i)
                value = static_cast<decltype(value)>((value << 8) | raw[i]);
        } else {
            for (std::size_t i = sizeof(T); i-- > 0;)
                value = static_cast<decltype(value)>((value << 8) | raw[i]);
        }
        return static_cast<T>(value);
    }

    std::span<const std::uint8_t> _bytes;
    std::size_t _offset = 0;
    Endian _endian;
};

}  // namespace vm
