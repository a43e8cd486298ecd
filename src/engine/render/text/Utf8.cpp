/*
 * Converts between UTF-8 bytes and code points, without any state. The decoder is strict: what it
 * refuses becomes U+FFFD and costs one byte, so loops that call it until the text ends always
 * finish.
 */
#include "engine/render/text/Utf8.h"

namespace engine {

// The offset must be below text.size(); the lead byte is read without a check.
char32_t NextCodePoint(std::string_view text, std::size_t& offset) {
    // Plain char may be signed, which would upset the shifts and comparisons below.
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(offset);
    int length = lead < 0x80           ? 1
                 : (lead >> 5) == 0x6  ? 2
                 : (lead >> 4) == 0xE  ? 3
                 : (lead >> 3) == 0x1E ? 4
                                       : 0;
    // Length 0 means a stray continuation byte or an impossible lead byte; the second test catches
    // a sequence cut off by the end of the text.
    if (length == 0 || offset + length > text.size()) {
        ++offset;
        return 0xFFFD;
    }
    if (length == 1) {
        ++offset;
        return lead;
    }
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. E2 82 AC
    // gives 0x2, then 0x82, then 0x20AC.
    char32_t cp = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        unsigned char next = byte(offset + i);
        if ((next & 0xC0) != 0x80) {
            // Moves one byte only, so a good character inside the broken sequence survives: E2 41
            // reads as U+FFFD and then "A".
            ++offset;
            return 0xFFFD;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    // The smallest value that needs each length, indexed by length. C0 AF decodes to 0x2F, below
    // 0x80, and is refused as overlong.
    static constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kShortest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++offset;
        return 0xFFFD;
    }
    offset += length;
    return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
    // Surrogates and values past the Unicode range have no UTF-8 form.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Empty text gives a single 0; an "a" followed by a two-byte character gives 0, 1, 3.
std::vector<std::size_t> CodePointOffsets(std::string_view text) {
    std::vector<std::size_t> offsets;
    std::size_t i = 0;
    while (i < text.size()) {
        offsets.push_back(i);
        NextCodePoint(text, i);
    }
    offsets.push_back(text.size());
    return offsets;
}

}  // namespace engine
