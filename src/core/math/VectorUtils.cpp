/*
 * Clamps column positions through the shared float clamp, and turns text into UTF-8 bytes and
 * back. Encoding copies the bytes unchecked, while decoding returns its copy only if the validator
 * accepts the whole input. No state is kept between calls.
 */
#include "core/math/VectorUtils.h"

#include "core/math/MathHelper.h"

namespace vm::Utils {

Vector2i Clamp(const Vector2i& value, const Vector2i& min, const Vector2i& max) {
    // Whole numbers are sure to survive the trip through float only up to 16777216 in magnitude.
    float x =
        MathHelper::Clamp(static_cast<float>(value.x), static_cast<float>(min.x), static_cast<float>(max.x));
    float z =
        MathHelper::Clamp(static_cast<float>(value.z), static_cast<float>(min.z), static_cast<float>(max.z));
    return {MathHelper::Truncate(x), MathHelper::Truncate(z)};
}

std::vector<std::uint8_t> UTF8Encode(std::string_view text) {
    return {text.begin(), text.end()};
}

bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        auto c = static_cast<std::uint8_t>(text[i]);
        std::size_t extra;
        std::uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The lead byte and its continuation bytes must all remain: with extra = 2, two bytes left
        // are too few.
        if (n - i <= extra) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            auto cc = static_cast<std::uint8_t>(text[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Indexed by the number of continuation bytes. C0 80 decodes to 0, below the 0x80 of
        // two-byte forms, so it is refused; E2 82 AC gives 0x20AC and passes.
        constexpr std::uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

std::optional<std::string> UTF8Decode(std::span<const std::uint8_t> bytes) {
    std::string text(bytes.begin(), bytes.end());
    if (!IsValidUtf8(text)) return std::nullopt;
    return text;
}

}  // namespace vm::Utils
