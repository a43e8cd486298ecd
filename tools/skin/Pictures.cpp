// The logo and the menu background.

#include <cmath>

#include "paint/Draw.h"
#include "paint/Scene.h"
#include "skin/Skin.h"

namespace skin {

using namespace paint;

// Each block of the letters is a cube seen a little from above and to the left: an amber face,
// a darker top and a violet side, so the name reads as built from blocks.
Image PaintLogo(const Inputs& in) {
    const std::string word = "VELLMARK";
    const int cell = 5, depth = 2;
    const Ramp& face = in.pal["amber"];
    const Ramp& side = in.pal["portal"];
    std::vector<Image> letters;
    int width = 0;
    for (char ch : word) {
        letters.push_back(in.logo.Render(std::string(1, ch), in.pal));
        width += letters.back().Width() + 1;
    }
    Image img(width * cell + depth + 4, 9 * cell + depth + 4);
    // Sides first, then faces, so no block's side covers its neighbour's face.
    for (int pass = 0; pass < 2; ++pass) {
        int ox = 2;
        for (const Image& l : letters) {
            for (int gy = 0; gy < l.Height(); ++gy)
                for (int gx = 0; gx < l.Width(); ++gx) {
                    if (!l.Get(gx, gy).a) continue;
                    int px = ox + gx * cell, py = 2 + gy * cell;
                    if (pass == 0) {
                        for (int d = 1; d <= depth; ++d)
                            for (int k = 0; k < cell; ++k) {
                                img.Set(px + cell - 1 + d, py + k + d, side[1]);
                                img.Set(px + k + d, py + cell - 1 + d, side[0]);
                            }
                        continue;
                    }
                    for (int y = 0; y < cell; ++y)
                        for (int x = 0; x < cell; ++x) {
                            float t = 3.4f - y * 0.3f - (gy / 9.0f) * 1.4f;
                            bool rim = x == cell - 1 || y == cell - 1;
                            img.Set(px + x, py + y, rim ? face[1] : Shade(face, t));
                        }
                    img.Set(px, py, face[4]);
                    img.Set(px + 1, py, face[4]);
                    img.Set(px, py + 1, face[4]);
                }
            ox += (l.Width() + 1) * cell;
        }
    }
    Outline(img, in.pal["slate"][0], true);
    return Enlarge(img, kUnitsPerPixel);
}

// A frontier valley at dawn, painted at a quarter size and enlarged, with ridges stepped like
// stacked blocks. Kept calm in the middle, where the menu sits.
Image PaintMenuBackground(const Inputs& in, int width, int height) {
    const int w = width / 4, h = height / 4;
    const Palette& p = in.pal;
    Scene s(p, w, h);
    s.Sky(p["sky"][1], p["petal_peony"][3], 14);
    s.Sun(w * 0.72f, h * 0.38f, 9.0f, p["gold"]);
    // Clouds: flat blocky banks.
    for (int i = 0; i < 7; ++i) {
        int cx = static_cast<int>(Rand01(i, 1, 900) * w),
            cy = 10 + static_cast<int>(Rand01(i, 2, 900) * h * 0.3f);
        int len = 14 + static_cast<int>(Rand01(i, 3, 900) * 30);
        s.img.FillRect(cx, cy, len, 4, WithAlpha(p["cloud"][3], 220));
        s.img.FillRect(cx + 4, cy - 3, len - 10, 3, WithAlpha(p["cloud"][4], 220));
    }
    Scene far(p, w, h);
    auto stepped = [&](float base, float amp, float freq, float phase, const Ramp& ramp, float shade,
                       int snow = 0) {
        Image layer(w, h);
        for (int x = 0; x < w; x += 4) {
            float top = base - amp * (0.6f * std::sin(x * freq + phase) +
                                      0.4f * std::sin(x * freq * 2.3f + phase * 1.7f));
            int t = static_cast<int>(top) / 4 * 4;  // Heights in whole blocks.
            for (int y = std::max(0, t); y < h; ++y)
                for (int dx = 0; dx < 4; ++dx) {
                    float tone = shade + (y - t < 4 ? 1.2f : 0) - (y - t) * 0.02f +
                                 (Rand01(x / 4, y / 4, 905) - 0.5f) * 0.5f;
                    bool capped = y - t < snow && t < base - amp * 0.3f;  // Snow on the higher peaks.
                    layer.Set(x + dx, y, capped ? p["snow"][3 + (dx == 0)] : Shade(ramp, tone));
                }
        }
        s.img.Draw(layer, 0, 0);
    };
    stepped(h * 0.62f, 22, 0.035f, 1.0f, p["stone"], 1.6f, 8);
    stepped(h * 0.72f, 12, 0.05f, 3.0f, p["leafspruce"], 1.4f);
    stepped(h * 0.82f, 8, 0.07f, 0.5f, p["grass"], 2.0f);
    for (int i = 0; i < 14; ++i) {
        int x = static_cast<int>(Rand01(i, 5, 901) * w);
        s.Tree(x, static_cast<int>(h * 0.84f) + (i % 3) * 3, 14 + (i * 7) % 10,
               p[i % 3 ? "leafspruce" : "leafoak"], p[i % 3 ? "barkspruce" : "barkoak"], i % 3 != 0);
    }
    s.House(static_cast<int>(w * 0.14f), static_cast<int>(h * 0.86f), 12, p["birch"], p["brick"]);
    s.Sea(static_cast<int>(h * 0.93f), p["water"]);
    return Enlarge(s.img, 4);
}

}  // namespace skin
