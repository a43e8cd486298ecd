#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Reads one code point at `offset` and moves past it; a malformed sequence reads as U+FFFD and moves
/// one byte, so that any bytes decode without running off the end.
char32_t NextCodePoint(std::string_view text, std::size_t& offset);
void AppendUtf8(std::string& out, char32_t codePoint);
/// The byte offset of each code point's start, and the text's length at the end.
std::vector<std::size_t> CodePointOffsets(std::string_view text);

}  // namespace engine
