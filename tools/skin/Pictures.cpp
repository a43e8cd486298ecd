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
    const float sunX = w * 0.72f, sunRadius = 9.0f;
    s.Sun(sunX, h * 0.38f, sunRadius, p["gold"]);
    const int sunLeft = static_cast<int>(sunX - sunRadius) - 2,
              sunRight = static_cast<int>(sunX + sunRadius) + 2;
    // Clouds: flat blocky banks. The name sits over the upper middle of the sky, and where it
    // lands depends on the screen's shape, so no cloud crosses that band; those are moved below it.
    const int nameLeft = w * 15 / 100, nameRight = w * 85 / 100, nameBottom = h * 31 / 100;
    for (int i = 0; i < 7; ++i) {
        int cx = static_cast<int>(Rand01(i, 1, 900) * w),
            cy = 10 + static_cast<int>(Rand01(i, 2, 900) * h * 0.3f);
        int len = 14 + static_cast<int>(Rand01(i, 3, 900) * 30);
        if (cx + len > nameLeft && cx < nameRight && cy - 3 < nameBottom) {
            cy = nameBottom + 3 + (i * 3) % 8;
            if (cx + len > sunLeft && cx < sunRight) cx = sunLeft - 6 - len;  // Not over the sun either.
        }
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

namespace skin {

using namespace paint;

// The intro pictures: a traveller arrives, builds a home, lights it against the night and sees
// the morning. Painted at a quarter of 1280 x 720 and enlarged.
std::vector<Image> PaintComics(const Inputs& in) {
    const Palette& p = in.pal;
    const int w = 320, h = 180;
    Image hero = in.icons.Render("hero", p), ghoul = in.icons.Render("ghoul", p);
    auto ground = [&](Scene& s, bool night) {
        s.Hills(h * 0.62f, 14, 0.03f, 1.0f, p[night ? "leafdarkoak" : "stone"], night ? 0.8f : 1.8f);
        s.Hills(h * 0.74f, 6, 0.05f, 2.5f, p[night ? "leafspruce" : "grass"], night ? 0.9f : 2.0f);
    };
    auto house = [&](Scene& s, int x, int base, int rows, bool lit) {
        // Plank walls course by course, then a roof and a window once the walls are up.
        const Ramp& wood = p["oak"];
        for (int r = 0; r < rows && r < 6; ++r)
            for (int dx = 0; dx < 36; ++dx)
                s.img.Set(x + dx, base - r * 4 - 1, wood[1]),
                    s.img.FillRect(x + dx, base - r * 4 - 4, 1, 3, wood[(dx / 6 + r) % 2 ? 2 : 3]);
        if (rows >= 6) {
            for (int k = 0; k < 20; ++k)
                for (int dx = k - 2; dx < 38 - k; ++dx)
                    s.img.Set(x + dx, base - 24 - k, p["brick"][k % 3 == 0 ? 1 : 2]);
            s.img.FillRect(x + 14, base - 12, 8, 12, wood[0]);
            s.img.FillRect(x + 25, base - 18, 6, 6, lit ? p["flame"][4] : p["ice"][3]);
        }
    };
    std::vector<Image> panels;
    for (int panel = 0; panel < 6; ++panel) {
        Scene s(p, w, h);
        bool night = panel == 3;
        if (panel == 5) {
            Image bg = PaintMenuBackground(in, w * 4, h * 4);
            Image logo = PaintLogo(in);
            bg.Draw(logo, (bg.Width() - logo.Width()) / 2, bg.Height() / 3 - logo.Height() / 2);
            panels.push_back(bg);
            continue;
        }
        if (night) {
            s.Sky(p["obsidian"][0], p["water"][0], 10);
            s.Stars(31, 0.008f);
            Disc(s.img, 260, 30, 7, p["diorite"][3]);
        } else {
            s.Sky(p["sky"][1], panel == 0 ? p["petal_peony"][3] : p["sky"][4], 10);
            s.Sun(panel == 0 ? 60.0f : 240.0f, panel == 0 ? 70.0f : 30.0f, 8, p["gold"]);
        }
        ground(s, night);
        int base = static_cast<int>(h * 0.74f) + 6;
        switch (panel) {
            case 0:  // Arrival over the hill.
                s.Tree(230, base, 40, p["leafoak"], p["barkoak"], false);
                s.Tree(270, base + 4, 30, p["leafspruce"], p["barkspruce"], true);
                s.img.Draw(hero, 70, base - 14);
                break;
            case 1:  // The first tree comes down.
                s.Tree(150, base, 44, p["leafoak"], p["barkoak"], false);
                s.img.Draw(hero, 132, base - 14);
                for (int i = 0; i < 6; ++i) s.img.Set(144 + i * 2, base - 10 - (i % 3) * 2, p["oak"][3]);
                break;
            case 2:  // Walls rising.
                house(s, 150, base, 4, false);
                s.img.Draw(hero, 128, base - 14);
                for (int i = 0; i < 3; ++i) s.img.FillRect(110 + i * 5, base - 3, 4, 3, p["oak"][2 + i % 2]);
                break;
            case 3:  // Night, a lit window and shapes in the dark.
                house(s, 150, base, 6, true);
                s.img.FillRect(140, base - 10, 1, 10, p["torchwood"][2]);
                s.img.FillRect(139, base - 12, 3, 2, p["flame"][4]);
                // The torch's warm glow on the grass and the wall.
                for (int y = base - 26; y < base + 4; ++y) {
                    for (int x = 124; x < 158; ++x) {
                        float d =
                            std::sqrt((x - 140.0f) * (x - 140.0f) + (y - base + 11.0f) * (y - base + 11.0f));
                        if (d < 15)
                            s.img.Blend(x, y,
                                        WithAlpha(p["flame"][3], static_cast<uint8_t>(60 * (1 - d / 15))));
                    }
                }
                s.img.Draw(ghoul, 60, base - 13);
                s.img.Draw(ghoul, 84, base - 12);
                s.img.Draw(ghoul, 250, base - 12);
                break;
            case 4:  // Morning: a home with a garden.
                house(s, 150, base, 6, false);
                for (int x = 96; x < 146; x += 6) s.img.FillRect(x, base - 8, 2, 8, p["oak"][2]);
                s.img.FillRect(96, base - 6, 50, 1, p["oak"][3]);
                for (int x = 100; x < 144; x += 7) {
                    s.img.Set(x, base - 2, p["petal_red"][3]);
                    s.img.Set(x + 3, base - 2, p["petal_yellow"][3]);
                }
                s.img.Draw(hero, 200, base - 14);
                break;
        }
        panels.push_back(Enlarge(s.img, 4));
    }
    return panels;
}

}  // namespace skin
