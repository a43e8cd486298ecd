/*
 * Finds a face for each character, measures it and rasterises it into the atlas through FreeType.
 * Measurements and glyphs are cached separately by character and size; measurements outlast atlas
 * resets, but glyphs are dropped whenever the atlas generation differs from the one they were made
 * in. Sizes are clamped before a key is made, so out-of-range requests share the entry of the
 * nearest limit.
 */
#include "engine/render/text/FontLibrary.h"

#include "engine/base/Log.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace engine {

// Remembers the size last set on the FreeType face, so that repeated requests at one size skip
// setting it again. It releases the handle itself, which must happen while the library is still
// open.
struct FontLibrary::Face {
    FT_Face face = nullptr;
    int pixelSize = 0;
    ~Face() {
        if (face) FT_Done_Face(face);
    }
};

namespace {

std::uint64_t Key(char32_t codePoint, int pixelSize) {
    // The size fills the upper 32 bits and the character the lower: 'A' (0x41) at 16 pixels gives
    // 0x1000000041.
    return (std::uint64_t(pixelSize) << 32) | codePoint;
}

constexpr int kMaxPixelSize = 512;

}  // namespace

std::vector<std::string> FontLibrary::DefaultFacePaths() {
    return {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
            "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"};
}

FontLibrary::FontLibrary(TextureAtlas& atlas, const std::vector<std::string>& facePaths) : _atlas(atlas) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        LogError("The font rasteriser does not start");
        // With no faces loaded, measuring finds nothing, glyphs stay invisible and line metrics
        // fall back to fixed proportions.
        return;
    }
    _library = library;
    for (const auto& path : facePaths) {
        auto face = std::make_unique<Face>();
        if (FT_New_Face(library, path.c_str(), 0, &face->face) != 0) {
            LogError("Could not load the font {}", path);
            face->face = nullptr;
            continue;
        }
        FT_Select_Charmap(face->face, FT_ENCODING_UNICODE);
        _faces.push_back(std::move(face));
    }
}

FontLibrary::~FontLibrary() {
    // FT_Done_FreeType also destroys the faces still open, so they must be released first; the
    // member's own destructor would run too late.
    _faces.clear();
    if (_library) FT_Done_FreeType(static_cast<FT_Library>(_library));
}

FontLibrary::Face* FontLibrary::Select(int face, int pixelSize) {
    Face* f = _faces[std::size_t(face)].get();
    if (f->pixelSize != pixelSize) {
        FT_Set_Pixel_Sizes(f->face, 0, FT_UInt(pixelSize));
        f->pixelSize = pixelSize;
    }
    return f;
}

FontLibrary::Metrics FontLibrary::Measure(char32_t codePoint, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    auto key = Key(codePoint, pixelSize);
    if (auto it = _metrics.find(key); it != _metrics.end()) return it->second;
    Metrics m;
    for (int i = 0; i < int(_faces.size()); ++i) {
        FT_UInt index = FT_Get_Char_Index(_faces[std::size_t(i)]->face, FT_ULong(codePoint));
        // FreeType returns index 0 for a character the face lacks, so the search moves on to the
        // next face.
        if (index == 0) continue;
        Face* f = Select(i, pixelSize);
        if (FT_Load_Glyph(f->face, index, FT_LOAD_DEFAULT) != 0) continue;
        m.face = i;
        // FreeType gives the advance in 64ths of a pixel: 640 means 10 pixels.
        m.advance = float(f->face->glyph->advance.x) / 64.0f;
        break;
    }
    if (m.face < 0 && codePoint != U'\uFFFD' && codePoint >= 0x20) {
        m = Measure(U'\uFFFD', pixelSize);  // show that something was there
        m.face = m.face >= 0 ? m.face : -1;
    }
    _metrics[key] = m;
    return m;
}

FontLibrary::Glyph FontLibrary::GetGlyph(char32_t codePoint, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    // Catches resets made by any user of the atlas, not just the one further down.
    if (_glyphGeneration != _atlas.Generation()) {
        _glyphs.clear();
        _glyphGeneration = _atlas.Generation();
    }
    auto key = Key(codePoint, pixelSize);
    if (auto it = _glyphs.find(key); it != _glyphs.end()) return it->second;
    // The entry is stored before anything can fail, so a blank or unloadable glyph is remembered
    // as invisible and not tried again until the cache is cleared.
    Glyph& glyph = _glyphs[key];
    Metrics m = Measure(codePoint, pixelSize);
    if (m.face < 0) return glyph;
    Face* f = Select(m.face, pixelSize);
    FT_UInt index = FT_Get_Char_Index(f->face, FT_ULong(codePoint));
    // The face may have been chosen for the replacement character, in which case it lacks the
    // original and the index must be looked up again.
    if (index == 0) index = FT_Get_Char_Index(f->face, 0xFFFD);
    if (FT_Load_Glyph(f->face, index, FT_LOAD_RENDER) != 0) return glyph;
    const FT_Bitmap& bitmap = f->face->glyph->bitmap;
    // A space has an empty bitmap; it stays invisible and moves the pen only through its measured
    // advance.
    if (bitmap.width == 0 || bitmap.rows == 0 || bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return glyph;
    Image image(int(bitmap.width), int(bitmap.rows));
    for (int y = 0; y < image.height; ++y) {
        const unsigned char* row = bitmap.buffer + std::ptrdiff_t(y) * bitmap.pitch;
        for (int x = 0; x < image.width; ++x) {
            image.At(x, image.height - 1 - y) = {255, 255, 255, row[x]};  // FreeType counts rows from the top
        }
    }
    auto region = _atlas.Add(image, 1, false);
    if (!region) {
        // The atlas is full: start the glyph cache again. What was laid out before redraws next frame.
        LogInfo("The glyph atlas filled up; starting it again");
        _atlas.Reset();
        // This also destroys the entry that `glyph` refers to, so from here on only the newly made
        // one may be used.
        _glyphs.clear();
        _glyphGeneration = _atlas.Generation();
        Glyph& fresh = _glyphs[key];
        region = _atlas.Add(image, 1, false);
        if (!region) return fresh;
        fresh = {{float(f->face->glyph->bitmap_left), float(f->face->glyph->bitmap_top) - image.height},
                 {float(image.width), float(image.height)},
                 region->uvMin,
                 region->uvMax,
                 true};
        return fresh;
    }
    // The offset's y turns FreeType's top edge into a bottom edge: a top of 12 with a height of 15
    // gives -3, three pixels below the baseline.
    glyph = {{float(f->face->glyph->bitmap_left), float(f->face->glyph->bitmap_top) - image.height},
             {float(image.width), float(image.height)},
             region->uvMin,
             region->uvMax,
             true};
    return glyph;
}

FontLibrary::LineMetrics FontLibrary::Line(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    if (_faces.empty()) return {float(pixelSize) * 0.8f, -float(pixelSize) * 0.2f, float(pixelSize) * 1.2f};
    // Line spacing comes from the first face alone, so a line keeps its height when some
    // characters come from a later face.
    Face* f = Select(0, pixelSize);
    const auto& m = f->face->size->metrics;
    return {float(m.ascender) / 64.0f, float(m.descender) / 64.0f, float(m.height) / 64.0f};
}

}  // namespace engine
