/*
 * Converts between UTF-8 strings and little-endian UTF-16 bytes, and measures or cuts UTF-8 text
 * by its length in UTF-16 units. Truncate, EncodedSize and Append read their input through one
 * decoder, so they agree on how many units a text takes, ill-formed input included. Bad input in
 * either direction becomes U+FFFD instead of an error.
 */
#include "net/rpc/Utf16.h"

#include <algorithm>

namespace vm::utf16 {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

/// The next code point of `text` from `i`, advancing `i`; ill-formed sequences give U+FFFD.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80) return lead;
    int extra = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07, min = 0x10000;
    } else {
        return kReplacement;
    }
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed, so it is decoded afresh on the next call: E2 41
        // gives U+FFFD and then 'A'.
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return kReplacement;
        cp = (cp << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    }
    // Rejects overlong forms, values past Unicode's end and encoded surrogates. C0 80 decodes to
    // 0, below the two-byte minimum of 0x80, so it yields one U+FFFD for both bytes.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
    return cp;
}

// Does no checking of its own; callers pass only code points up to 0x10FFFF that are not
// surrogates.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Low byte first; the unit must fit in 16 bits, as higher bits are lost.
void PushUnit(std::vector<std::uint8_t>& out, std::uint32_t unit) {
    out.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    out.push_back(static_cast<std::uint8_t>(unit >> 8));
}

}  // namespace

std::string Truncate(std::string_view utf8, std::size_t units) {
    std::string out;
    out.reserve(std::min(utf8.size(), units * 3));
    std::size_t used = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t cp = NextCodePoint(utf8, i);
        const std::size_t width = cp >= 0x10000 ? 2 : 1;
        // A surrogate pair is kept whole or left out: with 2 units, 'a' followed by U+1F600 gives
        // just "a".
        if (used + width > units) break;
        used += width;
        AppendUtf8(out, cp);
    }
    return out;
}

std::size_t EncodedSize(std::string_view utf8) {
    std::size_t size = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        // Plain ASCII needs no decoding: most texts of the protocol are names and digits.
        if (static_cast<unsigned char>(utf8[i]) < 0x80) {
            ++i;
            size += 2;
            continue;
        }
        size += NextCodePoint(utf8, i) >= 0x10000 ? 4 : 2;
    }
    return size;
}

void Append(std::vector<std::uint8_t>& out, std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t cp = NextCodePoint(utf8, i);
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600, which splits into D83D and DE00.
            const char32_t v = cp - 0x10000;
            PushUnit(out, 0xD800 + (v >> 10));
            PushUnit(out, 0xDC00 + (v & 0x3FF));
        } else {
            PushUnit(out, cp);
        }
    }
}

std::string Decode(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve(bytes.size() / 2);
    const std::size_t units = bytes.size() / 2;
    auto unit = [&](std::size_t k) { return char32_t(bytes[2 * k]) | (char32_t(bytes[2 * k + 1]) << 8); };
    for (std::size_t k = 0; k < units; ++k) {
        const char32_t u = unit(k);
        // The bound on k + 1 comes before the reads of the next unit, so a high surrogate at the
        // end falls through to the replacement below.
        if (u >= 0xD800 && u <= 0xDBFF && k + 1 < units && unit(k + 1) >= 0xDC00 && unit(k + 1) <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (unit(k + 1) - 0xDC00));
            // The low surrogate is already used up by the pair.
            ++k;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, u);
        }
    }
    // A trailing odd byte is half a unit, so it shows as one U+FFFD.
    if (bytes.size() % 2) AppendUtf8(out, kReplacement);
    return out;
}

}  // namespace vm::utf16
