/*
 * Turns UTF-8 text with optional colour tags into glyph quads and caret positions inside a box
 * whose y axis points up. Parse makes a flat list of coloured characters, BreakLines cuts it into
 * index ranges for one pixel size, TryFit measures the result, and LayOutOnce picks the size and
 * places the glyphs. Lines and advances are indexes into that one character list and hold for one
 * size only, so they must be replaced together. LayOutText wraps the whole pass and repeats it
 * when the glyph atlas restarted meanwhile.
 */
#include "engine/render/text/TextLayout.h"

#include "engine/render/text/FontLibrary.h"
#include "engine/render/text/Utf8.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace engine {
namespace {

// `byte` is the offset in the source text, tags included, so a caret can be mapped back to the
// string being edited.
struct Char {
    char32_t cp;
    Color32 color;
    std::size_t byte;
};

struct NamedColor {
    std::string_view name;
    Color32 color;
};
// Names match exactly and in lower case: "Red" is not found here and then fails the length test
// for hex colours.
constexpr NamedColor kNamedColors[] = {
    {"white", {255, 255, 255, 255}}, {"black", {0, 0, 0, 255}},        {"red", {255, 80, 70, 255}},
    {"green", {110, 210, 90, 255}},  {"blue", {90, 150, 255, 255}},    {"yellow", {255, 220, 80, 255}},
    {"orange", {255, 160, 60, 255}}, {"purple", {190, 120, 240, 255}}, {"grey", {160, 160, 160, 255}},
    {"gray", {160, 160, 160, 255}},  {"cyan", {90, 220, 230, 255}},
};

// Tries the names first, then "#rrggbb" or "#rrggbbaa". An empty result makes Parse show the tag
// as ordinary text.
std::optional<Color32> ParseColor(std::string_view value) {
    for (const auto& named : kNamedColors) {
        if (named.name == value) return named.color;
    }
    if (value.size() != 7 && value.size() != 9) return std::nullopt;
    if (value[0] != '#') return std::nullopt;
    // Alpha starts at 255, so the six-digit form is opaque. "#ff8000" runs the loop three times
    // and gives 255, 128, 0, 255.
    std::uint8_t channels[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i * 2 + 1 < value.size(); ++i) {
        auto part = value.substr(1 + i * 2, 2);
        auto result = std::from_chars(part.data(), part.data() + 2, channels[i], 16);
        // Both digits must be consumed: for "4g" the conversion succeeds but stops after one
        // character, and the pointer test refuses it.
        if (result.ec != std::errc() || result.ptr != part.data() + 2) return std::nullopt;
    }
    return Color32{channels[0], channels[1], channels[2], channels[3]};
}

// Resolves the tags while decoding, so that later steps see only characters to be set, each with
// its final colour.
std::vector<Char> Parse(std::string_view text, const TextStyle& style) {
    std::vector<Char> chars;
    // A stack of open colours. The style's own colour at the bottom is never popped, which keeps
    // colors.back() valid.
    std::vector<Color32> colors{style.color};
    std::size_t i = 0;
    while (i < text.size()) {
        if (style.richText && text[i] == '<') {
            std::size_t close = text.find('>', i);
            if (close != std::string_view::npos) {
                std::string_view tag = text.substr(i + 1, close - i - 1);
                // "<lt>" stands for a bracket drawn as it is, so that any text can be shown literally.
                if (tag == "lt") {
                    chars.push_back({U'<', colors.back(), i});
                    i = close + 1;
                    continue;
                }
                if (tag == "/color") {
                    // A closing tag without an opening one is swallowed and changes nothing.
                    if (colors.size() > 1) colors.pop_back();
                    i = close + 1;
                    continue;
                }
                if (tag.starts_with("color=")) {
                    if (auto c = ParseColor(tag.substr(6))) {
                        // The tag's alpha is scaled by the style's, so fading the style fades
                        // tagged text too: 128 under a style alpha of 128 gives 128 * 128 / 255 =
                        // 64. It does not multiply with an enclosing tag.
                        colors.push_back(Color32{c->r, c->g, c->b, std::uint8_t(c->a * style.color.a / 255)});
                        i = close + 1;
                        continue;
                    }
                }
            }
        }
        // An unclosed bracket, an unknown tag or a bad colour also lands here: its "<" becomes a
        // character and the rest follows as text. NextCodePoint moves at least one byte, so the
        // loop ends.
        std::size_t start = i;
        char32_t cp = NextCodePoint(text, i);
        chars.push_back({cp, colors.back(), start});
    }
    return chars;
}

// Characters after which a line may wrap without a space.
bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x3000 && c <= 0x303F) || (c >= 0xAC00 && c <= 0xD7AF);
}
// The ideographic space 0x3000 counts too; a no-break space does not, so it offers no place to
// wrap.
bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000;
}

struct Line {
    std::size_t begin;
    std::size_t end;  // exclusive; trailing spaces are inside but not counted in width
    float width;
};

