#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// Texts on the wire are UTF-16 little-endian; the game keeps them as UTF-8. Stateless; any thread.
namespace vm::utf16 {

/// The byte length of the UTF-16 form (a character outside the basic plane counts four bytes).
std::size_t EncodedSize(std::string_view utf8);
/// Appends the UTF-16LE form; an ill-formed UTF-8 sequence becomes U+FFFD.
void Append(std::vector<std::uint8_t>& out, std::string_view utf8);
/// The longest start of the text, in whole characters, whose UTF-16 form has at most `units` code
/// units (a character outside the basic plane counts two); ill-formed UTF-8 comes out as U+FFFD.
std::string Truncate(std::string_view utf8, std::size_t units);
/// The text of UTF-16LE bytes; an odd trailing byte or an unpaired surrogate becomes U+FFFD.
std::string Decode(std::span<const std::uint8_t> bytes);

}  // namespace vm::utf16
