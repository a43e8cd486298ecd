#pragma once

#include "engine/render/TextureAtlas.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

/// The faces text is set in, tried in order for each character (Latin, Turkish and Cyrillic from the
/// first, Chinese from a later one), with their glyphs rasterised on demand into an atlas it shares
/// with the interface. Measuring needs no rasterising. Owned by the interface; main thread only.
class FontLibrary {
  public:
    struct Metrics {
        float advance = 0;  // pixels
        int face = -1;      // -1: no face has it
    };
    struct Glyph {
        glm::vec2 offset;  // bottom-left of the bitmap from the pen on the baseline, pixels
        glm::vec2 size;
        glm::vec2 uvMin;
        glm::vec2 uvMax;
        bool visible = false;
    };
    struct LineMetrics {
        float ascender;
        float descender;  // negative
        float height;
    };

    /// Faces that fail to load are skipped with a log line.
    FontLibrary(TextureAtlas& atlas, const std::vector<std::string>& facePaths);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    /// Debian's faces: DejaVu Sans, then WenQuanYi Micro Hei.
    static std::vector<std::string> DefaultFacePaths();

    bool Empty() const { return _faces.empty(); }
    Metrics Measure(char32_t codePoint, int pixelSize);
    /// Rasterises into the atlas on first use. An atlas that fills up is cleared and begins again
    /// (its generation changes, and drawers lay their text out anew).
    Glyph GetGlyph(char32_t codePoint, int pixelSize);
    LineMetrics Line(int pixelSize);
    TextureAtlas& Atlas() { return _atlas; }

  private:
    struct Face;
    Face* Select(int face, int pixelSize);

    TextureAtlas& _atlas;
    void* _library = nullptr;
    std::vector<std::unique_ptr<Face>> _faces;
    std::unordered_map<std::uint64_t, Metrics> _metrics;
    std::unordered_map<std::uint64_t, Glyph> _glyphs;
    int _glyphGeneration = -1;
};

}  // namespace engine
