// Frames, buttons, slots, bars and small widgets of the interface skin.

#include <cmath>

#include "paint/Draw.h"
#include "skin/Skin.h"

namespace skin {

using namespace paint;

Image Enlarge(const Image& src, int scale) {
    Image out(src.Width() * scale, src.Height() * scale);
    for (int y = 0; y < out.Height(); ++y)
        for (int x = 0; x < out.Width(); ++x) out.Set(x, y, src.Get(x / scale, y / scale));
    return out;
}

namespace {

// A rounded box: a dark outline, a lit top-left rim, a shaded bottom-right rim and a fill that
// darkens gently towards the bottom. Sizes are in art pixels.
Image Box(int w, int h, const Ramp& r, Rgba outline, int fill, bool sunken) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool corner = (x == 0 || x == w - 1) && (y == 0 || y == h - 1);
            if (corner) continue;
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1) {
                img.Set(x, y, outline);
                continue;
            }
            float t = fill + (y < h / 2 ? 0.0f : -0.0f);
            img.Set(x, y, r[std::clamp(static_cast<int>(t), 0, 4)]);
        }
    Rgba light = r[std::min(4, fill + 1)], dark = r[std::max(0, fill - 1)];
    if (sunken) std::swap(light, dark);
    for (int x = 1; x < w - 1; ++x) img.Set(x, 1, light), img.Set(x, h - 2, dark);
    for (int y = 1; y < h - 1; ++y) img.Set(1, y, light), img.Set(w - 2, y, dark);
    return img;
}

Sprite Sliced(const std::string& name, const Image& art, int border) {
    int b = border * kPixel;
    return {name, Enlarge(art, kPixel), {b, b, b, b}};
}

Sprite Plain(const std::string& name, const Image& art) {
    return {name, Enlarge(art, kPixel), {0, 0, 0, 0}};
}

}  // namespace

