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

namespace {

// A block turning on its corner, for the loading screen: frame `i` of `count`.
Image LoadingCube(const Palette& pal, int i, int count) {
    const int n = 32;
    Image img(n, n);
    float a = 6.2831853f * i / count / 4;  // A quarter turn repeats the cube.
    const Ramp& top = pal["grass"];
    const Ramp& side = pal["dirt"];
    // Corners of the cube's top square, turned, then seen from above at a tilt.
    auto corner = [&](int k, float y) {
        float ang = a + k * 1.5707963f + 0.7853982f;
        return std::pair<float, float>{16 + std::cos(ang) * 10.0f, y + std::sin(ang) * 5.0f};
    };
    std::vector<std::pair<float, float>> topFace;
    for (int k = 0; k < 4; ++k) topFace.push_back(corner(k, 11));
    // Side faces: each edge of the top square whose outward side faces the viewer.
    for (int k = 0; k < 4; ++k) {
        auto p0 = corner(k, 11), p1 = corner((k + 1) % 4, 11);
        if (p0.second + p1.second < 22) continue;  // The back edges are hidden.
        std::vector<std::pair<float, float>> face = {
            p0, p1, {p1.first, p1.second + 12}, {p0.first, p0.second + 12}};
        float lit = (p1.first - p0.first) > 0 ? 2.4f : 1.4f;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                if (InPolygon(face, x + 0.5f, y + 0.5f))
                    img.Set(x, y, Shade(side, lit + (y - p0.second > 3 ? 0 : 0.6f)));
    }
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            if (InPolygon(topFace, x + 0.5f, y + 0.5f)) img.Set(x, y, Shade(top, 3.0f - (y - 6) * 0.1f));
    Outline(img, pal["slate"][0]);
    return img;
}

Image Disc(int size, Rgba fill, Rgba rim) {
    Image img(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float dx = x + 0.5f - size / 2.0f, dy = y + 0.5f - size / 2.0f, d = std::sqrt(dx * dx + dy * dy);
            if (d <= size / 2.0f) img.Set(x, y, d > size / 2.0f - 1.2f ? rim : fill);
        }
    return img;
}

// How far the world is drawn: one, two or three arcs spreading from the eye.
Image Distance(const Palette& pal, int rings) {
    Image img(16, 16);
    const Ramp& p = pal["parchment"];
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            float dx = x + 0.5f - 3, dy = y + 0.5f - 13, d = std::sqrt(dx * dx + dy * dy);
            if (dx < 0 || dy > 0) continue;
            for (int r = 1; r <= rings; ++r)
                if (std::abs(d - r * 4.0f) < 0.8f) img.Set(x, y, p[4 - (r - 1)]);
        }
    img.FillRect(2, 12, 2, 2, pal["amber"][3]);
    Outline(img, pal["slate"][0]);
    return img;
}

}  // namespace

void AddMenuPictures(const Inputs& in, std::vector<Sprite>& out) {
    const Palette& pal = in.pal;
    const Ramp& slate = pal["slate"];
    const Ramp& amber = pal["amber"];
    for (const char* name : {"mode_survival", "mode_creative", "mode_multiplayer", "reward_chest"})
        out.push_back({name, Enlarge(in.icons.Render(name, pal), kPixel)});
    out.push_back({"mark_online", Disc(8, pal["vigour"][3], slate[0])});
    out.push_back({"mark_offline", Disc(8, slate[3], slate[0])});
    for (int r = 1; r <= 3; ++r) out.push_back({"distance_" + std::to_string(r), Distance(pal, r)});
    // Coin packs grow from a few coins to a heap.
    Image coin = in.icons.Render("coin", pal);
    const int offsets[][2] = {{10, 18}, {2, 18}, {18, 18}, {6, 12}, {14, 12},
                              {10, 6},  {0, 10}, {20, 10}, {10, 0}};
    const int sizes[] = {1, 3, 5, 7, 9};
    for (int pack = 0; pack < 5; ++pack) {
        Image heap(32, 32);
        for (int c = sizes[pack] - 1; c >= 0; --c) heap.Draw(coin, offsets[c][0], offsets[c][1]);
        out.push_back({"coin_pack_" + std::to_string(pack + 1), heap});
    }
    {
        Image pile(32, 32);
        for (int c = 4; c >= 0; --c) pile.Draw(coin, offsets[c][0], offsets[c][1]);
        out.push_back({"reward_coins", pile});
    }
    // Daily reward tiles: a plain day, today in amber, a claimed day, a day still to come.
    auto tile = [&](int fill, Rgba rim, Rgba band) {
        Image t(20, 24);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 20; ++x) {
                bool edge = x == 0 || y == 0 || x == 19 || y == 23;
                bool corner = (x == 0 || x == 19) && (y == 0 || y == 23);
                if (!corner) t.Set(x, y, edge ? rim : y < 6 ? band : slate[fill]);
            }
        return t;
    };
    out.push_back({"day_tile", tile(2, slate[0], slate[3]), {3, 3, 3, 7}});
    out.push_back({"day_tile_today", tile(2, amber[3], amber[2]), {3, 3, 3, 7}});
    out.push_back({"day_tile_claimed", tile(1, slate[0], slate[1]), {3, 3, 3, 7}});
    out.push_back({"day_tile_locked", tile(0, slate[0], slate[1]), {3, 3, 3, 7}});
    {
        Image frame(12, 12);
        for (int k = 0; k < 12; ++k)
            for (int w = 0; w < 2; ++w)
                frame.Set(k, w, amber[3]), frame.Set(k, 11 - w, amber[2]), frame.Set(w, k, amber[3]),
                    frame.Set(11 - w, k, amber[2]);
        out.push_back({"day_frame_today", frame, {3, 3, 3, 3}});
        Image plain = frame;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                if (plain.Get(x, y).a) plain.Set(x, y, slate[4]);
        out.push_back({"day_frame", plain, {3, 3, 3, 3}});
    }
    {
        Image mark(10, 10);
        const int tick[][2] = {{1, 5}, {2, 6}, {3, 7}, {4, 6}, {5, 5}, {6, 4}, {7, 3}, {8, 2}};
        for (auto [x, y] : tick) mark.Set(x, y, pal["vigour"][4]), mark.Set(x, y + 1, pal["vigour"][3]);
        Outline(mark, slate[0]);
        out.push_back({"day_mark", mark});
    }
    for (int i = 0; i < 12; ++i) {
        // The loading screen's cube turns through every picture of its folder in the sheet.
        char name[48];
        std::snprintf(name, sizeof name, "LoadingCube/Oskelmark/loading_cube_%02d", i);
        out.push_back({name, LoadingCube(pal, i, 12)});
    }
}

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
         {"marker_home",  "marker_portal", "marker_player", "notify_bell",   "notify_mail",
          "coin",         "icon_edit",     "icon_add",      "icon_info",     "icon_blueprint",
          "icon_rotate",  "icon_lock",     "icon_video",    "weather_cloud", "weather_lightning",
          "weather_rain", "weather_snow",  "icon_chat",     "friend_online", "friend_offline"})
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
