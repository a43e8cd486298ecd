#pragma once
// Small drawing helpers shared by the painters: lines, discs, outlines and bevels.

#include <cmath>
#include <cstdlib>

#include "paint/Image.h"
#include "paint/Noise.h"
#include "paint/Palette.h"

namespace paint {

inline void Line(Image& img, int x0, int y0, int x1, int y1, Rgba c, bool wrap = false) {
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, err = dx + dy;
    for (;;) {
        if (wrap)
            img.SetWrap(x0, y0, c);
        else
            img.Set(x0, y0, c);
        if (x0 == x1 && y0 == y1) break;
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

inline void Disc(Image& img, float cx, float cy, float r, Rgba c, bool wrap = false) {
    for (int y = static_cast<int>(std::floor(cy - r)); y <= static_cast<int>(std::ceil(cy + r)); ++y)
        for (int x = static_cast<int>(std::floor(cx - r)); x <= static_cast<int>(std::ceil(cx + r)); ++x) {
            float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            if (dx * dx + dy * dy <= r * r) {
                if (wrap)
                    img.SetWrap(x, y, c);
                else
                    img.Set(x, y, c);
            }
        }
}

// A dark rim around every opaque pixel, inside the image: sprites read at a glance.
inline void Outline(Image& img, Rgba ink, bool diagonals = false) {
    Image src = img;
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) {
            if (src.Get(x, y).a != 0) continue;
            bool near = src.Get(x - 1, y).a > 0 || src.Get(x + 1, y).a > 0 || src.Get(x, y - 1).a > 0 ||
                        src.Get(x, y + 1).a > 0;
            if (diagonals)
                near = near || src.Get(x - 1, y - 1).a > 0 || src.Get(x + 1, y - 1).a > 0 ||
                       src.Get(x - 1, y + 1).a > 0 || src.Get(x + 1, y + 1).a > 0;
            if (near) img.Set(x, y, ink);
        }
}

// Light from the top left: lighten the top and left rim of a rectangle, darken the others.
inline void Bevel(Image& img, int x0, int y0, int w, int h, Rgba light, Rgba dark) {
    for (int x = x0; x < x0 + w; ++x) {
        img.Set(x, y0, light);
        img.Set(x, y0 + h - 1, dark);
    }
    for (int y = y0; y < y0 + h; ++y) {
        img.Set(x0, y, light);
        img.Set(x0 + w - 1, y, dark);
    }
    img.Set(x0 + w - 1, y0, Mix(light, dark, 0.5f));
    img.Set(x0, y0 + h - 1, Mix(light, dark, 0.5f));
}

// Fills with ramp shades from seamless noise around `mid` (a ramp position 0..4).
inline void NoiseFill(Image& img, const Ramp& r, float mid, float spread, uint32_t seed) {
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) {
            float n = TileNoise(x, y, seed, img.Width()) - 0.5f;
            float j = Rand01(x, y, seed + 99) - 0.5f;
            img.Set(x, y, Shade(r, mid + n * spread * 2 + j * 0.6f));
        }
}

}  // namespace paint
