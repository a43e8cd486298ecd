/*
 * Holds the checks behind the reads: `Count` vets a length without moving the offset, `Bytes`
 * alone advances it, and `Text` copies what `Bytes` returns.
 */
#include "core/io/ByteReader.h"

#include <fmt/core.h>

namespace vm {

void ByteReader::Fail(std::string_view what) const {
    throw DataError(fmt::format("{} at byte {}", what, _offset));
}

std::size_t ByteReader::Count(std::int64_t count, std::size_t limit, std::size_t elementSize,
                              std::string_view what) const {
    if (count < 0) Fail(fmt::format("negative {} count {}", what, count));
    auto n = static_cast<std::uint64_t>(count);
    if (n > limit) Fail(fmt::format("{} count {} above the limit {}", what, n, limit));
    // Dividing avoids the overflow that `n * elementSize` could have: with 10 bytes left and
    // 4-byte elements, a count of 3 exceeds 2 and throws.
    if (elementSize > 0 && n > Remaining() / elementSize) {
        Fail(fmt::format("{} count {} needs more than the {} bytes left", what, n, Remaining()));
    }
    return static_cast<std::size_t>(n);
}

std::span<const std::uint8_t> ByteReader::Bytes(std::size_t n, std::string_view what) {
    // Tested before `_offset` moves, so a failed read leaves the position unchanged.
    if (n > Remaining()) Fail(fmt::format("truncated {}: {} bytes wanted, {} left", what, n, Remaining()));
    auto view = _bytes.subspan(_offset, n);
    _offset += n;
    return view;
}

std::string ByteReader::Text(std::size_t n, std::string_view what) {
    auto raw = Bytes(n, what);
    return std::string(raw.begin(), raw.end());
}

}  // namespace vm
