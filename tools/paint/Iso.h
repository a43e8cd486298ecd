#pragma once
// A block drawn as a small isometric cube from three of its tiles, lit from the top left, for
// icons and contact sheets.

#include <algorithm>

#include "paint/Image.h"

namespace paint {

// Light with a colour: red, green and blue factors, each 0 to 1.
struct Tint {
    float r = 1, g = 1, b = 1;
};

inline Rgba Lit(Rgba c, float light, Tint t = {}) {
    auto f = [](float v) { return static_cast<uint8_t>(std::min(255.0f, v)); };
    return {f(c.r * light * t.r), f(c.g * light * t.g), f(c.b * light * t.b), c.a};
}

// An isometric cube: top, south face on the left, east face on the right, lit from the top left.
// `height` is in tile pixels: slabs and carpets stand lower and show the bottom of their tiles.
inline void Cube(Image& out, int ox, int oy, const Image& top, const Image& left, const Image& right, float k,
                 int height = 16, Tint tint = {}) {
    const float e1x = k, e1y = k / 2, e2x = -k, e2y = k / 2;
    const float tx = ox + 16 * k, ty = oy + (16 - height) * k;
    auto solve = [](float px, float py, float ax, float ay, float bx, float by, float& a, float& b) {
        float det = ax * by - ay * bx;
        a = (px * by - py * bx) / det;
        b = (ax * py - ay * px) / det;
    };
    for (int y = oy; y < oy + static_cast<int>(32 * k) + 1; ++y)
        for (int x = ox; x < ox + static_cast<int>(32 * k) + 1; ++x) {
            float px = x + 0.5f, py = y + 0.5f, a, b;
            solve(px - tx, py - ty, e1x, e1y, e2x, e2y, a, b);
            if (a >= 0 && a < 16 && b >= 0 && b < 16) {
                Rgba c = top.Get(static_cast<int>(a), static_cast<int>(b));
                if (c.a) out.Blend(x, y, Lit(c, 1.0f, tint));
                continue;
            }
            // South face: from the left corner of the top, along e1 and down.
            float lx = tx + 16 * e2x, ly = ty + 16 * e2y;
            solve(px - lx, py - ly, e1x, e1y, 0, k, a, b);
            if (a >= 0 && a < 16 && b >= 0 && b < height) {
                Rgba c = left.Get(static_cast<int>(a), static_cast<int>(b) + 16 - height);
                if (c.a) out.Blend(x, y, Lit(c, 0.82f, tint));
                continue;
            }
            float rx = lx + 16 * e1x, ry = ly + 16 * e1y;
            solve(px - rx, py - ry, k, -k / 2, 0, k, a, b);
            if (a >= 0 && a < 16 && b >= 0 && b < height) {
                Rgba c = right.Get(static_cast<int>(a), static_cast<int>(b) + 16 - height);
                if (c.a) out.Blend(x, y, Lit(c, 0.62f, tint));
            }
        }
}

}  // namespace paint
