/*
 * Packs one file of a world into a single byte frame: lengths first, then names, then content.
 * MakeFrame sizes the buffer with FrameSize, and both must count the same parts, because the
 * copies trust that size.
 */
#include "ui/worlds/WorldUploadFrame.h"

#include <bit>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace vm::world_upload {

namespace {

void PutLength(std::vector<std::uint8_t>& frame, std::size_t offset, std::size_t length, ByteOrder order) {
    // With 300 as the length, the most significant byte first gives 0, 0, 1, 44, and the other
    // order gives 44, 1, 0, 0.
    const auto value = static_cast<std::uint32_t>(length);
    const bool mostSignificantFirst = order == ByteOrder::BigEndian ||
                                      (order == ByteOrder::Native && std::endian::native == std::endian::big);
    for (int i = 0; i < 4; ++i) {
        const int shift = mostSignificantFirst ? 8 * (3 - i) : 8 * i;
        frame[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> shift);
    }
}

}  // namespace

std::size_t FrameSize(std::string_view worldName, std::string_view fileName, std::uintmax_t contentSize) {
    const std::size_t names = kHeaderSize + kAction.size() + worldName.size() + fileName.size();
    // A sum that would wrap is answered with the largest value, which MakeFrame then refuses.
    if (contentSize > std::numeric_limits<std::size_t>::max() - names)
        return std::numeric_limits<std::size_t>::max();
    return names + static_cast<std::size_t>(contentSize);
}

std::vector<std::uint8_t> MakeFrame(std::string_view worldName, std::string_view fileName,
                                    std::span<const std::uint8_t> content, ByteOrder order) {
    const std::size_t total = FrameSize(worldName, fileName, content.size());
    // The lengths are read as signed 32-bit numbers, so the limit is 2147483647, tested before
    // anything is allocated.
    if (total > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw std::length_error("a world's file is too large for one upload frame");
    std::vector<std::uint8_t> frame(total);
    PutLength(frame, 0, total, order);
    PutLength(frame, 4, kAction.size(), order);
    PutLength(frame, 8, worldName.size(), order);
    PutLength(frame, 12, fileName.size(), order);
    std::size_t at = kHeaderSize;
    for (std::string_view part : {kAction, worldName, fileName}) {
        // An empty view may hold a null pointer, which memcpy must not be given.
        if (!part.empty()) std::memcpy(frame.data() + at, part.data(), part.size());
        at += part.size();
    }
    if (!content.empty()) std::memcpy(frame.data() + at, content.data(), content.size());
    return frame;
}

}  // namespace vm::world_upload
