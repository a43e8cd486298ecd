// The textures beside the block atlas: still and flowing water and lava, and the fire sheet.

#include <cmath>

#include "atlas/Atlas.h"
#include "paint/Draw.h"

namespace atlas {

using namespace paint;

namespace {

// A 16-pixel seamless pattern drawn at double size, so a still surface matches block pixels.
Image Doubled(const Image& src) {
    Image out(src.Width() * 2, src.Height() * 2);
    for (int y = 0; y < out.Height(); ++y)
        for (int x = 0; x < out.Width(); ++x) out.Set(x, y, src.Get(x / 2, y / 2));
    return out;
}

}  // namespace

Image BuildWater(const Art& art) {
    const Ramp& r = art.pal["water"];
    Image img(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            float w = std::sin((x + y * 0.5f) * 0.785398f) * 0.6f +
                      std::sin((x * 0.5f - y) * 0.392699f * 2 + 1.3f) * 0.4f;
            float n = TileNoise(x, y, 900) - 0.5f;
            Rgba c = Shade(r, 2.0f + w * 0.9f + n);
            img.Set(x, y, WithAlpha(c, 190));
        }
    // Glints on the crests.
    for (auto [x, y] : {std::pair{2, 3}, {3, 3}, {10, 6}, {11, 6}, {6, 12}, {7, 12}, {14, 13}})
        img.Set(x, y, WithAlpha(r[4], 220));
    return Doubled(img);
}

Image BuildLava(const Art& art) {
    const Ramp& r = art.pal["lava"];
    Image img(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            float n = TileNoise(x, y, 901);
            float crust = ValueNoise(x + 0.5f, y + 0.5f, 8, 16, 902);
            float t = 1.2f + n * 2.8f;
            if (crust > 0.62f) t = 0.4f + n;  // Dark cooling crust floats on the melt.
            img.Set(x, y, Shade(r, t));
        }
    return Doubled(img);
}

// Three frames of flame, each a band a quarter of the sheet tall that tiles across its width.
Image BuildFire(const Art& art) {
    const Ramp& r = art.pal["fire"];
    const int width = 80, band = 16;
    Image img(width, band * 4);
    for (int frame = 0; frame < 3; ++frame) {
        int top = frame * band;
        for (int x = 0; x < width; ++x) {
            // Flame tongues: a periodic height with a phase that moves between frames.
            float h = 7.0f + 4.5f * std::sin((x + frame * 3) * 6.2831853f / 10.0f) +
                      3.0f * std::sin((x * 2 - frame * 5) * 6.2831853f / 16.0f) +
                      (ValueNoise(x + 0.5f, frame * 5.0f, 4, width, 903) - 0.5f) * 4.0f;
            h = std::clamp(h, 3.0f, 15.0f);
            for (int k = 0; k < band; ++k) {
                float fromBase = static_cast<float>(k);  // 0 at the band's base.
                if (fromBase > h) continue;
                float heat = 1.0f - fromBase / (h + 0.01f);
                int y = top + band - 1 - k;
                img.Set(x, y, Shade(r, 0.6f + heat * 3.6f + (Rand01(x, y, 904) - 0.5f) * 0.6f));
            }
        }
    }
    return img;
}

}  // namespace atlas