// Fills lines greedily and returns at least one, even for empty text. With characters 10 wide and
// a limit of 50, "ab cde f" overflows at "e" (60), goes back to the break after the first space
// and yields "ab " with width 20, then "cde f" with width 50. `advances` gets one entry per
// character, which the placement reuses.
std::vector<Line> BreakLines(FontLibrary& fonts, const std::vector<Char>& chars, int size, float maxWidth,
                             bool wrap, std::vector<float>& advances) {
    advances.resize(chars.size());
    for (std::size_t i = 0; i < chars.size(); ++i) {
        // A newline takes no width and is not looked up in the font.
        advances[i] = chars[i].cp == U'\n' ? 0 : fonts.Measure(chars[i].cp, size).advance;
    }
    std::vector<Line> lines;
    std::size_t begin = 0;
    // The test includes begin == size so that empty text still produces one empty line, on which a
    // caret can stand.
    while (begin <= chars.size()) {
        float width = 0, widthAtBreak = 0;
        std::size_t breakAt = std::string::npos;  // a line may end before this index
        std::size_t i = begin;
        bool ended = false;
        for (; i < chars.size(); ++i) {
            char32_t c = chars[i].cp;
            if (c == U'\n') {
                // The newline itself belongs to no line: this one ends before it and the next
                // begins after it.
                lines.push_back({begin, i, width});
                begin = i + 1;
                ended = true;
                break;
            }
            if (IsSpace(c)) {
                // The break lies after the space, but the width kept for it is the one before. A
                // space never causes a wrap itself; it may hang over the edge.
                breakAt = i + 1, widthAtBreak = width;
                width += advances[i];
                continue;
            }
            // The i > begin test leaves at least one character on each line, so a box narrower
            // than a glyph cannot stall the loop. The 0.01 absorbs float rounding.
            if (wrap && width + advances[i] > maxWidth + 0.01f && i > begin) {
                if (breakAt != std::string::npos && breakAt > begin) {
                    lines.push_back({begin, breakAt, widthAtBreak});
                    begin = breakAt;
                } else {
                    lines.push_back({begin, i, width});  // a word wider than the line breaks anywhere
                    begin = i;
                }
                ended = true;
                break;
            }
            if (IsCjk(c) && i > begin) breakAt = i, widthAtBreak = width;
            width += advances[i];
            // The line may end right after such a character, with its width included.
            if (IsCjk(c)) breakAt = i + 1, widthAtBreak = width;
        }
        if (ended) {
            // Text ending in a newline gets an empty last line, so "a\n" has two lines and the
            // caret can move to the second.
            if (begin == chars.size() && chars.back().cp == U'\n') lines.push_back({begin, begin, 0});
            if (begin >= chars.size()) break;
            continue;
        }
        // The last line: its width leaves out trailing spaces.
        float trimmed = width;
        for (std::size_t j = chars.size(); j > begin && IsSpace(chars[j - 1].cp); --j)
            trimmed -= advances[j - 1];
        lines.push_back({begin, chars.size(), trimmed});
        break;
    }
    if (lines.empty()) lines.push_back({0, 0, 0});
    return lines;
}

// A little more than the face asks, so that a descender never touches the accent on the line below.
float LineHeight(const FontLibrary::LineMetrics& metrics, const TextStyle& style) {
    // The descender is negative below the baseline. With height 20, ascender 18 and descender -5,
    // the larger value is 23, and 23 * 1.08 = 24.84 rounds up to 25. A whole number keeps
    // successive baselines on whole pixels.
    return std::ceil(std::max(metrics.height, metrics.ascender - metrics.descender) * 1.08f *
                     style.lineSpacing);
}

// The outcome of one trial size. The lines and advances are valid for that size alone.
struct Fit {
    std::vector<Line> lines;
    std::vector<float> advances;
    float width = 0;
    float height = 0;
    bool fits = false;
};

Fit TryFit(FontLibrary& fonts, const std::vector<Char>& chars, int size, glm::vec2 box,
           const TextStyle& style) {
    Fit fit;
    fit.lines = BreakLines(fonts, chars, size, box.x, style.wrap, fit.advances);
    auto metrics = fonts.Line(size);
    for (const auto& line : fit.lines) fit.width = std::max(fit.width, line.width);
    float lineHeight = LineHeight(metrics, style);
    // Line steps lie between baselines, so three lines of height 25 with ascender 18 and descender
    // -5 take 2 * 25 + 23 = 73. BreakLines returns at least one line, which keeps the unsigned
    // subtraction from wrapping.
    fit.height = float(fit.lines.size() - 1) * lineHeight + (metrics.ascender - metrics.descender);
    // Width is tested as well, since unwrapped text or a single wide glyph can exceed the box.
    fit.fits = fit.width <= box.x + 0.5f && fit.height <= box.y + 0.5f;
    return fit;
}

}  // namespace

TextLayout LayOutOnce(FontLibrary& fonts, std::string_view text, glm::vec2 box, const TextStyle& style);

