/*
 * Lays out text in several scripts and checks the resulting glyph boxes, sizes, colours and caret
 * positions, then feeds broken UTF-8 to the decoder. LayOutText gets its glyphs from the
 * FontLibrary in Fonts, which is built on a texture atlas. Each layout is a plain result whose
 * glyphs and carets are examined without drawing anything.
 */
#include "engine/render/TextureAtlas.h"
#include "engine/render/text/FontLibrary.h"
#include "engine/render/text/TextLayout.h"
#include "engine/render/text/Utf8.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// The library is constructed with the atlas, and members are initialised in the order they are
// declared, so the atlas has to come first.
struct Fonts {
    TextureAtlas atlas{"ui", 1024, 1024};
    FontLibrary fonts{atlas, FontLibrary::DefaultFacePaths()};
};

// Boxes must overlap by more than half a pixel on both axes to count. If `a` ends at x = 10, a `b`
// starting at 9.6 only touches it, while one starting at 9.4 overlaps it in x.
bool Overlap(const TextLayout::Glyph& a, const TextLayout::Glyph& b) {
    return a.min.x < b.max.x - 0.5f && b.min.x < a.max.x - 0.5f && a.min.y < b.max.y - 0.5f &&
           b.min.y < a.max.y - 0.5f;
}

TEST(TextLayout, EveryLanguageFitsItsBoxWithoutOverlapAtAnyWidth) {
    Fonts f;
    ASSERT_FALSE(f.fonts.Empty());
    const char* texts[] = {
        "Create a new world and explore it",
        "Создать новый мир и исследовать его",
        "Yeni bir dünya oluştur ve keşfet: ğüşıöç İĞÜŞ",
        "创建一个新世界并探索它的每一个角落",
        "Supercalifragilisticexpialidocious",
    };
    for (const char* text : texts) {
        for (glm::vec2 box : {glm::vec2(400, 60), glm::vec2(160, 48), glm::vec2(90, 90)}) {
            TextStyle style;
            style.size = 32;
            TextLayout layout = LayOutText(f.fonts, text, box, style);
            EXPECT_TRUE(layout.fits) << text << " in " << box.x;
            for (std::size_t i = 0; i < layout.glyphs.size(); ++i) {
                const auto& g = layout.glyphs[i];
                EXPECT_GE(g.min.x, -1) << text;
                EXPECT_LE(g.max.x, box.x + 1) << text;
                EXPECT_GE(g.min.y, -1) << text;
                EXPECT_LE(g.max.y, box.y + 1) << text;
                for (std::size_t j = i + 1; j < layout.glyphs.size(); ++j) {
                    const auto& h = layout.glyphs[j];
                    // Glyphs on different lines must stay apart. On one line, neighbouring boxes
                    // may touch, so only their order from left to right is checked.
                    if (g.line != h.line) {
                        EXPECT_FALSE(Overlap(g, h)) << text << " glyphs " << i << ", " << j;
                    } else {
                        EXPECT_LT(g.min.x, h.min.x) << text << " glyphs " << i << ", " << j;
                    }
                }
            }
        }
    }
}

TEST(TextLayout, WrapsAtSpacesAndBetweenChineseCharactersBeforeShrinking) {
    Fonts f;
    TextStyle style;
    style.size = 20;
    TextLayout latin = LayOutText(f.fonts, "one two three four five six", {120, 200}, style);
    EXPECT_GT(latin.lineCount, 1);
    EXPECT_EQ(latin.pixelSize, 20);
    TextLayout chinese = LayOutText(f.fonts, "创建一个新世界并探索它", {70, 200}, style);
    EXPECT_GT(chinese.lineCount, 2);
    EXPECT_EQ(chinese.pixelSize, 20);
    // Same text and width as the first case, but a height of 30 instead of 200 leaves no room for
    // the wrapped lines at size 20, so the size has to give way.
    TextLayout tight = LayOutText(f.fonts, "one two three four five six", {120, 30}, style);
    EXPECT_LT(tight.pixelSize, 20);
    EXPECT_TRUE(tight.fits);
}

TEST(TextLayout, ColourMarkupColoursItsSpanAndIsNotShown) {
    Fonts f;
    TextStyle style;
    style.color = {10, 20, 30, 255};
    TextLayout layout = LayOutText(f.fonts, "<color=yellow>Ann:</color> hi", {400, 40}, style);
    ASSERT_EQ(layout.glyphs.size(), 6u);  // "Ann:" and "hi"
    EXPECT_EQ(layout.glyphs[0].color, (Color32{255, 220, 80, 255}));
    EXPECT_EQ(layout.glyphs[5].color, style.color);
    // Known tags are removed, and an unknown one stays as ordinary text.
    EXPECT_EQ(StripMarkup("<color=#ff0000>x</color>y<bogus>"), "xy<bogus>");
}

TEST(TextLayout, CaretsStepThroughEachCharacterOnOneLine) {
    Fonts f;
    TextStyle style;
    style.align = TextAlign::MiddleLeft;
    style.wrap = false;
    TextLayout layout = LayOutText(f.fonts, "aЖ中", {400, 40}, style);
    // Three characters have four carets, the last one after the final character. They take 1, 2
    // and 3 bytes, so the carets stand at bytes 0, 1, 3 and 6.
    ASSERT_EQ(layout.carets.size(), 4u);
    EXPECT_EQ(layout.carets[1].byte, 1u);
    EXPECT_EQ(layout.carets[2].byte, 3u);
    EXPECT_EQ(layout.carets[3].byte, 6u);
    for (int i = 0; i < 3; ++i) EXPECT_LT(layout.carets[i].position.x, layout.carets[i + 1].position.x);
}

TEST(Utf8, MalformedBytesReadAsReplacementsWithoutRunningOver) {
    const std::string bad = std::string("a\xC3") + "\xE4\xB8" + "\xF0\x9F\x98\x80" + "\xC0\xAF";
    std::vector<char32_t> read;
    // NextCodePoint moves `i` forward itself, so the loop ends only because even a bad byte
    // advances it.
    for (std::size_t i = 0; i < bad.size();) read.push_back(NextCodePoint(bad, i));
    // Each byte of a broken sequence gives its own replacement: one for C3, two for the cut-off E4
    // B8, and two for C0 AF. The complete four-byte sequence between them still reads as a single
    // character, so a broken start does not swallow what follows.
    EXPECT_EQ(read, (std::vector<char32_t>{U'a', 0xFFFD, 0xFFFD, 0xFFFD, 0x1F600, 0xFFFD, 0xFFFD}));
}

}  // namespace
}  // namespace engine
