#pragma once
// Labels for contact sheets: a small built-in bitmap font drawn into an image.

#include <string>
#include <vector>

#include "paint/Image.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_easy_font.h>
#pragma GCC diagnostic pop

namespace paint {

inline int TextWidth(const std::string& text) {
    return stb_easy_font_width(const_cast<char*>(text.c_str()));
}

inline void DrawText(Image& img, int x, int y, const std::string& text, Rgba colour) {
    std::vector<char> buffer(text.size() * 300 + 1000);
    int quads =
        stb_easy_font_print(static_cast<float>(x), static_cast<float>(y), const_cast<char*>(text.c_str()),
                            nullptr, buffer.data(), static_cast<int>(buffer.size()));
    const float* v = reinterpret_cast<const float*>(buffer.data());
    for (int q = 0; q < quads; ++q) {
        // Each vertex is x, y, z and a packed colour; each quad is axis-aligned.
        const float* p = v + q * 16;
        int x0 = static_cast<int>(p[0]), y0 = static_cast<int>(p[1]);
        int x1 = static_cast<int>(p[8]), y1 = static_cast<int>(p[9]);
        img.FillRect(x0, y0, x1 - x0, y1 - y0, colour);
    }
}

}  // namespace paint