// Uses a default style, which has rich text on. "<lt>" comes out as "<", unknown tags stay, and
// malformed bytes become U+FFFD.
std::string StripMarkup(std::string_view text) {
    TextStyle style;
    std::string out;
    for (const Char& c : Parse(text, style)) AppendUtf8(out, c.cp);
    return out;
}

TextLayout LayOutText(FontLibrary& fonts, std::string_view text, glm::vec2 box, const TextStyle& style) {
    // Must be read before the first pass, or a restart during it would go unnoticed.
    int generation = fonts.Atlas().Generation();
    TextLayout layout = LayOutOnce(fonts, text, box, style);
    // A full atlas starts again while glyphs are added; the earlier glyphs of this text moved with it.
    if (layout.atlasGeneration != generation) layout = LayOutOnce(fonts, text, box, style);
    return layout;
}

TextLayout LayOutOnce(FontLibrary& fonts, std::string_view text, glm::vec2 box, const TextStyle& style) {
    TextLayout layout;
    auto chars = Parse(text, style);
    // At least one pixel, which also keeps the clamp bounds below in order.
    int size = std::max(1, int(std::lround(style.size)));
    Fit fit = TryFit(fonts, chars, size, box, style);
    if (!fit.fits && style.bestFit) {
        // The largest size that fits, by halving; below the minimum it keeps shrinking rather than clip.
        int low = 1, high = size - 1;
        int floorSize = std::clamp(int(std::lround(style.minSize)), 1, size);
        Fit best;
        bool found = false;
        // Assumes that sizes below a fitting one fit too. From size 24 with 15 as the largest fit,
        // it tries 12 (fits), 18 (no), 15 (fits), 16 (no) and keeps 15.
        while (low <= high) {
            int mid = (low + high) / 2;
            Fit trial = TryFit(fonts, chars, mid, box, style);
            if (trial.fits) {
                best = std::move(trial), size = mid, found = true;
                low = mid + 1;
            } else {
                high = mid - 1;
            }
        }
        if (found) {
            fit = std::move(best);
        } else {
            // No smaller size fitted, so the text is set at 4 pixels or less: a minimum of 10
            // gives 4. The layout's `fits` reports how that last try went.
            size = std::min(floorSize, 4);
            fit = TryFit(fonts, chars, size, box, style);
        }
    }
    // Fetched for the final size, which the search may have changed.
    auto metrics = fonts.Line(size);
    layout.pixelSize = size;
    layout.fits = fit.fits;
    layout.lineCount = int(fit.lines.size());
    layout.extent = {fit.width, fit.height};
    layout.lineHeight = LineHeight(metrics, style);

    // Relies on TextAlign being declared row by row, three to a row: MiddleRight is 5, so column 2
    // and row 1.
    int column = int(style.align) % 3;  // 0 left, 1 centre, 2 right
    int row = int(style.align) / 3;     // 0 upper, 1 middle, 2 lower
    // The top of the block, measured up from the box's bottom. Centred in a box 100 high, a block
    // of 40 has its top at 70, with 30 free on either side.
    float top = row == 0 ? box.y : row == 1 ? (box.y + fit.height) * 0.5f : fit.height;
    float baseline = std::round(top - metrics.ascender);
    for (std::size_t l = 0; l < fit.lines.size(); ++l, baseline -= layout.lineHeight) {
        const Line& line = fit.lines[l];
        // A line wider than the box gets a negative start when centred or right-aligned, so it
        // spills over on the left.
        float x = column == 0 ? 0 : column == 1 ? (box.x - line.width) * 0.5f : box.x - line.width;
        x = std::round(x);
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const Char& c = chars[i];
            // Spaces and invisible glyphs get a caret as well, though no quad.
            layout.carets.push_back({c.byte, {x, baseline}, int(l)});
            if (c.cp != U'\n' && !IsSpace(c.cp)) {
                // This call can restart the atlas, which makes the UVs already stored in this
                // layout stale; LayOutText looks for that afterwards.
                auto glyph = fonts.GetGlyph(c.cp, size);
                if (glyph.visible) {
                    glm::vec2 min(x + glyph.offset.x, baseline + glyph.offset.y);
                    layout.glyphs.push_back(
                        {min, min + glyph.size, glyph.uvMin, glyph.uvMax, c.color, int(l)});
                }
            }
            x += fit.advances[i];
        }
        // The last line closes with a caret at the text's end, and a line ended by a newline with
        // one at that newline. A wrapped line gets none, because the same byte already has its
        // caret at the start of the next line.
        if (l + 1 == fit.lines.size())
            layout.carets.push_back({text.size(), {x, baseline}, int(l)});
        else if (line.end < chars.size() && chars[line.end].cp == U'\n')
            layout.carets.push_back({chars[line.end].byte, {x, baseline}, int(l)});
    }
    // Read after the last glyph was fetched, so that a restart at any point in this pass shows.
    layout.atlasGeneration = fonts.Atlas().Generation();
    return layout;
}

}  // namespace engine
