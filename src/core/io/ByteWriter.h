/*
 * Appends values to one growing byte vector. Signed integers and floats are first turned into the
 * unsigned type of the same width, and multi-byte ones then pass through `Write`, which applies
 * the byte order chosen at construction. Raw bytes and text are copied in unchanged.
 */
#pragma once

#include "core/io/ByteReader.h"

#include <bit>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vm {

/// Builds a byte record in either byte order; the counterpart of ByteReader. Owns its buffer; one
/// thread at a time.
class ByteWriter {
  public:
    explicit ByteWriter(Endian endian = Endian::Big) : _endian(endian) {}

    void U8(std::uint8_t v) { _bytes.push_back(v); }
    void I8(std::int8_t v) { U8(static_cast<std::uint8_t>(v)); }
    void Bool(bool v) { U8(v ? 1 : 0); }
    void U16(std::uint16_t v) { Write(v); }
    void I16(std::int16_t v) { Write(static_cast<std::uint16_t>(v)); }
    void U32(std::uint32_t v) { Write(v); }
    void I32(std::int32_t v) { Write(static_cast<std::uint32_t>(v)); }
    void U64(std::uint64_t v) { Write(v); }
    void I64(std::int64_t v) { Write(static_cast<std::uint64_t>(v)); }
    void F32(float v) { U32(std::bit_cast<std::uint32_t>(v)); }
    void F64(double v) { U64(std::bit_cast<std::uint64_t>(v)); }
    void Bytes(std::span<const std::uint8_t> bytes) {
        _bytes.insert(_bytes.end(), bytes.begin(), bytes.end());
    }
    void Text(std::string_view text) { _bytes.insert(_bytes.end(), text.begin(), text.end()); }
    /// A text behind an unsigned 16-bit length; throws DataError when it is longer than 65535 bytes.
    void TextU16(std::string_view text) {
        // Checked before anything is appended, so a refused text leaves the record as it was; the
        // cast below would otherwise turn a length of 65536 into 0.
        if (text.size() > 0xFFFF) throw DataError("text longer than 65535 bytes");
        U16(static_cast<std::uint16_t>(text.size()));
        Text(text);
    }

    const std::vector<std::uint8_t>& Data() const { return _bytes; }
    // Moves the buffer out instead of copying it, so read `Size` or `Data` first.
    std::vector<std::uint8_t> Take() { return std::move(_bytes); }
    std::size_t Size() const { return _bytes.size(); }

  private:
    template <class T>
    void Write(T value) {
        static_assert(std::is_unsigned_v<T>);
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            // For the 16-bit value 0x1234, big-endian shifts by 8 then 0 and appends 0x12, 0x34;
            // little-endian shifts by 0 then 8 and appends 0x34, 0x12.
            std::size_t shift = _endian == Endian::Big ? (sizeof(T) - 1 - i) * 8 : i * 8;
            _bytes.push_back(static_cast<std::uint8_t>(value >> shift));
        }
    }

    std::vector<std::uint8_t> _bytes;
    Endian _endian;
};

}  // namespace vm
