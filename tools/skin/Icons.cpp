// Icons of the interface: stat icons (full, half and empty), the control buttons, compass
// markers, notification icons, the coin and the aim mark.

#include <cmath>

#include "paint/Draw.h"
#include "skin/Skin.h"

namespace skin {

using namespace paint;

namespace {

// An empty stat icon keeps its outline and darkens the rest; a half one is full on the left.
Image Emptied(const Image& full, Rgba outline, Rgba hollow) {
    Image img = full;
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x)
            if (img.Get(x, y).a && img.Get(x, y) != outline) img.Set(x, y, hollow);
    return img;
}

Image Halved(const Image& full, const Image& empty) {
    Image img = empty;
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < (img.Width() + 1) / 2; ++x) img.Set(x, y, full.Get(x, y));
    return img;
}

// Filled polygon test (even-odd), for the arrow shapes.
bool InPolygon(const std::vector<std::pair<float, float>>& poly, float x, float y) {
    bool inside = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        auto [xi, yi] = poly[i];
        auto [xj, yj] = poly[j];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
}

// A shape on a 24-pixel grid pointing up, turned by `turns` eighths of a circle clockwise, with a
// dark outline and a fill lit from the top left.
Image Glyph(const std::vector<std::vector<std::pair<float, float>>>& shapes, int turns, const Palette& pal) {
    const int n = 24;
    Image img(n, n);
    const Ramp& p = pal["parchment"];
    float ang = turns * 0.785398f;
    float c = std::cos(ang), s = std::sin(ang);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Turn the sample point back into the shape's frame.
            float dx = x + 0.5f - n / 2.0f, dy = y + 0.5f - n / 2.0f;
            float ux = dx * c + dy * s + n / 2.0f, uy = -dx * s + dy * c + n / 2.0f;
            for (const auto& shape : shapes)
                if (InPolygon(shape, ux, uy)) img.Set(x, y, (x + y) < n - 2 ? p[4] : p[3]);
        }
    Outline(img, pal["slate"][0], true);
    return img;
}

using Poly = std::vector<std::pair<float, float>>;

const Poly kArrow = {{12, 3}, {20, 11}, {15, 11}, {15, 20}, {9, 20}, {9, 11}, {4, 11}};
const Poly kChevron = {{12, 5}, {20, 13}, {20, 17}, {12, 9}, {4, 17}, {4, 13}};
const Poly kChevronLow = {{12, 11}, {20, 19}, {20, 22}, {12, 14.5f}, {4, 22}, {4, 19}};
const Poly kBar = {{4, 2}, {20, 2}, {20, 4.5f}, {4, 4.5f}};
const Poly kWingL = {{11, 8}, {2, 4}, {3, 9}, {1, 12}, {4, 14}, {3, 17}, {11, 15}};
const Poly kWingR = {{13, 8}, {22, 4}, {21, 9}, {23, 12}, {20, 14}, {21, 17}, {13, 15}};
const Poly kBody = {{11, 7}, {13, 7}, {13, 19}, {11, 19}};

}  // namespace

void AddIcons(const Inputs& in, std::vector<Sprite>& out) {
    const Palette& pal = in.pal;
    const Rgba outline = pal["slate"][0];
    const Rgba hollow = pal["slate"][2];
    for (const char* stat : {"heart", "food", "armour", "air", "xp"}) {
        Image full = in.icons.Render(stat, pal);
        Image empty = Emptied(full, outline, hollow);
        std::string name = std::string("icon_") + stat;
        out.push_back({name, Enlarge(full, kPixel)});
        out.push_back({name + "_half", Enlarge(Halved(full, empty), kPixel)});
        out.push_back({name + "_empty", Enlarge(empty, kPixel)});
    }
    for (const char* name :
         {"marker_home", "marker_portal", "marker_player", "notify_bell", "notify_mail", "coin"})
        out.push_back({name, Enlarge(in.icons.Render(name, pal), kPixel)});

    // The thirteen touch controls.
    out.push_back({"control_forward", Enlarge(Glyph({kArrow}, 0, pal), kPixel)});
    out.push_back({"control_top_right", Enlarge(Glyph({kArrow}, 1, pal), kPixel)});
    out.push_back({"control_right", Enlarge(Glyph({kArrow}, 2, pal), kPixel)});
    out.push_back({"control_bottom_right", Enlarge(Glyph({kArrow}, 3, pal), kPixel)});
    out.push_back({"control_back", Enlarge(Glyph({kArrow}, 4, pal), kPixel)});
    out.push_back({"control_bottom_left", Enlarge(Glyph({kArrow}, 5, pal), kPixel)});
    out.push_back({"control_left", Enlarge(Glyph({kArrow}, 6, pal), kPixel)});
    out.push_back({"control_top_left", Enlarge(Glyph({kArrow}, 7, pal), kPixel)});
    out.push_back({"control_jump", Enlarge(Glyph({kChevron, kChevronLow, kBar}, 0, pal), kPixel)});
    out.push_back({"control_fly", Enlarge(Glyph({kWingL, kWingR, kBody}, 0, pal), kPixel)});
    out.push_back({"control_up", Enlarge(Glyph({kChevron, kChevronLow}, 0, pal), kPixel)});
    out.push_back({"control_down", Enlarge(Glyph({kChevron, kChevronLow}, 4, pal), kPixel)});
    out.push_back({"control_sneak", Enlarge(in.icons.Render("control_sneak", pal), kPixel)});
    // The round pad behind each control.
    {
        const int n = 28;
        Image pad(n, n);
        const Ramp& s = pal["slate"];
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                float dx = x + 0.5f - n / 2.0f, dy = y + 0.5f - n / 2.0f;
                float d = std::sqrt(dx * dx + dy * dy);
                if (d > n / 2.0f) continue;
                Rgba c = d > n / 2.0f - 1.2f ? s[0] : (dx + dy < 0 ? s[3] : s[2]);
                pad.Set(x, y, WithAlpha(c, 170));
            }
        out.push_back({"control_pad", Enlarge(pad, kPixel)});
        Image pressed = pad;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                if (pad.Get(x, y).a && pad.Get(x, y) != WithAlpha(s[0], 170))
                    pressed.Set(x, y, WithAlpha(pal["amber"][1], 200));
        out.push_back({"control_pad_pressed", Enlarge(pressed, kPixel)});
    }

    // The aim mark: a small parchment cross with a dark rim, readable on sky and on stone.
    {
        Image aim(11, 11);
        for (int k = 0; k < 11; ++k)
            if (k < 4 || k > 6) aim.Set(k, 5, pal["parchment"][4]), aim.Set(5, k, pal["parchment"][4]);
        aim.Set(5, 5, pal["parchment"][4]);
        Outline(aim, WithAlpha(outline, 200));
        out.push_back({"aim", Enlarge(aim, kPixel)});
    }
}

}  // namespace skin