void AddWidgets(const Inputs& in, std::vector<Sprite>& out) {
    const Ramp& slate = in.pal["slate"];
    const Ramp& amber = in.pal["amber"];
    const Ramp& parch = in.pal["parchment"];
    const Rgba ink = slate[0];

    // Panels: the window body, a sunken well for lists, and a framed panel with amber studs.
    out.push_back(Sliced("panel", Box(16, 16, slate, ink, 2, false), 4));
    out.push_back(Sliced("panel_inset", Box(12, 12, slate, ink, 1, true), 3));
    {
        Image frame = Box(20, 20, slate, ink, 2, false);
        for (int x = 3; x < 17; ++x) frame.Set(x, 2, amber[1]), frame.Set(x, 17, amber[1]);
        for (int y = 3; y < 17; ++y) frame.Set(2, y, amber[1]), frame.Set(17, y, amber[1]);
        for (auto [x, y] : {std::pair{2, 2}, {17, 2}, {2, 17}, {17, 17}}) {
            frame.Set(x, y, amber[3]);
            frame.Set(x + (x < 10 ? 1 : -1), y, amber[2]);
            frame.Set(x, y + (y < 10 ? 1 : -1), amber[2]);
        }
        out.push_back(Sliced("frame", frame, 5));
    }
    out.push_back(Sliced("header", Box(12, 12, slate, ink, 3, false), 3));
    out.push_back(Sliced("tooltip", Box(10, 10, parch, slate[1], 3, false), 3));

    // Buttons: raised slate, pressed (sunken and darker), disabled (flat, faded), and the amber
    // accent for the one main action of a window.
    out.push_back(Sliced("button", Box(16, 12, slate, ink, 3, false), 4));
    out.push_back(Sliced("button_pressed", Box(16, 12, slate, ink, 1, true), 4));
    {
        Image disabled = Box(16, 12, slate, slate[1], 1, false);
        out.push_back(Sliced("button_disabled", disabled, 4));
    }
    out.push_back(Sliced("button_accent", Box(16, 12, amber, ink, 2, false), 4));
    out.push_back(Sliced("button_accent_pressed", Box(16, 12, amber, ink, 1, true), 4));
    out.push_back(Sliced("tab", Box(16, 12, slate, ink, 1, false), 4));
    {
        Image tab = Box(16, 12, slate, ink, 2, false);
        for (int x = 2; x < 14; ++x) tab.Set(x, 1, amber[3]), tab.Set(x, 2, amber[2]);
        out.push_back(Sliced("tab_selected", tab, 4));
    }

    // Item slots: a sunken square; the selected one has an amber ring.
    out.push_back(Sliced("slot", Box(12, 12, slate, ink, 1, true), 3));
    {
        Image sel = Box(12, 12, slate, amber[3], 1, true);
        for (int x = 1; x < 11; ++x) sel.Set(x, 1, amber[2]), sel.Set(x, 10, amber[2]);
        for (int y = 1; y < 11; ++y) sel.Set(1, y, amber[2]), sel.Set(10, y, amber[2]);
        out.push_back(Sliced("slot_selected", sel, 3));
    }
    out.push_back(Sliced("slot_disabled", Box(12, 12, slate, slate[1], 0, true), 3));

    // Bars: a sunken frame and a fill per stat.
    out.push_back(Sliced("bar_frame", Box(10, 6, slate, ink, 0, true), 2));
    struct Fill {
        const char* name;
        const char* ramp;
    };
    for (const Fill& f :
         {Fill{"bar_health", "danger"}, Fill{"bar_food", "amber"}, Fill{"bar_armour", "iron_block"},
          Fill{"bar_air", "air"}, Fill{"bar_xp", "vigour"}}) {
        const Ramp& r = in.pal[f.ramp];
        Image fill(6, 4);
        for (int x = 0; x < 6; ++x) {
            fill.Set(x, 0, r[4]);
            fill.Set(x, 1, r[3]);
            fill.Set(x, 2, r[2]);
            fill.Set(x, 3, r[1]);
        }
        out.push_back(Sprite{f.name, Enlarge(fill, kPixel), {kPixel, kPixel, kPixel, kPixel}});
    }

    // Toggles, sliders, scroll bars, text fields and dropdowns.
    {
        Image off = Box(10, 10, slate, ink, 1, true);
        Image on = off;
        // A tick: a short stroke down to the right, then a long one up (image rows run down).
        const int tick[][2] = {{2, 5}, {3, 6}, {4, 7}, {5, 6}, {6, 5}, {7, 4}, {8, 3}};
        for (auto [x, y] : tick) {
            on.Set(x, y - 1, amber[4]);
            on.Set(x, y, amber[2]);
        }
        out.push_back(Plain("toggle_off", off));
        out.push_back(Plain("toggle_on", on));
    }
    {
        // Radio buttons: a round well, and the amber dot drawn inside it.
        Image radio(10, 10);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                float dx = x + 0.5f - 5, dy = y + 0.5f - 5, d = std::sqrt(dx * dx + dy * dy);
                if (d <= 5) radio.Set(x, y, d > 4 ? ink : d > 3.2f && dx + dy > 0 ? slate[2] : slate[1]);
            }
        out.push_back(Plain("radio", radio));
        Image dot(4, 4, amber[3]);
        dot.Set(0, 0, kClear), dot.Set(3, 0, kClear), dot.Set(0, 3, kClear), dot.Set(3, 3, kClear);
        dot.Set(1, 1, amber[4]);
        out.push_back(Plain("radio_dot", dot));
    }
    out.push_back(Sliced("slider_track", Box(10, 6, slate, ink, 0, true), 2));
    {
        Image fill(6, 4, amber[2]);
        for (int x = 0; x < 6; ++x) fill.Set(x, 0, amber[3]), fill.Set(x, 3, amber[1]);
        out.push_back(Sprite{"slider_fill", Enlarge(fill, kPixel), {kPixel, kPixel, kPixel, kPixel}});
    }
    {
        Image knob = Box(8, 12, parch, ink, 3, false);
        for (int y = 4; y < 8; y += 2) knob.Set(3, y, parch[1]), knob.Set(4, y, parch[1]);
        out.push_back(Plain("slider_knob", knob));
    }
    out.push_back(Sliced("scroll_track", Box(6, 10, slate, ink, 0, true), 2));
    out.push_back(Sliced("scroll_thumb", Box(6, 10, slate, ink, 3, false), 2));
    out.push_back(Sliced("text_field", Box(12, 12, slate, ink, 0, true), 3));
    {
        Image focus = Box(12, 12, slate, amber[2], 0, true);
        out.push_back(Sliced("text_field_focus", focus, 3));
    }
    out.push_back(Sliced("dropdown", Box(16, 12, slate, ink, 2, false), 4));
    {
        Image arrow(7, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = y; x < 7 - y; ++x) arrow.Set(x, y, parch[3]);
        out.push_back(Plain("dropdown_arrow", arrow));
    }
    {
        Image close(9, 9);
        for (int k = 1; k < 8; ++k) {
            close.Set(k, k, parch[3]), close.Set(k, 8 - k, parch[3]);
            close.Set(k + 1 < 9 ? k + 1 : k, k, parch[2]), close.Set(k + 1 < 9 ? k + 1 : k, 8 - k, parch[2]);
        }
        out.push_back(Plain("close", close));
    }
    // A solid white pixel block for tinted fills and lines.
    out.push_back(Sprite{"white", Image(4, 4, Rgba{255, 255, 255, 255}), {1, 1, 1, 1}});
}

}  // namespace skin
