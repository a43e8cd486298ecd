#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace vm::gzip {

/// A gzip stream of the bytes (zlib, level 6).
std::vector<uint8_t> Compress(std::span<const uint8_t> bytes);
/// The content of a gzip stream; throws DataError when it is damaged or inflates past maxBytes.
std::vector<uint8_t> Decompress(std::span<const uint8_t> bytes, size_t maxBytes);
/// The stream starts with the gzip magic.
bool IsGzip(std::span<const uint8_t> bytes);
/// The stream starts with a valid zlib header.
bool IsZlib(std::span<const uint8_t> bytes);
/// The bytes as they are, or inflated when they are a gzip or zlib stream (an uncompressed NBT file
/// starts with the compound tag 10, which is neither); throws DataError past maxBytes or when damaged.
std::vector<uint8_t> Uncompressed(std::span<const uint8_t> bytes, size_t maxBytes);

}  // namespace vm::gzip
