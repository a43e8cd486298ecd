/*
 * Trims, shortens, folds and screens names given as UTF-8. Walks over characters go through
 * `engine::NextCodePoint`, which moves the offset on, so cuts fall between code points and not
 * inside one. `IsReserved` folds the name for its whole-word tests, then looks at the raw bytes.
 * No state is kept between calls.
 */
#include "core/helpers/WorldNames.h"

#include "engine/render/text/Utf8.h"

namespace vm::world_names {

namespace {
bool IsBlank(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\v' || c == U'\f' || c == 0x00A0 ||
           c == 0x3000;
}

char32_t FoldCodePoint(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 32;
    if ((c >= 0x00C0 && c <= 0x00DE && c != 0x00D7)) return c + 32;  // Latin-1 capitals
    if (c >= 0x0100 && c <= 0x017F && c != 0x0130 && c != 0x0131 && c != 0x0138 && c != 0x0149) {
        // Latin Extended-A pairs capitals and small letters; the run 0x139-0x148 and 0x179-0x17E pair odd
        // with even.
        const bool oddPairs = (c >= 0x0139 && c <= 0x0148) || (c >= 0x0179 && c <= 0x017E);
        // In these runs the capital is odd: 0x0139 becomes 0x013A, while 0x013A stays. Elsewhere
        // in the block it is even, so 0x0100 becomes 0x0101.
        if (oddPairs) return (c % 2 == 1) ? c + 1 : c;
        return (c % 2 == 0) ? c + 1 : c;
    }
    if (c == 0x0130) return U'i';
    if (c >= 0x0391 && c <= 0x03AB && c != 0x03A2) return c + 32;  // Greek
    if (c >= 0x0410 && c <= 0x042F) return c + 32;                 // Cyrillic А-Я
    if (c >= 0x0400 && c <= 0x040F) return c + 80;                 // Ѐ-Џ
    if (c >= 0x0460 && c <= 0x04FF && c % 2 == 0 && !(c >= 0x0482 && c <= 0x0489)) return c + 1;
    return c;
}
}  // namespace

std::string TrimAndCut(std::string_view text, int maxCharacters) {
    std::vector<std::pair<std::size_t, char32_t>> points;  // start offset, code point
    for (std::size_t offset = 0; offset < text.size();) {
        const std::size_t start = offset;
        points.emplace_back(start, engine::NextCodePoint(text, offset));
    }
    std::size_t first = 0, last = points.size();
    while (first < last && IsBlank(points[first].second)) ++first;
    while (last > first && IsBlank(points[last - 1].second)) --last;
    // The limit counts from the first non-blank, so leading blanks do not use it up.
    if (last - first > static_cast<std::size_t>(maxCharacters))
        last = first + static_cast<std::size_t>(maxCharacters);
    if (first == last) return {};
    const std::size_t begin = points[first].first;
    // The end is the start offset of the first point left out behind, or the text's own end when
    // there is none. For " ab ", `first` is 1 and `last` is 3, which keeps bytes 1 and 2.
    const std::size_t end = last < points.size() ? points[last].first : text.size();
    return std::string(text.substr(begin, end - begin));
}

std::string Cut(std::string_view text, int maxCharacters) {
    std::size_t offset = 0;
    for (int n = 0; n < maxCharacters && offset < text.size(); ++n) engine::NextCodePoint(text, offset);
    return std::string(text.substr(0, offset));
}

std::string FoldCase(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t offset = 0; offset < text.size();)
        engine::AppendUtf8(out, FoldCodePoint(engine::NextCodePoint(text, offset)));
    return out;
}

bool IsReserved(std::string_view name) {
    const std::string folded = FoldCase(name);
    if (folded == "al" || folded == "stage") return true;
    if (!name.empty() && name.front() == '_') return true;
    for (char c : name) {
        if (std::string_view("/\\@<>.,*&^%$").find(c) != std::string_view::npos) return true;
        // Without the cast, bytes from 0x80 up would be negative where `char` is signed, and a
        // name with accented letters would count as holding control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
    }
    return false;
}

}  // namespace vm::world_names
