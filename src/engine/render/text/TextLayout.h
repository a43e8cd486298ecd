#pragma once

#include "engine/render/Color.h"

#include <glm/glm.hpp>

#include <string_view>
#include <vector>

namespace engine {

class FontLibrary;

enum class TextAlign {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

/// How a piece of text is set in its box. Sizes are pixels.
struct TextStyle {
    float size = 24;
    TextAlign align = TextAlign::MiddleCenter;
    bool wrap = true;
    /// Shrinks the text (never grows it) until it fits the box; below `minSize` it shrinks on rather
    /// than spill out.
    bool bestFit = true;
    float minSize = 10;
    float lineSpacing = 1;
    Color32 color{255, 255, 255, 255};
    /// Honours colour mark-up: <color=red>...</color>, <color=#rrggbb> or <color=#rrggbbaa>; <lt> is a
    /// plain "<".
    bool richText = true;
};

/// Text set in a box: one quad per visible glyph, positions in pixels from the box's bottom left, and
/// where a caret stands before each character (for text fields). A value; main thread only, since it
/// fills the font atlas.
struct TextLayout {
    struct Glyph {
        glm::vec2 min;
        glm::vec2 max;
        glm::vec2 uvMin;
        glm::vec2 uvMax;
        Color32 color;
        int line;
    };
    struct Caret {
        std::size_t byte;    // offset in the source text
        glm::vec2 position;  // on the baseline
        int line;
    };
    std::vector<Glyph> glyphs;
    std::vector<Caret> carets;  // one per character and one at the end
    int pixelSize = 0;
    glm::vec2 extent{0};  // width of the widest line, height of the block
    int lineCount = 0;
    bool fits = true;
    float lineHeight = 0;
    int atlasGeneration = 0;
};

TextLayout LayOutText(FontLibrary& fonts, std::string_view text, glm::vec2 box, const TextStyle& style);
/// The text without its colour mark-up.
std::string StripMarkup(std::string_view text);

}  // namespace engine
